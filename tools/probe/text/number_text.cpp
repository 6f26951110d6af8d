/*
 * Formats doubles with std::to_chars, which ignores the locale, so the decimal point is never a
 * comma.
 */
#include "text/number_text.h"

#include <charconv>

namespace probe {

std::string exactNumber(double value) {
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminating null; ptr marks the end.
    return std::string(text, written.ptr);
}

std::string exactNumbers(const double* values, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += (i > 0 ? "," : "") + exactNumber(values[i]);
    }
    return text;
}

}  // namespace probe
