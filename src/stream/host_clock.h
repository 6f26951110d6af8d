// The host's monotonic clock in seconds: what the stream's retries and
// stall checks measure, and what its clock estimate maps sample times to.
#ifndef TAMBERLANE_STREAM_HOST_CLOCK_H
#define TAMBERLANE_STREAM_HOST_CLOCK_H

namespace tamberlane {

// CLOCK_MONOTONIC on Linux, QueryPerformanceCounter on Windows: the clocks
// a host program reads itself, so that it can use the library's numbers.
double hostClock_s();

}  // namespace tamberlane

#endif
