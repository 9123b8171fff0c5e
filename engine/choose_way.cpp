// Choosing the way a board is laid down for its search, by estimates of
// the size of each way's tree; see choose_way.h and the blocks in
// turned_boards.cpp.
#include "choose_way.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <vector>

#include "lay_down.h"
#include "estimate.h"
#include "tunables.h"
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

// The choice of ChooseTurn, in named phases: the ways worth judging
// (ListWays), a first sample of the first way (FirstSamples), a first
// sample of every way, or of every cross laid down every way for a search
// by the X large enough (AllWays), and a second sample of the ways that
// may still win (SecondSamples).
class WayChooser {
public:
    WayChooser(const SearchBoard& board, bool crossAllowed, int jobs) : board_(board), jobs_(jobs) {
        symmetryCount_ = crossAllowed ? board_.Symmetries(symmetries_) : 0;
        ListWays(crossAllowed);
    }

    int Choose(bool* cross, CrossWays* crossWays) {
        if (cross != nullptr) *cross = false;
        if (crossWays != nullptr) *crossWays = {};
        if (ways_.size() < 2) return ways_.empty() ? 0 : ways_[0];
        anyCross_ = byCross_.back();
        firstCross_ = ways_.size() / 2;
        if (FirstSamples(cross)) return ways_[0];
        // A large search by the cross lays each cross down its own way: the
        // ways are then judged from the first free square alone, against
        // that.
        plan_ = crossWays != nullptr && anyCross_ && std::min(costs_[0], costs_[firstCross_]) >= PlanFrom;
        const double least = AllWays();
        if (least >= NoPicture) return ways_[0];
        // The crosses laid down each way are taken at once where they look
        // much cheaper than the first samples of the other ways, which the
        // second samples seldom make cheaper still: choosing then takes two
        // thirds of the time or less (blob-60-b 10 ms instead of 15).
        double planned = NoPicture;
        if (plan_) {
            planned = PlanCrossWays(crossSamples_, *crossWays) * PlanMuchSmaller;
            if (planned < least) {
                *cross = true;
                return ways_[0];
            }
        }
        size_t best = SecondSamples(least);
        if (!byCross_[best] && costs_[best] * MuchSmaller >= costs_[0]) best = 0;
        if (plan_) {
            if (planned < costs_[best]) {
                *cross = true;
                return ways_[0];
            }
            *crossWays = {};
        }
        if (cross != nullptr) *cross = byCross_[best];
        return ways_[best];
    }

private:
    // The search runs best along the short side (the frontier of the filled
    // part stays short): the ways that leave the board more than a column
    // wider than tall are left out, and the first way, the one taken unless
    // another looks much cheaper, is the board as it is or, if it is wider
    // than tall, transposed. Of the rest, those that give the same picture
    // as one before (on a symmetric board) are left out too: they make the
    // same search, give or take piece 10. Where allowed, each way is also
    // judged searched by the cross (on a symmetric board, the cross also
    // stands for its images: see ByCross), in the second half of the list.
    void ListWays(bool crossAllowed) {
        std::vector<std::vector<bool>> pictures;
        for (int i = 0; i < 8; ++i) {
            const int way = board_.Width > board_.Height ? i ^ 4 : i;
            const BoardTurn turn{way, board_.Width, board_.Height};
            const int32_t width = way & 4 ? board_.Height : board_.Width;
            const int32_t height = way & 4 ? board_.Width : board_.Height;
            if (width > height + 1) continue;
            std::vector<bool> picture{width < height};
            for (int r = 0; r < height; ++r)
                for (int c = 0; c < width; ++c) picture.push_back(board_.Cells[turn.Back(Cell(r, c))] == 0);
            if (std::find(pictures.begin(), pictures.end(), picture) != pictures.end()) continue;
            pictures.push_back(std::move(picture));
            ways_.push_back(way);
        }
        byCross_.assign(ways_.size(), false);
        if (crossAllowed)
            for (size_t w = 0, n = ways_.size(); w < n; ++w) ways_.push_back(ways_[w]), byCross_.push_back(true);
        costs_.assign(ways_.size(), 0);
        probes_.assign(ways_.size(), 0);
        askedProbes_.assign(ways_.size(), 0);
    }

    // A small search is made the first way, or by the cross the first way
    // where that looks much cheaper: true when so chosen.
    bool FirstSamples(bool* cross) {
        Sample(0, FirstProbes);
        if (anyCross_) Sample(firstCross_, FirstProbes);
        if (costs_[0] < SmallSearch) {
            if (anyCross_) *cross = costs_[firstCross_] < costs_[0];
            return true;
        }
        if (anyCross_ && costs_[firstCross_] < SmallSearch) {
            *cross = true;
            return true;
        }
        return false;
    }

    // A first sample of each way from the first free square, then by the
    // cross, where the second may take the first's picture; or, for a plan,
    // of its crosses. The samples are made in `jobs` threads from here on
    // (starting them costs more than a small search's samples take). The
    // smallest cost.
    double AllWays() {
        if (jobs_ > 1) {
            threads_.emplace(jobs_);
            pictureTaken_ = false;  // the new threads have none
        }
        for (size_t w = 0; w < ways_.size() - (anyCross_ ? firstCross_ : 0); ++w) {
            order_.push_back(w);
            if (anyCross_ && !plan_) order_.push_back(w + firstCross_);
        }
        for (size_t w : order_) {
            if (probes_[w] == 0) Ask(w, FirstProbes);
            if (plan_) AskCrosses(w);
        }
        Gather();
        return costs_[Cheapest()];
    }

    // The ways whose first sample is within Contender of `least` (and the
    // first way, always: it is what another must beat) are sampled again;
    // then the cheapest until it has had its second sample. The cheapest.
    size_t SecondSamples(double least) {
        auto contender = [&](size_t w) { return w == 0 || costs_[w] <= least * Contender; };
        int contenders = 0;
        for (size_t w : order_) contenders += contender(w);
        const int more = static_cast<int>(std::min<double>(MoreProbes, least / TriesPerProbe / contenders));
        if (more > 0) {
            for (size_t w : order_)
                if (contender(w)) Ask(w, more);
            Gather();
        }
        size_t best = Cheapest();
        while (more > 0 && probes_[best] < FirstProbes + more) {
            Sample(best, more);
            best = Cheapest();
        }
        return best;
    }

    size_t Cheapest() const {
        size_t best = 0;
        for (size_t w : order_)
            if (costs_[w] < costs_[best]) best = w;
        return best;
    }

    // Lays the board down `way`, unless it is so already: from the board's
    // own piece table, with piece 10 as the search by the cross has it where
    // that is sampled.
    void Lay(int way, bool allOrientations) {
        OrientationTable from = board_.Pieces;
        if (allOrientations && from.Count[10] != 0) from.GiveAllOf10();
        if (way == laidWay_ && from == laidFrom_) return;
        // the picture laid down before goes back first, to be laid down again
        laid_.Picture = {};
        SearchBoard board = board_;
        board.Pieces = from;
        laid_ = LayDown(board, way);
        laidFrom_ = from;
        laidWay_ = way;
        pictureTaken_ = false;
    }

    void Estimate(int count, uint64_t seed, const std::vector<FirstPlacement>* crosses, double* cost) {
        if (!pictureTaken_) threads_->TakePicture(laid_.Picture, laid_.Slots);
        pictureTaken_ = true;
        threads_->Estimate(count, seed, crosses, cost);
    }

    // Asks for a sample of `count` probes of way `w`.
    void Ask(size_t w, int count) {
        Lay(ways_[w], byCross_[w]);
        const uint64_t seed = 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(ways_[w] * 4099 + askedProbes_[w]);
        askedProbes_[w] += count;
        asked_.push_back({w, count, NoPicture});
        if (!laid_.Picture) return;
        if (byCross_[w]) {
            const std::vector<FirstPlacement> crosses = Crosses(
                laid_.Picture, laid_.Slots, BoardTurn{ways_[w], board_.Width, board_.Height}, symmetries_, symmetryCount_);
            Estimate(count, seed, &crosses, &asked_.back().Cost);
        } else {
            Estimate(count, seed, nullptr, &asked_.back().Cost);
        }
    }

    // Asks for a sample of each cross of the plain way `w` laid down that
    // way, for a plan (PlanCrossWays).
    void AskCrosses(size_t w) {
        Lay(ways_[w], true);
        if (!laid_.Picture) return;
        const BoardTurn turn{ways_[w], board_.Width, board_.Height};
        std::vector<int32_t> named;
        const std::vector<FirstPlacement> crosses =
            Crosses(laid_.Picture, laid_.Slots, turn, symmetries_, symmetryCount_, &named);
        for (size_t c = 0; c < crosses.size(); ++c) {
            const std::vector<FirstPlacement> one{crosses[c]};
            const uint64_t seed = 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(ways_[w] * 4099 + named[c] * 7919);
            crossSamples_.push_back({ways_[w], named[c], 0});
            Estimate(CrossProbes, seed, &one, &crossSamples_.back().Cost);
        }
    }

    // A way's figure takes its samples in once they are all made, in the
    // order they were asked for, so that it is what they give made one
    // after another.
    void Gather() {
        threads_->Wait();
        for (const Asked& a : asked_) {
            costs_[a.Way] = (costs_[a.Way] * probes_[a.Way] + a.Cost * a.Probes) / (probes_[a.Way] + a.Probes);
            probes_[a.Way] += a.Probes;
        }
        asked_.clear();
    }

    void Sample(size_t w, int count) {
        Ask(w, count);
        Gather();
    }

    struct Asked {
        size_t Way;
        int Probes;
        double Cost;
    };

    const SearchBoard& board_;
    const int jobs_;
    int8_t symmetries_[8];
    int symmetryCount_ = 0;
    std::vector<int> ways_;
    std::vector<bool> byCross_;
    bool anyCross_ = false, plan_ = false;
    size_t firstCross_ = 0;
    std::vector<size_t> order_;  // the ways judged, in the order sampled
    // A way that takes no whole-board picture counts as the dearest:
    // searched on the grid, it is far slower per step than any other.
    std::vector<double> costs_;
    std::vector<int> probes_;
    std::vector<int> askedProbes_;  // probes with those asked for
    // The way last laid down, the piece table it was laid down from, and
    // what that gave. A way sampled again from the same table takes them as
    // they are: on a board whose piece 10 has all its orientations, each way
    // searched by the cross and from the first free square, and each cross
    // of a plan. On a drawn board of 60 squares without symmetry, laying the
    // ways down took two thirds of the time of choosing.
    int laidWay_ = -1;
    OrientationTable laidFrom_;
    LaidBoard laid_;
    bool pictureTaken_ = false;  // by the sampling threads, see Estimate
    std::deque<Asked> asked_;
    std::deque<CrossSample> crossSamples_;
    // Last: it ends first, dropping the samples not made, on any way out.
    // One thread at first, `jobs` from AllWays on.
    std::optional<SampleThreads> threads_{std::in_place, 1};
};

}  // namespace

int ChooseTurn(const SearchBoard& board, bool* cross, CrossWays* crossWays, int jobs) {
    WayChooser chooser(board, cross != nullptr, jobs);
    return chooser.Choose(cross, crossWays);
}
