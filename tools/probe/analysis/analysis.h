// tamberlane-probe --analyze: a recording made at rest in, each axis's
// noise model out (a table or JSON, and on request the Allan chart and
// kalibr's imu.yaml). No library is loaded and no session opened.
#ifndef TAMBERLANE_PROBE_ANALYSIS_H
#define TAMBERLANE_PROBE_ANALYSIS_H

#include <ostream>

#include "options/probe_options.h"

namespace probe {

int runAnalysis(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace probe

#endif
