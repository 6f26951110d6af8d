#include "analysis/analysis_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "text/number_text.h"

namespace probe {
namespace {

struct Units {
    const char* value;
    const char* density;
    const char* walk;
};

const Units kGyroscope = {"rad/s", "rad/s/sqrt(Hz)", "rad/s^2/sqrt(Hz)"};
const Units kAccelerometer = {"m/s^2", "m/s^2/sqrt(Hz)", "m/s^3/sqrt(Hz)"};

const Units& unitsOf(int axis) {
    return axis < 3 ? kGyroscope : kAccelerometer;
}

std::string number(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A JSON number, or null where there is none.
std::string jsonNumber(double value) {
    return std::isfinite(value) ? exactNumber(value) : "null";
}

std::string duration(double seconds) {
    if (seconds >= 7200.0) {
        return number("%.1f h", seconds / 3600.0);
    }
    if (seconds >= 120.0) {
        return number("%.0f min", seconds / 60.0);
    }
    return number("%.0f s", seconds);
}

std::string padded(std::string text, std::size_t width) {
    text.resize(std::max(width, text.size() + 1), ' ');
    return text;
}

// The axis with the largest value of `of` among a sensor's three.
int largestAxis(const Analysis& a, int first, double noise::NoiseModel::*of) {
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
    return kNames[axis % 3];
}

const char* valueUnit(int axis) {
    return unitsOf(axis).value;
}

std::string analysisTable(const Analysis& a) {
    std::string text = "Noise of " + a.path + ": " + std::to_string(a.samples) + " samples at " +
                       number("%.1f", 1.0 / a.sampling.tau0_s) + " Hz over " +
                       duration(a.sampling.duration_s) + " (tau0 " +
                       number("%.6g", a.sampling.tau0_s * 1000.0) + " ms, from the timestamps)\n\n";
    text += padded("Sensor", 15) + padded("Axis", 6) + padded("White noise N", 27) +
            padded("Bias instability B", 32) + "Random walk K\n";
    for (int axis = 0; axis < 6; ++axis) {
        const noise::NoiseModel& m = a.axes[axis].model;
        const Units& u = unitsOf(axis);
        const std::string bias = number("%.3e ", m.biasInstability) + u.value + " (at " +
                                 number("%.3g", m.biasInstabilityTau_s) + " s" +
                                 (m.minimumAtEnd ? ", still falling" : "") + ")";
        const std::string walk = m.randomWalkReached
                                     ? number("%.3e ", m.randomWalk) + u.walk
                                     : "not reached: record at least " + duration(m.lengthNeeded_s);
        text += padded(sensorOf(axis), 15) + padded(axisName(axis), 6) +
                padded(number("%.3e ", m.noiseDensity) + u.density, 27) + padded(bias, 32) + walk +
                "\n";
    }
    text +=
        "\nN is the white noise's density (the curve's -1/2 slope at tau = 1 s), B the bias "
        "instability\n(its lowest point / 0.664), K the rate random walk (its +1/2 slope at tau "
        "= 3 s). kalibr takes\nN as *_noise_density and K as *_random_walk (--kalibr FILE "
        "writes its imu.yaml).\n";
    return text;
}

std::string analysisJson(const Analysis& a) {
    std::string text;
    for (int axis = 0; axis < 6; ++axis) {
        const noise::NoiseModel& m = a.axes[axis].model;
        const Units& u = unitsOf(axis);
        text += std::string("{\"sensor\":\"") + sensorOf(axis) + "\",\"axis\":\"" + axisName(axis) +
                "\",\"noise_density\":" + jsonNumber(m.noiseDensity) +
                ",\"noise_density_unit\":\"" + u.density +
                "\",\"bias_instability\":" + jsonNumber(m.biasInstability) +
                ",\"bias_instability_unit\":\"" + u.value +
                "\",\"bias_instability_tau_s\":" + jsonNumber(m.biasInstabilityTau_s) +
                ",\"random_walk\":" + (m.randomWalkReached ? jsonNumber(m.randomWalk) : "null") +
                ",\"random_walk_unit\":\"" + u.walk + "\"" +
                (m.randomWalkReached ? std::string()
                                     : ",\"random_walk_needs_s\":" + jsonNumber(m.lengthNeeded_s)) +
                ",\"samples\":" + std::to_string(a.samples) +
                ",\"tau0_s\":" + jsonNumber(a.sampling.tau0_s) + "}\n";
    }
    return text;
}

std::string kalibrYaml(const Analysis& a) {
    const int accelN = largestAxis(a, 3, &noise::NoiseModel::noiseDensity);
    const int gyroN = largestAxis(a, 0, &noise::NoiseModel::noiseDensity);
    const int accelK = largestAxis(a, 3, &noise::NoiseModel::randomWalk);
    const int gyroK = largestAxis(a, 0, &noise::NoiseModel::randomWalk);
    // An axis whose walk was not reached leaves its sensor's value unknown:
    // .nan, which kalibr refuses rather than use a wrong number.
    auto walkValue = [&](int first, int largest, const char* unit) {
        for (int axis = first; axis < first + 3; ++axis) {
            const noise::NoiseModel& m = a.axes[axis].model;
            if (!m.randomWalkReached) {
                return ".nan  # not reached on " + std::string(axisName(axis)) +
                       ": record at least " + duration(m.lengthNeeded_s);
            }
        }
        return number("%.6e", a.axes[largest].model.randomWalk) + "  # " + unit;
    };
    return std::string("# IMU noise model of ") + a.path + ", by tamberlane-probe --analyze\n" +
           "# Each value is its sensor's largest axis: noise density gyroscope " + axisName(gyroN) +
           ", accelerometer " + axisName(accelN) + "; random walk gyroscope " + axisName(gyroK) +
           ", accelerometer " + axisName(accelK) +
           ".\n# Continuous-time values, as kalibr expects; many users inflate them for safety.\n" +
           "accelerometer_noise_density: " + number("%.6e", a.axes[accelN].model.noiseDensity) +
           "  # m/s^2/sqrt(Hz)\n" +
           "accelerometer_random_walk: " + walkValue(3, accelK, kAccelerometer.walk) + "\n" +
           "gyroscope_noise_density: " + number("%.6e", a.axes[gyroN].model.noiseDensity) +
           "  # rad/s/sqrt(Hz)\n" +
           "gyroscope_random_walk: " + walkValue(0, gyroK, kGyroscope.walk) + "\n" +
           "rostopic: /imu0\n" + "update_rate: " + number("%.1f", 1.0 / a.sampling.tau0_s) +
           "  # Hz\n";
}

}  // namespace probe
