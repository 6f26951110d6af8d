// What can happen to SteamVR's stream, as its users report it, scheduled
// on the simulated headset's clock for a test or a demo: the writer
// stalls; the path disappears and comes back; the headset reconnects with
// its serial or another one; the sample clock jumps.
#ifndef TAMBERLANE_RUNTIME_HEADSETS_STEAMVR_STREAM_EVENTS_H
#define TAMBERLANE_RUNTIME_HEADSETS_STEAMVR_STREAM_EVENTS_H

#include <cstdint>
#include <string>

namespace runtime {

enum class StreamEventKind { kStall, kVanish, kReconnect, kNewSerial, kJump };

struct StreamEvent {
    StreamEventKind kind;
    uint64_t start;  // the sample index it starts at
    uint64_t end;    // the index it ends before (a jump: its start)
    double jump_s;   // how far a jump moves the sample clock
};

constexpr int kMostStreamEvents = 16;

// The devices events may name, the headset first.
constexpr const char* kStreamEventDevices[] = {"hmd", "left", "right", "tracker"};

class StreamEvents {
public:
    // "[DEVICE/]KIND@START:SIZE,...": KIND stall, vanish, reconnect,
    // new-serial (SIZE the seconds it lasts) or jump (SIZE the seconds the
    // sample clock moves, signed); START in seconds of the session's clock;
    // DEVICE hmd (the default), left, right or tracker. `events` gets those
    // of `device` only, its indices at its `rate_hz`. "" is none; false for
    // an event or a device it does not know.
    static bool parse(const std::string& text, double rate_hz, const std::string& device,
                      StreamEvents& events);

    // Whether the writer wrote sample `index`, and if not, the first index
    // after the stall it falls in.
    bool written(uint64_t index, uint64_t& resumesAt) const;
    // Whether the stream's path exists, and the headset is connected, at `now`.
    bool pathPresent(uint64_t now) const;
    bool connected(uint64_t now) const;
    // How many reconnects with a new serial have ended by `now`.
    int serialChanges(uint64_t now) const;
    // Whether a handle opened at `openedAt` went stale by `now`: the path
    // vanished or the headset went away after it opened. SteamVR keeps such
    // a handle open, reading nothing, as its users report.
    bool stale(uint64_t openedAt, uint64_t now) const;
    // The sum of the jumps at or before sample `index`, in seconds.
    double shift_s(uint64_t index) const;

private:
    StreamEvent events_[kMostStreamEvents] = {};
    int count_ = 0;
};

}  // namespace runtime

#endif
