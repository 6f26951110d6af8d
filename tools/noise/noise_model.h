// The IEEE Std 952 noise model read off an Allan deviation curve. The
// curve's variance is fitted, over the cluster times that count, as the sum
// of five terms, each with its own slope on the log-log chart:
//   quantization noise Q   3 Q^2 / tau^2   slope -1
//   white noise N          N^2 / tau       slope -1/2
//   a flicker floor        F               slope 0
//   rate random walk K     K^2 tau / 3     slope +1/2
//   rate ramp R            R^2 tau^2 / 2   slope +1
// with no coefficient negative, each point weighted by its confidence. A
// term is seen where it makes at least three quarters of the fitted
// variance at five or more of those cluster times; N is reported wherever
// it was fitted, the others only where seen. The bias instability B is, as
// the standard reads it, the curve's lowest point / 0.664.
#ifndef TAMBERLANE_NOISE_NOISE_MODEL_H
#define TAMBERLANE_NOISE_NOISE_MODEL_H

#include <array>
#include <vector>

#include "allan.h"

namespace noise {

enum Term { kQuantization, kWhite, kFlicker, kWalk, kRamp, kTermCount };

// The longest cluster time that counts, as a fraction of the recording.
constexpr double kLongestUsableFraction = 0.1;
// A term is seen where it holds this share of the variance at this many
// cluster times.
constexpr double kDominantShare = 0.75;
constexpr int kSeenPoints = 5;

// Each term's variance at `tau_s` for a coefficient of 1.
double termVariance(Term term, double tau_s);
// Where each term's line is read off: sigma there is the term's value.
double readOffTau(Term term);

struct NoiseModel {
    // The fitted variance coefficients: Q^2, N^2, F, K^2, R^2.
    std::array<double, kTermCount> coefficient;
    // The cluster times (indices into the curve) at which each term rules.
    std::array<std::vector<int>, kTermCount> dominant;
    std::array<bool, kTermCount> seen;
    long usablePoints;  // the cluster times fitted

    double quantization;  // Q, when seen
    double noiseDensity;  // N; NaN where no white noise was fitted
    double randomWalk;    // K, when seen (reached)
    double rateRamp;      // R, when seen

    double biasInstability;       // B
    double biasInstabilityTau_s;  // where the curve is lowest
    bool minimumAtEnd;            // the lowest usable point is the last: B is an upper bound
    // Where the white-noise and random-walk lines meet, sqrt(3) N / K,
    // when both are seen.
    double crossingTau_s;

    // K not seen: how long to record, a rung of the ladder below (seconds),
    // or 0 when even its last rung is too short.
    double lengthNeeded_s;
};

// The advice's rungs, in seconds: 10, 20, 30 minutes, 1 hour, 2 hours.
constexpr std::array<double, 5> kRecordingLadder_s = {600.0, 1200.0, 1800.0, 3600.0, 7200.0};

NoiseModel fitNoiseModel(const std::vector<AllanPoint>& curve, double duration_s);

}  // namespace noise

#endif
