/*
 * Sends calls for device 0 to the exports without an index and those for other devices to the
 * exports that take one. The object stores only the index, so the first call after moveTo()
 * already asks the new device. exported() has to be true for the current device before
 * available(), samples() or calibration() is called, as these use the function pointers unchecked.
 */
#include "stream/device_stream.h"

namespace probe {

bool DeviceStream::exported() const {
    if (device_ == 0) {
        return api_.IsIMUStreamAvailable != nullptr && api_.GetIMUStreamSamples != nullptr &&
               api_.GetIMUStreamCalibration != nullptr;
    }
    return api_.GetDeviceIMUStreamSamples != nullptr &&
           api_.GetDeviceIMUStreamCalibration != nullptr &&
           api_.GetDeviceIMUStreamStatus != nullptr;
}

bool DeviceStream::available() const {
    if (device_ == 0) {
        return api_.IsIMUStreamAvailable();
    }
    // A drain of nothing opens the stream as the first drain would.
    TamberlaneIMUStreamSample unused;
    uint32_t count = 0;
    return api_.GetDeviceIMUStreamSamples(device_, &unused, 0, &count);
}

bool DeviceStream::samples(TamberlaneIMUStreamSample* samples, uint32_t capacity,
                           uint32_t& count) const {
    return device_ == 0 ? api_.GetIMUStreamSamples(samples, capacity, &count)
                        : api_.GetDeviceIMUStreamSamples(device_, samples, capacity, &count);
}

bool DeviceStream::calibration(double values[4][3]) const {
    return device_ == 0 ? api_.GetIMUStreamCalibration(values[0], values[1], values[2], values[3])
                        : api_.GetDeviceIMUStreamCalibration(device_, values[0], values[1],
                                                             values[2], values[3]);
}

bool DeviceStream::status(TamberlaneIMUStreamStatus& status) const {
    if (device_ == 0) {
        // exported() does not ask for this pointer on device 0, so a missing one is handled here
        // as a status that can't be read.
        return api_.GetIMUStreamStatus != nullptr && api_.GetIMUStreamStatus(&status);
    }
    return api_.GetDeviceIMUStreamStatus(device_, &status);
}

bool DeviceStream::transform(double values[3][4]) const {
    // Any device but 0 gives false with `values` untouched.
    return device_ == 0 && api_.GetIMUStreamTransform != nullptr &&
           api_.GetIMUStreamTransform(values);
}

}  // namespace probe
