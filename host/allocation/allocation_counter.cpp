#include "allocation_counter.h"

#include <atomic>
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
// A runtime may allocate from threads of its own.
std::atomic<int64_t> live{0};

void* noted(void* block) {
    if (counting) {
        ++count;
    }
    if (block != nullptr) {
        live.fetch_add(1, std::memory_order_relaxed);
    }
    return block;
}

}  // namespace

void startCounting() {
    count = 0;
    counting = true;
}

uint64_t stopCounting() {
    counting = false;
    return count;
}

int64_t liveBlocks() {
    return live.load(std::memory_order_relaxed);
}

}  // namespace allocations

extern "C" {
void* malloc(std::size_t size) {
    return allocations::noted(__libc_malloc(size));
}
void* calloc(std::size_t n, std::size_t size) {
    return allocations::noted(__libc_calloc(n, size));
}
void* realloc(void* pointer, std::size_t size) {
    void* moved = __libc_realloc(pointer, size);
    // Resizing keeps one block alive; realloc(p, 0) frees it and
    // realloc(null, n) makes a new one.
    if (pointer != nullptr && (moved != nullptr || size == 0)) {
        allocations::live.fetch_sub(1, std::memory_order_relaxed);
    }
    return allocations::noted(moved);
}
void* memalign(std::size_t alignment, std::size_t size) {
    return allocations::noted(__libc_memalign(alignment, size));
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    return allocations::noted(__libc_memalign(alignment, size));
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    *out = allocations::noted(__libc_memalign(alignment, size));
    return *out != nullptr ? 0 : 12;
}
void free(void* pointer) {
    if (pointer != nullptr) {
        allocations::live.fetch_sub(1, std::memory_order_relaxed);
    }
    __libc_free(pointer);
}
}
