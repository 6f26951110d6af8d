// The library as a host sees it: loaded by path, its exports resolved by
// their plain names.
#ifndef TAMBERLANE_TESTS_PLUGIN_H
#define TAMBERLANE_TESTS_PLUGIN_H

#include <string>

#include "host_library.h"

namespace testhost {

struct Plugin : tamberlane_host::PluginApi {
    void* library;
};

// Loads a fresh copy of the library; fails the calling test when the
// library or an export is missing.
Plugin loadPlugin(const std::string& path);
void unloadPlugin(Plugin& plugin);

}  // namespace testhost

#endif
