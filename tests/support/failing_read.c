/* Loaded with LD_PRELOAD: read() of a file whose name ends in "-eio.csv"
 * gives TAMBERLANE_FAIL_READ_AFTER bytes, then fails with EIO, as a disk
 * with a bad sector does. Every other read passes through. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kTrackedDescriptors = 1024 };

static long long given[kTrackedDescriptors];

static int failsReads(int descriptor) {
    char link[64];
    char path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    const char suffix[] = "-eio.csv";
    return length >= (ssize_t)(sizeof suffix - 1) &&
           memcmp(path + length - (sizeof suffix - 1), suffix, sizeof suffix - 1) == 0;
}

ssize_t read(int descriptor, void* into, size_t count) {
    static ssize_t (*real)(int, void*, size_t);
    if (real == NULL) {
        real = (ssize_t(*)(int, void*, size_t))dlsym(RTLD_NEXT, "read");
    }
    if (descriptor < 0 || descriptor >= kTrackedDescriptors || !failsReads(descriptor)) {
        return real(descriptor, into, count);
    }
    const char* setting = getenv("TAMBERLANE_FAIL_READ_AFTER");
    const long long after = setting != NULL ? atoll(setting) : 0;
    if (given[descriptor] >= after) {
        errno = EIO;
        return -1;
    }
    if ((long long)count > after - given[descriptor]) {
        count = (size_t)(after - given[descriptor]);
    }
    const ssize_t got = real(descriptor, into, count);
    if (got > 0) {
        given[descriptor] += got;
    }
    return got;
}
