// The module's control functions, every one: what a test or a host under
// test calls to script the headset, choose the simulation and read the
// call log.
#include <tamberlane_runtime.h>

#include <cstdio>
#include <cstring>

#include "call_log.h"
#include "headsets/clock.h"
#include "headsets/motion.h"
#include "headsets/scenario.h"
#include "headsets/selection.h"

using runtime::scenario;

// The log is cleared last, so the record starts empty after the other two steps. It also ends up
// enabled, even if it was switched off before.
extern "C" TAMBERLANE_RUNTIME_API void TamberlaneRuntime_Reset(void) {
    runtime::takeScriptedControl();
    runtime::resetScenario();
    runtime::resetCallLog();
}

extern "C" TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SetInitError(int32_t error) {
    scenario.initError = error;
}

extern "C" TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SetSystemServed(bool served) {
    scenario.systemServed = served;
}

extern "C" TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SetSystemVersionValid(bool valid) {
    scenario.systemVersionValid = valid;
}

extern "C" TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SetRawImuServed(bool served,
                                                                         int32_t error) {
    scenario.rawImuServed = served;
    scenario.rawImuError = error;
}

extern "C" TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SetIoBufferServed(bool served) {
    scenario.ioBufferServed = served;
}

// The bytes are kept exactly as given, with no NUL added: to script a terminated "abc", pass a
// length of 4. Anything past kNameCapacity is cut off, which can remove the terminator.
extern "C" TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SetTrackingSystemName(
    const char* bytes, uint32_t length, int32_t property_error) {
    if (length > runtime::kNameCapacity) {
        length = runtime::kNameCapacity;
    }
    if (bytes != nullptr) {
        std::memcpy(scenario.name, bytes, length);
    }
    // A null pointer skips the copy and leaves the old bytes in place, so the length must become 0
    // to keep them from being answered.
    scenario.nameLength = bytes != nullptr ? length : 0;
    scenario.namePropertyError = property_error;
}

extern "C" TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SetHeadset(bool connected,
                                                                    bool pose_valid) {
    scenario.headsetConnected = connected;
    scenario.poseValid = pose_valid;
}

extern "C" TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SetAngularVelocity(float x, float y,
                                                                            float z) {
    scenario.angularVelocity[0] = x;
    scenario.angularVelocity[1] = y;
    scenario.angularVelocity[2] = z;
}

extern "C" TAMBERLANE_RUNTIME_API void TamberlaneRuntime_ScriptRawImu(
    int32_t operation, const TamberlaneRuntimeImuAnswer* answers, uint32_t count) {
    // The operation is used as an index into rawImu below, so values outside the known range are
    // turned away before anything changes.
    if (operation < TAMBERLANE_RUNTIME_GYROSCOPE || operation > TAMBERLANE_RUNTIME_TIMESTAMP) {
        return;
    }
    runtime::RawImuScript& script = scenario.rawImu[operation];
    // Replacing the whole script drops the earlier answers along with any other state it holds. A
    // null answers pointer therefore leaves a default script, not the previous one.
    script = runtime::RawImuScript{};
    if (answers == nullptr) {
        return;
    }
    // Clamped before the copy, so that a longer list keeps its first kMaxScriptedAnswers entries
    // and does not run past the array.
    script.count = count < runtime::kMaxScriptedAnswers ? count : runtime::kMaxScriptedAnswers;
    std::memcpy(script.answers, answers, script.count * sizeof *answers);
}

extern "C" TAMBERLANE_RUNTIME_API void TamberlaneRuntime_ScriptIoBuffer(
    const char* path, const TamberlaneRuntimeIoBufferScript* script) {
    // The script is copied, so the caller's struct need not outlive the call. If no target is
    // found for the path, or script is null, nothing changes.
    TamberlaneRuntimeIoBufferScript* target = runtime::ioBufferScript(path);
    if (target != nullptr && script != nullptr) {
        *target = *script;
    }
}

// Follows the same rules as the tracking system name: length clamped to kNameCapacity, no NUL
// added, and null bytes giving length 0.
extern "C" TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SetSerialNumber(const char* bytes,
                                                                         uint32_t length,
                                                                         int32_t property_error) {
    if (length > runtime::kNameCapacity) {
        length = runtime::kNameCapacity;
    }
    if (bytes != nullptr) {
        std::memcpy(scenario.serial, bytes, length);
    }
    scenario.serialLength = bytes != nullptr ? length : 0;
    scenario.serialPropertyError = property_error;
}

extern "C" TAMBERLANE_RUNTIME_API void TamberlaneRuntime_ScriptImuStream(
    const char* path, const TamberlaneRuntimeStreamScript* script) {
    runtime::StreamScript& stream = scenario.stream;
    // A null path becomes empty text, and a path too long for the array is cut but still
    // terminated. The path is set even when script is null, in which case the earlier answers
    // stay. Queued samples are not touched.
    std::snprintf(stream.path, sizeof stream.path, "%s", path != nullptr ? path : "");
    if (script != nullptr) {
        stream.answers = *script;
    }
}

extern "C" TAMBERLANE_RUNTIME_API void TamberlaneRuntime_PushImuStreamSamples(
    const TamberlaneRuntimeStreamSample* samples, uint32_t count) {
    runtime::StreamScript& stream = scenario.stream;
    // The queue is a plain array, not a ring: samples are added at end, and space is regained only
    // when next has caught up with it. With end at capacity and one sample still unread, nothing
    // more fits; once that one is read, the next push starts again at 0.
    if (stream.next == stream.end) {
        stream.next = stream.end = 0;
    }
    // Samples that do not fit are left out without notice, so a test with more than the capacity
    // must push them in portions, after the queue has been read empty.
    for (uint32_t i = 0;
         samples != nullptr && i < count && stream.end < runtime::kStreamQueueCapacity; ++i) {
        stream.queue[stream.end++] = samples[i];
    }
}

extern "C" TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SetDevice(uint32_t index,
                                                                   int32_t device_class,
                                                                   int32_t role, bool connected,
                                                                   const char* serial) {
    runtime::DeviceScript* device = runtime::scriptedDevice(index);
    // An index that already has a slot keeps it; otherwise the first free slot is taken, and the
    // null check stops later ones from replacing it. Index 0 marks a slot as free, which is why 0
    // cannot be scripted as a device.
    for (runtime::DeviceScript& free : scenario.devices) {
        if (device == nullptr && free.index == 0) {
            device = &free;
        }
    }
    if (device == nullptr || index == 0 || index >= runtime::kDeviceCount) {
        return;
    }
    if (device_class == runtime::kClassInvalid) {
        *device = runtime::DeviceScript{};
        return;
    }
    // The queue and its next and end are left alone, so changing the role or connection of a known
    // device keeps its unread samples.
    device->index = index;
    device->deviceClass = device_class;
    device->role = role;
    device->connected = connected;
    std::snprintf(device->serial, sizeof device->serial, "%s", serial != nullptr ? serial : "");
}

// The device must have been set up with TamberlaneRuntime_SetDevice first; samples for an index
// without a slot are discarded. The queue then works like the headset's stream queue, with its own
// capacity.
extern "C" TAMBERLANE_RUNTIME_API void TamberlaneRuntime_PushDeviceStreamSamples(
    uint32_t index, const TamberlaneRuntimeStreamSample* samples, uint32_t count) {
    runtime::DeviceScript* device = runtime::scriptedDevice(index);
    if (device == nullptr) {
        return;
    }
    if (device->next == device->end) {
        device->next = device->end = 0;
    }
    for (uint32_t i = 0;
         samples != nullptr && i < count && device->end < runtime::kDeviceQueueCapacity; ++i) {
        device->queue[device->end++] = samples[i];
    }
}

extern "C" TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SetImuCalibration(int32_t property,
                                                                           int32_t error,
                                                                           uint32_t size, float x,
                                                                           float y, float z) {
    // Properties 2064 to 2067 map to entries 0 to 3, so 2066, the accelerometer bias, lands in
    // entry 2. Other properties are ignored.
    const int32_t index = property - runtime::kFirstCalibrationProperty;
    if (index >= 0 && index < 4) {
        scenario.calibration[index] = {error, size, {x, y, z}};
    }
}

extern "C" TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SetImuTransform(int32_t error,
                                                                         uint32_t size,
                                                                         const float values[12]) {
    // Zeroes the values first, so a null pointer gives a matrix of zeros, not the previous one.
    scenario.transform = {error, size, {}};
    if (values != nullptr) {
        // The size is taken from the destination because values is only a pointer here, despite
        // its [12]; the caller must supply that many floats.
        std::memcpy(scenario.transform.values, values, sizeof scenario.transform.values);
    }
}

extern "C" TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SetPosesWritten(bool written) {
    scenario.posesWritten = written;
}

extern "C" TAMBERLANE_RUNTIME_API bool TamberlaneRuntime_Simulate(const char* variant) {
    return runtime::chooseSimulation(variant);
}

// A held clock does not advance by itself: a test moves time on by calling again with a larger
// elapsed_s.
extern "C" TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SetManualClock(bool manual,
                                                                        double elapsed_s) {
    runtime::setManualClock(manual, elapsed_s);
}

extern "C" TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SimulatedMotion(
    double t_s, double rotation[9], double gyroscope_rad_s[3], double accelerometer_m_s2[3]) {
    const runtime::MotionState state = runtime::motionAt(t_s);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Row by row: row 1, column 2 goes to element 5. All three output arrays are written
            // without a null check, so the caller must supply each.
            rotation[r * 3 + c] = state.rotation[r][c];
        }
        gyroscope_rad_s[r] = state.gyroscope_rad_s[r];
        accelerometer_m_s2[r] = state.accelerometer_m_s2[r];
    }
}

// Switching the log off or on keeps the lines already recorded. Calls made while it is off are
// neither stored nor counted as dropped.
extern "C" TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SetCallLogEnabled(bool enabled) {
    runtime::enableCallLog(enabled);
}

extern "C" TAMBERLANE_RUNTIME_API void TamberlaneRuntime_ClearCallLog(void) {
    runtime::clearCallLog();
}

extern "C" TAMBERLANE_RUNTIME_API uint32_t TamberlaneRuntime_CallCount(void) {
    return runtime::loggedCallCount();
}

// The pointer leads into the log's own storage, so the text may be overwritten once the log is
// cleared and filled again; copy it to keep it.
extern "C" TAMBERLANE_RUNTIME_API const char* TamberlaneRuntime_Call(uint32_t index) {
    return runtime::loggedCall(index);
}

extern "C" TAMBERLANE_RUNTIME_API uint32_t TamberlaneRuntime_DroppedCalls(void) {
    return runtime::droppedCallCount();
}
