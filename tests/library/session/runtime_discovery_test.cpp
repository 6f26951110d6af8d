// openvr_api's way of finding the runtime, seen through InitializePlugin:
// each broken installation gives the error code the real library reports.
#include <filesystem>
#include <string>

#include "openvr_api_in_use.h"
#include "plugin_test.h"
#include "stderr_capture.h"
#include "tamberlane_runtime_layout.h"

namespace testhost {
namespace {

namespace fs = std::filesystem;

struct Installation {
    const char* what;
    // Builds the broken runtime folder under `root` and returns what
    // VR_OVERRIDE should hold, or "" to leave it unset.
    std::string (*build)(const fs::path& root);
    int32_t error;
    // The official library reads the per-user path registry instead, which
    // differs from machine to machine.
    bool standInOnly = false;
};

std::string modulePathIn(const fs::path& runtime) {
    return runtime.string() + tamberlane_runtime_layout::kModule;
}

const Installation kInstallations[] = {
    {"NoOverride", [](const fs::path&) { return std::string(); }, 110, true},
    {"NoRuntimeFolder", [](const fs::path& root) { return (root / "absent").string(); }, 100},
    {"NoBinFolder",
     [](const fs::path& root) {
         fs::create_directories(root / "empty");
         return (root / "empty").string();
     },
     101},
    {"NoModule",
     [](const fs::path& root) {
         fs::create_directories(fs::path(modulePathIn(root / "nomodule")).parent_path());
         return (root / "nomodule").string();
     },
     102},
    {"ModuleWithoutFactory",
     [](const fs::path& root) {
         const fs::path module = modulePathIn(root / "nofactory");
         fs::create_directories(module.parent_path());
         // Not overwrite_existing: mingw-w64's libstdc++ refuses it.
         fs::remove(module);
         fs::copy_file(tamberlane_host::pluginBesideExecutable(), module);
         return (root / "nofactory").string();
     },
     104},
};

class RuntimeDiscovery : public PluginTest, public ::testing::WithParamInterface<Installation> {
protected:
    void TearDown() override {
        tamberlane_host::setEnvironment("VR_OVERRIDE", tamberlane_host::runtimeFolder());
        PluginTest::TearDown();
    }
};

TEST_P(RuntimeDiscovery, ReportsTheRealLibrarysErrorCode) {
    if (GetParam().standInOnly && officialOpenVrApiBeside()) {
        GTEST_SKIP() << "the official openvr_api reads this machine's path registry";
    }
    const fs::path root = fs::path(tamberlane_host::executableFolder()) / "broken-runtimes";
    const std::string folder = GetParam().build(root);
    if (folder.empty()) {
        tamberlane_host::unsetEnvironment("VR_OVERRIDE");
    } else {
        tamberlane_host::setEnvironment("VR_OVERRIDE", folder);
    }
    StderrCapture err;
    EXPECT_FALSE(plugin.InitializePlugin());
    EXPECT_EQ(err.text(),
              "Failed to initialize OpenVR: " + std::to_string(GetParam().error) + "\n");
    EXPECT_EQ(calls(), Calls{}) << "the scripted runtime was never reached";
}

INSTANTIATE_TEST_SUITE_P(Installations, RuntimeDiscovery, ::testing::ValuesIn(kInstallations),
                         CaseName());

}  // namespace
}  // namespace testhost
