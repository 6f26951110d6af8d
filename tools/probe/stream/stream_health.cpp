/*
 * Turns the library's running totals into messages about what changed. The constructor tries once
 * whether a status can be read; check() then reads it, compares it with the totals last said and
 * writes the differences. Changes held back by the one-second limit add up until the next line.
 */
#include "stream/stream_health.h"

namespace probe {

namespace {

// A quarter of SteamVR's ring at 1 kHz: drained more often, it cannot run
// over.
constexpr double kDrainsKeepUp_s = 0.125;

}  // namespace

StreamHealth::StreamHealth(const DeviceStream& stream, bool watched, double drainPeriod_s)
    : stream_(stream), drainPeriod_s_(drainPeriod_s) {
    TamberlaneIMUStreamStatus unused;
    // Set only here: without a first status, check() returns at once for the whole run.
    known_ = watched && stream_.status(unused);
}

void StreamHealth::check(double elapsed_s, bool quiet, std::ostream& err) {
    if (!known_ || !stream_.status(status_)) {
        return;
    }
    const bool news = status_.lost != saidLost_ || status_.time_jumps != saidJumps_ ||
                      status_.reopened != saidReopened_;
    // saidAt_s_ is negative until something was said, so the first line is not delayed. If 5 lost
    // are said at 2.0 s and the total is 8 at 2.4 s, nothing is written until 3.0 s, which then
    // says 3 lost, 8 in all.
    if (!news || (saidAt_s_ >= 0.0 && elapsed_s - saidAt_s_ < 1.0)) {
        return;
    }
    if (!quiet) {
        err << "tamberlane-probe: at " << static_cast<long>(elapsed_s) << " s:";
        const char* separator = " ";
        if (status_.lost != saidLost_) {
            err << separator << (status_.lost - saidLost_) << " samples lost (" << status_.lost
                << " in all, by their sample times): "
                << (drainPeriod_s_ > kDrainsKeepUp_s
                        ? "the runtime's ring may run over between two drains; a higher --rate "
                          "drains more often"
                        : "the probe drains often enough for the runtime's ring, so the runtime "
                          "did not hand them out (a stalled writer?)");
            separator = "; ";
        }
        if (status_.time_jumps != saidJumps_) {
            err << separator << "the sample clock jumped " << (status_.time_jumps - saidJumps_)
                << (status_.time_jumps - saidJumps_ == 1 ? " time" : " times")
                << " (a step the host's clock can't explain; not counted as lost)";
            separator = "; ";
        }
        if (status_.reopened != saidReopened_) {
            err << separator << "the library opened the stream again (" << status_.reopened
                << " in all) after it went quiet, failed or changed headset";
        }
        err << "\n";
    }
    // Updated even when quiet, so that a later line doesn't repeat what passed in silence.
    saidLost_ = status_.lost;
    saidJumps_ = status_.time_jumps;
    saidReopened_ = status_.reopened;
    saidAt_s_ = elapsed_s;
}

}  // namespace probe
