#include "allan.h"

#include <cmath>

namespace noise {
namespace {

// The squared second differences of the integral over all cluster starts;
// four sums, so that the loop needs no order of additions kept.
double secondDifferenceSquares(const std::vector<double>& theta, std::size_t size,
                               std::size_t terms) {
    const double* t = theta.data();
    double sums[4] = {0.0, 0.0, 0.0, 0.0};
    std::size_t k = 0;
    for (; k + 4 <= terms; k += 4) {
        for (std::size_t j = 0; j < 4; ++j) {
            const double d = t[k + j + 2 * size] - 2.0 * t[k + j + size] + t[k + j];
            sums[j] += d * d;
        }
    }
    for (; k < terms; ++k) {
        const double d = t[k + 2 * size] - 2.0 * t[k + size] + t[k];
        sums[0] += d * d;
    }
    return (sums[0] + sums[1]) + (sums[2] + sums[3]);
}

}  // namespace

std::vector<long> clusterSizes(std::size_t n) {
    std::vector<long> sizes;
    const long largest = n >= 3 ? static_cast<long>((n - 1) / 2) : 0;
    for (int step = 0;; ++step) {
        const auto m = static_cast<long>(std::floor(std::pow(10.0, step / double(kTausPerDecade))));
        if (m > largest) {
            break;
        }
        if (sizes.empty() || m != sizes.back()) {
            sizes.push_back(m);
        }
    }
    return sizes;
}

std::vector<AllanPoint> overlappingAllanDeviation(const std::vector<double>& values,
                                                  double tau0_s) {
    const std::size_t n = values.size();
    // The integrated signal, from a mean of zero: the deviation ignores a
    // constant, and the sums stay far from a double's limits.
    double mean = 0.0;
    for (double v : values) {
        mean += v;
    }
    mean /= static_cast<double>(n > 0 ? n : 1);
    std::vector<double> theta(n + 1, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        theta[i + 1] = theta[i] + (values[i] - mean) * tau0_s;
    }
    std::vector<AllanPoint> points;
    for (long m : clusterSizes(n)) {
        const auto size = static_cast<std::size_t>(m);
        const std::size_t terms = n - 2 * size + 1;
        const double sum = secondDifferenceSquares(theta, size, terms);
        const double tau_s = static_cast<double>(m) * tau0_s;
        points.push_back({tau_s,
                          std::sqrt(sum / (2.0 * tau_s * tau_s * static_cast<double>(terms))),
                          static_cast<long>(n / size)});
    }
    return points;
}

double relativeError(const AllanPoint& point) {
    return point.clusters > 1 ? 1.0 / std::sqrt(2.0 * static_cast<double>(point.clusters - 1))
                              : 1.0;
}

}  // namespace noise
