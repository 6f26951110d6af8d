// Which clock a plot's time axis shows: the runtime's timestamps when every
// sample has one and they never go back (a step replay polled fast plays a
// recording's 135 s in a second of the probe's clock, and the chart should
// still read 135 s), else the probe's own clock.
#ifndef TAMBERLANE_PROBE_PLOT_TIME_H
#define TAMBERLANE_PROBE_PLOT_TIME_H

#include <vector>

#include "sample.h"

namespace probe {

// Puts each sample's elapsed_s on the chosen clock, from 0, and returns the
// axis label that names it.
const char* putOnPlotClock(std::vector<Sample>& samples);

}  // namespace probe

#endif
