/*
 * Builds the paths of the runtime folder and its client module from the executable's folder, and
 * changes environment variables through the platform's own calls.
 */
#include "platform.h"

#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace testhost {

std::string runtimeFolder() {
    return executableFolder() + "runtime";
}

#if defined(_WIN32)

std::string runtimeModulePath() {
    return runtimeFolder() + "\\bin\\vrclient_x64.dll";
}

void setEnvironment(const char* name, const std::string& value) {
    SetEnvironmentVariableA(name, value.c_str());
}

void unsetEnvironment(const char* name) {
    // A null value removes the variable.
    SetEnvironmentVariableA(name, nullptr);
}

#else

std::string runtimeModulePath() {
    return runtimeFolder() + "/bin/linux64/vrclient.so";
}

void setEnvironment(const char* name, const std::string& value) {
    // The 1 makes setenv replace a value already there.
    setenv(name, value.c_str(), 1);
}

void unsetEnvironment(const char* name) {
    unsetenv(name);
}

#endif

}  // namespace testhost
