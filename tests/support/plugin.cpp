#include "plugin.h"

#include <gtest/gtest.h>

#include "platform.h"

namespace testhost {
namespace {

template <typename Function>
void resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(findSymbol(library, name));
    if (function == nullptr) {
        ADD_FAILURE() << "the library does not export " << name;
    }
}

}  // namespace

Plugin loadPlugin(const std::string& path) {
    Plugin plugin = {};
    plugin.library = openLibrary(path);
    if (plugin.library == nullptr) {
        ADD_FAILURE() << "cannot load " << path << ": " << lastLoadError();
        return plugin;
    }
#define TAMBERLANE_RESOLVE(name) resolve(plugin.library, #name, plugin.name)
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
    return plugin;
}

void unloadPlugin(Plugin& plugin) {
    if (plugin.library != nullptr) {
        closeLibrary(plugin.library);
    }
    plugin = Plugin{};
}

}  // namespace testhost
