// Memory for the search's large tables, the dead positions and the
// whole-board pictures, which live as long as the program.
//
// The tables are read at random, an entry or two a step, and every read
// needs its page's address translated. In pages of 2 MiB, which the system
// gives to memory so aligned that asks for them, a table takes a few entries
// of the processor's translation cache instead of hundreds, and a miss there
// (costly under a hypervisor, which translates twice) becomes rare. Where
// no such pages are given, the memory is as fast as any other.
#pragma once

#include <cstddef>

// The size of a large page, and what LargeMemory rounds up to.
constexpr size_t LargePage = size_t{2} << 20;

// `bytes` of memory aligned to 2 MiB, never freed, untouched: the system
// gives it pages only when it is first written. Throws std::bad_alloc.
//
// Not for a table made per search: a fresh large page costs more to set up
// than it saves in a search of a few milliseconds, and measured no gain in
// longer ones (tried on copies of the picture for the threads of a split
// search, which share one).
void* LargeMemory(size_t bytes);
