// Finding and loading the runtime module on Windows.
#include <windows.h>

#include <cstddef>

#include "runtime_module.h"

namespace openvr_api {

bool runtimeFolder(char* folder, std::size_t size) {
    const DWORD length = GetEnvironmentVariableA("VR_OVERRIDE", folder, static_cast<DWORD>(size));
    return length > 0 && length < size;
}

bool isDirectory(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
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

}  // namespace openvr_api
