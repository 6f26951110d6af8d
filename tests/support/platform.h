// Where the test host finds the library and the runtime, and the little it
// needs from the operating system beyond loading them.
#ifndef TAMBERLANE_TESTS_PLATFORM_H
#define TAMBERLANE_TESTS_PLATFORM_H

#include <string>

#include "host_library.h"

namespace testhost {

using tamberlane_host::closeLibrary;
using tamberlane_host::executableFolder;
using tamberlane_host::findSymbol;
using tamberlane_host::lastLoadError;
using tamberlane_host::openLibrary;

inline std::string pluginPath() {
    return tamberlane_host::pluginBesideExecutable();
}
std::string runtimeFolder();
std::string runtimeModulePath();

void setEnvironment(const char* name, const std::string& value);
void unsetEnvironment(const char* name);

}  // namespace testhost

#endif
