// Memory for the large tables; see large_pages.h.
#include "large_pages.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

void* LargeMemory(size_t bytes) {
    bytes = (bytes + LargePage - 1) / LargePage * LargePage;
    void* memory = std::aligned_alloc(LargePage, bytes);
    if (memory == nullptr) throw std::bad_alloc();
    // Only advice: without it, or where it is refused, the pages are small.
    madvise(memory, bytes, MADV_HUGEPAGE);
    return memory;
}
