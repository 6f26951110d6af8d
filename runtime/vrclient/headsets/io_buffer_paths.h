// The IO-buffer paths a headset may publish, in one table: each with the
// buffer it is, the size of the records it carries and the handle an open
// of it hands out, so that a handle names its path.
#ifndef TAMBERLANE_RUNTIME_HEADSETS_IO_BUFFER_PATHS_H
#define TAMBERLANE_RUNTIME_HEADSETS_IO_BUFFER_PATHS_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace runtime {

enum class ImuBuffer { kGyroscope, kAccelerometer };

struct IoBufferPath {
    const char* path;
    ImuBuffer buffer;
    uint32_t recordSize;
    uint64_t handle;
};

// Three floats a record, x, y and z.
constexpr IoBufferPath kIoBufferPaths[] = {
    {"/dev/imu/hmd", ImuBuffer::kGyroscope, 12, 0x6779},
    {"/dev/imu/hmd/accel", ImuBuffer::kAccelerometer, 12, 0x6163},
};
constexpr std::size_t kIoBufferPathCount = std::size(kIoBufferPaths);

inline const IoBufferPath& ioBufferPath(ImuBuffer buffer) {
    return kIoBufferPaths[static_cast<std::size_t>(buffer)];
}

// The row of `path`, or null for a path no headset publishes.
inline const IoBufferPath* ioBufferPathNamed(const char* path) {
    for (const IoBufferPath& row : kIoBufferPaths) {
        if (path != nullptr && std::strcmp(row.path, path) == 0) {
            return &row;
        }
    }
    return nullptr;
}

// The row whose open hands out `handle`, or null.
inline const IoBufferPath* ioBufferPathOpenedAs(uint64_t handle) {
    for (const IoBufferPath& row : kIoBufferPaths) {
        if (row.handle == handle) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace runtime

#endif
