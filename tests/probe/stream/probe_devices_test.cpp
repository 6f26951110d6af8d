// --device and --list-devices against scripted devices: the list as the
// library gives it, a role followed when it passes to another controller,
// and a library older than the list said, not guessed around.
#include <thread>
#include <vector>

#include "probe_fixture.h"
#include "stderr_capture.h"

namespace testhost {
namespace {

// Runs the probe on devices that the scripted runtime announces: it lists them, reads the one a
// role names, and refuses a choice that cannot be met. SetUp adds a left and a right controller,
// pushTo fills a device's stream before the run, and options turns the text of a --device choice
// into what runProbe takes. runProbe keeps the calling thread until it is done, so a change in the
// middle of a run has to come from a second thread.
class ProbeDevices : public Probe {
protected:
    void SetUp() override {
        Probe::SetUp();
        // As the list test shows, class 2 is a controller, and role 1 is the left hand and 2 the
        // right.
        rt().SetDevice(2, 2, 1, true, "LHR-LEFT0001");
        rt().SetDevice(3, 2, 2, true, "LHR-RIGHT002");
    }

    // Timestamps rise by 2 ms from the given start, so 40 samples from 10.0 end at 10.078. Starts
    // far apart let a test tell by the time alone which device a sample came from.
    void pushTo(uint32_t device, double from, int count) {
        std::vector<TamberlaneRuntimeStreamSample> samples;
        for (int i = 0; i < count; ++i) {
            const double t = from + 0.002 * i;
            samples.push_back({t, {0, 9.8, 0}, {0.1, 0.2, 0.3}, 0, 0});
        }
        rt().PushDeviceStreamSamples(device, samples.data(), static_cast<uint32_t>(count));
    }

    probe::Options options(const std::string& device) {
        probe::Options o;
        o.format = probe::Format::Json;
        o.rate_hz = 200.0;
        std::string error;
        // An empty text means that no --device was given, and the parser is then not called. A
        // text that does not parse fails the test here, but the options are still returned.
        o.deviceGiven = !device.empty();
        EXPECT_TRUE(device.empty() || probe::parseDeviceChoice(device, o.device, error)) << error;
        return o;
    }
};

TEST_F(ProbeDevices, ListsWhatTheLibraryLists) {
    probe::Options o = options("");
    o.listDevices = true;
    o.format = probe::Format::Table;
    ASSERT_EQ(probe::runProbe(o, "the library", plugin, out, err, stop), probe::kSuccess);
    EXPECT_EQ(out.str(),
              "Index  Class       Role        Serial\n"
              "2      controller  left hand   LHR-LEFT0001\n"
              "3      controller  right hand  LHR-RIGHT002\n"
              "2 devices with an IMU stream (base stations have none); --device INDEX, SERIAL, "
              "hmd, left, right or tracker[:N] picks one\n")
        << "the scripted headset has no serial, so it is not listed";
}

TEST_F(ProbeDevices, TheLeftHandIsFollowedWhenItPassesToTheOtherController) {
    pushTo(2, 10.0, 40);
    pushTo(3, 20.0, 40);
    probe::Options o = options("left");
    // More than the 40 samples pushed to either controller, so the first one's samples alone do
    // not make up the count.
    o.count = 60;
    // Halfway through, the controllers swap hands.
    std::thread swap([this] {
        // The wait lets the probe settle on device 2 first. Between the two calls below both
        // controllers are the right hand, so for a moment no device is the left one, and the probe
        // has to get past that.
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        rt().SetDevice(2, 2, 2, true, "LHR-LEFT0001");
        rt().SetDevice(3, 2, 1, true, "LHR-RIGHT002");
    });
    const int code = probe::runProbe(o, "the library", plugin, out, err, stop);
    // Join before the first ASSERT: a failed ASSERT returns from the test, and destroying a thread
    // that is still joinable ends the whole process.
    swap.join();
    ASSERT_EQ(code, probe::kSuccess) << err.str();
    EXPECT_NE(out.str().find("\"imu_device\":\"controller LHR-LEFT0001 (device 2, left hand)\""),
              std::string::npos)
        << out.str();
    EXPECT_NE(err.str().find("the left hand passed from controller LHR-LEFT0001 (device 2, left "
                             "hand) to controller LHR-RIGHT002 (device 3, left hand); reading "
                             "that one's stream from here"),
              std::string::npos)
        << err.str();
    // Both controllers' samples, in that order: 10.x first, then 20.x.
    EXPECT_NE(out.str().find("\"timestamp_s\":10"), std::string::npos);
    // A prefix is enough: it finds 20.002 as well as 20, so the test does not depend on which
    // sample the probe takes up first after the swap.
    EXPECT_NE(out.str().find("\"timestamp_s\":20"), std::string::npos);
}

TEST_F(ProbeDevices, AChoiceNoDeviceMeetsAndAnOlderLibraryAreSaid) {
    probe::Options o = options("tracker:2");
    o.count = 1;
    EXPECT_EQ(probe::runProbe(o, "the library", plugin, out, err, stop), probe::kInitializeFailed);
    EXPECT_NE(err.str().find("no connected device is tracker 2 (tamberlane-probe --list-devices "
                             "lists them)"),
              std::string::npos)
        << err.str();
    plugin.ListIMUDevices = nullptr;
    o = options("left");
    // SetUp's left controller would meet this choice, so it is the missing export that stops the
    // run, with a status of its own.
    EXPECT_EQ(probe::runProbe(o, "the library", plugin, out, err, stop), probe::kExportMissing);
    EXPECT_NE(err.str().find("older than every device's IMU"), std::string::npos) << err.str();
    // The headset's stream and getters still work.
    StderrCapture quiet;
    EXPECT_EQ(run(probe::Format::Table, 1), probe::kSuccess);
}

}  // namespace
}  // namespace testhost
