// The estimate of a search tree's size (Knuth's estimate, by random
// descents), by which the plan compares the ways of searching a board, and
// the helper threads that make its samples while the next way is laid down.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "kept_tilings.h"
#include "slot_table.h"
#include "whole_board.h"

// Knuth's estimate of the size of a backtrack tree, by random descents.
// An estimate of the work of the pruned walk on `picture`, without its
// table of dead positions: the placements it
// tries, each a fit and a check, which its time follows more closely than
// the positions it passes (a search by the cross passes fewer positions
// than the plain walk for the same work, see turned_boards.cpp). The mean of
// `probes` random descents (the same for the same seed). It costs about as
// many steps as probes times pieces times the placements tried per square,
// so that a few hundred probes tell, within a factor of two or so, which of
// two ways of searching a board is the cheaper. With `crosses`, the walks
// from each of them, as one tree.
double EstimateSearchCost(const WholePicture& picture, const SlotTable& slots, int probes, uint64_t seed,
                          const std::vector<FirstPlacement>* crosses = nullptr);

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

    // The picture and its slot table the samples asked for from here on
    // are made on: copied for the helpers, and otherwise read where they
    // are (they must then outlive the samples made at once).
    void TakePicture(const WholePicture& picture, const SlotTable& slots);
    // EstimateSearchCost on that picture, its figure into *cost.
    void Estimate(int probes, uint64_t seed, const std::vector<FirstPlacement>* crosses, double* cost);
    // Returns once every sample asked for is made, the calling thread
    // making its share.
    void Wait();

private:
    struct Picture {
        WholePicture Board;
        SlotTable Slots;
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

    // the picture taken, with no helpers
    const WholePicture* board_ = nullptr;
    const SlotTable* slots_ = nullptr;
    std::shared_ptr<const Picture> picture_;  // its copy, with them
    std::mutex lock_;
    std::deque<Sample> waiting_;  // guarded by lock_
    int making_ = 0;              // samples being made, guarded by lock_
    bool end_ = false;            // guarded by lock_
    std::vector<std::thread> helpers_;
};
