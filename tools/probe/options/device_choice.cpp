/*
 * Parses the text of --device into a choice, finds the device it means in a list, and words both
 * for messages. parseDeviceChoice settles the kind and fills the number or serial that goes with
 * it; pickDevice and describeChoice then read only the field that kind uses. Parsing never sees
 * the device list, so a well-formed choice can still match nothing, and pickDevice then returns
 * null.
 */
#include "options/device_choice.h"

#include <cctype>
#include <cstring>

#include "options/option_values.h"
#include "recordings/stream_recording.h"
#include "text/shown_text.h"

namespace probe {
namespace {

// Bounds the index, 0 to 63, and also N in tracker:N. The messages below spell out 63 and 64, so
// they must change along with it.
constexpr uint32_t kDeviceIndices = 64;

bool allDigits(const std::string& text) {
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        // The cast matters because isdigit is undefined for negative values, which a plain char
        // can hold for bytes outside ASCII.
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool parseDeviceChoice(const std::string& text, DeviceChoice& choice, std::string& error) {
    // Clears what an earlier parse left; "hmd" returns this default as it is.
    choice = DeviceChoice{};
    long long number = 0;
    if (text == "hmd") {
        return true;
    }
    if (text == "left" || text == "right") {
        choice.kind = text == "left" ? DeviceChoice::Kind::LeftHand : DeviceChoice::Kind::RightHand;
        return true;
    }
    // Means the same as "tracker:1".
    if (text == "tracker") {
        choice.kind = DeviceChoice::Kind::Tracker;
        choice.number = 1;
        return true;
    }
    // 8 is the length of "tracker:", so "tracker:3" leaves "3" to parse; "tracker:0" and
    // "tracker:65" are refused.
    if (text.compare(0, 8, "tracker:") == 0) {
        if (!parseWholeNumber(text.substr(8), number) || number < 1 || number > kDeviceIndices) {
            error = "--device tracker:N wants N from 1 to 64, got " + shownValue(text);
            return false;
        }
        choice.kind = DeviceChoice::Kind::Tracker;
        choice.number = static_cast<uint32_t>(number);
        return true;
    }
    // Tested before the serial, so text made only of digits is always an index: "12" is device 12,
    // and "64" is an error, not a serial to look for.
    if (allDigits(text)) {
        if (!parseWholeNumber(text, number) || number >= kDeviceIndices) {
            error =
                "--device INDEX wants a tracked-device index from 0 to 63, got " + shownValue(text);
            return false;
        }
        choice.kind = DeviceChoice::Kind::Index;
        choice.number = static_cast<uint32_t>(number);
        return true;
    }
    if (text.size() > 64) {
        error = "--device SERIAL wants a serial of at most 64 characters, got " + shownValue(text);
        return false;
    }
    // Whatever matched no form above ends here, so a keyword in other letters, such as "Left", is
    // taken as a serial.
    choice.kind = DeviceChoice::Kind::Serial;
    choice.serial = text;
    return true;
}

std::string describeChoice(const DeviceChoice& choice) {
    switch (choice.kind) {
        case DeviceChoice::Kind::Headset:
            return "the headset";
        case DeviceChoice::Kind::LeftHand:
            return "the left hand";
        case DeviceChoice::Kind::RightHand:
            return "the right hand";
        case DeviceChoice::Kind::Tracker:
            return "tracker " + std::to_string(choice.number);
        case DeviceChoice::Kind::Index:
            return "device " + std::to_string(choice.number);
        case DeviceChoice::Kind::Serial:
            break;
    }
    return "serial " + shownValue(choice.serial);
}

// Returns the first match in list order. The pointer leads into `devices` and holds only while
// that vector lives unchanged.
const TamberlaneIMUDevice* pickDevice(const DeviceChoice& choice,
                                      const std::vector<TamberlaneIMUDevice>& devices) {
    uint32_t trackers = 0;
    for (const TamberlaneIMUDevice& device : devices) {
        bool picked = false;
        switch (choice.kind) {
            case DeviceChoice::Kind::Headset:
                picked = device.device_index == 0;
                break;
            case DeviceChoice::Kind::LeftHand:
            case DeviceChoice::Kind::RightHand:
                picked = device.role == (choice.kind == DeviceChoice::Kind::LeftHand ? 1 : 2);
                break;
            case DeviceChoice::Kind::Tracker:
                // Trackers are numbered from 1 by their order in the list, not by device index: in
                // headset, tracker, controller, tracker, the choice tracker:2 picks the fourth
                // entry.
                trackers += device.device_class == TAMBERLANE_DEVICE_TRACKER ? 1 : 0;
                picked =
                    device.device_class == TAMBERLANE_DEVICE_TRACKER && trackers == choice.number;
                break;
            case DeviceChoice::Kind::Index:
                picked = device.device_index == choice.number;
                break;
            case DeviceChoice::Kind::Serial:
                // A serial must match in full, not just at its start, and the size limit keeps the
                // comparison inside the device's array.
                picked =
                    std::strncmp(device.serial, choice.serial.c_str(), sizeof device.serial) == 0;
                break;
        }
        if (picked) {
            return &device;
        }
    }
    return nullptr;
}

const char* roleName(int32_t role) {
    switch (role) {
        case 0:
            return "none";
        case 1:
            return "left hand";
        case 2:
            return "right hand";
        default:
            return "other";
    }
}

std::string describeDevice(const TamberlaneIMUDevice& device) {
    std::string text = std::string(runtime::deviceClassName(device.device_class)) + " " +
                       shownValue(device.serial) + " (device " +
                       std::to_string(device.device_index);
    // Only the two hands add their role, as in "(device 3, left hand)"; other roles leave just the
    // index.
    if (device.role == 1 || device.role == 2) {
        text += std::string(", ") + roleName(device.role);
    }
    return text + ")";
}

}  // namespace probe
