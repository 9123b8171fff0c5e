// The pruning checks of the whole-board picture against the plain truth.
// Their results only ever show as fewer steps, so a check that is too
// lenient goes unseen in the solutions files; here each answer is compared
// with a test of every placement.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "boards.h"
#include "dead_positions.h"
#include "random.h"
#include "slot_table.h"
#include "whole_board.h"
#include "whole_walk.h"

namespace {

// Random positions on the board in the grid: each square taken by chance,
// with random pieces left. At every free square whose one free neighbour is
// below, DownLegCoverable must say whether some placement of a piece left
// that fits covers it. Returns the number of such squares seen, -1 at the
// first wrong answer.
template <int N>
int CompareDownLegs(const WholeBoard<N>& b, const SlotTable& slots, uint64_t seed) {
    Random rnd(seed);
    const int s = b.Stride;
    int seen = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        Bits<N> occ = b.Occ;
        const int percent = rnd.Between(20, 69);
        for (int c = 0; c < WholeBoard<N>::Cells; ++c)
            if (b.GridCell[c] >= 0 && rnd.Percent(percent)) occ.Set(c);
        uint64_t left = 0;
        for (int p = 1; p <= PieceCount; ++p)
            if (rnd.Below(3) != 0) left |= slots.PieceSlots[p];
        auto taken = [&](int x) { return x < 0 || x >= WholeBoard<N>::Cells || occ.Test(x); };
        for (int c = 0; c < WholeBoard<N>::Cells; ++c) {
            if (taken(c) || !taken(c - 1) || !taken(c + 1) || !taken(c - s) || taken(c + s)) continue;
            ++seen;
            bool covered = false;
            for (int a = 0; a < WholeBoard<N>::Cells && !covered; ++a)
                for (uint64_t m = b.Fits[a] & left; m != 0 && !covered; m &= m - 1) {
                    const Bits<N>& place = b.Place[a][std::countr_zero(m)];
                    covered = place.Test(c) && place.Disjoint(occ);
                }
            const bool said = b.DownLegCoverable(occ, c, left);
            EXPECT_EQ(said, covered) << "square " << c << ", trial " << trial;
            if (said != covered) return -1;
        }
    }
    return seen;
}

class WholeBoardChecks : public EngineWithView {
protected:
    struct Case {
        const char* name;
        std::initializer_list<const char*> rows;  // empty: the catalogue board `name`
    };
    // Drawn boards with holes and ragged edges, on pictures of two words and
    // of one.
    static constexpr Case Holes = {"holes",
                                   {"XXXXXX..X", "X.......X", "X.X.X....", "X........", "X........", ".........",
                                    ".........", "......X..", ".XXXXX..X"}};
    static constexpr Case Small = {"small", {"......", "..X...", "....X.", ".X....", "......"}};

    // Puts the board in the grid; the board as a search takes it, with its
    // slots and its picture for the pruned walk.
    static LaidBoard Load(const Case& c) {
        if (c.rows.size() == 0)
            EXPECT_GE(LoadCatalogue(c.name), 0);
        else
            SetBoard(c.rows);
        LaidBoard laid{SearchBoard::FromProgram(), {}, {}};
        laid.Slots.Prepare(laid.Board.Pieces);
        laid.Picture = WholePicture::Of(laid.Board, laid.Slots, true);
        return laid;
    }
};

TEST_F(WholeBoardChecks, ADownwardDeadEndIsCoverableExactlyWhenAPlacementCoversIt) {
    // catalogue boards, where the symmetry leaves piece 10 some of its
    // orientations, and drawn ones
    for (const Case& c :
         {Case{"6x10 rectangle", {}}, Case{"House", {}}, Case{"8x8 without corners", {}}, Holes, Small}) {
        SCOPED_TRACE(c.name);
        const LaidBoard laid = Load(c);
        const int words = laid.Picture.Words();
        ASSERT_TRUE(words == 1 || words == 2) << "expected a picture of one or two words";
        const int seen = laid.Picture.Visit([&](const auto& b) { return CompareDownLegs(b, laid.Slots, words); });
        if (seen >= 0) {
            EXPECT_GT(seen, 1000);
        }
    }
}

// Random positions and a random placement that fits: whenever JoinedAround
// says the free squares around the placement are joined, the free squares
// next to it (in the word from its anchor on) must all lie in one group of
// free squares there, found square by square in rows and columns. Returns
// how often it said so and how often they were joined, {-1, -1} at the first
// wrong answer.
template <int N>
std::pair<int, int> CompareJoinedAround(const WholeBoard<N>& b, uint64_t seed) {
    Random rnd(seed);
    const int s = b.Stride;
    int said = 0, joined = 0;
    for (int trial = 0; trial < 20000; ++trial) {
        const int k = rnd.Below(WholeBoard<N>::Cells);
        const uint64_t fits = b.Fits[k] & ~b.RingBeyond[k];
        if (fits == 0) continue;
        uint64_t pick = fits;
        for (int n = rnd.Below(PopCount(fits)); n > 0; --n) pick &= pick - 1;
        const int i = std::countr_zero(pick);
        Bits<N> occ = b.Occ;
        const int percent = rnd.Between(10, 60);
        for (int c = 0; c < WholeBoard<N>::Cells; ++c)
            if (b.GridCell[c] >= 0 && !b.Place[k][i].Test(c) && rnd.Percent(percent)) occ.Set(c);
        occ.Toggle(b.Place[k][i]);
        // the free squares from the anchor on, and those next to the piece
        auto isFree = [&](int r, int c) {
            const int x = r * s + c;
            return c >= 0 && c < s - 1 && x >= k && x < k + 64 && x < WholeBoard<N>::Cells && b.GridCell[x] >= 0 &&
                   !occ.Test(x);
        };
        const int steps[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
        uint64_t next = 0, group = 0;
        for (int x = k; x < k + 64 && x < WholeBoard<N>::Cells; ++x) {
            if (!b.Place[k][i].Test(x)) continue;
            for (const auto& d : steps)
                if (isFree(x / s + d[0], x % s + d[1])) next |= uint64_t{1} << ((x / s + d[0]) * s + x % s + d[1] - k);
        }
        if (next != 0) {
            int todo[64], n = 0;
            todo[n++] = std::countr_zero(next);
            group = uint64_t{1} << todo[0];
            while (n > 0) {
                const int x = k + todo[--n];
                for (const auto& d : steps) {
                    const int r = x / s + d[0], c = x % s + d[1];
                    if (!isFree(r, c) || (group >> (r * s + c - k) & 1)) continue;
                    group |= uint64_t{1} << (r * s + c - k);
                    todo[n++] = r * s + c - k;
                }
            }
        }
        const bool allJoined = (next & ~group) == 0;
        const bool saysJoined = b.JoinedAround(~occ.At(k) & b.BoardNear[k], i);
        said += saysJoined;
        joined += allJoined;
        EXPECT_TRUE(allJoined || !saysJoined) << "anchor " << k << ", slot " << i << ", trial " << trial;
        if (saysJoined && !allJoined) return {-1, -1};
    }
    return {said, joined};
}

TEST_F(WholeBoardChecks, SquaresAroundAPieceAreSaidJoinedOnlyWhenTheyAre) {
    // among them a board of three columns, whose words hold squares around
    // a piece on both wall columns
    for (const Case& c : {Case{"6x10 rectangle", {}}, Case{"3x20 rectangle", {}}, Case{"House", {}}, Holes, Small}) {
        SCOPED_TRACE(c.name);
        const LaidBoard laid = Load(c);
        const int words = laid.Picture.Words();
        ASSERT_TRUE(words == 1 || words == 2) << "expected a picture of one or two words";
        const std::pair<int, int> counts =
            laid.Picture.Visit([&](const auto& b) { return CompareJoinedAround(b, 2 + words); });
        // It misses squares joined only further away: in these scattered
        // positions a third to a half of the joined ones, in a search's very
        // few. A forest that joins nothing would miss them all.
        if (counts.first >= 0) {
            EXPECT_GT(counts.first, counts.second / 3);
        }
    }
}

// An entry of the table of dead positions must not match a position that
// differs from the one marked in a square a piece can have taken: every cell
// before the first free one f is taken, the cells from f + 4 * stride on are
// as the board left them, and any cell between may be either. For every
// stride a two-word picture takes, each such cell is turned over in turn; the
// entry is one word or two, as the walk would use it.
TEST(WholeDeadKeys, AnEntryMatchesNoPositionDifferingInASquareAPieceReaches) {
    Random random(16);
    for (int stride = 4; stride <= 30; ++stride) {
        SCOPED_TRACE("stride " + std::to_string(stride));
        const bool wide = !WholeDeadKey::Compact<2>(stride);
        const uint64_t reach = WholeDeadKey::Reach(stride);
        for (int trial = 0; trial < 20; ++trial) {
            const int f = random.Between(1, 120);
            Bits<2> occ{};
            for (int c = 0; c < 128; ++c)
                if (c < f || (c > f && random.Percent(50))) occ.Set(c);
            uint64_t entry[2] = {};
            WholeDeadPositions::MarkDead(entry, WholeDeadKey::Of(occ, wide, reach));
            ASSERT_TRUE(WholeDeadPositions::IsDead(entry, WholeDeadKey::Of(occ, wide, reach)));
            for (int c = f + 1; c < f + 4 * stride && c < 128; ++c) {
                Bits<2> other = occ;
                other.Toggle(Bits<2>::Single(c));
                EXPECT_FALSE(WholeDeadPositions::IsDead(entry, WholeDeadKey::Of(other, wide, reach)))
                    << "cell f + " << c - f;
            }
        }
    }
}

}  // namespace

namespace {

// The tilings of the picture of the board in the grid, each as its
// (piece, orientation) pairs in the order placed, found by following the
// rule for a node's children (ForEachChild) in a plain recursion; and the
// placements made.
struct ByTheRule {
    std::vector<std::vector<std::pair<int, int>>> tilings;
    int64_t placements = 0;
};

template <int N, bool Prune>
void FollowTheRule(const SlotTable& s, const WholeBoard<N>& b, Bits<N>& occ, uint64_t available,
                   std::vector<std::pair<int, int>>& placed, ByTheRule& out) {
    const int k = occ.LowestClear();
    if (k < 0) {
        out.tilings.push_back(placed);
        return;
    }
    b.template ForEachChild<Prune>(s, occ, k, available, [&](int i, uint64_t left) {
        ++out.placements;
        placed.emplace_back(s.SlotPiece[i], s.SlotOrientation[i]);
        FollowTheRule<N, Prune>(s, b, occ, left, placed, out);
        placed.pop_back();
    });
}

ByTheRule FollowTheRule(bool prune) {
    const SearchBoard board = SearchBoard::FromProgram();
    SlotTable slots;
    slots.Prepare(board.Pieces);
    const WholePicture picture = WholePicture::Of(board, slots, prune);
    ByTheRule out;
    EXPECT_TRUE(picture);
    if (!picture) return out;
    picture.Visit([&](const auto& b) {
        auto occ = b.Occ;
        std::vector<std::pair<int, int>> placed;
        if (prune)
            FollowTheRule<std::decay_t<decltype(b)>::Cells / 64, true>(slots, b, occ, slots.AllSlots(), placed, out);
        else
            FollowTheRule<std::decay_t<decltype(b)>::Cells / 64, false>(slots, b, occ, slots.AllSlots(), placed, out);
    });
    return out;
}

}  // namespace

// The walk takes a node's children in its own faster form of the rule; the
// rule followed plainly must list the tilings the walk reports, in its
// order, and in exact mode with its very placements (pruned, the walk makes
// fewer: it also skips positions already searched in vain). On one word
// and on three.
TEST_F(WholeBoardChecks, TheWalkTakesTheChildrenOfTheRuleInItsOrder) {
    struct ListingHost : SolveHost {
        std::vector<std::vector<std::pair<int, int>>> tilings;
        void ReportTiling() override {
            std::vector<std::pair<int, int>> t;
            for (int d = 1; d <= PieceCount; ++d) t.emplace_back(PieceStack[d], OrientationStack[d]);
            tilings.push_back(std::move(t));
        }
    };
    for (const char* name : {"6x10 rectangle", "Holy cross"})
        for (SearchMode mode : {SearchMode::ExactSteps, SearchMode::Pruned}) {
            const bool prune = mode == SearchMode::Pruned;
            SCOPED_TRACE(std::string(name) + (prune ? ", pruned" : ", exact steps"));
            ASSERT_GE(LoadCatalogue(name), 0);
            AnalyseSymmetry();
            ListingHost host;
            const SearchPlan plan = Solve(host, mode, 1);
            ASSERT_EQ(plan.Walk, SearchWalk::Whole) << DescribePlan(plan);
            const ByTheRule rule = FollowTheRule(prune);
            EXPECT_FALSE(rule.tilings.empty());
            EXPECT_TRUE(rule.tilings == host.tilings) << "the tilings or their order differ";
            if (prune)
                EXPECT_LE(PlacementCount, rule.placements);
            else
                EXPECT_EQ(PlacementCount, rule.placements);
        }
}
