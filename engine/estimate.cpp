// The estimate of a search tree's size and its sampling threads; see
// estimate.h.
#include "estimate.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <system_error>
#include <type_traits>
#include <utility>

#include "block_signals.h"

namespace {

// See EstimateSearchCost. Each probe walks from the start down one random
// path, taking at each depth one of the placements the pruned walk would
// take, each with the same chance; the placements it tries at the nodes it
// passes, each node weighted by the product of the choices above it, are on
// average those the whole walk tries.
template <int N>
double Estimate(const SlotTable& s, const WholeBoard<N>& b, int probes, uint64_t seed,
                const std::vector<FirstPlacement>* crosses) {
    uint64_t state = seed | 1;
    auto random = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    double total = 0;
    for (int probe = 0; probe < probes; ++probe) {
        Bits<N> occ = b.Occ;
        uint64_t available = s.AllSlots();
        double weight = 1, tries = 0;
        if (crosses != nullptr) {
            // the walks from the crosses, as one tree under the root
            if (crosses->empty()) break;
            const FirstPlacement& c = (*crosses)[random() % crosses->size()];
            occ.Toggle(b.Place[c.Cell][c.Slot]);
            available &= ~s.PieceSlots[CrossPiece];
            weight = static_cast<double>(crosses->size());
        }
        for (int k = occ.LowestClear(); k >= 0; k = occ.LowestClear()) {
            int choices = 0, chosen = -1;
            // one of the `choices` so far, each with the same chance
            const int tried = b.template ForEachChild<true>(s, occ, k, available, [&](int i, uint64_t) {
                if (random() % static_cast<uint64_t>(++choices) == 0) chosen = i;
            });
            tries += weight * tried;
            if (choices == 0) break;
            weight *= choices;
            occ.Toggle(b.Place[k][chosen]);
            available &= ~s.PieceSlots[s.SlotPiece[chosen]];
        }
        total += tries;
    }
    return total / probes;
}

}  // namespace

double EstimateSearchCost(const WholePicture& picture, const SlotTable& slots, int probes, uint64_t seed,
                          const std::vector<FirstPlacement>* crosses) {
    if (!picture) return 0;
    return picture.Visit([&](const auto& b) { return Estimate(slots, b, probes, seed, crosses); });
}

SampleThreads::SampleThreads(int jobs) {
    // A thread starts on its parent's core as often as not, and stays there
    // for milliseconds while another core is idle: the calling thread is
    // busy, laying the next way down. So each helper moves to a core of its
    // own first, the calling thread's left to it; choosing a drawn board of
    // 60 squares in two threads took 8 to 10 ms where the helper stayed,
    // against 5 to 6 where it moved. One helper per core at most.
    if (jobs <= 1) return;
    cpu_set_t allowed;
    std::vector<int> cores;  // the others
    int helpers = jobs - 1;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        const int mine = sched_getcpu();
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &allowed) && c != mine) cores.push_back(c);
        helpers = std::min(helpers, CPU_COUNT(&allowed) - 1);
    }
    const BlockSignals blocked;
    for (int j = 0; j < helpers; ++j) {
        const int core = cores.empty() ? -1 : cores[static_cast<size_t>(j) % cores.size()];
        try {
            helpers_.emplace_back([this, core, allowed] {
                if (core >= 0) {
                    cpu_set_t one;
                    CPU_ZERO(&one);
                    CPU_SET(core, &one);
                    // and free to go anywhere again, should that core be busy
                    if (sched_setaffinity(0, sizeof one, &one) == 0) sched_setaffinity(0, sizeof allowed, &allowed);
                }
                std::unique_lock<std::mutex> hold(lock_);
                Work(hold, true);
            });
        } catch (const std::system_error&) {
            break;  // those started, and the calling thread, make them all
        }
    }
}

SampleThreads::~SampleThreads() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        end_ = true;
        // left on the way out of the caller: their figures are not wanted
        waiting_.clear();
    }
    for (std::thread& t : helpers_) t.join();
}

void SampleThreads::TakePicture(const WholePicture& picture, const SlotTable& slots) {
    board_ = &picture;
    slots_ = &slots;
    if (!helpers_.empty()) picture_ = std::make_shared<const Picture>(Picture{picture.Copy(), slots});
}

void SampleThreads::Estimate(int probes, uint64_t seed, const std::vector<FirstPlacement>* crosses, double* cost) {
    if (helpers_.empty()) {
        *cost = EstimateSearchCost(*board_, *slots_, probes, seed, crosses);
        return;
    }
    std::vector<FirstPlacement> from;
    if (crosses != nullptr) from = *crosses;
    Sample sample{picture_, probes, seed, std::move(from), crosses != nullptr, cost};
    std::lock_guard<std::mutex> hold(lock_);
    waiting_.push_back(std::move(sample));
}

void SampleThreads::Wait() {
    std::unique_lock<std::mutex> hold(lock_);
    Work(hold, false);
    while (making_ != 0) Idle(hold);
}

void SampleThreads::Idle(std::unique_lock<std::mutex>& hold) {
    hold.unlock();
    std::this_thread::yield();
    hold.lock();
}

void SampleThreads::Work(std::unique_lock<std::mutex>& hold, bool wait) {
    for (;;) {
        while (wait && !end_ && waiting_.empty()) Idle(hold);
        if (waiting_.empty()) return;
        const Sample sample = std::move(waiting_.front());
        waiting_.pop_front();
        ++making_;
        hold.unlock();
        const Picture& p = *sample.On;
        *sample.Cost =
            EstimateSearchCost(p.Board, p.Slots, sample.Probes, sample.Seed, sample.ByCross ? &sample.Crosses : nullptr);
        hold.lock();
        --making_;
    }
}
