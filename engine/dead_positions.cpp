// The two dead-position tables themselves; see dead_positions.h.
#include "dead_positions.h"

#include <algorithm>
#include <new>

#include "large_pages.h"

namespace {

// Never freed: the tables live as long as the program. Left untouched until
// the table is first cleared, so a run that never searches never pays for it.
template <class Table>
Table& MakeTable() {
    return *new (LargeMemory(sizeof(Table))) Table;
}

}  // namespace

GridDeadPositions& GridDead = MakeTable<GridDeadPositions>();
WholeDeadPositions& WholeDead = MakeTable<WholeDeadPositions>();

void GridDeadPositions::Clear() { std::fill(std::begin(Entries), std::end(Entries), Entry{}); }
