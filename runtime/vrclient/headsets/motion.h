// The simulated head motion, as pure functions of time, so that its
// consistency can be checked on its own.
#ifndef TAMBERLANE_RUNTIME_MOTION_H
#define TAMBERLANE_RUNTIME_MOTION_H

#include <cstdint>

namespace runtime {

// One instant of the motion. Frames: tracking space is y up, -z forward
// (OpenVR's convention); the head frame turns with the headset.
struct MotionState {
    double rotation[3][3];           // head frame to tracking space
    double position_m[3];            // in tracking space
    double velocity_m_s[3];          // in tracking space
    double angularVelocityWorld[3];  // rad/s, in tracking space (what a pose reports)
    double gyroscope_rad_s[3];       // rad/s, in the head frame (what an IMU reports)
    double accelerometer_m_s2[3];    // m/s^2, in the head frame, see motionAt
};

// The noise-free motion at `t_s` seconds. The accelerometer reads the
// gravity vector as the head frame sees it, minus the head's own linear
// acceleration: a level headset at rest reads (0, -9.81, 0), the same
// vector a pose-based fallback reports.
MotionState motionAt(double t_s);

// The headset at rest, level: what the motion holds between its moves.
MotionState restingMotion();

}  // namespace runtime

#endif
