// "IVRSystem_022": 46 slots, of which the client may call 11, 20 and 27.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "call_log.h"
#include "interface_table.h"
#include "interfaces.h"
#include "scenario.h"
#include "simulation.h"

namespace runtime {
namespace {

constexpr std::size_t kSlotCount = 46;
constexpr int32_t kRunningOk = 200;
constexpr int32_t kUninitialized = 1;
char kInterfaceName[] = "IVRSystem_022";

void fillScriptedPose(PoseRecord& pose) {
    pose = PoseRecord{};
    pose.deviceToAbsolute[0][0] = 1.0f;
    pose.deviceToAbsolute[1][1] = 1.0f;
    pose.deviceToAbsolute[2][2] = 1.0f;
    std::memcpy(pose.angularVelocity, scenario.angularVelocity, sizeof pose.angularVelocity);
    pose.trackingResult = scenario.poseValid ? kRunningOk : kUninitialized;
    pose.poseIsValid = scenario.poseValid;
    pose.deviceIsConnected = scenario.headsetConnected;
}

// Slot 11. Only entry 0 is the headset; every other entry is an absent device.
void GetDeviceToAbsoluteTrackingPose(InterfaceObject*, int32_t origin, float prediction,
                                     PoseRecord* poses, uint32_t count) {
    logCall("System.GetDeviceToAbsoluteTrackingPose(%d, %g, %u)", origin, prediction, count);
    if (poses == nullptr || count == 0) {
        return;
    }
    if (controlled) {
        fillScriptedPose(poses[0]);
    } else {
        simulatedPose(origin, poses[0]);
    }
    for (uint32_t i = 1; i < count; ++i) {
        poses[i] = PoseRecord{};
        poses[i].trackingResult = kUninitialized;
    }
}

// Slot 20.
bool IsTrackedDeviceConnected(InterfaceObject*, uint32_t device) {
    logCall("System.IsTrackedDeviceConnected(%u)", device);
    if (device != 0) {
        return false;
    }
    return controlled ? scenario.headsetConnected : simulatedHeadsetConnected();
}

// Slot 27. Returns the length the value needs, NUL included, as the real
// runtime does.
uint32_t GetStringTrackedDeviceProperty(InterfaceObject*, uint32_t device, int32_t property,
                                        char* value, uint32_t bufferSize, int32_t* error) {
    logCall("System.GetStringTrackedDeviceProperty(%u, %d, %u, error=%s)", device, property,
            bufferSize, presetOf(error).text);
    const char* bytes = scenario.name;
    uint32_t length = scenario.nameLength;
    int32_t result = scenario.namePropertyError;
    if (!controlled) {
        bytes = kSimulatedName;
        length = static_cast<uint32_t>(std::strlen(kSimulatedName) + 1);
        result = 0;
    }
    if (value != nullptr) {
        std::memcpy(value, bytes, length < bufferSize ? length : bufferSize);
    }
    if (error != nullptr) {
        *error = result;
    }
    return length;
}

const Slot* buildTable() {
    static Slot table[kSlotCount];
    fillUnexpected<kInterfaceName>(table, std::make_index_sequence<kSlotCount>());
    table[11] = slot(&GetDeviceToAbsoluteTrackingPose);
    table[20] = slot(&IsTrackedDeviceConnected);
    table[27] = slot(&GetStringTrackedDeviceProperty);
    return table;
}

InterfaceObject systemObject = {buildTable()};

}  // namespace

void* systemInterface() {
    return &systemObject;
}

}  // namespace runtime
