// "IVRSystem_022": 46 slots, of which the client may call 11, 18, 19, 20, 26
// and 27.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "call_log.h"
#include "chatter.h"
#include "headsets/selection.h"
#include "interface_table.h"
#include "interfaces.h"

namespace runtime {
namespace {

constexpr std::size_t kSlotCount = 46;
char kInterfaceName[] = "IVRSystem_022";

// Slot 11. Only entry 0 is the headset; every other entry is an absent device.
void GetDeviceToAbsoluteTrackingPose(InterfaceObject*, int32_t origin, float prediction,
                                     PoseRecord* poses, uint32_t count) {
    logCall("System.GetDeviceToAbsoluteTrackingPose(%d, %g, %u)", origin, prediction, count);
    if (poses == nullptr || count == 0) {
        return;
    }
    if (!activeHeadset().pose(origin, poses[0])) {
        return;
    }
    for (uint32_t i = 1; i < count; ++i) {
        poses[i] = PoseRecord{};
        poses[i].trackingResult = kTrackingUninitialized;
    }
}

// Slot 18.
int32_t GetControllerRoleForTrackedDeviceIndex(InterfaceObject*, uint32_t device) {
    logCall("System.GetControllerRoleForTrackedDeviceIndex(%u)", device);
    return device < kDeviceCount ? activeHeadset().deviceRole(device) : 0;
}

// Slot 19. OpenVR documents a device's class as kept after it disconnects,
// and Invalid only for an index no device has had in the session.
int32_t GetTrackedDeviceClass(InterfaceObject*, uint32_t device) {
    logCall("System.GetTrackedDeviceClass(%u)", device);
    return device < kDeviceCount ? activeHeadset().deviceClass(device) : kClassInvalid;
}

// Slot 20.
bool IsTrackedDeviceConnected(InterfaceObject*, uint32_t device) {
    logCall("System.IsTrackedDeviceConnected(%u)", device);
    chatter(device == 0 ? "asked whether the headset is connected"
                        : "asked whether a device is connected");
    return device < kDeviceCount && activeHeadset().deviceConnected(device);
}

// Slot 26: the array properties, the IMU's factory calibration and its
// transform. Returns the size the value needs, as the real runtime does.
uint32_t GetArrayTrackedDeviceProperty(InterfaceObject*, uint32_t device, int32_t property,
                                       uint32_t tag, void* value, uint32_t bufferSize,
                                       int32_t* error) {
    logCall("System.GetArrayTrackedDeviceProperty(%u, %d, %u, %u, error=%s)", device, property, tag,
            bufferSize, presetOf(error).text);
    ArrayAnswer answer = {kPropValueNotProvided, 0, {}};
    if (device < kDeviceCount) {
        answer = activeHeadset().deviceArrayProperty(device, property, tag);
    }
    if (value != nullptr) {
        const uint32_t written =
            std::min({answer.size, bufferSize, static_cast<uint32_t>(sizeof answer.values)});
        std::memcpy(value, answer.values, written);
    }
    if (error != nullptr) {
        *error = answer.error;
    }
    return answer.size;
}

// Slot 27: the tracking-system name and the serial number. Returns the
// length the value needs, NUL included, as the real runtime does.
uint32_t GetStringTrackedDeviceProperty(InterfaceObject*, uint32_t device, int32_t property,
                                        char* value, uint32_t bufferSize, int32_t* error) {
    logCall("System.GetStringTrackedDeviceProperty(%u, %d, %u, error=%s)", device, property,
            bufferSize, presetOf(error).text);
    // Every device of a session shares its tracking system.
    const NameAnswer none = {"", 0, kPropValueNotProvided};
    const NameAnswer name = device >= kDeviceCount ? none
                            : property == kSerialNumberProperty
                                ? activeHeadset().deviceSerial(device)
                            : device == 0 || activeHeadset().deviceConnected(device)
                                ? activeHeadset().trackingSystemName()
                                : none;
    if (value != nullptr) {
        std::memcpy(value, name.bytes, name.length < bufferSize ? name.length : bufferSize);
    }
    if (error != nullptr) {
        *error = name.error;
    }
    return name.length;
}

const Slot* buildTable() {
    static Slot table[kSlotCount];
    fillUnexpected<kInterfaceName>(table, std::make_index_sequence<kSlotCount>());
    table[11] = slot(&GetDeviceToAbsoluteTrackingPose);
    table[18] = slot(&GetControllerRoleForTrackedDeviceIndex);
    table[19] = slot(&GetTrackedDeviceClass);
    table[20] = slot(&IsTrackedDeviceConnected);
    table[26] = slot(&GetArrayTrackedDeviceProperty);
    table[27] = slot(&GetStringTrackedDeviceProperty);
    return table;
}

InterfaceObject systemObject = {buildTable()};

}  // namespace

void* systemInterface() {
    return &systemObject;
}

}  // namespace runtime
