// The library's list of devices with an IMU stream as the probe uses it:
// --list-devices, following a --device choice through a run, and the live
// view's line a device.
#ifndef TAMBERLANE_PROBE_STREAM_DEVICE_LIST_H
#define TAMBERLANE_PROBE_STREAM_DEVICE_LIST_H

#include <tamberlane.h>

#include <ostream>
#include <string>
#include <vector>

#include "host_library.h"
#include "options/device_choice.h"
#include "options/probe_options.h"
#include "stream/device_stream.h"

namespace probe {

// The devices, in index order; empty from a library older than the list.
std::vector<TamberlaneIMUDevice> listDevices(const tamberlane_host::PluginApi& api);

// --list-devices in a session: the table or one JSON object a device.
void writeDeviceList(const std::vector<TamberlaneIMUDevice>& devices, Format format,
                     std::ostream& out);

// Keeps `stream` on the device the choice picks.
class DeviceFollower {
public:
    DeviceFollower(const tamberlane_host::PluginApi& api, const DeviceChoice& choice,
                   DeviceStream& stream)
        : api_(api), choice_(choice), stream_(stream) {}

    // Puts the stream on the chosen device; "" or why there is none.
    std::string start();
    // At most every quarter second: whether the choice moved to another
    // device, said on `err`, the stream moved with it.
    bool follow(double elapsed_s, std::ostream& err);
    // "controller LHR-... (device 2, left hand)".
    const std::string& current() const { return current_; }

private:
    const tamberlane_host::PluginApi& api_;
    const DeviceChoice& choice_;
    DeviceStream& stream_;
    std::string current_;
    double checkedAt_s_ = 0.0;
    bool missingSaid_ = false;
};

// One line a device for the live view: class, serial, rate, lost samples.
// Every device's stream but `reading` is drained here (what it gives is
// only counted), so that its numbers are live.
std::vector<std::string> liveDeviceLines(const tamberlane_host::PluginApi& api, uint32_t reading);

}  // namespace probe

#endif
