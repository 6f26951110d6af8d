// The probe's work once the library is loaded: open, report, sample, close.
#ifndef TAMBERLANE_PROBE_PROBE_H
#define TAMBERLANE_PROBE_PROBE_H

#include <csignal>
#include <ostream>
#include <string>

#include "host_library.h"
#include "options/exit_code.h"
#include "options/probe_options.h"

namespace probe {

// Runs one probe session against a resolved library and returns the exit
// code. ShutdownPlugin is called on every path once InitializePlugin ran;
// `stop` becoming non-zero (Ctrl-C) ends the stream early.
int runProbe(const Options& options, const std::string& libraryPath,
             const tamberlane_host::PluginApi& api, std::ostream& out, std::ostream& err,
             const volatile std::sig_atomic_t& stop);

}  // namespace probe

#endif
