// The questions of the play window; see questions.h.
#include "questions.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "completions.h"
#include "solver.h"

PartialTiling PartialTiling::FromGrid() {
    PartialTiling board;
    board.Width = BoardWidth;
    board.Height = BoardHeight;
    for (int32_t cell = 0; cell < GridCells; ++cell)
        board.Cells[cell] = BoardCells[cell] < 0 ? -1 : PiecesInPlace[cell] > 0 ? PiecesInPlace[cell] : 0;
    return board;
}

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
        const bool square = cell > 0 && r < BoardHeight && c < BoardWidth && board.Cells[cell] >= 0;
        const int32_t piece = square ? board.Cells[cell] : 0;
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

// A host for the questions: counts, keeps the first tiling if asked to, and
// stops when told to from another thread.
class QuestionHost : public SolveHost {
public:
    explicit QuestionHost(const std::atomic<bool>& cancel, PartialTiling* keep = nullptr)
        : cancel_(cancel), keep_(keep) {}
    void ReportTiling() override {
        ++SolutionCount;
        if (keep_ && SolutionCount == 1)
            keep_->Cells[0] = -1, std::copy_n(BoardCells + 1, GridCells - 1, keep_->Cells + 1);
        LetEventsThrough();
    }
    void LetEventsThrough() override {
        if (cancel_.load(std::memory_order_relaxed)) cancelled_ = StopRequested = true;
    }
    bool WatchesSolutions() const override { return false; }
    bool Cancelled() const { return cancelled_; }

private:
    const std::atomic<bool>& cancel_;
    PartialTiling* keep_;
    bool cancelled_ = false;
};

}  // namespace

CompletionCount CountCompletions(const PartialTiling& board, const std::atomic<bool>& cancel, int jobs) {
    const BorrowedBoard borrowed(board);
    QuestionHost host(cancel);
    host.LetEventsThrough();
    CompletionCount result;
    if (!host.Cancelled()) SolveCompletionCount(host, jobs);
    result.Count = SolutionCount;
    result.Cancelled = host.Cancelled();
    return result;
}

FoundCompletion FindCompletion(const PartialTiling& board, const std::atomic<bool>& cancel, int jobs) {
    FoundCompletion result;
    const BorrowedBoard borrowed(board);
    QuestionHost host(cancel, &result.Tiling);
    host.LetEventsThrough();
    if (!host.Cancelled()) SolveFirstCompletion(host, jobs);
    result.Found = SolutionCount > 0;
    result.Cancelled = !result.Found && host.Cancelled();
    if (result.Found) {
        result.Tiling.Width = BoardWidth;
        result.Tiling.Height = BoardHeight;
    }
    return result;
}
