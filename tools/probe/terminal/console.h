// What the live view needs from the console itself, apart from the
// descriptors: keys one at a time and unechoed (POSIX terminals must be
// told), escape sequences (Windows consoles must be told), the width, and
// giving it all back. console_posix.cpp and console_windows.cpp hold the
// platform halves.
#ifndef TAMBERLANE_PROBE_CONSOLE_H
#define TAMBERLANE_PROBE_CONSOLE_H

namespace probe {

struct ConsoleState;

// Sets the console behind `descriptor` up for the live view and returns
// what it was before; never nullptr.
ConsoleState* takeConsole(int descriptor);
// Restores the console and frees the state.
void giveBackConsole(ConsoleState* state);
int consoleColumns(const ConsoleState* state, int descriptor);
// The next key pressed, or -1 when none is waiting.
int nextConsoleKey(ConsoleState* state);

// Eight bars of rising height, as this platform's consoles show them.
const char* const* consoleBarBlocks();

}  // namespace probe

#endif
