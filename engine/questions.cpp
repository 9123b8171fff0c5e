// The questions of the play window; see questions.h.
#include "questions.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>

#include "board_turn.h"
#include "completions.h"
#include "solver.h"

// Answers questions about a partly filled board by lending it to the engine's global state and
// running a search there. A BorrowedBoard saves the globals and lays the board down, a
// QuestionHost receives each tiling and passes on a cancel, and the globals come back when the
// function returns. Results therefore have to be copied out of the grid and SolutionCount before
// that. Since the globals are shared, two questions must not run at the same time.
PartialTiling PartialTiling::FromGrid() {
    PartialTiling board;
    board.Width = BoardWidth;
    board.Height = BoardHeight;
    // Reads pieces from PiecesInPlace, not from the grid, so a square that only a search has
    // covered counts as free.
    for (int32_t cell = 0; cell < GridCells; ++cell)
        board.Cells[cell] = BoardCells[cell] < 0 ? -1 : PiecesInPlace[cell] > 0 ? PiecesInPlace[cell] : 0;
    return board;
}

// The initialisers save the sizes and counters before the body overwrites them. The piece table is
// saved too, though not changed here, because a search may rewrite it, as AnalyseSymmetry does for
// piece 10.
BorrowedBoard::BorrowedBoard(const PartialTiling& board)
    : width_(BoardWidth),
      height_(BoardHeight),
      last_(LastAnchor),
      count_(SolutionCount),
      stop_(StopRequested),
      placements_(PlacementCount) {
    std::copy(std::begin(BoardCells), std::end(BoardCells), cells_);
    std::copy(std::begin(PiecesInPlace), std::end(PiecesInPlace), inPlace_);
    std::memcpy(offsets_, PieceOffsets, sizeof offsets_);
    std::copy(std::begin(OrientationCount), std::end(OrientationCount), orientations_);
    SolutionCount = 0;
    StopRequested = false;
    BoardWidth = std::clamp(board.Width, 0, MaxBoardSide);
    BoardHeight = std::clamp(board.Height, 0, MaxBoardSide);
    LastAnchor = BoardHeight * RowStride;
    for (int32_t cell = 0; cell < GridCells; ++cell) {
        const int32_t r = (cell - 1) / RowStride, c = (cell - 1) % RowStride;
        // Inverts cell = r * RowStride + c + 1. Cell 0 needs its own test: it gives r = 0 and c =
        // -1, which would pass both size checks.
        const bool square = cell > 0 && r < BoardHeight && c < BoardWidth && board.Cells[cell] >= 0;
        const int32_t piece = square ? board.Cells[cell] : 0;
        // The grid gets only free (0) or outside (-1); the piece standing on a square goes to
        // PiecesInPlace alone. A number above PieceCount leaves the square free.
        BoardCells[cell] = square ? 0 : -1;
        PiecesInPlace[cell] = static_cast<int8_t>(piece >= 1 && piece <= PieceCount ? piece : 0);
    }
}

BorrowedBoard::~BorrowedBoard() {
    std::copy(std::begin(cells_), std::end(cells_), BoardCells);
    std::copy(std::begin(inPlace_), std::end(inPlace_), PiecesInPlace);
    std::memcpy(PieceOffsets, offsets_, sizeof offsets_);
    std::copy(std::begin(orientations_), std::end(orientations_), OrientationCount);
    BoardWidth = width_, BoardHeight = height_, LastAnchor = last_;
    SolutionCount = count_, StopRequested = stop_, PlacementCount = placements_;
}

namespace {

// A host for the questions: counts the tilings, hands each to `found` (which
// may stop the search by returning false), and stops when told to from
// another thread. `watched`: whether the order in which the tilings come
// matters (see SolveHost::WatchesSolutions).
class QuestionHost : public SolveHost {
public:
    explicit QuestionHost(const std::atomic<bool>& cancel, bool watched = false, std::function<bool()> found = {})
        : cancel_(cancel), watched_(watched), found_(std::move(found)) {}
    void ReportTiling() override {
        ++SolutionCount;
        // Stops the search without setting cancelled_, so a caller can tell "found enough" from
        // "cancelled".
        if (found_ && !found_()) StopRequested = true;
        LetEventsThrough();
    }
    void LetEventsThrough() override {
        if (cancel_.load(std::memory_order_relaxed)) cancelled_ = StopRequested = true;
    }
    bool WatchesSolutions() const override { return watched_; }
    bool Cancelled() const { return cancelled_; }

private:
    const std::atomic<bool>& cancel_;
    bool watched_;
    std::function<bool()> found_;
    bool cancelled_ = false;
};

// The board in the grid as a tiling, and its key.
PartialTiling GridTiling() {
    PartialTiling tiling;
    tiling.Width = BoardWidth;
    tiling.Height = BoardHeight;
    std::copy(std::begin(BoardCells), std::end(BoardCells), tiling.Cells);
    tiling.Cells[0] = -1;
    return tiling;
}

// One byte a square, row by row, with -1 kept for squares outside the board. It must stay byte for
// byte the same as TilingKey, since keys from here are looked up with keys from there. The key
// does not hold the width, so only boards of one size may be compared.
std::string GridKey() {
    std::string key(static_cast<size_t>(BoardWidth * BoardHeight), '\0');
    for (int r = 0; r < BoardHeight; ++r)
        for (int c = 0; c < BoardWidth; ++c) key[r * BoardWidth + c] = static_cast<char>(BoardCells[Cell(r, c)]);
    return key;
}

}  // namespace

CompletionCount CountCompletions(const PartialTiling& board, const std::atomic<bool>& cancel, int jobs) {
    const BorrowedBoard borrowed(board);
    QuestionHost host(cancel);
    // Reads the flag once up front, so a question already cancelled starts no search.
    host.LetEventsThrough();
    CompletionCount result;
    if (!host.Cancelled()) SolveCompletionCount(host, jobs);
    // Has to be read while `borrowed` lives, as its destructor puts the former count back. After a
    // cancel this is not the full count.
    result.Count = SolutionCount;
    result.Cancelled = host.Cancelled();
    return result;
}

FoundCompletion FindCompletion(const PartialTiling& board, const std::atomic<bool>& cancel, int jobs) {
    FoundCompletion result;
    const BorrowedBoard borrowed(board);
    QuestionHost host(cancel, false, [&] {
        // ReportTiling counts before it calls this, so the first tiling sees 1; later ones do not
        // overwrite it.
        if (SolutionCount == 1) result.Tiling = GridTiling();
        return true;
    });
    host.LetEventsThrough();
    if (!host.Cancelled()) SolveFirstCompletion(host, jobs);
    result.Found = SolutionCount > 0;
    // A tiling found before the cancel came is still a valid answer, so it wins.
    result.Cancelled = !result.Found && host.Cancelled();
    if (result.Found) {
        result.Tiling.Width = BoardWidth;
        result.Tiling.Height = BoardHeight;
    }
    return result;
}

std::string TilingKey(const PartialTiling& tiling) {
    std::string key(static_cast<size_t>(tiling.Width * tiling.Height), '\0');
    for (int r = 0; r < tiling.Height; ++r)
        for (int c = 0; c < tiling.Width; ++c) key[r * tiling.Width + c] = static_cast<char>(tiling.Cells[Cell(r, c)]);
    return key;
}

// Returns the smallest number under which the tiling or one of its images is listed, with that
// image's key in `listed`. Returns 0 and leaves `listed` alone when there is none.
int32_t SolutionNumbers::Find(const PartialTiling& tiling, std::string& listed) const {
    if (tiling.Width != Width || tiling.Height != Height) return 0;
    int32_t best = 0;
    // The eight ways of laying the box down; those that transpose a box that
    // is not square do not keep it, and none but the tiling as it lies when
    // the list is every completion.
    for (int way = 0; way < (Reduced ? 8 : 1); ++way) {
        // Ways 4 to 7 all have this bit, so the loop can end here: a 6 x 10 box tries ways 0 to 3,
        // a square one all eight.
        if ((way & 4) && Width != Height) break;
        const BoardTurn turn{way, Width, Height};
        PartialTiling image = tiling;
        for (int r = 0; r < Height; ++r)
            for (int c = 0; c < Width; ++c) image.Cells[turn.Walked(Cell(r, c))] = tiling.Cells[Cell(r, c)];
        const std::string key = TilingKey(image);
        const auto it = Numbers.find(key);
        if (it != Numbers.end() && (!best || it->second < best)) {
            best = it->second;
            listed = key;
        }
    }
    return best;
}

std::shared_ptr<const SolutionNumbers> ListSolutions(const PartialTiling& board, const std::atomic<bool>& cancel,
                                                     int jobs) {
    auto list = std::make_shared<SolutionNumbers>();
    list->Width = board.Width;
    list->Height = board.Height;
    const BorrowedBoard lent(board);
    QuestionHost host(cancel, false, [&] {
        // Numbers follow the order in which the search reports, counted up before use, so that 0
        // can mean "not listed" in Find.
        list->Numbers.emplace(GridKey(), ++list->Count);
        return true;
    });
    host.LetEventsThrough();
    // A cancelled list is dropped whole, here and after the search, so a caller never numbers
    // solutions from part of one.
    if (host.Cancelled()) return nullptr;
    if (CountPiecesInPlace() > 0) {
        list->Reduced = false;
        SolveCompletions(host, SearchMode::Pruned, jobs);
    } else {
        // Quietly: the main window's symmetry line is not this board's.
        EngineView* view = GetEngineView();
        SetEngineView(nullptr);
        // Must come after the board is lent and before Solve: it sets up piece 10 for the board
        // now in the grid. The destructor of `lent` undoes its change to the piece table.
        AnalyseSymmetry();
        SetEngineView(view);
        Solve(host, SearchMode::Pruned, jobs);
    }
    if (host.Cancelled()) return nullptr;
    return list;
}

// Returns the first completion in search order whose key is not in `shown`. The host is watched
// and the search has one thread, as the order of the tilings matters here.
FoundCompletion AnotherCompletion(const PartialTiling& position, const std::vector<std::string>& shown,
                                  const std::atomic<bool>& cancel, bool& wrapped) {
    FoundCompletion result, first;
    const BorrowedBoard lent(position);
    QuestionHost host(cancel, true, [&] {
        // Kept for starting over when every completion turns out to be shown already.
        if (!first.Found) {
            first.Found = true;
            first.Tiling = GridTiling();
        }
        if (std::find(shown.begin(), shown.end(), GridKey()) != shown.end()) return true;
        result.Found = true;
        result.Tiling = GridTiling();
        return false;
    });
    host.LetEventsThrough();
    if (!host.Cancelled()) SolveCompletions(host, SearchMode::Pruned, 1);
    // With a cancel, having met only shown tilings does not prove that no new one follows, so this
    // must come before the wrap below.
    if (host.Cancelled() && !result.Found) {
        result.Cancelled = true;
        return result;
    }
    if (!result.Found && first.Found) {
        // Only ever set to true here; the caller has to clear it beforehand.
        wrapped = true;
        return first;
    }
    return result;
}

// Takes pieces off one at a time, each from the full board, and returns the first in `order`
// without which a completion exists. The answer 0 means either that no single piece is to blame or
// that the question was cancelled.
int FindCulprit(const PartialTiling& board, const std::vector<int>& order, const std::atomic<bool>& cancel, int jobs) {
    for (int piece : order) {
        PartialTiling without = board;
        for (int32_t& cell : without.Cells)
            if (cell == piece) cell = 0;
        const FoundCompletion found = FindCompletion(without, cancel, jobs);
        // FindCompletion does not report a cancel once it has a tiling, so the flag itself is read
        // as well.
        if (found.Cancelled || cancel) return 0;
        if (found.Found) return piece;
    }
    return 0;
}
