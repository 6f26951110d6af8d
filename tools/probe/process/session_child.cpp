#include <cstdlib>

#include "output/descriptors.h"
#include "process/session_parent.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif
#endif

namespace probe {

#if defined(_WIN32)
void becomeSessionChild(const char* value) {
    // The parent hands over a handle the child inherited; a job object of
    // the parent's ends the child with it.
    const int descriptor =
        _open_osfhandle(static_cast<intptr_t>(std::strtoll(value, nullptr, 10)), _O_BINARY);
    if (descriptor >= 0) {
        setRealStandardError(descriptor);
    }
}
#else
void becomeSessionChild(const char* value) {
    setRealStandardError(kRealErrorInChild);
    fcntl(kRealErrorInChild, F_SETFD, FD_CLOEXEC);
#if defined(__linux__)
    // A parent killed outright takes the run with it, as the one process
    // it stands for would have gone.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != static_cast<pid_t>(std::strtol(value, nullptr, 10))) {
        raise(SIGKILL);
    }
#else
    (void)value;
#endif
}
#endif

}  // namespace probe
