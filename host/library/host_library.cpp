/*
 * Fills the export table by running one lookup per row, keeps the last load failure for the
 * platform loaders, and picks the default library path. The failure's code and text are
 * process-wide and change together, only through saveLoadError.
 */
#include "host_library.h"

#include <fstream>
#include <utility>

#include "load_error.h"

namespace tamberlane_host {
namespace {

template <typename Function>
void resolve(void* library, int ordinal, const char* name, Function& function,
             std::string& missing) {
    function = reinterpret_cast<Function>(findSymbol(library, name));
    // A null export with a higher ordinal is not reported, and only the first missing name is
    // kept.
    if (function == nullptr && ordinal <= TAMBERLANE_FIRST_EXPORTS && missing.empty()) {
        missing = name;
    }
}

long savedErrorCode = 0;
std::string savedError = "no error";

}  // namespace

void saveLoadError(long code, std::string text) {
    savedErrorCode = code;
    savedError = std::move(text);
}

long lastLoadErrorCode() {
    return savedErrorCode;
}

std::string lastLoadError() {
    return savedError;
}

std::string resolvePluginApi(void* library, PluginApi& api) {
    std::string missing;
#define TAMBERLANE_RESOLVE(ordinal, result, name, parameters) \
    resolve(library, ordinal, #name, api.name, missing);
    TAMBERLANE_EXPORTS(TAMBERLANE_RESOLVE)
#undef TAMBERLANE_RESOLVE
    return missing;
}

std::string installedPlugin() {
    const std::string beside = pluginBesideExecutable();
    const std::string inLib = executableFolder() + "../lib/" + pluginFileName();
    // ../lib wins only if its file opens and the one beside the executable does not.
    return !std::ifstream(beside).good() && std::ifstream(inLib).good() ? inLib : beside;
}

}  // namespace tamberlane_host
