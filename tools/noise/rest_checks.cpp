/*
 * Measures how regular the timestamps are, looks for motion in the sensor values, and words the
 * findings as warnings. judgeSampling takes the median step as the typical one and judges the
 * others against it. judgeRest needs such a step in seconds to cut the series into one-second
 * windows, whose neighbouring means it compares. restWarnings reads just the two results, not the
 * samples.
 */
#include "rest_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace noise {
namespace {

constexpr double kGapFactor = 1.5;
constexpr double kUnevenTolerance = 0.1;
constexpr double kUnevenWarnAbove = 0.01;
// A stretch moved when its mean is further from the one before than this
// many sigmas of the white noise's share, plus what a bias walks in a
// second: a walk is slow, a movement is not.
constexpr double kSigmas = 8.0;
constexpr double kGyroscopeWalk_rad_s = 0.005;
constexpr double kGravityWalk_m_s2 = 0.02;

// Works on its own copy, since nth_element reorders it. For an even count it takes the lower
// middle value (index 1 of four), so the result is a step that occurred and not an average of two.
double median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    const auto middle = values.begin() + static_cast<long>((values.size() - 1) / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// One sample's white noise, from the first differences, which a slow drift
// does not touch.
double sampleSigma(const std::vector<double>& values) {
    double sum = 0.0;
    for (std::size_t i = 1; i < values.size(); ++i) {
        const double d = values[i] - values[i - 1];
        sum += d * d;
    }
    // The difference of two independent samples has twice the variance of one, hence the division
    // by 2.
    return values.size() > 1 ? std::sqrt(sum / static_cast<double>(values.size() - 1) / 2.0) : 0.0;
}

std::vector<double> windowMeans(const std::vector<double>& values, std::size_t window) {
    std::vector<double> means;
    for (std::size_t start = 0; start + window <= values.size(); start += window) {
        double sum = 0.0;
        for (std::size_t i = start; i < start + window; ++i) {
            sum += values[i];
        }
        means.push_back(sum / static_cast<double>(window));
    }
    return means;
}

std::string number(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

Sampling judgeSampling(const std::vector<double>& times_s) {
    Sampling s = {};
    std::vector<double> steps;
    steps.reserve(times_s.size());
    for (std::size_t i = 1; i < times_s.size(); ++i) {
        const double step = times_s[i] - times_s[i - 1];
        // A repeated timestamp gives a step of 0, which is neither counted as backward nor allowed
        // to pull the median down.
        if (step < 0.0) {
            ++s.backwardSteps;
        } else if (step > 0.0) {
            steps.push_back(step);
        }
    }
    s.tau0_s = median(steps);
    s.duration_s = times_s.empty() ? 0.0 : times_s.back() - times_s.front();
    long uneven = 0;
    for (double step : steps) {
        if (step > kGapFactor * s.tau0_s) {
            ++s.gaps;
            // With tau0 at 0.001 s, a step of 0.0032 s rounds to 3 typical steps, so 2 samples are
            // missing. A step just over the gap limit rounds to 2 and counts as one.
            s.missingSamples += std::lround(step / s.tau0_s) - 1;
        } else if (std::fabs(step - s.tau0_s) > kUnevenTolerance * s.tau0_s) {
            ++uneven;
        }
    }
    s.unevenFraction =
        steps.empty() ? 0.0 : static_cast<double>(uneven) / static_cast<double>(steps.size());
    return s;
}

Movement judgeRest(const ImuSeries& series, double tau0_s) {
    Movement m = {};
    // A second's samples, but never more than there are.
    const double count = static_cast<double>(series.times_s.size());
    // A step of 0.002 s gives 500 samples. A step of 0 makes the quotient infinite, so the whole
    // series becomes one window, with no neighbour to be compared with.
    const auto window =
        static_cast<std::size_t>(std::min(count, std::max(1.0, std::round(1.0 / tau0_s))));
    std::vector<double> magnitude(series.times_s.size());
    for (std::size_t i = 0; i < magnitude.size(); ++i) {
        magnitude[i] = std::sqrt(series.axes[3][i] * series.axes[3][i] +
                                 series.axes[4][i] * series.axes[4][i] +
                                 series.axes[5][i] * series.axes[5][i]);
    }
    // Shared by the four calls of judge below, so a window in which several signals jump is
    // counted once.
    std::vector<bool> moved;
    auto judge = [&](const std::vector<double>& values, double walk, bool& flag) {
        const std::vector<double> means = windowMeans(values, window);
        // A window's mean has the sample sigma divided by sqrt(window), and the difference of two
        // means has sqrt(2) times that. For sigma 0.01, 100 samples and a walk of 0.005, the limit
        // is 0.0113 + 0.005 = 0.0163.
        const double limit = kSigmas * std::sqrt(2.0) * sampleSigma(values) /
                                 std::sqrt(static_cast<double>(window)) +
                             walk;
        // resize fills only new elements, so the marks left by earlier signals survive.
        moved.resize(means.size(), false);
        for (std::size_t w = 1; w < means.size(); ++w) {
            if (std::fabs(means[w] - means[w - 1]) > limit) {
                moved[w] = true;
                flag = true;
            }
        }
    };
    for (int axis = 0; axis < 3; ++axis) {
        judge(series.axes[static_cast<std::size_t>(axis)], kGyroscopeWalk_rad_s, m.rate);
    }
    judge(magnitude, kGravityWalk_m_s2, m.gravity);
    m.windows = static_cast<long>(moved.size());
    for (std::size_t w = 0; w < moved.size(); ++w) {
        if (moved[w]) {
            if (m.movedWindows == 0) {
                // Counted in samples, not read from the timestamps: window 3 of 500 samples at
                // 0.002 s starts at 3 s.
                m.firstMoved_s = static_cast<double>(w * window) * tau0_s;
            }
            ++m.movedWindows;
        }
    }
    return m;
}

std::vector<std::string> restWarnings(const Sampling& s, const Movement& m) {
    std::vector<std::string> lines;
    // A moved window implies that at least one of the two flags is set, so the last choice below
    // means the magnitude alone.
    if (m.movedWindows > 0) {
        lines.push_back(
            "the headset moved: in " + std::to_string(m.movedWindows) + " of " +
            std::to_string(m.windows) + " one-second stretches " +
            (m.rate && m.gravity ? "the mean rate and the accelerometer's magnitude"
             : m.rate            ? "the mean rate"
                                 : "the accelerometer's magnitude") +
            " left what noise explains, first at " + number("%.1f", m.firstMoved_s) +
            " s; the numbers below hold motion, not only noise (rest the headset on something "
            "still)");
    }
    if (s.gaps > 0) {
        lines.push_back(std::to_string(s.gaps) + " gaps in the timestamps, some " +
                        std::to_string(s.missingSamples) +
                        " samples missing; the analysis takes the rows as evenly spaced");
    }
    if (s.backwardSteps > 0) {
        lines.push_back(std::to_string(s.backwardSteps) +
                        " timestamps go back; the analysis takes the rows as evenly spaced");
    }
    if (s.unevenFraction > kUnevenWarnAbove) {
        lines.push_back("the rate varies: " + number("%.1f", 100.0 * s.unevenFraction) +
                        "% of the steps differ from the typical " +
                        number("%.6g", s.tau0_s * 1000.0) + " ms by more than 10%");
    }
    return lines;
}

}  // namespace noise
