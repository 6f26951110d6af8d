#include "host_library.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>
#endif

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

}  // namespace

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

#if defined(_WIN32)

std::string executableFolder() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string file(path, length);
    return file.substr(0, file.find_last_of("\\/") + 1);
}

const char* pluginFileName() {
    return "tamberlane.dll";
}

void* openLibrary(const std::string& path) {
    return reinterpret_cast<void*>(
        LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

void* findSymbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void closeLibrary(void* library) {
    FreeLibrary(static_cast<HMODULE>(library));
}

std::string lastLoadError() {
    return "Windows error " + std::to_string(GetLastError());
}

#else

std::string executableFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    const std::string file(path, length > 0 ? static_cast<size_t>(length) : 0);
    return file.substr(0, file.find_last_of('/') + 1);
}

const char* pluginFileName() {
    return "libtamberlane.so";
}

void* openLibrary(const std::string& path) {
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* findSymbol(void* library, const char* name) {
    return dlsym(library, name);
}

void closeLibrary(void* library) {
    dlclose(library);
}

std::string lastLoadError() {
    const char* error = dlerror();
    return error != nullptr ? error : "unknown error";
}

#endif

}  // namespace tamberlane_host
