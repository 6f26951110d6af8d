/*
 * Checks how the library opens, fails to open, closes and reopens, through three things: the
 * runtime's call log, the text on standard error and the driver name. Each test scripts the
 * runtime first, because the library asks for its interfaces and the name during InitializePlugin.
 * Reading calls() also empties the log, so each expectation covers only what happened since the
 * previous read, and open() leaves the log empty as well.
 */
#include <cstdio>
#include <string>

#include "plugin_test.h"
#include "scenario.h"
#include "stderr_capture.h"

namespace testhost {
namespace {

using Lifecycle = PluginTest;

// Expected wherever a test opens without scripting the raw IMU interface.
const char kNoRawImuLine[] = "Failed to get interface IVRRawIMUData_001: 105\n";

// Closing a library that was not opened must reach neither the runtime nor standard error.
TEST_F(Lifecycle, AFreshLoadIsClosedAndNamedUnknown) {
    StderrCapture err;
    EXPECT_STREQ(plugin.GetDriverName(), "Unknown");
    plugin.ShutdownPlugin();
    EXPECT_EQ(calls(), Calls{});
    EXPECT_EQ(err.text(), "");
}

TEST_F(Lifecycle, OpensClosesAndReopensFetchingEveryInterfaceAfresh) {
    rt().setName(std::string("lighthouse") + '\0');
    StderrCapture err;

    EXPECT_TRUE(plugin.InitializePlugin());
    EXPECT_EQ(calls(), openingCalls());
    EXPECT_STREQ(plugin.GetDriverName(), "lighthouse");

    plugin.ShutdownPlugin();
    EXPECT_EQ(calls(), Calls{"Cleanup()"});
    // Closing keeps the name; only a later successful read replaces it.
    EXPECT_STREQ(plugin.GetDriverName(), "lighthouse");

    EXPECT_TRUE(plugin.InitializePlugin());
    EXPECT_EQ(calls(), openingCalls());
    // The raw interface is requested again on the second open, so its error is reported once per
    // open.
    EXPECT_EQ(err.text(), std::string(kNoRawImuLine) + kNoRawImuLine);
}

// `handedOut` and `error` are set separately because the runtime can return a pointer together
// with an error, or a null without one. `used` is the expected outcome, true only for a pointer
// with error 0.
struct RawImuAnswer {
    const char* what;
    bool handedOut;
    int32_t error;
    bool used;
};

class RawImuInterface : public PluginTest, public ::testing::WithParamInterface<RawImuAnswer> {};

// A non-zero error means not served, whatever pointer comes with it; only
// an error is reported.
TEST_P(RawImuInterface, IsUsedOnlyWithoutAnErrorAndAnErrorIsReported) {
    const RawImuAnswer& c = GetParam();
    rt().SetRawImuServed(c.handedOut, c.error);
    scriptRawImu(TAMBERLANE_RUNTIME_GYROSCOPE, {delivers(1, 2, 3)});
    scriptRawImu(TAMBERLANE_RUNTIME_TIMESTAMP, {delivers(0, 0, 0, 1.0)});
    {
        // The block limits the capture to the open, the only step whose messages are checked here.
        StderrCapture err;
        EXPECT_TRUE(plugin.InitializePlugin());
        EXPECT_EQ(err.text(), c.error == 0 ? std::string()
                                           : "Failed to get interface IVRRawIMUData_001: " +
                                                 std::to_string(c.error) + "\n");
    }
    EXPECT_EQ(calls(), openingCalls());
    float g[3];
    double t = 0.0;
    // Succeeds whichever source answers, so the call log has to show which one was used.
    EXPECT_TRUE(plugin.GetRawGyroscopeData(&g[0], &g[1], &g[2]));
    // The timestamp has no source besides the raw interface, so its result equals `used`.
    EXPECT_EQ(plugin.GetIMUSampleTimestamp(&t), c.used);
    // Kept in a variable because a second calls() would return an empty log.
    const Calls asked = calls();
    // Must stop the test here, since front() on an empty list is undefined.
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), c.used ? "RawImu.GetGyroscopeData()"
                                    : "System.GetDeviceToAbsoluteTrackingPose(2, 0, 64)");
    if (!c.used) {
        for (const std::string& call : asked) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test.
            EXPECT_EQ(call.rfind("RawImu.", 0), std::string::npos) << call;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RawImuInterface,
    ::testing::Values(RawImuAnswer{"Served", true, 0, true},
                      RawImuAnswer{"NotServed", false, 105, false},
                      RawImuAnswer{"NotServedWithTheRuntimesCode", false, 121, false},
                      // 5000 is a code no init-error enum lists.
                      RawImuAnswer{"NotServedWithACodeNoEnumLists", false, 5000, false},
                      RawImuAnswer{"PointerWithAnError", true, 121, false},
                      RawImuAnswer{"NullWithoutAnError", false, 0, false}),
    CaseName());

// A host whose standard error is fully buffered still finds each line on
// the descriptor when InitializePlugin returns: the library flushes.
TEST_F(Lifecycle, BothLinesAreFlushedThroughAFullyBufferedStderr) {
    // Static, because the stream keeps using the buffer after setvbuf returns, until it is
    // switched back below.
    static char buffer[4096];
    std::fflush(stderr);
    StderrCapture err;
    ASSERT_EQ(std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer), 0);
    EXPECT_TRUE(plugin.InitializePlugin());
    // Read from the descriptor before the test flushes anything itself, so text can be there only
    // if the library flushed it.
    const std::string rawImuLine = err.onDescriptor();
    // Without this close the next InitializePlugin would find the session open and return success
    // without meeting the scripted error.
    plugin.ShutdownPlugin();
    rt().SetInitError(108);
    EXPECT_FALSE(plugin.InitializePlugin());
    // The descriptor still holds the first line, so its length is skipped to leave only the
    // second.
    const std::string initLine = err.onDescriptor().substr(rawImuLine.size());
    std::fflush(stderr);
    // Takes the stream off the local buffer again before the results are judged.
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    EXPECT_EQ(rawImuLine, kNoRawImuLine);
    EXPECT_EQ(initLine, "Failed to initialize OpenVR: 108\n");
}

// The second open reports success but must not repeat the raw IMU line or any runtime request.
TEST_F(Lifecycle, ASecondOpenAsksNothingAndSaysNothing) {
    open();
    StderrCapture err;
    EXPECT_TRUE(plugin.InitializePlugin());
    EXPECT_EQ(calls(), Calls{});
    EXPECT_EQ(err.text(), "");
}

// The log covers both closes, so a second Cleanup would show up here.
TEST_F(Lifecycle, ClosingTwiceClosesOnce) {
    open();
    plugin.ShutdownPlugin();
    plugin.ShutdownPlugin();
    EXPECT_EQ(calls(), Calls{"Cleanup()"});
}

// `bytes` is a std::string because the runtime's answer can contain NULs or lack a final one,
// which a plain C string could not express.
struct NameCase {
    const char* what;
    std::string bytes;
    int32_t propertyError;
    std::string expected;
};

class TrackingSystemName : public PluginTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(TrackingSystemName, IsTakenUpToItsFirstNulAndNeverPastTheBuffer) {
    const NameCase& c = GetParam();
    // Must be set before the open, the only point at which the name is read.
    rt().setName(c.bytes, c.propertyError);
    ASSERT_TRUE(plugin.InitializePlugin());
    EXPECT_EQ(std::string(plugin.GetDriverName()), c.expected);
}

// The limits sit around a 256-byte buffer: 255 characters and a NUL fit exactly, while 256 or 300
// without one are cut to 255. The explicit length 6 keeps the bytes after the first NUL in the
// input. Cases with an error expect "Unknown" because no earlier read has set a name.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrackingSystemName,
    ::testing::Values(
        NameCase{"Plain", std::string("oculus") + '\0', 0, "oculus"},
        NameCase{"Empty", std::string(1, '\0'), 0, ""},
        NameCase{"StopsAtTheFirstNul", std::string("ab\0cd\0", 6), 0, "ab"},
        NameCase{"Longest", std::string(255, 'n') + '\0', 0, std::string(255, 'n')},
        NameCase{"UnterminatedBuffer", std::string(256, 'u'), 0, std::string(255, 'u')},
        NameCase{"UnterminatedAndLonger", std::string(300, 'v'), 0, std::string(255, 'v')},
        NameCase{"BufferTooSmall", std::string(256, 'w'), 3, "Unknown"},
        NameCase{"NotProvided", std::string("ignored") + '\0', 7, "Unknown"},
        NameCase{"ErrorNoEnumLists", std::string("ignored") + '\0', 16, "Unknown"}),
    CaseName());

// Three sessions in one load: a good name, a read that fails with error 6 and leaves "first" in
// place, then a good read that replaces it, which shows that the failure does not stick.
TEST_F(Lifecycle, AFailedNameReadKeepsThePreviousName) {
    rt().setName(std::string("first") + '\0');
    open();
    plugin.ShutdownPlugin();

    rt().setName(std::string("second") + '\0', 6);
    ASSERT_TRUE(plugin.InitializePlugin());
    EXPECT_STREQ(plugin.GetDriverName(), "first");
    plugin.ShutdownPlugin();

    rt().setName(std::string("third") + '\0');
    ASSERT_TRUE(plugin.InitializePlugin());
    EXPECT_STREQ(plugin.GetDriverName(), "third");
}

TEST_F(Lifecycle, UnloadingForgetsTheName) {
    rt().setName(std::string("remembered") + '\0');
    open();
    plugin.ShutdownPlugin();
    unloadPlugin(plugin);
    // The function pointers of the unloaded library are no longer valid, so `plugin` must be
    // replaced before the next call.
    plugin = loadPlugin(tamberlane_host::pluginBesideExecutable());
    EXPECT_STREQ(plugin.GetDriverName(), "Unknown");
}

// `reported` can differ from `initError`: when Init succeeds but the version is refused,
// `initError` is 0 and the message says 105.
struct InitFailure {
    const char* what;
    int32_t initError;
    bool versionValid;
    Calls calls;
    int32_t reported;
};

class FailedInit : public PluginTest, public ::testing::WithParamInterface<InitFailure> {};

TEST_P(FailedInit, StaysClosedSaysWhyAndRetriesInFull) {
    const InitFailure& c = GetParam();
    rt().SetInitError(c.initError);
    rt().SetSystemVersionValid(c.versionValid);
    {
        StderrCapture err;
        EXPECT_FALSE(plugin.InitializePlugin());
        EXPECT_EQ(err.text(), "Failed to initialize OpenVR: " + std::to_string(c.reported) + "\n");
    }
    // Also shows where the open stopped: a failed Init is followed by nothing, while a refused
    // version is followed by a Cleanup that undoes the successful Init.
    EXPECT_EQ(calls(), c.calls);
    EXPECT_STREQ(plugin.GetDriverName(), "Unknown");

    plugin.ShutdownPlugin();
    EXPECT_EQ(calls(), Calls{}) << "a failed open leaves nothing to close";

    // Both causes of failure are cleared, so the retry must run the complete opening sequence
    // rather than resume or remember the failure.
    rt().SetInitError(0);
    rt().SetSystemVersionValid(true);
    rt().SetRawImuServed(true, 0);
    EXPECT_TRUE(plugin.InitializePlugin());
    EXPECT_EQ(calls(), openingCalls());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedInit,
    ::testing::Values(InitFailure{"NoHeadset", 108, true, {"Init(3, null)"}, 108},
                      InitFailure{"NoServerForBackgroundApps", 121, true, {"Init(3, null)"}, 121},
                      InitFailure{"SystemVersionNotValid",
                                  0,
                                  false,
                                  {"Init(3, null)", "IsInterfaceVersionValid(\"IVRSystem_022\")",
                                   "Cleanup()"},
                                  105}),
    CaseName());

// The open succeeds without the system interface, but the sequence ends after the raw IMU request,
// since there is nothing to read the name from.
TEST_F(Lifecycle, NoSystemInterfaceOpensButSkipsTheNameRead) {
    rt().SetSystemServed(false);
    rt().setName(std::string("never read") + '\0');
    StderrCapture err;
    EXPECT_TRUE(plugin.InitializePlugin());
    EXPECT_EQ(calls(), (Calls{"Init(3, null)", "IsInterfaceVersionValid(\"IVRSystem_022\")",
                              "GetGenericInterface(\"IVRSystem_022\")",
                              "GetGenericInterface(\"IVRRawIMUData_001\")"}));
    EXPECT_EQ(err.text(), kNoRawImuLine);
    EXPECT_STREQ(plugin.GetDriverName(), "Unknown");

    EXPECT_TRUE(plugin.InitializePlugin()) << "the session is open";
    plugin.ShutdownPlugin();
    // One expectation for two calls: the repeated open asked nothing, and the close still released
    // the session.
    EXPECT_EQ(calls(), Calls{"Cleanup()"});
}

}  // namespace
}  // namespace testhost
