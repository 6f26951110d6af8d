/*
 * Points standard descriptors elsewhere with dup and dup2 and puts them back, minding the
 * process's standard handles on Windows. Redirection first saves a duplicate of its target;
 * holding that duplicate is what makes it active, and either restore or release ends that.
 */
#include "descriptors.h"

namespace probe {

#if defined(_WIN32)
namespace {

DWORD standardHandleOf(int descriptor) {
    return descriptor == 0   ? STD_INPUT_HANDLE
           : descriptor == 1 ? STD_OUTPUT_HANDLE
                             : STD_ERROR_HANDLE;
}

HANDLE unownedCopyOf(int descriptor) {
    HANDLE process = GetCurrentProcess();
    HANDLE copy = nullptr;
    if (!DuplicateHandle(process, reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)), process,
                         &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
        return nullptr;
    }
    return copy;
}

}  // namespace
#endif

bool writeAll(int descriptor, const char* data, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        const auto written = write(descriptor, data + done, static_cast<unsigned>(size - done));
        // A short write goes round again with the rest; 0 counts as failure, or the loop might
        // never end.
        if (written <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

void shareStandardHandle(int descriptor) {
#if defined(_WIN32)
    if (HANDLE copy = unownedCopyOf(descriptor)) {
        SetStdHandle(standardHandleOf(descriptor), copy);
    }
#else
    static_cast<void>(descriptor);
#endif
}

Redirection::Redirection(int target, int source, bool handleFollows) : target_(target) {
#if defined(_WIN32)
    // Read before dup2, which may change it.
    previous_ = GetStdHandle(standardHandleOf(target));
#endif
    const int saved = dup(target);
    // On failure saved_ stays -1, so active() is false and restore does nothing.
    if (saved < 0 || dup2(source, target) < 0) {
        if (saved >= 0) {
            close(saved);
        }
        return;
    }
    saved_ = saved;
#if defined(_WIN32)
    // The C runtime may have moved the process's handle along with the
    // descriptor; it follows as an unowned copy, or goes back.
    if (handleFollows) {
        shareStandardHandle(target);
    } else {
        SetStdHandle(standardHandleOf(target), previous_);
    }
#else
    static_cast<void>(handleFollows);
#endif
}

void Redirection::restore() {
    if (saved_ < 0) {
        return;
    }
    dup2(saved_, target_);
    close(saved_);
    // Makes a second call do nothing, such as the destructor's after an explicit one.
    saved_ = -1;
#if defined(_WIN32)
    SetStdHandle(standardHandleOf(target_), previous_);
#endif
}

int Redirection::release() {
    const int saved = saved_;
    // Keeps the destructor from restoring. The caller now has to close the descriptor, or gets -1
    // if nothing was redirected.
    saved_ = -1;
    return saved;
}

}  // namespace probe
