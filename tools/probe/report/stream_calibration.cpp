/*
 * Applies what the headset published to a sample in place, and says beforehand in words what that
 * will be. Both functions branch on the same two flags, streamCalibration and streamTransform, so
 * the sentence from calibrationApplied() describes what calibrate() does to each sample. A new
 * correction has to be added to both.
 */
#include "report/stream_calibration.h"

namespace probe {
namespace {

void applied(const double bias[3], const double scale[3], double values[3]) {
    for (int axis = 0; axis < 3; ++axis) {
        values[axis] = (values[axis] - bias[axis]) * scale[axis];
    }
}

// Each row needs all three original values, so the result is built in a separate array and copied
// back at the end. Index row * 4 + column leaves out entries 3, 7 and 11, the offsets.
void turned(const double imuToHead[12], double values[3]) {
    double head[3];
    for (int row = 0; row < 3; ++row) {
        head[row] = 0.0;
        for (int column = 0; column < 3; ++column) {
            head[row] += imuToHead[row * 4 + column] * values[column];
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        values[axis] = head[axis];
    }
}

}  // namespace

// calibrate() does not look at rowsFromStream, so this check is the one that keeps the correction
// off the sample getters' rows; call it first and go on only when the result is not empty.
std::string calibrationApplied(const Status& status, std::string& refusal) {
    if (!status.rowsFromStream) {
        refusal =
            "--calibrate applies to the measured stream's raw values, and the rows are the "
            "sample getters'";
        return "";
    }
    if (!status.streamCalibration && !status.streamTransform) {
        refusal =
            "--calibrate: the runtime publishes neither a factory calibration nor an "
            "IMU-to-head transform for this headset, so there is nothing to apply";
        return "";
    }
    if (!status.streamTransform) {
        return "calibrated with the headset's factory calibration, (raw - bias) * scale; still "
               "in the IMU's frame (the runtime publishes no IMU-to-head transform)";
    }
    if (!status.streamCalibration) {
        return "turned into the head's frame by the published IMU-to-head transform; not "
               "calibrated (the runtime publishes no factory calibration)";
    }
    return "calibrated with the headset's factory calibration, (raw - bias) * scale, and turned "
           "into the head's frame by the published IMU-to-head transform";
}

void calibrate(const Status& status, Sample& sample) {
    // Bias and scale belong to the IMU's own axes, so they must be applied before the turn mixes
    // the axes. A raw 1.5 with bias 0.5 and scale 2 becomes 2.
    if (status.streamCalibration) {
        applied(status.calibration[0], status.calibration[1], sample.gyroscope_rad_s);
        applied(status.calibration[2], status.calibration[3], sample.accelerometer_m_s2);
    }
    if (status.streamTransform) {
        turned(status.imuToHead, sample.gyroscope_rad_s);
        turned(status.imuToHead, sample.accelerometer_m_s2);
    }
}

}  // namespace probe
