#include "stream/stream_accounting.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace tamberlane {
namespace {

// A forward step longer than the host's time between two drains by more
// than this is a jump of the sample clock, not samples lost: it covers a
// sample's age when it was returned (a reader may lag a whole ring, about
// half a second) and the runtime's writing in batches.
constexpr double kStepSlack_s = 1.0;
// A step of more than one and a half periods skipped samples.
constexpr double kGapPeriods = 1.5;
constexpr double kBucket_s = 0.5;
constexpr double kDropFor_s = 1.0;

double lostIn(double step_s, double period_s) {
    return std::round(step_s / period_s) - 1.0;
}

}  // namespace

void StreamAccounting::reset() {
    *this = StreamAccounting{};
    currentMinimum_s_ = std::numeric_limits<double>::infinity();
    previousMinimum_s_ = std::numeric_limits<double>::infinity();
}

void StreamAccounting::reopened(bool sameDevice, double now_s) {
    if (sameDevice) {
        dropping_ = haveNewest_;
        dropUpTo_s_ = newest_s_;
        dropUntilHost_s_ = now_s + kDropFor_s;
        return;
    }
    windowFilled_ = 0;
    period_s_ = 0.0;
    haveNewest_ = false;
    dropping_ = false;
    haveDrain_ = false;
    currentMinimum_s_ = std::numeric_limits<double>::infinity();
    previousMinimum_s_ = std::numeric_limits<double>::infinity();
}

uint32_t StreamAccounting::take(TamberlaneIMUStreamSample* samples, uint32_t count, double now_s) {
    // How far the sample clock may have moved since the newest sample
    // returned before (or, at a first drain, since its first sample): the
    // host's time since that drain, and the slack.
    bool haveReference = haveDrain_ && haveNewest_;
    double reference_s = newest_s_;
    const double allowed_s = (haveDrain_ ? now_s - lastDrain_s_ : 0.0) + kStepSlack_s;
    if (dropping_ && now_s > dropUntilHost_s_) {
        dropping_ = false;
    }
    uint32_t kept = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const double t = samples[i].timestamp_s;
        if (dropping_) {
            if (t <= dropUpTo_s_) {
                continue;
            }
            dropping_ = false;
        }
        if (kept != i) {
            std::memcpy(&samples[kept], &samples[i], sizeof samples[i]);
        }
        ++kept;
        if (!std::isfinite(t)) {
            continue;  // passed on, but no step can be measured from it
        }
        if (!haveReference) {
            haveReference = true;
            reference_s = t;
        }
        if (haveNewest_) {
            const double step_s = t - newest_s_;
            if (step_s < 0.0) {
                ++jumps_;
                reference_s = t;
            } else if (step_s > kGapPeriods * period_s_ &&
                       !step(step_s, t - reference_s <= allowed_s)) {
                reference_s = t;
            }
        }
        haveNewest_ = true;
        newest_s_ = t;
    }
    delivered_ += kept;
    if (kept > 0 && haveNewest_) {
        placeClock(newest_s_, now_s);
        haveDrain_ = true;
        lastDrain_s_ = now_s;
    }
    return kept;
}

// A step longer than the usual one, or any step while the period is not
// known yet (kGapPeriods times a period of 0 lets every step through).
// False when it was a jump.
bool StreamAccounting::step(double step_s, bool explained) {
    if (!explained) {
        ++jumps_;
        return false;
    }
    if (period_s_ == 0.0) {
        learnPeriod(step_s);
    } else {
        lost_ += static_cast<uint64_t>(lostIn(step_s, period_s_));
    }
    return true;
}

// The period is the median of the first steps: robust to the odd gap among
// them, whose samples are counted lost once it is known.
void StreamAccounting::learnPeriod(double step_s) {
    windowSteps_[windowFilled_] = step_s;
    if (++windowFilled_ < kPeriodWindow) {
        return;
    }
    double sorted[kPeriodWindow];
    std::memcpy(sorted, windowSteps_, sizeof sorted);
    std::nth_element(sorted, sorted + kPeriodWindow / 2, sorted + kPeriodWindow);
    period_s_ = sorted[kPeriodWindow / 2];
    for (double windowStep_s : windowSteps_) {
        if (windowStep_s > kGapPeriods * period_s_) {
            lost_ += static_cast<uint64_t>(lostIn(windowStep_s, period_s_));
        }
    }
}

void StreamAccounting::placeClock(double newest_s, double now_s) {
    if (!haveDrain_ || now_s - bucketStart_s_ >= kBucket_s) {
        previousMinimum_s_ = haveDrain_ && now_s - bucketStart_s_ < 2.0 * kBucket_s
                                 ? currentMinimum_s_
                                 : std::numeric_limits<double>::infinity();
        currentMinimum_s_ = std::numeric_limits<double>::infinity();
        bucketStart_s_ = now_s;
    }
    currentMinimum_s_ = std::min(currentMinimum_s_, now_s - newest_s);
}

void StreamAccounting::fill(TamberlaneIMUStreamStatus& status) const {
    status.delivered = delivered_;
    status.lost = lost_;
    status.time_jumps = jumps_;
    status.nominal_period_s = period_s_;
    status.newest_sample_s = haveNewest_ ? newest_s_ : 0.0;
    const double offset_s = std::min(currentMinimum_s_, previousMinimum_s_);
    status.clock_offset_s =
        haveDrain_ && std::isfinite(offset_s) ? offset_s : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace tamberlane
