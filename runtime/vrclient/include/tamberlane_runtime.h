/*
 * Control functions of Tamberlane's stand-in OpenVR runtime module
 * (vrclient.so / vrclient_x64.dll).
 *
 * At load the module is a simulated headset in motion. The first call of
 * TamberlaneRuntime_Reset puts it under a test's control: from then on it
 * answers exactly as scripted here and records every runtime operation it
 * is asked for in a call log. A test keeps its own handle on the module so
 * that the scenario outlives the loads and unloads done by openvr_api.
 */
#ifndef TAMBERLANE_RUNTIME_H
#define TAMBERLANE_RUNTIME_H

#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#if defined(_WIN32)
#if defined(TAMBERLANE_RUNTIME_BUILDING)
#define TAMBERLANE_RUNTIME_API __declspec(dllexport)
#else
#define TAMBERLANE_RUNTIME_API __declspec(dllimport)
#endif
#else
#define TAMBERLANE_RUNTIME_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The three operations of the raw IMU interface, in slot order. */
enum {
    TAMBERLANE_RUNTIME_GYROSCOPE = 0,
    TAMBERLANE_RUNTIME_ACCELEROMETER = 1,
    TAMBERLANE_RUNTIME_TIMESTAMP = 2
};

/* One answer of a raw IMU operation. When `delivers` is false the
 * operation returns false and writes nothing. */
typedef struct TamberlaneRuntimeImuAnswer {
    bool delivers;
    float x, y, z;
    double timestamp_s;
} TamberlaneRuntimeImuAnswer;

/* What one IO-buffer path answers: Open's result and handle, Read's result,
 * how many bytes it reports (and writes, at most the size asked) and the
 * record those bytes come from. */
typedef struct TamberlaneRuntimeIoBufferScript {
    int32_t open_result;
    uint64_t handle;
    int32_t read_result;
    uint32_t bytes_read;
    float x, y, z;
} TamberlaneRuntimeIoBufferScript;

/* One sample of the headset's IMU stream, laid out as OpenVR's
 * vr::ImuSample_t (64 bytes). */
typedef struct TamberlaneRuntimeStreamSample {
    double sample_time_s;
    double accel[3];
    double gyro[3];
    uint32_t off_scale;
    uint32_t padding;
} TamberlaneRuntimeStreamSample;

/* What the IMU stream answers: Open's result and the handle it writes (also
 * with an error, a contract breach), every Read's result, bytes a Read
 * reports beyond those it wrote (an over-long read), and how many bytes of
 * the last sample queued it writes and reports after the whole ones (a
 * partial sample). */
typedef struct TamberlaneRuntimeStreamScript {
    int32_t open_result;
    uint64_t handle;
    int32_t read_result;
    uint32_t extra_bytes;
    uint32_t partial_bytes;
    /* Non-zero: once every queued sample was read, the queue starts over,
     * each round's times later by the queue's span and one step (an
     * endless stream, for benchmarks). */
    uint32_t repeats;
} TamberlaneRuntimeStreamScript;

/* Takes control (ends the simulation) and restores the default scenario:
 * init succeeds, the system interface is served and its version valid, the
 * headset is connected with a valid pose and zero angular velocity, the
 * tracking-system name is "tamberlane_scripted", no raw IMU interface
 * (error 105), the IO-buffer interface served with no path that opens
 * (104). Clears the call log and enables it. */
TAMBERLANE_RUNTIME_API void TamberlaneRuntime_Reset(void);

TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SetInitError(int32_t error);
TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SetSystemServed(bool served);
/* The answer IsInterfaceVersionValid gives for "IVRSystem_022". */
TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SetSystemVersionValid(bool valid);
/* Whether "IVRRawIMUData_001" is handed out, and the error GetGenericInterface
 * reports with it. Served with a non-zero error breaks the OpenVR contract:
 * the pointer comes together with the error. */
TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SetRawImuServed(bool served, int32_t error);
TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SetIoBufferServed(bool served);

/* The bytes the name property writes, verbatim (include the NUL for a
 * terminated name; at most the caller's buffer size are written), and the
 * property error it reports. The bytes are written even with an error. */
TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SetTrackingSystemName(const char* bytes,
                                                                    uint32_t length,
                                                                    int32_t property_error);

/* Entry 0 of every pose query, and IsTrackedDeviceConnected(0). */
TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SetHeadset(bool connected, bool pose_valid);
TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SetAngularVelocity(float x, float y, float z);
/* False makes every pose query return without writing a single pose (a
 * runtime breaking the contract). True by default. */
TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SetPosesWritten(bool written);

/* Scripts one raw IMU operation call by call: the n-th call gets
 * answers[n], and the last answer repeats. At most 16 answers; count 0
 * makes the operation fail every time (the default). */
TAMBERLANE_RUNTIME_API void TamberlaneRuntime_ScriptRawImu(
    int32_t operation, const TamberlaneRuntimeImuAnswer* answers, uint32_t count);

/* Scripts one of "/dev/imu/hmd" and "/dev/imu/hmd/accel"; other paths never
 * open. */
TAMBERLANE_RUNTIME_API void TamberlaneRuntime_ScriptIoBuffer(
    const char* path, const TamberlaneRuntimeIoBufferScript* script);

/* The bytes the serial-number property (1002) writes and its error, as
 * for the name. No serial by default (error 7). */
TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SetSerialNumber(const char* bytes, uint32_t length,
                                                              int32_t property_error);

/* Scripts the IMU stream at `path` (other paths never open); no stream by
 * default. Samples pushed are handed out oldest first by Read, at most as
 * many as asked for and fit (at most 4096 queued). */
TAMBERLANE_RUNTIME_API void TamberlaneRuntime_ScriptImuStream(
    const char* path, const TamberlaneRuntimeStreamScript* script);
TAMBERLANE_RUNTIME_API void TamberlaneRuntime_PushImuStreamSamples(
    const TamberlaneRuntimeStreamSample* samples, uint32_t count);

/* One of the four factory-calibration properties (2064 to 2067): its
 * error, the size it reports and writes (at most the caller's), and its
 * three floats. Unpublished by default (error 7). */
TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SetImuCalibration(int32_t property, int32_t error,
                                                                uint32_t size, float x, float y,
                                                                float z);

/* The IMU-to-head transform property (2063, asked with tag 20): its error,
 * the size it reports and writes (at most the caller's), and its twelve
 * floats, row by row. Unpublished by default (error 7). */
TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SetImuTransform(int32_t error, uint32_t size,
                                                              const float values[12]);

/* A device beside the headset at tracked-device index `index` (1 to 63; at
 * most 8 of them): its class (OpenVR's: 2 controller, 3 generic tracker,
 * 4 base station), role, connection and serial, which names its IMU stream
 * "/devices/lighthouse/<serial>/imu" (it opens while the device is
 * connected). Called again for an index, it changes what the device says
 * and keeps its queue; class 0 removes it. Device 0 is the headset, an
 * HMD, scripted as above. */
TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SetDevice(uint32_t index, int32_t device_class,
                                                        int32_t role, bool connected,
                                                        const char* serial);
/* Samples a device's stream hands out, oldest first (at most 1024 queued). */
TAMBERLANE_RUNTIME_API void TamberlaneRuntime_PushDeviceStreamSamples(
    uint32_t index, const TamberlaneRuntimeStreamSample* samples, uint32_t count);

/* Gives control back to the simulated headset, as the given variant:
 * "full", "no-raw-imu", "io-buffers", "steamvr", "disconnected", "pose-invalid", or a
 * replay such as "replay:PATH" or "replay-step+io-buffers:PATH", as
 * TAMBERLANE_SIMULATED_HEADSET takes them (null: that variable, read at
 * every open). A replay reads its file at the next open. False, and
 * nothing changes, for a name that is no variant. */
TAMBERLANE_RUNTIME_API bool TamberlaneRuntime_Simulate(const char* variant);

/* While `manual` is true, the simulated and replayed headsets read
 * `elapsed_s` as the time since their clock started, instead of the
 * steady clock. */
TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SetManualClock(bool manual, double elapsed_s);

/* The simulated motion at t_s, free of noise: the head-to-tracking-space
 * rotation (row major), the gyroscope (head frame, rad/s) and the
 * accelerometer (head frame, m/s^2; a level headset at rest reads
 * (0, -9.81, 0)). */
TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SimulatedMotion(double t_s, double rotation[9],
                                                              double gyroscope_rad_s[3],
                                                              double accelerometer_m_s2[3]);

/* The call log: one line per runtime operation, in order, such as
 * `System.GetDeviceToAbsoluteTrackingPose(2, 0, 64)`. It holds a bounded
 * number of lines; once full it counts what it dropped. */
TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SetCallLogEnabled(bool enabled);
TAMBERLANE_RUNTIME_API void TamberlaneRuntime_ClearCallLog(void);
TAMBERLANE_RUNTIME_API uint32_t TamberlaneRuntime_CallCount(void);
TAMBERLANE_RUNTIME_API const char* TamberlaneRuntime_Call(uint32_t index);
TAMBERLANE_RUNTIME_API uint32_t TamberlaneRuntime_DroppedCalls(void);

#ifdef __cplusplus
}
#endif

#endif
