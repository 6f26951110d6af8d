// A host of the simplest kind, for Windows: it loads tamberlane.dll by its
// full path, the way its MODE says (plain LoadLibraryW as Mono does, or
// LoadLibraryExW with LOAD_WITH_ALTERED_SEARCH_PATH as .NET does), after
// loading an openvr_api.dll of its own when PRELOAD names one, and opens a
// session.
//   plugin_loader plain|altered LIBRARY [PRELOAD]
// It prints which openvr_api.dll the process uses and whether the copy
// beside the plug-in was loaded too, and exits 0 when the
// session opened, 1 when InitializePlugin was false, 2 when a load failed.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::wstring wide(const char* text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring result(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, result.data(), length);
    result.resize(static_cast<std::size_t>(length > 0 ? length - 1 : 0));
    return result;
}

std::string moduleFile(HMODULE module) {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(module, path, MAX_PATH);
    return path;
}

template <typename Function>
Function entry(HMODULE library, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || (std::strcmp(argv[1], "plain") != 0 && std::strcmp(argv[1], "altered") != 0)) {
        std::fprintf(stderr, "usage: plugin_loader plain|altered LIBRARY [PRELOAD]\n");
        return 2;
    }
    if (argc > 3 && LoadLibraryW(wide(argv[3]).c_str()) == nullptr) {
        std::printf("cannot preload %s: error %lu\n", argv[3], GetLastError());
        return 2;
    }
    const std::wstring library = wide(argv[2]);
    const HMODULE plugin =
        std::strcmp(argv[1], "plain") == 0
            ? LoadLibraryW(library.c_str())
            : LoadLibraryExW(library.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (plugin == nullptr) {
        std::printf("cannot load %s: error %lu\n", argv[2], GetLastError());
        return 2;
    }
    using Initialize = bool (*)();
    using Name = const char* (*)();
    using Shutdown = void (*)();
    const bool opened = entry<Initialize>(plugin, "InitializePlugin")();
    std::printf("session: %s\n", opened ? "open" : "none");
    std::printf("driver: %s\n", entry<Name>(plugin, "GetDriverName")());
    const HMODULE openvrApi = GetModuleHandleW(L"openvr_api.dll");
    std::printf("openvr_api: %s\n", openvrApi != nullptr ? moduleFile(openvrApi).c_str() : "none");
    // A second client in the process would be a copy beside the plug-in
    // loaded besides the host's.
    const std::wstring beside =
        library.substr(0, library.find_last_of(L"\\/") + 1) + L"openvr_api.dll";
    std::printf("copy beside the plug-in loaded: %s\n",
                GetModuleHandleW(beside.c_str()) != nullptr ? "yes" : "no");
    entry<Shutdown>(plugin, "ShutdownPlugin")();
    std::fflush(stdout);
    return opened ? 0 : 1;
}
