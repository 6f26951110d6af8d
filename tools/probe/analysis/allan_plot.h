// The Allan deviation chart of a noise analysis: log-log, gyroscope and
// accelerometer side by side, each axis's curve with its fitted lines and
// the points N, B and K are read at.
#ifndef TAMBERLANE_PROBE_ALLAN_PLOT_H
#define TAMBERLANE_PROBE_ALLAN_PLOT_H

#include <string>

#include "analysis/analysis_report.h"

namespace probe {

std::string renderAllanPlot(const Analysis& analysis);

}  // namespace probe

#endif
