/*
 * Answers from the variant's flags which interfaces are handed out and which IMU buffers open.
 */
#include "headsets/sources_headset.h"

namespace runtime {
namespace {

constexpr uint32_t kReadMode = 1;

}  // namespace

bool SourcesHeadset::serves(const char* version) {
    return isVersion(version, kSystemVersion) ||
           (isVersion(version, kIoBufferVersion) && sources_.ioBufferInterface) ||
           (isVersion(version, kRawImuVersion) && sources_.rawImu);
}

int32_t SourcesHeadset::openBuffer(const char* path, int32_t mode, uint32_t elementSize,
                                   uint64_t& handle) {
    const IoBufferPath* row = ioBufferPathNamed(path);
    if (!sources_.ioBuffers || row == nullptr) {
        return kIoBufferPathDoesNotExist;
    }
    // A path that is not offered is reported before a wrong mode or size. Failures leave `handle`
    // untouched.
    if (static_cast<uint32_t>(mode) != kReadMode || elementSize != row->recordSize) {
        return kIoBufferInvalidArgument;
    }
    // The handle comes from the table, so opening a path twice gives the same one.
    handle = row->handle;
    return kIoBufferSuccess;
}

}  // namespace runtime
