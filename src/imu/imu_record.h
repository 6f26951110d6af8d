// One element of the runtime's IMU IO buffers.
#ifndef TAMBERLANE_IMU_IMU_RECORD_H
#define TAMBERLANE_IMU_IMU_RECORD_H

namespace tamberlane {

// Three little-endian IEEE-754 singles, as the buffers carry them; x86-64
// reads them in place.
struct ImuRecord {
    float x;
    float y;
    float z;
};
static_assert(sizeof(ImuRecord) == 12, "an IO-buffer element is exactly 12 bytes");

constexpr const char* kGyroscopeBufferPath = "/dev/imu/hmd";
constexpr const char* kAccelerometerBufferPath = "/dev/imu/hmd/accel";

// Opens the named buffer, reads one whole record into `record` and closes it
// again. False when the buffer interface is missing, the buffer does not open
// or the read is not one whole record; `record` is then meaningless.
bool readImuRecord(const char* path, ImuRecord& record);

}  // namespace tamberlane

#endif
