// The session's parent on Linux and other POSIX systems: posix_spawn of
// /proc/self/exe with a pipe as the child's standard error and the real one
// handed down as descriptor 3, this process's id as the marker's value;
// SIGINT, SIGHUP and SIGTERM passed on.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "output/descriptors.h"
#include "process/session_parent.h"

extern char** environ;

namespace probe {
namespace {

// Once the child has ended, how long the pipe may stay silent before the
// parent stops waiting for its end (a process the runtime started may keep
// it open for good): a run that went well has no tee left, while after any
// other end one may still be passing on the last words.
constexpr int kQuietAfterExit_ms = 200;
constexpr int kQuietAfterDeath_ms = 2000;

volatile sig_atomic_t childId = 0;

extern "C" void passOn(int signal) {
    if (childId > 0) {
        kill(static_cast<pid_t>(childId), signal);
    }
}

int exitCodeOf(int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1;
}

}  // namespace

int runSessionParent(int argc, char** argv) {
    int errorPipe[2];
    if (pipe2(errorPipe, O_CLOEXEC) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In this order: the real standard error moves to 3 before the pipe
    // takes 2.
    posix_spawn_file_actions_adddup2(&actions, kStderr, kRealErrorInChild);
    posix_spawn_file_actions_adddup2(&actions, errorPipe[1], kStderr);
    std::string parent = std::to_string(getpid());
    std::vector<char*> arguments = {argv[0], const_cast<char*>(kSessionChildMarker), parent.data()};
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(argv[i]);
    }
    arguments.push_back(nullptr);
    // Signals come to the parent before the child has its own handlers.
    for (int passed : {SIGINT, SIGHUP, SIGTERM}) {
        signal(passed, passOn);
    }
    signal(SIGPIPE, SIG_IGN);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, "/proc/self/exe", &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(errorPipe[1]);
    if (spawned != 0) {
        close(errorPipe[0]);
        for (int passed : {SIGINT, SIGHUP, SIGTERM, SIGPIPE}) {
            signal(passed, SIG_DFL);
        }
        return -1;
    }
    childId = child;

    int status = 0;
    bool ended = false;
    int quietLimit_ms = -1;
    int quiet_ms = 0;
    char chunk[4096];
    for (;;) {
        pollfd waiting = {errorPipe[0], POLLIN, 0};
        constexpr int kWatch_ms = 50;
        const int ready = poll(&waiting, 1, kWatch_ms);
        if (ready > 0) {
            const long got = readSome(errorPipe[0], chunk, sizeof chunk);
            if (got <= 0) {
                break;  // every writer is gone
            }
            writeAll(kStderr, chunk, static_cast<std::size_t>(got));
            quiet_ms = 0;
            continue;
        }
        if (!ended && waitpid(child, &status, WNOHANG) == child) {
            ended = true;
            quietLimit_ms = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? kQuietAfterExit_ms
                                                                          : kQuietAfterDeath_ms;
        }
        if (ended && ready == 0 && (quiet_ms += kWatch_ms) >= quietLimit_ms) {
            break;
        }
    }
    close(errorPipe[0]);
    if (!ended) {
        pid_t waited = 0;
        while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
        }
        if (waited != child) {
            status = 0;
        }
    }
    return exitCodeOf(status);
}

}  // namespace probe
