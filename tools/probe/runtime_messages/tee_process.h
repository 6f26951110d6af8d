// The forwarding child process the probe starts while a session opens: it
// copies what the probe writes to standard error on to the real standard
// error at once, and hands the probe a copy. It outlives a probe that a
// runtime kills mid-call, so the runtime's last words still reach the
// screen. tee_process_posix.cpp and tee_process_windows.cpp hold the
// platform halves.
#ifndef TAMBERLANE_PROBE_TEE_PROCESS_H
#define TAMBERLANE_PROBE_TEE_PROCESS_H

#include <cstddef>

namespace probe {

struct TeeProcess {
    int toTee = -1;    // the probe writes here (the tee's standard input)
    int fromTee = -1;  // the probe reads its copy here (the tee's standard output)
    void* process = nullptr;
    long processId = 0;
};

// Starts the running program as `--stderr-tee <this process's id>`, with
// the real standard error as its own; false, and nothing started, when it
// cannot.
bool startTee(TeeProcess& tee);
// Waits for a tee that has acknowledged the end and lets it go.
void finishTee(TeeProcess& tee);

// In the tee: reads what the probe wrote; 0 at the end, when the probe
// closed its side or has died with nothing left to read.
long readFromProbe(char* buffer, std::size_t size, long probeId);
// In the tee: ignores a closed standard error instead of dying of it.
void prepareTee();

}  // namespace probe

#endif
