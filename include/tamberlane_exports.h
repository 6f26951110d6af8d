/*
 * Every export of the Tamberlane library, once, in the order of
 * tamberlane.h: its ordinal in the Windows DLL, its result, its name and
 * its parameters. Expand TAMBERLANE_EXPORTS
 * with a macro X(ordinal, result, name, parameters) of your own to list
 * them, for example to declare function pointers for a library loaded at
 * run time. The build makes the DLL's .def and the Linux version script
 * from this table, so an export is added here and in tamberlane.h only.
 *
 * Ordinals never change once given: a new export takes the next free
 * number, whichever row it is.
 * The first TAMBERLANE_FIRST_EXPORTS are in every Tamberlane library; a
 * host loading an older one treats the later ones as optional.
 */
#ifndef TAMBERLANE_EXPORTS_H
#define TAMBERLANE_EXPORTS_H

#define TAMBERLANE_FIRST_EXPORTS 11

/* clang-format off */
#define TAMBERLANE_EXPORTS(X)                                                                  \
    X(7, bool, InitializePlugin, (void))                                                       \
    X(11, void, ShutdownPlugin, (void))                                                        \
    X(2, const char*, GetDriverName, (void))                                                   \
    X(5, bool, GetRawGyroscopeData, (float* x, float* y, float* z))                            \
    X(4, bool, GetRawAccelerometerData, (float* x, float* y, float* z))                        \
    X(9, bool, IsRawIMUDataAvailable, (void))                                                  \
    X(3, bool, GetIMUSampleTimestamp, (double* timestamp_s))                                   \
    X(1, bool, GetCompleteIMUSampleData, (double* timestamp_s, float* gyro_x, float* gyro_y,   \
                                          float* gyro_z, float* accel_x, float* accel_y,       \
                                          float* accel_z))                                     \
    X(8, bool, IsHeadsetConnected, (void))                                                     \
    X(10, bool, IsTrackingValid, (void))                                                       \
    X(6, int32_t, GetTrackingState, (void))                                                    \
    X(12, bool, IsIMUStreamAvailable, (void))                                                  \
    X(13, bool, GetIMUStreamSamples, (TamberlaneIMUStreamSample* samples, uint32_t capacity,   \
                                      uint32_t* count))                                        \
    X(14, bool, GetIMUStreamCalibration, (double gyro_bias[3], double gyro_scale[3],           \
                                          double accel_bias[3], double accel_scale[3]))          \
    X(15, bool, GetIMUStreamStatus, (TamberlaneIMUStreamStatus* status))                       \
    X(16, bool, GetIMUStreamTransform, (double imu_to_head[3][4]))                             \
    X(17, uint32_t, ListIMUDevices, (TamberlaneIMUDevice* devices, uint32_t capacity))         \
    X(18, bool, GetDeviceIMUStreamSamples, (uint32_t device_index,                             \
                                            TamberlaneIMUStreamSample* samples,                \
                                            uint32_t capacity, uint32_t* count))               \
    X(19, bool, GetDeviceIMUStreamCalibration, (uint32_t device_index, double gyro_bias[3],    \
                                                double gyro_scale[3], double accel_bias[3],    \
                                                double accel_scale[3]))                        \
    X(20, bool, GetDeviceIMUStreamStatus, (uint32_t device_index,                              \
                                           TamberlaneIMUStreamStatus* status))
/* clang-format on */

#endif
