// What the stream's suites share: a scripted headset with a serial and a
// stream at its path, and a drain that checks the host's array is written
// only within its capacity.
#ifndef TAMBERLANE_TESTS_LIBRARY_STREAM_FIXTURE_H
#define TAMBERLANE_TESTS_LIBRARY_STREAM_FIXTURE_H

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "plugin_test.h"
#include "scenario.h"

namespace testhost {

constexpr const char* kSerial = "LHR-0E5A1B2C";
constexpr const char* kPath = "/devices/lighthouse/LHR-0E5A1B2C/imu";
constexpr uint64_t kHandle = 0x51;

const std::string kConnectedCall = "System.IsTrackedDeviceConnected(0)";
const std::string kSerialCall = "System.GetStringTrackedDeviceProperty(0, 1002, 65, error=0)";
const std::string kOpenCall = std::string("IOBuffer.Open(\"") + kPath + "\", 1, 64, 0, handle=0)";

inline std::string calibrationCall(int property) {
    return "System.GetArrayTrackedDeviceProperty(0, " + std::to_string(property) +
           ", 22, 12, error=0)";
}
const std::string kTransformCall = "System.GetArrayTrackedDeviceProperty(0, 2063, 20, 48, error=0)";

inline void sleepFor(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

inline TamberlaneRuntimeStreamSample streamSample(double t) {
    return {t, {t + 0.1, t + 0.2, t + 0.3}, {t + 0.4, t + 0.5, t + 0.6}, 0x21, 0xABCD};
}

class StreamFixture : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        serial(std::string(kSerial) + '\0');
        stream({0, kHandle, 0, 0, 0, 0});
    }

    void serial(const std::string& bytes, int32_t error = 0) {
        rt().SetSerialNumber(bytes.data(), static_cast<uint32_t>(bytes.size()), error);
    }

    void stream(const TamberlaneRuntimeStreamScript& script) {
        rt().ScriptImuStream(kPath, &script);
    }

    void push(const std::vector<TamberlaneRuntimeStreamSample>& samples) {
        rt().PushImuStreamSamples(samples.data(), static_cast<uint32_t>(samples.size()));
    }

    // Reads into an array of `capacity` slots with one spare slot after
    // them, which must stay as it was.
    std::vector<TamberlaneIMUStreamSample> drain(uint32_t capacity, bool expected = true) {
        std::vector<TamberlaneIMUStreamSample> slots(capacity + 1);
        std::memset(slots.data(), 0x5A, slots.size() * sizeof slots[0]);
        uint32_t count = 99;
        EXPECT_EQ(plugin.GetIMUStreamSamples(slots.data(), capacity, &count), expected);
        EXPECT_LE(count, capacity);
        const unsigned char* spare = reinterpret_cast<const unsigned char*>(&slots[capacity]);
        for (std::size_t i = 0; i < sizeof slots[0]; ++i) {
            EXPECT_EQ(spare[i], 0x5A) << "written past the capacity";
        }
        slots.resize(count);
        return slots;
    }
};

}  // namespace testhost

#endif
