// What the scripted headset answers. One instance per loaded module; the
// control functions write it, the scripted headset reads it.
#ifndef TAMBERLANE_RUNTIME_HEADSETS_SCENARIO_H
#define TAMBERLANE_RUNTIME_HEADSETS_SCENARIO_H

#include <tamberlane_runtime.h>

#include <cstdint>

#include "headsets/io_buffer_paths.h"

namespace runtime {

constexpr uint32_t kMaxScriptedAnswers = 16;
constexpr uint32_t kNameCapacity = 512;
constexpr uint32_t kStreamQueueCapacity = 4096;

// The IMU stream as scripted: where it opens, how it answers, and the
// samples waiting to be read, oldest at `next`.
struct StreamScript {
    char path[kNameCapacity];
    TamberlaneRuntimeStreamScript answers;
    TamberlaneRuntimeStreamSample queue[kStreamQueueCapacity];
    uint32_t next;
    uint32_t end;
    // With `repeats`: how much later the current round's times are.
    double roundShift_s;
};

struct CalibrationScript {
    int32_t error;
    uint32_t size;
    float values[3];
};

struct TransformScript {
    int32_t error;
    uint32_t size;
    float values[12];
};

struct RawImuScript {
    TamberlaneRuntimeImuAnswer answers[kMaxScriptedAnswers];
    uint32_t count;
    uint32_t calls;
};

// A device beside the headset: its index (0 while the slot is unused), what
// it says of itself, and its IMU stream at "/devices/lighthouse/<serial>/imu",
// whose Read hands out what was pushed for it.
constexpr uint32_t kMaxScriptedDevices = 8;
constexpr uint32_t kDeviceQueueCapacity = 1024;
struct DeviceScript {
    uint32_t index;
    int32_t deviceClass;
    int32_t role;
    bool connected;
    char serial[kNameCapacity];
    TamberlaneRuntimeStreamSample queue[kDeviceQueueCapacity];
    uint32_t next;
    uint32_t end;
    bool opened;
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
    // One per row of the IO-buffer path table.
    TamberlaneRuntimeIoBufferScript ioBuffers[kIoBufferPathCount];
    char serial[kNameCapacity];
    uint32_t serialLength;
    int32_t serialPropertyError;
    StreamScript stream;
    CalibrationScript calibration[4];
    TransformScript transform;
    DeviceScript devices[kMaxScriptedDevices];
};

extern Scenario scenario;

// The default scenario, as TamberlaneRuntime_Reset describes it.
void resetScenario();

// The next scripted answer of a raw IMU operation, or null when it fails.
const TamberlaneRuntimeImuAnswer* nextRawImuAnswer(int32_t operation);

// The scripted device at `index` (1 to 63), or null.
DeviceScript* scriptedDevice(uint32_t index);
// The handle a scripted device's stream opens with.
inline uint64_t deviceStreamHandle(uint32_t index) {
    return 0x7000 + index;
}

// The script of an IO-buffer path, or null for a path that does not exist.
TamberlaneRuntimeIoBufferScript* ioBufferScript(const char* path);

}  // namespace runtime

#endif
