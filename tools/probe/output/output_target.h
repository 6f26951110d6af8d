// Where an output's bytes go, opened so that nothing the user names can
// block the probe or be destroyed by it. The target is opened without
// blocking and judged on the open file, not on its name: a regular file is
// locked against another run and replaced, when the run completes, by a
// temporary file beside it that took its mode and owner; a terminal, the
// null device or a pipe with a reader is written directly. Refused: a
// block device, a named pipe nobody reads, a read-only file, a file with
// more than one hard link, a file that is also the probe's standard output
// or error, a file this process has loaded, and one another run writes.
// output_target_posix.cpp and output_target_windows.cpp hold the halves.
#ifndef TAMBERLANE_PROBE_OUTPUT_TARGET_H
#define TAMBERLANE_PROBE_OUTPUT_TARGET_H

#include <memory>
#include <ostream>
#include <string>

namespace probe {

class OutputTarget {
public:
    OutputTarget();
    // Removes the temporary file of a run that did not complete.
    ~OutputTarget();
    OutputTarget(const OutputTarget&) = delete;
    OutputTarget& operator=(const OutputTarget&) = delete;

    // False with `reason`. `note` gets a line worth showing even on
    // success: a temporary file left by a run that was killed, removed.
    bool open(const std::string& target, std::string& reason, std::string& note);
    std::ostream& stream();
    // Writes everything out and moves a temporary file into place; false
    // with `reason`, the target then as it was.
    bool complete(std::string& reason);

private:
    bool openNew(std::string& reason, std::string& note);

    struct State;
    std::unique_ptr<State> state_;
};

// The fixed, short name of the temporary file for `target`, beside it: a
// killed run's is found by the next run to the same target, and no valid
// target name is made too long by it.
std::string temporaryNameFor(const std::string& target);

// The line that says a killed run's `temporary` file was removed.
std::string leftBehindNote(const std::string& temporary);

}  // namespace probe

#endif
