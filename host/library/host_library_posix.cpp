// The loader on Linux and other POSIX systems: dlopen, /proc/self/exe and
// the C runtime's environment.
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "binary_kind.h"
#include "host_library.h"
#include "load_error.h"

namespace tamberlane_host {
namespace {

// "name" alone is a file in the current folder, not a search of the
// system's library paths.
std::string withFolder(const std::string& path) {
    return path.find('/') != std::string::npos ? path : "./" + path;
}

}  // namespace

std::string executableFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    const std::string file(path, length > 0 ? static_cast<size_t>(length) : 0);
    return file.substr(0, file.find_last_of('/') + 1);
}

const char* pluginFileName() {
    return "libtamberlane.so";
}

const char* openVrApiFileName() {
    return "libopenvr_api.so";
}

const char* openVrApiSdkFolder() {
    return "bin/linux64";
}

std::string environmentVariable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

void* openLibrary(const std::string& path) {
    // Judged on the open file, which cannot block: the loader would wait
    // for ever on a named pipe. It then loads by name, so that the
    // library's own folder ($ORIGIN) still finds openvr_api beside it.
    const std::string named = withFolder(path);
    const int descriptor = open(named.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor >= 0) {
        struct stat file = {};
        const bool regular = fstat(descriptor, &file) == 0 && S_ISREG(file.st_mode);
        close(descriptor);
        if (!regular) {
            saveLoadError(0, named + ": not a regular file (a folder, a named pipe or a device?)");
            return nullptr;
        }
    }
    void* library = dlopen(named.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* error = dlerror();
        const std::string foreign = foreignBinaryReason(named);
        saveLoadError(0, !foreign.empty()
                             ? foreign
                             : std::string(error != nullptr ? error : "unknown error"));
    }
    return library;
}

void* findSymbol(void* library, const char* name) {
    return dlsym(library, name);
}

void closeLibrary(void* library) {
    dlclose(library);
}

void setEnvironment(const char* name, const std::string& value) {
    setenv(name, value.c_str(), 1);
}

void unsetEnvironment(const char* name) {
    unsetenv(name);
}

bool loadedModuleExports(const char* fileName, const char* symbol) {
    void* module = dlopen(fileName, RTLD_LAZY | RTLD_NOLOAD);
    if (module == nullptr) {
        return false;
    }
    const bool exported = dlsym(module, symbol) != nullptr;
    dlclose(module);
    return exported;
}

}  // namespace tamberlane_host
