// The little a test host needs from the operating system, the same way on
// Linux and on Windows (native or under Wine).
#ifndef TAMBERLANE_TESTS_PLATFORM_H
#define TAMBERLANE_TESTS_PLATFORM_H

#include <string>

namespace testhost {

// The folder holding the running executable, with a trailing separator.
std::string executableFolder();

// File names of the library and the runtime module in this platform's layout.
std::string pluginPath();
std::string runtimeFolder();
std::string runtimeModulePath();

void setEnvironment(const char* name, const std::string& value);
void unsetEnvironment(const char* name);

void* openLibrary(const std::string& path);
void* findSymbol(void* library, const char* name);
void closeLibrary(void* library);
std::string lastLoadError();

}  // namespace testhost

#endif
