// The process on Linux and other POSIX systems.
#include <unistd.h>

#include <cstdlib>

#include "base/process_io.h"

namespace runtime {

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

void writeToStandardOutputHandle(const std::string& text) {
    const ssize_t written = write(1, text.data(), text.size());
    static_cast<void>(written);
}

}  // namespace runtime
