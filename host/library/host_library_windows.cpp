// The loader on Windows: LoadLibraryExA with the altered search order,
// and the system's own copy of the environment.
#include <windows.h>

#include <string>

#include "binary_kind.h"
#include "host_library.h"
#include "load_error.h"

namespace tamberlane_host {
namespace {

// "name" alone is a file in the current folder. The altered search order,
// which looks for a library's own imports in its folder, is only defined
// for a whole path.
std::string withFolder(const std::string& path) {
    const bool hasFolder = path.find_first_of("\\/:") != std::string::npos;
    const std::string named = hasFolder ? path : ".\\" + path;
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(named.c_str(), MAX_PATH, full, nullptr);
    return length > 0 && length < MAX_PATH ? std::string(full, length) : named;
}

}  // namespace

std::string executableFolder() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string file(path, length);
    return file.substr(0, file.find_last_of("\\/") + 1);
}

const char* pluginFileName() {
    return "tamberlane.dll";
}

const char* openVrApiFileName() {
    return "openvr_api.dll";
}

const char* openVrApiSdkFolder() {
    return "bin\\win64";
}

std::string environmentVariable(const char* name) {
    std::string value(GetEnvironmentVariableA(name, nullptr, 0), '\0');
    if (value.empty()) {
        return value;
    }
    const DWORD length =
        GetEnvironmentVariableA(name, value.data(), static_cast<DWORD>(value.size()));
    value.resize(length < value.size() ? length : 0);
    return value;
}

void* openLibrary(const std::string& path) {
    const std::string named = withFolder(path);
    HMODULE library = LoadLibraryExA(named.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (library == nullptr) {
        const DWORD code = GetLastError();
        char text[512] = "";
        DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code, 0, text, sizeof text, nullptr);
        while (length > 0 &&
               (text[length - 1] == '\n' || text[length - 1] == '\r' || text[length - 1] == ' ')) {
            text[--length] = '\0';
        }
        std::string reason = length > 0 ? std::string(text, length) : "Windows error";
        // The system's texts leave their inserts to the caller: the one
        // insert of a load error is the file.
        const std::size_t insert = reason.find("%1");
        if (insert != std::string::npos) {
            reason.replace(insert, 2, path);
        }
        const std::string foreign = foreignBinaryReason(named);
        saveLoadError(static_cast<long>(code),
                      "(" + std::to_string(code) + ") " + (foreign.empty() ? reason : foreign));
    }
    return reinterpret_cast<void*>(library);
}

void* findSymbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void closeLibrary(void* library) {
    FreeLibrary(static_cast<HMODULE>(library));
}

void setEnvironment(const char* name, const std::string& value) {
    SetEnvironmentVariableA(name, value.c_str());
}

void unsetEnvironment(const char* name) {
    SetEnvironmentVariableA(name, nullptr);
}

bool loadedModuleExports(const char* fileName, const char* symbol) {
    // No reference taken, so none to give back.
    const HMODULE module = GetModuleHandleA(fileName);
    return module != nullptr && GetProcAddress(module, symbol) != nullptr;
}

}  // namespace tamberlane_host
