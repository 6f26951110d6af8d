// The three numbers a noise model takes, read off an Allan deviation curve:
//  - N, the white noise density (angle or velocity random walk): the line
//    of slope -1/2 fitted where the curve has that slope, at tau = 1 s;
//  - B, the bias instability: the curve's flat minimum divided by 0.664;
//  - K, the rate random walk: the line of slope +1/2 fitted where the
//    curve has that slope, at tau = 3 s, with the white noise's share
//    taken out of each point; only when at least five cluster times of at
//    most a tenth of the recording lie on it.
#ifndef TAMBERLANE_NOISE_NOISE_MODEL_H
#define TAMBERLANE_NOISE_NOISE_MODEL_H

#include <vector>

#include "allan.h"

namespace noise {

// Cluster times needed on the +1/2 slope, and the longest one that counts,
// as a fraction of the recording.
constexpr int kRandomWalkPoints = 5;
constexpr double kLongestUsableFraction = 0.1;

struct NoiseModel {
    double noiseDensity;          // N
    double biasInstability;       // B
    double biasInstabilityTau_s;  // where the curve is lowest
    bool minimumAtEnd;            // the lowest usable point is the last: B is an upper bound
    bool randomWalkReached;
    double randomWalk;      // K, when reached
    long randomWalkPoints;  // cluster times that lie on the +1/2 slope
    // Not reached: about how long a recording would show it, in seconds.
    double lengthNeeded_s;
    // The points each line was fitted on (indices into the curve).
    std::vector<int> whitePoints;
    std::vector<int> walkPoints;
};

NoiseModel fitNoiseModel(const std::vector<AllanPoint>& curve, double duration_s);

}  // namespace noise

#endif
