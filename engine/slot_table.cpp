// Building the slot table from the piece table; see slot_table.h.
#include "slot_table.h"

void SlotTable::Prepare(const OrientationTable& pieces) {
    PrepareSlots(pieces);
    PrepareGridLookups(pieces);
}

// Numbers the slots from 0 without gaps: with two orientations of piece 1 and one of piece 2,
// slots 0 and 1 give PieceSlots[1] = 3 and slot 2 gives PieceSlots[2] = 4.
void SlotTable::PrepareSlots(const OrientationTable& pieces) {
    SlotCount = 0;
    PieceSlots[0] = 0;
    for (int p = 1; p <= PieceCount; ++p) {
        PieceSlots[p] = 0;
        const int count = pieces.Usable(p);
        for (int o = 1; o <= count && SlotCount < MaxSlots; ++o) {
            const int i = SlotCount++;
            SlotPiece[i] = static_cast<int8_t>(p);
            SlotOrientation[i] = static_cast<int8_t>(o);
            PieceSlots[p] |= uint64_t{1} << i;
        }
    }
}

// Reads SlotCount, SlotPiece and SlotOrientation, so PrepareSlots must have run on the same table
// first.
void SlotTable::PrepareGridLookups(const OrientationTable& pieces) {
    for (int i = 0; i < SlotCount; ++i) {
        const int32_t* offs = pieces.Offsets[SlotPiece[i]][SlotOrientation[i]];
        Mask[i] = 0;
        for (int k = 0; k < 5; ++k) Mask[i] |= static_cast<Bits128>(1) << (offs[k] & 127);
        int n = 0;
        for (int k = 0; k < 5; ++k)
            for (int32_t d : {1, -1, RowStride, -RowStride}) {
                const int32_t nb = offs[k] + d;
                bool inPiece = false;
                for (int j = 0; j < 5; ++j) inPiece |= offs[j] == nb;
                bool seen = false;
                for (int j = 0; j < n; ++j) seen |= Neighbours[i][j] == nb;
                // A cell touching two squares is kept once; the anchor and the cells before it
                // fail nb > 0.
                if (nb > 0 && !inPiece && !seen && n < MaxNeighbours) Neighbours[i][n++] = static_cast<int16_t>(nb);
            }
        std::sort(Neighbours[i], Neighbours[i] + n);
        NeighbourCount[i] = static_cast<int8_t>(n);
    }
    for (int index = 0; index < (1 << CandidateIndexBits); ++index) {
        // Undoes CandidateIndex: index 13 has low bits 5, cells 1 and 3, and high bits 1, cell 28.
        // A slot stays a candidate if its mask has none of them.
        const Bits128 taken = static_cast<Bits128>((index & 7) << 1) | static_cast<Bits128>(index >> 3) << 28;
        Candidates[index] = 0;
        for (int i = 0; i < SlotCount; ++i)
            if ((Mask[i] & taken) == 0) Candidates[index] |= uint64_t{1} << i;
    }
}
