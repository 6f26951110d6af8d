// The simulated Lighthouse headset's IMU as SteamVR publishes it: raw
// values in the IMU's own frame, biased and scaled as a real one is, and
// the factory calibration and IMU-to-head transform it publishes.
//
// Modelled on Valve's Lighthouse JSON page (gyroscope offsets of 3-5 deg/s,
// accelerometer biases such as [0.046, -0.043, -0.241] m/s^2, an IMU whose
// axes are not the head's) and on OpenVR's pages (raw samples, factory
// calibration applied as (raw - bias) * scale). The rotation and offsets
// are illustrative, not any real headset's.
#ifndef TAMBERLANE_RUNTIME_HEADSETS_STEAMVR_LIGHTHOUSE_IMU_H
#define TAMBERLANE_RUNTIME_HEADSETS_STEAMVR_LIGHTHOUSE_IMU_H

#include <cstdint>

#include "headsets/headset.h"

namespace runtime {

// One sample in the head frame: the angular rate (rad/s) and the specific
// force (m/s^2, +9.81 up at rest), free of noise; `noise` adds to the IMU
// frame's six axes (gyroscope, then accelerometer).
struct HeadFrameSample {
    double gyroscope[3];
    double specificForce[3];
    double noise[6];
};

// One device's IMU: how it sits in the device's frame, its true errors,
// and the factory calibration it publishes (within 2-3 % of the true
// biases, 0.05 % of the scales).
struct LighthouseImu {
    double imuFromDevice[3][3];  // a proper rotation
    double position_m[3];        // where it sits in the device's frame
    double trueGyroscopeBias[3];
    double trueGyroscopeScale[3];
    double trueAccelerometerBias[3];
    double trueAccelerometerScale[3];
    float published[4][3];  // gyro bias and scale, accelerometer bias and scale
};

// The headset's, the two controllers' and the tracker's. Whether SteamVR
// publishes the calibration and the transform for a controller or a tracker
// is not documented: the model assumes it does, as for the headset.
extern const LighthouseImu kHeadsetImu;
extern const LighthouseImu kLeftControllerImu;
extern const LighthouseImu kRightControllerImu;
extern const LighthouseImu kTrackerImu;

// What the IMU writes for a sample in its device's frame: rotated into its
// own frame, noise added, then divided by its true scale and offset by its
// true bias.
void rawImuSample(const LighthouseImu& imu, const HeadFrameSample& head, double gyroscope[3],
                  double accelerometer[3]);

// The published properties: the calibration (2064-2067, three floats) and
// the transform (2063, a 3x4 matrix); anything else is not provided.
ArrayAnswer lighthouseImuProperty(const LighthouseImu& imu, int32_t property, uint32_t tag);

}  // namespace runtime

#endif
