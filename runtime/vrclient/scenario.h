// What the scripted runtime answers. One instance per loaded module; the
// control functions write it, the interface tables read it.
#ifndef TAMBERLANE_RUNTIME_SCENARIO_H
#define TAMBERLANE_RUNTIME_SCENARIO_H

#include <tamberlane_runtime.h>

#include <cstdint>

namespace runtime {

constexpr uint32_t kMaxScriptedAnswers = 16;
constexpr uint32_t kNameCapacity = 512;

struct RawImuScript {
    TamberlaneRuntimeImuAnswer answers[kMaxScriptedAnswers];
    uint32_t count;
    uint32_t calls;
};

struct Scenario {
    int32_t initError;
    bool systemServed;
    bool systemVersionValid;
    bool rawImuServed;
    int32_t rawImuError;
    bool ioBufferServed;
    char name[kNameCapacity];
    uint32_t nameLength;
    int32_t namePropertyError;
    bool headsetConnected;
    bool poseValid;
    bool posesWritten;
    float angularVelocity[3];
    RawImuScript rawImu[3];
    TamberlaneRuntimeIoBufferScript gyroscopeBuffer;
    TamberlaneRuntimeIoBufferScript accelerometerBuffer;
};

extern Scenario scenario;

// The next scripted answer of a raw IMU operation, or null when it fails.
const TamberlaneRuntimeImuAnswer* nextRawImuAnswer(int32_t operation);

// The script of an IO-buffer path, or null for a path that does not exist.
TamberlaneRuntimeIoBufferScript* ioBufferScript(const char* path);

}  // namespace runtime

#endif
