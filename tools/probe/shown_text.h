// Text from the command line or the file system as the probe's one-line
// messages show it: as it is when it is short and printable; otherwise in
// double quotes with control bytes as \xNN, so that nothing reaches the
// terminal raw and no newline splits the message, and a value cut after
// 40 characters with its length, so that no message floods the screen.
#ifndef TAMBERLANE_PROBE_SHOWN_TEXT_H
#define TAMBERLANE_PROBE_SHOWN_TEXT_H

#include <string>
#include <string_view>

namespace probe {

std::string shownValue(std::string_view text);
// A path is never cut: the whole of it may be needed to find the file.
std::string shownPath(std::string_view path);

}  // namespace probe

#endif
