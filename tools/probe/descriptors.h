// The POSIX descriptor calls the probe uses to rearrange its standard
// streams, under their POSIX names on Windows too, where the C runtime
// spells them with a leading underscore; and the one way it points a
// standard descriptor elsewhere for a while.
#ifndef TAMBERLANE_PROBE_DESCRIPTORS_H
#define TAMBERLANE_PROBE_DESCRIPTORS_H

#include <cstddef>

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#include <windows.h>
#define dup _dup
#define dup2 _dup2
#define close _close
#define fileno _fileno
#define write _write
#define getpid _getpid
#else
#include <unistd.h>
#endif

namespace probe {

// Writes all `size` bytes; false when the descriptor refuses some.
bool writeAll(int descriptor, const char* data, std::size_t size);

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
#if defined(_WIN32)
    HANDLE previous_ = nullptr;
#endif
};

}  // namespace probe

#endif
