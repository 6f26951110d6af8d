// What every host program of the project does first: load the library by
// path and resolve its exports by their plain names.
#ifndef TAMBERLANE_HOST_LIBRARY_H
#define TAMBERLANE_HOST_LIBRARY_H

#include <tamberlane.h>

#include <string>

namespace tamberlane_host {

// One pointer per row of the export table, null until resolved.
struct PluginApi {
#define TAMBERLANE_POINTER(ordinal, result, name, parameters) decltype(&::name) name = nullptr;
    TAMBERLANE_EXPORTS(TAMBERLANE_POINTER)
#undef TAMBERLANE_POINTER
};

// Fills `api` from a loaded library; returns the first of the exports every
// Tamberlane library has that it could not find, or "" when all are there.
// A later export the library lacks (an older build) stays null.
std::string resolvePluginApi(void* library, PluginApi& api);

// The folder holding the running executable, with a trailing separator.
std::string executableFolder();

// The library's file name on this platform, and where a host finds it by
// default: next to the executable.
const char* pluginFileName();
inline std::string pluginBesideExecutable() {
    return executableFolder() + pluginFileName();
}

// openvr_api's file name on this platform, and the OpenVR SDK's folder
// that holds it.
const char* openVrApiFileName();
const char* openVrApiSdkFolder();

// Where a host program of the project looks by default: beside its
// executable, else, in an installed tree whose programs are in bin/ and
// whose libraries are in lib/, in ../lib. The first when neither exists.
std::string installedPlugin();

// A variable of the process's environment as the system holds it (on
// Windows the C runtime's copy misses what was set after the process
// started), of any length; "" when it is not set.
std::string environmentVariable(const char* name);
void setEnvironment(const char* name, const std::string& value);
void unsetEnvironment(const char* name);

// Loads a library by path, as a host loads a plug-in: on Windows with the
// altered search order, which looks for the library's own imports in its
// folder. A path without a folder means a file in the current folder, not
// a search of the system's library paths.
void* openLibrary(const std::string& path);
void* findSymbol(void* library, const char* name);
void closeLibrary(void* library);

// Whether a module this process has already loaded, known by its file name
// (such as openvr_api beside the library), exports `symbol`; loads nothing.
bool loadedModuleExports(const char* fileName, const char* symbol);

// Why the last openLibrary failed, saved at the failure so that output in
// between cannot change it: the system's code (Windows; 0 elsewhere) and
// its text, such as "(126) The specified module could not be found."
long lastLoadErrorCode();
std::string lastLoadError();

}  // namespace tamberlane_host

#endif
