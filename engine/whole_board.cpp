// The whole-board picture's tables, built once per search; see whole_board.h.
#include "whole_board.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <mutex>
#include <new>
#include <type_traits>
#include <vector>
#include <utility>

#include "large_pages.h"

int WholeBoardWordsOf(int32_t width, int32_t height) {
    if (width < 3 || width > MaxBoardSide) return 0;
    for (int n = 1; n <= MaxWholeWords; ++n)
        if ((width + 1) * height <= 64 * n) return n;
    return 0;
}

template <int N>
bool WholeBoard<N>::Prepare(const SearchBoard& board, const SlotTable& s, bool prune) {
    Width = board.Width;
    Height = board.Height;
    Stride = Width + 1;
    for (uint64_t& x : Occ.w) x = ~uint64_t{0};
    int free = 0;
    for (int k = 0; k < Cells; ++k) GridCell[k] = -1;
    for (int r = 0; r < Height; ++r)
        for (int c = 0; c < Width; ++c) {
            const int g = r * RowStride + c + 1, k = r * Stride + c;
            if (board.Cells[g] != 0) continue;
            ++free;
            GridCell[k] = static_cast<int16_t>(g);
            Occ.w[k >> 6] &= ~(uint64_t{1} << (k & 63));
        }
    if (free != board.FreeSquares()) return false;
    // an orientation's squares, in this board's rows and columns
    int dRow[MaxSlots][5], dCol[MaxSlots][5];
    if (!PrepareShapes(board, s, dRow, dCol)) return false;
    if (!LookupsMadeFor(s, dRow, dCol, prune)) PrepareLookups(s, dRow, dCol, prune);
    PreparePlacements(s, dRow, dCol, prune);
    if (prune) PrepareAround(s, dRow, dCol);
    return true;
}

template <int N>
bool WholeBoard<N>::PrepareShapes(const SearchBoard& board, const SlotTable& s, int dRow[][5], int dCol[][5]) {
    for (int i = 0; i < s.SlotCount; ++i) {
        Shape[i] = Bits<N>{};
        bool ok = true;
        const int32_t* o = board.Pieces.Offsets[s.SlotPiece[i]][s.SlotOrientation[i]];
        ShapeNear[i] = 0;
        for (int j = 0; j < 5; ++j) {
            dRow[i][j] = (o[j] + 15) / RowStride;
            dCol[i][j] = o[j] - dRow[i][j] * RowStride;
            const int off = dRow[i][j] * Stride + dCol[i][j];
            if (off < 0 || off >= Cells)
                ok = false;
            else
                Shape[i].Set(off);
            if (off >= 0 && off < 64) ShapeNear[i] |= uint64_t{1} << off;
        }
        if (!ok) Shape[i] = Bits<N>{};
    }
    // The two lookups stand in for the fit test only if they see every
    // square; a pentomino's do, counted from its first square.
    for (int i = 0; i < s.SlotCount; ++i)
        for (int j = 1; j < 5; ++j) {
            const int r = dRow[i][j], c = dCol[i][j];
            const bool seen = r == 0 ? c >= 1 && c <= 4 : r >= 1 && r <= 4 && std::abs(c) <= 4 - r;
            if (!seen) return false;
        }
    return true;
}

template <int N>
void WholeBoard<N>::PrepareAround(const SlotTable& s, const int dRow[][5], const int dCol[][5]) {
    // Those one step from an orientation or diagonally next to it lie at the
    // same places from the anchor wherever it lies on the board, or on a wall
    // column.
    for (int i = 0; i < s.SlotCount; ++i) {
        auto inPiece = [&](int r, int c) {
            for (int j = 0; j < 5; ++j)
                if (dRow[i][j] == r && dCol[i][j] == c) return true;
            return false;
        };
        uint64_t squares = 0;
        for (int j = 0; j < 5; ++j)
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    const int r = dRow[i][j] + dr, c = dCol[i][j] + dc, off = r * Stride + c;
                    if (!inPiece(r, c) && off >= 0 && off < 64) squares |= uint64_t{1} << off;
                }
        // linked breadth first into a forest
        Around& a = AroundNear[i];
        a = {squares, {}};
        uint64_t seen = 0;
        int queue[64];
        for (uint64_t rest = squares; rest != 0; rest &= ~seen) {
            int head = 0, tail = 0;
            queue[tail++] = std::countr_zero(rest);
            seen |= uint64_t{1} << queue[0];
            while (head < tail) {
                const int b = queue[head++];
                // the neighbour, and which way its parent b lies from it
                const std::pair<int, int> steps[4] = {{b - 1, 0}, {b + 1, 1}, {b - Stride, 2}, {b + Stride, 3}};
                for (const auto& [n, way] : steps) {
                    if (n < 0 || n >= 64 || !(squares >> n & 1) || (seen >> n & 1)) continue;
                    seen |= uint64_t{1} << n;
                    a.Parent[way] |= uint64_t{1} << n;
                    queue[tail++] = n;
                }
            }
        }
    }
}

template <int N>
bool WholeBoard<N>::LookupsMadeFor(const SlotTable& s, const int dRow[][5], const int dCol[][5], bool prune) {
    LookupsKey key;
    key.SlotCount = s.SlotCount;
    key.Prune = prune;
    for (int i = 0; i < s.SlotCount; ++i)
        for (int j = 0; j < 5; ++j) {
            key.Row[i][j] = static_cast<int8_t>(dRow[i][j]);
            key.Column[i][j] = static_cast<int8_t>(dCol[i][j]);
        }
    const size_t used = static_cast<size_t>(s.SlotCount) * 5;
    const bool same = lookupsOf_.SlotCount == key.SlotCount && lookupsOf_.Prune == key.Prune &&
                      std::equal(&key.Row[0][0], &key.Row[0][0] + used, &lookupsOf_.Row[0][0]) &&
                      std::equal(&key.Column[0][0], &key.Column[0][0] + used, &lookupsOf_.Column[0][0]);
    if (!same) lookupsOf_ = key;
    return same;
}

template <int N>
void WholeBoard<N>::PrepareLookups(const SlotTable& s, const int dRow[][5], const int dCol[][5], bool prune) {
    // the cells of each orientation in the two lookup indexes
    int nearNeed[MaxSlots], farNeed[MaxSlots];
    for (int i = 0; i < s.SlotCount; ++i) {
        nearNeed[i] = farNeed[i] = 0;
        for (int j = 1; j < 5; ++j) {
            const int r = dRow[i][j], c = dCol[i][j];
            if (r == 0)
                nearNeed[i] |= 1 << (c - 1);
            else if (r == 1)
                nearNeed[i] |= 1 << (4 + c + 3);
            else
                farNeed[i] |= 1 << (r == 2 ? c + 2 : r == 3 ? 5 + c + 1 : 8);
        }
    }
    // Whether the cells taken in an index leave a pocket right of the
    // anchor: the same for every board, so worked out once.
    static const auto pocket = [] {
        std::array<bool, 1 << NearIndexBits> table{};
        for (int taken = 0; taken < (1 << NearIndexBits); ++taken) table[taken] = LeavesPocketRight(taken);
        return table;
    }();
    // Each slot is free at the indexes that take none of its cells: the
    // subsets of the others.
    auto eachSubset = [](int cells, auto&& f) {
        for (int index = cells;; index = (index - 1) & cells) {
            f(index);
            if (index == 0) break;
        }
    };
    std::fill(std::begin(NearFree), std::end(NearFree), 0);
    std::fill(std::begin(FitsAnywhere), std::end(FitsAnywhere), 0);
    std::fill(std::begin(FarFree), std::end(FarFree), 0);
    for (int i = 0; i < s.SlotCount; ++i) {
        const uint64_t bit = uint64_t{1} << i;
        eachSubset(~nearNeed[i] & ((1 << NearIndexBits) - 1), [&](int index) {
            if (!(prune && pocket[index | nearNeed[i]])) NearFree[index] |= bit;
            FitsAnywhere[index] |= bit;
        });
        eachSubset(~farNeed[i] & ((1 << FarIndexBits) - 1), [&](int index) { FarFree[index] |= bit; });
    }
    // The squares in a piece's first row, after the first (one to four
    // columns right of it), that touch only the one below.
    uint64_t byOffset[5] = {};
    for (int i = 0; i < s.SlotCount; ++i)
        for (int j = 1; j < 5; ++j) {
            if (dRow[i][j] != 0) continue;
            int touching = 0;
            bool below = false;
            for (int m = 0; m < 5; ++m) {
                const int dr = dRow[i][m] - dRow[i][j], dc = dCol[i][m] - dCol[i][j];
                if (std::abs(dr) + std::abs(dc) != 1) continue;
                ++touching;
                below = dr == 1;
            }
            if (touching == 1 && below) byOffset[dCol[i][j]] |= uint64_t{1} << i;
        }
    DownLegCount = 0;
    for (int offset = 1; offset <= 4; ++offset)
        if (byOffset[offset] != 0) DownLegs[DownLegCount++] = {offset, byOffset[offset]};
}

template <int N>
void WholeBoard<N>::PreparePlacements(const SlotTable& s, const int dRow[][5], const int dCol[][5], bool prune) {
    Bits<N> board;
    for (int j = 0; j < N; ++j) board.w[j] = ~Occ.w[j];
    const int end = Height * Stride;
    for (int k = 0; k < Cells; ++k) {
        Fits[k] = 0;
        RingBeyond[k] = 0;
        BoardNear[k] = board.Down(k).w[0];
        Edge[k] = k + 64 < end ? ~uint64_t{0} << (64 - Stride) : 0;
        if (GridCell[k] < 0) continue;
        const int row = k / Stride, col = k % Stride;
        for (int i = 0; i < s.SlotCount; ++i) {
            Bits<N> m{};
            bool on = true;
            for (int j = 0; j < 5 && on; ++j) {
                const int r = row + dRow[i][j], c = col + dCol[i][j];
                on = r < Height && c >= 0 && c < Width && GridCell[r * Stride + c] >= 0;
                if (on) m.Set(r * Stride + c);
            }
            if (!on) continue;
            Fits[k] |= uint64_t{1} << i;
            Place[k][i] = m;
            if (prune) {
                Bits<N> ring = m.Grow(board, Stride);
                ring.Toggle(m);
                Ring[k][i] = ring;
                const Bits<N> beyond = ring.Down(k).Down(63);
                if (beyond.Down(1).Empty()) {
                    RingNear[k][i] = ring.Down(k).w[0];
                } else {
                    RingNear[k][i] = 0;
                    RingBeyond[k] |= uint64_t{1} << i;
                }
            }
        }
    }
}

// Whether a placement leaves a pocket of one to four free squares in the
// anchor's own row, `taken` being the cells of the NearFree index that
// are taken once it is made: squares right of the piece, each with a
// taken square below, between the piece and a taken square. The row above
// is taken throughout, so nothing can ever fill such a pocket. Only cells
// in the index are looked at, so the answer holds wherever it is read.
template <int N>
bool WholeBoard<N>::LeavesPocketRight(int taken) {
    auto rowTaken = [&](int dc) { return dc == 0 || (taken >> (dc - 1) & 1); };  // 0 <= dc <= 4
    auto belowTaken = [&](int dc) { return (taken >> (4 + dc + 3) & 1) != 0; };  // -3 <= dc <= 3
    for (int a = 1; a <= 3; ++a) {
        if (rowTaken(a) || !rowTaken(a - 1)) continue;
        int b = a;
        while (b < 3 && !rowTaken(b + 1)) ++b;
        if (!rowTaken(b + 1)) continue;  // runs on past the cells looked at
        bool closed = true;
        for (int dc = a; dc <= b; ++dc) closed &= belowTaken(dc);
        if (closed) return true;
    }
    return false;
}

template struct WholeBoard<1>;
template struct WholeBoard<2>;
template struct WholeBoard<3>;
template struct WholeBoard<4>;

namespace {

// The pictures of each size no search holds, for the next one: memory in
// large pages, set up once (see WholePicture).
template <int N>
struct PicturePool {
    std::mutex Lock;
    // Guarded by Lock: the pictures in large pages no search holds, and
    // those on the heap; whether one in large pages has been made.
    std::vector<WholeBoard<N>*> Free;
    std::vector<WholeBoard<N>*> FreeOnHeap;
    bool MadeLarge = false;

    static PicturePool& Get() {
        static PicturePool& pool = *new PicturePool;  // never destroyed: pictures may end after main
        return pool;
    }
};

// Pictures on the heap kept for the next search, at most: a search by the
// X whose crosses are laid down several ways holds one per way, and the
// threads that sample the ways a copy. A window that asks for a count
// after every move then finds their memory set up (on the 6 x 10 rectangle
// with one piece in place, two threads: about 160 page faults a count
// fewer).
constexpr size_t MaxFreeOnHeap = 9;

}  // namespace

template <int N>
void WholePictureRelease<N>::operator()(WholeBoard<N>* board) const {
    PicturePool<N>& pool = PicturePool<N>::Get();
    {
        std::lock_guard<std::mutex> hold(pool.Lock);
        try {
            if (pooled) {
                pool.Free.push_back(board);
                return;
            }
            if (pool.FreeOnHeap.size() < MaxFreeOnHeap) {
                pool.FreeOnHeap.push_back(board);
                return;
            }
        } catch (const std::bad_alloc&) {
            // large memory is never given back anyway; the heap's is
            if (pooled) return;
        }
    }
    delete board;
}

template <int N>
WholePicture::Owned<N> WholePicture::Make() {
    PicturePool<N>& pool = PicturePool<N>::Get();
    {
        std::lock_guard<std::mutex> hold(pool.Lock);
        if (!pool.Free.empty()) {
            WholeBoard<N>* board = pool.Free.back();
            pool.Free.pop_back();
            return Owned<N>(board, WholePictureRelease<N>{true});
        }
        if (!pool.FreeOnHeap.empty()) {
            WholeBoard<N>* board = pool.FreeOnHeap.back();
            pool.FreeOnHeap.pop_back();
            return Owned<N>(board, WholePictureRelease<N>{false});
        }
        if (pool.MadeLarge) return Owned<N>(new WholeBoard<N>(), WholePictureRelease<N>{false});
        pool.MadeLarge = true;
    }
    return Owned<N>(new (LargeMemory(sizeof(WholeBoard<N>))) WholeBoard<N>(), WholePictureRelease<N>{true});
}

WholePicture WholePicture::Of(const SearchBoard& board, const SlotTable& slots, bool prune) {
    WholePicture picture;
    auto make = [&]<int N>(std::integral_constant<int, N>) {
        Owned<N> b = Make<N>();
        if (b->Prepare(board, slots, prune)) picture.board_.template emplace<N>(std::move(b));
    };
    switch (WholeBoardWordsOf(board)) {
        case 1:
            make(std::integral_constant<int, 1>{});
            break;
        case 2:
            make(std::integral_constant<int, 2>{});
            break;
        case 3:
            make(std::integral_constant<int, 3>{});
            break;
        case 4:
            make(std::integral_constant<int, 4>{});
            break;
        default:
            break;
    }
    return picture;
}

WholePicture WholePicture::Copy() const {
    WholePicture copy;
    if (*this)
        Visit([&]<int N>(const WholeBoard<N>& b) {
            WholeBoard<N>* kept = nullptr;
            {
                PicturePool<N>& pool = PicturePool<N>::Get();
                std::lock_guard<std::mutex> hold(pool.Lock);
                if (!pool.FreeOnHeap.empty()) {
                    kept = pool.FreeOnHeap.back();
                    pool.FreeOnHeap.pop_back();
                }
            }
            if (kept != nullptr)
                *kept = b;
            else
                kept = new WholeBoard<N>(b);
            copy.board_.template emplace<N>(Owned<N>(kept, WholePictureRelease<N>{false}));
        });
    return copy;
}

template struct WholePictureRelease<1>;
template struct WholePictureRelease<2>;
template struct WholePictureRelease<3>;
template struct WholePictureRelease<4>;
