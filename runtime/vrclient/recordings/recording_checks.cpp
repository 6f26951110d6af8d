/*
 * Judges whether samples in the head frame could come from a real IMU, and words each finding as a
 * sentence. recordingDoubts runs three independent tests over the same samples, and each appends
 * at most one sentence to the shared list, so doubts come in the order of the calls. An empty
 * recording returns early, which the magnitude test relies on: lowerMedian needs at least one
 * value.
 */
#include "recordings/recording_checks.h"

#include <cmath>
#include <cstdio>

namespace runtime {
namespace {

constexpr double kStandardGravity_m_s2 = 9.80665;
// Gravity is taken to lie along an axis when the mean acceleration points
// within 45 degrees of it.
const double kAlongAxisCosine = std::sqrt(0.5);

std::string format(const char* pattern, double a, double b = 0.0) {
    char text[256];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

void checkMagnitude(const std::vector<RecordedSample>& samples, std::vector<std::string>& doubts) {
    std::vector<double> magnitudes;
    magnitudes.reserve(samples.size());
    for (const RecordedSample& s : samples) {
        const float* a = s.accelerometer_m_s2;
        magnitudes.push_back(
            std::sqrt(double(a[0]) * a[0] + double(a[1]) * a[1] + double(a[2]) * a[2]));
    }
    // The median keeps a few shocks from deciding, and a length is the same whatever the axis
    // order or sign. Values in g taken as m/s^2 give about 1 / 9.81 = 0.10 g, the reverse about
    // 9.8 g; both leave the band.
    const double median_g = lowerMedian(magnitudes) / kStandardGravity_m_s2;
    if (median_g < 0.5 || median_g > 2.0) {
        doubts.push_back(
            format("the accelerometer's median magnitude is %.3g m/s^2 "
                   "(%.3g g), not about 1 g: is the unit in its column's header "
                   "right, (g) or (m/s^2)?",
                   median_g * kStandardGravity_m_s2, median_g));
    }
}

void checkStep(const std::vector<RecordedSample>& samples, std::vector<std::string>& doubts) {
    if (samples.size() < 2) {
        return;
    }
    const double step_s = typicalStep_s(samples);
    // The bounds are 1 Hz and 100 kHz. Rows 10 ms apart under a header that says (s) come out as
    // 10 s.
    if (step_s > 1.0 || step_s < 1e-5) {
        doubts.push_back(
            format("the median step between rows is %.3g s (%.3g Hz), which no IMU "
                   "takes: is the unit in the time column's header right, (s), "
                   "(ms), (us) or (ns)?",
                   step_s, 1.0 / step_s));
    }
}

void checkGravity(const std::vector<RecordedSample>& samples, double accelerometerSign,
                  std::vector<std::string>& doubts) {
    // Holds sums: the ratios and signs used below would not change by dividing by the row count.
    double mean[3] = {0.0, 0.0, 0.0};
    for (const RecordedSample& s : samples) {
        for (int axis = 0; axis < 3; ++axis) {
            mean[axis] += s.accelerometer_m_s2[axis];
        }
    }
    const double length = std::sqrt(mean[0] * mean[0] + mean[1] * mean[1] + mean[2] * mean[2]);
    // A zero sum has no direction and would divide by zero.
    if (length == 0.0 || -mean[1] / length >= kAlongAxisCosine) {
        return;
    }
    if (mean[1] / length >= kAlongAxisCosine) {
        doubts.push_back(accelerometerSign < 0.0
                             ? "gravity points along the head's +y (up), not -y, with "
                               "TAMBERLANE_REPLAY_ACCEL_SIGN=-1 set: this recording reads -1 g "
                               "upwards at rest already; unset it"
                             : "gravity points along the head's +y (up), not -y: a sensor that "
                               "reads +1 g upwards at rest wants TAMBERLANE_REPLAY_ACCEL_SIGN=-1");
        return;
    }
    // With y ruled out, the larger of x and z is named, z on a tie. A sum of (1, 2, 9) has y /
    // length = 0.22 and gives +z.
    const int axis = std::fabs(mean[0]) > std::fabs(mean[2]) ? 0 : 2;
    const char* names[3] = {"x", "y", "z"};
    doubts.push_back(std::string("gravity points along the head's ") +
                     (mean[axis] > 0.0 ? "+" : "-") + names[axis] +
                     ", not -y: TAMBERLANE_REPLAY_AXES turns the recording's axes into the "
                     "head's (x right, y up, z back), such as x,z,-y");
}

}  // namespace

std::vector<std::string> recordingDoubts(const std::vector<RecordedSample>& samples,
                                         double accelerometerSign) {
    std::vector<std::string> doubts;
    if (samples.empty()) {
        return doubts;
    }
    checkMagnitude(samples, doubts);
    checkStep(samples, doubts);
    checkGravity(samples, accelerometerSign, doubts);
    return doubts;
}

}  // namespace runtime
