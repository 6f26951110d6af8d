#include "text/number_text.h"

#include <charconv>

namespace probe {

std::string exactNumber(double value) {
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

}  // namespace probe
