// A file the probe writes besides its stream: a recording or a plot, into
// an output target (see output_target.h) opened when the run starts, so
// that a target that cannot be written is known before sampling, and
// completed only when the run is.
#ifndef TAMBERLANE_PROBE_OUTPUT_FILE_H
#define TAMBERLANE_PROBE_OUTPUT_FILE_H

#include <ostream>
#include <string>

#include "output/output_target.h"

namespace probe {

class OutputFile {
public:
    // "" wants no file.
    OutputFile(const std::string& path, const char* what);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool wanted() const { return !path_.empty(); }
    std::ostream& stream() { return target_.stream(); }

    // False, with the reason on `err`, when the file cannot be written; a
    // note worth a line (a killed run's temporary file removed) goes there
    // too.
    bool check(std::ostream& err);
    // Writes the file out and moves it into place; false with the reason
    // on `err`.
    bool complete(std::ostream& err);

private:
    bool fail(std::ostream& err);

    std::string path_;
    const char* what_;
    OutputTarget target_;
    bool opened_ = false;
    std::string reason_;
    std::string note_;
};

}  // namespace probe

#endif
