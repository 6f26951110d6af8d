// tamberlane-probe: shows what the Tamberlane library reports about the
// headset, loading it exactly as a host program would.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "analysis/analysis.h"
#include "export/euroc_export.h"
#include "host_library.h"
#include "options/probe_options.h"
#include "output/data_output.h"
#include "output/descriptors.h"
#include "probe.h"
#include "process/session_parent.h"
#include "runtime_messages/openvr_api_hint.h"
#include "runtime_messages/stderr_tap.h"
#include "terminal/terminal.h"
#include "text/shown_text.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

extern "C" void requestStop(int) {
    stopRequested = 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything opens a file: a closed standard stream would hand its
    // number to the first one, and the samples would go there.
    probe::openClosedStandardDescriptors();
    // The probe started as its own tee while a session opens; see
    // stderr_tap.h. No user types this.
    if (argc == 3 && std::string(argv[1]) == "--stderr-tee") {
        return probe::runStderrTee(std::strtol(argv[2], nullptr, 10));
    }
    // The session's child, started by the probe the shell waits for; see
    // session_parent.h.
    const bool sessionChild = argc >= 3 && std::string(argv[1]) == probe::kSessionChildMarker;
    if (sessionChild) {
        probe::becomeSessionChild(argv[2]);
        argv[2] = argv[0];
        argv += 2;
        argc -= 2;
    }
    probe::Options options;
    std::string error;
    if (!probe::parseOptions(argc, argv, options, error)) {
        std::cerr << "tamberlane-probe: " << error
                  << " (tamberlane-probe --help lists the options)\n";
        return probe::kUsage;
    }
    if (options.help || options.version) {
        std::cout << (options.help ? probe::usage() : probe::versionLine()) << std::flush;
        if (!std::cout) {
            std::cerr << "tamberlane-probe: the " << (options.help ? "help" : "version")
                      << " could not be written to standard output\n";
            return probe::kOutputLost;
        }
        return probe::kSuccess;
    }

    if (!options.analyzePath.empty() || !options.eurocFolder.empty()) {
        std::unique_ptr<std::ostream> claimed = probe::claimStandardOutput();
        std::ostream& out = claimed ? *claimed : std::cout;
        return options.analyzePath.empty() ? probe::runEurocExport(options, out, std::cerr)
                                           : probe::runAnalysis(options, out, std::cerr);
    }
    if (options.live && !probe::isTerminal(1)) {
        std::cerr << "tamberlane-probe: --live needs a terminal on standard output; for a file or "
                     "a pipe use --format csv or --format json\n";
        return probe::kUsage;
    }

    if (!sessionChild) {
        const int code = probe::runSessionParent(argc, argv);
        if (code >= 0) {
            return code;
        }
        // No child could be started: the run happens here.
    }

    // From here on, standard output carries only the probe's data.
    std::unique_ptr<std::ostream> claimed = probe::claimStandardOutput();
    std::ostream& out = claimed ? *claimed : std::cout;

    // The library stays loaded until the process ends. Unloading it just
    // before exit would gain nothing, and the official openvr_api's C++
    // runtime would then leave its start-up pool behind for a leak checker
    // to report.
    const std::string path =
        options.library.empty() ? tamberlane_host::installedPlugin() : options.library;
    void* library = tamberlane_host::openLibrary(path);
    if (library == nullptr) {
        const std::string reason = tamberlane_host::lastLoadError();
        std::cerr << "tamberlane-probe: cannot load the library " << probe::shownPath(path) << ": "
                  << probe::shownMessage(reason) << "\n"
                  << probe::loadErrorHint(path, reason, tamberlane_host::lastLoadErrorCode());
        return probe::kLibraryNotLoadable;
    }
    tamberlane_host::PluginApi api = {};
    const std::string missing = tamberlane_host::resolvePluginApi(library, api);
    if (!missing.empty()) {
        std::cerr << "tamberlane-probe: " << probe::shownPath(path) << " does not export "
                  << missing << "; is it the Tamberlane library?\n";
        return probe::kExportMissing;
    }

    probe::enableStderrTee();
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
#if defined(SIGHUP)
    // A closed terminal ends a recording as Ctrl-C does: complete.
    std::signal(SIGHUP, requestStop);
#endif
#if defined(SIGPIPE)
    // A reader that went away ends the run as it decides, not with a
    // silent death halfway through a line.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    return probe::runProbe(options, path, api, out, std::cerr, stopRequested);
}
