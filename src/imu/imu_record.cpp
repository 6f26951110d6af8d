/*
 * Fetches a single sample from a named runtime buffer, holding the handle only for the length of
 * the call.
 */
#include "imu/imu_record.h"

#include <openvr.h>

#include <cstdint>

namespace tamberlane {

bool readImuRecord(const char* path, ImuRecord& record) {
    vr::IVRIOBuffer* buffers = vr::VRIOBuffer();
    if (buffers == nullptr) {
        return false;
    }

    vr::IOBufferHandle_t handle = 0;
    if (buffers->Open(path, vr::IOBufferMode_Read, sizeof(ImuRecord), 1, &handle) !=
            vr::IOBuffer_Success ||
        handle == 0) {
        return false;
    }

    uint32_t bytesRead = 0;
    const vr::EIOBufferError readResult =
        buffers->Read(handle, &record, sizeof(ImuRecord), &bytesRead);
    // Closed before the result is judged, so a failed or short read releases the handle too.
    buffers->Close(handle);
    return readResult == vr::IOBuffer_Success && bytesRead == sizeof(ImuRecord);
}

}  // namespace tamberlane
