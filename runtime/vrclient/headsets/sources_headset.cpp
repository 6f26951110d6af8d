#include "headsets/sources_headset.h"

#include <cstring>

namespace runtime {
namespace {

constexpr uint32_t kReadMode = 1;

// Open handles name the path they were opened on: one fixed handle per path.
constexpr uint64_t kGyroscopeHandle = 0x6779;
constexpr uint64_t kAccelerometerHandle = 0x6163;

}  // namespace

bool SourcesHeadset::serves(const char* version) {
    return isVersion(version, kSystemVersion) || isVersion(version, kIoBufferVersion) ||
           (isVersion(version, kRawImuVersion) && sources_.rawImu);
}

int32_t SourcesHeadset::openBuffer(const char* path, int32_t mode, uint32_t elementSize,
                                   uint64_t& handle) {
    const bool gyroscope = std::strcmp(path, kGyroscopeBufferPath) == 0;
    const bool accelerometer = std::strcmp(path, kAccelerometerBufferPath) == 0;
    if (!sources_.ioBuffers || (!gyroscope && !accelerometer)) {
        return kIoBufferPathDoesNotExist;
    }
    if (static_cast<uint32_t>(mode) != kReadMode || elementSize != kImuRecordSize) {
        return kIoBufferInvalidArgument;
    }
    handle = gyroscope ? kGyroscopeHandle : kAccelerometerHandle;
    return kIoBufferSuccess;
}

SourcesHeadset::Buffer SourcesHeadset::bufferOf(uint64_t handle) {
    if (handle == kGyroscopeHandle) {
        return Buffer::kGyroscope;
    }
    return handle == kAccelerometerHandle ? Buffer::kAccelerometer : Buffer::kNone;
}

}  // namespace runtime
