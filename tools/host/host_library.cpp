/*
 * Loads shared libraries, looks up their symbols and finds the files beside the executable, with
 * one set of functions for Windows and one for POSIX. openLibrary keeps the reason of a failure in
 * two variables that lastLoadError and lastLoadErrorCode read back. resolvePluginApi fills the
 * plugin's function table through findSymbol.
 */
#include "host_library.h"

#include <cstdlib>
#include <fstream>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>
#endif

namespace tamberlane_host {
namespace {

// Stores the symbol even when it is null, and records its name only if no earlier one was missing,
// so the caller learns the first gap.
template <typename Function>
bool resolve(void* library, const char* name, Function& function, std::string& missing) {
    function = reinterpret_cast<Function>(findSymbol(library, name));
    if (function == nullptr && missing.empty()) {
        missing = name;
    }
    return function != nullptr;
}

// Written only when openLibrary fails: a later success leaves them as they were, so they describe
// the latest failure, not the latest call.
long savedErrorCode = 0;
std::string savedError = "no error";

// "name" alone is a file in the current folder. Windows gets the whole
// path: the altered search order, which finds the library's own imports in
// its folder, is only defined for absolute paths.
std::string withFolder(const std::string& path) {
#if defined(_WIN32)
    const bool hasFolder = path.find_first_of("\\/:") != std::string::npos;
    const std::string named = hasFolder ? path : ".\\" + path;
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(named.c_str(), MAX_PATH, full, nullptr);
    // When the buffer is too small, the call returns the size it needs and not the length written,
    // so a result of MAX_PATH or more falls back to the unexpanded path.
    return length > 0 && length < MAX_PATH ? std::string(full, length) : named;
#else
    // Without a slash dlopen would search the system's library folders: "a.so" becomes "./a.so".
    return path.find('/') != std::string::npos ? path : "./" + path;
#endif
}

}  // namespace

long lastLoadErrorCode() {
    return savedErrorCode;
}

std::string lastLoadError() {
    return savedError;
}

std::string resolvePluginApi(void* library, PluginApi& api) {
    std::string missing;
// One name serves as both the exported symbol and the table's field, so the two cannot drift
// apart.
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
    // The lib folder wins only if the plugin is there and not beside the executable. With neither
    // present the path beside it is returned, and loading that reports the error.
    return !std::ifstream(beside).good() && std::ifstream(inLib).good() ? inLib : beside;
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

std::string environmentVariable(const char* name) {
    // The first call returns the size with the terminating NUL, the second the length without it:
    // "abc" gives 4, then 3. An unset variable gives 0 and so an empty string.
    std::string value(GetEnvironmentVariableA(name, nullptr, 0), '\0');
    if (value.empty()) {
        return value;
    }
    const DWORD length =
        GetEnvironmentVariableA(name, value.data(), static_cast<DWORD>(value.size()));
    // A value that grew between the two calls no longer fits, and yields an empty string.
    value.resize(length < value.size() ? length : 0);
    return value;
}

void* openLibrary(const std::string& path) {
    HMODULE library =
        LoadLibraryExA(withFolder(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (library == nullptr) {
        // Read at once, before another system call can replace it.
        const DWORD code = GetLastError();
        char text[512] = "";
        DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code, 0, text, sizeof text, nullptr);
        // System messages end in a line break, which would split the line they are printed in.
        while (length > 0 &&
               (text[length - 1] == '\n' || text[length - 1] == '\r' || text[length - 1] == ' ')) {
            text[--length] = '\0';
        }
        savedErrorCode = static_cast<long>(code);
        savedError = "(" + std::to_string(code) + ") " +
                     (length > 0 ? std::string(text, length) : std::string("Windows error"));
    }
    return reinterpret_cast<void*>(library);
}

void* findSymbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void closeLibrary(void* library) {
    FreeLibrary(static_cast<HMODULE>(library));
}

#else

std::string executableFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    // readlink writes no terminating NUL, so the length bounds the string; a failure gives an
    // empty path.
    const std::string file(path, length > 0 ? static_cast<size_t>(length) : 0);
    // Keeps the trailing slash, so callers append a name directly: "/opt/app/probe" gives
    // "/opt/app/". With no slash, npos + 1 wraps to 0 and the folder is empty.
    return file.substr(0, file.find_last_of('/') + 1);
}

const char* pluginFileName() {
    return "libtamberlane.so";
}

std::string environmentVariable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

void* openLibrary(const std::string& path) {
    // RTLD_NOW makes an unresolved function fail here and not at its first call; RTLD_LOCAL keeps
    // the library's symbols out of the global scope.
    void* library = dlopen(withFolder(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        // dlerror forgets its message once read, so it is copied for lastLoadError to return
        // repeatedly.
        const char* error = dlerror();
        savedErrorCode = 0;
        savedError = error != nullptr ? error : "unknown error";
    }
    return library;
}

void* findSymbol(void* library, const char* name) {
    return dlsym(library, name);
}

void closeLibrary(void* library) {
    dlclose(library);
}

#endif

}  // namespace tamberlane_host
