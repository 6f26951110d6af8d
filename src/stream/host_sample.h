// The runtime's sample, read in place into the host's array, as the host's:
// the same numbers, gyroscope first. Only the two vectors trade places; the
// time and the off-scale bits already sit where the host's sample has them.
#ifndef TAMBERLANE_STREAM_HOST_SAMPLE_H
#define TAMBERLANE_STREAM_HOST_SAMPLE_H

#include <tamberlane.h>

#include <openvr.h>

#include <cstddef>

namespace tamberlane {

static_assert(sizeof(vr::ImuSample_t) == 64, "the runtime's stream sample");
static_assert(offsetof(vr::ImuSample_t, vAccel) == 8, "stream accelerometer");
static_assert(offsetof(vr::ImuSample_t, vGyro) == 32, "stream gyroscope");
static_assert(offsetof(vr::ImuSample_t, unOffScaleFlags) == 56, "stream off-scale bits");
static_assert(sizeof(TamberlaneIMUStreamSample) == sizeof(vr::ImuSample_t),
              "a host's sample holds one of the runtime's in place");
static_assert(alignof(TamberlaneIMUStreamSample) == alignof(vr::ImuSample_t),
              "a host's array is aligned for the runtime's samples");
static_assert(offsetof(TamberlaneIMUStreamSample, gyroscope) == offsetof(vr::ImuSample_t, vAccel),
              "the vectors trade places");
static_assert(offsetof(TamberlaneIMUStreamSample, off_scale) ==
                  offsetof(vr::ImuSample_t, unOffScaleFlags),
              "the off-scale bits stay");

// All six values into registers, then back the other way round: no copy
// through memory that a store would have to forward.
inline void toHostSample(TamberlaneIMUStreamSample& slot) {
    double* const first = slot.gyroscope;       // holds the runtime's accelerometer
    double* const second = slot.accelerometer;  // holds the runtime's gyroscope
    const double a0 = first[0], a1 = first[1], a2 = first[2];
    const double g0 = second[0], g1 = second[1], g2 = second[2];
    first[0] = g0;
    first[1] = g1;
    first[2] = g2;
    second[0] = a0;
    second[1] = a1;
    second[2] = a2;
    slot.reserved = 0;
}

}  // namespace tamberlane

#endif
