// Memory for the search's large tables: the dead positions, the whole-board
// pictures and the copies of a picture each thread of a split search walks.
//
// The tables are read at random, an entry or two a step, and every read
// needs its page's address translated. In pages of 2 MiB, which the system
// gives to memory so aligned that asks for them, a table takes a few entries
// of the processor's translation cache instead of hundreds, and a miss there
// (costly under a hypervisor, which translates twice) becomes rare. Where
// no such pages are given, the memory is as fast as any other.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>

// `bytes` of memory aligned to 2 MiB, untouched: the system gives it pages
// only when it is first written. Freed with std::free. Throws
// std::bad_alloc.
void* LargeMemory(size_t bytes);

template <class T>
struct LargeDelete {
    void operator()(T* p) const {
        p->~T();
        std::free(p);
    }
};
template <class T>
using LargePtr = std::unique_ptr<T, LargeDelete<T>>;

// A T made in such memory from `args`, for one search.
template <class T, class... Args>
LargePtr<T> MakeLarge(Args&&... args) {
    void* memory = LargeMemory(sizeof(T));
    try {
        return LargePtr<T>(new (memory) T(std::forward<Args>(args)...));
    } catch (...) {
        std::free(memory);
        throw;
    }
}
