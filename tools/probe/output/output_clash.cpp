#include "output/output_clash.h"

#include <filesystem>
#include <vector>

#include "host_library.h"
#include "text/shown_text.h"

namespace probe {
namespace {

namespace fs = std::filesystem;

fs::path folderOf(const fs::path& path) {
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// The recording TAMBERLANE_SIMULATED_HEADSET replays ("replay:PATH",
// "replay-step+io-buffers:PATH"), or "".
std::string replayedRecording() {
    const std::string text = tamberlane_host::environmentVariable("TAMBERLANE_SIMULATED_HEADSET");
    const std::size_t colon = text.find(':');
    return colon != std::string::npos && text.compare(0, 6, "replay") == 0 ? text.substr(colon + 1)
                                                                           : "";
}

struct Named {
    std::string what;
    std::string path;
};

}  // namespace

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    const bool aExists = fs::exists(a, error);
    const bool bExists = fs::exists(b, error);
    if (aExists || bExists) {
        return aExists && bExists && fs::equivalent(a, b, error);
    }
    const fs::path pathA(a);
    const fs::path pathB(b);
    return pathA.filename() == pathB.filename() &&
           fs::equivalent(folderOf(pathA), folderOf(pathB), error);
}

std::string outputClash(const Options& options, const std::string& libraryPath) {
    const Named outputs[] = {{"--record", options.recordPath},
                             {"--plot", options.plotPath},
                             {"--kalibr", options.kalibrPath}};
    std::vector<Named> inputs = {
        {"the library this run loads", libraryPath},
        {"the recording TAMBERLANE_SIMULATED_HEADSET replays", replayedRecording()},
        {"the recording --analyze reads", options.analyzePath}};
    for (const Named& output : outputs) {
        // A device or a pipe is written, never replaced: it destroys no
        // input, and both outputs may well go to /dev/null.
        std::error_code error;
        const fs::file_type type = fs::status(output.path, error).type();
        if (output.path.empty() ||
            (type != fs::file_type::regular && type != fs::file_type::not_found)) {
            continue;
        }
        for (const Named& input : inputs) {
            if (!input.path.empty() && sameFile(output.path, input.path)) {
                return output.what + " " + shownPath(output.path) + " is " + input.what + " (" +
                       shownPath(input.path) + "); choose another file";
            }
        }
        inputs.push_back({"the " + output.what + " file", output.path});
    }
    return "";
}

}  // namespace probe
