#include "runtime_module.h"

#include <cstddef>
#include <cstdio>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#endif

namespace openvr_api {

#if defined(_WIN32)

bool runtimeFolder(char* folder, std::size_t size) {
    const DWORD length = GetEnvironmentVariableA("VR_OVERRIDE", folder, static_cast<DWORD>(size));
    return length > 0 && length < size;
}

bool isDirectory(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void binFolder(const char* runtime, char* path, std::size_t size) {
    std::snprintf(path, size, "%s\\bin", runtime);
}

void modulePath(const char* runtime, char* path, std::size_t size) {
    std::snprintf(path, size, "%s\\bin\\vrclient_x64.dll", runtime);
}

void* loadModule(const char* path) {
    // The runtime's own dependencies live beside it, not beside the host.
    return reinterpret_cast<void*>(LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

void* findSymbol(void* module, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void unloadModule(void* module) {
    FreeLibrary(static_cast<HMODULE>(module));
}

#else

bool runtimeFolder(char* folder, std::size_t size) {
    const char* value = std::getenv("VR_OVERRIDE");
    if (value == nullptr || *value == '\0') {
        return false;
    }
    const int written = std::snprintf(folder, size, "%s", value);
    return written > 0 && static_cast<std::size_t>(written) < size;
}

bool isDirectory(const char* path) {
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

void binFolder(const char* runtime, char* path, std::size_t size) {
    std::snprintf(path, size, "%s/bin", runtime);
}

void modulePath(const char* runtime, char* path, std::size_t size) {
    std::snprintf(path, size, "%s/bin/linux64/vrclient.so", runtime);
}

void* loadModule(const char* path) {
    return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}

void* findSymbol(void* module, const char* name) {
    return dlsym(module, name);
}

void unloadModule(void* module) {
    dlclose(module);
}

#endif

}  // namespace openvr_api
