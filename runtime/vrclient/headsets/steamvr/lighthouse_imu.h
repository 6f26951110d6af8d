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

// What the IMU writes for it: rotated into its frame, noise added, then
// divided by its true scale and offset by its true bias.
void rawImuSample(const HeadFrameSample& head, double gyroscope[3], double accelerometer[3]);

// The published properties: the calibration (2064-2067, three floats) and
// the transform (2063, a 3x4 matrix); anything else is not provided.
ArrayAnswer lighthouseImuProperty(int32_t property, uint32_t tag);

}  // namespace runtime

#endif
