#include "baseline_reader.h"

#ifndef TAMBERLANE_BASELINE_MISSING
#include <vector>

#include "headsets/recording.h"
#endif

namespace bench {

bool readWithBaseline(const std::string& path, std::size_t& rows, std::string& error) {
#ifdef TAMBERLANE_BASELINE_MISSING
    rows = 0;
    error = TAMBERLANE_BASELINE_MISSING;
    return false;
#else
    std::vector<runtime::RecordedSample> samples;
    const bool read = runtime::readRecording(path, runtime::AxisMapping{}, samples, error);
    rows = samples.size();
    return read;
#endif
}

}  // namespace bench
