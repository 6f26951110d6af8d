// SteamVR's IMU stream for the simulated Lighthouse headset: a ring of 512
// samples under "/devices/lighthouse/<serial>/imu", one read position per
// open handle, written a few samples at a time; sample times on the host's
// monotonic clock plus a lead; and the events of StreamEvents.
#ifndef TAMBERLANE_RUNTIME_HEADSETS_STEAMVR_LIGHTHOUSE_STREAM_H
#define TAMBERLANE_RUNTIME_HEADSETS_STEAMVR_LIGHTHOUSE_STREAM_H

#include <cstdint>

#include "headsets/headset.h"
#include "headsets/steamvr/lighthouse_imu.h"
#include "headsets/steamvr/stream_events.h"

namespace runtime {

// What the headset's motion and noise are at a sample index.
class HeadFrameSource {
public:
    virtual HeadFrameSample headFrameSample(uint64_t index) = 0;

protected:
    ~HeadFrameSource() = default;
};

// Who writes a stream: the serial's first ten characters (the last two
// count the new serials), the IMU, its rate, and the first of the handles
// its readers get.
struct LighthouseWriter {
    const char* serialStem;
    const LighthouseImu* imu;
    double rate_hz;
    uint64_t firstHandle;
};

class LighthouseStream {
public:
    // A session opens: no handle is open; sample `index` has the time
    // origin_s + lead_s + index / rate_hz, plus the jumps before it.
    void start(const LighthouseWriter& writer, const StreamEvents& events, double origin_s,
               double lead_s);

    // `now` below is the index of the latest sample the IMU took.
    bool connected(uint64_t now) const { return events_.connected(now); }
    const LighthouseImu& imu() const { return *writer_.imu; }
    double rate_hz() const { return writer_.rate_hz; }
    NameAnswer serialNumber(uint64_t now);

    // False when `path` is not the stream's (another path's Open answers
    // it); otherwise Open's result.
    bool open(const char* path, int32_t mode, uint32_t elementSize, uint64_t now, uint64_t& handle,
              int32_t& result);
    // False for a handle that is not one of the stream's. `stepped`: the
    // reader drives the clock, and every read gets what fits; `handedUpTo`
    // is then the index after the last sample handed out.
    bool read(uint64_t handle, void* destination, uint32_t bytes, uint64_t now, bool stepped,
              HeadFrameSource& source, uint32_t& reported, uint64_t& handedUpTo);
    void close(uint64_t handle);

private:
    struct Reader {
        bool open;
        uint64_t openedAt;
        uint64_t next;  // the index of the next sample it has not had
    };
    static constexpr int kReaders = 8;

    Reader* readerOf(uint64_t handle);
    TamberlaneRuntimeStreamSample sample(uint64_t index, HeadFrameSource& source) const;

    Reader readers_[kReaders] = {};
    LighthouseWriter writer_ = {"LHR-7A3B0C", &kHeadsetImu, 1000.0, 0x5354};
    StreamEvents events_;
    double origin_s_ = 0.0;
    double lead_s_ = 0.0;
    char serial_[16] = {};
};

}  // namespace runtime

#endif
