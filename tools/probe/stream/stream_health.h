// What the library counts of the stream while the probe records it: lost
// samples and clock jumps said as they happen, at most a line a second,
// and the totals for the summary.
#ifndef TAMBERLANE_PROBE_STREAM_STREAM_HEALTH_H
#define TAMBERLANE_PROBE_STREAM_STREAM_HEALTH_H

#include <tamberlane.h>

#include <ostream>

#include "stream/device_stream.h"

namespace probe {

class StreamHealth {
public:
    // `drainPeriod_s`: how often the probe drains, which says whether a loss
    // is the probe's or the runtime's.
    StreamHealth(const DeviceStream& stream, bool watched, double drainPeriod_s);

    // After a drain at `elapsed_s`: reads the library's status, and says on
    // `err` (unless `quiet`) what was lost or jumped since the last line.
    void check(double elapsed_s, bool quiet, std::ostream& err);

    // The stream moved to another device: its counts start from its own.
    void restart() {
        saidLost_ = saidJumps_ = 0;
        saidReopened_ = 0;
        saidAt_s_ = -1.0;
    }

    bool known() const { return known_; }
    const TamberlaneIMUStreamStatus& status() const { return status_; }

private:
    const DeviceStream& stream_;
    double drainPeriod_s_;
    bool known_ = false;
    TamberlaneIMUStreamStatus status_ = {};
    uint64_t saidLost_ = 0;
    uint64_t saidJumps_ = 0;
    uint32_t saidReopened_ = 0;
    double saidAt_s_ = -1.0;
};

}  // namespace probe

#endif
