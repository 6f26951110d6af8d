#include "headsets/clock.h"

namespace runtime {
namespace {

bool manual = false;
double manualElapsed_s = 0.0;

}  // namespace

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
