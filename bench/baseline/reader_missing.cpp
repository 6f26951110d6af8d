/*
 * Stands in for the baseline reader: every call fails with the build's message.
 */
#include "baseline_reader.h"

namespace bench {

bool readWithBaseline(const std::string&, std::size_t& rows, std::string& error) {
    rows = 0;
    error = TAMBERLANE_BASELINE_MISSING;
    return false;
}

}  // namespace bench
