// What the process writes to its standard error while a session opens
// (the library's line, and openvr_api's and the runtime's), read back so
// that the probe can explain the library's line. Nothing is held back: in
// the probe's own process a forwarding child (the tee) passes every byte
// on to the real standard error as it comes, so even a runtime that kills
// the process mid-call has its reason shown. Without a tee (in-process
// hosts, or when it cannot start) the bytes go to a temporary file and on
// to standard error when taken.
#ifndef TAMBERLANE_PROBE_STDERR_TAP_H
#define TAMBERLANE_PROBE_STDERR_TAP_H

#include <memory>
#include <string>

#include "runtime_messages/tee_process.h"

namespace probe {

class Redirection;

// Lets taps start the running program, the probe, as their tee; until
// this is called they keep a temporary file instead.
void enableStderrTee();

// The tee's own work, for `tamberlane-probe --stderr-tee PID`: copies its
// standard input to standard error and to standard output until the
// probe's end mark, the end of the pipe, or the probe's death. Returns the
// exit code.
int runStderrTee(long probeId);

class StderrTap {
public:
    StderrTap();
    ~StderrTap();
    StderrTap(const StderrTap&) = delete;
    StderrTap& operator=(const StderrTap&) = delete;

    // What was written, by now on standard error too; empty when no tap
    // could be set up.
    std::string take();
    // Whether the tee ended before it had passed everything on (it was
    // killed): what was written meanwhile may be lost.
    bool lost() const { return lost_; }

private:
    bool startTeeing();
    std::string takeFromTee();
    std::string takeFromFile();

    TeeProcess tee_;
    bool teeing_ = false;
    bool lost_ = false;
    void* file_ = nullptr;
    std::unique_ptr<Redirection> redirection_;
};

}  // namespace probe

#endif
