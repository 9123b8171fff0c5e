// The completions of boards with pieces in place, against the full list of
// tilings and against the plain first-free-square search of the free squares.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "boards.h"
#include "completions.h"
#include "questions.h"
#include "notiling.h"
#include "plain_search.h"
#include "turned_boards.h"

namespace {

using Cells = std::vector<int32_t>;

Cells GridNow() { return Cells(std::begin(BoardCells), std::end(BoardCells)); }

void AddBlock(std::string& file, int32_t number) {
    ForEachSolutionLine(number, [&](const std::string& line) { file += line + "\r\n"; });
}

// Keeps the tilings reported, and the solutions file they make.
struct KeepingHost : SolveHost {
    std::vector<Cells> tilings;
    std::string file;
    bool watched = true;
    void ReportTiling() override {
        tilings.push_back(GridNow());
        AddBlock(file, ++SolutionCount);
    }
    bool WatchesSolutions() const override { return watched; }
};

// The full unreduced list of the catalogue board `name` (--all-orientations),
// in the search's order.
std::vector<Cells> EveryTiling(const std::string& name) {
    EXPECT_GE(LoadCatalogue(name), 0);
    AnalyseSymmetry();
    SetDefaultOrientationsOfPiece10();
    OrientationCount[10] = 8;
    KeepingHost host;
    Solve(host, SearchMode::Pruned, 2);
    return host.tilings;
}

// Puts the pieces `pieces` of `tiling` in place on the catalogue board.
void PlacePieces(const std::string& name, const Cells& tiling, const std::vector<int>& pieces) {
    LoadCatalogue(name);
    for (int32_t cell = 0; cell < GridCells; ++cell)
        if (std::find(pieces.begin(), pieces.end(), tiling[cell]) != pieces.end())
            PiecesInPlace[cell] = static_cast<int8_t>(tiling[cell]);
    AnalyseSymmetry();
}

std::string FileOf(const std::vector<Cells>& tilings) {
    std::string file;
    int32_t number = 0;
    for (const Cells& t : tilings) {
        std::copy(t.begin(), t.end(), BoardCells);
        AddBlock(file, ++number);
    }
    return file;
}

class Completions : public EngineWithView {};

// Catalogue boards with 0, 1, 3, 11 and 12 pieces in place, taken from one
// of their own tilings: the completions are exactly the tilings of the full
// unreduced list that hold those pieces, in the same order, whatever the
// number of threads; with all twelve, the one tiling is the board itself.
TEST_F(Completions, AreTheTilingsOfTheFullListThatHoldThePiecesInPlace) {
    struct Case {
        const char* board;
        size_t tiling;  // which tiling of the full list the pieces come from
    };
    const Case cases[] = {{"6x10 rectangle", 4000}, {"8x8 hole in middle", 300}, {"Holy cross", 0}, {"Staircase", 7}};
    const std::vector<std::vector<int>> pieceSets = {{},
                                                     {5},
                                                     {10},
                                                     {2, 7, 9},
                                                     {1, 4, 12},
                                                     {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12},
                                                     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board);
        const std::vector<Cells> all = EveryTiling(c.board);
        ASSERT_GT(all.size(), c.tiling);
        const Cells& from = all[c.tiling];
        const std::string allFile = FileOf(all);
        for (const std::vector<int>& pieces : pieceSets) {
            SCOPED_TRACE(::testing::PrintToString(pieces));
            std::vector<Cells> expected;
            for (const Cells& t : all) {
                bool holds = true;
                for (int32_t cell = 0; cell < GridCells && holds; ++cell)
                    if (std::find(pieces.begin(), pieces.end(), from[cell]) != pieces.end())
                        holds = t[cell] == from[cell];
                if (holds) expected.push_back(t);
            }
            if (pieces.size() == PieceCount) {
                ASSERT_EQ(expected.size(), 1u);
                ASSERT_EQ(expected[0], from);
            }
            const std::string expectedFile = pieces.empty() ? allFile : FileOf(expected);
            for (const int jobs : {1, 2})
                for (const bool watched : {true, false}) {
                    SCOPED_TRACE("jobs " + std::to_string(jobs) + (watched ? ", watched" : ""));
                    PlacePieces(c.board, from, pieces);
                    const Cells before = GridNow();
                    KeepingHost host;
                    host.watched = watched;
                    SolveCompletions(host, SearchMode::Pruned, jobs);
                    EXPECT_EQ(host.tilings.size(), expected.size());
                    EXPECT_EQ(host.file, expectedFile);
                    // the grid is given back as it was, pieces in place free
                    EXPECT_EQ(GridNow(), before);
                }
        }
    }
}

// Every way the engine searches a board, on the free squares that pieces in
// place leave: boards of fewer squares, with pieces that have no
// orientation. Each against the plain first-free-square search of the same
// squares with the same pieces, in both modes, in one thread and in two,
// laid down each way.
TEST_F(Completions, EveryPathOfTheSearchMatchesThePlainSearchOfTheFreeSquares) {
    struct Case {
        const char* board;
        size_t tiling;
        std::vector<int> pieces;
    };
    const Case cases[] = {
        {"6x10 rectangle", 100, {1}},         {"6x10 rectangle", 2000, {5, 10}}, {"8x8 hole in middle", 50, {5, 12}},
        {"Rhomp missing corner", 3, {10, 2}}, {"3x20 rectangle", 1, {9, 3}},     {"Sloping haert", 10, {4, 6, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board + ::testing::PrintToString(c.pieces));
        InitPieces();
        const std::vector<Cells> all = EveryTiling(c.board);
        ASSERT_GT(all.size(), c.tiling);
        // the plain search of the free squares, the pieces in place blocked
        // and given no orientation
        PlacePieces(c.board, all[c.tiling], c.pieces);
        for (int32_t cell = 0; cell < GridCells; ++cell)
            if (PiecesInPlace[cell] > 0) BoardCells[cell] = -1;
        SetDefaultOrientationsOfPiece10();
        OrientationCount[10] = 8;
        for (const int p : c.pieces) OrientationCount[p] = 0;
        std::string plainFile;
        int32_t number = 0;
        const PlainCount plain = PlainSearch([&] {
            for (int32_t cell = 0; cell < GridCells; ++cell)
                if (PiecesInPlace[cell] > 0) BoardCells[cell] = PiecesInPlace[cell];
            AddBlock(plainFile, ++number);
            for (int32_t cell = 0; cell < GridCells; ++cell)
                if (PiecesInPlace[cell] > 0) BoardCells[cell] = -1;
        });
        ASSERT_GT(plain.solutions, 0);
        for (int way = -1; way < 8; ++way) {
            PlanChoices fixed;
            fixed.Way = way;
            for (const SearchMode mode : {SearchMode::Pruned, SearchMode::ExactSteps})
                for (const int jobs : {1, 2})
                    // the exact steps are taken on the board as it lies
                    if (mode == SearchMode::Pruned || way < 0)
                        for (const bool watched : {true, false}) {
                            SCOPED_TRACE("way " + std::to_string(way) +
                                         (mode == SearchMode::Pruned ? " pruned" : " exact") + ", jobs " +
                                         std::to_string(jobs) + (watched ? ", watched" : ""));
                            PlacePieces(c.board, all[c.tiling], c.pieces);
                            KeepingHost host;
                            host.watched = watched;
                            SolveCompletions(host, mode, jobs, fixed);
                            EXPECT_EQ(host.file, plainFile);
                            // laid down another way, the tree is another one
                            if (mode == SearchMode::ExactSteps) {
                                EXPECT_EQ(PlacementCount, plain.placements);
                            } else if (way <= 0) {
                                EXPECT_LE(PlacementCount, plain.placements);
                            }
                        }
        }
    }
}

// The reasons for no completion are the free squares'. Each board drawn as
// rows of '.' (a free square), a piece letter (a square of that piece in
// place) or ' ' (none). The reasons count squares and pieces, not shapes, so
// a piece may be drawn as a row of five.
TEST_F(Completions, NoTilingReasonsAreThoseOfTheFreeSquares) {
    struct Case {
        const char* what;
        std::vector<const char*> rows;
        const char* reason;
    };
    const char* const Row6 = "......";
    const char* const Row7 = ".......";
    const char* const Row5 = ".....";
    const Case cases[] = {
        {"the U in the top left corner shuts a square in",
         {"U.U...", "UUU...", Row6, Row6, Row6, Row6, Row6, Row6, Row6, Row6},
         "a region of 1 square at row 1, column 2 is cut off from the rest, and 1 is not a multiple of five"},
        {"70 squares, the I and the T in place: 60 left for ten pieces",
         {"I...TTT", "I....T.", "I....T.", "I......", "I......", Row7, Row7, Row7, Row7, Row7},
         "the pieces in place leave 60 squares, more than the 10 pieces left cover (50)"},
        // One piece left: singular.
        {"70 squares, eleven pieces in place: 15 left for one piece",
         {"TTTTT", "UUUUU", "VVVVV", "WWWWW", "XXXXX", "YYYYY", "ZZZZZ", "FFFFF", "IIIII", "LLLLL", "NNNNN", Row5, Row5,
          Row5},
         "the pieces in place leave 15 squares, more than the 1 piece left covers (5)"},
        {"59 squares, the I in place",
         {"I.....", "I.....", "I.....", "I.....", "I.....", Row6, Row6, Row6, Row6, "....."},
         "the pieces in place leave 54 squares, not a multiple of five"},
        // One square left: singular.
        {"6 squares, the I in place", {"IIIII."}, "the pieces in place leave 1 square, not a multiple of five"},
        {"none in place: the board's own reasons",
         {Row6, Row6, Row6, Row6, Row6, Row6, Row6, Row6, Row6, "....."},
         "the board has 59 squares, not a multiple of five"},
    };
    const std::string letters = " TUVWXYZFILNP";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> squares;
        for (std::string row : c.rows) {
            for (char& ch : row)
                if (ch != ' ') ch = '.';
            squares.push_back(row);
        }
        SetBoard(squares);
        std::fill(std::begin(PiecesInPlace), std::end(PiecesInPlace), 0);
        for (int r = 0; r < static_cast<int>(c.rows.size()); ++r)
            for (int col = 0; c.rows[r][col] != '\0'; ++col) {
                const size_t piece = letters.find(c.rows[r][col]);
                if (piece != std::string::npos && piece > 0) PiecesInPlace[Cell(r, col)] = static_cast<int8_t>(piece);
            }
        const Cells before = GridNow();
        EXPECT_EQ(CompletionObstacle(), c.reason);
        EXPECT_EQ(CompletionNoTilingReason(), c.reason);
        // the obstacle leaves the grid as it was, the squares in place free
        EXPECT_EQ(GridNow(), before);
    }
}

// The questions of a window at play: a count and a hint, from a board given
// whole, the engine's board left as it was; and both stop soon when
// cancelled from another thread.
// The count (--count, and the play window's count) of boards with 1 to 3
// pieces in place: the tilings of the full list that hold them, each
// reported once, in one thread and in two. By the X, each X laid down its
// own way, wherever every completion holds the X (tall, wide, square and
// narrow boards, piece 10 in place or not); else by the plan as the
// completions are listed (the X in place).
TEST_F(Completions, TheCountIsTheNumberOfTheFullListsTilingsThatHoldThePiecesInPlace) {
    struct Case {
        const char* board;
        size_t tiling;
        std::vector<int> pieces;
    };
    const Case cases[] = {
        {"6x10 rectangle", 4000, {6}},
        {"6x10 rectangle", 4000, {3}},
        {"6x10 rectangle", 100, {10}},
        {"6x10 rectangle", 2000, {5}},
        {"6x10 rectangle", 4000, {6, 11}},
        {"6x10 rectangle", 7000, {2, 7, 9}},
        {"6x10 rectangle", 3000, {5, 1, 8}},
        {"5x12 rectangle", 500, {4}},
        {"3x20 rectangle", 1, {9}},
        {"8x8 hole in middle", 300, {1}},
        {"8x8 without corners", 20, {10, 4}},
        {"Holy cross", 5, {12}},
        {"House", 1000, {7}},
        {"Rhomp missing corner", 3, {2}},
    };
    std::string lastBoard;
    std::vector<Cells> all;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board + ::testing::PrintToString(c.pieces) + " of tiling " + std::to_string(c.tiling));
        if (c.board != lastBoard) all = EveryTiling(c.board), lastBoard = c.board;
        ASSERT_GT(all.size(), c.tiling);
        const Cells& from = all[c.tiling];
        std::vector<Cells> expected;
        for (const Cells& t : all) {
            bool holds = true;
            for (int32_t cell = 0; cell < GridCells && holds; ++cell)
                if (std::find(c.pieces.begin(), c.pieces.end(), from[cell]) != c.pieces.end())
                    holds = t[cell] == from[cell];
            if (holds) expected.push_back(t);
        }
        std::sort(expected.begin(), expected.end());
        const bool crossInPlace = std::find(c.pieces.begin(), c.pieces.end(), 5) != c.pieces.end();
        for (const int jobs : {1, 2}) {
            SCOPED_TRACE("jobs " + std::to_string(jobs));
            PlacePieces(c.board, from, c.pieces);
            const Cells before = GridNow();
            const std::vector<int32_t> orientations(std::begin(OrientationCount), std::end(OrientationCount));
            KeepingHost host;
            host.watched = true;  // a count shows nothing, whatever the host
            const SearchPlan plan = SolveCompletionCount(host, jobs);
            EXPECT_EQ(plan.EachCrossItsWay.Any(), !crossInPlace) << DescribePlan(plan);
            EXPECT_EQ(SolutionCount, static_cast<int32_t>(expected.size()));
            std::sort(host.tilings.begin(), host.tilings.end());
            EXPECT_TRUE(host.tilings == expected) << host.tilings.size() << " tilings reported";
            EXPECT_EQ(GridNow(), before);
            EXPECT_EQ(std::vector<int32_t>(std::begin(OrientationCount), std::end(OrientationCount)), orientations);
        }
    }
}

TEST_F(Completions, CountAndHintOfABoardGivenWhole) {
    const std::vector<Cells> all = EveryTiling("6x10 rectangle");
    PlacePieces("6x10 rectangle", all[5000], {3, 8});
    const PartialTiling board = PartialTiling::FromGrid();
    size_t expected = 0;
    for (const Cells& t : all) {
        bool holds = true;
        for (int32_t cell = 0; cell < GridCells && holds; ++cell)
            if (board.Cells[cell] > 0) holds = t[cell] == board.Cells[cell];
        expected += holds;
    }
    LoadCatalogue("8x8 hole in middle");
    AnalyseSymmetry();
    const Cells before = GridNow();
    const int32_t countOf10 = OrientationCount[10];
    const std::atomic<bool> never{false};
    for (const int jobs : {1, 2}) {
        const CompletionCount count = CountCompletions(board, never, jobs);
        EXPECT_EQ(count.Count, static_cast<int64_t>(expected));
        EXPECT_FALSE(count.Cancelled);
    }
    const FoundCompletion hint = FindCompletion(board, never);
    ASSERT_TRUE(hint.Found);
    EXPECT_FALSE(hint.Cancelled);
    EXPECT_EQ(hint.Tiling.Width, 6);
    EXPECT_NE(std::find(all.begin(), all.end(), Cells(std::begin(hint.Tiling.Cells), std::end(hint.Tiling.Cells))),
              all.end());
    for (int32_t cell = 0; cell < GridCells; ++cell)
        if (board.Cells[cell] > 0) {
            EXPECT_EQ(hint.Tiling.Cells[cell], board.Cells[cell]);
        }
    // the engine's own board and piece table are untouched
    EXPECT_EQ(GridNow(), before);
    EXPECT_EQ(OrientationCount[10], countOf10);
    EXPECT_EQ(BoardWidth, 8);

    // a board with none: 6 x 10 with the X in a corner's reach cut off
    PartialTiling none = board;
    std::fill(std::begin(none.Cells), std::end(none.Cells), -1);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 6; ++c) none.Cells[Cell(r, c)] = 0;
    const int cross[] = {Cell(1, 0), Cell(0, 1), Cell(1, 1), Cell(2, 1), Cell(1, 2)};
    for (const int cell : cross) none.Cells[cell] = 5;
    EXPECT_FALSE(FindCompletion(none, never).Found);
    EXPECT_EQ(CountCompletions(none, never).Count, 0);

    // boards whose first tiling lies deep, or that have none, are searched
    // by the plan once the plain steps give up: the wide Rhomp missing
    // corner and the Rhomb
    for (const char* name : {"Rhomp missing corner", "Rhomb"}) {
        SCOPED_TRACE(name);
        const std::vector<Cells> tilings = EveryTiling(name);
        PlacePieces(name, tilings.empty() ? Cells(GridCells, 0) : tilings[0], {});
        const FoundCompletion found = FindCompletion(PartialTiling::FromGrid(), never, 2);
        EXPECT_EQ(found.Found, !tilings.empty());
        if (found.Found) {
            EXPECT_NE(std::find(tilings.begin(), tilings.end(),
                                Cells(std::begin(found.Tiling.Cells), std::end(found.Tiling.Cells))),
                      tilings.end());
        }
    }

    // a board wider than tall is tried laid down along its short side, and
    // its tiling shown as the board lies, the pieces in place with it
    EditGrid wide;
    for (int c = 0; c < 10; ++c)
        for (int r = 0; r < 6; ++r) wide.Cells[c][r] = 1;
    CropDrawing(wide, MaxBoardSide);
    AnalyseSymmetry();
    SetDefaultOrientationsOfPiece10();
    OrientationCount[10] = 8;
    KeepingHost wideHost;
    Solve(wideHost, SearchMode::Pruned, 2);
    ASSERT_EQ(wideHost.tilings.size(), 9356u);
    for (const std::vector<int>& pieces : std::vector<std::vector<int>>{{}, {1}, {4, 7}}) {
        SCOPED_TRACE("wide, " + ::testing::PrintToString(pieces));
        CropDrawing(wide, MaxBoardSide);
        const Cells& from = wideHost.tilings[1234];
        for (int32_t cell = 0; cell < GridCells; ++cell)
            if (std::find(pieces.begin(), pieces.end(), from[cell]) != pieces.end())
                PiecesInPlace[cell] = static_cast<int8_t>(from[cell]);
        const FoundCompletion found = FindCompletion(PartialTiling::FromGrid(), never);
        ASSERT_TRUE(found.Found);
        EXPECT_EQ(found.Tiling.Width, 10);
        EXPECT_EQ(found.Tiling.Height, 6);
        const Cells tiling(std::begin(found.Tiling.Cells), std::end(found.Tiling.Cells));
        EXPECT_NE(std::find(wideHost.tilings.begin(), wideHost.tilings.end(), tiling), wideHost.tilings.end());
        for (int32_t cell = 0; cell < GridCells; ++cell)
            if (PiecesInPlace[cell] > 0) {
                EXPECT_EQ(tiling[cell], PiecesInPlace[cell]);
            }
        // the board itself is given back as it lies
        EXPECT_EQ(BoardWidth, 10);
    }

    // cancelled before it starts
    const std::atomic<bool> always{true};
    EXPECT_TRUE(CountCompletions(board, always).Cancelled);
    EXPECT_TRUE(FindCompletion(board, always).Cancelled);
}

// A long count, cancelled from another thread, returns within a few
// milliseconds of it.
TEST_F(Completions, CancelFromAnotherThreadEndsTheSearchSoon) {
    // a drawn board of 60 squares whose search takes long: over half a
    // second, unreduced (the benchmark's blob-60-g)
    PartialTiling board;
    std::fill(std::begin(board.Cells), std::end(board.Cells), -1);
    const char* rows[] = {"X.......", "X.......", "........", "........",
                          "........", "........", "........", "XX......"};
    board.Height = 8;
    board.Width = 8;
    int squares = 0;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            if (rows[r][c] == '.') board.Cells[Cell(r, c)] = 0, ++squares;
    ASSERT_EQ(squares, 60);
    for (const int jobs : {1, 2}) {
        SCOPED_TRACE(jobs);
        std::atomic<bool> cancel{false};
        std::chrono::steady_clock::time_point cancelled;
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            cancelled = std::chrono::steady_clock::now();
            cancel = true;
        });
        const CompletionCount count = CountCompletions(board, cancel, jobs);
        const auto returned = std::chrono::steady_clock::now();
        canceller.join();
        if (!count.Cancelled) continue;  // done before the cancel: a fast machine
        // generous, for sanitizer builds on a busy machine
        EXPECT_LT(returned - cancelled, std::chrono::milliseconds(300));
    }
}

}  // namespace
