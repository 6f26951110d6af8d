/*
 * Holds the console for the live view and collects in a temporary log what stdout and stderr
 * receive meanwhile. The first restore() undoes this and returns the collected text; the
 * destructor calls it too, in case nobody did.
 */
#include "terminal/terminal.h"

#include <cstdio>

#include "output/descriptors.h"
#include "terminal/console.h"

namespace probe {

Terminal::Terminal(int descriptor) : descriptor_(descriptor), console_(takeConsole(descriptor)) {
    std::fflush(stdout);
    std::fflush(stderr);
    logPath_ = temporaryFolder() + "tamberlane-probe-live-" + std::to_string(processId()) + ".log";
    const int log = createPrivateFile(logPath_);
    // Without a log both pointers stay null and output is not diverted; resetting them later does
    // nothing.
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
    // Buffered text has to reach the log while the redirections still stand.
    std::fflush(stdout);
    std::fflush(stderr);
    error_.reset();
    output_.reset();
    giveBackConsole(console_);
    // key() must not be called after this: on POSIX it reads through the state.
    console_ = nullptr;
    std::string text;
    if (std::FILE* log = std::fopen(logPath_.c_str(), "rb")) {
        char chunk[4096];
        for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, log)) > 0;) {
            text.append(chunk, got);
        }
        std::fclose(log);
    }
    std::remove(logPath_.c_str());
    return text;
}

}  // namespace probe
