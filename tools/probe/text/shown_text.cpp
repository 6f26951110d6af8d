/*
 * Turns untrusted text into one-line output. printableLength() decides, character by character,
 * what passes and what is escaped; the three public functions differ in their limits, their
 * quoting and whether they cut at the end or in the middle. The limits count bytes of the input,
 * so escaped output can be up to four times as long.
 */
#include "text/shown_text.h"

#include <algorithm>
#include <cstdio>

namespace probe {
namespace {

constexpr std::size_t kShownValue = 40;
constexpr std::size_t kShownPath = 160;
constexpr std::size_t kShownMessage = 400;

// The length of the well-formed UTF-8 character at `at` that a terminal
// shows as text, or 0 when the byte there must be escaped.
std::size_t printableLength(std::string_view text, std::size_t at) {
    // Reads past the end give 0, which is no continuation byte, so a character cut off by the end
    // of the text yields 0.
    const auto byte = [&](std::size_t i) {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
    };
    const unsigned lead = byte(at);
    // Space to tilde pass; newline, ESC and DEL do not.
    if (lead < 0x80) {
        return lead >= 0x20 && lead != 0x7F ? 1 : 0;
    }
    const std::size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                               : lead >= 0xE0                 ? 3
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                                                              : 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            return 0;
        }
    }
    // The second byte settles these cases: E0 80 is overlong, ED A0 starts a surrogate, F4 90 lies
    // above U+10FFFF, and C2 9B is the control U+009B.
    const unsigned second = byte(at + 1);
    const bool overlong = (lead == 0xE0 && second < 0xA0) || (lead == 0xF0 && second < 0x90);
    const bool surrogate = lead == 0xED && second >= 0xA0;
    const bool tooLarge = lead == 0xF4 && second >= 0x90;
    const bool c1Control = lead == 0xC2 && second < 0xA0;
    return overlong || surrogate || tooLarge || c1Control ? 0 : length;
}

bool plain(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = printableLength(text, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

// Escapes from `from` up to `to`, moved forward to a character's start.
std::size_t escape(std::string_view text, std::size_t from, std::size_t to, std::string& shown) {
    std::size_t at = from;
    while (at < to) {
        const std::size_t length = printableLength(text, at);
        if (length == 0) {
            char escaped[8];
            // The cast keeps a byte such as 0x9B from being sign-extended into FFFFFF9B.
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(text[at]));
            shown += escaped;
            ++at;
        } else {
            // A character that starts before `to` is copied whole, so the result can lie up to
            // three bytes past it.
            shown.append(text.substr(at, length));
            at += length;
        }
    }
    return at;
}

// The first byte at or after `at` that is not inside a character.
std::size_t characterStart(std::string_view text, std::size_t at) {
    // A UTF-8 character has at most three continuation bytes; a longer run is malformed and is
    // left for escape().
    for (int skipped = 0;
         skipped < 3 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
         ++skipped) {
        ++at;
    }
    return at;
}

// The text must be longer than `limit`, or the subtraction for the tail could wrap. A limit of 160
// keeps about 72 bytes at each end, one of 400 about 192.
std::string middleCut(std::string_view text, std::size_t limit, const char* open,
                      const char* close) {
    std::string shown = open;
    const std::size_t head = escape(text, 0, limit / 2 - 8, shown);
    shown += "...";
    escape(text, std::max(head, characterStart(text, text.size() - (limit / 2 - 8))), text.size(),
           shown);
    shown += close;
    shown += " (" + std::to_string(text.size()) + " bytes)";
    return shown;
}

}  // namespace

std::string shownValue(std::string_view text) {
    // 40 plain bytes come back unquoted; with 41, the first 40 are quoted and followed by "... (41
    // bytes)".
    if (text.size() <= kShownValue && plain(text)) {
        return std::string(text);
    }
    std::string shown = "\"";
    escape(text, 0, std::min(text.size(), kShownValue), shown);
    shown += '"';
    if (text.size() > kShownValue) {
        shown += "... (" + std::to_string(text.size()) + " bytes)";
    }
    return shown;
}

std::string shownPath(std::string_view path) {
    // The check for empty comes first because front() and back() need at least one character.
    const bool spaced = !path.empty() && (path.front() == ' ' || path.back() == ' ');
    if (path.size() <= kShownPath && plain(path) && !spaced) {
        return std::string(path);
    }
    if (path.size() > kShownPath) {
        return middleCut(path, kShownPath, "\"", "\"");
    }
    std::string shown = "\"";
    escape(path, 0, path.size(), shown);
    return shown + '"';
}

std::string shownMessage(std::string_view text) {
    if (text.size() > kShownMessage) {
        return middleCut(text, kShownMessage, "", "");
    }
    std::string shown;
    escape(text, 0, text.size(), shown);
    return shown;
}

}  // namespace probe
