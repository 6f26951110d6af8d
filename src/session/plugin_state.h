// The one session record of a loaded copy of the library.
#ifndef TAMBERLANE_SESSION_PLUGIN_STATE_H
#define TAMBERLANE_SESSION_PLUGIN_STATE_H

#include <openvr.h>

namespace tamberlane {

class IVRRawIMUData;

// Zero at load. Whenever `initialized` is false, both pointers are null.
// `system` may stay null in an open session when the runtime connected but
// handed out no system interface. The runtime owns both interfaces.
//
// `imuStreams` are the measured streams' IO-buffer handles, by tracked-device
// index, each 0 while closed; the session owns them, so that ShutdownPlugin
// closes them before the session ends. `sessions` counts the sessions opened, so that what the
// stream's reader keeps of a session is known to be stale in the next.
struct PluginState {
    bool initialized;
    vr::IVRSystem* system;
    IVRRawIMUData* rawImu;
    vr::IOBufferHandle_t imuStreams[vr::k_unMaxTrackedDeviceCount];
    uint32_t sessions;
};

extern PluginState pluginState;

// Every query answers as if closed unless this holds.
inline bool sessionUsable() {
    return pluginState.initialized && pluginState.system != nullptr;
}

}  // namespace tamberlane

#endif
