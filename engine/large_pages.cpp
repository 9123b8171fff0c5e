// Memory for the large tables; see large_pages.h.
#include "large_pages.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

void* LargeMemory(size_t bytes) {
    constexpr size_t Huge = size_t{2} << 20;
    bytes = (bytes + Huge - 1) / Huge * Huge;
    void* memory = std::aligned_alloc(Huge, bytes);
    if (memory == nullptr) throw std::bad_alloc();
    // Only advice: without it, or where it is refused, the pages are small.
    madvise(memory, bytes, MADV_HUGEPAGE);
    return memory;
}
