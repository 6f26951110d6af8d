// Opening and closing the runtime session, and the tracking-system name.
#include <tamberlane.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <raw_imu_data.h>
#include "session/openvr_api_module.h"
#include "session/plugin_state.h"
#include "session/runtime_operations.h"

namespace tamberlane {

PluginState pluginState = {};

namespace {

// Large enough for any tracking-system name the runtime hands out; the name
// is taken up to its first NUL and never past the buffer, so a runtime that
// leaves no terminator yields the first 255 characters.
constexpr uint32_t kNameBufferSize = 256;

// Room for the longest name is taken once, at load, so that replacing the
// name later can neither allocate nor throw across the C boundary.
std::string initialDriverName() {
    std::string name;
    name.reserve(kNameBufferSize - 1);
    name = "Unknown";
    return name;
}

std::string driverName = initialDriverName();

// The library's only two diagnostics; each is one whole line, flushed at once
// so that it is never lost or interleaved with the host's own output.
void reportInitFailure(int32_t error) {
    std::fprintf(stderr, "Failed to initialize OpenVR: %d\n", error);
    std::fflush(stderr);
}

void reportMissingInterface(const char* version, int32_t error) {
    std::fprintf(stderr, "Failed to get interface %s: %d\n", version, error);
    std::fflush(stderr);
}

void readTrackingSystemName(vr::IVRSystem& system) {
    char buffer[kNameBufferSize] = {};
    vr::ETrackedPropertyError error = vr::TrackedProp_Success;
    system.GetStringTrackedDeviceProperty(vr::k_unTrackedDeviceIndex_Hmd,
                                          vr::Prop_TrackingSystemName_String, buffer,
                                          kNameBufferSize, &error);
    if (errorCode(error) != vr::TrackedProp_Success) {
        return;
    }
    const void* end = std::memchr(buffer, '\0', kNameBufferSize);
    const size_t length =
        end != nullptr ? static_cast<const char*>(end) - buffer : kNameBufferSize - 1;
    driverName.assign(buffer, length);
}

}  // namespace

}  // namespace tamberlane

using tamberlane::pluginState;

extern "C" TAMBERLANE_API bool TAMBERLANE_CALL InitializePlugin(void) {
    if (pluginState.initialized) {
        return true;
    }

    // A missing openvr_api is a runtime that cannot be reached, reported as
    // VR_Init would report a file it cannot find.
    if (!tamberlane::openVrApiFound()) {
        tamberlane::reportInitFailure(vr::VRInitError_Init_FileNotFound);
        return false;
    }

    vr::EVRInitError initError = vr::VRInitError_None;
    pluginState.system = vr::VR_Init(&initError, vr::VRApplication_Background, nullptr);
    const int32_t initCode = tamberlane::errorCode(initError);
    if (initCode != vr::VRInitError_None) {
        pluginState.system = nullptr;
        tamberlane::reportInitFailure(initCode);
        return false;
    }

    vr::EVRInitError imuError = vr::VRInitError_None;
    void* rawImu = vr::VR_GetGenericInterface(tamberlane::kRawImuDataVersion, &imuError);
    const int32_t imuCode = tamberlane::errorCode(imuError);
    if (imuCode != vr::VRInitError_None) {
        tamberlane::reportMissingInterface(tamberlane::kRawImuDataVersion, imuCode);
        rawImu = nullptr;
    }
    pluginState.rawImu = static_cast<tamberlane::IVRRawIMUData*>(rawImu);

    if (pluginState.system != nullptr) {
        tamberlane::readTrackingSystemName(*pluginState.system);
    }

    ++pluginState.sessions;
    pluginState.initialized = true;
    return true;
}

extern "C" TAMBERLANE_API void TAMBERLANE_CALL ShutdownPlugin(void) {
    if (!pluginState.initialized) {
        return;
    }
    vr::IVRIOBuffer* buffers = nullptr;
    for (vr::IOBufferHandle_t& stream : pluginState.imuStreams) {
        if (stream != 0) {
            buffers = buffers != nullptr ? buffers : vr::VRIOBuffer();
            if (buffers != nullptr) {
                buffers->Close(stream);
            }
            stream = 0;
        }
    }
    vr::VR_Shutdown();
    pluginState.system = nullptr;
    pluginState.rawImu = nullptr;
    pluginState.initialized = false;
}

extern "C" TAMBERLANE_API const char* TAMBERLANE_CALL GetDriverName(void) {
    return tamberlane::driverName.c_str();
}
