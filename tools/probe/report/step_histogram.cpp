/*
 * Sorts each step into a logarithmic bin as it arrives, then answers the median and the count
 * above a limit by walking the bins, without keeping the steps themselves.
 */
#include "report/step_histogram.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace probe {
namespace {

constexpr int kBinsPerDecade = 500;
constexpr int kLowestDecade = -9;
constexpr int kDecades = 15;
constexpr int kBins = kBinsPerDecade * kDecades;

// A step of 1 s has log10 0, so it lands in bin (0 + 9) * 500 = 4500. The negated test also
// catches NaN, which zero or negative input could otherwise carry into the cast; those go to bin
// 0. Steps past the top, infinity included, share the last bin.
int binOf(double step_s) {
    const double position = (std::log10(step_s) - kLowestDecade) * kBinsPerDecade;
    if (!(position > 0.0)) {
        return 0;
    }
    return static_cast<int>(std::min(position, static_cast<double>(kBins - 1)));
}

}  // namespace

StepHistogram::StepHistogram() : bins_(kBins, Bin{0, 0.0, 0.0, 0.0}) {}

void StepHistogram::add(double step_s) {
    Bin& bin = bins_[static_cast<std::size_t>(binOf(step_s))];
    bin.least = bin.count == 0 ? step_s : std::min(bin.least, step_s);
    bin.largest = bin.count == 0 ? step_s : std::max(bin.largest, step_s);
    bin.sum += step_s;
    ++bin.count;
    ++count_;
}

double StepHistogram::median() const {
    if (count_ == 0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const long middle = (count_ - 1) / 2;  // the lower one, counted from 0
    long below = 0;
    for (const Bin& bin : bins_) {
        // With four steps middle is 1, the second smallest. An empty bin cannot match, as below
        // never exceeds middle here, so the mean's division has a count above zero.
        if (below + bin.count > middle) {
            return bin.least == bin.largest ? bin.least : bin.sum / static_cast<double>(bin.count);
        }
        below += bin.count;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

long StepHistogram::countAbove(double limit_s) const {
    long above = 0;
    for (const Bin& bin : bins_) {
        if (bin.count > 0 &&
            (bin.least > limit_s ||
             (bin.largest > limit_s && bin.sum / static_cast<double>(bin.count) > limit_s))) {
            above += bin.count;
        }
    }
    return above;
}

}  // namespace probe
