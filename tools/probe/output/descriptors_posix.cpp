// Descriptors on Linux and other POSIX systems, where a descriptor is all
// there is: the standard handles of Windows have no counterpart.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "output/descriptors.h"

namespace probe {

int duplicateDescriptor(int descriptor) {
    return dup(descriptor);
}

bool pointDescriptorAt(int target, int source) {
    return dup2(source, target) >= 0;
}

void closeDescriptor(int descriptor) {
    close(descriptor);
}

int descriptorOfFile(std::FILE* file) {
    return fileno(file);
}

long writeSome(int descriptor, const char* data, std::size_t size) {
    return static_cast<long>(write(descriptor, data, size));
}

long readSome(int descriptor, char* data, std::size_t size) {
    return static_cast<long>(read(descriptor, data, size));
}

bool writeFoundNoReader() {
    return errno == EPIPE;
}

int createPrivateFile(const std::string& path) {
    return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
}

bool isTerminal(int descriptor) {
    return isatty(descriptor) != 0;
}

int processId() {
    return static_cast<int>(getpid());
}

std::string temporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/";
}

std::FILE* anonymousTemporaryFile() {
    return std::tmpfile();
}

void openClosedStandardDescriptors() {
    for (int descriptor = kStdin; descriptor <= kStderr; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) < 0 && errno == EBADF) {
            // open returns the lowest free number: this very one.
            open("/dev/null", descriptor == kStdin ? O_RDONLY : O_WRONLY);
        }
    }
}

void* standardHandle(int) {
    return nullptr;
}

void setStandardHandle(int, void*) {}

void shareStandardHandle(int) {}

}  // namespace probe
