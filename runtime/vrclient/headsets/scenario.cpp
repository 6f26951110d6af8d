/*
 * Holds the one scenario that tests script and the lookups the scripted headset makes into it. A
 * reset zeroes the whole scenario, then sets what must not be zero, so queue positions, call
 * counts and device slots start again from 0. The lookups return pointers into that shared
 * instance, so writes through them are seen at once and a later reset changes what they point to.
 */
#include "headsets/scenario.h"

#include <cstring>

#include "headsets/headset.h"

namespace runtime {

Scenario scenario;

namespace {

const char kDefaultName[] = "tamberlane_scripted";

}  // namespace

void resetScenario() {
    scenario = Scenario{};
    scenario.systemServed = true;
    scenario.systemVersionValid = true;
    scenario.rawImuError = kInitInterfaceNotFound;
    scenario.ioBufferServed = true;
    // The length counts the terminating null, so the 19 characters of the default name give 20.
    std::memcpy(scenario.name, kDefaultName, sizeof kDefaultName);
    scenario.nameLength = sizeof kDefaultName;
    scenario.headsetConnected = true;
    scenario.poseValid = true;
    scenario.posesWritten = true;
    for (TamberlaneRuntimeIoBufferScript& buffer : scenario.ioBuffers) {
        buffer.open_result = kIoBufferPathDoesNotExist;
    }
    scenario.serialPropertyError = kPropValueNotProvided;
    scenario.stream.answers.open_result = kIoBufferPathDoesNotExist;
    for (CalibrationScript& property : scenario.calibration) {
        property.error = kPropValueNotProvided;
    }
    scenario.transform.error = kPropValueNotProvided;
}

DeviceScript* scriptedDevice(uint32_t index) {
    for (DeviceScript& device : scenario.devices) {
        // Index 0 marks an unused slot, so asking for 0 yields null rather than the first free
        // slot.
        if (index != 0 && device.index == index) {
            return &device;
        }
    }
    return nullptr;
}

TamberlaneRuntimeIoBufferScript* ioBufferScript(const char* path) {
    const IoBufferPath* row = ioBufferPathNamed(path);
    return row != nullptr ? &scenario.ioBuffers[row - kIoBufferPaths] : nullptr;
}

const TamberlaneRuntimeImuAnswer* nextRawImuAnswer(int32_t operation) {
    RawImuScript& script = scenario.rawImu[operation];
    if (script.count == 0) {
        return nullptr;
    }
    // Once the answers run out the last one repeats: with two scripted, calls 0, 1, 2 and 3 give
    // answers 0, 1, 1 and 1.
    const uint32_t index = script.calls < script.count ? script.calls : script.count - 1;
    ++script.calls;
    const TamberlaneRuntimeImuAnswer& answer = script.answers[index];
    return answer.delivers ? &answer : nullptr;
}

}  // namespace runtime
