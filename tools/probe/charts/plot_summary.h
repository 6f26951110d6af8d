// What a chart of the six axes keeps of a run of any length: every row
// while there are few, and a bounded summary per column of time (lowest
// and highest value of each series with their times, the first and last
// time, the widest step between timestamps, whether a row repeated), so
// that memory stays flat however long the run. The summary is kept on two
// clocks, the runtime's timestamps and the probe's own, until the end
// tells which one the chart shows.
#ifndef TAMBERLANE_PROBE_PLOT_SUMMARY_H
#define TAMBERLANE_PROBE_PLOT_SUMMARY_H

#include <cstddef>
#include <vector>

#include "charts/svg_text.h"
#include "report/sample.h"

namespace probe {

// Gyroscope x, y, z, then accelerometer x, y, z.
constexpr int kPlotSeries = 6;
// Up to this many rows every one is drawn.
constexpr long kEveryRowUpTo = 2000;

double seriesValue(const Sample& s, int series);

struct PlotColumn {
    long count = 0;
    double first_s = 0.0;
    double last_s = 0.0;
    double low[kPlotSeries] = {};
    double high[kPlotSeries] = {};
    double lowAt_s[kPlotSeries] = {};
    double highAt_s[kPlotSeries] = {};
    bool repeated = false;
    // The widest step between timestamps that ended here (0: none), from
    // the row before it to its own row, on this clock.
    double widestStep_s = 0.0;
    double widestFrom_s = 0.0;
    double widestTo_s = 0.0;

    void merge(const PlotColumn& other);
};

// One clock's columns over [0, span): a time past the span doubles it and
// merges neighbouring columns, so their count never grows.
class ColumnTimeline {
public:
    explicit ColumnTimeline(std::size_t columns);
    void add(double t_s, const Sample& s, bool repeated, double step_s, double stepFrom_s);
    const std::vector<PlotColumn>& columns() const { return columns_; }
    double span_s() const { return span_s_; }

private:
    std::vector<PlotColumn> columns_;
    double span_s_ = 1.0;
};

class PlotRecorder {
public:
    PlotRecorder();
    // A row as read, and whether it repeats the one before.
    void add(const Sample& s, bool repeated);

    long count() const { return count_; }
    // Every row has a timestamp and none goes back: the chart shows them.
    bool onTimestamps() const { return count_ > 0 && onTimestamps_; }
    const char* timeLabel() const;
    // A row's time on the chart's clock, from 0.
    double chartTime(const Sample& s) const;
    double last_s() const;
    // The rows themselves while there are at most kEveryRowUpTo.
    const std::vector<Sample>& everyRow() const { return rows_; }
    const ColumnTimeline& timeline() const { return onTimestamps() ? runtimeClock_ : probeClock_; }
    // Over every finite value of the panel's three series.
    Range valueRange(bool gyroscope) const;
    // The first series of the same panel that `series` equalled in every
    // row, or -1.
    int sameAs(int series) const;

private:
    long count_ = 0;
    bool onTimestamps_ = true;
    double firstTimestamp_s_ = 0.0;
    double lastTimestamp_s_ = 0.0;
    double lastElapsed_s_ = 0.0;
    bool haveTimestamp_ = false;
    double low_[2];
    double high_[2];
    bool equal_[kPlotSeries][kPlotSeries];
    std::vector<Sample> rows_;
    ColumnTimeline runtimeClock_;
    ColumnTimeline probeClock_;
};

}  // namespace probe

#endif
