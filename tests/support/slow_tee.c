/* Loaded with LD_PRELOAD into the probe: in its tee (the process started
 * as "--stderr-tee"), every write() to standard error waits 300 ms first,
 * as a tee does on a machine busy with other work; every other process's
 * writes pass through. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static int isTee(void) {
    static int known = -1;
    if (known < 0) {
        char command[4096] = {0};
        const int file = open("/proc/self/cmdline", O_RDONLY);
        const ssize_t length = file >= 0 ? read(file, command, sizeof command - 1) : -1;
        if (file >= 0) {
            close(file);
        }
        known = 0;
        /* The arguments are NUL-separated: look at each. */
        for (ssize_t at = 0; at < length; at += (ssize_t)strlen(command + at) + 1) {
            if (strcmp(command + at, "--stderr-tee") == 0) {
                known = 1;
            }
        }
    }
    return known;
}

ssize_t write(int descriptor, const void* data, size_t size) {
    typedef ssize_t (*Write)(int, const void*, size_t);
    static Write real = NULL;
    if (real == NULL) {
        real = (Write)dlsym(RTLD_NEXT, "write");
    }
    if (descriptor == 2 && isTee()) {
        const struct timespec pause = {0, 300 * 1000 * 1000};
        nanosleep(&pause, NULL);
    }
    return real(descriptor, data, size);
}
