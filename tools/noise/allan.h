// The overlapping Allan deviation of a rate signal (IEEE Std 952): from the
// integrated signal, at cluster times tau = m * tau0 for m spaced evenly in
// log from 1 to (n - 1) / 2.
#ifndef TAMBERLANE_NOISE_ALLAN_H
#define TAMBERLANE_NOISE_ALLAN_H

#include <cstddef>
#include <vector>

namespace noise {

struct AllanPoint {
    double tau_s;
    double deviation;  // in the signal's unit
    long clusters;     // how many overlapping clusters entered it
};

// About this many cluster times per decade.
constexpr int kTausPerDecade = 12;

// The cluster sizes m the deviation is computed for, for `n` samples.
std::vector<long> clusterSizes(std::size_t n);

// `values` sampled every `tau0_s`. Past m = 8, every (m / 8)-th cluster
// start is taken: the clusters still overlap eightfold, and an hour at
// 1 kHz costs a few passes over the samples, not one per cluster time.
std::vector<AllanPoint> overlappingAllanDeviation(const std::vector<double>& values, double tau0_s);

}  // namespace noise

#endif
