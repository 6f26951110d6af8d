#include "noise_model.h"

#include <algorithm>
#include <cmath>

#include "non_negative_fit.h"

namespace noise {
namespace {

static_assert(kFitColumns == kTermCount, "one fitted column a term");

constexpr double kMinimumFactor = 0.664;
// Advice for a recording that did not show K is for a longer one.
constexpr double kLongerThanRecorded = 1.05;

// Minimizes the points' relative misfit, each weighted by the independent
// clusters behind it (1 / its relative error, squared in the sum).
NonNegativeFit fitOf(const std::vector<AllanPoint>& curve, std::size_t usable) {
    std::vector<NonNegativeFit::Row> rows;
    std::vector<double> targets;
    for (std::size_t i = 0; i < usable; ++i) {
        const AllanPoint& p = curve[i];
        const double variance = p.deviation * p.deviation;
        const double weight = 1.0 / relativeError(p);
        NonNegativeFit::Row row = {};
        for (int j = 0; j < kTermCount; ++j) {
            row[j] = weight * termVariance(static_cast<Term>(j), p.tau_s) / variance;
        }
        rows.push_back(row);
        targets.push_back(weight);
    }
    return NonNegativeFit(std::move(rows), std::move(targets));
}

// The slope of each term on the log-log chart of the deviation.
constexpr double kSlopes[kTermCount] = {-1.0, -0.5, 0.0, 0.5, 1.0};
constexpr double kSlopeTolerance = 0.25;

// The curve's own slope over `points`, by least squares in log-log.
double slopeOver(const std::vector<AllanPoint>& curve, const std::vector<int>& points) {
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    for (int i : points) {
        const double x = std::log(curve[static_cast<std::size_t>(i)].tau_s);
        const double y = std::log(curve[static_cast<std::size_t>(i)].deviation);
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double n = static_cast<double>(points.size());
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

// Q, the floor and R are fitted only where the curve shows them; N and K
// always are. A single recording's random walk scatters at the long
// cluster times, so K is judged by its share alone.
bool isOptional(Term term) {
    return term == kQuantization || term == kFlicker || term == kRamp;
}

// Where each term holds its share of the fitted variance, and whether it
// is seen there: on enough cluster times, with the curve's slope its own.
void judgeTerms(const std::vector<AllanPoint>& curve, std::size_t usable, NoiseModel& model) {
    for (int j = 0; j < kTermCount; ++j) {
        model.dominant[j].clear();
    }
    for (std::size_t i = 0; i < usable; ++i) {
        double total = 0.0;
        std::array<double, kTermCount> parts = {};
        for (int j = 0; j < kTermCount; ++j) {
            parts[j] = model.coefficient[j] * termVariance(static_cast<Term>(j), curve[i].tau_s);
            total += parts[j];
        }
        for (int j = 0; j < kTermCount; ++j) {
            if (total > 0.0 && parts[j] >= kDominantShare * total) {
                model.dominant[j].push_back(static_cast<int>(i));
            }
        }
    }
    for (int j = 0; j < kTermCount; ++j) {
        model.seen[j] =
            model.dominant[j].size() >= static_cast<std::size_t>(kSeenPoints) &&
            (!isOptional(static_cast<Term>(j)) ||
             std::fabs(slopeOver(curve, model.dominant[j]) - kSlopes[j]) <= kSlopeTolerance);
    }
}

// Where the random walk would rule five cluster times, the longest at a
// tenth of the recording: its share reaches three quarters where
// K^2 tau / 3 = 3 N^2 / tau, at tau = 3 N / K; the fifth cluster time is
// 10^(4/12) further. The advice is the ladder's first rung at least that
// long and over 5% longer than the recording; 0 past the last rung.
double lengthNeeded(double n, double k, double duration_s) {
    const double needed_s =
        1.0 / kLongestUsableFraction * std::pow(10.0, 4.0 / kTausPerDecade) * 3.0 * n / k;
    for (double rung : kRecordingLadder_s) {
        if (rung >= needed_s && rung > kLongerThanRecorded * duration_s) {
            return rung;
        }
    }
    return 0.0;
}

}  // namespace

double termVariance(Term term, double tau_s) {
    switch (term) {
        case kQuantization:
            return 3.0 / (tau_s * tau_s);
        case kWhite:
            return 1.0 / tau_s;
        case kFlicker:
            return 1.0;
        case kWalk:
            return tau_s / 3.0;
        default:
            return tau_s * tau_s / 2.0;
    }
}

double readOffTau(Term term) {
    switch (term) {
        case kQuantization:
            return std::sqrt(3.0);
        case kWalk:
            return 3.0;
        case kRamp:
            return std::sqrt(2.0);
        default:
            return 1.0;
    }
}

NoiseModel fitNoiseModel(const std::vector<AllanPoint>& curve, double duration_s) {
    NoiseModel model = {};
    if (curve.empty()) {
        return model;
    }
    std::size_t usable = 0;
    while (usable < curve.size() && curve[usable].tau_s <= kLongestUsableFraction * duration_s) {
        ++usable;
    }
    usable = std::max<std::size_t>(usable, std::min<std::size_t>(curve.size(), kTermCount));
    model.usablePoints = static_cast<long>(usable);
    // A term the curve does not show would take the share of one it does
    // (a ramp fitted to a random walk's last, scattered points, say): the
    // optional ones not seen are left out and the rest fitted again.
    const NonNegativeFit fit = fitOf(curve, usable);
    unsigned allowed = (1u << kTermCount) - 1;
    for (;;) {
        model.coefficient = fit.solve(allowed);
        judgeTerms(curve, usable, model);
        unsigned unseen = 0;
        for (int j = 0; j < kTermCount; ++j) {
            if (isOptional(static_cast<Term>(j)) && (allowed & (1u << j)) && !model.seen[j]) {
                unseen |= 1u << j;
            }
        }
        if (unseen == 0) {
            break;
        }
        allowed &= ~unseen;
    }
    auto valueOf = [&](Term term) {
        return model.seen[term] ? std::sqrt(model.coefficient[term]) : NAN;
    };
    model.quantization = valueOf(kQuantization);
    // No white noise fitted at all (a curve that motion or another term
    // rules from the start) is not a measured N of 0.
    model.noiseDensity =
        model.coefficient[kWhite] > 0.0 ? std::sqrt(model.coefficient[kWhite]) : NAN;
    model.randomWalk = valueOf(kWalk);
    model.rateRamp = valueOf(kRamp);

    std::size_t lowest = 0;
    for (std::size_t i = 1; i < usable; ++i) {
        lowest = curve[i].deviation < curve[lowest].deviation ? i : lowest;
    }
    model.biasInstability = curve[lowest].deviation / kMinimumFactor;
    model.biasInstabilityTau_s = curve[lowest].tau_s;
    model.minimumAtEnd = lowest + 1 == usable;

    if (model.seen[kWalk]) {
        model.crossingTau_s = std::sqrt(3.0) * model.noiseDensity / model.randomWalk;
    } else {
        // The fitted K, or, where none was fitted, the most the last usable
        // point allows: K^2 tau / 3 can't exceed its variance.
        const AllanPoint& last = curve[usable - 1];
        const double k = model.coefficient[kWalk] > 0.0
                             ? std::sqrt(model.coefficient[kWalk])
                             : std::sqrt(3.0 * last.deviation * last.deviation / last.tau_s);
        model.lengthNeeded_s = lengthNeeded(model.noiseDensity, k, duration_s);
    }
    return model;
}

}  // namespace noise
