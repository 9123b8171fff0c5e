// The plan's values in words for a user; see search_plan.h.
#include "search_plan.h"

#include <utility>

namespace {

std::string Threads(int n) { return std::to_string(n) + (n == 1 ? " thread" : " threads"); }

std::string DescribeWalk(SearchWalk walk, int threads) {
    switch (walk) {
        case SearchWalk::None:
            return "none (the board cannot be covered)";
        case SearchWalk::Grid:
            return "on the grid, " + Threads(1);
        case SearchWalk::Whole:
            return "whole board, " + Threads(threads);
        case SearchWalk::Collected:
            break;
    }
    return "collected";
}

}  // namespace

std::string DescribePlan(const SearchPlan& plan) {
    std::string text = plan.Mode == SearchMode::ExactSteps ? "every step, " : "";
    if (plan.FellBack) return text + DescribeWalk(plan.Fallback, plan.Threads) + " (the collection was given up)";
    if (plan.Walk != SearchWalk::Collected) return text + DescribeWalk(plan.Walk, plan.Threads);
    if (plan.EachCrossItsWay.Any()) {
        text += "by the X, each X laid down its own way";
    } else {
        if (plan.Way != 0) {
            std::string how;
            for (const auto& [bit, name] : {std::pair{1, "upside down"}, {2, "mirrored"}, {4, "transposed"}})
                if (plan.Way & bit) how += (how.empty() ? "" : " and ") + std::string(name);
            text += "laid down " + how + ", ";
        }
        if (plan.ByCross) text += "by the X, ";
        if (plan.ByClasses) text += "by classes, ";
        if (text.ends_with(", ")) text.resize(text.size() - 2);
        if (text.empty()) text = "as it is";
    }
    return text + ", " + Threads(plan.Threads) + ", sorted";
}
