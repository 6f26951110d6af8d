// The large recordings the benchmarks read, written once beside them.
#ifndef TAMBERLANE_BENCH_BENCH_RECORDINGS_H
#define TAMBERLANE_BENCH_BENCH_RECORDINGS_H

#include <string>

namespace bench {

constexpr long kPolledRows = 2000000;

// A recording in the probe's polled format, of kPolledRows rows; its path.
const std::string& polledRecording();

// An hour of the measured stream at 1 kHz, recorded by the probe; its path.
constexpr long kStreamHourRows = 3600000;
const std::string& streamHour();

}  // namespace bench

#endif
