#include "report/quality.h"

#include <algorithm>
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

// The middle value; of an even count, the lower of the two, so that among
// few steps a gap never counts as typical. The simulated runtime takes a
// recording's typical step the same way.
double median(std::vector<double> values) {
    const auto middle = values.begin() + static_cast<long>((values.size() - 1) / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

}  // namespace

void QualityMeter::add(const Sample& s) {
    lastRepeated_ = havePrevious_ && sameTimestamp(s.timestamp_s, previous_.timestamp_s) &&
                    sameBits(s.gyroscope_rad_s, previous_.gyroscope_rad_s) &&
                    sameBits(s.accelerometer_m_s2, previous_.accelerometer_m_s2);
    repeated_ += lastRepeated_ ? 1 : 0;
    delivered_ = delivered_ || !std::isnan(s.timestamp_s) || anyNonZero(s.gyroscope_rad_s) ||
                 anyNonZero(s.accelerometer_m_s2);
    allNominal_ = allNominal_ && sameBits(s.accelerometer_m_s2, kNominalGravity_m_s2);
    if (!std::isnan(s.timestamp_s)) {
        timestamped_ = true;
        if (haveTimestamp_ && s.timestamp_s != lastTimestamp_) {
            if (s.timestamp_s < lastTimestamp_) {
                ++backwards_;
            } else {
                steps_.push_back(s.timestamp_s - lastTimestamp_);
                stepRows_.push_back(rows_);
            }
        }
        haveTimestamp_ = true;
        lastTimestamp_ = s.timestamp_s;
    }
    previous_ = s;
    havePrevious_ = true;
    ++rows_;
}

Quality QualityMeter::result() const {
    Quality q = {};
    q.repeated = repeated_;
    q.distinct = rows_ - repeated_;
    q.backwards = backwards_;
    q.timestamped = timestamped_;
    q.delivered = delivered_;
    q.constant = delivered_ && rows_ >= 2 && repeated_ == rows_ - 1;
    q.nominalAccelerometer = rows_ > 0 && allNominal_;
    q.runtimeRate_hz = std::numeric_limits<double>::quiet_NaN();
    if (!steps_.empty()) {
        const double typicalStep = median(steps_);
        q.runtimeRate_hz = 1.0 / typicalStep;
        for (double step : steps_) {
            q.gaps += step > kGapFactor * typicalStep ? 1 : 0;
        }
    }
    return q;
}

std::vector<bool> QualityMeter::gapsAfter() const {
    std::vector<bool> gaps(static_cast<std::size_t>(rows_), false);
    if (steps_.empty()) {
        return gaps;
    }
    const double typicalStep = median(steps_);
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        if (steps_[i] > kGapFactor * typicalStep) {
            gaps[static_cast<std::size_t>(stepRows_[i])] = true;
        }
    }
    return gaps;
}

bool pollingOutrunsRuntime(const Quality& quality, long rows) {
    // Without timestamps a repeat is as likely a headset at rest.
    return quality.delivered && quality.timestamped && !quality.constant && rows > 0 &&
           quality.repeated * 10 > rows;
}

bool runtimeRateMeasured(const Quality& quality, long rows, bool everySample) {
    return std::isfinite(quality.runtimeRate_hz) &&
           (everySample || pollingOutrunsRuntime(quality, rows));
}

}  // namespace probe
