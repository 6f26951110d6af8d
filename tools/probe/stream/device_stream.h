// One device's measured stream as the probe reads it: the headset's
// through the headset's exports (so that a library older than every
// device's streams still serves it), any other through the device ones.
// The device may change during a run, when the role it was chosen by
// moves to another.
#ifndef TAMBERLANE_PROBE_STREAM_DEVICE_STREAM_H
#define TAMBERLANE_PROBE_STREAM_DEVICE_STREAM_H

#include <tamberlane.h>

#include <cstdint>

#include "host_library.h"

namespace probe {

class DeviceStream {
public:
    explicit DeviceStream(const tamberlane_host::PluginApi& api) : api_(api) {}

    uint32_t device() const { return device_; }
    void moveTo(uint32_t device) { device_ = device; }

    // Whether this library has the exports the device's stream needs.
    bool exported() const;
    // Opens the stream where it can; whether it is open.
    bool available() const;
    bool samples(TamberlaneIMUStreamSample* samples, uint32_t capacity, uint32_t& count) const;
    bool calibration(double values[4][3]) const;
    bool status(TamberlaneIMUStreamStatus& status) const;
    // Only the headset's transform has an export.
    bool transform(double values[3][4]) const;

private:
    const tamberlane_host::PluginApi& api_;
    uint32_t device_ = 0;
};

}  // namespace probe

#endif
