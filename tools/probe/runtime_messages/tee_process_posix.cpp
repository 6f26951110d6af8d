// The tee on Linux and other POSIX systems: posix_spawn with the two pipes
// as its standard input and output, and the parent's death seen in its
// parent process id.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "output/descriptors.h"
#include "runtime_messages/tee_process.h"

extern char** environ;

namespace probe {

bool startTee(TeeProcess& tee) {
    int toTee[2];
    int fromTee[2];
    if (pipe2(toTee, O_CLOEXEC) != 0) {
        return false;
    }
    if (pipe2(fromTee, O_CLOEXEC) != 0) {
        close(toTee[0]);
        close(toTee[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toTee[0], kStdin);
    posix_spawn_file_actions_adddup2(&actions, fromTee[1], kStdout);
    const std::string parent = std::to_string(getpid());
    char* arguments[] = {const_cast<char*>("tamberlane-probe"), const_cast<char*>("--stderr-tee"),
                         const_cast<char*>(parent.c_str()), nullptr};
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, "/proc/self/exe", &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(toTee[0]);
    close(fromTee[1]);
    if (spawned != 0) {
        close(toTee[1]);
        close(fromTee[0]);
        return false;
    }
    tee.toTee = toTee[1];
    tee.fromTee = fromTee[0];
    tee.processId = child;
    return true;
}

void finishTee(TeeProcess& tee) {
    int status = 0;
    waitpid(static_cast<pid_t>(tee.processId), &status, 0);
    tee.processId = 0;
}

long readFromProbe(char* buffer, std::size_t size, long probeId) {
    constexpr int kWatch_ms = 100;
    for (;;) {
        pollfd waiting = {kStdin, POLLIN, 0};
        const int ready = poll(&waiting, 1, kWatch_ms);
        if (ready > 0) {
            const ssize_t got = read(kStdin, buffer, size);
            return got > 0 ? static_cast<long>(got) : 0;
        }
        // Others may hold the pipe open after the probe died: its death,
        // not the end of the pipe, ends the tee then.
        if (ready == 0 && getppid() != static_cast<pid_t>(probeId)) {
            return 0;
        }
    }
}

void prepareTee() {
    signal(SIGPIPE, SIG_IGN);
    // Ctrl-C, SIGTERM or a closed terminal reach the whole process group:
    // the tee outlives them to pass on what the probe still has to say,
    // and ends with the probe.
    signal(SIGINT, SIG_IGN);
    signal(SIGTERM, SIG_IGN);
    signal(SIGHUP, SIG_IGN);
}

}  // namespace probe
