// The probe's standard streams as descriptors: the few descriptor calls it
// makes to rearrange them, under names of its own (Windows spells the
// POSIX ones with a leading underscore), and the one way it points a
// standard descriptor elsewhere for a while. descriptors_posix.cpp and
// descriptors_windows.cpp hold the platform halves.
#ifndef TAMBERLANE_PROBE_DESCRIPTORS_H
#define TAMBERLANE_PROBE_DESCRIPTORS_H

#include <cstddef>
#include <cstdio>
#include <string>

namespace probe {

constexpr int kStdin = 0;
constexpr int kStdout = 1;
constexpr int kStderr = 2;

// A new descriptor for what `descriptor` refers to, or -1.
int duplicateDescriptor(int descriptor);
// Makes `target` refer to what `source` refers to; false when it cannot.
bool pointDescriptorAt(int target, int source);
void closeDescriptor(int descriptor);
int descriptorOfFile(std::FILE* file);
// Bytes written, or a negative number when the descriptor refuses them.
long writeSome(int descriptor, const char* data, std::size_t size);
// Bytes read, 0 at the end, or a negative number on an error.
long readSome(int descriptor, char* data, std::size_t size);
// After a write that failed: whether the descriptor is a pipe whose reader
// closed it, rather than a file without room.
bool writeFoundNoReader();
// Opens `path` for writing, emptied, readable only by the user.
int createPrivateFile(const std::string& path);

bool isTerminal(int descriptor);
int processId();
// The user's folder for temporary files, with a trailing separator.
std::string temporaryFolder();
// An unnamed file that goes away when closed, in a folder the user may
// write to; nullptr when there is none.
std::FILE* anonymousTemporaryFile();

// Opens the null device on each of descriptors 0, 1 and 2 that is closed,
// so that no file the probe opens later takes a standard stream's number
// (POSIX; on Windows the C runtime keeps them apart already).
void openClosedStandardDescriptors();

// The standard error the rules about the probe's outputs look at: the
// user's own, which a session's child process is handed (see
// process/session_parent.h); standard error's own elsewhere.
int realStandardError();
void setRealStandardError(int descriptor);

// Writes all `size` bytes; false when the descriptor refuses some.
bool writeAll(int descriptor, const char* data, std::size_t size);

// The process's standard handle for descriptor 0, 1 or 2 (Windows; nullptr
// elsewhere), and setting it.
void* standardHandle(int descriptor);
void setStandardHandle(int descriptor, void* handle);

// Hands the process's standard handle for descriptor 0, 1 or 2 a copy of
// the descriptor's handle that no descriptor owns (Windows; nothing
// elsewhere). A module with a C runtime of its own keeps the handles it
// finds when it loads; with copies, no later redirection closes them under
// it. Call before such modules load.
void shareStandardHandle(int descriptor);

// Points standard descriptor `target` at what `source` refers to until
// restored. On Windows the process's standard handle follows only when
// `handleFollows` (for writers that ask for it at each write); otherwise
// it stays as it was, so a module loading meanwhile never keeps a handle
// that the restore closes.
class Redirection {
public:
    Redirection(int target, int source, bool handleFollows);
    ~Redirection() { restore(); }
    Redirection(const Redirection&) = delete;
    Redirection& operator=(const Redirection&) = delete;

    bool active() const { return saved_ >= 0; }
    void restore();
    // Keeps the redirection for good and hands over the descriptor that
    // still refers to what `target` referred to before.
    int release();

private:
    int target_;
    int saved_ = -1;
    void* previousHandle_ = nullptr;
};

}  // namespace probe

#endif
