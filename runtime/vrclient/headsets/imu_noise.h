// The simulated IMU's noise: white noise of a given density on each axis
// plus a bias that walks at a given rate, the two terms sensor fusion
// models (kalibr's noise density and random walk). Sample `index` always
// carries the same noise, so that a replay of the same indices repeats it.
#ifndef TAMBERLANE_RUNTIME_HEADSETS_IMU_NOISE_H
#define TAMBERLANE_RUNTIME_HEADSETS_IMU_NOISE_H

#include <cstdint>
#include <vector>

namespace runtime {

struct ImuNoise {
    double gyroscopeDensity;         // rad/s/sqrt(Hz)
    double gyroscopeRandomWalk;      // rad/s^2/sqrt(Hz)
    double accelerometerDensity;     // m/s^2/sqrt(Hz)
    double accelerometerRandomWalk;  // m/s^3/sqrt(Hz)
};

class ImuNoiseModel {
public:
    ImuNoiseModel(const ImuNoise& noise, double rate_hz);
    // The noise of sample `index` on axes 0-2 (gyroscope) and 3-5
    // (accelerometer). Indices that go forward cost one step each; the
    // bias of earlier ones is kept for the last few thousand.
    void at(uint64_t index, double noise[6]);

private:
    void stepBias();

    double white_[6];
    double walk_[6];
    uint64_t biasIndex_ = 0;  // the index whose bias bias_ holds
    double bias_[6] = {};
    std::vector<double> history_;  // bias_ of recent indices, a ring
};

}  // namespace runtime

#endif
