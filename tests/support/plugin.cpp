/*
 * Loads the library and fills its table of exports, reporting failures to the running test without
 * ending it, so callers check the handle themselves.
 */
#include "plugin.h"

#include <gtest/gtest.h>

#include "host_library.h"

namespace testhost {

Plugin loadPlugin(const std::string& path) {
    Plugin plugin = {};
    plugin.library = tamberlane_host::openLibrary(path);
    if (plugin.library == nullptr) {
        ADD_FAILURE() << "cannot load " << path << ": " << tamberlane_host::lastLoadError();
        return plugin;
    }
    const std::string missing = tamberlane_host::resolvePluginApi(plugin.library, plugin);
    if (!missing.empty()) {
        ADD_FAILURE() << "the library does not export " << missing;
    }
    return plugin;
}

void unloadPlugin(Plugin& plugin) {
    if (plugin.library != nullptr) {
        tamberlane_host::closeLibrary(plugin.library);
    }
    // Clears the handle too, so a second unload does nothing.
    plugin = Plugin{};
}

}  // namespace testhost
