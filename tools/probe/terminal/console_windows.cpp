// The console on Windows: virtual terminal processing for the escape
// sequences, and the console's own input queue for keys.
#include <io.h>
#include <windows.h>

#include "terminal/console.h"

namespace probe {

struct ConsoleState {
    HANDLE output = INVALID_HANDLE_VALUE;
    DWORD outputMode = 0;
    bool modeSet = false;
};

ConsoleState* takeConsole(int descriptor) {
    ConsoleState* state = new ConsoleState;
    state->output = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    if (GetConsoleMode(state->output, &state->outputMode)) {
        state->modeSet = SetConsoleMode(state->output, state->outputMode |
                                                           ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
    }
    return state;
}

void giveBackConsole(ConsoleState* state) {
    if (state->modeSet) {
        SetConsoleMode(state->output, state->outputMode);
    }
    delete state;
}

int consoleColumns(const ConsoleState* state, int) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(state->output, &info)) {
        return info.srWindow.Right - info.srWindow.Left + 1;
    }
    return 80;
}

int nextConsoleKey(ConsoleState*) {
    // Key presses arrive in the input queue without Enter, and nothing
    // blocks when it is empty.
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
}

const char* const* consoleBarBlocks() {
    // Consoles differ in how they take UTF-8; plain ASCII reads everywhere.
    static const char* const blocks[8] = {"_", ".", ":", "-", "=", "+", "*", "#"};
    return blocks;
}

}  // namespace probe
