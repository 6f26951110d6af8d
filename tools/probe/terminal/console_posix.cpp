// The console on POSIX systems: a terminal in non-canonical mode, polled
// for keys.
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "output/descriptors.h"
#include "terminal/console.h"

namespace probe {

// The terminal settings found at the start; they are written back only if keysSet says that the
// change took effect.
struct ConsoleState {
    termios keys = {};
    bool keysSet = false;
};

ConsoleState* takeConsole(int) {
    ConsoleState* state = new ConsoleState;
    if (isatty(kStdin) && tcgetattr(kStdin, &state->keys) == 0) {
        termios raw = state->keys;
        // ISIG stays on, so Ctrl-C still raises its signal while other keys arrive without Enter.
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        // With both at zero, read() returns at once even when no byte is there.
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        state->keysSet = tcsetattr(kStdin, TCSANOW, &raw) == 0;
    }
    return state;
}

void giveBackConsole(ConsoleState* state) {
    if (state->keysSet) {
        tcsetattr(kStdin, TCSANOW, &state->keys);
    }
    delete state;
}

// Falls back to 80 when the descriptor is no terminal or reports a width of zero.
int consoleColumns(const ConsoleState*, int descriptor) {
    winsize size = {};
    if (ioctl(descriptor, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    return 80;
}

int nextConsoleKey(ConsoleState* state) {
    pollfd waiting = {kStdin, POLLIN, 0};
    unsigned char c = 0;
    // Without keysSet, stdin is left unread, so piped input is not consumed as keys.
    if (state->keysSet && poll(&waiting, 1, 0) > 0 && read(kStdin, &c, 1) == 1) {
        return c;
    }
    return -1;
}

const char* const* consoleBarBlocks() {
    static const char* const blocks[8] = {"\u2581", "\u2582", "\u2583", "\u2584",
                                          "\u2585", "\u2586", "\u2587", "\u2588"};
    return blocks;
}

}  // namespace probe
