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
 * the runtime's own time and values. Units: rad/s and m/s^2, as SteamVR's
 * Lighthouse driver is understood to give them (inferred from Valve's
 * Lighthouse pages), not documented by OpenVR. These three exports came
 * after the first eleven: check for them when loading a library at run
 * time. */

typedef struct TamberlaneIMUStreamSample {
    double timestamp_s;      /* the runtime's sample time, unchanged */
    double gyroscope[3];     /* x, y, z, as the runtime gives them: rad/s */
    double accelerometer[3]; /* x, y, z, as the runtime gives them: m/s^2 */
    uint32_t off_scale;      /* the runtime's off-scale bits, unchanged */
    uint32_t reserved;       /* always 0 */
} TamberlaneIMUStreamSample;

#ifdef __cplusplus
static_assert(sizeof(TamberlaneIMUStreamSample) == 64, "one stream sample is 64 bytes");
#else
_Static_assert(sizeof(TamberlaneIMUStreamSample) == 64, "one stream sample is 64 bytes");
#endif

/* Off-scale bits: the runtime marks a raw value it takes as off-scale. */
enum {
    TAMBERLANE_OFF_SCALE_ACCEL_X = 0x01,
    TAMBERLANE_OFF_SCALE_ACCEL_Y = 0x02,
    TAMBERLANE_OFF_SCALE_ACCEL_Z = 0x04,
    TAMBERLANE_OFF_SCALE_GYRO_X = 0x08,
    TAMBERLANE_OFF_SCALE_GYRO_Y = 0x10,
    TAMBERLANE_OFF_SCALE_GYRO_Z = 0x20
};

/* True while the stream is open. The first call of a session opens it; a
 * headset without one is tried again no sooner than 250 ms later. */
TAMBERLANE_API bool TAMBERLANE_CALL IsIMUStreamAvailable(void);
/* Copies up to `capacity` samples not returned before, oldest first, and
 * sets *count to how many (0 when nothing is new; 0 on false too). True
 * while the stream is open. Call it often enough to drain the runtime's
 * ring (512 samples, about half a second at 1000 Hz) or samples are lost. */
TAMBERLANE_API bool TAMBERLANE_CALL GetIMUStreamSamples(TamberlaneIMUStreamSample* samples,
                                                        uint32_t capacity, uint32_t* count);
/* The headset's factory calibration, read when the stream opened: true only
 * when the runtime published all four. Calibrated = (raw - bias) * scale,
 * per axis. */
TAMBERLANE_API bool TAMBERLANE_CALL GetIMUStreamCalibration(double gyro_bias[3],
                                                            double gyro_scale[3],
                                                            double accel_bias[3],
                                                            double accel_scale[3]);

#ifdef __cplusplus
}
#endif

#endif
