/*
 * Holds the scripted runtime's answers and the exported functions that set them.
 * TamberlaneRuntime_Reset takes scripted control and restores the defaults; the other setters only
 * change `scenario`, so Reset has to come first or it wipes what they set. Raw IMU answers are
 * handed out in order by nextRawImuAnswer, while ioBufferScript finds a buffer's script both for
 * writing and for reading.
 */
#include "scenario.h"

#include <cstring>

#include "call_log.h"
#include "headsets/headset.h"
#include "headsets/selection.h"
#include "interfaces.h"

namespace runtime {

Scenario scenario;

namespace {

const char kDefaultName[] = "tamberlane_scripted";

}  // namespace

// Paths are compared by content. The pointer leads into `scenario` itself, so a later Reset
// changes what it shows.
TamberlaneRuntimeIoBufferScript* ioBufferScript(const char* path) {
    if (path == nullptr) {
        return nullptr;
    }
    if (std::strcmp(path, kGyroscopeBufferPath) == 0) {
        return &scenario.gyroscopeBuffer;
    }
    if (std::strcmp(path, kAccelerometerBufferPath) == 0) {
        return &scenario.accelerometerBuffer;
    }
    return nullptr;
}

const TamberlaneRuntimeImuAnswer* nextRawImuAnswer(int32_t operation) {
    // `operation` is used as an index unchecked, so the caller must pass one of the three scripted
    // operations.
    RawImuScript& script = scenario.rawImu[operation];
    if (script.count == 0) {
        return nullptr;
    }
    // The last answer repeats once the script runs out: with three answers, calls take 0, 1, 2, 2,
    // 2.
    const uint32_t index = script.calls < script.count ? script.calls : script.count - 1;
    ++script.calls;
    const TamberlaneRuntimeImuAnswer& answer = script.answers[index];
    // An answer that does not deliver still used up its turn, so a script can fail once in the
    // middle and then recover.
    return answer.delivers ? &answer : nullptr;
}

}  // namespace runtime

using runtime::scenario;

extern "C" TAMBERLANE_RUNTIME_API void TamberlaneRuntime_Reset(void) {
    runtime::takeScriptedControl();
    // Clears everything, scripts and their call counts included. Only defaults other than zero or
    // false are set below, so a new field that needs one must be added there.
    scenario = runtime::Scenario{};
    scenario.systemServed = true;
    scenario.systemVersionValid = true;
    scenario.rawImuError = runtime::kInitInterfaceNotFound;
    scenario.ioBufferServed = true;
    std::memcpy(scenario.name, runtime::kDefaultName, sizeof runtime::kDefaultName);
    // sizeof counts the NUL, so the length is 20 for the 19 characters.
    scenario.nameLength = sizeof runtime::kDefaultName;
    scenario.headsetConnected = true;
    scenario.poseValid = true;
    scenario.posesWritten = true;
    scenario.gyroscopeBuffer.open_result = runtime::kIoBufferPathDoesNotExist;
    scenario.accelerometerBuffer.open_result = runtime::kIoBufferPathDoesNotExist;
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

extern "C" TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SetTrackingSystemName(
    const char* bytes, uint32_t length, int32_t property_error) {
    if (length > runtime::kNameCapacity) {
        length = runtime::kNameCapacity;
    }
    if (bytes != nullptr) {
        std::memcpy(scenario.name, bytes, length);
    }
    // The length is kept as given, up to 512, and no NUL is added, so the bytes may end without
    // one. A null name has length 0, whatever `name` held before.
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
    if (operation < TAMBERLANE_RUNTIME_GYROSCOPE || operation > TAMBERLANE_RUNTIME_TIMESTAMP) {
        return;
    }
    runtime::RawImuScript& script = scenario.rawImu[operation];
    // Clearing first restarts the script at its first answer, and with null `answers` leaves the
    // operation failing.
    script = runtime::RawImuScript{};
    if (answers == nullptr) {
        return;
    }
    // Of 20 answers the first 16 are kept, and the sixteenth then repeats.
    script.count = count < runtime::kMaxScriptedAnswers ? count : runtime::kMaxScriptedAnswers;
    std::memcpy(script.answers, answers, script.count * sizeof *answers);
}

extern "C" TAMBERLANE_RUNTIME_API void TamberlaneRuntime_ScriptIoBuffer(
    const char* path, const TamberlaneRuntimeIoBufferScript* script) {
    TamberlaneRuntimeIoBufferScript* target = runtime::ioBufferScript(path);
    // An unknown path or a null script changes nothing.
    if (target != nullptr && script != nullptr) {
        *target = *script;
    }
}

extern "C" TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SetPosesWritten(bool written) {
    scenario.posesWritten = written;
}
