#pragma once
// The benchmark's measure of the heap: every malloc, calloc, realloc, aligned
// allocation and free of the process passes through counters here, so the
// peak is exact to the byte as malloc_usable_size tells it. Mapped files are
// not on the heap and are not counted.

#include <cstddef>

namespace voskel::bench::heap {

/// Bytes held on the heap now.
[[nodiscard]] std::size_t inUse();
/// The most held since the last resetPeak(), or since the start.
[[nodiscard]] std::size_t peak();
/// Starts a new peak from what is held now.
void resetPeak();

}  // namespace voskel::bench::heap
