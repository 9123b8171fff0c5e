// Every way of searching against the plain first-free-square search: on
// boards chosen so that each way takes them, the solutions file must be the
// plain search's byte for byte, the exact mode must take its very steps, and
// the pruned mode no more.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "boards.h"
#include "choose_way.h"
#include "plain_search.h"
#include "turned_boards.h"

namespace {

// What a search leaves: the solutions file's bytes and the placements made.
struct Outcome {
    std::string file;
    int64_t placements = 0;
    SearchPlan plan;
};

void AddBlock(std::string& file, int32_t number) {
    ForEachSolutionLine(number, [&](const std::string& line) { file += line + "\r\n"; });
}

Outcome Reference() {
    Outcome run;
    int32_t number = 0;
    run.placements = PlainSearch([&] { AddBlock(run.file, ++number); }).placements;
    return run;
}

// The choices the searches below make as fixed, for as long as a
// TurnedEveryWay, CrossForced or CrossWaysDealtOut lives.
PlanChoices Fixed;

// `watched`: the host watches the solutions come in, as the window does.
Outcome Engine(SearchMode mode, int jobs, bool watched = true) {
    struct FileHost : SolveHost {
        std::string file;
        bool watched = true;
        void ReportTiling() override { AddBlock(file, ++SolutionCount); }
        bool WatchesSolutions() const override { return watched; }
    } host;
    host.watched = watched;
    const SearchPlan plan = Solve(host, mode, jobs, Fixed);
    return {host.file, PlacementCount, plan};
}

struct Board {
    const char* what;
    std::vector<const char*> rows;  // empty: the catalogue board named `what`
};

// Puts the board into the grid, ready to search, as the window would.
void Load(const Board& b) {
    if (b.rows.empty()) {
        ASSERT_GE(LoadCatalogue(b.what), 0);
    } else {
        SetBoard(b.rows);
    }
    AnalyseSymmetry();
}

class SearchPaths : public EngineWithView {};

// The ways a board can be searched: the whole-board walk on one to four
// words (the catalogue's 3 x 20 takes two, Holy cross three), the wide-board
// path (pruned; Rhomp missing corner is wider than tall, as is the 8 x 5),
// and the walk on the grid for boards whose box is too large for a
// whole-board picture. The ring cannot be covered: pruned, it ends at once,
// and in exact mode the grid walk must still take every plain step. Each in
// one thread and split over two, where the grid walk stays in one. Each row
// names the plan its board gets, pruned, in one thread and in two (where the
// host watches the solutions, as the window does); in exact mode every
// board is walked as it is.
TEST_F(SearchPaths, EveryPathWritesThePlainSearchsFileWithItsSteps) {
    struct Row {
        Board board;
        const char* pruned[2];  // the plan in one thread, in two
    };
    const Row rows[] = {
        {{"3x20 rectangle", {}}, {"whole board, 1 thread", "by the X, 2 threads, sorted"}},
        {{"Holy cross", {}}, {"whole board, 1 thread", "by classes, 2 threads, sorted"}},
        {{"Rhomp missing corner", {}}, {"laid down upside down, 1 thread, sorted", "by the X, 2 threads, sorted"}},
        {{"1 word: 3 x 15",
          {"...", "...", "...", "...", "...", "...", "...", "...", "...", "...", "...", "...", "...", "...", "..."}},
         {"whole board, 1 thread", "whole board, 2 threads"}},
        {{"4 words: 3 x 10 and 5 x 5",
          {"...XXXXXXX", "...XXXXXXX", "...XXXXXXX", "...XXXXXXX", "...XXXXXXX", "...XXXXXXX", "...XXXXXXX",
           "...XXXXXXX", "...XXXXXXX", "...XXXXXXX", "XXXXXXXXXX", "XXXXXXXXXX", "XXXXXXXXXX", "XXXXXXXXXX",
           "XXXXXXXXXX", "XXXXX.....", "XXXXX.....", "XXXXX.....", "XXXXX.....", "XXXXX....."}},
         {"whole board, 1 thread", "whole board, 2 threads"}},
        {{"wide: 8 x 5", {"........", "........", "........", "........", "........"}},
         {"laid down transposed, 1 thread, sorted", "laid down transposed, 2 threads, sorted"}},
        {{"too large: ring of width two along the 22 x 22 grid's edge",
          {"......................", "......................", "..XXXXXXXXXXXXXXXXXX..", "..XXXXXXXXXXXXXXXXXX..",
           "..XXXXXXXXXXXXXXXXXX..", "..XXXXXXXXXXXXXXXXXX..", "..XXXXXXXXXXXXXXXXXX..", "..XXXXXXXXXXXXXXXXXX..",
           "..XXXXXXXXXXXXXXXXXX..", "..XXXXXXXXXXXXXXXXXX..", "..XXXXXXXXXXXXXXXXXX..", "..XXXXXXXXXXXXXXXXXX..",
           "..XXXXXXXXXXXXXXXXXX..", "..XXXXXXXXXXXXXXXXXX..", "..XXXXXXXXXXXXXXXXXX..", "..XXXXXXXXXXXXXXXXXX..",
           "..XXXXXXXXXXXXXXXXXX..", "..XXXXXXXXXXXXXXXXXX..", "..XXXXXXXXXXXXXXXXXX..", "..XXXXXXXXXXXXXXXXXX..",
           "......................", "......................"}},
         {"none (the board cannot be covered)", "none (the board cannot be covered)"}},
        {{"too large: diagonal staircase",
          {"...XXXXXXXXX", "...XXXXXXXXX", "...XXXXXXXXX", "...XXXXXXXXX", "...XXXXXXXXX", "XXXXXXXXXXXX",
           "XXXXXXXXXXXX", "XXXXXXXXXXXX", "XXX...XXXXXX", "XXX...XXXXXX", "XXX...XXXXXX", "XXX...XXXXXX",
           "XXX...XXXXXX", "XXXXXXXXXXXX", "XXXXXXXXXXXX", "XXXXXXXXXXXX", "XXXXXX...XXX", "XXXXXX...XXX",
           "XXXXXX...XXX", "XXXXXX...XXX", "XXXXXX...XXX", "XXXXXXXXXXXX", "XXXXXXXXXXXX", "XXXXXXXXXXXX",
           "XXXXXXXXX...", "XXXXXXXXX...", "XXXXXXXXX...", "XXXXXXXXX...", "XXXXXXXXX..."}},
         {"on the grid, 1 thread", "on the grid, 1 thread"}},
        {{"too large: 55 squares, one piece left out",
          {"...XXXXXXXX", "...XXXXXXXX", "...XXXXXXXX", "...XXXXXXXX", "...XXXXXXXX", "...XXXXXXXX", "...XXXXXXXX",
           "...XXXXXXXX", "...XXXXXXXX", "...XXXXXXXX", "XXXXXXXXXXX", "XXXXXXXXXXX", "XXXXXXXXXXX", "XXXXXXXXXXX",
           "XXXXXXXXXXX", "XXXXXXXXXXX", "XXXXXXXXXXX", "XXXXXXXXXXX", "XXXXXXXXXXX", "XXXXXXXXXXX", "XXXXXX.....",
           "XXXXXX.....", "XXXXXX.....", "XXXXXX.....", "XXXXXX....."}},
         {"on the grid, 1 thread", "on the grid, 1 thread"}},
    };
    for (const Row& row : rows) {
        const Board& b = row.board;
        SCOPED_TRACE(b.what);
        Load(b);
        // the search sets up a piece table of its own, never the program's
        const OrientationTable pieces = OrientationTable::FromProgram();
        const Outcome plain = Reference();
        for (int32_t v : BoardCells) ASSERT_TRUE(v == 0 || v == -1) << "the reference left pieces behind";
        for (SearchMode mode : {SearchMode::ExactSteps, SearchMode::Pruned})
            for (int jobs : {1, 2}) {
                SCOPED_TRACE(std::string(mode == SearchMode::Pruned ? "pruned" : "exact steps") + ", " +
                             std::to_string(jobs) + " threads");
                const Outcome run = Engine(mode, jobs);
                const std::string plan = DescribePlan(run.plan);
                const bool tooLarge = std::string(b.what).starts_with("too large");
                if (mode == SearchMode::ExactSteps)
                    EXPECT_EQ(plan, std::string("every step, ") + (tooLarge    ? "on the grid, 1 thread"
                                                                   : jobs == 1 ? "whole board, 1 thread"
                                                                               : "whole board, 2 threads"));
                else
                    EXPECT_EQ(plan, row.pruned[jobs - 1]);
                EXPECT_TRUE(run.file == plain.file) << "the solutions files differ";
                EXPECT_TRUE(OrientationTable::FromProgram() == pieces) << "the piece table is not as it was";
                if (mode == SearchMode::ExactSteps)
                    EXPECT_EQ(run.placements, plain.placements);
                else
                    EXPECT_LE(run.placements, plain.placements);
                for (int32_t v : BoardCells) ASSERT_TRUE(v == 0 || v == -1);
            }
    }
}

// Every board is searched by the cross wherever it may be (1), or nowhere
// (0), for as long as this lives; then the search chooses again.
struct CrossForced {
    explicit CrossForced(int forced = 1) { Fixed.Cross = forced; }
    ~CrossForced() { Fixed.Cross = -1; }
};

// Lays every board down the way given for as long as it lives, then lets
// the search choose again.
struct TurnedEveryWay {
    explicit TurnedEveryWay(int way) { Fixed.Way = way; }
    ~TurnedEveryWay() { Fixed.Way = -1; }
};

// The board and the piece table as they are when this is made: a choice or
// a search must leave both so.
class AsItWas {
public:
    AsItWas() : board_(BoardPicture()), pieces_(OrientationTable::FromProgram()) {}
    void ExpectSo() const {
        EXPECT_EQ(BoardPicture(), board_) << "the board is not as it was";
        EXPECT_TRUE(OrientationTable::FromProgram() == pieces_) << "the piece table is not as it was";
    }

private:
    std::vector<std::string> board_;
    OrientationTable pieces_;
};

// Searches the board in the grid laid down each of the eight ways, in one
// thread and two: each must write `file` and leave the board as it was. With
// `collected`, every way, the board as it is too, must collect its tilings
// first (by classes, or by the cross): it shows no tiling before all are
// found. A collection that fails falls back to the search on the board as
// it is, which writes the same file, only slower. `watched`: the host
// watches the tilings come in.
void ExpectEveryWayWritesTheFile(const std::string& file, bool collected = false, bool watched = true) {
    const std::vector<std::string> board = BoardPicture();
    for (int way = 0; way < 8; ++way)
        for (int jobs : {1, 2}) {
            SCOPED_TRACE("way " + std::to_string(way) + ", " + std::to_string(jobs) + " threads");
            const TurnedEveryWay turned(way);
            const Outcome run = Engine(SearchMode::Pruned, jobs, watched);
            EXPECT_TRUE(run.file == file) << "the solutions files differ";
            if (collected) {
                EXPECT_EQ(CollectedTilings, SolutionCount) << "not collected";
            }
            for (int32_t v : BoardCells) ASSERT_TRUE(v == 0 || v == -1);
            EXPECT_EQ(BoardPicture(), board) << "the board is not back as it was";
        }
}

}  // namespace

// A board laid down any of the eight ways (upside down, mirrored, either and
// transposed) is searched there and reported in the order of the search on
// the board itself, in one thread or two. On a board without symmetry, and
// on a rectangle, where piece 10 must keep exactly the images of the
// orientations the analysis left it, the solutions file is the plain
// search's. So too searched by the cross, for a host that only keeps the
// tilings: a board of 60 squares then collects them from the walks that
// start at each placement of the cross; the others, which have tilings
// without it, are searched as ever.
TEST_F(SearchPaths, EveryWayOfLayingTheBoardDownWritesThePlainSearchsFile) {
    const Board boards[] = {
        {"6 x 6 less a square: no symmetry", {"..X...", "......", "......", "......", "......", "......"}},
        {"Halter with a square of its bar moved: 60 squares, no symmetry",
         {".......", ".......", ".......", ".......", "XX.X.XX", "XX..XXX", ".......", ".......", ".......",
          "......."}},
        {"5 x 6: piece 10 held to one quarter", {"......", "......", "......", "......", "......"}},
        // as it is, on two words of more than 14 squares a row, whose taken
        // squares take both words in the table of dead positions
        {"6 x 5 in a box of 15 x 5",
         {"......XXXXXXXXX", "......XXXXXXXXX", "......XXXXXXXXX", "......XXXXXXXXX", "......XXXXXXXXX"}},
    };
    for (const Board& b : boards) {
        SCOPED_TRACE(b.what);
        Load(b);
        const Outcome plain = Reference();
        ASSERT_FALSE(plain.file.empty());
        ExpectEveryWayWritesTheFile(plain.file);
        SCOPED_TRACE("by the cross");
        const CrossForced cross;
        ExpectEveryWayWritesTheFile(plain.file, CountFreeSquares() == 5 * PieceCount, false);
    }
}

// The way each board is searched: as it is when its tree is small or the
// board has one way of lying along its short side; transposed when it is
// wide; and another way when that makes the tree many times smaller. The
// drawn board below takes over 4 million steps from its ragged top, under
// 700,000 from its right-hand side.
TEST_F(SearchPaths, TheSearchLaysABoardDownTheWayItsTreeIsSmallest) {
    const struct {
        Board board;
        int way;  // -1: any but 0
    } cases[] = {
        {{"6x10 rectangle", {}}, 0},
        {{"8x8 without corners", {}}, 0},
        {{"6 x 6 less a square: a small tree", {"..X...", "......", "......", "......", "......", "......"}}, 0},
        {{"10 x 6: wide", {"..........", "..........", "..........", "..........", "..........", ".........."}}, 4},
        {{"60 squares, ragged top",
          {"X...XXXXX", "X........", ".........", ".........", ".........", ".........", ".........", "XXXXXXX..",
           "XXXXXXX.."}},
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.board.what);
        Load(c.board);
        const std::vector<std::string> before = BoardPicture();
        const int way = ChooseTurn(SearchBoard::FromProgram());
        if (c.way >= 0)
            EXPECT_EQ(way, c.way);
        else
            EXPECT_NE(way, 0);
        EXPECT_EQ(BoardPicture(), before) << "the board is not back as it was";
    }
}

// Where the search may be made by the cross, that is judged with the ways,
// and taken where it looks cheapest: the 6 x 10 rectangle and the 8 x 8
// board with a hole in the middle take a third of the placements or fewer by
// the cross, the Sloping haert twice as many as by classes, and the drawn
// board without symmetry two thirds as many as by the best other way. The
// second drawn board looks cheapest by the cross on a first sample of that
// way, which a second one belies: searched so, it takes 1.4 times the
// placements of the way chosen. Either way the board is as it was.
TEST_F(SearchPaths, TheSearchIsMadeByTheCrossWhereThatLooksCheapest) {
    const struct {
        Board board;
        bool cross;
    } cases[] = {
        {{"6x10 rectangle", {}}, true},
        {{"8x8 hole in middle", {}}, true},
        {{"Sloping haert", {}}, false},
        {{"60 squares, no symmetry",
          {".......X", "........", "........", "........", "........", ".......X", ".......X", "......XX", "XX.XXXXX"}},
         true},
        {{"60 squares, no symmetry, a cross that looks cheap at first",
          {"XXXX.XX.", "XXX.....", "........", "........", "........", "........", "........", "X.......", "XX......"}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.board.what);
        Load(c.board);
        const AsItWas before;
        bool cross = !c.cross;
        ChooseTurn(SearchBoard::FromProgram(), &cross);
        EXPECT_EQ(cross, c.cross);
        before.ExpectSo();
    }
}

// A walk from a cross names it in the keys of the positions it meets
// before it reaches the cross; on a board laid down 12 squares wide, or
// wider, the keys have no room for that, and such a walk remembers none of
// those positions. Its file must still be the one the search laid down
// there without the cross writes, every tiling collected.
TEST_F(SearchPaths, AWalkFromACrossTheKeysCannotNameWritesTheSameFile) {
    Load({"60 squares 12 wide, no symmetry",
          {"............", "XXXXXX......", "XXXXXX......", "XXXXXX......", "XXXXXX......", "XXXXXX......",
           "XXXXXX......", "XXXXXX......", "XXXXXX......"}});
    const TurnedEveryWay asItIs(0);
    const Outcome plain = [] {
        const CrossForced never(0);
        return Engine(SearchMode::Pruned, 1, false);
    }();
    ASSERT_EQ(SolutionCount, 848);
    const CrossForced cross;
    for (int jobs : {1, 2}) {
        SCOPED_TRACE(std::to_string(jobs) + " threads");
        const Outcome run = Engine(SearchMode::Pruned, jobs, false);
        EXPECT_TRUE(run.file == plain.file) << "the solutions files differ";
        EXPECT_EQ(CollectedTilings, SolutionCount) << "not collected";
    }
}

// One board for each kind of symmetry group: the full one, a rectangle's, a
// quarter turn's, a half turn alone and one mirror.
const char* const SymmetricBoards[] = {"8x8 hole in middle", "Halter", "short mill", "7x9 with 3 holes", "Large hook"};

// Every tiling of a symmetric board of 60 squares, listed unreduced, is
// found by classes, laid down any way, in one thread as in two: each tiling
// found stands for all its images, which must be the plain search's file,
// every tiling once and in its order. So too by the cross, for a host that
// only keeps the tilings: one placement of the cross of each set the
// symmetries map onto one another stands for them all, and a tiling whose
// cross lies on an axis is found from it as its own image as well.
TEST_F(SearchPaths, UnreducedSymmetricBoardsAreFoundByClassesOrByTheCrossWithThePlainSearchsFile) {
    for (const char* name : SymmetricBoards) {
        SCOPED_TRACE(name);
        Load({name, {}});
        ListEveryTiling();
        const Outcome plain = Reference();
        ASSERT_FALSE(plain.file.empty());
        ExpectEveryWayWritesTheFile(plain.file, true);
        SCOPED_TRACE("by the cross");
        const CrossForced cross;
        ExpectEveryWayWritesTheFile(plain.file, true, false);
    }
}

// A symmetric board of 60 squares lists one tiling of each class. Searched in
// one thread for a host that only keeps the solutions, it is searched by
// classes, as in two threads, and must write the plain search's file; for a
// host that watches them come in, the tilings are reported as they are
// found. Searched by the cross, laid down any way, each tiling found is kept
// as those of its images in which piece 10 lies as the analysis allows. The
// same boards as above, reduced.
TEST_F(SearchPaths, AReducedSymmetricBoardIsFoundByClassesOrByTheCrossUnlessSomeoneWatches) {
    for (const char* name : SymmetricBoards) {
        SCOPED_TRACE(name);
        Load({name, {}});
        const Outcome plain = Reference();
        ASSERT_FALSE(plain.file.empty());
        for (bool watched : {false, true}) {
            SCOPED_TRACE(watched ? "watched" : "kept");
            const Outcome run = Engine(SearchMode::Pruned, 1, watched);
            EXPECT_TRUE(run.file == plain.file) << "the solutions files differ";
            EXPECT_EQ(CollectedTilings, watched ? 0 : SolutionCount) << "searched the other way";
            for (int32_t v : BoardCells) ASSERT_TRUE(v == 0 || v == -1);
        }
        SCOPED_TRACE("by the cross");
        const CrossForced cross;
        ExpectEveryWayWritesTheFile(plain.file, true, false);
    }
}

namespace {

// Where the search is made by the cross, its crosses are dealt out over the
// eight ways for as long as this lives.
struct CrossWaysDealtOut {
    CrossWaysDealtOut() { Fixed.DealCrosses = true; }
    ~CrossWaysDealtOut() { Fixed.DealCrosses = false; }
};

}  // namespace

// Each cross may be laid down its own way: the tilings of the walks from all
// of them, laid down each their own way, are merged into the order of the
// plain search. With the crosses dealt out over the eight ways, on a board
// without symmetry and on symmetric ones, reduced and listed unreduced, in
// one thread and in two, the solutions file is the plain search's, every
// tiling collected, and the board and the piece table are as they were.
TEST_F(SearchPaths, CrossesLaidDownEachTheirOwnWayWriteThePlainSearchsFile) {
    const struct {
        Board board;
        bool unreduced;
    } cases[] = {
        {{"Halter with a square of its bar moved: no symmetry",
          {".......", ".......", ".......", ".......", "XX.X.XX", "XX..XXX", ".......", ".......", ".......",
           "......."}},
         false},
        // laid down across, its picture takes one word instead of two
        {{"4x15 rectangle", {}}, false},
        {{SymmetricBoards[0], {}}, false},
        {{SymmetricBoards[2], {}}, false},
        {{SymmetricBoards[3], {}}, true},
        {{SymmetricBoards[4], {}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.board.what) + (c.unreduced ? ", unreduced" : ""));
        Load(c.board);
        if (c.unreduced) {
            ListEveryTiling();
        }
        const Outcome plain = Reference();
        ASSERT_FALSE(plain.file.empty());
        const AsItWas before;
        const CrossForced cross;
        const CrossWaysDealtOut dealt;
        for (int jobs : {1, 2}) {
            SCOPED_TRACE(std::to_string(jobs) + " threads");
            const Outcome run = Engine(SearchMode::Pruned, jobs, false);
            EXPECT_TRUE(run.file == plain.file) << "the solutions files differ";
            EXPECT_EQ(CollectedTilings, SolutionCount) << "not collected";
            before.ExpectSo();
        }
    }
}

// A large search by the cross is judged with each cross laid down the way
// its own sample finds cheapest, and made so where that looks much cheaper
// than any way from the first free square. The drawn board below then takes
// 3.1 million placements, its crosses laid down in several ways, instead of
// 7.4 million from the first free square, the cheapest of the other ways.
// The 6 x 10 rectangle's search is too small to be worth judging so, and
// the Sloping haert's by classes looks cheap enough (and is: 649,000
// placements against 1.02 million so). Either way the board and the piece
// table are as they were. The samples made in several threads make the
// same choice.
TEST_F(SearchPaths, ALargeSearchByTheCrossLaysEachCrossDownTheWayThatLooksCheapest) {
    const struct {
        Board board;
        bool eachItsOwnWay;
    } cases[] = {
        {{"60 squares, no symmetry",
          {"X.......", "X.......", "........", "........", "........", "........", "........", "XX......"}},
         true},
        {{"6x10 rectangle", {}}, false},
        {{"Sloping haert", {}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.board.what);
        Load(c.board);
        const AsItWas before;
        bool cross = false;
        CrossWays ways;
        const int way = ChooseTurn(SearchBoard::FromProgram(), &cross, &ways);
        EXPECT_EQ(ways.Any(), c.eachItsOwnWay);
        if (c.eachItsOwnWay) {
            EXPECT_TRUE(cross);
            int used = 0;
            for (const auto& crosses : ways.Classes) used += !crosses.empty();
            EXPECT_GE(used, 2) << "the crosses are all laid down one way";
        }
        before.ExpectSo();
        for (int jobs : {2, 3}) {
            SCOPED_TRACE(std::to_string(jobs) + " threads");
            bool crossToo = !cross;
            CrossWays waysToo;
            EXPECT_EQ(ChooseTurn(SearchBoard::FromProgram(), &crossToo, &waysToo, jobs), way);
            EXPECT_EQ(crossToo, cross);
            for (int w = 0; w < 8; ++w) EXPECT_EQ(waysToo.Classes[w], ways.Classes[w]) << "way " << w;
            before.ExpectSo();
        }
    }
}
