// Feeds arbitrary bytes to the board-file reader, the way quintaro-solve
// --board-file does, whole and in pieces: every input must read the same both
// ways and give either one line of error naming where (a line of the text,
// or a square of a piece in place) or a board that keeps the grid's
// invariant, gets a symmetry class and can be searched without leaving the
// 1000 cells. Anything else aborts, which the
// fuzzer reports with the input that caused it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "boardfile.h"
#include "solver.h"
#include "stukjes.h"

namespace {

[[noreturn]] void Fault(const std::string& what) {
    std::fprintf(stderr, "board file fault: %s\n", what.c_str());
    std::abort();
}

struct View : EngineView {
    std::string text;
    int messages = 0;
    void SetCaption(const std::string&) override {}
    void SetSymmetryText(const std::string& t) override { text = t; }
    void Announce(const std::string&) override { ++messages; }
};

// A few hundred placements reach the deepest fit tests a board offers: its
// last rows are what lie closest to the end of the grid.
class ShortSearch : public SolveHost {
public:
    void ReportTiling() override { Check(); }
    void LetEventsThrough() override { Check(); }
    void SquareChanged(int32_t) override { Check(); }

private:
    static void Check() {
        if (PlacementCount >= 300) StopRequested = true;
    }
};

// The grid's own bounds, written out rather than taken from the reader's
// limit: column 29 must stay a wall, and a fit test from the last row reads
// 120 cells further, which must stay inside the 1000.
void CheckGrid(const EditGrid& drawing) {
    if (BoardWidth < 1 || BoardWidth >= RowStride || BoardHeight < 1 || BoardHeight * RowStride + 120 > GridCells)
        Fault("board of " + std::to_string(BoardWidth) + " x " + std::to_string(BoardHeight));
    int drawn = 0;
    for (const auto& column : drawing.Cells)
        for (uint8_t set : column) drawn += set != 0;
    int free = 0;
    for (int i = 0; i < GridCells; ++i) {
        const int row = (i - 1) / RowStride, col = (i - 1) % RowStride;
        const bool inside = i >= 1 && col < BoardWidth && row < BoardHeight;
        if (BoardCells[i] == 0 && inside)
            ++free;
        else if (BoardCells[i] != -1)
            Fault("cell " + std::to_string(i) + " holds " + std::to_string(BoardCells[i]));
    }
    if (free != drawn) Fault(std::to_string(drawn) + " squares read, " + std::to_string(free) + " on the board");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InitPieces();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    EditGrid drawing;
    std::string error;
    const bool ok = ParseBoardText(text, drawing, error);

    // A file arrives in pieces: read in pieces of a size the input chooses,
    // it must give the same drawing or the same error as read whole.
    const size_t piece = size > 0 ? 1 + data[0] % 16 : 1;
    BoardTextReader reader;
    bool pieceOk = true;
    for (size_t at = 0; pieceOk && at < size; at += piece)
        pieceOk = reader.Feed(text.data() + at, std::min(piece, size - at));
    pieceOk = pieceOk && reader.Finish();
    if (pieceOk != ok || (!ok && reader.Error() != error) || std::memcmp(&reader.Drawing(), &drawing, sizeof drawing))
        Fault("read in pieces of " + std::to_string(piece) + ", the text reads differently");

    if (!ok) {
        // A fault of the text names its line; a piece in place that is not
        // its piece names a square of it on the board, by row and column.
        const bool named = error.rfind("line ", 0) == 0 || error.rfind("row ", 0) == 0 ||
                           error == "the board has no squares";
        if (!named || error.find('\n') != std::string::npos) Fault("unclear error: " + error);
        return 0;
    }
    CropDrawing(drawing, MaxBoardSide);
    CheckGrid(drawing);

    View view;
    SetEngineView(&view);
    AnalyseSymmetry();
    SetEngineView(nullptr);
    if (view.text.empty() || view.messages != 0) Fault("no symmetry class");

    ShortSearch host;
    Solve(host);
    return 0;
}
