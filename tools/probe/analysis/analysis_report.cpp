/*
 * Turns a finished Analysis into text: a two-part table for people, one JSON object per axis, and
 * kalibr's YAML. All of it walks the axes by one index, 0 to 2 for the gyroscope and 3 to 5 for
 * the accelerometer, from which the sensor name, axis letter and units follow. The table and JSON
 * show a missing value as words or null, while the YAML goes through noiseFigures, which refuses
 * unless all six axes have both white noise and random walk. Nothing here does input or output;
 * callers write the returned strings.
 */
#include "analysis/analysis_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "text/number_text.h"

namespace probe {
namespace {

// One sensor's units, each derived from the signal's: quantization is the signal times seconds,
// density the signal per sqrt(Hz), walk that per second more, and ramp the signal per second.
struct Units {
    const char* value;
    const char* quantization;
    const char* density;
    const char* walk;
    const char* ramp;
};

// The initialisers follow the field order of Units. All are plain strings, so a swapped pair would
// compile and print wrong units.
const Units kGyroscope = {"rad/s", "rad", "rad/s/sqrt(Hz)", "rad/s^2/sqrt(Hz)", "rad/s^2"};
const Units kAccelerometer = {"m/s^2", "m/s", "m/s^2/sqrt(Hz)", "m/s^3/sqrt(Hz)", "m/s^3"};

const Units& unitsOf(int axis) {
    return axis < 3 ? kGyroscope : kAccelerometer;
}

// The format must take exactly one double; it is passed at run time. Text beyond 63 characters is
// cut off, not overrun.
std::string number(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A JSON number, or null where there is none.
std::string jsonNumber(double value) {
    // JSON has no NaN or infinity, so printing one would make the whole line unparsable.
    return std::isfinite(value) ? exactNumber(value) : "null";
}

// The unit grows with the length: 90 gives "90 s", 600 gives "10 min", 7200 gives "2 h" and 9000
// gives "2.5 h". The decimal appears only above two hours.
std::string duration(double seconds) {
    if (seconds > 7200.0) {
        return number("%.1f h", seconds / 3600.0);
    }
    if (seconds >= 3600.0) {
        return number("%.0f h", seconds / 3600.0);
    }
    if (seconds >= 120.0) {
        return number("%.0f min", seconds / 60.0);
    }
    return number("%.0f s", seconds);
}

// A lengthNeeded_s of 0 or less means there is no figure to name, so the text falls back to the
// longest step of the recording ladder.
std::string advice(const noise::NoiseModel& m) {
    return m.lengthNeeded_s > 0.0
               ? "record at least " + duration(m.lengthNeeded_s)
               : "record more than " + duration(noise::kRecordingLadder_s.back());
}

// Leaves at least one space after the text, so an entry too long for its column shifts the rest of
// the row instead of running into it: 30 characters in a width of 27 become 31.
std::string padded(std::string text, std::size_t width) {
    text.resize(std::max(width, text.size() + 1), ' ');
    return text;
}

std::string seenOr(bool seen, double value, const char* unit) {
    return seen ? number("%.3e ", value) + unit : std::string("not seen");
}

// The axis with the largest value of `of` among a sensor's three.
int largestAxis(const Analysis& a, int first, double noise::NoiseModel::*of) {
    // The comparison is strict, so a tie keeps the earlier axis: 0.002, 0.003, 0.003 from first =
    // 3 gives 4, the accelerometer's y. A NaN compares false and would stay if it came first, so
    // noiseFigures checks the axes before it calls this.
    int largest = first;
    for (int axis = first + 1; axis < first + 3; ++axis) {
        largest = a.axes[axis].model.*of > a.axes[largest].model.*of ? axis : largest;
    }
    return largest;
}

}  // namespace

const char* sensorOf(int axis) {
    return axis < 3 ? "gyroscope" : "accelerometer";
}

const char* axisName(int axis) {
    static const char* const kNames[3] = {"x", "y", "z"};
    // The remainder folds both sensors onto the same letters: axis 4 is the accelerometer's y. The
    // index must not be negative.
    return kNames[axis % 3];
}

const char* valueUnit(int axis) {
    return unitsOf(axis).value;
}

std::string analysisTable(const Analysis& a) {
    // The rate is the inverse of the median step, not samples over duration, so gaps in the
    // recording barely move it: a tau0 of 0.005 s prints as 200.0 Hz and 5 ms. tau0_s must not be
    // 0.
    std::string text = "Noise of " + a.path + ": " + std::to_string(a.samples) + " samples at " +
                       number("%.1f", 1.0 / a.sampling.tau0_s) + " Hz over " +
                       duration(a.sampling.duration_s) + " (tau0 " +
                       number("%.6g", a.sampling.tau0_s * 1000.0) +
                       " ms, the median step of the sample times)\n";
    if (a.repeatedRows > 0) {
        text += "Left out: " + std::to_string(a.repeatedRows) +
                " rows that read the sample before again (the same sample time)\n";
    }
    text += "\n" + padded("Sensor", 15) + padded("Axis", 6) + padded("White noise N", 27) +
            padded("Bias instability B", 52) + "Random walk K\n";
    for (int axis = 0; axis < 6; ++axis) {
        const noise::NoiseModel& m = a.axes[axis].model;
        const Units& u = unitsOf(axis);
        // B is printed for every axis, with a note on how far to trust it. A minimum at the
        // curve's end takes precedence, since the true floor may lie lower at longer times; the
        // missing flicker floor is mentioned only otherwise.
        const std::string bias = number("%.3e ", m.biasInstability) + u.value + " (at " +
                                 number("%.3g", m.biasInstabilityTau_s) + " s" +
                                 (m.minimumAtEnd            ? ", still falling"
                                  : m.seen[noise::kFlicker] ? ""
                                                            : ", no flicker floor seen") +
                                 ")";
        // A walk that was not reached is replaced by how long to record, so the column never shows
        // a number the curve does not support.
        const std::string walk = m.seen[noise::kWalk] ? number("%.3e ", m.randomWalk) + u.walk
                                                      : "not reached: " + advice(m);
        text += padded(sensorOf(axis), 15) + padded(axisName(axis), 6) +
                padded(seenOr(std::isfinite(m.noiseDensity), m.noiseDensity, u.density), 27) +
                padded(bias, 52) + walk + "\n";
    }
    text += "\n" + padded("Sensor", 15) + padded("Axis", 6) + padded("Quantization Q", 20) +
            padded("Rate ramp R", 20) + "N and K lines cross\n";
    // A second pass over the same axes holds the less used figures, which keeps the rows of the
    // first table from growing wider still. The crossing needs both lines, so it is given only
    // where K was seen.
    for (int axis = 0; axis < 6; ++axis) {
        const noise::NoiseModel& m = a.axes[axis].model;
        const Units& u = unitsOf(axis);
        text += padded(sensorOf(axis), 15) + padded(axisName(axis), 6) +
                padded(seenOr(m.seen[noise::kQuantization], m.quantization, u.quantization), 20) +
                padded(seenOr(m.seen[noise::kRamp], m.rateRamp, u.ramp), 20) +
                (m.seen[noise::kWalk] ? "at " + number("%.3g", m.crossingTau_s) + " s"
                                      : std::string("K not reached")) +
                "\n";
    }
    // This legend is fixed text: its slopes, reading points and thresholds are not taken from the
    // fit, so a change there has to be made here too. The 0.664 is sqrt(2 ln 2 / pi), the ratio of
    // a flicker floor's Allan deviation to B, so a lowest point of 0.00664 gives a B of 0.01.
    text +=
        "\nThe curve is fitted as IEEE Std 952's five terms: Q (slope -1, read at tau = sqrt 3), "
        "N (-1/2,\nat 1 s), a flicker floor (0), K (+1/2, at 3 s), R (+1, at sqrt 2); a term is "
        "seen where it holds\n3/4 of the variance at five cluster times. B is the lowest point / "
        "0.664; \"no flicker floor seen\":\nthe curve has no flat stretch, only the N and K lines "
        "meeting. kalibr takes N as\n*_noise_density and K as *_random_walk (--kalibr FILE "
        "writes its imu.yaml).\n";
    return text;
}

std::string analysisJson(const Analysis& a) {
    std::string text;
    for (int axis = 0; axis < 6; ++axis) {
        const noise::NoiseModel& m = a.axes[axis].model;
        const Units& u = unitsOf(axis);
        // Decides two keys: without a walk, random_walk_needs_s is added, null if no length is
        // known, and crossing_tau_s becomes null by way of NAN. Readers must therefore treat
        // random_walk_needs_s as optional.
        const bool reached = m.seen[noise::kWalk];
        // Each object ends in a newline and repeats the sample count and tau0, so a line can be
        // read on its own. The leading std::string is needed because two string literals cannot be
        // added. Names and units go in unescaped, so they must stay free of quotes and
        // backslashes.
        text += std::string("{\"sensor\":\"") + sensorOf(axis) + "\",\"axis\":\"" + axisName(axis) +
                "\",\"noise_density\":" + jsonNumber(m.noiseDensity) +
                ",\"noise_density_unit\":\"" + u.density +
                "\",\"bias_instability\":" + jsonNumber(m.biasInstability) +
                ",\"bias_instability_unit\":\"" + u.value +
                "\",\"bias_instability_tau_s\":" + jsonNumber(m.biasInstabilityTau_s) +
                ",\"flicker_floor_seen\":" + (m.seen[noise::kFlicker] ? "true" : "false") +
                ",\"random_walk\":" + jsonNumber(m.randomWalk) + ",\"random_walk_unit\":\"" +
                u.walk + "\"" +
                (reached ? std::string()
                         : ",\"random_walk_needs_s\":" +
                               (m.lengthNeeded_s > 0.0 ? jsonNumber(m.lengthNeeded_s) : "null")) +
                ",\"quantization_noise\":" + jsonNumber(m.quantization) +
                ",\"quantization_noise_unit\":\"" + u.quantization +
                "\",\"rate_ramp\":" + jsonNumber(m.rateRamp) + ",\"rate_ramp_unit\":\"" + u.ramp +
                "\",\"crossing_tau_s\":" + jsonNumber(reached ? m.crossingTau_s : NAN) +
                ",\"samples\":" + std::to_string(a.samples) +
                ",\"repeated_rows\":" + std::to_string(a.repeatedRows) +
                ",\"tau0_s\":" + jsonNumber(a.sampling.tau0_s) + "}\n";
    }
    return text;
}

bool noiseFigures(const Analysis& a, NoiseFigures& figures, std::string& refusal) {
    // Stops at the first gap, in axis order and with white noise before random walk, so refusal
    // names one value even if several are missing. figures is not touched until all six axes have
    // passed.
    for (int axis = 0; axis < 6; ++axis) {
        const noise::NoiseModel& m = a.axes[axis].model;
        if (!std::isfinite(m.noiseDensity)) {
            refusal = std::string("the ") + sensorOf(axis) + "'s white noise is not seen on " +
                      axisName(axis) +
                      " (the curve shows no -1/2 slope: was the headset at rest?), and kalibr "
                      "would take a guess for it";
            return false;
        }
        if (!m.seen[noise::kWalk]) {
            refusal = std::string("the ") + sensorOf(axis) + "'s random walk is not reached on " +
                      axisName(axis) +
                      ", and kalibr would take a guess for it (it checks only "
                      "that the value is above 0): " +
                      advice(m) + " at rest";
            return false;
        }
    }
    // Density and walk are chosen separately, so one sensor's two figures can come from different
    // axes, such as N from x and K from z. Taking the largest keeps the model from understating
    // the noise of any axis.
    figures.accelDensityAxis = largestAxis(a, 3, &noise::NoiseModel::noiseDensity);
    figures.gyroDensityAxis = largestAxis(a, 0, &noise::NoiseModel::noiseDensity);
    figures.accelWalkAxis = largestAxis(a, 3, &noise::NoiseModel::randomWalk);
    figures.gyroWalkAxis = largestAxis(a, 0, &noise::NoiseModel::randomWalk);
    figures.accelDensity = a.axes[figures.accelDensityAxis].model.noiseDensity;
    figures.gyroDensity = a.axes[figures.gyroDensityAxis].model.noiseDensity;
    figures.accelWalk = a.axes[figures.accelWalkAxis].model.randomWalk;
    figures.gyroWalk = a.axes[figures.gyroWalkAxis].model.randomWalk;
    return true;
}

// The units in the trailing comments are written out here, not taken from unitsOf, so they must be
// kept in step with the two Units tables. Each line ends in a newline, which lets kalibrYaml
// append its own keys directly.
std::string noiseFigureLines(const NoiseFigures& f) {
    return std::string("# Each value is its sensor's largest axis: noise density gyroscope ") +
           axisName(f.gyroDensityAxis) + ", accelerometer " + axisName(f.accelDensityAxis) +
           "; random walk gyroscope " + axisName(f.gyroWalkAxis) + ", accelerometer " +
           axisName(f.accelWalkAxis) +
           ".\n# Continuous-time values, as kalibr expects; many users inflate them for safety.\n" +
           "accelerometer_noise_density: " + number("%.6e", f.accelDensity) +
           "  # m/s^2/sqrt(Hz)\n" + "accelerometer_random_walk: " + number("%.6e", f.accelWalk) +
           "  # m/s^3/sqrt(Hz)\n" + "gyroscope_noise_density: " + number("%.6e", f.gyroDensity) +
           "  # rad/s/sqrt(Hz)\n" + "gyroscope_random_walk: " + number("%.6e", f.gyroWalk) +
           "  # rad/s^2/sqrt(Hz)\n";
}

std::string kalibrYaml(const Analysis& a, std::string& refusal) {
    // Uninitialised until noiseFigures returns true, so it must not be read on the refusal path.
    NoiseFigures figures;
    if (!noiseFigures(a, figures, refusal)) {
        return "";
    }
    // The path goes into a YAML comment and so has to stay on one line; runAnalysis stores it in
    // the form shownPath returns. update_rate is the inverse of the median step, as in the table:
    // 0.005 s gives 200.0.
    return "# IMU noise model of " + a.path + ", by tamberlane-probe --analyze\n" +
           noiseFigureLines(figures) +
           "rostopic: /imu0  # tamberlane_ros.py's default topic for its bag and node\n" +
           "update_rate: " + number("%.1f", 1.0 / a.sampling.tau0_s) + "  # Hz\n";
}

}  // namespace probe
