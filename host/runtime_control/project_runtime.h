// The project's own runtime as the suites and benchmarks use it: where it
// lies beside their executables, and its control functions, resolved from
// the very module openvr_api loads.
#ifndef TAMBERLANE_HOST_PROJECT_RUNTIME_H
#define TAMBERLANE_HOST_PROJECT_RUNTIME_H

#include <tamberlane_runtime.h>

#include <string>

namespace tamberlane_host {

std::string runtimeFolder();
std::string runtimeModulePath();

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
    decltype(&::TamberlaneRuntime_SetPosesWritten) SetPosesWritten;
    decltype(&::TamberlaneRuntime_ScriptRawImu) ScriptRawImu;
    decltype(&::TamberlaneRuntime_ScriptIoBuffer) ScriptIoBuffer;
    decltype(&::TamberlaneRuntime_SetSerialNumber) SetSerialNumber;
    decltype(&::TamberlaneRuntime_ScriptImuStream) ScriptImuStream;
    decltype(&::TamberlaneRuntime_PushImuStreamSamples) PushImuStreamSamples;
    decltype(&::TamberlaneRuntime_SetImuCalibration) SetImuCalibration;
    decltype(&::TamberlaneRuntime_SetImuTransform) SetImuTransform;
    decltype(&::TamberlaneRuntime_SetDevice) SetDevice;
    decltype(&::TamberlaneRuntime_PushDeviceStreamSamples) PushDeviceStreamSamples;
    decltype(&::TamberlaneRuntime_Simulate) Simulate;
    decltype(&::TamberlaneRuntime_SimulatedMotion) SimulatedMotion;
    decltype(&::TamberlaneRuntime_SetManualClock) SetManualClock;
    decltype(&::TamberlaneRuntime_SetCallLogEnabled) SetCallLogEnabled;
    decltype(&::TamberlaneRuntime_ClearCallLog) ClearCallLog;
    decltype(&::TamberlaneRuntime_CallCount) CallCount;
    decltype(&::TamberlaneRuntime_Call) Call;
    decltype(&::TamberlaneRuntime_DroppedCalls) DroppedCalls;
};

// Points VR_OVERRIDE, VR_CONFIG_PATH and VR_LOG_PATH at the runtime beside
// the executable, loads its module and keeps it loaded for the process's
// life, so that a scenario outlives openvr_api's loads and unloads. Stops
// the process when the module or a control function is missing.
RuntimeControl takeRuntime();

}  // namespace tamberlane_host

#endif
