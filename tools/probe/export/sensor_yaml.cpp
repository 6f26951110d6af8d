/*
 * Writes the YAML text that describes the sensor behind the exported rows: its source, its pose as
 * a 4 x 4 matrix, its rate, and its noise figures or the reason they are absent. sensorYaml joins
 * the pieces its helpers make; the pose comes from the recording's metadata, the rate and the
 * noise from the exported rows. Absent noise figures are not an error: the reason stands in the
 * text and is also handed to the caller. At least one row is needed, because the noise step reads
 * the first row's time.
 */
#include "export/sensor_yaml.h"

#include <cstdio>

#include "analysis/analysis.h"
#include "text/number_text.h"

namespace probe {
namespace {

using runtime::deviceClassName;

// `format` must take exactly one double. With "%.6g", 998.123456 becomes "998.123"; text beyond 63
// characters would be cut.
std::string formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The IMU's pose in the head's frame, row by row, as 4 x 4: the published
// transform for raw values; only its translation for calibrated ones, which
// the probe already turned into the head's axes.
std::string bodyFromSensor(const runtime::StreamMetadata& metadata, bool stream) {
    // Starts as the identity, three rows of four whose last column is the translation, so whatever
    // is not copied below stays neutral.
    double rows[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    std::string comment;
    if (stream && metadata.haveTransform) {
        for (int i = 0; i < 12; ++i) {
            // Indices 3, 7 and 11 are the translation. Calibrated values keep the identity
            // rotation, since a published rotation here would make readers turn them a second
            // time.
            const bool rotation = i % 4 != 3;
            if (!rotation || !metadata.calibrated) {
                rows[i] = metadata.imuToHead[i];
            }
        }
        // Without a known device the text falls back to the head, as it does for class 1.
        const std::string body =
            metadata.haveDevice && metadata.deviceClass != 1
                ? std::string("# The body is the ") + deviceClassName(metadata.deviceClass) +
                      "'s own frame"
                : std::string("# The body is the head (x right, y up, z back)");
        comment = body + (metadata.calibrated
                              ? "; the values are already in its axes, so only the IMU's offset "
                                "remains.\n"
                              : "; the IMU's pose in it, as the runtime published it.\n");
    } else {
        comment =
            "# The recording holds no IMU-to-head transform: the identity, not a "
            "measurement.\n";
    }
    std::string text = comment + "T_BS:\n  cols: 4\n  rows: 4\n  data: [";
    for (int i = 0; i < 16; ++i) {
        // Indices 12 to 15 are the fixed last row, 0 0 0 1, which `rows` does not store.
        const double value = i < 12 ? rows[i] : (i == 15 ? 1.0 : 0.0);
        // Negative zero also equals 0.0, so it is replaced and no "-0" reaches the file.
        text += exactNumber(value == 0.0 ? 0.0 : value);
        text += i == 15 ? "]\n" : (i % 4 == 3 ? ",\n         " : ", ");
    }
    return text;
}

std::string commentOf(ExportRows::Origin origin, const runtime::StreamMetadata& metadata) {
    switch (origin) {
        case ExportRows::Origin::Stream:
            break;
        case ExportRows::Origin::Getters:
            return "the headset's IMU as the library's sample getters gave it, the accelerometer "
                   "negated";
        case ExportRows::Origin::Foreign:
            return "an IMU recording's rows, in its own axes, in rad/s and m/s^2";
    }
    if (metadata.haveDevice && metadata.deviceClass != 1) {
        return std::string("the ") + deviceClassName(metadata.deviceClass) + " " +
               metadata.deviceSerial + "'s measured IMU stream (device " +
               std::to_string(metadata.deviceIndex) + ")";
    }
    return "the headset's measured IMU stream";
}

// "" with the figures' lines in `lines`, or why there are none.
std::string noiseOf(const ExportRows& exported, std::string& lines) {
    noise::ImuSeries imu;
    const int64_t first_ns = exported.rows.front().time_ns;
    for (const ExportRow& row : exported.rows) {
        // Subtracted as integers before the conversion: a double holds whole numbers exactly only
        // up to 2^53, about 9.007e15, so a time since an epoch such as 1700000000000000001 ns
        // would lose its last digits.
        imu.times_s.push_back(static_cast<double>(row.time_ns - first_ns) * 1e-9);
        for (int axis = 0; axis < 3; ++axis) {
            // Axes 0 to 2 are the gyroscope's and 3 to 5 the accelerometer's.
            imu.axes[axis].push_back(row.gyroscope[axis]);
            imu.axes[axis + 3].push_back(row.accelerometer[axis]);
        }
    }
    Analysis analysis = {};
    std::string why = measureNoise(imu, exported.repeatedRows, analysis);
    if (!why.empty()) {
        return why;
    }
    // One moved window is enough to leave out all the figures. This has to follow measureNoise,
    // whose analysis supplies the sampling step.
    if (noise::judgeRest(imu, analysis.sampling.tau0_s).movedWindows > 0) {
        return "the headset moved during the recording, and a noise figure wants one made at rest";
    }
    NoiseFigures figures;
    if (!noiseFigures(analysis, figures, why)) {
        return why;
    }
    lines = noiseFigureLines(figures);
    return "";
}

}  // namespace

SensorYaml sensorYaml(const std::string& shownRecording, const runtime::Recording& recording,
                      const ExportRows& exported) {
    const std::vector<ExportRow>& rows = exported.rows;
    std::vector<double> steps;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        steps.push_back(static_cast<double>(rows[i].time_ns - rows[i - 1].time_ns) * 1e-9);
    }
    // Steps of 0.001, 0.001 and 0.005 s give 1000 Hz, so one gap does not lower the rate as a mean
    // would. The times strictly rise, so the divisor is above zero; a single row has no step and
    // gives "0".
    const double rate_hz = steps.empty() ? 0.0 : 1.0 / runtime::lowerMedian(steps);
    SensorYaml yaml;
    std::string noiseLines;
    yaml.noiseLeftOut = noiseOf(exported, noiseLines);
    yaml.text = "# The IMU of " + shownRecording + ", by tamberlane-probe --export-euroc\n" +
                "sensor_type: imu\n" +
                "comment: " + commentOf(exported.origin, recording.streamMetadata) + "\n" +
                bodyFromSensor(recording.streamMetadata, !recording.stream.empty()) +
                "rate_hz: " + (rate_hz > 0.0 ? formatted("%.6g", rate_hz) : "0") +
                "  # from the median step between sample times\n";
    yaml.text += yaml.noiseLeftOut.empty()
                     ? noiseLines
                     : "# No noise figures: " + yaml.noiseLeftOut +
                           ". tamberlane-probe --analyze REST.csv --kalibr imu.yaml measures them "
                           "from a recording at rest.\n";
    return yaml;
}

}  // namespace probe
