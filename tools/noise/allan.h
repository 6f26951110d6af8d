// The overlapping Allan deviation of a rate signal (IEEE Std 952): from the
// integrated signal, at cluster times tau = m * tau0 for m spaced evenly in
// log from 1 to (n - 1) / 2, every cluster start taken.
#ifndef TAMBERLANE_NOISE_ALLAN_H
#define TAMBERLANE_NOISE_ALLAN_H

#include <cstddef>
#include <vector>

namespace noise {

struct AllanPoint {
    double tau_s;
    double deviation;  // in the signal's unit
    long clusters;     // independent (non-overlapping) clusters the samples hold
};

// About this many cluster times per decade.
constexpr int kTausPerDecade = 12;

// The cluster sizes m the deviation is computed for, for `n` samples.
std::vector<long> clusterSizes(std::size_t n);

// `values` sampled every `tau0_s`.
std::vector<AllanPoint> overlappingAllanDeviation(const std::vector<double>& values, double tau0_s);

// The deviation's relative error at one standard deviation, from the
// independent clusters K: 1 / sqrt(2 (K - 1)) (IEEE Std 952, annex C). The
// overlapping estimator does at least this well, so the interval
// deviation * (1 -+ error) holds the truth at least 68% of the time.
double relativeError(const AllanPoint& point);

}  // namespace noise

#endif
