// Every way of searching against the plain first-free-square search: on
// boards chosen so that each way takes them, the solutions file must be the
// plain search's byte for byte, the exact mode must take its very steps, and
// the pruned mode no more.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boards.h"
#include "plain_search.h"

namespace {

// What a search leaves: the solutions file's bytes and the placements made.
struct Outcome {
    std::string file;
    int64_t placements = 0;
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

Outcome Engine(SearchMode mode, int jobs) {
    struct FileHost : SolveHost {
        std::string file;
        void SolutionFound() override { AddBlock(file, ++SolutionCount); }
    } host;
    Solve(host, mode, jobs);
    return {host.file, PlacementCount};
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
        for (int32_t& v : BoardCells) v = -1;
        BoardHeight = static_cast<int32_t>(b.rows.size());
        BoardWidth = static_cast<int32_t>(std::string(b.rows[0]).size());
        for (int r = 0; r < BoardHeight; ++r)
            for (int c = 0; c < BoardWidth; ++c)
                if (b.rows[r][c] == '.') BoardCells[Cell(r, c)] = 0;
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
// one thread and split over two, where the grid walk stays in one.
TEST_F(SearchPaths, EveryPathWritesThePlainSearchsFileWithItsSteps) {
    const Board boards[] = {
        {"3x20 rectangle", {}},
        {"Holy cross", {}},
        {"Rhomp missing corner", {}},
        {"1 word: 3 x 15",
         {"...", "...", "...", "...", "...", "...", "...", "...", "...", "...", "...", "...", "...", "...", "..."}},
        {"4 words: 3 x 10 and 5 x 5",
         {"...XXXXXXX", "...XXXXXXX", "...XXXXXXX", "...XXXXXXX", "...XXXXXXX", "...XXXXXXX", "...XXXXXXX",
          "...XXXXXXX", "...XXXXXXX", "...XXXXXXX", "XXXXXXXXXX", "XXXXXXXXXX", "XXXXXXXXXX", "XXXXXXXXXX",
          "XXXXXXXXXX", "XXXXX.....", "XXXXX.....", "XXXXX.....", "XXXXX.....", "XXXXX....."}},
        {"wide: 8 x 5", {"........", "........", "........", "........", "........"}},
        {"too large: ring of width two along the 22 x 22 grid's edge",
         {"......................", "......................", "..XXXXXXXXXXXXXXXXXX..", "..XXXXXXXXXXXXXXXXXX..",
          "..XXXXXXXXXXXXXXXXXX..", "..XXXXXXXXXXXXXXXXXX..", "..XXXXXXXXXXXXXXXXXX..", "..XXXXXXXXXXXXXXXXXX..",
          "..XXXXXXXXXXXXXXXXXX..", "..XXXXXXXXXXXXXXXXXX..", "..XXXXXXXXXXXXXXXXXX..", "..XXXXXXXXXXXXXXXXXX..",
          "..XXXXXXXXXXXXXXXXXX..", "..XXXXXXXXXXXXXXXXXX..", "..XXXXXXXXXXXXXXXXXX..", "..XXXXXXXXXXXXXXXXXX..",
          "..XXXXXXXXXXXXXXXXXX..", "..XXXXXXXXXXXXXXXXXX..", "..XXXXXXXXXXXXXXXXXX..", "..XXXXXXXXXXXXXXXXXX..",
          "......................", "......................"}},
        {"too large: diagonal staircase",
         {"...XXXXXXXXX", "...XXXXXXXXX", "...XXXXXXXXX", "...XXXXXXXXX", "...XXXXXXXXX", "XXXXXXXXXXXX",
          "XXXXXXXXXXXX", "XXXXXXXXXXXX", "XXX...XXXXXX", "XXX...XXXXXX", "XXX...XXXXXX", "XXX...XXXXXX",
          "XXX...XXXXXX", "XXXXXXXXXXXX", "XXXXXXXXXXXX", "XXXXXXXXXXXX", "XXXXXX...XXX", "XXXXXX...XXX",
          "XXXXXX...XXX", "XXXXXX...XXX", "XXXXXX...XXX", "XXXXXXXXXXXX", "XXXXXXXXXXXX", "XXXXXXXXXXXX",
          "XXXXXXXXX...", "XXXXXXXXX...", "XXXXXXXXX...", "XXXXXXXXX...", "XXXXXXXXX..."}},
        {"too large: 55 squares, one piece left out",
         {"...XXXXXXXX", "...XXXXXXXX", "...XXXXXXXX", "...XXXXXXXX", "...XXXXXXXX", "...XXXXXXXX", "...XXXXXXXX",
          "...XXXXXXXX", "...XXXXXXXX", "...XXXXXXXX", "XXXXXXXXXXX", "XXXXXXXXXXX", "XXXXXXXXXXX", "XXXXXXXXXXX",
          "XXXXXXXXXXX", "XXXXXXXXXXX", "XXXXXXXXXXX", "XXXXXXXXXXX", "XXXXXXXXXXX", "XXXXXXXXXXX", "XXXXXX.....",
          "XXXXXX.....", "XXXXXX.....", "XXXXXX.....", "XXXXXX....."}},
    };
    for (const Board& b : boards) {
        SCOPED_TRACE(b.what);
        Load(b);
        const Outcome plain = Reference();
        for (int32_t v : BoardCells) ASSERT_TRUE(v == 0 || v == -1) << "the reference left pieces behind";
        for (SearchMode mode : {SearchMode::ExactSteps, SearchMode::Pruned})
            for (int jobs : {1, 2}) {
                SCOPED_TRACE(std::string(mode == SearchMode::Pruned ? "pruned" : "exact steps") + ", " +
                             std::to_string(jobs) + " threads");
                const Outcome run = Engine(mode, jobs);
                EXPECT_TRUE(run.file == plain.file) << "the solutions files differ";
                if (mode == SearchMode::ExactSteps)
                    EXPECT_EQ(run.placements, plain.placements);
                else
                    EXPECT_LE(run.placements, plain.placements);
                for (int32_t v : BoardCells) ASSERT_TRUE(v == 0 || v == -1);
            }
    }
}

}  // namespace
