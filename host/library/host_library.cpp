#include "host_library.h"

#include <fstream>
#include <utility>

#include "load_error.h"

namespace tamberlane_host {
namespace {

template <typename Function>
bool resolve(void* library, const char* name, Function& function, std::string& missing) {
    function = reinterpret_cast<Function>(findSymbol(library, name));
    if (function == nullptr && missing.empty()) {
        missing = name;
    }
    return function != nullptr;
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
#define TAMBERLANE_RESOLVE(name) resolve(library, #name, api.name, missing)
    TAMBERLANE_RESOLVE(InitializePlugin);
    TAMBERLANE_RESOLVE(ShutdownPlugin);
    TAMBERLANE_RESOLVE(GetDriverName);
    TAMBERLANE_RESOLVE(GetRawGyroscopeData);
    TAMBERLANE_RESOLVE(GetRawAccelerometerData);
    TAMBERLANE_RESOLVE(IsRawIMUDataAvailable);
    TAMBERLANE_RESOLVE(GetIMUSampleTimestamp);
    TAMBERLANE_RESOLVE(GetCompleteIMUSampleData);
    TAMBERLANE_RESOLVE(IsHeadsetConnected);
    TAMBERLANE_RESOLVE(IsTrackingValid);
    TAMBERLANE_RESOLVE(GetTrackingState);
#undef TAMBERLANE_RESOLVE
    return missing;
}

std::string installedPlugin() {
    const std::string beside = pluginBesideExecutable();
    const std::string inLib = executableFolder() + "../lib/" + pluginFileName();
    return !std::ifstream(beside).good() && std::ifstream(inLib).good() ? inLib : beside;
}

}  // namespace tamberlane_host
