// Where the test host finds the library and the runtime, and the little it
// needs from the operating system beyond loading them.
#ifndef TAMBERLANE_TESTS_PLATFORM_H
#define TAMBERLANE_TESTS_PLATFORM_H

#include <string>

#include "host_library.h"
#include "project_runtime.h"

namespace testhost {

using tamberlane_host::closeLibrary;
using tamberlane_host::executableFolder;
using tamberlane_host::findSymbol;
using tamberlane_host::lastLoadError;
using tamberlane_host::openLibrary;
using tamberlane_host::runtimeFolder;
using tamberlane_host::runtimeModulePath;
using tamberlane_host::setEnvironment;
using tamberlane_host::unsetEnvironment;

inline std::string pluginPath() {
    return tamberlane_host::pluginBesideExecutable();
}

}  // namespace testhost

#endif
