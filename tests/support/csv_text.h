// Reading back what the probe wrote: its lines, and a CSV line's fields.
#ifndef TAMBERLANE_TESTS_CSV_TEXT_H
#define TAMBERLANE_TESTS_CSV_TEXT_H

#include <sstream>
#include <string>
#include <vector>

namespace testhost {

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        result.push_back(line);
    }
    return result;
}

// An empty last field counts, as a CSV reader counts it.
inline std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> result;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, ',');) {
        result.push_back(field);
    }
    if (!line.empty() && line.back() == ',') {
        result.emplace_back();
    }
    return result;
}

}  // namespace testhost

#endif
