// Finding and loading the runtime module on Linux and other POSIX systems.
#include <dlfcn.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "runtime_module.h"

namespace openvr_api {

bool runtimeFolder(char* folder, std::size_t size) {
    const char* value = std::getenv("VR_OVERRIDE");
    if (value == nullptr || *value == '\0') {
        return false;
    }
    const int written = std::snprintf(folder, size, "%s", value);
    // snprintf returns the length the whole value needs, so a 4096-byte path in a 4096-byte
    // buffer, with no room for its NUL, is refused rather than used cut short.
    return written > 0 && static_cast<std::size_t>(written) < size;
}

bool isDirectory(const char* path) {
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

void* loadModule(const char* path) {
    // RTLD_NOW makes unresolved functions fail the load here, as null, instead of at a later call.
    return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}

void* findSymbol(void* module, const char* name) {
    return dlsym(module, name);
}

void unloadModule(void* module) {
    dlclose(module);
}

}  // namespace openvr_api
