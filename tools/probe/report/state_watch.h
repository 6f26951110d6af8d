// The headset's state during a run: its connection and tracking state,
// read a few times a second on the sampling thread (the library takes
// calls from one thread at a time). Only IsHeadsetConnected and
// GetTrackingState are asked: any other query would move a step replay on.
#ifndef TAMBERLANE_PROBE_STATE_WATCH_H
#define TAMBERLANE_PROBE_STATE_WATCH_H

#include <cstdint>

#include "host_library.h"
#include "report/sample.h"

namespace probe {

class StateWatch {
public:
    StateWatch(const tamberlane_host::PluginApi& api, const Status& initial);

    // Reads the state when a watch period has passed since the last
    // reading (or at once when `now` is set); true, with `change` filled,
    // when it differs from the last one.
    bool poll(double elapsed_s, StateChange& change, bool now = false);
    long changes() const { return changes_; }
    const StateChange& last() const { return last_; }

private:
    const tamberlane_host::PluginApi& api_;
    StateChange last_;
    double lastRead_s_ = 0.0;
    long changes_ = 0;
};

}  // namespace probe

#endif
