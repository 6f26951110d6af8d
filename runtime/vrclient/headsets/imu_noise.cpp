#include "headsets/imu_noise.h"

#include <cmath>

namespace runtime {
namespace {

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

// Another seed moves every draw far from seed 0's (whose draws stay as
// they always were).
constexpr uint64_t kSeedStride = 0xD1B54A32D192ED03ull;

// A standard normal value for draw `stream`, `index` and `axis` (Box-Muller).
double gaussian(uint64_t stream, uint64_t index, int axis, uint64_t seed) {
    const uint64_t draw =
        (index * 6 + static_cast<uint64_t>(axis)) * 4 + stream + seed * kSeedStride;
    return std::sqrt(-2.0 * std::log(uniform(draw))) * std::cos(kTwoPi * uniform(draw + 2));
}

// The walk's draw for the interval of `level` that starts at `start`
// (below 2^48): hashed first, so that it is apart from the white noise's
// draws, which take the other stream.
double walkGaussian(int level, uint64_t start, int axis, uint64_t seed) {
    return gaussian(1, mixed(start | (static_cast<uint64_t>(level) << 48)), axis, seed);
}

// The rounding error, in steps, of count `index` on `axis`: uniform, from
// draws of their own (the Gaussian ones never set bit 62).
double roundingError(uint64_t index, int axis, uint64_t seed) {
    return uniform(((index * 6 + static_cast<uint64_t>(axis)) | (1ull << 62)) +
                   seed * kSeedStride) -
           0.5;
}

}  // namespace

ImuNoiseModel::ImuNoiseModel(const ImuNoise& noise, double rate_hz, uint64_t seed)
    : quantizationStep_(noise.quantizationStep),
      rate_hz_(rate_hz),
      rateRamp_(noise.rateRamp),
      seed_(seed) {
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

// Level 0 spans all 2^kLevels samples, from a walk of 0 to one drawn for
// its end; each level below halves the interval that holds `index`, the
// midpoint drawn as a Brownian bridge does: the ends' mean plus a
// deviation of walk * sqrt(span / 4). Draws are keyed by level and
// interval start, so the walk is one function of the index.
void ImuNoiseModel::descend(uint64_t index, int fromLevel) {
    if (fromLevel == 0) {
        const double span = std::ldexp(1.0, kLevels);
        for (int axis = 0; axis < 6; ++axis) {
            start_[0][axis] = 0.0;
            end_[0][axis] = walk_[axis] * std::sqrt(span) * walkGaussian(0, 0, axis, seed_);
        }
        fromLevel = 1;
    }
    for (int level = fromLevel; level <= kLevels; ++level) {
        const int halfBits = kLevels - level;  // the child's span is 2^halfBits
        const uint64_t parentStart = (index >> (halfBits + 1)) << (halfBits + 1);
        const bool upper = ((index >> halfBits) & 1u) != 0;
        const double deviation = std::sqrt(std::ldexp(1.0, halfBits + 1) / 4.0);
        for (int axis = 0; axis < 6; ++axis) {
            const double mid =
                0.5 * (start_[level - 1][axis] + end_[level - 1][axis]) +
                walk_[axis] * deviation * walkGaussian(level, parentStart, axis, seed_);
            start_[level][axis] = upper ? mid : start_[level - 1][axis];
            end_[level][axis] = upper ? end_[level - 1][axis] : mid;
        }
    }
    pathIndex_ = index;
    pathValid_ = true;
}

void ImuNoiseModel::at(uint64_t index, double noise[6]) {
    index &= (1ull << kLevels) - 1;  // 8,900 years at 1 kHz, then the walk starts again
    if (!pathValid_) {
        descend(index, 0);
    } else if (index != pathIndex_) {
        // The levels above the highest bit that differs hold both indices.
        int highest = 63;
        while (((index ^ pathIndex_) >> highest) == 0) {
            --highest;
        }
        descend(index, kLevels - highest);
    }
    const double ramp = rateRamp_ * static_cast<double>(index) / rate_hz_;
    for (int axis = 0; axis < 6; ++axis) {
        noise[axis] = start_[kLevels][axis] + white_[axis] * gaussian(0, index, axis, seed_) + ramp;
        if (quantizationStep_ > 0.0) {
            // The rounding errors of the counts that end and start the sample.
            noise[axis] +=
                quantizationStep_ *
                (roundingError(index + 1, axis, seed_) - roundingError(index, axis, seed_)) *
                rate_hz_;
        }
    }
}

}  // namespace runtime
