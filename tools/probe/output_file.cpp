/*
 * Writes an output through a temporary file in the target's own directory and renames it over the
 * target at the end, or opens a target that is not a regular file directly. Opening happens in the
 * constructor, which keeps the failure text for check to print. complete must follow the last
 * write, since without it the destructor deletes the temporary.
 */
#include "output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "replace_file.h"
#include "shown_text.h"

namespace probe {
namespace {

namespace fs = std::filesystem;

// ".name.1f2e3d4c5b6a7988.tmp" beside `target`: hidden where dot files
// are, and unlikely to be anyone else's.
std::string temporaryBeside(const fs::path& target) {
    std::random_device entropy;
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%08x%08x.tmp", entropy(), entropy());
    fs::path temporary = target;
    temporary.replace_filename("." + target.filename().string() + suffix);
    return temporary.string();
}

}  // namespace

OutputFile::OutputFile(const std::string& path, const char* what)
    : path_(path), what_(what), target_(path) {
    if (path.empty()) {
        return;
    }
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(path, error))) {
        const fs::path resolved = fs::canonical(path, error);
        target_ = error ? path : resolved.string();
    }
    const fs::file_type type = fs::status(target_, error).type();
    if (type == fs::file_type::regular || type == fs::file_type::not_found) {
        temporary_ = temporaryBeside(target_);
    }
    // The stream itself gives no cause of failure, so errno is cleared here to keep a leftover
    // from the queries above out of the message.
    errno = 0;
    file_.open(temporary_.empty() ? target_ : temporary_, std::ios::binary | std::ios::trunc);
    reason_ = errno != 0 ? std::strerror(errno) : "cannot be opened";
}

OutputFile::~OutputFile() {
    if (!temporary_.empty()) {
        file_.close();
        std::remove(temporary_.c_str());
    }
}

bool OutputFile::fail(std::ostream& err) {
    err << "tamberlane-probe: cannot write the " << what_ << " to " << shownPath(path_) << ": "
        << reason_ << "\n";
    return false;
}

bool OutputFile::check(std::ostream& err) {
    return !wanted() || file_ ? true : fail(err);
}

bool OutputFile::complete(std::ostream& err) {
    if (!wanted()) {
        return true;
    }
    errno = 0;
    file_.close();
    if (!file_) {
        if (errno != 0) {
            reason_ = std::strerror(errno);
        }
        return fail(err);
    }
    if (!temporary_.empty()) {
        if (!replaceFile(temporary_, target_, reason_)) {
            return fail(err);
        }
        // Clearing the name stops the destructor from removing anything; after a failed replace it
        // stays set, so the temporary still gets deleted.
        temporary_.clear();
    }
    return true;
}

}  // namespace probe
