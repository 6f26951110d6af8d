/*
 * Replaces the C allocation functions for the whole process and forwards each call to glibc's own
 * allocator, keeping counts on the way. Blocks handed out pass through noted and blocks given back
 * through forgotten, which together maintain the live blocks, live bytes and peak. The number of
 * allocations is kept separately, and only between startCounting and stopCounting.
 */
#include "allocation_counter.h"

#include <malloc.h>

#include <atomic>
#include <cstddef>

extern "C" {
// glibc's underlying entry points; calling malloc from the replacements below would recurse into
// them.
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
std::atomic<int64_t> bytes{0};
std::atomic<int64_t> peak{0};

// Returns the block unchanged so that callers can wrap it. A null result still adds to count, but
// not to the live figures.
void* noted(void* block) {
    if (counting) {
        ++count;
    }
    if (block != nullptr) {
        live.fetch_add(1, std::memory_order_relaxed);
        // The usable size is used, not the requested one, because forgotten has only the pointer
        // and must subtract the same amount. fetch_add returns the old total, so the size is added
        // again: 1000 live plus a block of 24 gives 1024.
        const int64_t now = bytes.fetch_add(static_cast<int64_t>(malloc_usable_size(block)),
                                            std::memory_order_relaxed) +
                            static_cast<int64_t>(malloc_usable_size(block));
        int64_t highest = peak.load(std::memory_order_relaxed);
        // A failed exchange reloads highest, so the loop ends once this total is stored or another
        // thread has stored one at least as high.
        while (now > highest && !peak.compare_exchange_weak(highest, now)) {
        }
    }
    return block;
}

// Before the block goes: its size is unknown afterwards.
void forgotten(void* block) {
    if (block != nullptr) {
        live.fetch_sub(1, std::memory_order_relaxed);
        bytes.fetch_sub(static_cast<int64_t>(malloc_usable_size(block)), std::memory_order_relaxed);
    }
}

}  // namespace

// Restarts only the allocation count; live blocks, bytes and peak run on from process start.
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

int64_t liveBytes() {
    return bytes.load(std::memory_order_relaxed);
}

int64_t peakBytes() {
    return peak.load(std::memory_order_relaxed);
}

void resetPeakBytes() {
    peak.store(bytes.load(std::memory_order_relaxed), std::memory_order_relaxed);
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
    // Counted as the old block freed and the new one allocated; a failed
    // resize leaves the old block as it was, so it is counted back.
    allocations::forgotten(pointer);
    void* moved = __libc_realloc(pointer, size);
    // With size 0, glibc frees the block and returns null, which is no failure, so the block stays
    // forgotten.
    if (moved == nullptr && size != 0 && pointer != nullptr) {
        allocations::noted(pointer);
        return nullptr;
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
    allocations::forgotten(pointer);
    __libc_free(pointer);
}
}
