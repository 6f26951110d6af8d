#include "terminal.h"

#include <cstdio>
#include <cstdlib>

#if defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#endif

#include "descriptors.h"

namespace probe {

namespace {

constexpr int kStdin = 0;
constexpr int kStdout = 1;
constexpr int kStderr = 2;

std::string logFilePath() {
    const std::string name = "tamberlane-probe-live-" + std::to_string(getpid()) + ".log";
#if defined(_WIN32)
    char folder[MAX_PATH];
    const DWORD length = GetTempPathA(MAX_PATH, folder);
    return (length > 0 && length < MAX_PATH ? std::string(folder, length) : std::string(".\\")) +
           name;
#else
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/" + name;
#endif
}

int openLog(const std::string& path) {
#if defined(_WIN32)
    return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
#endif
}

}  // namespace

struct Terminal::State {
#if defined(_WIN32)
    HANDLE output = INVALID_HANDLE_VALUE;
    DWORD outputMode = 0;
    bool modeSet = false;
#else
    termios keys = {};
    bool keysSet = false;
#endif
};

bool isTerminal(int descriptor) {
#if defined(_WIN32)
    DWORD mode = 0;
    return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)), &mode) != 0;
#else
    return isatty(descriptor) != 0;
#endif
}

Terminal::Terminal(int descriptor) : descriptor_(descriptor), state_(std::make_unique<State>()) {
#if defined(_WIN32)
    state_->output = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    if (GetConsoleMode(state_->output, &state_->outputMode)) {
        state_->modeSet =
            SetConsoleMode(state_->output,
                           state_->outputMode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
    }
#else
    if (isatty(kStdin) && tcgetattr(kStdin, &state_->keys) == 0) {
        termios raw = state_->keys;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        state_->keysSet = tcsetattr(kStdin, TCSANOW, &raw) == 0;
    }
#endif
    std::fflush(stdout);
    std::fflush(stderr);
    logPath_ = logFilePath();
    const int log = openLog(logPath_);
    if (log >= 0) {
        output_ = std::make_unique<Redirection>(kStdout, log, true);
        error_ = std::make_unique<Redirection>(kStderr, log, true);
        close(log);
    }
}

Terminal::~Terminal() {
    restore();
}

int Terminal::columns() const {
#if defined(_WIN32)
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(state_->output, &info)) {
        return info.srWindow.Right - info.srWindow.Left + 1;
    }
#else
    winsize size = {};
    if (ioctl(descriptor_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
#endif
    return 80;
}

int Terminal::key() {
#if defined(_WIN32)
    // The console's own input queue: key presses arrive there without
    // Enter, and nothing blocks when it is empty.
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD waiting = 0;
    while (GetNumberOfConsoleInputEvents(input, &waiting) && waiting > 0) {
        INPUT_RECORD record;
        DWORD read = 0;
        if (!ReadConsoleInputA(input, &record, 1, &read) || read == 0) {
            break;
        }
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
            record.Event.KeyEvent.uChar.AsciiChar != 0) {
            return static_cast<unsigned char>(record.Event.KeyEvent.uChar.AsciiChar);
        }
    }
    return -1;
#else
    pollfd waiting = {kStdin, POLLIN, 0};
    unsigned char c = 0;
    if (state_->keysSet && poll(&waiting, 1, 0) > 0 && read(kStdin, &c, 1) == 1) {
        return c;
    }
    return -1;
#endif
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
#if defined(_WIN32)
    if (state_->modeSet) {
        SetConsoleMode(state_->output, state_->outputMode);
    }
#else
    if (state_->keysSet) {
        tcsetattr(kStdin, TCSANOW, &state_->keys);
    }
#endif
    std::FILE* log = std::fopen(logPath_.c_str(), "rb");
    long size = 0;
    if (log != nullptr) {
        std::fseek(log, 0, SEEK_END);
        size = std::ftell(log);
        std::fclose(log);
    }
    if (size <= 0) {
        std::remove(logPath_.c_str());
        return "";
    }
    return logPath_;
}

}  // namespace probe
