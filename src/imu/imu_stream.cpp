// The headset's measured IMU stream: SteamVR's ring of vr::ImuSample_t under
// "/devices/lighthouse/<serial>/imu", opened at its first use in a session
// and kept open until ShutdownPlugin, read in place into the host's array.
#include <tamberlane.h>

#include <openvr.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "session/plugin_state.h"
#include "session/runtime_operations.h"

namespace tamberlane {
namespace {

static_assert(sizeof(vr::ImuSample_t) == 64, "the runtime's stream sample");
static_assert(offsetof(vr::ImuSample_t, vAccel) == 8, "stream accelerometer");
static_assert(offsetof(vr::ImuSample_t, vGyro) == 32, "stream gyroscope");
static_assert(offsetof(vr::ImuSample_t, unOffScaleFlags) == 56, "stream off-scale bits");
static_assert(sizeof(TamberlaneIMUStreamSample) == sizeof(vr::ImuSample_t),
              "a host's sample holds one of the runtime's in place");
static_assert(alignof(TamberlaneIMUStreamSample) == alignof(vr::ImuSample_t),
              "a host's array is aligned for the runtime's samples");

using Clock = std::chrono::steady_clock;
constexpr Clock::duration kRetryAfter = std::chrono::milliseconds(250);
constexpr uint32_t kSampleSize = sizeof(vr::ImuSample_t);
// The most whole samples one Read may ask for.
constexpr uint32_t kMostPerRead = UINT32_MAX / kSampleSize;

// A serial of up to 64 characters and its NUL.
constexpr uint32_t kSerialCapacity = 65;
constexpr char kPathStart[] = "/devices/lighthouse/";
constexpr char kPathEnd[] = "/imu";

// What the reader keeps between calls; reset when a new session is seen.
struct StreamReader {
    uint32_t session;
    bool tried;
    Clock::time_point nextTry;
    bool calibrated;
    double calibration[4][3];  // gyro bias and scale, accelerometer bias and scale
};

StreamReader reader = {};

const vr::ETrackedDeviceProperty kCalibration[4] = {
    vr::Prop_ImuFactoryGyroBias_Vector3, vr::Prop_ImuFactoryGyroScale_Vector3,
    vr::Prop_ImuFactoryAccelerometerBias_Vector3, vr::Prop_ImuFactoryAccelerometerScale_Vector3};

// The stream's path from device 0's serial; false when the serial is
// missing, empty, unterminated or longer than 64 characters.
bool streamPath(vr::IVRSystem& system,
                char (&path)[sizeof kPathStart + kSerialCapacity + sizeof kPathEnd]) {
    char serial[kSerialCapacity] = {};
    vr::ETrackedPropertyError error = vr::TrackedProp_Success;
    system.GetStringTrackedDeviceProperty(vr::k_unTrackedDeviceIndex_Hmd,
                                          vr::Prop_SerialNumber_String, serial, kSerialCapacity,
                                          &error);
    const void* end = std::memchr(serial, '\0', kSerialCapacity);
    if (errorCode(error) != vr::TrackedProp_Success || end == nullptr || serial[0] == '\0') {
        return false;
    }
    const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(end) - serial);
    char* at = path;
    std::memcpy(at, kPathStart, sizeof kPathStart - 1);
    at += sizeof kPathStart - 1;
    std::memcpy(at, serial, length);
    at += length;
    std::memcpy(at, kPathEnd, sizeof kPathEnd);
    return true;
}

void readCalibration(vr::IVRSystem& system) {
    reader.calibrated = true;
    for (int property = 0; property < 4; ++property) {
        float values[3] = {};
        vr::ETrackedPropertyError error = vr::TrackedProp_Success;
        const uint32_t size = system.GetArrayTrackedDeviceProperty(
            vr::k_unTrackedDeviceIndex_Hmd, kCalibration[property], vr::k_unHmdVector3PropertyTag,
            values, sizeof values, &error);
        if (errorCode(error) != vr::TrackedProp_Success || size != sizeof values) {
            reader.calibrated = false;
            return;
        }
        for (int axis = 0; axis < 3; ++axis) {
            reader.calibration[property][axis] = values[axis];
        }
    }
}

// Opens the stream unless it is open or the last try was too recent.
bool streamOpen() {
    if (pluginState.imuStream != 0) {
        return true;
    }
    if (reader.session != pluginState.sessions) {
        reader = StreamReader{};
        reader.session = pluginState.sessions;
    }
    const Clock::time_point now = Clock::now();
    if (reader.tried && now < reader.nextTry) {
        return false;
    }
    reader.tried = true;
    reader.nextTry = now + kRetryAfter;
    char path[sizeof kPathStart + kSerialCapacity + sizeof kPathEnd];
    vr::IVRIOBuffer* buffers = nullptr;
    if (!streamPath(*pluginState.system, path) || (buffers = vr::VRIOBuffer()) == nullptr) {
        return false;
    }
    vr::IOBufferHandle_t handle = 0;
    if (buffers->Open(path, vr::IOBufferMode_Read, kSampleSize, 0, &handle) !=
            vr::IOBuffer_Success ||
        handle == 0) {
        return false;
    }
    pluginState.imuStream = handle;
    readCalibration(*pluginState.system);
    return true;
}

void closeAfterError(vr::IVRIOBuffer& buffers) {
    buffers.Close(pluginState.imuStream);
    pluginState.imuStream = 0;
    reader.calibrated = false;
    reader.nextTry = Clock::now() + kRetryAfter;
}

// The runtime's sample, read into `slot`, as the host's: the same numbers,
// gyroscope first. Only the two vectors trade places; the time and the
// off-scale bits already sit where the host's sample has them.
void toHostSample(TamberlaneIMUStreamSample& slot) {
    static_assert(
        offsetof(TamberlaneIMUStreamSample, gyroscope) == offsetof(vr::ImuSample_t, vAccel),
        "the vectors trade places");
    static_assert(offsetof(TamberlaneIMUStreamSample, off_scale) ==
                      offsetof(vr::ImuSample_t, unOffScaleFlags),
                  "the off-scale bits stay");
    double accelerometer[3];
    std::memcpy(accelerometer, slot.gyroscope, sizeof accelerometer);
    std::memcpy(slot.gyroscope, slot.accelerometer, sizeof accelerometer);
    std::memcpy(slot.accelerometer, accelerometer, sizeof accelerometer);
    slot.reserved = 0;
}

}  // namespace
}  // namespace tamberlane

using tamberlane::pluginState;

extern "C" TAMBERLANE_API bool TAMBERLANE_CALL IsIMUStreamAvailable(void) {
    return tamberlane::sessionUsable() && tamberlane::streamOpen();
}

extern "C" TAMBERLANE_API bool TAMBERLANE_CALL
GetIMUStreamSamples(TamberlaneIMUStreamSample* samples, uint32_t capacity, uint32_t* count) {
    if (count != nullptr) {
        *count = 0;
    }
    if (samples == nullptr || count == nullptr || !tamberlane::sessionUsable() ||
        !tamberlane::streamOpen()) {
        return false;
    }
    vr::IVRIOBuffer* buffers = vr::VRIOBuffer();
    if (buffers == nullptr) {
        return false;
    }
    uint32_t taken = 0;
    while (taken < capacity) {
        const uint32_t wanted = std::min(capacity - taken, tamberlane::kMostPerRead);
        const uint32_t asked = wanted * tamberlane::kSampleSize;
        uint32_t reported = 0;
        if (buffers->Read(pluginState.imuStream, samples + taken, asked, &reported) !=
            vr::IOBuffer_Success) {
            tamberlane::closeAfterError(*buffers);
            *count = taken;
            return taken > 0;
        }
        // Only whole samples the runtime wrote within what was asked count;
        // a partial one ends the call, so none is ever half old, half new.
        const uint32_t whole = std::min(reported, asked) / tamberlane::kSampleSize;
        for (uint32_t i = 0; i < whole; ++i) {
            tamberlane::toHostSample(samples[taken + i]);
        }
        taken += whole;
        if (whole < wanted || reported % tamberlane::kSampleSize != 0) {
            break;
        }
    }
    *count = taken;
    return true;
}

extern "C" TAMBERLANE_API bool TAMBERLANE_CALL GetIMUStreamCalibration(double gyro_bias[3],
                                                                       double gyro_scale[3],
                                                                       double accel_bias[3],
                                                                       double accel_scale[3]) {
    if (gyro_bias == nullptr || gyro_scale == nullptr || accel_bias == nullptr ||
        accel_scale == nullptr || !tamberlane::sessionUsable() || pluginState.imuStream == 0 ||
        !tamberlane::reader.calibrated) {
        return false;
    }
    double* const outputs[4] = {gyro_bias, gyro_scale, accel_bias, accel_scale};
    for (int property = 0; property < 4; ++property) {
        for (int axis = 0; axis < 3; ++axis) {
            outputs[property][axis] = tamberlane::reader.calibration[property][axis];
        }
    }
    return true;
}
