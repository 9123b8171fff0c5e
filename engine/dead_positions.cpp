// The two dead-position tables themselves; see dead_positions.h.
#include "dead_positions.h"

#include <algorithm>

GridDeadPositions GridDead;
WholeDeadPositions WholeDead;

void GridDeadPositions::Clear() { std::fill(std::begin(Entries), std::end(Entries), Entry{}); }
void WholeDeadPositions::Clear() { std::fill(std::begin(Entries), std::end(Entries), Entry{}); }
