// The pruned search against the plain one: what the user gets must not
// change, only how long it takes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "boards.h"
#include "turned_boards.h"

namespace {

// Writes every solution to a real solutions file, as the window does.
class FileHost : public SolveHost {
public:
    explicit FileHost(const std::string& path) {
        std::string reason;
        EXPECT_TRUE(file_.Rewrite(path, reason)) << reason;
    }
    void ReportTiling() override {
        ++SolutionCount;
        WriteSolutionBlock(file_, SolutionCount);
    }
    void CloseSolutionFile() override { file_.Close(); }

private:
    TextFile file_;
};

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Outcome {
    std::string file;
    int solutions;
    int64_t placements;
};

Outcome SolveToFile(SearchMode mode, int jobs = 1) {
    const std::string path = ::testing::TempDir() + "/quintaro_modes_" + std::to_string(getpid()) + ".txt";
    AnalyseSymmetry();
    {
        FileHost host(path);
        Solve(host, mode, jobs);
    }
    Outcome run{Read(path), SolutionCount, PlacementCount};
    std::remove(path.c_str());
    return run;
}

void SetRectangle(int width, int height) { SetBoard(std::vector<std::string>(height, std::string(width, '.'))); }

class SearchModes : public ::testing::Test {
protected:
    void SetUp() override { InitPieces(); }
};

// The catalogue boards whose plain search takes well under a second. The
// placement counts are those of the plain first-free-square search; the
// exact mode must take the very same steps, in one thread or split over two.
TEST_F(SearchModes, PrunedWritesTheSameSolutionsFileAsThePlainSearch) {
    struct Case {
        const char* board;
        int solutions;
        int64_t exactPlacements;
    };
    const Case cases[] = {
        {"3x20 rectangle", 2, 28786},
        {"4x15 rectangle", 368, 691834},
        {"5x12 rectangle", 1010, 3070757},
        {"6x10 rectangle", 2339, 9359343},
        {"8x8 hole in middle", 65, 2287789},
        {"7x9 with 3 holes", 352, 1542463},
        {"Large hook", 15, 155924},
        {"Holy cross", 14, 419448},
        {"Rhomb", 0, 3382416},
        {"Rhomp missing corner", 8, 7297146},
        {"short mill", 92, 3390514},
        {"Sloping thing", 4, 1500717},
        {"Sloping rectangle", 0, 238918},
        {"Halter", 38, 250605},
        {"Staircase", 154, 8063115},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board);
        ASSERT_GE(LoadCatalogue(c.board), 0);
        const Outcome exact = SolveToFile(SearchMode::ExactSteps);
        EXPECT_EQ(exact.solutions, c.solutions);
        EXPECT_EQ(exact.placements, c.exactPlacements);
        const Outcome pruned = SolveToFile(SearchMode::Pruned);
        EXPECT_EQ(pruned.solutions, c.solutions);
        EXPECT_TRUE(pruned.file == exact.file) << "the solutions files differ";
        EXPECT_LE(pruned.placements, exact.placements);
        for (int32_t v : BoardCells) ASSERT_TRUE(v == 0 || v == -1);

        const Outcome exactSplit = SolveToFile(SearchMode::ExactSteps, 2);
        EXPECT_EQ(exactSplit.placements, c.exactPlacements);
        EXPECT_TRUE(exactSplit.file == exact.file) << "two threads, plain steps: the solutions files differ";
        const Outcome prunedSplit = SolveToFile(SearchMode::Pruned, 2);
        EXPECT_EQ(prunedSplit.solutions, c.solutions);
        EXPECT_TRUE(prunedSplit.file == exact.file) << "two threads: the solutions files differ";
        for (int32_t v : BoardCells) ASSERT_TRUE(v == 0 || v == -1);
    }
}

// Drawn wide, the rectangles are the slow case of a search that always fills
// the first free square in reading order.
TEST_F(SearchModes, WideRectanglesHaveTheTilingsOfTheTallOnes) {
    struct Case {
        int width, height, solutions;
    };
    const Case cases[] = {{10, 6, 2339}, {12, 5, 1010}, {15, 4, 368}, {20, 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        SetRectangle(c.width, c.height);
        EXPECT_EQ(SolveCount(), c.solutions);
        for (int32_t v : BoardCells) ASSERT_TRUE(v == 0 || v == -1);
    }
}

// Wide boards are searched along their short side and their tilings sorted
// back into the order of the plain search, which must show in nothing the
// user sees. The drawn board has a single mirror, so piece 10 keeps four
// orientations; the rectangle keeps two.
TEST_F(SearchModes, WideBoardsWriteTheSameSolutionsFileAsThePlainSearch) {
    struct Case {
        const char* what;
        std::initializer_list<const char*> rows;
        int solutions;
    };
    const Case cases[] = {
        {"10 x 6 rectangle",
         {"..........", "..........", "..........", "..........", "..........", ".........."},
         2339},
        {"11 x 6 with its top corners cut",
         {"XXX.....XXX", "...........", "...........", "...........", "...........", "..........."},
         2570},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetBoard(c.rows);
        const Outcome exact = SolveToFile(SearchMode::ExactSteps);
        EXPECT_EQ(exact.solutions, c.solutions);
        const Outcome pruned = SolveToFile(SearchMode::Pruned);
        EXPECT_EQ(pruned.solutions, c.solutions);
        EXPECT_TRUE(pruned.file == exact.file) << "the solutions files differ";
        const Outcome split = SolveToFile(SearchMode::Pruned, 2);
        EXPECT_TRUE(split.file == exact.file) << "two threads: the solutions files differ";
        for (int32_t v : BoardCells) ASSERT_TRUE(v == 0 || v == -1);
    }
}

// What the window sees of a wide board's search: the same start and
// clean-up, eleven pieces left after Stop in the dialog, pictures and events
// only at the depths a tall board gets them, and an error from the report
// passed on after the clean-up.
TEST_F(SearchModes, WideBoardsTalkToTheWindowAsTallOnes) {
    struct DepthHost : RecordingHost {
        int badPaints = 0, badMessages = 0, paints = 0, failAt = -1;
        int Depth() const {
            int depth = 0;
            for (int p = 1; p <= 12; ++p) depth += PieceUsed[p];
            return depth;
        }
        void ReportTiling() override {
            RecordingHost::ReportTiling();
            if (SolutionCount == failAt) throw std::runtime_error("disk full");
        }
        void SquareChanged(int32_t) override {
            ++paints;
            if (Depth() > 3) ++badPaints;
        }
        void LetEventsThrough() override {
            if (Depth() >= 6) ++badMessages;
        }
    };
    {
        SetRectangle(10, 6);
        AnalyseSymmetry();
        DepthHost host;
        host.stopAfter = 3;
        host.cursor = 5;
        Solve(host);
        EXPECT_EQ(SolutionCount, 3);
        EXPECT_TRUE(StopRequested);
        EXPECT_EQ(CountFreeSquares(), 5);
        EXPECT_EQ(host.Depth(), 11);
        ASSERT_GE(host.calls.size(), 6u);
        EXPECT_EQ(host.calls[0], "cursor -11");
        EXPECT_EQ(host.calls[1], "searching");
        const std::vector<std::string> tail(host.calls.end() - 4, host.calls.end());
        EXPECT_EQ(tail, (std::vector<std::string>{"cursor 5", "message Ready", "idle", "close"}));
    }
    {
        SetRectangle(12, 5);
        AnalyseSymmetry();
        DepthHost host;
        Solve(host);
        EXPECT_EQ(SolutionCount, 1010);
        EXPECT_EQ(host.badPaints, 0);
        EXPECT_EQ(host.badMessages, 0);
        EXPECT_GT(host.paints, 0);
        EXPECT_EQ(host.paints % 5, 0);
        for (int32_t v : BoardCells) ASSERT_TRUE(v == 0 || v == -1);
    }
    {
        SetRectangle(15, 4);
        AnalyseSymmetry();
        DepthHost host;
        host.failAt = 2;
        EXPECT_THROW(Solve(host), std::runtime_error);
        EXPECT_EQ(SolutionCount, 2);
        const std::vector<std::string> tail(host.calls.end() - 4, host.calls.end());
        EXPECT_EQ(tail, (std::vector<std::string>{"cursor 0", "message Ready", "idle", "close"}));
        EXPECT_EQ(CountFreeSquares(), 0);  // the pieces that stood stay in the grid
    }
}

// Stop while the tilings of a wide board are still being collected ends the
// search there, with nothing reported; the pieces standing at the stop stay
// on the board's squares, as any stopped search leaves them.
TEST_F(SearchModes, StopWhileAWideBoardIsSearchedEndsAtOnce) {
    struct StopHost : RecordingHost {
        void LetEventsThrough() override { StopRequested = true; }
    } host;
    SetRectangle(10, 6);
    AnalyseSymmetry();
    const std::vector<int32_t> squares(std::begin(BoardCells), std::end(BoardCells));
    Solve(host);
    EXPECT_EQ(SolutionCount, 0);
    EXPECT_TRUE(StopRequested);
    int covered = 0;
    for (int32_t c = 0; c < GridCells; ++c) {
        ASSERT_EQ(BoardCells[c] == -1, squares[c] == -1) << "cell " << c;
        covered += BoardCells[c] > 0;
    }
    EXPECT_GT(covered, 0);
    EXPECT_EQ(covered % 5, 0);
}

// Stop while a wide board's tilings are still being collected: the tilings
// whose place in the order is settled already are reported as usual, so the
// solutions file is a beginning of the full one, and the rest are counted as
// withheld. Stopped at once, nothing is settled yet.
TEST_F(SearchModes, StopWhileAWideBoardIsCollectedReportsABeginningOfTheFile) {
    struct StopHost : RecordingHost {
        int64_t stopAt = -1, calls = 0;
        void LetEventsThrough() override {
            if (CollectingTilings && ++calls == stopAt) StopRequested = true;
        }
    };
    SetRectangle(10, 6);
    AnalyseSymmetry();
    StopHost full;
    Solve(full);
    ASSERT_EQ(SolutionCount, 2339);
    EXPECT_EQ(WithheldTilings, 0);
    const int64_t allCalls = full.calls;
    size_t longest = 0;
    for (int64_t stopAt : {int64_t{1}, allCalls / 4, allCalls / 2, allCalls - 1}) {
        SCOPED_TRACE("stopped at events call " + std::to_string(stopAt) + " of " + std::to_string(allCalls));
        SetRectangle(10, 6);
        AnalyseSymmetry();
        StopHost host;
        host.stopAt = stopAt;
        Solve(host);
        EXPECT_TRUE(StopRequested);
        ASSERT_LE(host.blocks.size(), full.blocks.size());
        EXPECT_TRUE(std::equal(host.blocks.begin(), host.blocks.end(), full.blocks.begin()));
        EXPECT_EQ(SolutionCount + WithheldTilings, CollectedTilings);
        EXPECT_LE(CollectedTilings, 2339);
        if (stopAt == 1) {
            EXPECT_EQ(SolutionCount, 0);
        }
        longest = std::max(longest, host.blocks.size());
        // the report of the settled tilings ends on an empty board; with
        // none, the pieces standing at the stop stay
        if (SolutionCount > 0) {
            for (int32_t v : BoardCells) ASSERT_TRUE(v == 0 || v == -1);
        }
    }
    EXPECT_GT(longest, 0u) << "no stop reported anything";
}

// A board whose tilings are collected shows the first pieces tried on the
// board itself, as every search does: at each repaint while its tilings are
// collected, every piece in the grid lies on squares of the board in one of
// the orientations searched there. So for a board laid down another way, and
// for one searched by classes, whose piece 6 is held to some orientations.
// Stopped during the collection, they stay where they stood, as in any
// stopped search, and the board is the board it was.
TEST_F(SearchModes, ACollectedBoardShowsItsFirstPiecesOnTheBoardItself) {
    struct WatchingHost : RecordingHost {
        std::vector<int32_t> squares;  // the grid before the search
        int repaints = 0, stopAt = -1;
        std::string fault;
        void RepaintLive() override {
            if (!CollectingTilings) return;
            if (++repaints == stopAt) StopRequested = true;
            Check();
        }
        void Check() {
            std::vector<int32_t> cells[PieceCount + 1];
            for (int32_t c = 0; c < GridCells; ++c)
                if (BoardCells[c] > 0) {
                    if (squares[c] != 0) fault = "a piece off the board at cell " + std::to_string(c);
                    if (BoardCells[c] <= PieceCount) cells[BoardCells[c]].push_back(c);
                }
            for (int p = 1; p <= PieceCount; ++p) {
                if (cells[p].empty()) continue;
                bool known = false;
                for (int o = 1; o <= OrientationCount[p] && cells[p].size() == 5; ++o) {
                    bool same = true;
                    for (int j = 0; j < 5; ++j) same &= cells[p][j] - cells[p][0] == PieceOffsets[p][o][j];
                    known |= same;
                }
                if (!known) fault = "piece " + std::to_string(p) + " is no orientation searched";
            }
        }
    };
    struct Case {
        std::string what;
        int way;
        bool classes;  // 7x9 with 3 holes, unreduced; else a 6 x 6 board without symmetry
        int tilings;
    };
    std::vector<Case> cases;
    for (int way = 1; way < 8; ++way) cases.push_back({"laid down way " + std::to_string(way), way, false, 2070});
    cases.push_back({"by classes, as it is", 0, true, 704});
    cases.push_back({"by classes, laid down way 5", 5, true, 704});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int stopAt : {-1, 40}) {
            if (c.classes) {
                ASSERT_GE(LoadCatalogue("7x9 with 3 holes"), 0);
                AnalyseSymmetry();
                ListEveryTiling();
            } else {
                SetBoard({"..X...", "......", "......", "......", "......", "......"});
                AnalyseSymmetry();
            }
            const std::vector<std::string> board = BoardPicture();
            WatchingHost host;
            host.squares.assign(std::begin(BoardCells), std::end(BoardCells));
            host.stopAt = stopAt;
            Solve(host, SearchMode::Pruned, 1, PlanChoices{.Way = c.way});
            EXPECT_EQ(host.fault, "");
            EXPECT_GE(host.repaints, 40) << "the collection showed no pieces";
            if (stopAt < 0) {
                EXPECT_EQ(SolutionCount, c.tilings);
                EXPECT_EQ(CollectedTilings, c.tilings);
                for (int32_t v : BoardCells) ASSERT_TRUE(v == 0 || v == -1) << "pieces left on the board";
            } else {
                // nothing settled: the pieces standing at the stop stay, on the board's squares
                EXPECT_EQ(SolutionCount, 0);
                host.Check();
                EXPECT_EQ(host.fault, "");
                for (int32_t& v : BoardCells)
                    if (v > 0) v = 0;
            }
            EXPECT_EQ(BoardPicture(), board) << "the board is not the board it was";
        }
    }
}

// Boards that no set of the pieces can cover end with "Ready" without a
// single placement, where the plain search would run to exhaustion.
TEST_F(SearchModes, HopelessBoardsEndAtOnce) {
    struct Case {
        const char* what;
        std::initializer_list<const char*> rows;
        int piece10;  // OrientationCount[10]; -1: as the analysis sets it
    };
    const Case cases[] = {
        {"61 squares", {"...........", "...........", "...........", "...........", "...........", "......"}, -1},
        {"59 squares", {"...........", "...........", "...........", "...........", "...........", "...."}, -1},
        {"60 squares, piece 10 never allowed",
         {"............", "............", "............", "............", "............"},
         0},
        {"60 squares in pockets of 7 and 53",
         {"....X.......", "...X........", "XXX.........", "............", "............", "....."},
         -1},
        {"400 squares",
         {"....................", "....................", "....................", "....................",
          "....................", "....................", "....................", "....................",
          "....................", "....................", "....................", "....................",
          "....................", "....................", "....................", "....................",
          "....................", "....................", "....................", "...................."},
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetBoard(c.rows);
        AnalyseSymmetry();
        if (c.piece10 >= 0) OrientationCount[10] = c.piece10;
        RecordingHost host;
        host.recordPaint = true;
        host.cursor = 7;
        Solve(host);
        EXPECT_EQ(SolutionCount, 0);
        EXPECT_EQ(PlacementCount, 0);
        EXPECT_TRUE(StopRequested);
        EXPECT_EQ(host.calls,
                  (std::vector<std::string>{"cursor -11", "searching", "cursor 7", "message Ready", "idle", "close"}));
        for (int32_t v : BoardCells) ASSERT_TRUE(v == 0 || v == -1);
    }
}

}  // namespace
