// The simulated IMU's noise: white noise of a given density on each axis
// plus a bias that walks at a given rate, the two terms sensor fusion
// models (kalibr's noise density and random walk), and on request two more
// of IEEE Std 952's: quantization of the integrated signal and a rate ramp.
// Sample `index` always carries the same noise, so that a replay of the
// same indices repeats it.
#ifndef TAMBERLANE_RUNTIME_HEADSETS_IMU_NOISE_H
#define TAMBERLANE_RUNTIME_HEADSETS_IMU_NOISE_H

#include <cstdint>

namespace runtime {

struct ImuNoise {
    double gyroscopeDensity;         // rad/s/sqrt(Hz)
    double gyroscopeRandomWalk;      // rad/s^2/sqrt(Hz)
    double accelerometerDensity;     // m/s^2/sqrt(Hz)
    double accelerometerRandomWalk;  // m/s^3/sqrt(Hz)
    // The step the integrated signal is counted in (rad, m/s): each sample
    // is the difference of two counts over the sampling step. The counts'
    // rounding errors are drawn uniform and independent, the textbook model
    // of a signal that moves many steps; its Q is step / sqrt(12).
    double quantizationStep;
    double rateRamp;  // the bias grows by this much a second (rad/s^2, m/s^3)
};

class ImuNoiseModel {
public:
    // Each `seed` draws noise of its own, seed 0 the headset's.
    ImuNoiseModel(const ImuNoise& noise, double rate_hz, uint64_t seed = 0);
    // The noise of sample `index` on axes 0-2 (gyroscope) and 3-5
    // (accelerometer), in any order of indices. The bias walk is built by
    // halving (each midpoint drawn between its interval's ends), so any
    // index costs at most one draw per halving, and the next index, on
    // average, about two: never more as the time since the last grows.
    void at(uint64_t index, double noise[6]);

private:
    // Halvings of the walk's span of 2^kLevels samples.
    static constexpr int kLevels = 48;

    void descend(uint64_t index, int fromLevel);

    double white_[6];
    double walk_[6];
    double quantizationStep_;
    double rate_hz_;
    double rateRamp_;
    uint64_t seed_;
    // The path to the last index: at each level, the walk at the start and
    // the end of the interval holding it.
    uint64_t pathIndex_ = 0;
    bool pathValid_ = false;
    double start_[kLevels + 1][6] = {};
    double end_[kLevels + 1][6] = {};
};

}  // namespace runtime

#endif
