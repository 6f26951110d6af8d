// Text from the command line, the file system or the loader as the probe's
// one-line messages show it: as it is when it is short and plain;
// otherwise in double quotes with every byte a terminal could act on as
// \xNN (control bytes, C1 controls such as U+009B, bytes that are not
// UTF-8), so that nothing reaches the terminal raw and no newline splits
// the message, and cut, so that no message floods the screen.
#ifndef TAMBERLANE_PROBE_SHOWN_TEXT_H
#define TAMBERLANE_PROBE_SHOWN_TEXT_H

#include <string>
#include <string_view>

namespace probe {

// A value: cut after 40 bytes, with its length.
std::string shownValue(std::string_view text);
// A path: whole up to 160 bytes; a longer one keeps its beginning and its
// end, which name the place and the file. Quoted too when it begins or
// ends with a space, which would otherwise be invisible.
std::string shownPath(std::string_view path);
// A message of the system's, which may hold a path: escaped, never
// quoted, and cut in the middle past 400 bytes.
std::string shownMessage(std::string_view text);

}  // namespace probe

#endif
