// Why InitializePlugin failed, in words: the library only prints the
// runtime's error code, so the probe reads that line back and explains it.
#ifndef TAMBERLANE_PROBE_INIT_FAILURE_H
#define TAMBERLANE_PROBE_INIT_FAILURE_H

#include <string>

namespace probe {

// The runtime error code in the library's "Failed to initialize OpenVR: N"
// line, or false when `text` holds no such line.
bool initErrorIn(const std::string& text, long& code);

// Whether `text`, what was written while the session opened, holds the
// library's line for a runtime that serves no raw IMU interface.
bool rawImuInterfaceRefused(const std::string& text);

// Whether `text`, what was written while the session opened, holds a line
// besides the library's: the runtime (or openvr_api) saying why.
bool runtimeSaidWhy(const std::string& text);

// The probe's explanation of a runtime error code, one line; short where
// the runtime has said why itself.
std::string explainInitError(long code, bool runtimeSaidWhy);

}  // namespace probe

#endif
