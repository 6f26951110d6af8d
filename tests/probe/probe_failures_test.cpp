// The probe's failures: a failed open, a session it cannot use, lost
// output, a stop request and outputs it cannot write; the session is
// always closed.
#include <string>

#include "json_value.h"
#include "probe_fixture.h"
#include "project_runtime.h"
#include "runtime_messages/openvr_api_hint.h"
#include "text/shown_text.h"

namespace testhost {
namespace {

TEST_F(Probe, AFailedOpenShowsTheLibrarysLineAndExitsWithItsCode) {
    rt().SetInitError(108);
    StderrCapture processStderr;
    EXPECT_EQ(run(probe::Format::Table, 2), probe::kInitializeFailed);
    EXPECT_EQ(processStderr.text(), "Failed to initialize OpenVR: 108\n");
    // Nothing but the library's line: the hint says what to do.
    EXPECT_NE(err.str().find("InitializePlugin failed with runtime error 108 "
                             "(VRInitError_Init_HmdNotFound): no headset was found; connect it "
                             "and start SteamVR (the library's line above"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(out.str(), "");
}

TEST_F(Probe, AFailedOpenIsExplainedWithWhatToDo) {
    rt().SetInitError(110);
    StderrCapture processStderr;
    EXPECT_EQ(run(probe::Format::Json, 1), probe::kInitializeFailed);
    EXPECT_EQ(processStderr.text(), "Failed to initialize OpenVR: 110\n");
    EXPECT_EQ(
        err.str(),
        "tamberlane-probe: InitializePlugin failed with runtime error 110 "
        "(VRInitError_Init_PathRegistryNotFound): no OpenVR runtime is installed or "
        "registered; start SteamVR, or set VR_OVERRIDE, VR_CONFIG_PATH and VR_LOG_PATH to "
        "use another runtime (the library's line above: \"Failed to initialize OpenVR: "
        "110\")\n" +
            // With the stand-in beside, its reach (a case of its own checks the words).
            probe::standInOpenVrApiHint() +
            // The suites' runtime lies beside them, as a build's does.
            "tamberlane-probe: the simulated runtime of this build is in " +
            probe::shownPath(tamberlane_host::runtimeFolder()) +
            "; to use it, set VR_OVERRIDE=" + probe::shownPath(tamberlane_host::runtimeFolder()) +
            ", and VR_CONFIG_PATH and VR_LOG_PATH to two folders that exist\n");
}

TEST_F(Probe, ASessionWithoutASystemInterfaceIsAFailure) {
    rt().SetSystemServed(false);
    StderrCapture quiet;
    EXPECT_EQ(run(probe::Format::Json, 3), probe::kInitializeFailed);
    EXPECT_NE(err.str().find("handed out no system interface"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
    calls();
    EXPECT_EQ(calls(), Calls{}) << "the session was closed";
}

// Takes a few bytes, then fails as a full disk does.
class FullDisk : public std::streambuf {
protected:
    int overflow(int c) override { return ++written_ < 64 ? c : traits_type::eof(); }

private:
    int written_ = 0;
};

TEST_F(Probe, LostOutputIsAFailure) {
    FullDisk disk;
    std::ostream full(&disk);
    probe::Options options;
    options.format = probe::Format::Csv;
    options.count = 1000;
    options.rate_hz = 10000.0;
    StderrCapture quiet;
    EXPECT_EQ(probe::runProbe(options, "lib", plugin, full, err, stop), probe::kOutputLost);
    EXPECT_NE(err.str().find("samples were lost"), std::string::npos) << err.str();
    EXPECT_LT(calls().size(), 1000u) << "sampling stops once the output is gone";
}

TEST_F(Probe, AStopRequestEndsTheStreamAndClosesTheSession) {
    stop = 1;
    EXPECT_EQ(run(probe::Format::Json, 1000), probe::kSuccess);
    const Calls asked = calls();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), "Cleanup()");
    EXPECT_NE(out.str().find("{\"type\":\"summary\",\"samples\":0,"), std::string::npos);
    // Stopped before the first sample: nothing to blame on the headset.
    out.str("");
    EXPECT_EQ(run(probe::Format::Table, 1000), probe::kSuccess);
    EXPECT_NE(out.str().find("Quality: no sample was read (stopped before the first)"),
              std::string::npos)
        << out.str();
    EXPECT_EQ(out.str().find("is the headset connected?"), std::string::npos) << out.str();
}

TEST_F(Probe, UnwritableOutputFilesAreFoundBeforeTheSessionOpens) {
    const std::string path = tamberlane_host::executableFolder() + "no-such-folder/out";
    EXPECT_EQ(run(probe::Format::Csv, 1, path), probe::kOutputNotWritable);
    // As every path the probe shows: quoted and shortened when it is long.
    EXPECT_EQ(err.str(), "tamberlane-probe: cannot write the plot to " + probe::shownPath(path) +
                             ": No such file or directory\n");
    EXPECT_EQ(out.str(), "");

    err.str("");
    probe::Options options;
    options.recordPath = path;
    EXPECT_EQ(probe::runProbe(options, "lib", plugin, out, err, stop), probe::kOutputNotWritable);
    EXPECT_EQ(err.str(), "tamberlane-probe: cannot write the recording to " +
                             probe::shownPath(path) + ": No such file or directory\n");
    EXPECT_EQ(calls(), Calls{}) << "no session was opened";
}

}  // namespace
}  // namespace testhost
