// Whose stream the probe reads (--device): the headset, the controller in
// a hand, the n-th tracker in index order, an index or a serial. A role
// follows whichever device holds it, so a controller that changes hands
// mid-run is said and the stream moves with the role.
#ifndef TAMBERLANE_PROBE_OPTIONS_DEVICE_CHOICE_H
#define TAMBERLANE_PROBE_OPTIONS_DEVICE_CHOICE_H

#include <tamberlane.h>

#include <cstdint>
#include <string>
#include <vector>

namespace probe {

struct DeviceChoice {
    enum class Kind { Headset, LeftHand, RightHand, Tracker, Index, Serial } kind = Kind::Headset;
    uint32_t number = 0;  // the tracker's place from 1, or the index
    std::string serial;
};

// "hmd", "left", "right", "tracker", "tracker:N", an index 0-63 or a
// serial; false with `error` for anything else.
bool parseDeviceChoice(const std::string& text, DeviceChoice& choice, std::string& error);

// What the choice asks for in words: "the left hand", "tracker 2", ...
std::string describeChoice(const DeviceChoice& choice);

// The listed device the choice picks, or null.
const TamberlaneIMUDevice* pickDevice(const DeviceChoice& choice,
                                      const std::vector<TamberlaneIMUDevice>& devices);

// "controller LHR-3E9F411D (device 2, left hand)"; a class's name is
// runtime::deviceClassName's, as recordings write it.
std::string describeDevice(const TamberlaneIMUDevice& device);
const char* roleName(int32_t role);

}  // namespace probe

#endif
