// Choosing the way a board is laid down for its search, by estimates of
// the size of each way's tree; see ChooseTurn in turned_boards.h and the
// blocks in turned_boards.cpp.
#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>
#include <vector>

#include "lay_down.h"
#include "split_search.h"
#include "tunables.h"
#include "turned_boards.h"
#include "whole_board.h"
#include "whole_walk.h"

namespace {

// The cost given to a way that takes no whole-board picture.
constexpr double NoPicture = 1e300;

// A sample of the walk from one cross (named as Crosses names it) laid
// down one way.
struct CrossSample {
    int Way;
    int32_t Name;
    double Cost;
};

// Sets `plan` to lay each cross down the way whose walk from it looks
// cheapest, judged by `samples`, the first of the ways where two look as
// cheap; the sum of those estimates.
double PlanCrossWays(const std::deque<CrossSample>& samples, CrossWays& plan) {
    std::vector<int32_t> classes, wayOf;
    std::vector<double> least;
    for (const CrossSample& sample : samples) {
        const size_t at = std::find(classes.begin(), classes.end(), sample.Name) - classes.begin();
        if (at == classes.size()) {
            classes.push_back(sample.Name);
            wayOf.push_back(sample.Way);
            least.push_back(sample.Cost);
        } else if (sample.Cost < least[at]) {
            wayOf[at] = sample.Way;
            least[at] = sample.Cost;
        }
    }
    for (auto& c : plan.Classes) c.clear();
    double total = 0;
    for (size_t c = 0; c < classes.size(); ++c) {
        plan.Classes[wayOf[c]].push_back(classes[c]);
        total += least[c];
    }
    return total;
}

}  // namespace

int ChooseTurn(bool* cross, CrossWays* crossWays, int jobs) {
    const SavedBoard saved;
    int8_t symmetries[8];
    const int symmetryCount = cross != nullptr ? BoardSymmetries(symmetries) : 0;
    if (cross != nullptr) *cross = false;
    if (crossWays != nullptr) *crossWays = {};
    // The search runs best along the short side (the frontier of the filled
    // part stays short): the ways that leave the board more than a column
    // wider than tall are left out, and the first way, the one taken unless
    // another looks much cheaper, is the board as it is or, if it is wider
    // than tall, transposed. Of the rest, those that give the same picture
    // as one before (on a symmetric board) are left out too: they make the
    // same search, give or take piece 10.
    std::vector<int> ways;
    std::vector<std::vector<bool>> pictures;
    for (int i = 0; i < 8; ++i) {
        const int way = saved.Width > saved.Height ? i ^ 4 : i;
        const BoardTurn turn{way, saved.Width, saved.Height};
        const int32_t width = way & 4 ? saved.Height : saved.Width, height = way & 4 ? saved.Width : saved.Height;
        if (width > height + 1) continue;
        std::vector<bool> picture{width < height};
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c) picture.push_back(saved.Cells[turn.Back(Cell(r, c))] == 0);
        if (std::find(pictures.begin(), pictures.end(), picture) != pictures.end()) continue;
        pictures.push_back(std::move(picture));
        ways.push_back(way);
    }
    // and, where allowed, each way searched by the cross (on a symmetric
    // board, the cross also stands for its images: see ByCross)
    std::vector<bool> byCross(ways.size(), false);
    if (cross != nullptr)
        for (size_t w = 0, n = ways.size(); w < n; ++w) ways.push_back(ways[w]), byCross.push_back(true);
    if (ways.size() < 2) return ways.empty() ? 0 : ways[0];

    // A way that takes no whole-board picture counts as the dearest:
    // searched on the grid, it is far slower per step than any other.
    std::vector<double> costs(ways.size());
    std::vector<int> probes(ways.size());
    // The way last laid down, the piece table it was laid down from, and
    // what that gave. A way sampled again from the same table takes them as
    // they are: on a board whose piece 10 has all its orientations, each way
    // searched by the cross and from the first free square, and each cross
    // of a plan. On a drawn board of 60 squares without symmetry, laying the
    // ways down took two thirds of the time of choosing.
    int laidWay = -1, words = 0;
    OrientationTable laidFrom;
    SlotTable slots;
    // Lays the board down `way` from the piece table in place, unless it is
    // so already. LayDown turns the pieces of the table in place: each way
    // starts from the board's own, with piece 10 as the search by the cross
    // has it where that is sampled.
    bool pictureTaken = false;  // by the sampling threads, see ask
    auto lay = [&](int way, bool allOrientations) {
        saved.Pieces.Give();
        if (allOrientations) GivePiece10AllOrientations();
        OrientationTable from;
        from.Take();
        if (way == laidWay && std::memcmp(&from, &laidFrom, sizeof from) == 0) return;
        words = LayDown(saved, BoardTurn{way, saved.Width, saved.Height}, slots);
        laidWay = way;
        laidFrom = from;
        pictureTaken = false;
    };
    // The samples asked for, and the threads that make them: one at first,
    // and once the search is known not to be small, `jobs` (starting them
    // costs more than a small search's samples take). A way's figure takes
    // its samples in once they are all made (gather), in the order they
    // were asked for, so that it is what they give made one after another.
    struct Asked {
        size_t Way;
        int Probes;
        double Cost;
    };
    std::deque<Asked> asked;
    std::deque<CrossSample> crossSamples;
    std::vector<int> askedProbes(ways.size());  // probes with those asked for
    // (declared after what its samples write into: it ends first, dropping
    // those not made, on any way out)
    std::optional<SampleThreads> threads(std::in_place, 1);
    auto estimate = [&](int count, uint64_t seed, const std::vector<FirstPlacement>* crosses, double* cost) {
        if (!pictureTaken) threads->TakePicture(slots, words);
        pictureTaken = true;
        threads->Estimate(count, seed, crosses, cost);
    };
    auto ask = [&](size_t w, int count) {
        lay(ways[w], byCross[w]);
        const uint64_t seed = 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(ways[w] * 4099 + askedProbes[w]);
        askedProbes[w] += count;
        asked.push_back({w, count, NoPicture});
        if (words == 0) return;
        if (byCross[w]) {
            const std::vector<FirstPlacement> crosses =
                Crosses(slots, words, BoardTurn{ways[w], saved.Width, saved.Height}, symmetries, symmetryCount);
            estimate(count, seed, &crosses, &asked.back().Cost);
        } else {
            estimate(count, seed, nullptr, &asked.back().Cost);
        }
    };
    // each cross of the plain way `w` laid down that way, for a plan
    // (PlanCrossWays)
    auto askCrosses = [&](size_t w) {
        lay(ways[w], true);
        if (words == 0) return;
        const BoardTurn turn{ways[w], saved.Width, saved.Height};
        std::vector<int32_t> named;
        const std::vector<FirstPlacement> crosses = Crosses(slots, words, turn, symmetries, symmetryCount, &named);
        for (size_t c = 0; c < crosses.size(); ++c) {
            const std::vector<FirstPlacement> one{crosses[c]};
            const uint64_t seed = 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(ways[w] * 4099 + named[c] * 7919);
            crossSamples.push_back({ways[w], named[c], 0});
            estimate(CrossProbes, seed, &one, &crossSamples.back().Cost);
        }
    };
    auto gather = [&] {
        threads->Wait();
        for (const Asked& a : asked) {
            costs[a.Way] = (costs[a.Way] * probes[a.Way] + a.Cost * a.Probes) / (probes[a.Way] + a.Probes);
            probes[a.Way] += a.Probes;
        }
        asked.clear();
    };
    auto sample = [&](size_t w, int count) {
        ask(w, count);
        gather();
    };
    // A small search is made the first way, or by the cross the first way
    // where that looks much cheaper.
    const bool anyCross = byCross.back();
    const size_t firstCross = ways.size() / 2;
    sample(0, FirstProbes);
    if (anyCross) sample(firstCross, FirstProbes);
    if (costs[0] < SmallSearch) {
        if (anyCross) *cross = costs[firstCross] < costs[0];
        return ways[0];
    }
    if (anyCross && costs[firstCross] < SmallSearch) {
        *cross = true;
        return ways[0];
    }
    if (jobs > 1) {
        threads.emplace(jobs);
        pictureTaken = false;  // the new threads have none
    }
    // A large search by the cross lays each cross down its own way: the
    // ways are then judged from the first free square alone, against that.
    const bool plan = crossWays != nullptr && anyCross && std::min(costs[0], costs[firstCross]) >= PlanFrom;
    // each way from the first free square, then by the cross, where the
    // second may take the first's picture; or, for a plan, its crosses
    std::vector<size_t> order;
    for (size_t w = 0; w < ways.size() - (anyCross ? firstCross : 0); ++w) {
        order.push_back(w);
        if (anyCross && !plan) order.push_back(w + firstCross);
    }
    for (size_t w : order) {
        if (probes[w] == 0) ask(w, FirstProbes);
        if (plan) askCrosses(w);
    }
    gather();
    auto cheapest = [&] {
        size_t best = 0;
        for (size_t w : order)
            if (costs[w] < costs[best]) best = w;
        return best;
    };
    const double least = costs[cheapest()];
    if (least >= NoPicture) return ways[0];
    // The crosses laid down each way are taken at once where they look much
    // cheaper than the first samples of the other ways, which the second
    // samples seldom make cheaper still: choosing then takes two thirds of
    // the time or less (blob-60-b 10 ms instead of 15).
    double planned = NoPicture;
    if (plan) {
        planned = PlanCrossWays(crossSamples, *crossWays) * PlanMuchSmaller;
        if (planned < least) {
            *cross = true;
            return ways[0];
        }
    }
    // The first way is always sampled again: it is what another must beat.
    auto contender = [&](size_t w) { return w == 0 || costs[w] <= least * Contender; };
    int contenders = 0;
    for (size_t w : order) contenders += contender(w);
    const int more = static_cast<int>(std::min<double>(MoreProbes, least / TriesPerProbe / contenders));
    if (more > 0) {
        for (size_t w : order)
            if (contender(w)) ask(w, more);
        gather();
    }
    size_t best = cheapest();
    while (more > 0 && probes[best] < FirstProbes + more) {
        sample(best, more);
        best = cheapest();
    }
    if (!byCross[best] && costs[best] * MuchSmaller >= costs[0]) best = 0;
    if (plan) {
        if (planned < costs[best]) {
            *cross = true;
            return ways[0];
        }
        *crossWays = {};
    }
    if (cross != nullptr) *cross = byCross[best];
    return ways[best];
}
