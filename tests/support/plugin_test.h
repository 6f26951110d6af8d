// The shared setup of the library's suites: a scenario reset to its
// defaults, a freshly loaded library (all zero, "Unknown"), and the
// runtime's call log emptied; afterwards the session is closed and the
// library unloaded.
#ifndef TAMBERLANE_TESTS_PLUGIN_TEST_H
#define TAMBERLANE_TESTS_PLUGIN_TEST_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_library.h"
#include "plugin.h"
#include "runtime_control.h"
#include "stderr_capture.h"

namespace testhost {

using Calls = std::vector<std::string>;

// The calls a successful open makes in the default scenario.
inline Calls openingCalls() {
    return {"Init(3, null)", "IsInterfaceVersionValid(\"IVRSystem_022\")",
            "GetGenericInterface(\"IVRSystem_022\")", "GetGenericInterface(\"IVRRawIMUData_001\")",
            "System.GetStringTrackedDeviceProperty(0, 1000, 256, error=0)"};
}

// Names parameterised cases after their `what` member.
struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& test) const {
        return test.param.what;
    }
};

class PluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime().Reset();
        plugin = loadPlugin(tamberlane_host::pluginBesideExecutable());
        ASSERT_NE(plugin.library, nullptr);
    }

    void TearDown() override {
        if (plugin.library != nullptr) {
            plugin.ShutdownPlugin();
        }
        unloadPlugin(plugin);
    }

    // Opens a session and forgets the calls it made and what it said.
    void open() {
        StderrCapture quiet;
        ASSERT_TRUE(plugin.InitializePlugin());
        runtime().ClearCallLog();
    }

    static Calls calls() { return runtime().takeCalls(); }
    static const RuntimeControl& rt() { return runtime(); }

    Plugin plugin = {};
};

}  // namespace testhost

#endif
