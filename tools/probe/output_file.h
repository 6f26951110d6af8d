// A file the probe writes besides its stream: a recording or a plot.
// A regular file, or one that does not exist yet, is written to a
// temporary file beside it and renamed into place only once complete, so a
// run that fails (or a target that is also an input) leaves the old file
// exactly as it was. Anything else, such as /dev/null, a pipe or a
// terminal, is written directly: a rename would replace the device itself.
#ifndef TAMBERLANE_PROBE_OUTPUT_FILE_H
#define TAMBERLANE_PROBE_OUTPUT_FILE_H

#include <fstream>
#include <ostream>
#include <string>

namespace probe {

class OutputFile {
public:
    // Opens at once, so that a target that cannot be written is known
    // before sampling; "" wants no file.
    OutputFile(const std::string& path, const char* what);
    // Removes a temporary file that was never completed.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool wanted() const { return !path_.empty(); }
    std::ostream& stream() { return file_; }

    // False, with the reason on `err`, when the file could not be opened
    // or written.
    bool check(std::ostream& err);
    // Closes the file and moves it into place; false with the reason on
    // `err`.
    bool complete(std::ostream& err);

private:
    bool fail(std::ostream& err);

    std::string path_;
    const char* what_;
    std::string target_;     // where the file ends up: `path_`, links followed
    std::string temporary_;  // empty when written directly
    std::ofstream file_;
    std::string reason_;
};

}  // namespace probe

#endif
