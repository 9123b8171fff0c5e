// The search split over threads (quintaro-solve --jobs): the walk on a
// whole-board picture, by parts of its tree, with the tilings reported from
// the calling thread in the order of the walk in one thread.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "kept_tilings.h"
#include "live_board.h"
#include "slot_table.h"

// Searches the board in the grid in `jobs` threads, pruned or with every
// step of the plain search, and reports to the host what the walk in one
// thread reports, in the same order. False, with nothing done, when the
// board takes no whole-board picture.
bool SearchSplit(LiveBoard& live, const SlotTable& slots, bool prune, int jobs);

// The pruned collecting walk (CollectWhole) on the prepared picture of
// `words` words, in `jobs` threads: keeps the tilings in kept.List, in the
// order of the walk in one thread, and sets kept's Exhausted, Failed,
// FirstCell and FirstDone as that walk would. The placements are added to
// PlacementCount, the tilings kept counted in CollectedTilings.
void CollectSplit(LiveBoard& live, const SlotTable& slots, int words, int jobs, KeptTilings& kept);

// One way of laying the board down in a search by the cross whose crosses
// are laid down several ways: its prepared picture (CopyPicture), its slot
// table, the way from its walk to the board, and its crosses.
struct SplitWay {
    std::shared_ptr<const void> Picture;
    SlotTable Slots;
    WalkToBoard ToBoard;
    std::vector<FirstPlacement> Crosses;
};

// A copy of the prepared picture of `words` words, which the next way laid
// down replaces.
std::shared_ptr<const void> CopyPicture(int words);

// CollectSplit for such a search, all its ways at once: the threads take
// the parts of every way, each on its own picture, so that none waits for
// the others to end a way before the next. At most MaxSplitPictures ways,
// of pictures of `words` words.
void CollectSplitWays(LiveBoard& live, const std::vector<SplitWay>& ways, int words, int jobs, KeptTilings& kept);

// Samples of the search (EstimateSearchCost) made in helper threads while
// the calling thread lays the next way down, each on a copy of the picture
// prepared when it was asked for. Their figures are those made one after
// another in the calling thread, and are in once Wait returns. With one job
// (or one core, or where no thread can be started) each is made at once, as
// it is asked for.
//
// The samples of a choice take a few milliseconds in all, too short for
// a helper to sleep and be woken between them: one with nothing to do
// yields its core and looks again.
class SampleThreads {
public:
    explicit SampleThreads(int jobs);
    // Ends the helpers; samples not yet made are dropped.
    ~SampleThreads();
    SampleThreads(const SampleThreads&) = delete;
    SampleThreads& operator=(const SampleThreads&) = delete;

    // The prepared picture of `words` words and its slot table (which must
    // outlive the samples made at once), as they are now, for the samples
    // asked for from here on.
    void TakePicture(const SlotTable& slots, int words);
    // EstimateSearchCost on that picture, its figure into *cost.
    void Estimate(int probes, uint64_t seed, const std::vector<FirstPlacement>* crosses, double* cost);
    // Returns once every sample asked for is made, the calling thread
    // making its share.
    void Wait();

private:
    struct Picture {
        std::shared_ptr<const void> Board;
        SlotTable Slots;
        int Words;
    };
    struct Sample {
        std::shared_ptr<const Picture> On;
        int Probes;
        uint64_t Seed;
        std::vector<FirstPlacement> Crosses;
        bool ByCross;
        double* Cost;
    };
    // Makes the samples waiting until none is left (`wait`: until the end);
    // `hold` holds the lock.
    void Work(std::unique_lock<std::mutex>& hold, bool wait);
    static void Idle(std::unique_lock<std::mutex>& hold);

    const SlotTable* slots_ = nullptr;  // the picture in place, with no helpers
    int words_ = 0;
    std::shared_ptr<const Picture> picture_;  // its copy, with them
    std::mutex lock_;
    std::deque<Sample> waiting_;  // guarded by lock_
    int making_ = 0;              // samples being made, guarded by lock_
    bool end_ = false;            // guarded by lock_
    std::vector<std::thread> helpers_;
};
