// The search split over threads; see split_search.h.
#include "split_search.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "block_signals.h"
#include "dead_positions.h"
#include "large_pages.h"
#include "part_runs.h"
#include "tunables.h"
#include "whole_board.h"
#include "whole_walk.h"

namespace {

/*
 * The placements at the first few anchors are listed in the order the walk
 * makes them; every entry is a part of the search tree, and the walk's
 * tilings are those of the parts, part after part. The threads take the
 * parts in that order (a search by the cross, in runs: PartRuns), all on
 * the one picture, which a walk only reads, and with the one table of dead
 * positions (and a small one of their own, see ThreadDeadPositions), and
 * keep the tilings of each part apart. The calling thread reports them: the
 * tilings of the first part not yet reported as they come, then, once it
 * is done, those of the next. So the host hears of the same tilings in the
 * same order as from the walk in one thread, and a stop after any of them
 * leaves the same beginning.
 *
 * A search by the cross whose crosses are laid down several ways is made
 * on a picture of each way (CollectSplitWays): the parts of all of them are
 * listed one way after another and taken as one list. Made a way at a
 * time, each way's threads started anew and all waited for the last part of
 * the way; at once, the whole run takes 0.93 to 0.97 of the time
 * (blob-60-d, -e and -g in two threads). The walks on different pictures
 * share the tables, each told apart by its picture's number.
 *
 * Which thread finds a dead position first varies, so the placement count
 * of the pruned walk does too; that of the plain walk is the same as in one
 * thread, the placements made to list the parts counted once.
 */


// Lists the parts below `path`, `depth` pieces deep (fewer where the board
// is full sooner), counting the placements made to find them.
template <int N, bool Prune>
void ListParts(const SlotTable& s, const WholeBoard<N>& b, Bits<N> occ, uint64_t available, int depth, SubTree& path,
               std::vector<SubTree>& parts, int64_t& placements) {
    const int k = occ.LowestClear();
    if (k < 0 || path.Depth == depth) {
        parts.push_back(path);
        return;
    }
    b.template ForEachChild<Prune>(s, occ, k, available, [&](int i, uint64_t left) {
        ++placements;
        ++path.Depth;
        path.Slots[path.Depth] = static_cast<int8_t>(i);
        path.Cells[path.Depth] = static_cast<int16_t>(k);
        ListParts<N, Prune>(s, b, occ, left, depth, path, parts, placements);
        --path.Depth;
    });
}

struct Split {
    struct Part {
        std::vector<Tiling> Tilings;
        bool Done = false;
    };
    std::vector<SubTree> Parts;
    std::vector<uint8_t> PartPicture;  // the picture each part is searched on
    std::vector<Part> Results;         // guarded by Lock
    std::mutex Lock;
    // The part the calling thread reports from, and whose end it waits for;
    // it looks for new tilings every EventInterval. Waking it for each
    // tiling kept cost a switch of threads per tiling, which on a board
    // with thousands of tilings took a good share of a core.
    size_t Reporting = 0;             // guarded by Lock
    // A search that only collects its tilings (the caller sorts them) needs
    // the calling thread only once all parts are done, or to let events
    // through: it is not woken for each part. On a count of a few
    // milliseconds (6 x 10, one piece in place, two threads) the fifty
    // wakes took about a tenth of the time.
    bool Collecting = false;
    size_t PartsDone = 0;             // guarded by Lock
    std::condition_variable Changed;  // the part waited for done (all, when collecting), a thread failed
    // The next part to take; or, where set, the parts handed out in runs.
    std::atomic<size_t> NextPart{0};
    std::unique_ptr<PartRuns> Runs;
    std::atomic<bool> Cancel{false};
    std::exception_ptr Failure;  // guarded by Lock
    int64_t Placements = 0;      // guarded by Lock
    size_t Waiting = 0;          // tilings kept and not yet taken, guarded by Lock
    WholeDeadPositions* Dead = nullptr;
    std::vector<ThreadDeadPositions*> Own;  // the first threads' own tables, when Dead is set

    void Fail(std::exception_ptr e) {
        std::lock_guard<std::mutex> hold(Lock);
        if (!Failure) Failure = e;
        Cancel = true;
        Changed.notify_all();
    }
};

// The threads' own dead-position tables, `count` of them, made as a search
// first needs them and kept to the end of the program like the shared one
// (each thread clears its own). Called by the searching thread only.
std::vector<ThreadDeadPositions*> ThreadTables(size_t count) {
    // never destroyed, as the tables are not freed
    static std::vector<ThreadDeadPositions*>& made = *new std::vector<ThreadDeadPositions*>;
    if (made.size() < count) {
        // in one block, of as many as fill its large pages: each page takes
        // two, where a block for each would take a page to itself
        const size_t bytes = (count - made.size()) * sizeof(ThreadDeadPositions);
        const size_t fit = (bytes + LargePage - 1) / LargePage * LargePage / sizeof(ThreadDeadPositions);
        auto* block = static_cast<ThreadDeadPositions*>(LargeMemory(fit * sizeof(ThreadDeadPositions)));
        for (size_t i = 0; i < fit; ++i) made.push_back(new (block + i) ThreadDeadPositions);
    }
    return {made.begin(), made.begin() + static_cast<std::ptrdiff_t>(count)};
}

// A thread's tilings, kept with the part they belong to.
class PartTilings final : public KeptTilings {
public:
    explicit PartTilings(Split& split) : split_(split) { Cancel = &split.Cancel; }
    size_t Part = 0;

protected:
    bool Keep(const Tiling& t) override {
        std::lock_guard<std::mutex> hold(split_.Lock);
        if (split_.Waiting >= MaxKeptTilings) return false;
        split_.Results[Part].Tilings.push_back(t);
        ++split_.Waiting;
        return true;
    }

private:
    Split& split_;
};

// A picture the search is made on: the board laid down one way.
template <int N>
struct Picture {
    const SlotTable* Slots;
    const WholeBoard<N>* Board;
    // The caller's way from the walk to the board, which the threads copy
    // (the piece table may be set up otherwise meanwhile); nullptr when the
    // walk is on the board itself.
    const WalkToBoard* ToBoard;
    // In a search by the cross, the crosses searched on it; else nullptr.
    const std::vector<FirstPlacement>* Crosses;
    // Without ToBoard: the piece table of the slots.
    const OrientationTable* Pieces = nullptr;
};

// A thread: takes the next part until none is left or the search ends.
template <int N>
void SearchParts(Split& split, size_t thread, const std::vector<Picture<N>>& pictures, bool prune) {
    try {
        ThreadDeadPositions* const own = thread < split.Own.size() ? split.Own[thread] : nullptr;
        if (own != nullptr) own->Clear();
        PartTilings kept(split);
        size_t shown = pictures.size();  // the picture kept's way to the board is for
        for (;;) {
            const size_t part = split.Runs ? split.Runs->Take(thread) : split.NextPart.fetch_add(1);
            if (part >= split.Parts.size() || split.Cancel) break;
            const size_t p = split.PartPicture[part];
            const Picture<N>& picture = pictures[p];
            if (p != shown) {
                if (picture.ToBoard != nullptr) {
                    static_cast<WalkToBoard&>(kept) = *picture.ToBoard;
                } else {
                    kept.Turn = {};
                    kept.TakeSlots(*picture.Slots, *picture.Pieces);
                }
                shown = p;
            }
            kept.Part = part;
            kept.Exhausted = false;
            CollectPart<N>(*picture.Slots, *picture.Board, kept, split.Parts[part], split.Dead, own, prune,
                           static_cast<int>(p));
            if (kept.Failed) throw std::length_error("too many solutions to keep");
            if (!kept.Exhausted) break;
            std::lock_guard<std::mutex> hold(split.Lock);
            split.Results[part].Done = true;
            ++split.PartsDone;
            if (split.Collecting ? split.PartsDone == split.Parts.size() : part == split.Reporting)
                split.Changed.notify_all();
        }
        std::lock_guard<std::mutex> hold(split.Lock);
        split.Placements += kept.Placements;
    } catch (...) {
        split.Fail(std::current_exception());
    }
}

// Splits the tree of the prepared pictures into split.Parts, the parts of
// one after those of the one before, as deep as PartsPerThread parts per
// thread need (at most MaxSplitDepth pieces); the placements made to find
// them.
template <int N>
int64_t SplitIntoParts(Split& split, const std::vector<Picture<N>>& pictures, bool prune, int jobs) {
    int64_t placements = 0;
    for (int depth = 1; depth <= MaxSplitDepth; ++depth) {
        split.Parts.clear();
        split.PartPicture.clear();
        placements = 0;
        for (const Picture<N>& picture : pictures) {
            const SlotTable& s = *picture.Slots;
            const WholeBoard<N>& b = *picture.Board;
            const uint64_t available = s.AllSlots();
            if (picture.Crosses != nullptr) {
                // a search by the cross: the parts below each cross
                for (const FirstPlacement& cross : *picture.Crosses) {
                    SubTree path = SubTree::From(cross);
                    Bits<N> occ = b.Occ;
                    occ.Toggle(b.Place[cross.Cell][cross.Slot]);
                    ++placements;
                    ListParts<N, true>(s, b, occ, available & ~s.PieceSlots[CrossPiece], depth + 1, path, split.Parts,
                                       placements);
                }
            } else {
                SubTree path;
                if (prune)
                    ListParts<N, true>(s, b, b.Occ, available, depth, path, split.Parts, placements);
                else
                    ListParts<N, false>(s, b, b.Occ, available, depth, path, split.Parts, placements);
            }
            split.PartPicture.resize(split.Parts.size(), static_cast<uint8_t>(&picture - pictures.data()));
        }
        if (split.Parts.size() >= PartsPerThread * static_cast<size_t>(jobs)) break;
    }
    return placements;
}

// After the threads of a collecting split search (`all`) have ended: hands
// the tilings of the parts from `part` on (of that one, those from `taken`)
// over to `all`, and sets its Exhausted, Failed, FirstCell and FirstDone as
// the walk in one thread would.
template <int N>
void HandOver(const Split& split, const std::vector<Picture<N>>& pictures, size_t part, size_t taken, bool complete,
              KeptTilings& all) {
    // the tilings of the parts not done, too: the caller decides which of
    // them are settled
    for (; part < split.Parts.size(); ++part, taken = 0)
        all.List.insert(all.List.end(), split.Results[part].Tilings.begin() + static_cast<std::ptrdiff_t>(taken),
                        split.Results[part].Tilings.end());
    CollectedTilings = static_cast<int64_t>(all.List.size());
    all.Exhausted = complete;
    all.Failed = split.Failure != nullptr;
    // The first anchor, and the slots there all of whose parts are done (a
    // search on one picture: the others are searched by the cross, which
    // keeps no order of the search on the board itself).
    const WholeBoard<N>& b = *pictures[0].Board;
    for (const SubTree& p : split.Parts)
        if (p.Depth > 0) {
            all.FirstCell = b.GridCell[p.Cells[1]];
            break;
        }
    all.FirstDone = pictures[0].Slots->SlotCount;
    for (size_t i = 0; i < split.Parts.size(); ++i)
        if (!split.Results[i].Done && split.Parts[i].Depth > 0) {
            all.FirstDone = split.Parts[i].Slots[1];
            break;
        }
}

// Searches the prepared pictures in `jobs` threads, the parts of one after
// those of the one before. Without `all`, reports the tilings as the walk
// in one thread would, and ends as it ends; with `all`, keeps them there
// instead (see CollectSplit).
template <int N>
SearchEnd Run(LiveBoard& live, const std::vector<Picture<N>>& pictures, bool prune, int jobs, KeptTilings* all) {
    Split split;
    split.Collecting = all != nullptr;
    const int64_t placements = SplitIntoParts(split, pictures, prune, jobs);
    PlacementCount += placements;
    split.Results.resize(split.Parts.size());
    // The dead-position table takes boards of up to two words.
    if (prune && N <= 2) {
        WholeDead.Clear();
        split.Dead = &WholeDead;
        split.Own = ThreadTables(std::min({static_cast<size_t>(jobs), split.Parts.size(), MaxThreadTables}));
    }

    // Work stealing (the plan's choice, see planner.cpp): each thread
    // takes its own run of consecutive parts, and steals from the others'
    // once its own is done.
    if (all != nullptr && all->WorkStealing)
        split.Runs =
            std::make_unique<PartRuns>(split.Parts.size(), std::min(static_cast<size_t>(jobs), split.Parts.size()));
    std::vector<std::thread> threads;
    // Every way out, a failure of the host's included, ends the threads first.
    struct Join {
        Split& split;
        std::vector<std::thread>& threads;
        ~Join() {
            split.Cancel = true;
            for (std::thread& t : threads) t.join();
        }
    } join{split, threads};
    {
        const BlockSignals blocked;
        for (int j = 0; j < jobs && static_cast<size_t>(j) < split.Parts.size(); ++j)
            threads.emplace_back(SearchParts<N>, std::ref(split), static_cast<size_t>(j), std::cref(pictures), prune);
    }

    std::unique_ptr<OrderedReport> report;
    if (all == nullptr) report = std::make_unique<OrderedReport>(live);
    std::vector<Tiling> batch;
    size_t part = 0, taken = 0;  // the tilings of `part` before `taken` are taken
    bool stopped = false;
    // A stop asked for while the search was prepared (the way chosen, the
    // ways laid down) ends it here, not at the first look at the events in
    // the loop, an EventInterval on: a signal 3 to 8 ms into a large search
    // by the cross (blob-60-d, two threads) ends it at 14 ms instead of 35
    // to 39.
    live.LetEventsThroughAt(0);
    auto lastEvents = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> hold(split.Lock);
    while (part < split.Parts.size() && !split.Failure && !StopRequested) {
        Split::Part& r = split.Results[part];
        batch.assign(r.Tilings.begin() + static_cast<std::ptrdiff_t>(taken), r.Tilings.end());
        taken = r.Tilings.size();
        const bool done = r.Done;
        if (done) {
            split.Waiting -= taken;
            std::vector<Tiling>().swap(r.Tilings);
            split.Reporting = ++part;
            taken = 0;
        }
        if (batch.empty() && !done) split.Changed.wait_for(hold, EventInterval);
        hold.unlock();
        if (all != nullptr) {
            all->List.insert(all->List.end(), batch.begin(), batch.end());
            CollectedTilings = static_cast<int64_t>(all->List.size());
        } else if (!report->Add(batch.data(), batch.data() + batch.size())) {
            stopped = true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (!stopped && now - lastEvents >= EventInterval) {
            lastEvents = now;
            live.LetEventsThroughAt(0);
        }
        hold.lock();
        if (stopped || StopRequested) break;
    }
    const bool complete = part == split.Parts.size() && !split.Failure;
    hold.unlock();
    split.Cancel = true;
    for (std::thread& t : threads) t.join();
    threads.clear();
    PlacementCount += split.Placements;

    if (all != nullptr) {
        HandOver(split, pictures, part, taken, complete, *all);
        return complete ? SearchEnd::Exhausted : SearchEnd::Stopped;
    }
    if (split.Failure) std::rethrow_exception(split.Failure);
    // An exhausted search ends with an empty board.
    if (complete && report->Finish()) return SearchEnd::Exhausted;
    return SearchEnd::Stopped;
}

SearchEnd RunOne(LiveBoard& live, const WholePicture& picture, const SlotTable& s, const OrientationTable* pieces,
                 bool prune, int jobs, KeptTilings* all) {
    return picture.Visit([&](const auto& b) {
        using Board = std::decay_t<decltype(b)>;
        const std::vector<Picture<Board::Cells / 64>> one{
            {&s, &b, all, all != nullptr && all->ByCross ? &all->Crosses : nullptr, pieces}};
        return Run(live, one, prune, jobs, all);
    });
}

}  // namespace

SearchEnd SearchSplit(LiveBoard& live, const LaidBoard& board, bool prune, int jobs) {
    return RunOne(live, board.Picture, board.Slots, &board.Board.Pieces, prune, jobs, nullptr);
}

void CollectSplit(LiveBoard& live, const WholePicture& picture, const SlotTable& slots, int jobs, KeptTilings& kept) {
    RunOne(live, picture, slots, nullptr, true, jobs, &kept);
}

void CollectSplitWays(LiveBoard& live, const std::vector<SplitWay>& ways, int jobs, KeptTilings& kept) {
    static_assert(std::size(CrossWays{}.Classes) <= MaxSplitPictures, "a picture for every way");
    if (ways.empty()) return;
    ways[0].Picture.Visit([&](const auto& b) {
        using Board = std::decay_t<decltype(b)>;
        std::vector<Picture<Board::Cells / 64>> pictures;
        for (const SplitWay& way : ways)
            way.Picture.Visit([&](const auto& other) {
                if constexpr (std::is_same_v<std::decay_t<decltype(other)>, Board>)
                    pictures.push_back({&way.Slots, &other, &way.ToBoard, &way.Crosses, nullptr});
            });
        if (pictures.size() == ways.size()) Run(live, pictures, true, jobs, &kept);
    });
}
