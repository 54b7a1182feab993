/*
 * Stands in for the process's C allocation functions: each one passes the work on to glibc and
 * keeps count. `held` rises in gained and falls in lost, while `highest` follows it upward until
 * resetPeak lowers it again. Both directions measure a block with malloc_usable_size, because free
 * is given a pointer and no size.
 */
#include "heap_peak.h"

#include <atomic>
#include <cerrno>
#include <malloc.h>

// glibc's own allocator, under the names it exports beside the public ones.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}

namespace voskel::bench::heap {
namespace {

std::atomic<std::size_t> held {0};
std::atomic<std::size_t> highest {0};

void gained(void* pointer)
{
    if (pointer == nullptr) {
        return;
    }
    const std::size_t now
        = held.fetch_add(malloc_usable_size(pointer), std::memory_order_relaxed) + malloc_usable_size(pointer);
    std::size_t seen = highest.load(std::memory_order_relaxed);
    // A failed exchange loads the current value into `seen`, so the loop also ends once another
    // thread has recorded a peak at least as high.
    while (now > seen && !highest.compare_exchange_weak(seen, now, std::memory_order_relaxed)) { }
}

void lost(void* pointer)
{
    if (pointer != nullptr) {
        held.fetch_sub(malloc_usable_size(pointer), std::memory_order_relaxed);
    }
}

}  // namespace

std::size_t inUse()
{
    return held.load();
}

std::size_t peak()
{
    return highest.load();
}

void resetPeak()
{
    highest.store(held.load());
}

}  // namespace voskel::bench::heap

using voskel::bench::heap::gained;
using voskel::bench::heap::lost;

extern "C" {

void* malloc(std::size_t size)
{
    void* pointer = __libc_malloc(size);
    gained(pointer);
    return pointer;
}

void* calloc(std::size_t count, std::size_t size)
{
    void* pointer = __libc_calloc(count, size);
    gained(pointer);
    return pointer;
}

void* realloc(void* pointer, std::size_t size)
{
    // Must come before the call, which may free the old block and leave its size unreadable. A
    // null pointer is skipped in lost, so realloc(nullptr, n) counts as a plain allocation.
    lost(pointer);
    void* moved = __libc_realloc(pointer, size);
    // A failed realloc keeps the old block; a realloc to 0 frees it.
    gained(moved != nullptr ? moved : (size != 0 ? pointer : nullptr));
    return moved;
}

void free(void* pointer)
{
    lost(pointer);
    __libc_free(pointer);
}

void* memalign(std::size_t alignment, std::size_t size)
{
    void* pointer = __libc_memalign(alignment, size);
    gained(pointer);
    return pointer;
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    return memalign(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size)
{
    // Goes through the memalign above, which does the counting, so nothing is added here.
    void* pointer = memalign(alignment, size);
    if (pointer == nullptr) {
        return ENOMEM;
    }
    *result = pointer;
    return 0;
}

void* valloc(std::size_t size)
{
    return memalign(4096, size);
}

void* pvalloc(std::size_t size)
{
    // Rounds up to whole pages: 5000 + 4095 = 9095, which the mask cuts to 8192.
    return memalign(4096, (size + 4095) & ~std::size_t(4095));
}
}
