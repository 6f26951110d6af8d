// --live: a view for a person at a terminal who moves the headset and
// watches. It redraws in place several times a second: the status, each
// axis as a number and a sparkline of its recent values, and the running
// quality counts; q or Ctrl-C ends it.
#ifndef TAMBERLANE_PROBE_LIVE_VIEW_H
#define TAMBERLANE_PROBE_LIVE_VIEW_H

#include <functional>
#include <memory>
#include <ostream>

#include "report/sample.h"
#include "report/sample_writer.h"

namespace probe {

// Draws on `out`, the terminal behind `descriptor`; `readStatus` asks the
// library for the status line again at each redraw.
std::unique_ptr<SampleWriter> makeLiveView(std::ostream& out, int descriptor,
                                           std::function<Status()> readStatus);

}  // namespace probe

#endif
