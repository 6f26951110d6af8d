// An output that names an input of the same run would destroy what the run
// reads: the library it loads, the recording the runtime replays, or the
// other output. Such a run is refused before anything starts.
#ifndef TAMBERLANE_PROBE_OUTPUT_CLASH_H
#define TAMBERLANE_PROBE_OUTPUT_CLASH_H

#include <string>

#include "options/probe_options.h"

namespace probe {

// The refusal, naming the output and the input, or "" when every output
// is a file of its own.
std::string outputClash(const Options& options, const std::string& libraryPath);

// The same file: by identity where both exist (a link or another spelling
// of the path is no way round), else by folder and name.
bool sameFile(const std::string& a, const std::string& b);

}  // namespace probe

#endif
