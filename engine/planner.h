// The planner: the one function that decides how a board is searched.
#pragma once

#include "search_plan.h"

struct SearchBoard;
struct SlotTable;
// The plan for `board` (its piece 10 set up by AnalyseSymmetry) with `slots`
// prepared from its piece table. May sample the search trees of several
// ways of laying the board down (a few milliseconds on the hardest boards).
SearchPlan PlanSearch(const SearchBoard& board, const SlotTable& slots, SearchMode mode, int jobs, bool watched,
                      const PlanChoices& fixed = {});
