// The process as the runtime reaches it past the C runtime, as a real
// runtime module would: the environment as the system holds it (on Windows
// the C runtime's copy misses what the host set after it started) and
// standard output's own handle. process_io_posix.cpp and
// process_io_windows.cpp hold the platform halves.
#ifndef TAMBERLANE_RUNTIME_PROCESS_IO_H
#define TAMBERLANE_RUNTIME_PROCESS_IO_H

#include <string>

namespace runtime {

// The variable's value, of any length; "" when it is not set.
std::string environmentValue(const char* name);

// Writes `text` to standard output's handle, past stdio's buffer.
void writeToStandardOutputHandle(const std::string& text);

}  // namespace runtime

#endif
