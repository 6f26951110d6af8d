// The large recordings the benchmarks read, written once beside them.
#ifndef TAMBERLANE_BENCH_BENCH_RECORDINGS_H
#define TAMBERLANE_BENCH_BENCH_RECORDINGS_H

#include <string>

namespace bench {

constexpr long kPolledRows = 2000000;

// A recording in the probe's polled format, of kPolledRows rows; its path.
const std::string& polledRecording();

}  // namespace bench

#endif
