// The search of a board's completions; see completions.h.
#include "completions.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "estimate.h"
#include "lay_down.h"
#include "notiling.h"
#include "classes_cross.h"
#include "search_board.h"
#include "tunables.h"
#include "whole_board.h"
#include "whole_walk.h"

namespace {

// The piece table as it is, kept aside while a search of completions sets
// it up its own way, and put back however the search ends.
struct SavedPieceTable {
    int32_t Offsets[PieceCount + 1][9][5];
    int32_t Count[PieceCount + 1];
    SavedPieceTable() {
        std::memcpy(Offsets, PieceOffsets, sizeof Offsets);
        std::copy(std::begin(OrientationCount), std::end(OrientationCount), Count);
    }
    ~SavedPieceTable() {
        std::memcpy(PieceOffsets, Offsets, sizeof Offsets);
        std::copy(std::begin(Count), std::end(Count), OrientationCount);
    }
    SavedPieceTable(const SavedPieceTable&) = delete;
    SavedPieceTable& operator=(const SavedPieceTable&) = delete;
};

// For as long as it lives, the squares of the pieces in place are blocked
// (-1) in the grid, and the pieces in place have no orientation: the board
// the search sees is the free squares, to be covered by the other pieces.
// Afterwards those squares are free again, and the piece table is as it was.
class FreeSquaresOnly {
public:
    // `anyOne`: only one completion is wanted, any one. Piece 10 is then
    // limited as the symmetry of the free squares allows, which keeps at
    // least one tiling of every set that the symmetries map onto one
    // another; otherwise it gets all eight orientations.
    explicit FreeSquaresOnly(bool anyOne) {
        bool inPlace[PieceCount + 1] = {};
        for (int32_t cell = 0; cell < GridCells; ++cell)
            if (PiecesInPlace[cell] > 0 && BoardCells[cell] == 0) {
                inPlace[PiecesInPlace[cell]] = true;
                BoardCells[cell] = -1;
            }
        SetDefaultOrientationsOfPiece10();
        OrientationCount[10] = 8;
        if (anyOne) {
            // Quietly: the class text shown is the board's own.
            EngineView* view = GetEngineView();
            SetEngineView(nullptr);
            AnalyseSymmetry();
            SetEngineView(view);
        }
        for (int p = 1; p <= PieceCount; ++p)
            if (inPlace[p]) OrientationCount[p] = 0;
    }
    ~FreeSquaresOnly() {
        for (int32_t cell = 0; cell < GridCells; ++cell)
            if (PiecesInPlace[cell] > 0 && BoardCells[cell] == -1) BoardCells[cell] = 0;
    }
    FreeSquaresOnly(const FreeSquaresOnly&) = delete;
    FreeSquaresOnly& operator=(const FreeSquaresOnly&) = delete;

private:
    SavedPieceTable saved_;
};

// A host that passes everything on to the host it wraps; the wrappers
// below change only what they must.
class PassingOn : public SolveHost {
public:
    explicit PassingOn(SolveHost& host) : host_(host) {}
    void ReportTiling() override { host_.ReportTiling(); }
    void SquareChanged(int32_t cellIndex) override { host_.SquareChanged(cellIndex); }
    void RepaintLive() override { host_.RepaintLive(); }
    void LetEventsThrough() override { host_.LetEventsThrough(); }
    int16_t GetCursor() override { return host_.GetCursor(); }
    void SetCursor(int16_t cursor) override { host_.SetCursor(cursor); }
    void SetSearching(bool searching) override { host_.SetSearching(searching); }
    void Announce(const std::string& text) override { host_.Announce(text); }
    void CloseSolutionFile() override { host_.CloseSolutionFile(); }
    bool WatchesSolutions() const override { return host_.WatchesSolutions(); }

protected:
    SolveHost& host_;
};

// Has the pieces in place stand in the grid while the host looks at a
// tiling; their squares are as they were afterwards (free, or blocked while
// a FreeSquaresOnly lives). A count hears of every tiling: only the squares
// of the pieces in place are touched, listed once.
class WithPiecesInPlace : public PassingOn {
public:
    WithPiecesInPlace(SolveHost& host, bool watched) : PassingOn(host), watched_(watched) {
        for (int32_t cell = 0; cell < GridCells; ++cell)
            if (PiecesInPlace[cell] > 0) squares_.push_back(cell);
    }

    void ReportTiling() override {
        struct Lift {
            const std::vector<int32_t>& squares;
            int32_t was[GridCells];  // read only where written
            explicit Lift(const std::vector<int32_t>& on) : squares(on) {}
            ~Lift() {
                for (const int32_t cell : squares)
                    if (BoardCells[cell] == PiecesInPlace[cell]) BoardCells[cell] = was[cell];
            }
        } lift(squares_);
        for (const int32_t cell : squares_) {
            lift.was[cell] = BoardCells[cell];
            if (BoardCells[cell] <= 0) BoardCells[cell] = PiecesInPlace[cell];
        }
        host_.ReportTiling();
    }
    bool WatchesSolutions() const override { return watched_ || host_.WatchesSolutions(); }

private:
    bool watched_;
    std::vector<int32_t> squares_;  // those of the pieces in place
};

// The board of the completions as a search takes it: the free squares of
// the grid that no piece in place covers, to be covered by the pieces not in
// place, piece 10 with all its orientations. The grid and the piece table
// stay as they are.
SearchBoard FreeSquaresBoard() {
    SearchBoard board = SearchBoard::FromProgram();
    board.Pieces.GiveAllOf10();
    for (int32_t cell = 0; cell < GridCells; ++cell)
        if (PiecesInPlace[cell] > 0 && board.Cells[cell] == 0) {
            board.Cells[cell] = -1;
            board.Pieces.Count[PiecesInPlace[cell]] = 0;
        }
    return board;
}

// Stops the search at the first tiling reported.
class StopAtFirst : public WithPiecesInPlace {
public:
    using WithPiecesInPlace::WithPiecesInPlace;
    void ReportTiling() override {
        WithPiecesInPlace::ReportTiling();
        StopRequested = true;
    }
};

/*
 * The first try for one completion: the plain steps on the board as it lies,
 * each tiling reported as it is found. Most boards have a tiling among the
 * first few thousand placements (the 6 x 10 rectangle after 2,172, the
 * benchmark's drawn boards of 60 squares after 29 to 39,000), found so in
 * well under a millisecond, where the search's plan first samples the
 * board's trees for 10 to 30 ms, or finds every tiling before it reports
 * one. On the few
 * boards whose first tiling lies deep, the try gives up after FirstTryBudget
 * placements (about 8 ms) and the plan searches instead.
 *
 * The try is a search of its own, with its own clean-up: that is kept from
 * the host (the cursor, "Ready", the buttons and the file stay as they are)
 * and made once, by the search that ends the whole.
 */
constexpr int64_t FirstTryBudget = 250000;

class FirstTry : public StopAtFirst {
public:
    explicit FirstTry(SolveHost& host) : StopAtFirst(host, true), host_(host) {}
    void LetEventsThrough() override {
        StopAtFirst::LetEventsThrough();
        if (!StopRequested && PlacementCount > FirstTryBudget) gaveUp_ = StopRequested = true;
    }
    void SetCursor(int16_t cursor) override {
        if (!started_) host_.SetCursor(cursor);
    }
    void SetSearching(bool searching) override {
        if (searching) {
            host_.SetSearching(true);
            started_ = true;
        }
    }
    void Announce(const std::string&) override {}
    void CloseSolutionFile() override {}
    bool GaveUp() const { return gaveUp_; }

private:
    SolveHost& host_;
    bool started_ = false;
    bool gaveUp_ = false;
};

// Whether the free squares can be covered at all, by what the board shows
// before any piece is placed.
bool FreeSquaresMayBeCovered() {
    int left = 0;
    for (int p = 1; p <= PieceCount; ++p)
        if (OrientationCount[p] > 0) ++left;
    return CountFreeSquares() <= 5 * left && BoardTilingObstacle().empty();
}

}  // namespace

const char* const EveryCompletionListed = "Pieces in place: every completion listed";

int CountPiecesInPlace() {
    bool seen[PieceCount + 1] = {};
    for (const int8_t p : PiecesInPlace)
        if (p > 0 && p <= PieceCount) seen[p] = true;
    return static_cast<int>(std::count(std::begin(seen), std::end(seen), true));
}

SearchPlan SolveCompletions(SolveHost& host, SearchMode mode, int jobs, const PlanChoices& fixed) {
    WithPiecesInPlace overlay(host, false);
    return Solve(overlay, FreeSquaresBoard(), mode, jobs, fixed);
}

namespace {

/*
 * The count of completions by the X.
 *
 * Where the pieces left cover the free squares exactly and the X is among
 * them, every completion holds the X, and the search by the X applies as on
 * a board of 60 squares (turned_boards.cpp): the X placed first, at each of
 * its placements in turn, the usual walk from there, the tilings collected.
 * A count needs no order and no estimates to pick one: each X is laid down
 * the way that puts it nearest the start of the walk, among the ways that
 * leave the board no more than a column wider than tall (its row counted
 * from the start, with a share of where the pieces in place lie, see
 * InPlaceWeight). The X then walls off a small region near the start, whose
 * dead ends are found while few pieces stand. On the 6 x 10 rectangle with
 * one piece in place (110 boards: each piece but the X of ten tilings) that
 * took, per board, a median 0.63 (0.25 to 1.8) of the placements of the
 * search by the X laid down the best single way, and in all 1.08 times the
 * placements of the best way for each X found by trying every way. The one
 * piece of the benchmark's row: 49,000 placements instead of 98,000 on the
 * board as it lies.
 */

// The ways each X of `board` (named by its middle square on the board
// itself, as Crosses names it) is laid down for a count; none where the
// board does not allow a search by the X.
CrossWays CountingCrossWays(const SearchBoard& board) {
    CrossWays ways;
    if (!CrossFits(board)) return ways;
    // The ways worth taking, and for each, how far down the pieces in place
    // lie on the whole: their squares' mean row laid down that way.
    std::vector<int> candidates;
    double inPlaceRow[8] = {};
    for (int way = 0; way < 8; ++way) {
        const int32_t width = way & 4 ? board.Height : board.Width, height = way & 4 ? board.Width : board.Height;
        if (width > height + 1 || WholeBoardWordsOf(width, height) == 0) continue;
        candidates.push_back(way);
        const BoardTurn turn{way, board.Width, board.Height};
        int squares = 0;
        for (int32_t cell = 0; cell < GridCells; ++cell)
            if (PiecesInPlace[cell] > 0) inPlaceRow[way] += (turn.Walked(cell) - 1) / RowStride, ++squares;
        if (squares > 0) inPlaceRow[way] /= squares;
    }
    for (int32_t middle = RowStride + 1; middle < GridCells - RowStride; ++middle) {
        bool fits = true;
        for (const int32_t step : {0, 1, -1, RowStride, -RowStride}) fits = fits && board.Cells[middle + step] == 0;
        if (!fits) continue;
        int best = -1;
        double least = 0;
        for (const int way : candidates) {
            const double row = (BoardTurn{way, board.Width, board.Height}.Walked(middle) - 1) / RowStride +
                               InPlaceWeight * inPlaceRow[way];
            if (best < 0 || row < least) best = way, least = row;
        }
        if (best >= 0) ways.Classes[best].push_back(middle);
    }
    return ways;
}

// An estimate of the work of a count by the X of `ways` on `board`
// (EstimateSearchCost): the walks from every X, all laid down the way that
// holds the most of them.
double CountingCost(const SearchBoard& board, const CrossWays& ways) {
    int way = 0;
    for (int w = 1; w < 8; ++w)
        if (ways.Classes[w].size() > ways.Classes[way].size()) way = w;
    const LaidBoard laid = LayDown(board, way);
    if (!laid.Picture) return 0;
    const int8_t asItIs[1] = {0};
    const std::vector<FirstPlacement> crosses =
        Crosses(laid.Picture, laid.Slots, BoardTurn{way, board.Width, board.Height}, asItIs, 1);
    return EstimateSearchCost(laid.Picture, laid.Slots, FirstProbes, 0x9E3779B97F4A7C15ull, &crosses);
}

}  // namespace

SearchPlan SolveCompletionCount(SolveHost& host, int jobs) {
    if (CountPiecesInPlace() == 0) return SolveCompletions(host, SearchMode::Pruned, jobs);
    // Only the number is wanted: the host is not shown the tilings as they
    // come, so they may be collected whatever the number of threads.
    class Counting : public WithPiecesInPlace {
    public:
        explicit Counting(SolveHost& host) : WithPiecesInPlace(host, false) {}
        bool WatchesSolutions() const override { return false; }
    } overlay(host);
    const SearchBoard board = FreeSquaresBoard();
    PlanChoices fixed;
    fixed.EachCrossItsWay = CountingCrossWays(board);
    if (!fixed.EachCrossItsWay.Any()) return Solve(overlay, board, SearchMode::Pruned, jobs);
    fixed.Way = 0, fixed.Cross = 1;
    const bool threads = jobs > 1 && board.Pieces.PiecesLeft() >= CountThreadsFrom &&
                         CountingCost(board, fixed.EachCrossItsWay) >= CountThreadsCost;
    return Solve(overlay, board, SearchMode::Pruned, threads ? jobs : 1, fixed);
}

namespace {

// The board in the grid, its pieces in place with it, transposed (row r,
// column c to row c, column r) for as long as this lives when `transpose`
// is set, and laid back afterwards. Only free and blocked squares go back:
// pieces a stopped search left standing are taken off.
class Transposed {
public:
    explicit Transposed(bool transpose) : transpose_(transpose) {
        if (transpose_) Transpose();
    }
    ~Transposed() {
        if (!transpose_) return;
        for (int32_t& cell : BoardCells)
            if (cell > 0) cell = 0;
        Transpose();
    }
    Transposed(const Transposed&) = delete;
    Transposed& operator=(const Transposed&) = delete;
    bool On() const { return transpose_; }

    // The grid transposed: row r, column c to row c, column r.
    static void Transpose() {
        int32_t cells[GridCells];
        int8_t inPlace[GridCells];
        std::copy(std::begin(BoardCells), std::end(BoardCells), cells);
        std::copy(std::begin(PiecesInPlace), std::end(PiecesInPlace), inPlace);
        std::fill(std::begin(BoardCells), std::end(BoardCells), -1);
        std::fill(std::begin(PiecesInPlace), std::end(PiecesInPlace), 0);
        for (int r = 0; r < BoardHeight; ++r)
            for (int c = 0; c < BoardWidth; ++c) {
                BoardCells[Cell(c, r)] = cells[Cell(r, c)];
                PiecesInPlace[Cell(c, r)] = inPlace[Cell(r, c)];
            }
        std::swap(BoardWidth, BoardHeight);
        LastAnchor = BoardHeight * RowStride;
    }

private:
    bool transpose_;
};

// Shows the host each tiling of a transposed board laid back as the board
// lies; the live picture, whose squares would be the transposed ones, is
// left alone.
class LaidBack : public PassingOn {
public:
    LaidBack(SolveHost& host, bool transposed) : PassingOn(host), transposed_(transposed) {}

    void ReportTiling() override {
        if (!transposed_) {
            host_.ReportTiling();
            return;
        }
        struct Back {
            int32_t cells[GridCells];
            int8_t inPlace[GridCells];
            int32_t width = BoardWidth, height = BoardHeight, last = LastAnchor;
            Back() {
                std::copy(std::begin(BoardCells), std::end(BoardCells), cells);
                std::copy(std::begin(PiecesInPlace), std::end(PiecesInPlace), inPlace);
                Transposed::Transpose();
            }
            ~Back() {
                std::copy(std::begin(cells), std::end(cells), BoardCells);
                std::copy(std::begin(inPlace), std::end(inPlace), PiecesInPlace);
                BoardWidth = width, BoardHeight = height, LastAnchor = last;
            }
        } back;
        host_.ReportTiling();
    }
    void SquareChanged(int32_t cellIndex) override {
        if (!transposed_) host_.SquareChanged(cellIndex);
    }
    void RepaintLive() override {
        if (!transposed_) host_.RepaintLive();
    }

private:
    bool transposed_;
};

}  // namespace

SearchPlan SolveFirstCompletion(SolveHost& host, int jobs) {
    const int16_t savedCursor = host.GetCursor();
    // The clean-up the try keeps from the host, made once for the whole.
    auto cleanUp = [&] {
        host.SetCursor(savedCursor);
        host.Announce("Ready");
        host.SetSearching(false);
        host.CloseSolutionFile();
    };
    int64_t tried = 0;
    {
        // A board wider than tall is tried along its short side, as the
        // plan searches it: the 10 x 6 rectangle then has its first tiling
        // after 2,172 placements instead of 166,000.
        const Transposed laid(BoardWidth > BoardHeight);
        const FreeSquaresOnly freeSquares(true);
        if (FreeSquaresMayBeCovered()) {
            LaidBack back(host, laid.On());
            FirstTry first(back);
            SearchPlan plan;
            try {
                plan = Solve(first, SearchMode::ExactSteps, 1);
            } catch (...) {
                cleanUp();
                throw;
            }
            if (!first.GaveUp()) {
                cleanUp();
                return plan;
            }
            tried = PlacementCount;
            // the pieces the try left standing where it gave up
            for (int32_t& cell : BoardCells)
                if (cell > 0) cell = 0;
        }
    }
    const FreeSquaresOnly freeSquares(true);
    // The plan, in every thread it may use; it reports the first tiling
    // once its place in the order is settled. Its clean-up puts back the
    // cursor of before the try.
    class ThenPlan : public StopAtFirst {
    public:
        ThenPlan(SolveHost& host, int16_t cursor) : StopAtFirst(host, false), cursor_(cursor) {}
        int16_t GetCursor() override { return cursor_; }

    private:
        int16_t cursor_;
    } overlay(host, savedCursor);
    const SearchPlan plan = Solve(overlay, SearchMode::Pruned, jobs);
    PlacementCount += tried;
    return plan;
}

std::string CompletionObstacle() {
    if (CountPiecesInPlace() == 0) return BoardTilingObstacle();
    const FreeSquaresOnly freeSquares(false);
    int left = 0;
    for (int p = 1; p <= PieceCount; ++p)
        if (OrientationCount[p] > 0) ++left;
    const int free = CountFreeSquares();
    // A count of one is singular: one square may be all that is left, and
    // one piece when eleven are in place.
    const std::string leave =
        "the pieces in place leave " + std::to_string(free) + (free == 1 ? " square" : " squares");
    if (free > 5 * left)
        return leave + ", more than the " + std::to_string(left) +
               (left == 1 ? " piece left covers (" : " pieces left cover (") + std::to_string(5 * left) + ")";
    if (free % 5 != 0) return leave + ", not a multiple of five";
    return BoardTilingObstacle();
}

std::string CompletionNoTilingReason() {
    std::string obstacle = CompletionObstacle();
    return obstacle.empty() ? SearchFoundNoTiling : obstacle;
}
