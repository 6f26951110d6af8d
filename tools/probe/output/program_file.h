// Whether a file is a program or a library: an output never replaces one,
// whatever the user names (a recording over libtamberlane.so loses the
// library, and over openvr_api.dll the next run's load).
#ifndef TAMBERLANE_PROBE_OUTPUT_PROGRAM_FILE_H
#define TAMBERLANE_PROBE_OUTPUT_PROGRAM_FILE_H

#include <string>

namespace probe {

// True when `path` starts as an ELF or a PE (MZ) file does.
bool startsAsProgram(const std::string& path);

extern const char* const kProgramRefusal;

}  // namespace probe

#endif
