#include "output/output_file.h"

#include <filesystem>
#include <system_error>

#include "text/shown_text.h"

namespace probe {

OutputFile::OutputFile(const std::string& path, const char* what) : path_(path), what_(what) {
    if (path.empty()) {
        return;
    }
    // A link is written through: the file it names is the one replaced.
    std::string target = path;
    std::error_code error;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) {
        const std::filesystem::path resolved = std::filesystem::canonical(path, error);
        target = error ? path : resolved.string();
    }
    opened_ = target_.open(target, reason_, note_);
}

bool OutputFile::fail(std::ostream& err) {
    err << "tamberlane-probe: cannot write the " << what_ << " to " << shownPath(path_) << ": "
        << reason_ << "\n";
    return false;
}

bool OutputFile::check(std::ostream& err) {
    if (!note_.empty()) {
        err << "tamberlane-probe: " << note_ << "\n";
        note_.clear();
    }
    return !wanted() || opened_ ? true : fail(err);
}

bool OutputFile::complete(std::ostream& err) {
    return !wanted() || target_.complete(reason_) ? true : fail(err);
}

}  // namespace probe
