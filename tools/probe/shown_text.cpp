/*
 * Both public functions go through shown(), which returns the text unchanged when it fits the
 * limit and holds no control byte, and otherwise builds a quoted copy.
 */
#include "shown_text.h"

#include <cstdio>

namespace probe {
namespace {

constexpr std::size_t kShownLength = 40;

bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

std::string shown(std::string_view text, std::size_t limit) {
    bool plain = text.size() <= limit;
    for (unsigned char c : text) {
        plain = plain && !isControl(c);
    }
    if (plain) {
        return std::string(text);
    }
    std::string quoted = "\"";
    // The limit counts bytes of the input, so escapes may make the quoted text longer than that.
    for (unsigned char c : text.substr(0, limit)) {
        if (isControl(c)) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            quoted += escape;
        } else {
            quoted.push_back(static_cast<char>(c));
        }
    }
    quoted += '"';
    if (text.size() > limit) {
        quoted += "... (" + std::to_string(text.size()) + " bytes)";
    }
    return quoted;
}

}  // namespace

std::string shownValue(std::string_view text) {
    return shown(text, kShownLength);
}

std::string shownPath(std::string_view path) {
    // The path's own size as the limit means the cut and the byte count never apply.
    return shown(path, path.size());
}

}  // namespace probe
