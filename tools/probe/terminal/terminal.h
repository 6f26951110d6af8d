// The terminal the live view takes over: its width, keys without Enter,
// escape sequences (Windows consoles must be told to honour them) and a
// place to keep everything else that would be written to the screen while
// the view is up.
#ifndef TAMBERLANE_PROBE_TERMINAL_H
#define TAMBERLANE_PROBE_TERMINAL_H

#include <memory>
#include <string>

namespace probe {

class Redirection;
struct ConsoleState;

class Terminal {
public:
    // Takes the terminal behind `descriptor`: keys come one at a time and
    // unechoed, and descriptors 1 and 2 go to a log file until restore().
    explicit Terminal(int descriptor);
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    int columns() const;
    // The next key pressed, or -1 when none is waiting.
    int key();
    // Gives everything back and removes the log file; returns what was
    // written to it.
    std::string restore();

private:
    int descriptor_;
    bool restored_ = false;
    std::string logPath_;
    std::unique_ptr<Redirection> output_;
    std::unique_ptr<Redirection> error_;
    ConsoleState* console_;
};

}  // namespace probe

#endif
