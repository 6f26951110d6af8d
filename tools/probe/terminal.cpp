/*
 * Holds the console for the live view, diverting stdout and stderr to a per-process log, and on
 * restore gives everything back and returns the log's path if anything was written.
 */
#include "terminal.h"

#include <cstdio>

#include "console.h"
#include "descriptors.h"

namespace probe {

Terminal::Terminal(int descriptor) : descriptor_(descriptor), console_(takeConsole(descriptor)) {
    // Text still buffered belongs to the old destination, so it goes out before the descriptors
    // are switched.
    std::fflush(stdout);
    std::fflush(stderr);
    logPath_ = temporaryFolder() + "tamberlane-probe-live-" + std::to_string(processId()) + ".log";
    const int log = createPrivateFile(logPath_);
    if (log >= 0) {
        output_ = std::make_unique<Redirection>(kStdout, log, true);
        error_ = std::make_unique<Redirection>(kStderr, log, true);
        closeDescriptor(log);
    }
}

Terminal::~Terminal() {
    restore();
}

int Terminal::columns() const {
    return consoleColumns(console_, descriptor_);
}

int Terminal::key() {
    return nextConsoleKey(console_);
}

std::string Terminal::restore() {
    if (restored_) {
        return "";
    }
    restored_ = true;
    std::fflush(stdout);
    std::fflush(stderr);
    error_.reset();
    output_.reset();
    giveBackConsole(console_);
    console_ = nullptr;
    std::FILE* log = std::fopen(logPath_.c_str(), "rb");
    long size = 0;
    if (log != nullptr) {
        std::fseek(log, 0, SEEK_END);
        size = std::ftell(log);
        std::fclose(log);
    }
    // An empty log is removed and reported as an empty path; one with content stays on disk for
    // the caller.
    if (size <= 0) {
        std::remove(logPath_.c_str());
        return "";
    }
    return logPath_;
}

}  // namespace probe
