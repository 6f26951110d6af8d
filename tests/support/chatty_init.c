/* Loaded with LD_PRELOAD into a host of the library: the session's opening
 * (VR_InitInternal2) first writes TAMBERLANE_CHATTY_INIT_BYTES bytes of
 * lines to standard error, as a runtime that logs a great deal there does,
 * then opens as it would have. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

uint32_t VR_InitInternal2(int* error, int type, const char* startupInfo) {
    typedef uint32_t (*Init)(int*, int, const char*);
    /* openvr_api came in with the library, loaded locally: found by its
     * name, not through the global scope RTLD_NEXT searches. */
    void* openvrApi = dlopen("libopenvr_api.so", RTLD_LAZY | RTLD_NOLOAD);
    const Init real = openvrApi != NULL ? (Init)dlsym(openvrApi, "VR_InitInternal2") : NULL;
    const char* setting = getenv("TAMBERLANE_CHATTY_INIT_BYTES");
    long left = setting != NULL ? atol(setting) : 0;
    const char line[] = "chatty runtime: a line of its log, written while the session opens\n";
    while (left > 0) {
        const size_t count = left < (long)(sizeof line - 1) ? (size_t)left : sizeof line - 1;
        if (write(2, line, count) < 0) {
            break;
        }
        left -= (long)count;
    }
    if (real == NULL) {
        *error = 1; /* an unknown failure: the probe reports it */
        return 0;
    }
    return real(error, type, startupInfo);
}
