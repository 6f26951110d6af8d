/*
 * Adapts a reader that fills a plain vector of samples to the bench's signature; rows is set even
 * when reading fails.
 */
#include <vector>

#include "baseline_reader.h"
#include "headsets/recording.h"

namespace bench {

bool readWithBaseline(const std::string& path, std::size_t& rows, std::string& error) {
    std::vector<runtime::RecordedSample> samples;
    const bool read = runtime::readRecording(path, runtime::AxisMapping{}, samples, error);
    rows = samples.size();
    return read;
}

}  // namespace bench
