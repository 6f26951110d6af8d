// libFuzzer over the recording reader and the replayed headset: every input
// is a recording's text. What the reader accepts is played, in real time
// under a manual clock set to awkward times and one sample per request
// past its end, looping or not, through each request the library makes.
#include <tamberlane_runtime.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "headsets/clock.h"
#include "headsets/io_buffer_paths.h"
#include "headsets/replayed.h"
#include "headsets/sources.h"
#include "headsets/stream_replay.h"
#include "recordings/recording.h"

namespace {

// Every request the library's source chains make of a headset.
void askEverything(runtime::Headset& headset) {
    runtime::PoseRecord pose;
    headset.pose(runtime::kRawUniverse, pose);
    headset.pose(1, pose);
    headset.connected();
    float values[3];
    headset.rawVector(TAMBERLANE_RUNTIME_GYROSCOPE, values);
    headset.rawVector(TAMBERLANE_RUNTIME_ACCELEROMETER, values);
    double timestamp_s = 0.0;
    headset.rawTimestamp(timestamp_s);
    for (const runtime::IoBufferPath& row : runtime::kIoBufferPaths) {
        uint64_t handle = 0;
        if (headset.openBuffer(row.path, 1, row.recordSize, handle) == 0) {
            runtime::ReadAnswer answer;
            headset.readBuffer(handle, answer);
        }
    }
    const runtime::NameAnswer serial = headset.serialNumber();
    if (serial.error == 0 && serial.length > 0) {
        const std::string path =
            "/devices/lighthouse/" + std::string(serial.bytes, serial.length - 1) + "/imu";
        uint64_t handle = 0;
        if (headset.openBuffer(path.c_str(), 1, runtime::kStreamSampleSize, handle) == 0) {
            TamberlaneRuntimeStreamSample samples[7];
            int32_t result = 0;
            uint32_t reported = 0;
            headset.readStream(handle, samples, sizeof samples, result, reported);
            headset.readStream(handle, samples, 100, result, reported);
            headset.closeBuffer(handle);
        }
    }
}

bool sameSamples(const std::vector<runtime::RecordedSample>& a,
                 const std::vector<runtime::RecordedSample>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // A file's size is known, and with it the reader parses on two threads,
    // as it does every user's file; without, on one. Both must agree.
    std::istringstream asFile(bytes);
    runtime::Recording recording;
    std::string error;
    const bool read = runtime::parseRecording(asFile, runtime::AxisMapping{}, recording, error,
                                              static_cast<uintmax_t>(size));
    std::istringstream asStream(bytes);
    runtime::Recording streamed;
    std::string streamedError;
    const bool streamRead =
        runtime::parseRecording(asStream, runtime::AxisMapping{}, streamed, streamedError);
    if (read != streamRead || error != streamedError ||
        !sameSamples(recording.samples, streamed.samples)) {
        __builtin_trap();  // the two readers disagree
    }
    if (!read) {
        return 0;
    }
    std::vector<runtime::RecordedSample>& samples = recording.samples;
    // The settings come from the input's size, so that seeds stay plain
    // recordings.
    const std::size_t variants =
        static_cast<std::size_t>(runtime::variantsEnd() - runtime::variantsBegin());
    const runtime::ReplaySettings settings = {(size & 1) != 0, (size & 2) != 0,
                                              runtime::variantsBegin()[(size / 4) % variants], ""};
    const std::size_t rows = samples.size();
    const double playing_s = runtime::playingTime_s(samples);
    std::unique_ptr<runtime::Headset> replayed;
    if (recording.stream.empty()) {
        replayed = runtime::createReplayedHeadset(std::move(samples),
                                                  std::move(recording.recordedTimes), settings);
    } else {
        std::vector<runtime::ReplayedStream> streams;
        streams.push_back({std::move(recording.stream), recording.streamMetadata, ""});
        std::string refusal;
        runtime::createStreamReplay(std::move(streams), settings.stepwise, replayed, refusal);
    }
    runtime::Headset& headset = *replayed;
    runtime::setManualClock(true, 0.0);
    headset.open();
    const double times[] = {0.0,
                            playing_s * 0.5,
                            playing_s,
                            std::nextafter(playing_s, 0.0),
                            playing_s * 3.0 + 1e-9,
                            31590.3,
                            1e300,
                            -1.0,
                            std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()};
    for (double t : times) {
        runtime::setManualClock(true, t);
        askEverything(headset);
    }
    runtime::setManualClock(false, 0.0);
    for (std::size_t i = 0; i < rows * 2 + 2 && i < 4096; ++i) {
        askEverything(headset);
    }
    return 0;
}
