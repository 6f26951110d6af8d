// A self-contained SVG chart of the six IMU axes over time: gyroscope and
// accelerometer in two panels sharing the time axis, with where the stream
// was unhealthy marked, drawn from a run's PlotRecorder.
#ifndef TAMBERLANE_PROBE_SVG_PLOT_H
#define TAMBERLANE_PROBE_SVG_PLOT_H

#include <string>

#include "charts/plot_summary.h"
#include "report/sample.h"

namespace probe {

// `quality` is the run's: its typical step tells gaps, and a nominal
// accelerometer is labelled as not measured.
std::string renderSvgPlot(const PlotRecorder& plot, const std::string& title,
                          const Quality& quality);

}  // namespace probe

#endif
