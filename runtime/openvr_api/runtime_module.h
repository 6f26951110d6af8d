// Finding and loading the runtime module, the platform-specific half of the
// stand-in openvr_api.
#ifndef TAMBERLANE_OPENVR_API_RUNTIME_MODULE_H
#define TAMBERLANE_OPENVR_API_RUNTIME_MODULE_H

#include <cstddef>

namespace openvr_api {

// The runtime folder from VR_OVERRIDE, or false when it is not set.
bool runtimeFolder(char* folder, std::size_t size);

bool isDirectory(const char* path);

// `<runtime>/bin` and the module inside it, in this platform's layout.
void binFolder(const char* runtime, char* path, std::size_t size);
void modulePath(const char* runtime, char* path, std::size_t size);

void* loadModule(const char* path);
void* findSymbol(void* module, const char* name);
void unloadModule(void* module);

}  // namespace openvr_api

#endif
