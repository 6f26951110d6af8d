#include "stream/stream_accounting.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "stream/host_sample.h"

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
constexpr double kInfinity = std::numeric_limits<double>::infinity();

uint64_t lostIn(double step_s, double period_s) {
    return static_cast<uint64_t>(std::round(step_s / period_s) - 1.0);
}

}  // namespace

void StreamAccounting::reset() {
    *this = StreamAccounting{};
    counts_.clock_offset_s = std::numeric_limits<double>::quiet_NaN();
    currentMinimum_s_ = kInfinity;
    previousMinimum_s_ = kInfinity;
}

void StreamAccounting::reopened(bool sameDevice, double now_s) {
    if (sameDevice) {
        dropping_ = haveNewest_;
        dropUpTo_s_ = counts_.newest_sample_s;
        dropUntilHost_s_ = now_s + kDropFor_s;
        return;
    }
    windowFilled_ = 0;
    counts_.nominal_period_s = 0.0;
    gapAbove_s_ = 0.0;
    haveNewest_ = false;
    counts_.newest_sample_s = 0.0;
    counts_.clock_offset_s = std::numeric_limits<double>::quiet_NaN();
    dropping_ = false;
    haveDrain_ = false;
    currentMinimum_s_ = kInfinity;
    previousMinimum_s_ = kInfinity;
}

uint32_t StreamAccounting::take(TamberlaneIMUStreamSample* samples, uint32_t count, double now_s) {
    // How far the sample clock may have moved since the newest sample
    // returned before (or, at a first drain, since its first sample): the
    // host's time since that drain, and the slack.
    Drain drain = {counts_.newest_sample_s,
                   (haveDrain_ ? now_s - lastDrain_s_ : 0.0) + kStepSlack_s,
                   haveDrain_ && haveNewest_};
    if (dropping_ && now_s > dropUntilHost_s_) {
        dropping_ = false;
    }
    uint32_t kept = count;
    if (dropping_) {
        kept = takeDropping(samples, count, drain);
    } else {
        // The usual drain: each sample one period after the one before.
        double newest_s = counts_.newest_sample_s;
        const double gapAbove_s = gapAbove_s_;
        for (uint32_t i = 0; i < count; ++i) {
            toHostSample(samples[i]);
            const double t = samples[i].timestamp_s;
            const double step_s = t - newest_s;
            if (step_s > 0.0 && step_s <= gapAbove_s && haveNewest_) {
                newest_s = t;
                continue;
            }
            counts_.newest_sample_s = newest_s;
            unusualStep(t, drain);
            newest_s = counts_.newest_sample_s;
        }
        counts_.newest_sample_s = newest_s;
    }
    counts_.delivered += kept;
    if (kept > 0 && haveNewest_) {
        placeClock(now_s);
        haveDrain_ = true;
        lastDrain_s_ = now_s;
    }
    return kept;
}

// A reopened ring: what it hands again is left out, the rest moved up.
uint32_t StreamAccounting::takeDropping(TamberlaneIMUStreamSample* samples, uint32_t count,
                                        Drain& drain) {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < count; ++i) {
        toHostSample(samples[i]);
        const double t = samples[i].timestamp_s;
        if (dropping_ && t <= dropUpTo_s_) {
            continue;
        }
        dropping_ = false;
        if (kept != i) {
            std::memcpy(&samples[kept], &samples[i], sizeof samples[i]);
        }
        ++kept;
        unusualStep(t, drain);
    }
    return kept;
}

// The first sample, a time that is no number, a repeat, a step back, a gap,
// or a step while the period is being learnt.
void StreamAccounting::unusualStep(double t, Drain& drain) {
    if (!std::isfinite(t)) {
        return;  // passed on, but no step can be measured from it
    }
    if (!drain.haveReference) {
        drain.haveReference = true;
        drain.reference_s = t;
    }
    if (haveNewest_) {
        const double step_s = t - counts_.newest_sample_s;
        if (step_s < 0.0) {
            ++counts_.time_jumps;
            drain.reference_s = t;
        } else if (step_s > gapAbove_s_ && !gap(step_s, t - drain.reference_s <= drain.allowed_s)) {
            drain.reference_s = t;
        }
    }
    haveNewest_ = true;
    counts_.newest_sample_s = t;
}

// A step longer than the usual one, or any step while the period is not
// known yet. False when it was a jump.
bool StreamAccounting::gap(double step_s, bool explained) {
    if (!explained) {
        ++counts_.time_jumps;
        return false;
    }
    if (counts_.nominal_period_s == 0.0) {
        learnPeriod(step_s);
    } else {
        counts_.lost += lostIn(step_s, counts_.nominal_period_s);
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
    const double period_s = sorted[kPeriodWindow / 2];
    counts_.nominal_period_s = period_s;
    gapAbove_s_ = kGapPeriods * period_s;
    for (double windowStep_s : windowSteps_) {
        if (windowStep_s > gapAbove_s_) {
            counts_.lost += lostIn(windowStep_s, period_s);
        }
    }
}

void StreamAccounting::placeClock(double now_s) {
    if (!haveDrain_ || now_s - bucketStart_s_ >= kBucket_s) {
        previousMinimum_s_ =
            haveDrain_ && now_s - bucketStart_s_ < 2.0 * kBucket_s ? currentMinimum_s_ : kInfinity;
        currentMinimum_s_ = kInfinity;
        bucketStart_s_ = now_s;
    }
    currentMinimum_s_ = std::min(currentMinimum_s_, now_s - counts_.newest_sample_s);
    counts_.clock_offset_s = std::min(currentMinimum_s_, previousMinimum_s_);
}

}  // namespace tamberlane
