// A self-contained SVG chart of the six IMU axes over time: gyroscope and
// accelerometer in two panels sharing the time axis.
#ifndef TAMBERLANE_PROBE_SVG_PLOT_H
#define TAMBERLANE_PROBE_SVG_PLOT_H

#include <string>
#include <vector>

#include "sample.h"

namespace probe {

// `samples` on one clock from 0 (elapsed_s), which `timeLabel` names.
std::string renderSvgPlot(const std::vector<Sample>& samples, const std::string& title,
                          const std::string& timeLabel);

}  // namespace probe

#endif
