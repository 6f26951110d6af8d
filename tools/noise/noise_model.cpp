#include "noise_model.h"

#include <algorithm>
#include <cmath>

namespace noise {
namespace {

// The curve still falls at a slope below this where white noise rules it.
constexpr double kWhiteSlopeAbove = -0.42;
// A point lies on the random walk's line when the walk's share of its
// variance is at least three times the white noise's.
constexpr double kWalkDominance = 4.0;
constexpr double kMinimumFactor = 0.664;

double slopeBetween(const AllanPoint& a, const AllanPoint& b) {
    return std::log(b.deviation / a.deviation) / std::log(b.tau_s / a.tau_s);
}

}  // namespace

NoiseModel fitNoiseModel(const std::vector<AllanPoint>& curve, double duration_s) {
    NoiseModel model = {};
    if (curve.empty()) {
        return model;
    }
    // White noise: from the shortest cluster time on, while the curve falls
    // as it does for white noise; sigma * sqrt(tau) is N on that line.
    double logSum = 0.0;
    for (std::size_t i = 0; i < curve.size(); ++i) {
        if (i > 0 && slopeBetween(curve[i - 1], curve[i]) > kWhiteSlopeAbove) {
            break;
        }
        model.whitePoints.push_back(static_cast<int>(i));
        logSum += std::log(curve[i].deviation * std::sqrt(curve[i].tau_s));
    }
    model.noiseDensity = std::exp(logSum / static_cast<double>(model.whitePoints.size()));

    // What counts: cluster times of at most a tenth of the recording.
    std::size_t usable = 0;
    while (usable < curve.size() && curve[usable].tau_s <= kLongestUsableFraction * duration_s) {
        ++usable;
    }
    usable = std::max<std::size_t>(usable, 1);
    std::size_t lowest = 0;
    for (std::size_t i = 1; i < usable; ++i) {
        lowest = curve[i].deviation < curve[lowest].deviation ? i : lowest;
    }
    model.biasInstability = curve[lowest].deviation / kMinimumFactor;
    model.biasInstabilityTau_s = curve[lowest].tau_s;
    model.minimumAtEnd = lowest + 1 == usable;

    // Random walk: sigma^2 = N^2 / tau + K^2 tau / 3 past the minimum.
    const double n2 = model.noiseDensity * model.noiseDensity;
    logSum = 0.0;
    for (std::size_t i = lowest; i < usable; ++i) {
        const double variance = curve[i].deviation * curve[i].deviation;
        const double white = n2 / curve[i].tau_s;
        if (variance >= kWalkDominance * white) {
            model.walkPoints.push_back(static_cast<int>(i));
            logSum += 0.5 * std::log(3.0 * (variance - white) / curve[i].tau_s);
        }
    }
    model.randomWalkPoints = static_cast<long>(model.walkPoints.size());
    model.randomWalkReached = model.randomWalkPoints >= kRandomWalkPoints;
    if (model.randomWalkReached) {
        model.randomWalk = std::exp(logSum / static_cast<double>(model.randomWalkPoints));
    } else {
        // The walk rules some four times past where the curve bottoms out,
        // and five cluster times span a further 2.5: at a tenth of the
        // recording, that is some 100 times the lowest point's cluster time.
        model.lengthNeeded_s = 100.0 * model.biasInstabilityTau_s;
    }
    return model;
}

}  // namespace noise
