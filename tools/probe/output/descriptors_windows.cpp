// Descriptors on Windows: the C runtime's descriptors over the system's
// handles, and the process's standard handles, which modules with a C
// runtime of their own read instead of descriptors.
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>

#include "output/descriptors.h"

namespace probe {
namespace {

DWORD standardHandleOf(int descriptor) {
    return descriptor == kStdin    ? STD_INPUT_HANDLE
           : descriptor == kStdout ? STD_OUTPUT_HANDLE
                                   : STD_ERROR_HANDLE;
}

HANDLE unownedCopyOf(int descriptor) {
    HANDLE process = GetCurrentProcess();
    HANDLE copy = nullptr;
    if (!DuplicateHandle(process, reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)), process,
                         &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
        return nullptr;
    }
    return copy;
}

}  // namespace

int duplicateDescriptor(int descriptor) {
    return _dup(descriptor);
}

bool pointDescriptorAt(int target, int source) {
    return _dup2(source, target) >= 0;
}

void closeDescriptor(int descriptor) {
    _close(descriptor);
}

int descriptorOfFile(std::FILE* file) {
    return _fileno(file);
}

long writeSome(int descriptor, const char* data, std::size_t size) {
    return _write(descriptor, data, static_cast<unsigned>(size));
}

long readSome(int descriptor, char* data, std::size_t size) {
    return _read(descriptor, data, static_cast<unsigned>(size));
}

bool writeFoundNoReader() {
    // The C runtime leaves errno as EINVAL for a closed pipe; the system's
    // code says what happened (Wine reports a pipe without a reader as not
    // connected).
    const DWORD error = GetLastError();
    return errno == EPIPE || error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA ||
           error == ERROR_PIPE_NOT_CONNECTED;
}

int createPrivateFile(const std::string& path) {
    return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
}

bool isTerminal(int descriptor) {
    DWORD mode = 0;
    return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)), &mode) != 0;
}

int processId() {
    return _getpid();
}

std::string temporaryFolder() {
    char folder[MAX_PATH];
    const DWORD length = GetTempPathA(MAX_PATH, folder);
    return length > 0 && length < MAX_PATH ? std::string(folder, length) : std::string(".\\");
}

std::FILE* anonymousTemporaryFile() {
    std::FILE* file = std::tmpfile();
    // The C runtime puts it in the root of the drive, which a user may not
    // write to; the user's temporary folder will do.
    if (file == nullptr) {
        char name[MAX_PATH];
        if (GetTempFileNameA(temporaryFolder().c_str(), "tbp", 0, name) != 0) {
            file = std::fopen(name, "w+bD");
        }
    }
    return file;
}

void* standardHandle(int descriptor) {
    return GetStdHandle(standardHandleOf(descriptor));
}

void setStandardHandle(int descriptor, void* handle) {
    SetStdHandle(standardHandleOf(descriptor), static_cast<HANDLE>(handle));
}

void shareStandardHandle(int descriptor) {
    if (HANDLE copy = unownedCopyOf(descriptor)) {
        SetStdHandle(standardHandleOf(descriptor), copy);
    }
}

void openClosedStandardDescriptors() {}

}  // namespace probe
