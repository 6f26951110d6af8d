// The raw IMU interface a runtime or one of its drivers may serve. It is not
// part of the OpenVR SDK; whoever serves it lays out its table in this order.
#ifndef TAMBERLANE_OPENVR_EXTENSION_RAW_IMU_DATA_H
#define TAMBERLANE_OPENVR_EXTENSION_RAW_IMU_DATA_H

namespace tamberlane {

constexpr const char* kRawImuDataVersion = "IVRRawIMUData_001";

// Each operation answers true when it wrote a value. Gyroscope in rad/s,
// accelerometer in m/s^2, timestamp in seconds.
class IVRRawIMUData {
public:
    virtual bool GetGyroscopeData(float* x, float* y, float* z) = 0;
    virtual bool GetAccelerometerData(float* x, float* y, float* z) = 0;
    virtual bool GetSampleTimestamp(double* timestamp_s) = 0;
};

}  // namespace tamberlane

#endif
