#include "runtime_control.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform.h"

namespace testhost {
namespace {

template <typename Function>
void resolve(void* module, const char* name, Function& function) {
    function = reinterpret_cast<Function>(findSymbol(module, name));
    if (function == nullptr) {
        std::fprintf(stderr, "the runtime module does not export %s\n", name);
        std::abort();
    }
}

RuntimeControl loadRuntime() {
    setEnvironment("VR_OVERRIDE", runtimeFolder());
    setEnvironment("VR_CONFIG_PATH", executableFolder() + "vr-config");
    setEnvironment("VR_LOG_PATH", executableFolder() + "vr-log");
    void* module = openLibrary(runtimeModulePath());
    if (module == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s\n", runtimeModulePath().c_str(),
                     lastLoadError().c_str());
        std::abort();
    }
    RuntimeControl control = {};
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
    TAMBERLANE_RESOLVE(ScriptRawImu);
    TAMBERLANE_RESOLVE(ScriptIoBuffer);
    TAMBERLANE_RESOLVE(Simulate);
    TAMBERLANE_RESOLVE(SimulatedMotion);
    TAMBERLANE_RESOLVE(SetCallLogEnabled);
    TAMBERLANE_RESOLVE(ClearCallLog);
    TAMBERLANE_RESOLVE(CallCount);
    TAMBERLANE_RESOLVE(Call);
    TAMBERLANE_RESOLVE(DroppedCalls);
#undef TAMBERLANE_RESOLVE
    return control;
}

}  // namespace

std::vector<std::string> RuntimeControl::takeCalls() const {
    EXPECT_EQ(DroppedCalls(), 0u) << "the runtime's call log overflowed";
    std::vector<std::string> calls;
    for (uint32_t i = 0; i < CallCount(); ++i) {
        calls.emplace_back(Call(i));
    }
    ClearCallLog();
    return calls;
}

void RuntimeControl::setName(const std::string& bytes, int32_t propertyError) const {
    SetTrackingSystemName(bytes.data(), static_cast<uint32_t>(bytes.size()), propertyError);
}

const RuntimeControl& runtime() {
    static const RuntimeControl control = loadRuntime();
    return control;
}

}  // namespace testhost
