#include "headsets/clock.h"

#include <tamberlane_runtime.h>

namespace runtime {
namespace {

bool manual = false;
double manualElapsed_s = 0.0;

}  // namespace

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

extern "C" TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SetManualClock(bool manual,
                                                                        double elapsed_s) {
    runtime::manual = manual;
    runtime::manualElapsed_s = elapsed_s;
}
