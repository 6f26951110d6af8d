#include "stream/host_clock.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <time.h>
#endif

namespace tamberlane {

#if defined(_WIN32)
double hostClock_s() {
    // The frequency is fixed at boot; reading it each time keeps this free
    // of state a first call would have to set.
    LARGE_INTEGER frequency;
    LARGE_INTEGER counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    const long long whole = counter.QuadPart / frequency.QuadPart;
    const long long part = counter.QuadPart % frequency.QuadPart;
    return static_cast<double>(whole) +
           static_cast<double>(part) / static_cast<double>(frequency.QuadPart);
}
#else
double hostClock_s() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
#endif

}  // namespace tamberlane
