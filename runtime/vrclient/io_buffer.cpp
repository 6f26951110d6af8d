// "IVRIOBuffer_002": the client may read the two IMU paths.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "call_log.h"
#include "interface_table.h"
#include "interfaces.h"
#include "scenario.h"
#include "simulation.h"

namespace runtime {
namespace {

constexpr int32_t kSuccess = 0;
constexpr int32_t kOperationFailed = 100;
constexpr int32_t kInvalidHandle = 101;
constexpr int32_t kInvalidArgument = 102;
constexpr int32_t kPathDoesNotExist = 104;
constexpr uint32_t kReadMode = 1;
constexpr uint32_t kRecordSize = 12;

// Open handles name the path they were opened on; the simulator uses one
// fixed handle per path.
constexpr uint64_t kSimulatedGyroscopeHandle = 0x6779;
constexpr uint64_t kSimulatedAccelerometerHandle = 0x6163;

struct ReadAnswer {
    int32_t result;
    uint32_t bytes;
    float record[3];
};

int32_t Open(InterfaceObject*, const char* path, int32_t mode, uint32_t elementSize,
             uint32_t elements, uint64_t* handle) {
    logCall("IOBuffer.Open(\"%s\", %d, %u, %u, handle=%s)", path != nullptr ? path : "(null)", mode,
            elementSize, elements, presetOf(handle).text);
    if (handle == nullptr || path == nullptr) {
        return kInvalidArgument;
    }
    if (!controlled) {
        const int which = simulatedBufferFor(path);
        if (which < 0) {
            return kPathDoesNotExist;
        }
        if (static_cast<uint32_t>(mode) != kReadMode || elementSize != kRecordSize) {
            return kInvalidArgument;
        }
        *handle = which == 0 ? kSimulatedGyroscopeHandle : kSimulatedAccelerometerHandle;
        return kSuccess;
    }
    const TamberlaneRuntimeIoBufferScript* script = ioBufferScript(path);
    if (script == nullptr) {
        return kPathDoesNotExist;
    }
    if (script->open_result == kSuccess) {
        *handle = script->handle;
    }
    return script->open_result;
}

int32_t Close(InterfaceObject*, uint64_t handle) {
    logCall("IOBuffer.Close(%llu)", static_cast<unsigned long long>(handle));
    return kSuccess;
}

bool scriptedRead(uint64_t handle, ReadAnswer& answer) {
    const TamberlaneRuntimeIoBufferScript* scripts[] = {&scenario.gyroscopeBuffer,
                                                        &scenario.accelerometerBuffer};
    for (const TamberlaneRuntimeIoBufferScript* script : scripts) {
        if (script->open_result == kSuccess && script->handle == handle && handle != 0) {
            answer = {script->read_result, script->bytes_read, {script->x, script->y, script->z}};
            return true;
        }
    }
    return false;
}

bool simulatedRead(uint64_t handle, ReadAnswer& answer) {
    if (handle != kSimulatedGyroscopeHandle && handle != kSimulatedAccelerometerHandle) {
        return false;
    }
    const int which = handle == kSimulatedGyroscopeHandle ? 0 : 1;
    answer.result = simulatedRecord(which, answer.record) ? kSuccess : kOperationFailed;
    answer.bytes = answer.result == kSuccess ? kRecordSize : 0;
    return true;
}

int32_t Read(InterfaceObject*, uint64_t handle, void* destination, uint32_t bytes,
             uint32_t* bytesRead) {
    logCall("IOBuffer.Read(%llu, %u, read=%s)", static_cast<unsigned long long>(handle), bytes,
            presetOf(bytesRead).text);
    ReadAnswer answer = {};
    if (!(controlled ? scriptedRead(handle, answer) : simulatedRead(handle, answer))) {
        return kInvalidHandle;
    }
    if (destination == nullptr || bytesRead == nullptr) {
        return kInvalidArgument;
    }
    const uint32_t written = answer.bytes < bytes ? answer.bytes : bytes;
    std::memcpy(destination, answer.record, written < kRecordSize ? written : kRecordSize);
    *bytesRead = answer.bytes;
    return answer.result;
}

int32_t Write(InterfaceObject*, uint64_t handle, void*, uint32_t bytes) {
    logCall("IOBuffer.Write(%llu, %u)", static_cast<unsigned long long>(handle), bytes);
    return kOperationFailed;
}

uint64_t PropertyContainer(InterfaceObject*, uint64_t handle) {
    logCall("IOBuffer.PropertyContainer(%llu)", static_cast<unsigned long long>(handle));
    return 0;
}

bool HasReaders(InterfaceObject*, uint64_t handle) {
    logCall("IOBuffer.HasReaders(%llu)", static_cast<unsigned long long>(handle));
    return false;
}

const Slot kTable[] = {
    slot(&Open),       slot(&Close), slot(&Read), slot(&Write), slot(&PropertyContainer),
    slot(&HasReaders),
};
InterfaceObject ioBufferObject = {kTable};

}  // namespace

void* ioBufferInterface() {
    return &ioBufferObject;
}

}  // namespace runtime
