// tamberlane-probe --export-euroc: a recording in, the folder sensor fusion
// tools read out: EuRoC's mav0/imu0 (data.csv and sensor.yaml) and
// kalibr_bagcreater's imu0.csv. No library is loaded and no session opened.
#ifndef TAMBERLANE_PROBE_EXPORT_EUROC_EXPORT_H
#define TAMBERLANE_PROBE_EXPORT_EUROC_EXPORT_H

#include <ostream>

#include "options/probe_options.h"

namespace probe {

int runEurocExport(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace probe

#endif
