// The recording reader alone, today's beside commit 68cf00e's built in the
// same run: rows per second and the peak heap per row while it reads.
#ifndef TAMBERLANE_BENCH_READER_SPEED_H
#define TAMBERLANE_BENCH_READER_SPEED_H

namespace bench {

// Registers "reader/..." cases, the earlier reader first, so that today's
// can give how many times as fast it is.
void registerReaderSpeed();

}  // namespace bench

#endif
