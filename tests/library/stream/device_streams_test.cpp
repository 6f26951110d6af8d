// Every Lighthouse device's stream beside the headset's: the list of those
// with an IMU, answered from a table between its reads of the runtime; each
// device's stream counted, closed and opened again on its own; the
// headset's two ways of reading one stream; and every stream closed with
// the session.
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "stream_fixture.h"

namespace testhost {
namespace {

// The numbers are openvr's tracked device classes, in which 1 is the headset.
constexpr int32_t kController = 2;
constexpr int32_t kTracker = 3;
constexpr int32_t kBaseStation = 4;

// Adds five devices to the headset at index 0: two controllers, a tracker, a base station and a
// controller that is not connected. The gaps in the numbering make a mix-up of list position and
// device index show.
class DeviceStreams : public StreamFixture {
protected:
    void SetUp() override {
        // The base class goes first, so the devices are added to a runtime it has already
        // prepared.
        StreamFixture::SetUp();
        rt().SetDevice(1, kBaseStation, 0, true, "LHB-4C1D2E3F");
        rt().SetDevice(2, kController, 1, true, "LHR-LEFT0001");
        rt().SetDevice(3, kController, 2, true, "LHR-RIGHT002");
        rt().SetDevice(5, kTracker, 0, true, "LHR-TRACK003");
        rt().SetDevice(6, kController, 0, false, "LHR-ASLEEP04");
    }

    // ListIMUDevices returns how many devices there are, which may exceed the capacity, so the
    // vector is cut to the smaller of the two. With 4 devices and a capacity of 2 it keeps 2.
    std::vector<TamberlaneIMUDevice> list(uint32_t capacity = 64) {
        std::vector<TamberlaneIMUDevice> devices(capacity);
        const uint32_t count = plugin.ListIMUDevices(devices.data(), capacity);
        devices.resize(count < capacity ? count : capacity);
        return devices;
    }

    // Samples lie 2 ms apart: 30 of them from 50.0 end at 50.058, so a batch that continues
    // without a gap has to start at 50.06.
    void pushTo(uint32_t device, double from, int count) {
        std::vector<TamberlaneRuntimeStreamSample> samples;
        for (int i = 0; i < count; ++i) {
            samples.push_back(streamSample(from + 0.002 * i));
        }
        rt().PushDeviceStreamSamples(device, samples.data(), static_cast<uint32_t>(count));
    }

    // count starts at 99 so that a query which leaves it unwritten is noticed. expected is the
    // query's own answer: true with a count of 0 means an open stream with nothing new, false
    // means a refusal.
    uint32_t drainDevice(uint32_t device, uint32_t capacity = 64, bool expected = true) {
        std::vector<TamberlaneIMUStreamSample> samples(capacity);
        uint32_t count = 99;
        EXPECT_EQ(plugin.GetDeviceIMUStreamSamples(device, samples.data(), capacity, &count),
                  expected)
            << "device " << device;
        return count;
    }

    TamberlaneIMUStreamStatus statusOf(uint32_t device) {
        TamberlaneIMUStreamStatus status = {};
        EXPECT_TRUE(plugin.GetDeviceIMUStreamStatus(device, &status));
        return status;
    }
};

TEST_F(DeviceStreams, ListsConnectedHeadsetsControllersAndTrackersInIndexOrder) {
    open();
    const std::vector<TamberlaneIMUDevice> devices = list();
    // Must stop on a mismatch, since the loop below uses the position in the list to index arrays
    // of four.
    ASSERT_EQ(devices.size(), 4u) << "no base station, nothing disconnected";
    // Missing are 1, the base station, and 6, which is not connected.
    const uint32_t indices[] = {0, 2, 3, 5};
    const int32_t classes[] = {TAMBERLANE_DEVICE_HMD, TAMBERLANE_DEVICE_CONTROLLER,
                               TAMBERLANE_DEVICE_CONTROLLER, TAMBERLANE_DEVICE_TRACKER};
    const int32_t roles[] = {0, 1, 2, 0};
    const char* serials[] = {kSerial, "LHR-LEFT0001", "LHR-RIGHT002", "LHR-TRACK003"};
    for (std::size_t i = 0; i < devices.size(); ++i) {
        EXPECT_EQ(devices[i].device_index, indices[i]);
        EXPECT_EQ(devices[i].device_class, classes[i]);
        EXPECT_EQ(devices[i].role, roles[i]);
        EXPECT_STREQ(devices[i].serial, serials[i]);
    }
    // How many, whatever the capacity; never written past it.
    EXPECT_EQ(plugin.ListIMUDevices(nullptr, 0), 4u);
    EXPECT_EQ(plugin.ListIMUDevices(nullptr, 8), 4u);
    // One element more than the capacity passed below; the third is a guard whose bytes must keep
    // the 0x5A pattern.
    TamberlaneIMUDevice two[3];
    std::memset(two, 0x5A, sizeof two);
    EXPECT_EQ(plugin.ListIMUDevices(two, 2), 4u);
    EXPECT_EQ(two[1].device_index, 2u);
    EXPECT_EQ(static_cast<unsigned char>(two[2].serial[0]), 0x5A) << "written past the capacity";
}

TEST_F(DeviceStreams, TheListAsksTheRuntimeAtMostEveryQuarterSecond) {
    open();
    ASSERT_EQ(list().size(), 4u);
    // The first list has to read the runtime. Taking the log here also empties it for the check on
    // the second list.
    EXPECT_FALSE(calls().empty());
    // A tracker appears and a controller goes: not seen until the next read.
    rt().SetDevice(7, kTracker, 0, true, "LHR-LATE0005");
    // One device comes and one goes, so the count is 4 before and after. The indices checked at
    // the end are what tell the old table from the new.
    rt().SetDevice(3, kController, 2, false, "LHR-RIGHT002");
    EXPECT_EQ(list().size(), 4u);
    EXPECT_EQ(calls(), Calls{}) << "between refreshes the table answers";
    // Just past the quarter second, so the next list reads the runtime again.
    sleepFor(0.26);
    const std::vector<TamberlaneIMUDevice> devices = list();
    ASSERT_EQ(devices.size(), 4u);
    // With 3 gone the tracker at 5 moves up to the third place, and the new one at 7 follows it.
    EXPECT_EQ(devices[2].device_index, 5u);
    EXPECT_EQ(devices[3].device_index, 7u);
    EXPECT_STREQ(devices[3].serial, "LHR-LATE0005");
}

TEST_F(DeviceStreams, EachDeviceIsCountedOnItsOwnAndOneStallingLeavesTheOthersOpen) {
    open();
    pushTo(2, 50.0, 30);
    pushTo(3, 60.0, 12);
    EXPECT_EQ(drainDevice(2), 30u);
    EXPECT_EQ(drainDevice(3), 12u);
    EXPECT_EQ(drainDevice(5), 0u) << "open, nothing pushed yet";
    EXPECT_EQ(statusOf(2).delivered, 30u);
    EXPECT_EQ(statusOf(3).delivered, 12u);
    // Draining other devices must not open the headset's stream as a side effect.
    EXPECT_EQ(statusOf(0).state, TAMBERLANE_STREAM_NOT_TRIED) << "the headset's is untouched";
    // The right controller stops writing; the left one keeps on.
    for (int round = 0; round < 6; ++round) {
        sleepFor(0.1);
        // Ten samples cover 0.02 s, so each round starts where the last one ended: 50.06, 50.08
        // and so on up to 50.16. A gap here would spoil the check that nothing was lost.
        pushTo(2, 50.06 + 0.02 * round, 10);
        EXPECT_EQ(drainDevice(2), 10u);
        // The status is read before the drain: a stream that is open at that point answers true
        // even if this drain is the one that closes it, and false is expected from the next round
        // on.
        drainDevice(3, 64, statusOf(3).open == 1u);
    }
    EXPECT_EQ(statusOf(3).state, TAMBERLANE_STREAM_STALLED);
    const TamberlaneIMUStreamStatus left = statusOf(2);
    EXPECT_EQ(left.state, TAMBERLANE_STREAM_OPEN);
    // 30 from the first batch and 6 rounds of 10.
    EXPECT_EQ(left.delivered, 90u);
    EXPECT_EQ(left.lost, 0u);
    EXPECT_EQ(left.reopened, 0u);
    EXPECT_NEAR(left.nominal_period_s, 0.002, 1e-9);
}

TEST_F(DeviceStreams, AControllerSwitchedOffAndOnIsOpenedAgainAndCountedOn) {
    open();
    pushTo(2, 50.0, 10);
    EXPECT_EQ(drainDevice(2), 10u);
    rt().SetDevice(2, kController, 1, false, "LHR-LEFT0001");
    // The drain that finds the controller gone still answers true with 0 samples and closes the
    // stream; the next one is refused.
    EXPECT_EQ(drainDevice(2), 0u) << "the empty drain sees it gone";
    EXPECT_EQ(statusOf(2).state, TAMBERLANE_STREAM_STALLED);
    EXPECT_EQ(drainDevice(2, 64, false), 0u) << "not connected";
    rt().SetDevice(2, kController, 1, true, "LHR-LEFT0001");
    // Outlasts the quarter second during which the device list may be answered from its table.
    sleepFor(0.26);
    // The first ten samples ended at 50.018, so these carry on at the same spacing. The count must
    // carry on too, to 20, rather than start again with the reopened stream.
    pushTo(2, 50.02, 10);
    EXPECT_EQ(drainDevice(2), 10u);
    const TamberlaneIMUStreamStatus status = statusOf(2);
    EXPECT_EQ(status.reopened, 1u);
    EXPECT_EQ(status.delivered, 20u);
}

TEST_F(DeviceStreams, AnIndexOutOfRangeNotConnectedOrWithoutAStreamIsRefused) {
    open();
    // 64 is the first index past openvr's limit of 64 devices and 1000 lies far beyond it; 1 is
    // the base station, 6 is not connected and 9 was not set up here.
    for (uint32_t device : {64u, 1000u, 1u, 6u, 9u}) {
        std::vector<TamberlaneIMUStreamSample> samples(4);
        uint32_t count = 99;
        EXPECT_FALSE(plugin.GetDeviceIMUStreamSamples(device, samples.data(), 4, &count))
            << "device " << device;
        EXPECT_EQ(count, 0u);
    }
    TamberlaneIMUStreamStatus status = {};
    // Status is refused for an index out of range, whereas a controller that was switched off
    // still has one, as the test above reads.
    EXPECT_FALSE(plugin.GetDeviceIMUStreamStatus(64, &status));
    double values[4][3] = {};
    EXPECT_FALSE(
        plugin.GetDeviceIMUStreamCalibration(64, values[0], values[1], values[2], values[3]));
    EXPECT_FALSE(
        plugin.GetDeviceIMUStreamCalibration(2, values[0], values[1], values[2], values[3]))
        << "the controller publishes no calibration here";
}

TEST_F(DeviceStreams, TheHeadsetsTwoWaysOfReadingNeverHandASampleOutTwice) {
    open();
    std::vector<TamberlaneRuntimeStreamSample> samples;
    for (int i = 0; i < 10; ++i) {
        samples.push_back(streamSample(1.0 + 0.001 * i));
    }
    push(samples);
    std::vector<TamberlaneIMUStreamSample> got(10);
    uint32_t first = 0;
    uint32_t second = 0;
    ASSERT_TRUE(plugin.GetIMUStreamSamples(got.data(), 4, &first));
    // Continues in the same buffer after the first 4 samples, with room for the other 6. A sample
    // handed out twice or skipped would put a wrong time at some position below.
    ASSERT_TRUE(plugin.GetDeviceIMUStreamSamples(0, got.data() + first, 10 - first, &second));
    ASSERT_EQ(first + second, 10u);
    for (uint32_t i = 0; i < 10; ++i) {
        // Compared exactly: the expected time is computed by the same expression as the pushed
        // one, and the plugin should pass it on unchanged.
        EXPECT_EQ(got[i].timestamp_s, 1.0 + 0.001 * i);
    }
    TamberlaneIMUStreamStatus one = {};
    TamberlaneIMUStreamStatus other = {};
    ASSERT_TRUE(plugin.GetIMUStreamStatus(&one));
    ASSERT_TRUE(plugin.GetDeviceIMUStreamStatus(0, &other));
    // Both calls must report the same stream, with its counters, and no drain comes between them
    // to change it.
    EXPECT_EQ(std::memcmp(&one, &other, sizeof one), 0);
}

TEST_F(DeviceStreams, ShutdownClosesEveryOpenStream) {
    open();
    // Opens the headset's stream; the two drains below open those of devices 2 and 5, although
    // they hold no samples.
    EXPECT_TRUE(plugin.IsIMUStreamAvailable());
    drainDevice(2);
    drainDevice(5);
    // Drops the calls that opened the streams, leaving just those made by the shutdown.
    calls();
    plugin.ShutdownPlugin();
    const Calls closing = calls();
    // The handles of the headset's stream and of devices 2 and 5. Searching the log for each
    // leaves the order of closing free.
    for (uint64_t handle : {kHandle, uint64_t{0x7002}, uint64_t{0x7005}}) {
        EXPECT_NE(std::find(closing.begin(), closing.end(), closeBuffer(handle)), closing.end())
            << handle;
    }
}

}  // namespace
}  // namespace testhost
