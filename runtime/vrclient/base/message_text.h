// Text from outside (a setting, a field of a recording, a path) quoted for
// the runtime's one-line messages: control bytes escaped, so that nothing
// reaches the terminal raw and no NUL cuts the line short.
#ifndef TAMBERLANE_RUNTIME_MESSAGE_TEXT_H
#define TAMBERLANE_RUNTIME_MESSAGE_TEXT_H

#include <string>
#include <string_view>

namespace runtime {

// A bad value keeps its first 40 characters, then says how long it was;
// paths are quoted whole.
constexpr std::size_t kQuotedValueLength = 40;

// `text` in double quotes, with bytes below 0x20 and 0x7F as \xNN (a
// Windows path keeps its backslashes as they are), cut after `limit`
// characters: "abc"... (1048576 bytes).
std::string quoted(std::string_view text, std::size_t limit = kQuotedValueLength);
std::string quotedPath(std::string_view path);

// Writes `line` and an end of line to standard error, flushed.
void sayOnStandardError(const std::string& line);

}  // namespace runtime

#endif
