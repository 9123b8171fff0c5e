// Work stealing for a split search. The parts are handed out in runs: each
// thread takes the parts of its own run in order, and one whose run is done
// takes the back half of the longest run left, so that the parts a thread
// takes one after the other mostly lie side by side in the tree. See
// split_search.cpp.
#pragma once

#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

class PartRuns {
public:
    // `parts` parts, 0 to parts - 1, in `threads` runs of about as many.
    PartRuns(size_t parts, size_t threads) : parts_(parts) {
        for (size_t t = 0; t < threads; ++t) runs_.push_back({parts * t / threads, parts * (t + 1) / threads});
    }

    // The next part for `thread` (0 to threads - 1); `parts` once every part
    // has been handed out. Each part is handed out once. The threads call it
    // at once.
    size_t Take(size_t thread) {
        std::lock_guard<std::mutex> hold(lock_);
        std::pair<size_t, size_t>& mine = runs_[thread];
        if (mine.first == mine.second) {
            size_t longest = thread;
            for (size_t t = 0; t < runs_.size(); ++t)
                if (Left(t) > Left(longest)) longest = t;
            std::pair<size_t, size_t>& other = runs_[longest];
            if (other.first == other.second) return parts_;
            const size_t half = other.second - (Left(longest) + 1) / 2;
            mine = {half, other.second};
            other.second = half;
        }
        return mine.first++;
    }

private:
    size_t Left(size_t t) const { return runs_[t].second - runs_[t].first; }

    const size_t parts_;
    std::vector<std::pair<size_t, size_t>> runs_;  // each thread's run: [first, second) left
    std::mutex lock_;
};
