// What a search shares with the rest of the program: the variables the
// window and the reporting read while it runs (written by the live board,
// live_board.h, alone), and the operations it asks of its host. Every layer
// of the search may include this; Solve itself is in solver.h.
#pragma once

#include <cstdint>
#include <string>

#include "stukjes.h"

extern int32_t SolutionCount;  // solutions reported in the current search
extern bool StopRequested;     // set by the Stop buttons; ends the search at its next step
extern bool PieceUsed[PieceCount + 1];
extern int32_t AnchorStack[PieceCount + 1];       // entry d: anchor of the piece at depth d
extern int32_t PieceStack[PieceCount + 1];        // entry d: its piece number
extern int32_t OrientationStack[PieceCount + 1];  // entry d: its orientation
extern int64_t PlacementCount;                    // pieces placed in the current search

// A board wider than tall is searched along its short side, and any board
// may be searched laid down another way where that is much cheaper; its
// tilings are then collected first and reported afterwards, in the usual
// order. While they are being collected CollectingTilings is set (the stacks
// show the first pieces being tried, not a tiling) and CollectedTilings
// counts them. After a Stop during the collection, WithheldTilings tells how
// many were collected but not reported, because a tiling not yet found could
// have come before them; the tilings reported are the first ones of the full
// search.
extern bool CollectingTilings;
extern int64_t CollectedTilings;
extern int64_t WithheldTilings;

// The platform's cursor values the search uses.
constexpr int16_t crDefault = 0;
constexpr int16_t crHourGlass = -11;

// Everything the search needs from the outside world. The window implements
// it with its pictures, buttons and message boxes; a headless program counts
// solutions and leaves the rest empty.
class SolveHost {
public:
    virtual ~SolveHost() = default;
    // BoardCells holds a complete tiling. May throw (a failed write); the
    // search then runs its clean-up and passes the error on.
    virtual void ReportTiling() = 0;
    virtual void SquareChanged(int32_t /*cellIndex*/) {}  // one square of the live picture changed
    virtual void RepaintLive() {}                     // show what was painted, now
    virtual void LetEventsThrough() {}                 // let Stop clicks and repaints through
    virtual int16_t GetCursor() { return crDefault; }
    virtual void SetCursor(int16_t /*cursor*/) {}
    // Searching: Start and Edit off, Stop on. Idle: the reverse.
    virtual void SetSearching(bool /*searching*/) {}
    virtual void Announce(const std::string& /*text*/) {}  // modal, returns when acknowledged
    virtual void CloseSolutionFile() {}                       // may throw
    // Whether someone watches the solutions come in while the search runs,
    // as in the window. Then a search in one thread finds them in the order
    // it reports them wherever it can. A host that only keeps them (a file
    // written from the command line, a count) lets the search take a cheaper
    // order and report at the end, as a search in several threads does.
    virtual bool WatchesSolutions() const { return true; }
};

