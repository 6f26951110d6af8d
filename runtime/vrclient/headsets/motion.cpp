#include "headsets/motion.h"

#include <cmath>

namespace runtime {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kGravity_m_s2 = 9.81;
constexpr double kHeadHeight_m = 1.7;

// Each cycle moves for kMove_s, then holds still until kCycle_s,
// so that a host sees both motion and rest.
constexpr double kMove_s = 4.0;
constexpr double kCycle_s = 6.0;
constexpr double kYawAmplitude_rad = 0.8;
constexpr double kPitchAmplitude_rad = 0.35;
constexpr double kSwayAmplitude_m = 0.05;

// Zero with zero slope at both ends of the moving phase, so the motion
// starts and stops smoothly.
double envelope(double u) {
    const double s = std::sin(kPi * u);
    return s * s;
}

struct Angles {
    double yaw;
    double pitch;
    double sway;
};

Angles anglesAt(double t) {
    const double phase = std::fmod(t, kCycle_s);
    if (phase < 0.0 || phase >= kMove_s) {
        return {0.0, 0.0, 0.0};
    }
    const double u = phase / kMove_s;
    const double e = envelope(u);
    return {kYawAmplitude_rad * std::sin(2.0 * kPi * u) * e,
            kPitchAmplitude_rad * std::sin(4.0 * kPi * u) * e,
            kSwayAmplitude_m * std::sin(2.0 * kPi * u) * e};
}

// Central differences on a smooth signal: accurate to far below the noise.
constexpr double kStep_s = 1e-4;

Angles firstDerivative(double t) {
    const Angles a = anglesAt(t + kStep_s);
    const Angles b = anglesAt(t - kStep_s);
    return {(a.yaw - b.yaw) / (2 * kStep_s), (a.pitch - b.pitch) / (2 * kStep_s),
            (a.sway - b.sway) / (2 * kStep_s)};
}

double swayAcceleration(double t) {
    return (anglesAt(t + kStep_s).sway - 2.0 * anglesAt(t).sway + anglesAt(t - kStep_s).sway) /
           (kStep_s * kStep_s);
}

}  // namespace

MotionState motionAt(double t) {
    const Angles angles = anglesAt(t);
    const Angles rates = firstDerivative(t);
    const double cy = std::cos(angles.yaw), sy = std::sin(angles.yaw);
    const double cp = std::cos(angles.pitch), sp = std::sin(angles.pitch);

    // Turn about tracking-space y, then nod about the head's x.
    MotionState state = {};
    const double rotation[3][3] = {
        {cy, sy * sp, sy * cp},
        {0.0, cp, -sp},
        {-sy, cy * sp, cy * cp},
    };
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            state.rotation[r][c] = rotation[r][c];
        }
    }
    state.position_m[0] = angles.sway;
    state.position_m[1] = kHeadHeight_m;
    state.velocity_m_s[0] = rates.sway;

    // Body rates of a yaw-then-pitch rotation, and the same vector in
    // tracking space.
    state.gyroscope_rad_s[0] = rates.pitch;
    state.gyroscope_rad_s[1] = rates.yaw * cp;
    state.gyroscope_rad_s[2] = -rates.yaw * sp;
    for (int r = 0; r < 3; ++r) {
        state.angularVelocityWorld[r] = 0.0;
        for (int c = 0; c < 3; ++c) {
            state.angularVelocityWorld[r] += rotation[r][c] * state.gyroscope_rad_s[c];
        }
    }

    const double worldReading[3] = {-swayAcceleration(t), -kGravity_m_s2, 0.0};
    for (int c = 0; c < 3; ++c) {
        state.accelerometer_m_s2[c] = 0.0;
        for (int r = 0; r < 3; ++r) {
            state.accelerometer_m_s2[c] += rotation[r][c] * worldReading[r];
        }
    }
    return state;
}

MotionState restingMotion() {
    return motionAt(kMove_s + (kCycle_s - kMove_s) / 2.0);
}

}  // namespace runtime
