/*
 * Escapes outside text byte by byte into one quoted line, and writes finished lines to standard
 * error.
 */
#include "base/message_text.h"

#include <cstdio>
#include <limits>
#include <string>

namespace runtime {

std::string quoted(std::string_view text, std::size_t limit) {
    std::string shown = "\"";
    const std::size_t kept = text.size() > limit ? limit : text.size();
    for (std::size_t i = 0; i < kept; ++i) {
        // Unsigned, so that bytes from 0x80 up, as in UTF-8, do not compare as negative and get
        // escaped.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            shown += escape;
        } else {
            shown.push_back(static_cast<char>(c));
        }
    }
    if (kept == text.size()) {
        return shown + "\"";
    }
    // The size is that of the whole text before escaping: 50 bytes at limit 40 show 40, then "(50
    // bytes)".
    return shown + "\"... (" + std::to_string(text.size()) + " bytes)";
}

std::string quotedPath(std::string_view path) {
    return quoted(path, std::numeric_limits<std::size_t>::max());
}

void sayOnStandardError(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

}  // namespace runtime
