/*
 * Folds each row into running extremes, pairwise equality flags and two timelines of columns, so
 * that a chart can be drawn without keeping every row. A timeline turns a row into a one-row
 * column and merges it into the place its time falls in; a time past the span first makes
 * neighbours merge in pairs. Rows must be added in the order they were read, because steps and the
 * choice of clock depend on the rows before.
 */
#include "charts/plot_summary.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace probe {
namespace {

// Twice the chart's pixel columns: once the run has filled half of them,
// each pixel still gets one column of its own or more.
constexpr std::size_t kColumns = 1480;

// Compares representations, not values: a NaN equals the same NaN, while 0.0 and -0.0 differ.
bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

double seriesValue(const Sample& s, int series) {
    const double* panel = series < 3 ? s.gyroscope_rad_s : s.accelerometer_m_s2;
    return panel[series % 3];
}

void PlotColumn::merge(const PlotColumn& other) {
    if (other.count == 0) {
        return;
    }
    // An empty column holds zeros that are no measurements, so it is replaced whole rather than
    // compared.
    if (count == 0) {
        *this = other;
        return;
    }
    for (int i = 0; i < kPlotSeries; ++i) {
        // Comparisons with NaN are false, so a NaN in other never displaces a number, while a NaN
        // here gives way to whatever other holds.
        if (other.low[i] < low[i] || std::isnan(low[i])) {
            low[i] = other.low[i];
            lowAt_s[i] = other.lowAt_s[i];
        }
        if (other.high[i] > high[i] || std::isnan(high[i])) {
            high[i] = other.high[i];
            highAt_s[i] = other.highAt_s[i];
        }
    }
    count += other.count;
    first_s = std::min(first_s, other.first_s);
    last_s = std::max(last_s, other.last_s);
    repeated = repeated || other.repeated;
    if (other.widestStep_s > widestStep_s) {
        widestStep_s = other.widestStep_s;
        widestFrom_s = other.widestFrom_s;
        widestTo_s = other.widestTo_s;
    }
}

ColumnTimeline::ColumnTimeline(std::size_t columns) : columns_(columns) {}

void ColumnTimeline::add(double t_s, const Sample& s, bool repeated, double step_s,
                         double stepFrom_s) {
    if (!std::isfinite(t_s) || t_s < 0.0) {
        return;
    }
    // A time of 3.2 on a span of 1 doubles it to 2 and then to 4. Merging in pairs needs an even
    // number of columns, or the last would be lost.
    while (t_s >= span_s_) {
        const std::size_t half = columns_.size() / 2;
        for (std::size_t i = 0; i < half; ++i) {
            PlotColumn merged = columns_[2 * i];
            merged.merge(columns_[2 * i + 1]);
            columns_[i] = merged;
        }
        std::fill(columns_.begin() + static_cast<long>(half), columns_.end(), PlotColumn{});
        span_s_ *= 2.0;
    }
    PlotColumn one;
    one.count = 1;
    one.first_s = one.last_s = t_s;
    for (int i = 0; i < kPlotSeries; ++i) {
        const double v = seriesValue(s, i);
        one.low[i] = one.high[i] = std::isfinite(v) ? v : NAN;
        one.lowAt_s[i] = one.highAt_s[i] = t_s;
    }
    one.repeated = repeated;
    one.widestStep_s = step_s;
    one.widestFrom_s = stepFrom_s;
    one.widestTo_s = t_s;
    // A time of 3.2 on a span of 4 with 1480 columns falls in column 1184; the cap below covers
    // rounding up to the end.
    const auto at = static_cast<std::size_t>(t_s / span_s_ * static_cast<double>(columns_.size()));
    columns_[std::min(at, columns_.size() - 1)].merge(one);
}

PlotRecorder::PlotRecorder()
    : low_{INFINITY, INFINITY},
      high_{-INFINITY, -INFINITY},
      runtimeClock_(kColumns),
      probeClock_(kColumns) {
    for (auto& row : equal_) {
        std::fill(std::begin(row), std::end(row), true);
    }
    rows_.reserve(static_cast<std::size_t>(kEveryRowUpTo));
}

void PlotRecorder::add(const Sample& s, bool repeated) {
    for (int i = 0; i < kPlotSeries; ++i) {
        const double v = seriesValue(s, i);
        if (std::isfinite(v)) {
            low_[i / 3] = std::min(low_[i / 3], v);
            high_[i / 3] = std::max(high_[i / 3], v);
        }
        // Only earlier series of the same panel are compared: for series 5, j is 3 and 4. One
        // differing row clears a flag for good.
        for (int j = i - i % 3; j < i; ++j) {
            equal_[i][j] = equal_[i][j] && sameBits(v, seriesValue(s, j));
        }
    }
    const bool timestamped = std::isfinite(s.timestamp_s);
    // Without a timestamp a repeat may be a headset at rest: unmarked.
    const bool markedRepeat = repeated && timestamped;
    double step_s = 0.0;
    // The step is measured from the highest timestamp so far: after 1.00 and 0.98, a row at 1.02
    // ends a step of 0.02.
    if (timestamped && haveTimestamp_ && s.timestamp_s > lastTimestamp_s_) {
        step_s = s.timestamp_s - lastTimestamp_s_;
    }
    // One missing or backward timestamp settles this for the whole run, and the runtime timeline
    // then gets no further rows.
    onTimestamps_ =
        onTimestamps_ && timestamped && (!haveTimestamp_ || s.timestamp_s >= lastTimestamp_s_);
    if (timestamped && !haveTimestamp_) {
        firstTimestamp_s_ = s.timestamp_s;
    }
    if (onTimestamps_) {
        runtimeClock_.add(s.timestamp_s - firstTimestamp_s_, s, markedRepeat, step_s,
                          lastTimestamp_s_ - firstTimestamp_s_);
    }
    probeClock_.add(s.elapsed_s, s, markedRepeat, step_s, lastElapsed_s_);
    if (timestamped) {
        lastTimestamp_s_ =
            haveTimestamp_ ? std::max(lastTimestamp_s_, s.timestamp_s) : s.timestamp_s;
        haveTimestamp_ = true;
    }
    lastElapsed_s_ = s.elapsed_s;
    ++count_;
    // Row 2001 drops all the rows and their memory; from then on the timelines serve instead.
    if (count_ <= kEveryRowUpTo) {
        rows_.push_back(s);
    } else if (!rows_.empty()) {
        rows_.clear();
        rows_.shrink_to_fit();
    }
}

const char* PlotRecorder::timeLabel() const {
    return onTimestamps() ? "runtime timestamp (s, from the first sample)" : "elapsed time (s)";
}

double PlotRecorder::chartTime(const Sample& s) const {
    return onTimestamps() ? s.timestamp_s - firstTimestamp_s_ : s.elapsed_s;
}

double PlotRecorder::last_s() const {
    return onTimestamps() ? lastTimestamp_s_ - firstTimestamp_s_ : lastElapsed_s_;
}

Range PlotRecorder::valueRange(bool gyroscope) const {
    const int panel = gyroscope ? 0 : 1;
    return std::isfinite(low_[panel]) ? padded(low_[panel], high_[panel]) : Range{-1.0, 1.0};
}

int PlotRecorder::sameAs(int series) const {
    for (int j = series - series % 3; j < series; ++j) {
        // The flags start out true, so without a row they would claim equality.
        if (equal_[series][j] && count_ > 0) {
            return j;
        }
    }
    return -1;
}

}  // namespace probe
