// What the suites of the simulated SteamVR session share: the steamvr
// variant at each case's start, and at its end the manual clock and the
// settings a case may have set put back.
#ifndef TAMBERLANE_TESTS_LIBRARY_STEAMVR_FIXTURE_H
#define TAMBERLANE_TESTS_LIBRARY_STEAMVR_FIXTURE_H

#include "host_library.h"
#include "plugin_test.h"

namespace testhost {

class SteamVrSession : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        ASSERT_TRUE(rt().Simulate("steamvr"));
    }
    void TearDown() override {
        PluginTest::TearDown();
        rt().SetManualClock(false, 0.0);
        tamberlane_host::unsetEnvironment("TAMBERLANE_SIMULATED_STREAM_EVENTS");
        tamberlane_host::unsetEnvironment("TAMBERLANE_SIMULATED_MOTION");
    }
};

}  // namespace testhost

#endif
