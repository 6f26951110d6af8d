/*
 * Prepares the process to use the runtime in the folder beside the executable and hands back its
 * control functions. takeRuntime creates the config and log folders, sets the three variables,
 * loads the module and then looks up each function by name. A failed load or lookup prints its
 * reason to stderr and aborts, so a returned RuntimeControl has no null pointer.
 */
#include "project_runtime.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "host_library.h"
#include "tamberlane_runtime_layout.h"

namespace tamberlane_host {
namespace {

template <typename Function>
void resolve(void* module, const char* name, Function& function) {
    // The cast takes its type from the field passed in, so each field must have the signature of
    // the export it is looked up by.
    function = reinterpret_cast<Function>(findSymbol(module, name));
    if (function == nullptr) {
        std::fprintf(stderr, "the runtime module does not export %s\n", name);
        std::abort();
    }
}

}  // namespace

std::string runtimeFolder() {
    return executableFolder() + "runtime";
}

std::string runtimeModulePath() {
    // No separator is added between the two parts, so kModule has to bring its own.
    return runtimeFolder() + tamberlane_runtime_layout::kModule;
}

RuntimeControl takeRuntime() {
    // The official openvr_api skips its path registry only with all three
    // set, and wants the two folders to exist.
    const std::string config = executableFolder() + "vr-config";
    const std::string log = executableFolder() + "vr-log";
    std::error_code ignored;
    // A folder that already exists is no error, so repeated runs pass through here; a real failure
    // is not reported at this point.
    std::filesystem::create_directories(config, ignored);
    std::filesystem::create_directories(log, ignored);
    setEnvironment("VR_OVERRIDE", runtimeFolder());
    setEnvironment("VR_CONFIG_PATH", config);
    setEnvironment("VR_LOG_PATH", log);
    // The handle is deliberately not closed: the pointers returned below are valid only while the
    // module stays loaded.
    void* module = openLibrary(runtimeModulePath());
    if (module == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s\n", runtimeModulePath().c_str(),
                     lastLoadError().c_str());
        std::abort();
    }
    RuntimeControl control = {};
// The argument serves as both field name and export suffix: Reset fills control.Reset from
// "TamberlaneRuntime_Reset". A field added to RuntimeControl needs its own row here, or it stays
// null.
#define TAMBERLANE_RESOLVE(name) resolve(module, "TamberlaneRuntime_" #name, control.name)
    TAMBERLANE_RESOLVE(Reset);
    TAMBERLANE_RESOLVE(SetInitError);
    TAMBERLANE_RESOLVE(SetSystemServed);
    TAMBERLANE_RESOLVE(SetSystemVersionValid);
    TAMBERLANE_RESOLVE(SetRawImuServed);
    TAMBERLANE_RESOLVE(SetIoBufferServed);
    TAMBERLANE_RESOLVE(SetTrackingSystemName);
    TAMBERLANE_RESOLVE(SetHeadset);
    TAMBERLANE_RESOLVE(SetAngularVelocity);
    TAMBERLANE_RESOLVE(SetPosesWritten);
    TAMBERLANE_RESOLVE(ScriptRawImu);
    TAMBERLANE_RESOLVE(ScriptIoBuffer);
    TAMBERLANE_RESOLVE(SetSerialNumber);
    TAMBERLANE_RESOLVE(ScriptImuStream);
    TAMBERLANE_RESOLVE(PushImuStreamSamples);
    TAMBERLANE_RESOLVE(SetImuCalibration);
    TAMBERLANE_RESOLVE(SetImuTransform);
    TAMBERLANE_RESOLVE(SetDevice);
    TAMBERLANE_RESOLVE(PushDeviceStreamSamples);
    TAMBERLANE_RESOLVE(Simulate);
    TAMBERLANE_RESOLVE(SimulatedMotion);
    TAMBERLANE_RESOLVE(SetManualClock);
    TAMBERLANE_RESOLVE(SetCallLogEnabled);
    TAMBERLANE_RESOLVE(ClearCallLog);
    TAMBERLANE_RESOLVE(CallCount);
    TAMBERLANE_RESOLVE(Call);
    TAMBERLANE_RESOLVE(DroppedCalls);
#undef TAMBERLANE_RESOLVE
    return control;
}

}  // namespace tamberlane_host
