/*
 * Tamberlane: VR headset status and IMU samples from an OpenVR runtime.
 *
 * Call InitializePlugin first, then any query, then ShutdownPlugin. Calls
 * come from one thread at a time; InitializePlugin and ShutdownPlugin never
 * overlap another call. Every pointer argument belongs to the caller and
 * must be valid; a null one makes the call answer false (or 0) and touch
 * nothing.
 */
#ifndef TAMBERLANE_H
#define TAMBERLANE_H

#include <stddef.h>
#include <stdint.h>

#include "tamberlane_exports.h"
#ifndef __cplusplus
#include <stdbool.h>
#endif

#if defined(_WIN32)
#if defined(TAMBERLANE_BUILDING)
#define TAMBERLANE_API __declspec(dllexport)
#else
#define TAMBERLANE_API __declspec(dllimport)
#endif
#define TAMBERLANE_CALL __cdecl
#else
#define TAMBERLANE_API __attribute__((visibility("default")))
#define TAMBERLANE_CALL
#endif

#ifdef __cplusplus
#define TAMBERLANE_STATIC_ASSERT(condition, message) static_assert(condition, message)
#else
#define TAMBERLANE_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Lifecycle and tracking-system name. */

/* Opens the runtime session; true when a session is open on return. */
TAMBERLANE_API bool TAMBERLANE_CALL InitializePlugin(void);
/* Closes the session; does nothing when none is open. */
TAMBERLANE_API void TAMBERLANE_CALL ShutdownPlugin(void);
/* The tracking-system name read at the last successful open ("Unknown"
 * before any). Library-owned, never null; valid until the next successful
 * name read or the library's unload. */
TAMBERLANE_API const char* TAMBERLANE_CALL GetDriverName(void);

/* IMU samples: gyroscope in rad/s, accelerometer in m/s^2, timestamp in
 * seconds. The two getters answer false only when no session is usable and
 * otherwise always fill x, y, z (zeros when no source delivered). */

TAMBERLANE_API bool TAMBERLANE_CALL GetRawGyroscopeData(float* x, float* y, float* z);
TAMBERLANE_API bool TAMBERLANE_CALL GetRawAccelerometerData(float* x, float* y, float* z);
/* True when the headset is connected and a raw gyroscope sample could be read. */
TAMBERLANE_API bool TAMBERLANE_CALL IsRawIMUDataAvailable(void);
/* True when the raw IMU interface delivered a timestamp. */
TAMBERLANE_API bool TAMBERLANE_CALL GetIMUSampleTimestamp(double* timestamp_s);
/* True only when gyroscope, accelerometer and timestamp all delivered. */
TAMBERLANE_API bool TAMBERLANE_CALL GetCompleteIMUSampleData(double* timestamp_s, float* gyro_x,
                                                             float* gyro_y, float* gyro_z,
                                                             float* accel_x, float* accel_y,
                                                             float* accel_z);

/* Headset status. */

TAMBERLANE_API bool TAMBERLANE_CALL IsHeadsetConnected(void);
TAMBERLANE_API bool TAMBERLANE_CALL IsTrackingValid(void);

/* Values returned by GetTrackingState. */
enum {
    TAMBERLANE_TRACKING_NO_SESSION = 0,
    TAMBERLANE_TRACKING_DISCONNECTED = 1,
    TAMBERLANE_TRACKING_POSE_INVALID = 2,
    TAMBERLANE_TRACKING_POSE_VALID = 3
};
TAMBERLANE_API int32_t TAMBERLANE_CALL GetTrackingState(void);

/* The headset's measured IMU stream, as SteamVR publishes it for a
 * Lighthouse headset: every sample the IMU took (1000 Hz), each once, with
 * the runtime's own time and values: raw, in the IMU's own frame, the
 * accelerometer reading the specific force (+9.8 m/s^2 along the axis that
 * points up, at rest). Units: rad/s and m/s^2, as SteamVR's Lighthouse
 * driver is understood to give them (inferred from Valve's Lighthouse
 * pages), not documented by OpenVR. Sample times are the runtime's, in
 * seconds on a clock of its own; GetIMUStreamStatus says how to put them on
 * the host's. These exports came after the first eleven: check for them
 * when loading a library at run time. */

/* One sample, gyroscope first as everywhere in this library: NOT the order
 * of OpenVR's vr::ImuSample_t (accelerometer first), so code ported from
 * OpenVR must not cast one to the other. */
typedef struct TamberlaneIMUStreamSample {
    double timestamp_s;      /* the runtime's sample time, unchanged */
    double gyroscope[3];     /* x, y, z, as the runtime gives them: rad/s */
    double accelerometer[3]; /* x, y, z, as the runtime gives them: m/s^2 */
    uint32_t off_scale;      /* the runtime's off-scale bits, unchanged */
    uint32_t reserved;       /* always 0 */
} TamberlaneIMUStreamSample;

TAMBERLANE_STATIC_ASSERT(sizeof(TamberlaneIMUStreamSample) == 64, "one stream sample is 64 bytes");

/* Off-scale bits: the runtime marks a raw value it takes as off-scale. */
enum {
    TAMBERLANE_OFF_SCALE_ACCEL_X = 0x01,
    TAMBERLANE_OFF_SCALE_ACCEL_Y = 0x02,
    TAMBERLANE_OFF_SCALE_ACCEL_Z = 0x04,
    TAMBERLANE_OFF_SCALE_GYRO_X = 0x08,
    TAMBERLANE_OFF_SCALE_GYRO_Y = 0x10,
    TAMBERLANE_OFF_SCALE_GYRO_Z = 0x20
};

/* True while the stream is open. The first stream call of a session opens
 * it; a headset without one is tried again no sooner than 250 ms later. A
 * stream that delivers nothing new for 500 ms while the headset is
 * connected, whose Read fails, whose headset goes away or changes serial
 * is closed and, by the same rule, opened again. */
TAMBERLANE_API bool TAMBERLANE_CALL IsIMUStreamAvailable(void);
/* Copies up to `capacity` samples not returned before, oldest first, and
 * sets *count to how many (0 when nothing is new; 0 on false too). True
 * while the stream is open. Call it often enough to drain the runtime's
 * ring (512 samples, about half a second at 1000 Hz) or samples are lost;
 * GetIMUStreamStatus counts them. A sample the ring hands again after the
 * stream was opened again is never returned twice. */
TAMBERLANE_API bool TAMBERLANE_CALL GetIMUStreamSamples(TamberlaneIMUStreamSample* samples,
                                                        uint32_t capacity, uint32_t* count);
/* The headset's factory calibration, read when the stream opened (this
 * opens it, as the two above do): true only when the runtime published all
 * four. Calibrated = (raw - bias) * scale, per axis, as OpenVR documents
 * it (some drivers apply raw * scale - bias instead). */
TAMBERLANE_API bool TAMBERLANE_CALL GetIMUStreamCalibration(double gyro_bias[3],
                                                            double gyro_scale[3],
                                                            double accel_bias[3],
                                                            double accel_scale[3]);

/* Why the stream is or is not open: TamberlaneIMUStreamStatus.state. */
enum {
    TAMBERLANE_STREAM_NOT_TRIED = 0, /* no stream call yet in this session */
    TAMBERLANE_STREAM_OPEN = 1,
    TAMBERLANE_STREAM_NO_INTERFACE = 2, /* the runtime serves no IO buffers */
    TAMBERLANE_STREAM_NO_SERIAL = 3,    /* the headset has no usable serial */
    TAMBERLANE_STREAM_PATH_MISSING = 4, /* the runtime has no stream at its path */
    TAMBERLANE_STREAM_OPEN_REFUSED = 5, /* opening failed otherwise */
    TAMBERLANE_STREAM_READ_FAILED = 6,  /* a read failed; waiting to open again */
    TAMBERLANE_STREAM_STALLED = 7       /* nothing new for 500 ms, or the headset went away
                                           or changed; waiting to open again */
};

/* What the library knows of the stream in this session. Host time is the
 * host's monotonic clock in seconds: CLOCK_MONOTONIC on Linux,
 * QueryPerformanceCounter (counts / frequency) on Windows. */
typedef struct TamberlaneIMUStreamStatus {
    uint32_t open;           /* 1 while the stream is open */
    uint32_t reopened;       /* times it was opened again in this session */
    uint64_t delivered;      /* samples returned to the host in this session */
    uint64_t lost;           /* samples the sample times say were skipped: a step of k
                                periods counts k - 1 */
    uint64_t time_jumps;     /* steps the host's clock can't explain (backwards, or more than
                                a second longer than the time between drains): counted
                                here, never as lost */
    double nominal_period_s; /* the median of the first 31 steps; 0 until known */
    double newest_sample_s;  /* the newest returned sample's time; 0 before any */
    double last_read_host_s; /* host time when the last read of samples returned */
    double clock_offset_s;   /* host time minus sample time, the least over the last second
                                of drains: sample time + offset is on the host's clock,
                                late by the transport's least delay. NaN until known */
    int32_t state;           /* one of TAMBERLANE_STREAM_* */
    uint32_t reserved;       /* always 0 */
} TamberlaneIMUStreamStatus;

TAMBERLANE_STATIC_ASSERT(sizeof(TamberlaneIMUStreamStatus) == 72, "the stream status is 72 bytes");
TAMBERLANE_STATIC_ASSERT(offsetof(TamberlaneIMUStreamStatus, delivered) == 8 &&
                             offsetof(TamberlaneIMUStreamStatus, nominal_period_s) == 32 &&
                             offsetof(TamberlaneIMUStreamStatus, clock_offset_s) == 56 &&
                             offsetof(TamberlaneIMUStreamStatus, state) == 64,
                         "the stream status's fields where the bindings read them");

/* True with a usable session, `status` filled whether or not the stream is
 * open; false, touching nothing, without one. It never opens the stream. */
TAMBERLANE_API bool TAMBERLANE_CALL GetIMUStreamStatus(TamberlaneIMUStreamStatus* status);
/* The IMU's pose in the head's frame (rows of rotation and translation, in
 * meters), read when the stream opened (this opens it): true only when the
 * runtime published it. head = imu_to_head[..][0..2] * imu + imu_to_head[..][3]. */
TAMBERLANE_API bool TAMBERLANE_CALL GetIMUStreamTransform(double imu_to_head[3][4]);

/* Every Lighthouse device's stream: headsets, controllers and generic
 * trackers, by the runtime's tracked-device index (0 to 63, 0 the
 * headset). Device 0's stream is the headset's above: reading it either
 * way never returns a sample twice. */
enum {
    TAMBERLANE_DEVICE_OTHER = 0, /* none of the three below */
    TAMBERLANE_DEVICE_HMD = 1,
    TAMBERLANE_DEVICE_CONTROLLER = 2,
    TAMBERLANE_DEVICE_TRACKER = 3
};

typedef struct TamberlaneIMUDevice {
    uint32_t device_index; /* the runtime's tracked-device index */
    int32_t device_class;  /* TAMBERLANE_DEVICE_HMD, _CONTROLLER or _TRACKER */
    int32_t role;          /* the runtime's ETrackedControllerRole, passed on as it is:
                              1 left hand, 2 right hand, 0 none */
    char serial[68];       /* NUL-terminated, at most 64 characters */
} TamberlaneIMUDevice;

TAMBERLANE_STATIC_ASSERT(sizeof(TamberlaneIMUDevice) == 80, "one device entry is 80 bytes");
TAMBERLANE_STATIC_ASSERT(offsetof(TamberlaneIMUDevice, serial) == 12,
                         "the device entry's serial where the bindings read it");

/* How many connected headsets, controllers and generic trackers have a
 * serial (base stations have one but no IMU), whatever `capacity`; the
 * first `capacity` of them, in index order, go into `devices`. The one
 * exception to the null-pointer rule: `devices` may be NULL (with any
 * capacity) to ask only how many. 0 without a usable session. The runtime
 * is read at most once every 250 ms; calls in between answer from what it
 * said then. */
TAMBERLANE_API uint32_t TAMBERLANE_CALL ListIMUDevices(TamberlaneIMUDevice* devices,
                                                       uint32_t capacity);
/* As GetIMUStreamSamples, for the device at `device_index`: false, with
 * *count 0, for an index out of range, a device not connected, or one
 * without a stream. Each device's stream opens at its first use and is
 * kept, counted, closed and opened again as the headset's is. */
TAMBERLANE_API bool TAMBERLANE_CALL GetDeviceIMUStreamSamples(uint32_t device_index,
                                                              TamberlaneIMUStreamSample* samples,
                                                              uint32_t capacity, uint32_t* count);
/* As GetIMUStreamCalibration, for the device at `device_index`. */
TAMBERLANE_API bool TAMBERLANE_CALL GetDeviceIMUStreamCalibration(uint32_t device_index,
                                                                  double gyro_bias[3],
                                                                  double gyro_scale[3],
                                                                  double accel_bias[3],
                                                                  double accel_scale[3]);
/* As GetIMUStreamStatus, for the device at `device_index`; false, touching
 * nothing, for an index out of range. */
TAMBERLANE_API bool TAMBERLANE_CALL GetDeviceIMUStreamStatus(uint32_t device_index,
                                                             TamberlaneIMUStreamStatus* status);

#ifdef __cplusplus
}
#endif

#endif
