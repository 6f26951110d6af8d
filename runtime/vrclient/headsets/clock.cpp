/*
 * Supplies two separate times: the host's monotonic clock and the time since a SessionClock
 * started. The manual setting is shared by every SessionClock and replaces only elapsed_s;
 * hostClock_s keeps running.
 */
#include "headsets/clock.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <time.h>
#endif

namespace runtime {
namespace {

bool manual = false;
double manualElapsed_s = 0.0;

}  // namespace

#if defined(_WIN32)
double hostClock_s() {
    LARGE_INTEGER frequency;
    LARGE_INTEGER counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    // Whole seconds and remainder are converted separately, so a large counter loses no precision:
    // 25,000,001 ticks at 10,000,000 per second give 2 + 0.5000001.
    return static_cast<double>(counter.QuadPart / frequency.QuadPart) +
           static_cast<double>(counter.QuadPart % frequency.QuadPart) /
               static_cast<double>(frequency.QuadPart);
}
#else
double hostClock_s() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
#endif

void setManualClock(bool on, double elapsed_s) {
    manual = on;
    manualElapsed_s = elapsed_s;
}

void SessionClock::restart() {
    start_ = std::chrono::steady_clock::now();
}

double SessionClock::elapsed_s() const {
    if (manual) {
        return manualElapsed_s;
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
    return elapsed.count();
}

}  // namespace runtime
