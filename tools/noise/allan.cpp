#include "allan.h"

#include <cmath>

namespace noise {
namespace {

constexpr long kFullOverlapUpTo = 8;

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
        const std::size_t stride =
            m <= kFullOverlapUpTo ? 1 : static_cast<std::size_t>(m / kFullOverlapUpTo);
        double sum = 0.0;
        long terms = 0;
        for (std::size_t k = 0; k + 2 * size <= n; k += stride) {
            const double d = theta[k + 2 * size] - 2.0 * theta[k + size] + theta[k];
            sum += d * d;
            ++terms;
        }
        const double tau_s = static_cast<double>(m) * tau0_s;
        if (terms > 0) {
            points.push_back({tau_s,
                              std::sqrt(sum / (2.0 * tau_s * tau_s * static_cast<double>(terms))),
                              static_cast<long>(n / size)});
        }
    }
    return points;
}

}  // namespace noise
