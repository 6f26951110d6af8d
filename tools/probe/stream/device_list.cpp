/*
 * Asks the library for its devices and uses that list for the printed listing, for keeping a run
 * on its chosen device and for the live view's lines. DeviceFollower shares one DeviceStream with
 * its owner and redirects it through moveTo(), so whatever reads that stream follows along.
 * start() comes first, since it sets the name that follow() puts in its messages.
 */
#include "stream/device_list.h"

#include <cstdio>

#include "recordings/stream_recording.h"
#include "report/status_fields.h"

namespace probe {
namespace {

constexpr double kFollowEvery_s = 0.25;

}  // namespace

std::vector<TamberlaneIMUDevice> listDevices(const tamberlane_host::PluginApi& api) {
    std::vector<TamberlaneIMUDevice> devices;
    if (api.ListIMUDevices == nullptr) {
        return devices;
    }
    // A device that came in between asks again, with room for it.
    for (uint32_t count = api.ListIMUDevices(nullptr, 0);;) {
        devices.resize(count);
        const uint32_t now = api.ListIMUDevices(devices.data(), count);
        // The result is taken as the number of devices there are. If the first call says 2 and
        // this one 3, the loop makes room for 3 and asks again; if it says 1, the resize drops the
        // unused entry.
        if (now <= count) {
            devices.resize(now);
            return devices;
        }
        count = now;
    }
}

void writeDeviceList(const std::vector<TamberlaneIMUDevice>& devices, Format format,
                     std::ostream& out) {
    // One object a line without an enclosing array, so an empty list writes nothing.
    if (format == Format::Json) {
        for (const TamberlaneIMUDevice& d : devices) {
            out << "{\"type\":\"device\",\"device_index\":" << d.device_index << ",\"class\":\""
                << runtime::deviceClassName(d.device_class) << "\",\"role\":" << d.role
                << ",\"role_name\":\"" << roleName(d.role)
                << "\",\"serial\":" << jsonString(d.serial) << "}\n";
        }
        return;
    }
    out << "Index  Class       Role        Serial\n";
    for (const TamberlaneIMUDevice& d : devices) {
        char line[64];
        // The widths are minimums and snprintf stops at the buffer's end; the serial is streamed
        // separately, so its length is not bound by the buffer.
        std::snprintf(line, sizeof line, "%-6u %-11s %-11s ", d.device_index,
                      runtime::deviceClassName(d.device_class), roleName(d.role));
        out << line << printable(d.serial) << "\n";
    }
    out << devices.size() << (devices.size() == 1 ? " device" : " devices")
        << " with an IMU stream (base stations have none); --device INDEX, SERIAL, hmd, left, "
           "right or tracker[:N] picks one\n";
}

std::string DeviceFollower::start() {
    const std::vector<TamberlaneIMUDevice> devices = listDevices(api_);
    const TamberlaneIMUDevice* device = pickDevice(choice_, devices);
    // `device` points into `devices`, which has to live as long as it is used. On failure neither
    // the stream nor current_ changes.
    if (device == nullptr) {
        return "no connected device is " + describeChoice(choice_) +
               " (tamberlane-probe --list-devices lists them)";
    }
    stream_.moveTo(device->device_index);
    current_ = describeDevice(*device);
    return "";
}

bool DeviceFollower::follow(double elapsed_s, std::ostream& err) {
    // An index or a serial names one device; only a role or a place in the
    // list can pass to another.
    const bool moves = choice_.kind == DeviceChoice::Kind::LeftHand ||
                       choice_.kind == DeviceChoice::Kind::RightHand ||
                       choice_.kind == DeviceChoice::Kind::Tracker;
    // The last check counts as 0 s at first, so the first lookup comes at 0.25 s.
    if (!moves || elapsed_s - checkedAt_s_ < kFollowEvery_s) {
        return false;
    }
    // Set before the lookup, so that a missing device also waits a quarter second for the next
    // try.
    checkedAt_s_ = elapsed_s;
    const std::vector<TamberlaneIMUDevice> devices = listDevices(api_);
    const TamberlaneIMUDevice* device = pickDevice(choice_, devices);
    if (device == nullptr) {
        // Said once for each absence; finding a device again clears the flag.
        if (!missingSaid_) {
            err << "tamberlane-probe: at " << static_cast<long>(elapsed_s) << " s no device is "
                << describeChoice(choice_) << "; still reading " << current_ << "\n";
        }
        missingSaid_ = true;
        return false;
    }
    missingSaid_ = false;
    if (device->device_index == stream_.device()) {
        return false;
    }
    const std::string now = describeDevice(*device);
    err << "tamberlane-probe: at " << static_cast<long>(elapsed_s) << " s "
        << describeChoice(choice_) << " passed from " << current_ << " to " << now
        << "; reading that one's stream from here\n";
    // Only after the message, which still needs the old name in current_. Returning true tells the
    // caller that counts kept for the old device no longer apply.
    stream_.moveTo(device->device_index);
    current_ = now;
    return true;
}

std::vector<std::string> liveDeviceLines(const tamberlane_host::PluginApi& api, uint32_t reading) {
    std::vector<std::string> lines;
    if (api.GetDeviceIMUStreamSamples == nullptr || api.GetDeviceIMUStreamStatus == nullptr) {
        return lines;
    }
    std::vector<TamberlaneIMUStreamSample> drained(1024);
    for (const TamberlaneIMUDevice& device : listDevices(api)) {
        uint32_t count = 0;
        // The stream being read is left alone, because a drain here would take samples meant for
        // the recording. For the others a full buffer means more may wait: with 2500 samples the
        // calls give 1024, 1024 and 452, and the last ends the loop.
        if (device.device_index != reading) {
            while (
                api.GetDeviceIMUStreamSamples(device.device_index, drained.data(), 1024, &count) &&
                count == 1024) {
            }
        }
        // Zeroed, so that a status call that fills nothing in shows "rate -", lost 0 and not open.
        TamberlaneIMUStreamStatus status = {};
        api.GetDeviceIMUStreamStatus(device.device_index, &status);
        char line[160];
        char rate[32] = "rate -";
        if (status.nominal_period_s > 0.0) {
            std::snprintf(rate, sizeof rate, "%.0f Hz", 1.0 / status.nominal_period_s);
        }
        // %-13.13s both pads and cuts the serial to 13 characters, which keeps the later columns
        // in line.
        std::snprintf(line, sizeof line, "%s %-3u %-10s %-13.13s %-8s lost %llu%s",
                      device.device_index == reading ? ">" : " ", device.device_index,
                      runtime::deviceClassName(device.device_class), device.serial, rate,
                      static_cast<unsigned long long>(status.lost),
                      status.open != 0 ? "" : "  (not open)");
        lines.push_back(printable(line));
    }
    return lines;
}

}  // namespace probe
