// What the library reads of a device for its stream: its serial, which
// names the stream's path, and what the runtime publishes of its IMU.
#ifndef TAMBERLANE_STREAM_STREAM_DEVICE_H
#define TAMBERLANE_STREAM_STREAM_DEVICE_H

#include <openvr.h>

#include <cstddef>

namespace tamberlane {

// A serial of up to 64 characters and its NUL.
constexpr std::size_t kSerialCapacity = 65;
struct Serial {
    char text[kSerialCapacity];
};

// The device's serial; false when it is missing, empty, unterminated or
// longer than 64 characters.
bool readSerial(vr::IVRSystem& system, vr::TrackedDeviceIndex_t device, Serial& serial);
bool sameSerial(const Serial& a, const Serial& b);

// "/devices/lighthouse/<serial>/imu".
struct StreamPath {
    char text[sizeof "/devices/lighthouse/" + kSerialCapacity + sizeof "/imu"];
};
void streamPathOf(const Serial& serial, StreamPath& path);

// What was read at opening: each true only when published whole.
struct ImuProperties {
    bool calibrated;
    double calibration[4][3];  // gyro bias and scale, accelerometer bias and scale
    bool transformed;
    double imuToHead[3][4];
};
void readImuProperties(vr::IVRSystem& system, vr::TrackedDeviceIndex_t device,
                       ImuProperties& properties);

}  // namespace tamberlane

#endif
