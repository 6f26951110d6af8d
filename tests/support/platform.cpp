#include "platform.h"

#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>
#endif

namespace testhost {

#if defined(_WIN32)

std::string executableFolder() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

std::string pluginPath() {
    return executableFolder() + "tamberlane.dll";
}
std::string runtimeFolder() {
    return executableFolder() + "runtime";
}
std::string runtimeModulePath() {
    return runtimeFolder() + "\\bin\\vrclient_x64.dll";
}

void setEnvironment(const char* name, const std::string& value) {
    SetEnvironmentVariableA(name, value.c_str());
}

void unsetEnvironment(const char* name) {
    SetEnvironmentVariableA(name, nullptr);
}

void* openLibrary(const std::string& path) {
    // Resolve the library's own imports (openvr_api.dll) from its folder, as
    // a host that keeps plug-ins in their own folder does.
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
    std::string folder(path, length > 0 ? static_cast<size_t>(length) : 0);
    return folder.substr(0, folder.find_last_of('/') + 1);
}

std::string pluginPath() {
    return executableFolder() + "libtamberlane.so";
}
std::string runtimeFolder() {
    return executableFolder() + "runtime";
}
std::string runtimeModulePath() {
    return runtimeFolder() + "/bin/linux64/vrclient.so";
}

void setEnvironment(const char* name, const std::string& value) {
    setenv(name, value.c_str(), 1);
}

void unsetEnvironment(const char* name) {
    unsetenv(name);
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

}  // namespace testhost
