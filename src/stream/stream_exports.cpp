// Each Lighthouse device's measured IMU stream: SteamVR's ring of
// vr::ImuSample_t under "/devices/lighthouse/<serial>/imu", opened at its
// first use in a session, read in place into the host's array, and closed
// and opened again when it goes quiet, fails, or the device changes: the
// checks ride on the host's own calls, so there is no thread and no timer.
// The headset's exports are device 0's.
#include <tamberlane.h>

#include <openvr.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "session/plugin_state.h"
#include "session/runtime_operations.h"
#include "stream/host_clock.h"
#include "stream/stream_accounting.h"
#include "stream/stream_device.h"

namespace tamberlane {
namespace {

constexpr double kRetryAfter_s = 0.25;
// A stream with nothing new for this long, while the headset is connected,
// has stopped: SteamVR keeps a handle open on a ring nobody writes any more
// after a reconnect, a restart, or a version that moved the path.
constexpr double kStalledAfter_s = 0.5;
constexpr uint32_t kSampleSize = sizeof(vr::ImuSample_t);
// The most whole samples one Read may ask for.
constexpr uint32_t kMostPerRead = UINT32_MAX / kSampleSize;

// What a device's reader keeps between calls; reset when a new session is
// seen.
struct StreamReader {
    uint32_t session;
    int32_t state;
    double nextTry_s;
    // The serial the stream was last opened for, and since when nothing new.
    bool everOpened;
    Serial serial;
    double quietSince_s;
    uint32_t reopened;
    double lastRead_s;
    ImuProperties properties;
    StreamAccounting accounting;
};

StreamReader readers[vr::k_unMaxTrackedDeviceCount] = {};

// The device's reader, fresh in a new session.
StreamReader& readerOf(vr::TrackedDeviceIndex_t device) {
    StreamReader& reader = readers[device];
    if (reader.session != pluginState.sessions) {
        reader = StreamReader{};
        reader.session = pluginState.sessions;
        reader.accounting.reset();
    }
    return reader;
}

bool inRange(uint32_t device) {
    return device < vr::k_unMaxTrackedDeviceCount;
}

// Why the stream is not open when Open answered `result`.
int32_t refusalState(vr::EIOBufferError result) {
    return errorCode(result) == vr::IOBuffer_PathDoesNotExist ? TAMBERLANE_STREAM_PATH_MISSING
                                                              : TAMBERLANE_STREAM_OPEN_REFUSED;
}

// Opens the device's stream unless it is open or the last try was too
// recent.
bool streamOpen(vr::TrackedDeviceIndex_t device) {
    if (pluginState.imuStreams[device] != 0) {
        return true;
    }
    StreamReader& reader = readerOf(device);
    const double now_s = hostClock_s();
    if (reader.state != TAMBERLANE_STREAM_NOT_TRIED && now_s < reader.nextTry_s) {
        return false;
    }
    reader.nextTry_s = now_s + kRetryAfter_s;
    // The interface first: a runtime without IO buffers (OpenComposite) has
    // no stream for any headset, which is what the state should say.
    vr::IVRIOBuffer* buffers = vr::VRIOBuffer();
    if (buffers == nullptr) {
        reader.state = TAMBERLANE_STREAM_NO_INTERFACE;
        return false;
    }
    Serial serial;
    // A device that is not connected may still answer its last serial.
    if (!pluginState.system->IsTrackedDeviceConnected(device) ||
        !readSerial(*pluginState.system, device, serial)) {
        reader.state = TAMBERLANE_STREAM_NO_SERIAL;
        return false;
    }
    StreamPath path;
    streamPathOf(serial, path);
    vr::IOBufferHandle_t handle = 0;
    const vr::EIOBufferError result =
        buffers->Open(path.text, vr::IOBufferMode_Read, kSampleSize, 0, &handle);
    if (result != vr::IOBuffer_Success || handle == 0) {
        reader.state =
            result != vr::IOBuffer_Success ? refusalState(result) : TAMBERLANE_STREAM_OPEN_REFUSED;
        return false;
    }
    pluginState.imuStreams[device] = handle;
    reader.state = TAMBERLANE_STREAM_OPEN;
    if (reader.everOpened) {
        ++reader.reopened;
        reader.accounting.reopened(sameSerial(serial, reader.serial), now_s);
    }
    reader.everOpened = true;
    reader.serial = serial;
    reader.quietSince_s = now_s;
    readImuProperties(*pluginState.system, device, reader.properties);
    return true;
}

void closeStream(vr::IVRIOBuffer& buffers, vr::TrackedDeviceIndex_t device, int32_t state,
                 double now_s) {
    StreamReader& reader = readers[device];
    buffers.Close(pluginState.imuStreams[device]);
    pluginState.imuStreams[device] = 0;
    reader.state = state;
    reader.properties.calibrated = false;
    reader.properties.transformed = false;
    reader.nextTry_s = now_s + kRetryAfter_s;
}

// After a drain that found nothing new: whether the stream still stands for
// the device that is there, and still runs.
void checkQuietStream(vr::IVRIOBuffer& buffers, vr::TrackedDeviceIndex_t device, double now_s) {
    const StreamReader& reader = readers[device];
    Serial serial;
    const bool gone =
        !pluginState.system->IsTrackedDeviceConnected(device) ||
        (readSerial(*pluginState.system, device, serial) && !sameSerial(serial, reader.serial));
    if (gone || now_s - reader.quietSince_s >= kStalledAfter_s) {
        closeStream(buffers, device, TAMBERLANE_STREAM_STALLED, now_s);
    }
}

// Reads whole samples into `samples` until the runtime has no more or the
// capacity is reached; false after a failed Read, with `taken` still
// counting what came before it.
bool readWhole(vr::IVRIOBuffer& buffers, vr::IOBufferHandle_t stream,
               TamberlaneIMUStreamSample* samples, uint32_t capacity, uint32_t& taken) {
    taken = 0;
    while (taken < capacity) {
        const uint32_t wanted = std::min(capacity - taken, kMostPerRead);
        const uint32_t asked = wanted * kSampleSize;
        uint32_t reported = 0;
        if (buffers.Read(stream, samples + taken, asked, &reported) != vr::IOBuffer_Success) {
            return false;
        }
        // Only whole samples the runtime wrote within what was asked count;
        // a partial one ends the call, so none is ever half old, half new.
        const uint32_t whole = std::min(reported, asked) / kSampleSize;
        taken += whole;
        if (whole < wanted || reported % kSampleSize != 0) {
            break;
        }
    }
    return true;
}

bool drain(vr::TrackedDeviceIndex_t device, TamberlaneIMUStreamSample* samples, uint32_t capacity,
           uint32_t* count) {
    if (count != nullptr) {
        *count = 0;
    }
    if (samples == nullptr || count == nullptr || !sessionUsable() || !inRange(device) ||
        !streamOpen(device)) {
        return false;
    }
    vr::IVRIOBuffer* buffers = vr::VRIOBuffer();
    if (buffers == nullptr) {
        return false;
    }
    StreamReader& reader = readers[device];
    uint32_t taken = 0;
    const bool readAll =
        readWhole(*buffers, pluginState.imuStreams[device], samples, capacity, taken);
    const double now_s = hostClock_s();
    reader.lastRead_s = now_s;
    *count = reader.accounting.take(samples, taken, now_s);
    if (!readAll) {
        closeStream(*buffers, device, TAMBERLANE_STREAM_READ_FAILED, now_s);
        return *count > 0;
    }
    if (*count > 0) {
        reader.quietSince_s = now_s;
    } else {
        checkQuietStream(*buffers, device, now_s);
    }
    return true;
}

bool calibrationOf(vr::TrackedDeviceIndex_t device, double* const outputs[4]) {
    for (int property = 0; property < 4; ++property) {
        if (outputs[property] == nullptr) {
            return false;
        }
    }
    if (!sessionUsable() || !inRange(device) || !streamOpen(device) ||
        !readers[device].properties.calibrated) {
        return false;
    }
    for (int property = 0; property < 4; ++property) {
        std::memcpy(outputs[property], readers[device].properties.calibration[property],
                    sizeof readers[device].properties.calibration[property]);
    }
    return true;
}

bool statusOf(vr::TrackedDeviceIndex_t device, TamberlaneIMUStreamStatus* status) {
    if (status == nullptr || !sessionUsable() || !inRange(device)) {
        return false;
    }
    const StreamReader& reader = readerOf(device);
    *status = reader.accounting.counts();
    status->open = pluginState.imuStreams[device] != 0 ? 1u : 0u;
    status->reopened = reader.reopened;
    status->last_read_host_s = reader.lastRead_s;
    status->state = reader.state;
    return true;
}

}  // namespace
}  // namespace tamberlane

using tamberlane::pluginState;
using tamberlane::readers;

namespace {
constexpr vr::TrackedDeviceIndex_t kHeadset = vr::k_unTrackedDeviceIndex_Hmd;
}  // namespace

extern "C" TAMBERLANE_API bool TAMBERLANE_CALL IsIMUStreamAvailable(void) {
    return tamberlane::sessionUsable() && tamberlane::streamOpen(kHeadset);
}

extern "C" TAMBERLANE_API bool TAMBERLANE_CALL
GetIMUStreamSamples(TamberlaneIMUStreamSample* samples, uint32_t capacity, uint32_t* count) {
    return tamberlane::drain(kHeadset, samples, capacity, count);
}

extern "C" TAMBERLANE_API bool TAMBERLANE_CALL GetIMUStreamCalibration(double gyro_bias[3],
                                                                       double gyro_scale[3],
                                                                       double accel_bias[3],
                                                                       double accel_scale[3]) {
    double* const outputs[4] = {gyro_bias, gyro_scale, accel_bias, accel_scale};
    return tamberlane::calibrationOf(kHeadset, outputs);
}

extern "C" TAMBERLANE_API bool TAMBERLANE_CALL GetIMUStreamTransform(double imu_to_head[3][4]) {
    if (imu_to_head == nullptr || !tamberlane::sessionUsable() ||
        !tamberlane::streamOpen(kHeadset) || !readers[kHeadset].properties.transformed) {
        return false;
    }
    std::memcpy(imu_to_head, readers[kHeadset].properties.imuToHead,
                sizeof readers[kHeadset].properties.imuToHead);
    return true;
}

extern "C" TAMBERLANE_API bool TAMBERLANE_CALL
GetIMUStreamStatus(TamberlaneIMUStreamStatus* status) {
    return tamberlane::statusOf(kHeadset, status);
}

extern "C" TAMBERLANE_API bool TAMBERLANE_CALL GetDeviceIMUStreamSamples(
    uint32_t device_index, TamberlaneIMUStreamSample* samples, uint32_t capacity, uint32_t* count) {
    return tamberlane::drain(device_index, samples, capacity, count);
}

extern "C" TAMBERLANE_API bool TAMBERLANE_CALL
GetDeviceIMUStreamCalibration(uint32_t device_index, double gyro_bias[3], double gyro_scale[3],
                              double accel_bias[3], double accel_scale[3]) {
    double* const outputs[4] = {gyro_bias, gyro_scale, accel_bias, accel_scale};
    return tamberlane::calibrationOf(device_index, outputs);
}

extern "C" TAMBERLANE_API bool TAMBERLANE_CALL
GetDeviceIMUStreamStatus(uint32_t device_index, TamberlaneIMUStreamStatus* status) {
    return tamberlane::statusOf(device_index, status);
}
