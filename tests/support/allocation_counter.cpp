/*
 * Defines the C allocation functions on top of glibc's __libc_ entry points, so that a call passes
 * through note() before the real allocator serves it. The count rises only between startCounting
 * and stopCounting, and free is forwarded uncounted. A request counts once whether or not it
 * succeeds, and a realloc counts like a fresh allocation.
 */
#include "allocation_counter.h"

#include <cstddef>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}

namespace allocations {
namespace {

bool counting = false;
uint64_t count = 0;

void note() {
    if (counting) {
        ++count;
    }
}

}  // namespace

void startCounting() {
    count = 0;
    counting = true;
}

// The total survives the stop, so it can be read again until startCounting sets it back to zero.
uint64_t stopCounting() {
    counting = false;
    return count;
}

}  // namespace allocations

extern "C" {
void* malloc(std::size_t size) {
    allocations::note();
    return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
    allocations::note();
    return __libc_calloc(n, size);
}
void* realloc(void* pointer, std::size_t size) {
    allocations::note();
    return __libc_realloc(pointer, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
    allocations::note();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    allocations::note();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    allocations::note();
    *out = __libc_memalign(alignment, size);
    // posix_memalign reports failure through its result, not through errno.
    return *out != nullptr ? 0 : 12;
}
void free(void* pointer) {
    __libc_free(pointer);
}
}
