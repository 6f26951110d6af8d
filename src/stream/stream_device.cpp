/*
 * Asks the runtime for a device's serial and IMU properties and keeps an answer only when it
 * arrived whole. A serial must pass readSerial before it is compared or built into a path, because
 * both of those steps rely on its NUL. Nothing is stored here: results go into the caller's
 * structs, with flags or a return value telling whether they may be used.
 */
#include "stream/stream_device.h"

#include <cstdint>
#include <cstring>

#include "session/runtime_operations.h"

namespace tamberlane {
namespace {

constexpr char kPathStart[] = "/devices/lighthouse/";
constexpr char kPathEnd[] = "/imu";

// The order is that of the rows of ImuProperties::calibration, since one index serves both.
const vr::ETrackedDeviceProperty kCalibration[4] = {
    vr::Prop_ImuFactoryGyroBias_Vector3, vr::Prop_ImuFactoryGyroScale_Vector3,
    vr::Prop_ImuFactoryAccelerometerBias_Vector3, vr::Prop_ImuFactoryAccelerometerScale_Vector3};

static_assert(sizeof(vr::HmdMatrix34_t) == 48, "the transform is twelve floats");

// Fills `values` with exactly `size` bytes of an array property, or false.
bool readArray(vr::IVRSystem& system, vr::TrackedDeviceIndex_t device,
               vr::ETrackedDeviceProperty property, vr::PropertyTypeTag_t tag, void* values,
               uint32_t size) {
    vr::ETrackedPropertyError error = vr::TrackedProp_Success;
    const uint32_t written =
        system.GetArrayTrackedDeviceProperty(device, property, tag, values, size, &error);
    // A shorter or longer answer is refused too: a vector must report exactly 12 bytes, the
    // transform 48.
    return errorCode(error) == vr::TrackedProp_Success && written == size;
}

}  // namespace

bool readSerial(vr::IVRSystem& system, vr::TrackedDeviceIndex_t device, Serial& serial) {
    serial = Serial{};
    vr::ETrackedPropertyError error = vr::TrackedProp_Success;
    system.GetStringTrackedDeviceProperty(device, vr::Prop_SerialNumber_String, serial.text,
                                          kSerialCapacity, &error);
    // The buffer was zeroed, so a runtime that writes nothing leaves an empty text, which fails
    // here.
    return errorCode(error) == vr::TrackedProp_Success &&
           std::memchr(serial.text, '\0', kSerialCapacity) != nullptr && serial.text[0] != '\0';
}

bool sameSerial(const Serial& a, const Serial& b) {
    return std::strcmp(a.text, b.text) == 0;
}

// The longest serial needs 20 + 64 + 4 characters and a NUL, 89 bytes of the 91 in StreamPath.
void streamPathOf(const Serial& serial, StreamPath& path) {
    const std::size_t length = std::strlen(serial.text);
    char* at = path.text;
    std::memcpy(at, kPathStart, sizeof kPathStart - 1);
    at += sizeof kPathStart - 1;
    std::memcpy(at, serial.text, length);
    at += length;
    // Unlike the first copy, this one includes the NUL that ends the path.
    std::memcpy(at, kPathEnd, sizeof kPathEnd);
}

void readImuProperties(vr::IVRSystem& system, vr::TrackedDeviceIndex_t device,
                       ImuProperties& properties) {
    properties.calibrated = true;
    // Stops at the first property that fails; later rows keep their old values, so `calibrated`
    // must be checked first.
    for (int property = 0; property < 4 && properties.calibrated; ++property) {
        float values[3] = {};
        properties.calibrated = readArray(system, device, kCalibration[property],
                                          vr::k_unHmdVector3PropertyTag, values, sizeof values);
        for (int axis = 0; axis < 3; ++axis) {
            properties.calibration[property][axis] = values[axis];
        }
    }
    vr::HmdMatrix34_t transform = {};
    properties.transformed =
        readArray(system, device, vr::Prop_ImuToHeadTransform_Matrix34,
                  vr::k_unHmdMatrix34PropertyTag, &transform, sizeof transform);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Widens float to double, so the matrix can't be copied as bytes.
            properties.imuToHead[row][column] = transform.m[row][column];
        }
    }
}

}  // namespace tamberlane
