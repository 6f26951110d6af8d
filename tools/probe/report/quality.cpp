#include "report/quality.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace probe {
namespace {

constexpr double kGapFactor = 1.5;

bool sameBits(const double (&a)[3], const double (&b)[3]) {
    return std::memcmp(a, b, sizeof a) == 0;
}

bool sameTimestamp(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

bool anyNonZero(const double (&v)[3]) {
    return v[0] != 0.0 || v[1] != 0.0 || v[2] != 0.0;
}

}  // namespace

void QualityMeter::add(const Sample& s) {
    // A row of zeros without a timestamp is no sample (a headset gone, a
    // replay ended): neither distinct nor a repeat.
    if (std::isnan(s.timestamp_s) && !anyNonZero(s.gyroscope_rad_s) &&
        !anyNonZero(s.accelerometer_m_s2)) {
        lastRepeated_ = false;
        ++empty_;
        ++rows_;
        return;
    }
    lastRepeated_ = havePrevious_ && sameTimestamp(s.timestamp_s, previous_.timestamp_s) &&
                    sameBits(s.gyroscope_rad_s, previous_.gyroscope_rad_s) &&
                    sameBits(s.accelerometer_m_s2, previous_.accelerometer_m_s2);
    repeated_ += lastRepeated_ ? 1 : 0;
    allNominal_ = allNominal_ && sameBits(s.accelerometer_m_s2, kNominalGravity_m_s2);
    if (!havePrevious_) {
        first_ = s;
    }
    sameValues_ = sameValues_ && sameBits(s.gyroscope_rad_s, first_.gyroscope_rad_s) &&
                  sameBits(s.accelerometer_m_s2, first_.accelerometer_m_s2);
    if (!std::isnan(s.timestamp_s)) {
        timestamped_ = true;
        if (haveTimestamp_ && s.timestamp_s != lastTimestamp_) {
            if (s.timestamp_s < lastTimestamp_) {
                ++backwards_;
            } else {
                steps_.add(s.timestamp_s - lastTimestamp_);
            }
        }
        haveTimestamp_ = true;
        lastTimestamp_ = s.timestamp_s;
    }
    if (std::isfinite(s.timestamp_s)) {
        firstFinite_s_ = haveFinite_ ? firstFinite_s_ : s.timestamp_s;
        lastFinite_s_ = s.timestamp_s;
        haveFinite_ = true;
    }
    previous_ = s;
    havePrevious_ = true;
    ++rows_;
}

Quality QualityMeter::result() const {
    Quality q = {};
    q.repeated = repeated_;
    q.empty = empty_;
    q.distinct = rows_ - repeated_ - empty_;
    q.backwards = backwards_;
    q.timestamped = timestamped_;
    // Every row that is not empty delivered something.
    q.delivered = rows_ > empty_;
    q.constant = q.delivered && rows_ - empty_ >= 2 && repeated_ == rows_ - empty_ - 1;
    q.nominalAccelerometer = rows_ > 0 && allNominal_;
    // Times that moved on (two distinct ones at least) under values that
    // never did; the pose fallback's frozen pose is `constant`'s case.
    q.valuesFrozen = q.delivered && !q.constant && sameValues_ && steps_.count() > 0;
    q.runtimeRate_hz = std::numeric_limits<double>::quiet_NaN();
    q.timestampSpan_s =
        haveFinite_ ? lastFinite_s_ - firstFinite_s_ : std::numeric_limits<double>::quiet_NaN();
    if (steps_.count() > 0) {
        // The lower median, so that among few steps a gap never counts as
        // typical; the simulated runtime takes a recording's typical step
        // the same way.
        const double typicalStep = steps_.median();
        q.runtimeRate_hz = 1.0 / typicalStep;
        q.gaps = steps_.countAbove(kGapFactor * typicalStep);
    }
    return q;
}

bool pollingOutrunsRuntime(const Quality& quality, long rows) {
    // Without timestamps a repeat is as likely a headset at rest.
    const long samples = rows - quality.empty;
    return quality.delivered && quality.timestamped && !quality.constant && samples > 0 &&
           quality.repeated * 10 > samples;
}

bool runtimeRateMeasured(const Quality& quality, long rows, bool everySample) {
    return std::isfinite(quality.runtimeRate_hz) &&
           (everySample || pollingOutrunsRuntime(quality, rows));
}

}  // namespace probe
