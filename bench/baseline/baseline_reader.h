// The recording reader of commit 68cf00e, built from the repository's
// history beside today's, for the bench to compare them.
#ifndef TAMBERLANE_BENCH_BASELINE_READER_H
#define TAMBERLANE_BENCH_BASELINE_READER_H

#include <cstddef>
#include <string>

namespace bench {

// Reads the recording at `path` with that reader; its row count, or false
// with the reader's error (or why the reader is not in this build).
bool readWithBaseline(const std::string& path, std::size_t& rows, std::string& error);

}  // namespace bench

#endif
