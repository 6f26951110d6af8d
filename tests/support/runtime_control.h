// The runtime module's control functions, resolved from the very module
// openvr_api loads. The test host keeps its own handle on the module so
// that a scenario survives the module being unloaded by openvr_api.
#ifndef TAMBERLANE_TESTS_RUNTIME_CONTROL_H
#define TAMBERLANE_TESTS_RUNTIME_CONTROL_H

#include <tamberlane_runtime.h>

#include <string>
#include <vector>

namespace testhost {

struct RuntimeControl {
    decltype(&::TamberlaneRuntime_Reset) Reset;
    decltype(&::TamberlaneRuntime_SetInitError) SetInitError;
    decltype(&::TamberlaneRuntime_SetSystemServed) SetSystemServed;
    decltype(&::TamberlaneRuntime_SetSystemVersionValid) SetSystemVersionValid;
    decltype(&::TamberlaneRuntime_SetRawImuServed) SetRawImuServed;
    decltype(&::TamberlaneRuntime_SetIoBufferServed) SetIoBufferServed;
    decltype(&::TamberlaneRuntime_SetTrackingSystemName) SetTrackingSystemName;
    decltype(&::TamberlaneRuntime_SetHeadset) SetHeadset;
    decltype(&::TamberlaneRuntime_SetAngularVelocity) SetAngularVelocity;
    decltype(&::TamberlaneRuntime_ScriptRawImu) ScriptRawImu;
    decltype(&::TamberlaneRuntime_ScriptIoBuffer) ScriptIoBuffer;
    decltype(&::TamberlaneRuntime_Simulate) Simulate;
    decltype(&::TamberlaneRuntime_SimulatedMotion) SimulatedMotion;
    decltype(&::TamberlaneRuntime_SetCallLogEnabled) SetCallLogEnabled;
    decltype(&::TamberlaneRuntime_ClearCallLog) ClearCallLog;
    decltype(&::TamberlaneRuntime_CallCount) CallCount;
    decltype(&::TamberlaneRuntime_Call) Call;
    decltype(&::TamberlaneRuntime_DroppedCalls) DroppedCalls;

    // The log since the last call of takeCalls, which clears it.
    std::vector<std::string> takeCalls() const;
    void setName(const std::string& bytes, int32_t propertyError = 0) const;
};

// Loads the module once per process and points VR_OVERRIDE,
// VR_CONFIG_PATH and VR_LOG_PATH at the test runtime.
const RuntimeControl& runtime();

}  // namespace testhost

#endif
