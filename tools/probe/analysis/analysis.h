// tamberlane-probe --analyze: a recording made at rest in, each axis's
// noise model out (a table or JSON, and on request the Allan chart and
// kalibr's imu.yaml). No library is loaded and no session opened.
#ifndef TAMBERLANE_PROBE_ANALYSIS_H
#define TAMBERLANE_PROBE_ANALYSIS_H

#include <ostream>
#include <string>

#include "analysis/analysis_report.h"
#include "options/probe_options.h"

namespace probe {

// Each axis's Allan curve and noise model of `imu`, in `analysis`; "" or
// why it cannot be measured (times not rising, too few samples, values
// that are not numbers or never change).
std::string measureNoise(const noise::ImuSeries& imu, long repeatedRows, Analysis& analysis);

int runAnalysis(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace probe

#endif
