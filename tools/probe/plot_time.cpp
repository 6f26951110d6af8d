/*
 * Rewrites elapsed_s as each timestamp minus the first, so 10.0, 10.5, 11.0 become 0, 0.5, 1.0; an
 * empty list, a non-finite timestamp or a backward step leaves the samples untouched.
 */
#include "plot_time.h"

#include <cmath>

namespace probe {

const char* putOnPlotClock(std::vector<Sample>& samples) {
    bool onTimestamps = !samples.empty();
    for (std::size_t i = 0; i < samples.size() && onTimestamps; ++i) {
        onTimestamps = std::isfinite(samples[i].timestamp_s) &&
                       (i == 0 || samples[i].timestamp_s >= samples[i - 1].timestamp_s);
    }
    if (!onTimestamps) {
        return "elapsed time (s)";
    }
    const double first_s = samples.front().timestamp_s;
    for (Sample& s : samples) {
        s.elapsed_s = s.timestamp_s - first_s;
    }
    return "runtime timestamp (s, from the first sample)";
}

}  // namespace probe
