// Output targets on Linux and other POSIX systems: opened with O_NONBLOCK
// and judged by fstat on the open descriptor, so no check can be raced by
// a file swapped under its name, and locked with a POSIX record lock.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "output/data_output.h"
#include "output/descriptor_stream.h"
#include "output/descriptors.h"
#include "output/output_target.h"
#include "output/program_file.h"
#include "text/shown_text.h"

namespace probe {
namespace {

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What this process has mapped that is `file`: its own executable, a
// library or the runtime module; "" when nothing.
std::string mappedAs(const struct stat& file) {
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> seen;
    for (std::string line; std::getline(maps, line);) {
        const std::size_t slash = line.find('/');
        if (slash == std::string::npos) {
            continue;
        }
        const std::string path = line.substr(slash);
        struct stat mapped = {};
        if (seen.insert(path).second && stat(path.c_str(), &mapped) == 0 &&
            sameFile(mapped, file)) {
            return path;
        }
    }
    return "";
}

// Locks the open file against another run; "" or why it can't.
std::string lockRefusal(int descriptor) {
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fcntl(descriptor, F_SETLK, &lock) != 0) {
        struct flock holder = lock;
        // A lock of an open file description has no process to name.
        const bool known = fcntl(descriptor, F_GETLK, &holder) == 0 && holder.l_type != F_UNLCK &&
                           holder.l_pid > 0;
        return "another run is writing it" +
               (known ? " (process " + std::to_string(holder.l_pid) + ")" : std::string()) +
               "; wait for it, or choose another file";
    }
    return "";
}

// Why a regular file may not be replaced, or "".
std::string refusalOf(const std::string& target, int descriptor, const struct stat& file) {
    for (int standard : {dataDescriptor(), realStandardError()}) {
        struct stat stream = {};
        if (fstat(standard, &stream) == 0 && sameFile(stream, file)) {
            return std::string("it is also the probe's standard ") +
                   (standard == realStandardError() ? "error" : "output") +
                   ", where the other lines go; choose another file";
        }
    }
    if ((file.st_mode & 0222) == 0) {
        return "it is read-only";
    }
    if (file.st_nlink > 1) {
        return "it has " + std::to_string(file.st_nlink) +
               " hard links, which replacing it would break";
    }
    const std::string mapped = mappedAs(file);
    if (!mapped.empty()) {
        return "this process has it loaded (" + shownPath(mapped) + "); choose another file";
    }
    if ((file.st_mode & 0111) != 0 || startsAsProgram(target)) {
        return kProgramRefusal;
    }
    return lockRefusal(descriptor);
}

}  // namespace

struct OutputTarget::State {
    std::string target;
    std::string temporary;  // "" when written directly
    int targetDescriptor = -1;
    int outputDescriptor = -1;
    std::unique_ptr<DescriptorStream> stream;
    std::ofstream failed;  // what stream() gives before a successful open
};

OutputTarget::OutputTarget() : state_(std::make_unique<State>()) {}

OutputTarget::~OutputTarget() {
    State& s = *state_;
    s.stream.reset();
    if (s.outputDescriptor >= 0 && s.outputDescriptor != s.targetDescriptor) {
        close(s.outputDescriptor);
    }
    if (!s.temporary.empty()) {
        unlink(s.temporary.c_str());
    }
    if (s.targetDescriptor >= 0) {
        close(s.targetDescriptor);
    }
}

bool OutputTarget::open(const std::string& target, std::string& reason, std::string& note) {
    State& s = *state_;
    s.target = target;
    const int descriptor = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0 && errno == ENOENT) {
        return openNew(reason, note);
    }
    if (descriptor < 0) {
        reason = errno == ENXIO ? "it is a named pipe that no program reads; start its reader first"
                                : std::strerror(errno);
        return false;
    }
    s.targetDescriptor = descriptor;
    struct stat file = {};
    if (fstat(descriptor, &file) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    if (S_ISBLK(file.st_mode)) {
        reason = "it is a block device, which a recording or a plot would overwrite";
        return false;
    }
    if (!S_ISREG(file.st_mode)) {
        // A terminal, the null device, a pipe: written as it is, blocking.
        fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
        s.outputDescriptor = descriptor;
        s.stream = std::make_unique<DescriptorStream>(descriptor);
        return true;
    }
    reason = refusalOf(target, descriptor, file);
    if (!reason.empty()) {
        return false;
    }
    // With the lock held, a temporary file of this target can only be a
    // killed run's.
    s.temporary = temporaryNameFor(target);
    if (unlink(s.temporary.c_str()) == 0) {
        note = leftBehindNote(s.temporary);
    }
    s.outputDescriptor =
        ::open(s.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
    if (s.outputDescriptor < 0) {
        reason = std::strerror(errno);
        s.temporary.clear();
        return false;
    }
    // The replacement is what the old file was: its mode, and its owner
    // where the process may set it.
    fchmod(s.outputDescriptor, file.st_mode & 07777);
    if (fchown(s.outputDescriptor, file.st_uid, file.st_gid) != 0) {
        fchown(s.outputDescriptor, static_cast<uid_t>(-1), file.st_gid);
    }
    s.stream = std::make_unique<DescriptorStream>(s.outputDescriptor);
    return true;
}

// A target that does not exist stays absent until the output is complete:
// the temporary file, locked, is what another run to the same target
// finds held. A killed run leaves only that file, which the next removes.
bool OutputTarget::openNew(std::string& reason, std::string& note) {
    State& s = *state_;
    s.temporary = temporaryNameFor(s.target);
    int descriptor =
        ::open(s.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
    const bool leftBehind = descriptor < 0 && errno == EEXIST;
    if (leftBehind) {
        descriptor = ::open(s.temporary.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    }
    if (descriptor < 0) {
        reason = std::strerror(errno);
        s.temporary.clear();
        return false;
    }
    s.outputDescriptor = descriptor;
    reason = lockRefusal(descriptor);
    if (!reason.empty()) {
        s.temporary.clear();  // the other run's
        return false;
    }
    if (leftBehind) {
        if (ftruncate(descriptor, 0) != 0) {
            reason = std::strerror(errno);
            return false;
        }
        note = leftBehindNote(s.temporary);
    }
    // As a file made in its place would be: what the umask leaves of 0666.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
    s.stream = std::make_unique<DescriptorStream>(descriptor);
    return true;
}

std::ostream& OutputTarget::stream() {
    return state_->stream ? static_cast<std::ostream&>(*state_->stream) : state_->failed;
}

bool OutputTarget::complete(std::string& reason) {
    State& s = *state_;
    if (!s.stream) {
        return false;
    }
    s.stream->flush();
    if (!*s.stream) {
        reason = std::strerror(errno != 0 ? errno : EIO);
        return false;
    }
    if (s.temporary.empty()) {
        return true;
    }
    if (fsync(s.outputDescriptor) != 0 || close(s.outputDescriptor) != 0) {
        reason = std::strerror(errno);
        s.outputDescriptor = -1;
        return false;
    }
    s.outputDescriptor = -1;
    // The runtime module loads with the session, after the target opened.
    struct stat file = {};
    if (s.targetDescriptor >= 0 && fstat(s.targetDescriptor, &file) == 0) {
        const std::string mapped = mappedAs(file);
        if (!mapped.empty()) {
            reason = "this process has it loaded (" + shownPath(mapped) + "); choose another file";
            return false;
        }
    }
    if (std::rename(s.temporary.c_str(), s.target.c_str()) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    s.temporary.clear();
    return true;
}

}  // namespace probe
