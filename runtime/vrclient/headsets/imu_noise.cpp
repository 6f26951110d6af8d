#include "headsets/imu_noise.h"

#include <cmath>

namespace runtime {
namespace {

constexpr uint64_t kHistory = 4096;
constexpr double kTwoPi = 6.28318530717958647692;

// SplitMix64: a fixed hash, so that the same draw always gives the same value.
uint64_t mixed(uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// In (0, 1).
double uniform(uint64_t draw) {
    return (static_cast<double>(mixed(draw) >> 11) + 0.5) / 9007199254740992.0;
}

// A standard normal value for draw `stream`, `index` and `axis` (Box-Muller).
double gaussian(uint64_t stream, uint64_t index, int axis) {
    const uint64_t draw = (index * 6 + static_cast<uint64_t>(axis)) * 4 + stream;
    return std::sqrt(-2.0 * std::log(uniform(draw))) * std::cos(kTwoPi * uniform(draw + 2));
}

// The rounding error, in steps, of count `index` on `axis`: uniform, from
// draws of their own (the Gaussian ones never set bit 62).
double roundingError(uint64_t index, int axis) {
    return uniform((index * 6 + static_cast<uint64_t>(axis)) | (1ull << 62)) - 0.5;
}

}  // namespace

ImuNoiseModel::ImuNoiseModel(const ImuNoise& noise, double rate_hz)
    : quantizationStep_(noise.quantizationStep),
      rate_hz_(rate_hz),
      rateRamp_(noise.rateRamp),
      history_(kHistory * 6, 0.0) {
    // Discrete white noise of density N at rate f has sigma N * sqrt(f); a
    // random walk of rate K steps by K / sqrt(f) a sample.
    for (int axis = 0; axis < 6; ++axis) {
        const bool gyroscope = axis < 3;
        white_[axis] =
            (gyroscope ? noise.gyroscopeDensity : noise.accelerometerDensity) * std::sqrt(rate_hz);
        walk_[axis] = (gyroscope ? noise.gyroscopeRandomWalk : noise.accelerometerRandomWalk) /
                      std::sqrt(rate_hz);
    }
}

void ImuNoiseModel::stepBias() {
    for (int axis = 0; axis < 6; ++axis) {
        bias_[axis] += walk_[axis] * gaussian(1, biasIndex_, axis);
    }
    ++biasIndex_;
    for (int axis = 0; axis < 6; ++axis) {
        history_[(biasIndex_ % kHistory) * 6 + static_cast<uint64_t>(axis)] = bias_[axis];
    }
}

void ImuNoiseModel::at(uint64_t index, double noise[6]) {
    if (index + kHistory <= biasIndex_) {
        // Further back than kept: walked again from the start.
        biasIndex_ = 0;
        for (double& b : bias_) {
            b = 0.0;
        }
        for (int axis = 0; axis < 6; ++axis) {
            history_[static_cast<uint64_t>(axis)] = 0.0;
        }
    }
    while (biasIndex_ < index) {
        stepBias();
    }
    const double* bias = &history_[(index % kHistory) * 6];
    const double ramp = rateRamp_ * static_cast<double>(index) / rate_hz_;
    for (int axis = 0; axis < 6; ++axis) {
        noise[axis] = bias[axis] + white_[axis] * gaussian(0, index, axis) + ramp;
        if (quantizationStep_ > 0.0) {
            // The rounding errors of the counts that end and start the sample.
            noise[axis] += quantizationStep_ *
                           (roundingError(index + 1, axis) - roundingError(index, axis)) * rate_hz_;
        }
    }
}

}  // namespace runtime
