// The tilings kept by a collecting walk, their keys and their report; see
// kept_tilings.h.
#include "kept_tilings.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "tunables.h"

void KeptTilings::TakeSlots(const SlotTable& st, const OrientationTable& pieces) {
    SlotCount = st.SlotCount;
    for (int i = 0; i < st.SlotCount; ++i) {
        SlotPiece[i] = st.SlotPiece[i];
        SlotOrientation[i] = st.SlotOrientation[i];
        const int32_t* o = pieces.Offsets[st.SlotPiece[i]][st.SlotOrientation[i]];
        std::copy(o, o + 5, Offsets[i]);
    }
}

void KeptTilings::MapSlotsBack(const OrientationTable& shown) {
    for (int i = 0; i < SlotCount; ++i) {
        int32_t shape[5];
        TurnedShape(Offsets[i], Turn.Way, true, shape);
        BoardOrientation[i] = static_cast<int8_t>(shown.Of(SlotPiece[i], shape));
    }
    // An image's shape does not depend on where the piece lies: the
    // orientations and first squares of the keys are looked up once here,
    // not per tiling. (The symmetries start with way 0, the board itself.)
    for (int k = 0; k < std::max(SymmetryCount, 1); ++k) {
        const int symmetry = SymmetryCount > 0 ? Symmetries[k] : 0;
        for (int i = 0; i < SlotCount; ++i) {
            int32_t image[5], shape[5];
            for (int j = 0; j < 5; ++j)
                image[j] = TurnedOffset(TurnedOffset(Offsets[i][j], Turn.Way, true), symmetry, false);
            ImageFirst[k][i] = static_cast<int8_t>(std::min_element(image, image + 5) - image);
            SortedShape(image, shape);
            ImageOrientation[k][i] = static_cast<int8_t>(Own.Of(SlotPiece[i], shape));
        }
    }
}

void KeptTilings::OnBoard(int32_t cell, int slot, int32_t& anchor, int32_t& orientation) const {
    anchor = Turn.Back(cell + Offsets[slot][ImageFirst[0][slot]]);
    orientation = BoardOrientation[slot];
}

bool KeptTilings::Add(const int16_t* cells, const int8_t* slots, int count) {
    if (Turn.Way == 0 && SymmetryCount == 0) {
        // the walk placed the pieces in the order of the board itself
        Tiling t{};
        for (int d = 0; d < count; ++d) {
            t.Key[d] = static_cast<uint8_t>(SlotPiece[slots[d]] << KeyPieceShift | SlotOrientation[slots[d]]);
            t.Anchor[d] = cells[d];
        }
        return Keep(t);
    }
    // Each image (the board itself where not searched by classes) with its
    // pieces in the order of their first squares there, as filling the first
    // free square each time places them. An image is kept if piece 10 lies
    // in it as the search on the board itself allows.
    for (int k = 0; k < std::max(SymmetryCount, 1); ++k) {
        const BoardTurn onto{SymmetryCount > 0 ? Symmetries[k] : 0, Turn.Width, Turn.Height};
        Tiling t{};
        bool allowed = true;
        for (int d = 0; d < count; ++d) {
            const int slot = slots[d];
            const int orientation = ImageOrientation[k][slot];
            if (orientation == 0) {
                // a shape not searched on the board itself: the tiling
                // cannot be kept, unless it is piece 10 in another image
                if (SymmetryCount == 0 || SlotPiece[slot] != 10) return false;
                allowed = false;
                break;
            }
            const int16_t anchor =
                static_cast<int16_t>(onto.Walked(Turn.Back(cells[d] + Offsets[slot][ImageFirst[k][slot]])));
            int e = d;
            for (; e > 0 && t.Anchor[e - 1] > anchor; --e) t.Anchor[e] = t.Anchor[e - 1], t.Key[e] = t.Key[e - 1];
            t.Anchor[e] = anchor;
            t.Key[e] = static_cast<uint8_t>(SlotPiece[slot] << KeyPieceShift | orientation);
        }
        if (allowed && !Keep(t)) return false;
    }
    return true;
}

bool KeyBefore(const Tiling& a, const Tiling& b) {
    // the keys' bytes in order, as two numbers: a call of memcmp per
    // comparison took a good share of sorting thousands of tilings
    static_assert(sizeof a.Key == 12);
    uint64_t a8, b8;
    uint32_t a4, b4;
    std::memcpy(&a8, a.Key, 8), std::memcpy(&b8, b.Key, 8);
    if (a8 != b8) return __builtin_bswap64(a8) < __builtin_bswap64(b8);
    std::memcpy(&a4, a.Key + 8, 4), std::memcpy(&b4, b.Key + 8, 4);
    return __builtin_bswap32(a4) < __builtin_bswap32(b4);
}

bool KeptTilings::Keep(const Tiling& t) {
    if (List.size() >= MaxKeptTilings) return false;
    try {
        List.push_back(t);
    } catch (const std::bad_alloc&) {
        return false;
    }
    CollectedTilings = static_cast<int64_t>(List.size());
    return true;
}

bool OrderedReport::Removed() {
    live_.Remove();
    return !StopRequested;
}

bool OrderedReport::Add(const Tiling* begin, const Tiling* end) {
    for (const Tiling* t = begin; t != end; ++t) {
        // the pieces this tiling shares with the one before stay on the board
        int32_t same = 0;
        while (same < live_.Depth() && t->Key[same] == on_.Key[same]) ++same;
        while (live_.Depth() > same)
            if (!Removed()) return false;
        on_ = *t;
        for (int32_t d = live_.Depth(); d < PieceCount && t->Key[d] != 0; ++d) live_.Replay();
        live_.ReportSolution();
        if (StopRequested) {
            if (live_.Depth() > 0) Removed();
            return false;
        }
        if (live_.Depth() > 0 && !Removed()) return false;
    }
    return true;
}

bool OrderedReport::Finish() {
    while (live_.Depth() > 0)
        if (!Removed()) return false;
    return true;
}
