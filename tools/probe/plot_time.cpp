#include "plot_time.h"

#include <cmath>

namespace probe {

PlotTime plotTime(const std::vector<Sample>& samples) {
    bool onTimestamps = !samples.empty();
    for (std::size_t i = 0; i < samples.size() && onTimestamps; ++i) {
        onTimestamps = std::isfinite(samples[i].timestamp_s) &&
                       (i == 0 || samples[i].timestamp_s >= samples[i - 1].timestamp_s);
    }
    if (!onTimestamps) {
        return {samples, "elapsed time (s)"};
    }
    PlotTime plot = {samples, "runtime timestamp (s, from the first sample)"};
    for (Sample& s : plot.samples) {
        s.elapsed_s = s.timestamp_s - samples.front().timestamp_s;
    }
    return plot;
}

}  // namespace probe
