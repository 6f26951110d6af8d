// Why InitializePlugin failed, in words: the library only prints the
// runtime's error code, so the probe reads that line back and explains it.
#ifndef TAMBERLANE_PROBE_INIT_FAILURE_H
#define TAMBERLANE_PROBE_INIT_FAILURE_H

#include <memory>
#include <string>

namespace probe {

class Redirection;

// Copies what the process writes to its standard error while it lives (the
// library's line, and on Linux openvr_api's and the runtime's) and writes it
// on to standard error when taken, so nothing is lost or reordered. On
// Windows a module with a C runtime of its own writes past the tap, straight
// to standard error.
class StderrTap {
public:
    StderrTap();
    ~StderrTap();
    StderrTap(const StderrTap&) = delete;
    StderrTap& operator=(const StderrTap&) = delete;

    // What was written, now passed on; empty when no tap could be set up.
    std::string take();

private:
    void* file_ = nullptr;
    std::unique_ptr<Redirection> redirection_;
};

// The runtime error code in the library's "Failed to initialize OpenVR: N"
// line, or false when `text` holds no such line.
bool initErrorIn(const std::string& text, long& code);

// Whether `text`, what was written while the session opened, holds a line
// besides the library's: the runtime (or openvr_api) saying why.
bool runtimeSaidWhy(const std::string& text);

// The probe's explanation of a runtime error code, one line; short where
// the runtime has said why itself.
std::string explainInitError(long code, bool runtimeSaidWhy);

}  // namespace probe

#endif
