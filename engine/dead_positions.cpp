// The two dead-position tables themselves; see dead_positions.h.
#include "dead_positions.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

// The tables are read at random, an entry a step, and every read needs its
// page's address translated. In pages of 2 MiB, which the system gives to
// memory so aligned that asks for them, a table takes a few entries of the
// processor's translation cache instead of a thousand or more, and a miss
// there (costly under a hypervisor, which translates twice) becomes rare.
// Where no such pages are given, the table is as fast as before.
//
// The memory is left as the system gives it, untouched until the table is
// first cleared, so a run that never searches never pays for it.
template <class Table>
Table& MakeTable() {
    constexpr size_t Huge = size_t{2} << 20;
    const size_t bytes = (sizeof(Table) + Huge - 1) / Huge * Huge;
    void* memory = std::aligned_alloc(Huge, bytes);
    if (memory == nullptr) throw std::bad_alloc();
    madvise(memory, bytes, MADV_HUGEPAGE);
    // Never freed: the tables live as long as the program, as a static would.
    return *new (memory) Table;
}

}  // namespace

GridDeadPositions& GridDead = MakeTable<GridDeadPositions>();
WholeDeadPositions& WholeDead = MakeTable<WholeDeadPositions>();

void GridDeadPositions::Clear() { std::fill(std::begin(Entries), std::end(Entries), Entry{}); }
void WholeDeadPositions::Clear() { std::fill(std::begin(Entries), std::end(Entries), Entry{}); }
