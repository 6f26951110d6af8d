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

#ifdef __cplusplus
}
#endif

#endif
