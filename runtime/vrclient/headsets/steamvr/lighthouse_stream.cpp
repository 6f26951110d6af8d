#include "headsets/steamvr/lighthouse_stream.h"

#include <algorithm>
#include <cstdio>

namespace runtime {
namespace {

constexpr uint64_t kRingSamples = 512;
// Open Lighthouse drivers read the headset's IMU three samples to a USB
// report; the writer here passes each report on when it is whole, up to two
// sample periods late (inferred: SteamVR's own batching is not documented).
constexpr uint64_t kReportSamples = 3;

uint64_t lateness(uint64_t report) {
    uint64_t x = report * 0x9E3779B97F4A7C15ull;
    x ^= x >> 29;
    return x % 3;
}

// The index after the newest sample written by `now`.
uint64_t writtenEnd(uint64_t now) {
    if (now + 1 < kReportSamples) {
        return 0;
    }
    const uint64_t report = (now + 1 - kReportSamples) / kReportSamples;
    for (uint64_t back = 0; back <= 1 && back <= report; ++back) {
        const uint64_t r = report - back;
        if ((r + 1) * kReportSamples - 1 + lateness(r) <= now) {
            return (r + 1) * kReportSamples;
        }
    }
    return 0;
}

}  // namespace

void LighthouseStream::start(const LighthouseWriter& writer, const StreamEvents& events,
                             double origin_s, double lead_s) {
    for (Reader& reader : readers_) {
        reader = Reader{};
    }
    writer_ = writer;
    events_ = events;
    origin_s_ = origin_s;
    lead_s_ = lead_s;
}

NameAnswer LighthouseStream::serialNumber(uint64_t now) {
    // A new serial per reconnect with another device.
    std::snprintf(serial_, sizeof serial_, "%.10s%02X", writer_.serialStem,
                  static_cast<unsigned>(0x1D + 0x11 * events_.serialChanges(now)) & 0xFFu);
    return {serial_, 13, kPropSuccess};
}

bool LighthouseStream::open(const char* path, int32_t mode, uint32_t elementSize, uint64_t now,
                            uint64_t& handle, int32_t& result) {
    serialNumber(now);
    if (!isStreamPath(path, serial_)) {
        return false;
    }
    if (!events_.pathPresent(now)) {
        result = kIoBufferPathDoesNotExist;
        return true;
    }
    if (mode != 1 || elementSize != kStreamSampleSize) {
        result = kIoBufferInvalidArgument;
        return true;
    }
    result = kIoBufferOperationFailed;
    for (int i = 0; i < kReaders; ++i) {
        if (!readers_[i].open) {
            // A new reader gets what the ring still holds.
            const uint64_t end = writtenEnd(now);
            readers_[i] = {true, now, end > kRingSamples ? end - kRingSamples : 0};
            handle = writer_.firstHandle + static_cast<uint64_t>(i);
            result = kIoBufferSuccess;
            break;
        }
    }
    return true;
}

bool LighthouseStream::read(uint64_t handle, void* destination, uint32_t bytes, uint64_t now,
                            bool stepped, HeadFrameSource& source, uint32_t& reported,
                            uint64_t& handedUpTo) {
    Reader* reader = readerOf(handle);
    if (reader == nullptr) {
        return false;
    }
    StreamOutput out(destination, bytes);
    handedUpTo = reader->next;
    if (events_.stale(reader->openedAt, now)) {
        reported = 0;
        return true;
    }
    // Stepped, every read gets what fits (a ring's worth at most), and the
    // clock follows it.
    const uint64_t fits = std::min<uint64_t>(bytes / kStreamSampleSize, kRingSamples);
    const uint64_t end = stepped ? std::max(reader->next + fits, now + 1) : writtenEnd(now);
    // A reader that fell behind misses what the ring no longer holds.
    reader->next = std::max(reader->next, end > kRingSamples ? end - kRingSamples : 0);
    while (reader->next < end && out.room()) {
        uint64_t resumesAt = 0;
        if (!events_.written(reader->next, resumesAt)) {
            reader->next = std::min(resumesAt, end);
            continue;
        }
        out.put(sample(reader->next++, source));
    }
    reported = out.written();
    handedUpTo = reader->next;
    return true;
}

void LighthouseStream::close(uint64_t handle) {
    if (Reader* reader = readerOf(handle)) {
        reader->open = false;
    }
}

LighthouseStream::Reader* LighthouseStream::readerOf(uint64_t handle) {
    const uint64_t index = handle - writer_.firstHandle;
    if (handle < writer_.firstHandle || index >= kReaders || !readers_[index].open) {
        return nullptr;
    }
    return &readers_[index];
}

TamberlaneRuntimeStreamSample LighthouseStream::sample(uint64_t index,
                                                       HeadFrameSource& source) const {
    TamberlaneRuntimeStreamSample out = {};
    out.sample_time_s =
        origin_s_ + lead_s_ + static_cast<double>(index) / writer_.rate_hz + events_.shift_s(index);
    rawImuSample(*writer_.imu, source.headFrameSample(index), out.gyro, out.accel);
    return out;
}

}  // namespace runtime
