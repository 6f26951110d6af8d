// Time as the simulated and replayed headsets see it: seconds since their
// clock started, read from the steady clock or, while a test holds it, the
// time the test set.
#ifndef TAMBERLANE_RUNTIME_HEADSETS_CLOCK_H
#define TAMBERLANE_RUNTIME_HEADSETS_CLOCK_H

#include <chrono>

namespace runtime {

// The host's monotonic clock in seconds (CLOCK_MONOTONIC, or
// QueryPerformanceCounter on Windows): what SteamVR's sample times follow.
double hostClock_s();

// While `on`, every clock reads `elapsed_s` as the time since it started.
void setManualClock(bool on, double elapsed_s);

class SessionClock {
public:
    void restart();
    double elapsed_s() const;

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace runtime

#endif
