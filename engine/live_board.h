// The live board: the one writer, during a search, of everything the host
// may look at (BoardCells, the anchor, piece and orientation stacks,
// PieceUsed and PlacementCount). Every search path places and removes its
// pieces through it, so the rules of the live picture hold in one place:
//  - the pieces of the first PaintDepth depths are painted as they come and go;
//  - events are let through when a removal leaves fewer than MessageDepth
//    pieces standing, often enough for Stop to feel immediate and rarely
//    enough to cost nothing;
//  - the grid and the stacks are brought up to date before every call of the
//    host, and at the end of the search.
// PlacementCount follows every step. The grid, the stacks and PieceUsed are
// written only when the host is about to see them, from the path's own
// record of its pieces (a PieceSource): the many placements deep in the tree
// that are taken back before the next call never reach them. (A store to
// PieceUsed at every step would cost more than it seems: the compiler must
// assume a store to a bool may change anything the walk holds in memory.)
#pragma once

#include <cstdint>

#include "search_plan.h"
#include "solve_host.h"
#include "tunables.h"

struct OrientationTable;

// Where a search path keeps its pieces: the piece at each depth.
class PieceSource {
public:
    virtual void Get(int32_t depth, int32_t& anchor, int32_t& piece, int32_t& orientation) const = 0;

protected:
    ~PieceSource() = default;
};

class LiveBoard {
public:
    explicit LiveBoard(SolveHost& host) : host_(host) {}

    int32_t Depth() const { return depth_; }
    bool Watched() const { return host_.WatchesSolutions(); }
    // While it lives, `source` is the record of the pieces; when it ends, the
    // grid and the stacks are brought up to date from it.
    class Using {
    public:
        Using(LiveBoard& live, const PieceSource& source) : live_(live) { live_.source_ = &source; }
        ~Using() {
            live_.Sync();
            live_.source_ = nullptr;
        }
        Using(const Using&) = delete;
        Using& operator=(const Using&) = delete;

    private:
        LiveBoard& live_;
    };

    // While it lives, the orientations of the source's pieces are those of
    // `table` (a search by classes numbers them its own way), instead of
    // the program's piece table; no piece may stand when it starts or ends.
    class Showing {
    public:
        Showing(LiveBoard& live, const OrientationTable& table) : live_(live), was_(live.shown_) {
            live_.shown_ = &table;
        }
        ~Showing() { live_.shown_ = was_; }
        Showing(const Showing&) = delete;
        Showing& operator=(const Showing&) = delete;

    private:
        LiveBoard& live_;
        const OrientationTable* was_;
    };

    // A piece is on, one depth deeper, as the source tells; counted.
    void Place() {
        Replay();
        ++PlacementCount;
    }
    // The same without counting: a placement of a search made before.
    void Replay() {
        ++depth_;
        if (depth_ <= PaintDepth) PaintPlaced();
    }

    // Takes the deepest piece off, and lets events through if few pieces
    // stay.
    void Remove() {
        const int32_t d = depth_--;
        if (d <= synced_) Clear(d);
        LetEventsThroughAt(depth_);
    }

    // The rule for events, for paths that keep their own depth as well.
    void LetEventsThroughAt(int32_t depth) {
        if (depth < MessageDepth) {
            Sync();
            host_.LetEventsThrough();
        }
    }

    // The grid holds a complete tiling: the host hears of it.
    void ReportSolution() {
        Sync();
        host_.ReportTiling();
    }

    // Writes the pieces not yet in the grid and the stacks.
    void Sync() {
        if (synced_ < depth_) SyncPieces();
    }

private:
    void SyncPieces();
    void PaintPlaced();
    void Clear(int32_t depth);
    // The squares of `piece` in `orientation`, as offsets from its anchor.
    const int32_t* Squares(int32_t piece, int32_t orientation) const;

    SolveHost& host_;
    const PieceSource* source_ = nullptr;
    const OrientationTable* shown_ = nullptr;  // nullptr: the program's piece table
    int32_t depth_ = 0;
    int32_t synced_ = 0;  // the grid and the stacks hold the pieces of depths 1 .. synced_
};
