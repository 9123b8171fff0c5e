#include "solver.h"

#include <exception>

int32_t SolutionCount;
bool StopRequested;
bool PieceUsed[PieceCount + 1];
int32_t AnchorStack[PieceCount + 1];
int32_t PieceStack[PieceCount + 1];
int32_t OrientationStack[PieceCount + 1];
int64_t PlacementCount;

// Live-picture and event depths: the first three pieces are drawn, and events
// are let through when a removal leaves fewer than six pieces standing, which
// is often enough for Stop to feel immediate and rare enough to cost nothing.
constexpr int32_t PaintDepth = 3;
constexpr int32_t MessageDepth = 6;

void Solve(SolveHost& host) {
    int32_t Anchor = 1;
    int32_t Piece = 1;
    int32_t Orientation = 0;
    int32_t Depth = 0;
    int16_t SavedCursor = crDefault;

    auto StartSearch = [&] {
        LastAnchor = BoardHeight * RowStride;
        for (bool& used : PieceUsed) used = false;
        Anchor = 1;
        Depth = 0;
        Orientation = 0;
        Piece = 1;
        SavedCursor = host.GetCursor();
        host.SetCursor(crHourGlass);
        host.SetSearching(true);
        StopRequested = false;
        SolutionCount = 0;
        PlacementCount = 0;
    };

    // Moves Piece on to the next piece not on the board (13 when none is left).
    auto NextPiece = [&] {
        do ++Piece;
        while (Piece <= PieceCount && PieceUsed[Piece]);
        Orientation = 0;
    };

    StartSearch();

    std::exception_ptr failure;
    try {
        while (!StopRequested) {
            // Every cell before Anchor is occupied, so the scan never goes back.
            while (Anchor < LastAnchor && BoardCells[Anchor] != 0) ++Anchor;

            bool Fitted = false;
            if (Anchor >= LastAnchor) {
                host.SolutionFound();
            } else {
                const int32_t* at = BoardCells + Anchor;
                while (Piece <= PieceCount && !Fitted) {
                    const int32_t count = OrientationCount[Piece];
                    while (Orientation < count && !Fitted) {
                        ++Orientation;
                        // Element 0 is the anchor itself, which the scan found free.
                        const int32_t* o = PieceOffsets[Piece][Orientation];
                        Fitted = at[o[1]] == 0 && at[o[2]] == 0 && at[o[3]] == 0 && at[o[4]] == 0;
                    }
                    if (!Fitted) NextPiece();
                }
            }

            if (Fitted) {
                const int32_t* o = PieceOffsets[Piece][Orientation];
                const bool paint = Depth < PaintDepth;
                for (int k = 0; k < 5; ++k) {
                    BoardCells[Anchor + o[k]] = Piece;
                    if (paint) host.PaintCell(Anchor + o[k]);
                }
                if (paint) host.RepaintLive();
                PieceUsed[Piece] = true;
                ++Depth;
                ++PlacementCount;
                AnchorStack[Depth] = Anchor;
                PieceStack[Depth] = Piece;
                OrientationStack[Depth] = Orientation;
                Piece = 0;
                NextPiece();
            } else if (Depth <= 0) {
                StopRequested = true;
            } else {
                Orientation = OrientationStack[Depth];
                Piece = PieceStack[Depth];
                Anchor = AnchorStack[Depth];
                --Depth;
                PieceUsed[Piece] = false;
                const int32_t* o = PieceOffsets[Piece][Orientation];
                const bool paint = Depth < PaintDepth;
                for (int k = 0; k < 5; ++k) {
                    BoardCells[Anchor + o[k]] = 0;
                    if (paint) host.PaintCell(Anchor + o[k]);
                }
                if (paint) host.RepaintLive();
                if (Depth < MessageDepth) host.ProcessMessages();
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }

    host.SetCursor(SavedCursor);
    host.ShowMessage("Ready");
    host.SetSearching(false);
    // A failing close is reported instead of an earlier failure: the user gets
    // one box, for the last thing that went wrong.
    host.CloseSolutionFile();
    if (failure) std::rethrow_exception(failure);
}
