// Moves a finished file onto its target, replacing what was there, in one
// step: a reader sees the old file or the new one, never half of either.
#ifndef TAMBERLANE_PROBE_REPLACE_FILE_H
#define TAMBERLANE_PROBE_REPLACE_FILE_H

#include <string>

namespace probe {

// False with the system's reason in `error`.
bool replaceFile(const std::string& from, const std::string& to, std::string& error);

}  // namespace probe

#endif
