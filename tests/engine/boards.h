// Small helpers for engine tests: boards drawn as text, and a host that
// records what the search asks of the outside world.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "solutionfile.h"
#include "solver.h"
#include "stukjes.h"
#include "turned_boards.h"

// Writes a board into the grid from rows of '.' (square) and anything else
// (none), keeping the grid's invariant (everything else -1). The one way the
// engine tests draw a board.
template <typename Rows>
void SetBoard(const Rows& rows) {
    for (int32_t& v : BoardCells) v = -1;
    BoardHeight = static_cast<int32_t>(std::size(rows));
    BoardWidth = 0;
    int r = 0;
    for (const auto& row : rows) {
        const std::string s(row);
        BoardWidth = std::max<int32_t>(BoardWidth, static_cast<int32_t>(s.size()));
        for (size_t c = 0; c < s.size(); ++c)
            if (s[c] == '.') BoardCells[Cell(r, static_cast<int>(c))] = 0;
        ++r;
    }
}
inline void SetBoard(std::initializer_list<const char*> rows) { SetBoard<std::initializer_list<const char*>>(rows); }

// Gives piece 10 all its orientations, after AnalyseSymmetry: the search
// then lists every tiling, unreduced by the board's symmetries.
inline void ListEveryTiling() {
    SetDefaultOrientationsOfPiece10();
    OrientationCount[10] = MaxOrientations;
}

// The grid's board as rows of '.' (free), 'X' (blocked) or the piece letter.
inline std::vector<std::string> BoardPicture() {
    std::vector<std::string> rows;
    for (int r = 0; r < BoardHeight; ++r) {
        std::string s;
        for (int c = 0; c < BoardWidth; ++c) {
            const int v = BoardCells[Cell(r, c)];
            s += v < 0 ? 'X' : v == 0 ? '.' : CellChar(v);
        }
        rows.push_back(s);
    }
    return rows;
}

inline int LoadCatalogue(const std::string& name) {
    for (int i = 0; i <= LastPuzzel; ++i)
        if (Puzzels[i].Name == name) {
            LoadPuzzel(Puzzels[i]);
            return i;
        }
    return -1;
}

// Keeps what the engine shows outside a search: the symmetry class text and
// the messages of the analysis's fallback.
struct RecordingView : EngineView {
    std::string symmetry = "(not set)";
    std::vector<std::string> messages;
    void SetCaption(const std::string&) override {}
    void SetSymmetryText(const std::string& t) override { symmetry = t; }
    void Announce(const std::string& t) override { messages.push_back(t); }
};

// A fresh piece table and catalogue, with the recording view installed.
class EngineWithView : public ::testing::Test {
protected:
    RecordingView view;
    void SetUp() override {
        InitPieces();
        SetEngineView(&view);
    }
    void TearDown() override { SetEngineView(nullptr); }
};

// Records each call as a line of text, and keeps the solutions as text blocks.
class RecordingHost : public SolveHost {
public:
    std::vector<std::string> calls;
    std::vector<std::string> blocks;  // solution blocks as the file would hold them, LF instead of CR LF
    int stopAfter = -1;               // set StopRequested after this many solutions, as the dialog's Stop does
    bool recordPaint = false;
    int16_t cursor = crDefault;

    void ReportTiling() override {
        ++SolutionCount;
        std::string block;
        ForEachSolutionLine(SolutionCount, [&](const std::string& line) { block += line + "\n"; });
        blocks.push_back(block);
        calls.push_back("solution");
        if (stopAfter >= 0 && SolutionCount >= stopAfter) StopRequested = true;
    }
    void SquareChanged(int32_t cell) override {
        if (recordPaint) calls.push_back("paint " + std::to_string(cell));
    }
    void RepaintLive() override {
        if (recordPaint) calls.push_back("repaint");
    }
    void LetEventsThrough() override {
        if (recordPaint) calls.push_back("messages");
    }
    int16_t GetCursor() override { return cursor; }
    void SetCursor(int16_t c) override {
        cursor = c;
        calls.push_back("cursor " + std::to_string(c));
    }
    void SetSearching(bool on) override { calls.push_back(on ? "searching" : "idle"); }
    void Announce(const std::string& text) override { calls.push_back("message " + text); }
    void CloseSolutionFile() override { calls.push_back("close"); }
};

// Analyses the board in the grid and searches it to exhaustion.
inline int SolveCount(bool allOrientations = false, SearchMode mode = SearchMode::Pruned) {
    AnalyseSymmetry();
    if (allOrientations) ListEveryTiling();
    RecordingHost host;
    Solve(host, mode);
    return SolutionCount;
}
