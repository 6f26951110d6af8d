/*
 * Turns option text into numbers one character at a time and judges file names by comparing
 * strings, without touching the file system. The number parsers report bad text only through their
 * result, so range checks and messages are left to the caller.
 */
#include "options/option_values.h"

#include <cctype>

namespace probe {

bool parseWholeNumber(const std::string& text, long long& value) {
    if (text.empty() || text.size() > 10) {
        return false;
    }
    // Ten digits reach at most 9999999999, so the sum below cannot overflow.
    value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    return true;
}

bool parseDecimal(const std::string& text, double& value) {
    double whole = 0.0;
    double fraction = 0.0;
    double scale = 1.0;
    bool point = false;
    bool digits = false;
    for (char c : text) {
        if (c == '.' && !point) {
            point = true;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            digits = true;
            if (point) {
                // For ".25" the scale goes to 0.1 and then 0.01, which adds 0.2 and 0.05.
                scale /= 10.0;
                fraction += (c - '0') * scale;
            } else {
                whole = whole * 10.0 + (c - '0');
            }
        } else {
            return false;
        }
    }
    value = whole + fraction;
    // Empty text and a lone "." end here without a digit and are refused.
    return digits;
}

bool namesStandardOutput(const std::string& path) {
    for (const char* name :
         {"-", "/dev/stdout", "/dev/fd/1", "/proc/self/fd/1", "CON", "CONOUT$"}) {
        if (path == name) {
            return true;
        }
    }
    return false;
}

bool endsWithSvg(const std::string& path) {
    if (path.size() < 4) {
        return false;
    }
    std::string suffix = path.substr(path.size() - 4);
    for (char& c : suffix) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return suffix == ".svg";
}

}  // namespace probe
