// "IVRIOBuffer_002": the client may read the two IMU paths.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "call_log.h"
#include "headsets/selection.h"
#include "interface_table.h"
#include "interfaces.h"

namespace runtime {
namespace {

int32_t Open(InterfaceObject*, const char* path, int32_t mode, uint32_t elementSize,
             uint32_t elements, uint64_t* handle) {
    logCall("IOBuffer.Open(\"%s\", %d, %u, %u, handle=%s)", path != nullptr ? path : "(null)", mode,
            elementSize, elements, presetOf(handle).text);
    if (handle == nullptr || path == nullptr) {
        return kIoBufferInvalidArgument;
    }
    return activeHeadset().openBuffer(path, mode, elementSize, *handle);
}

int32_t Close(InterfaceObject*, uint64_t handle) {
    logCall("IOBuffer.Close(%llu)", static_cast<unsigned long long>(handle));
    activeHeadset().closeBuffer(handle);
    return kIoBufferSuccess;
}

int32_t Read(InterfaceObject*, uint64_t handle, void* destination, uint32_t bytes,
             uint32_t* bytesRead) {
    logCall("IOBuffer.Read(%llu, %u, read=%s)", static_cast<unsigned long long>(handle), bytes,
            presetOf(bytesRead).text);
    int32_t result = kIoBufferSuccess;
    uint32_t reported = 0;
    if (destination != nullptr && bytesRead != nullptr &&
        activeHeadset().readStream(handle, destination, bytes, result, reported)) {
        *bytesRead = reported;
        return result;
    }
    ReadAnswer answer = {};
    if (!activeHeadset().readBuffer(handle, answer)) {
        return kIoBufferInvalidHandle;
    }
    if (destination == nullptr || bytesRead == nullptr) {
        return kIoBufferInvalidArgument;
    }
    const uint32_t written = answer.bytes < bytes ? answer.bytes : bytes;
    std::memcpy(destination, answer.record,
                written < sizeof answer.record ? written : sizeof answer.record);
    *bytesRead = answer.bytes;
    return answer.result;
}

int32_t Write(InterfaceObject*, uint64_t handle, void*, uint32_t bytes) {
    logCall("IOBuffer.Write(%llu, %u)", static_cast<unsigned long long>(handle), bytes);
    return kIoBufferOperationFailed;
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
