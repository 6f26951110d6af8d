// The shared setup of the replay suites: a session opened on a replay
// variant, its settings and the manual clock cleared afterwards, and a
// sample read whole.
#ifndef TAMBERLANE_TESTS_REPLAY_FIXTURE_H
#define TAMBERLANE_TESTS_REPLAY_FIXTURE_H

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

#include "plugin_test.h"
#include "probe.h"

namespace testhost {

struct Row {
    double t;
    float g[3];
    float a[3];
};

inline void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Replay : public PluginTest {
protected:
    void TearDown() override {
        PluginTest::TearDown();
        rt().SetManualClock(false, 0.0);
        for (const char* name : {"TAMBERLANE_REPLAY_LOOP", "TAMBERLANE_REPLAY_AXES",
                                 "TAMBERLANE_REPLAY_ACCEL_SIGN", "TAMBERLANE_SIMULATED_HEADSET"}) {
            tamberlane_host::unsetEnvironment(name);
        }
        runtime().Reset();
    }

    static std::string file(const std::string& name) {
        return tamberlane_host::executableFolder() + name;
    }

    // Opens a session on the replay `variant` ("replay-step:PATH", ...).
    void openReplay(const std::string& variant) {
        ASSERT_TRUE(rt().Simulate(variant.c_str())) << variant;
        StderrCapture err;
        ASSERT_TRUE(plugin.InitializePlugin()) << err.text();
    }

    // What the runtime and the library say when `variant` cannot open.
    std::string refusal(const std::string& variant) { return refusal(variant.c_str()); }
    // The same for the variant TAMBERLANE_SIMULATED_HEADSET names.
    std::string refusalOfTheSetting() { return refusal(nullptr); }

private:
    std::string refusal(const char* variant) {
        EXPECT_TRUE(rt().Simulate(variant)) << (variant != nullptr ? variant : "the setting");
        StderrCapture err;
        EXPECT_FALSE(plugin.InitializePlugin());
        return err.text();
    }

protected:
    Row complete(bool expected = true) {
        Row r = {};
        EXPECT_EQ(plugin.GetCompleteIMUSampleData(&r.t, &r.g[0], &r.g[1], &r.g[2], &r.a[0], &r.a[1],
                                                  &r.a[2]),
                  expected);
        return r;
    }
};

// Records `count` rows of what the runtime now offers into `path` with the
// probe, from `source`.
inline void record(const Plugin& plugin, const std::string& path, long count,
                   probe::Source source = probe::Source::Auto, bool calibrate = false,
                   const std::string& device = "") {
    probe::Options options;
    options.format = probe::Format::Json;
    options.source = source;
    options.calibrate = calibrate;
    std::string error;
    options.deviceGiven = !device.empty();
    ASSERT_TRUE(device.empty() || probe::parseDeviceChoice(device, options.device, error));
    options.count = count;
    options.rate_hz = 2000.0;
    options.recordPath = path;
    std::ostringstream out, err;
    volatile std::sig_atomic_t stop = 0;
    StderrCapture quiet;
    ASSERT_EQ(probe::runProbe(options, "lib", plugin, out, err, stop), probe::kSuccess)
        << err.str();
}

// The runtime's refusal of a recording, then the library's line.
inline std::string replayRefused(const std::string& path, const std::string& reason) {
    return "tamberlane runtime: cannot replay \"" + path + "\": " + reason +
           "\nFailed to initialize OpenVR: 108\n";
}

}  // namespace testhost

#endif
