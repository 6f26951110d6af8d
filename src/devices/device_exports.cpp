// The list of devices with an IMU stream: the runtime's connected
// headsets, controllers and generic trackers that have a serial, read into
// a fixed table at most every 250 ms and answered from it in between, so
// that a host may ask every frame.
#include <tamberlane.h>

#include <openvr.h>

#include <cstdint>
#include <cstring>

#include "session/plugin_state.h"
#include "session/runtime_operations.h"
#include "stream/host_clock.h"
#include "stream/stream_device.h"

namespace tamberlane {
namespace {

// Answers a host's request for the device list from one shared table. ListIMUDevices needs a
// usable session, has readDevices refill the table when it is stale, then copies out as many
// entries as the host has room for. The table remembers which session filled it, so one session's
// devices are not served in the next.
constexpr double kRefreshAfter_s = 0.25;

static_assert(sizeof(TamberlaneIMUDevice::serial) >= kSerialCapacity,
              "an entry holds every serial the stream takes");

struct DeviceTable {
    uint32_t session;
    bool read;
    double readAt_s;
    uint32_t count;
    TamberlaneIMUDevice devices[vr::k_unMaxTrackedDeviceCount];
};

DeviceTable table = {};

bool hasImuClass(int32_t deviceClass) {
    return deviceClass == vr::TrackedDeviceClass_HMD ||
           deviceClass == vr::TrackedDeviceClass_Controller ||
           deviceClass == vr::TrackedDeviceClass_GenericTracker;
}

void readDevices(vr::IVRSystem& system) {
    // The count grows only for accepted devices, so entries are packed: with devices accepted at
    // indices 0 and 3, entries 0 and 1 hold them, and device_index keeps the runtime's number.
    table.count = 0;
    for (vr::TrackedDeviceIndex_t index = 0; index < vr::k_unMaxTrackedDeviceCount; ++index) {
        if (!system.IsTrackedDeviceConnected(index)) {
            continue;
        }
        const int32_t deviceClass = deviceClassOf(system, index);
        Serial serial;
        if (!hasImuClass(deviceClass) || !readSerial(system, index, serial)) {
            continue;
        }
        TamberlaneIMUDevice& entry = table.devices[table.count++];
        // The slot may still hold a device from an earlier read.
        entry = TamberlaneIMUDevice{};
        entry.device_index = index;
        entry.device_class = deviceClass;
        entry.role = controllerRoleOf(system, index);
        std::memcpy(entry.serial, serial.text, sizeof serial.text);
    }
}

}  // namespace
}  // namespace tamberlane

using tamberlane::pluginState;
using tamberlane::table;

extern "C" TAMBERLANE_API uint32_t TAMBERLANE_CALL ListIMUDevices(TamberlaneIMUDevice* devices,
                                                                  uint32_t capacity) {
    if (!tamberlane::sessionUsable()) {
        return 0;
    }
    const double now_s = tamberlane::hostClock_s();
    // A new session forces a read however young the table is. Otherwise a read at 10.00 s serves
    // calls until 10.25 s.
    if (table.session != pluginState.sessions || !table.read ||
        now_s - table.readAt_s >= tamberlane::kRefreshAfter_s) {
        tamberlane::readDevices(*pluginState.system);
        table.session = pluginState.sessions;
        table.read = true;
        table.readAt_s = now_s;
    }
    if (devices != nullptr) {
        const uint32_t filled = capacity < table.count ? capacity : table.count;
        std::memcpy(devices, table.devices, filled * sizeof(TamberlaneIMUDevice));
    }
    // The full count, even when fewer were copied: capacity 2 with 5 devices fills 2 and returns
    // 5. A null array just asks for the count.
    return table.count;
}
