// Bit pictures of the board, the search's working copy of the grid: a
// 128-bit window for the walk on the grid itself, and Bits<N>, a board of up
// to 64 * N cells held whole, for the walk on small boards (whole_walk.h).
// Plain bit arithmetic only; what the bits mean is said where they are used.
#pragma once

#include <bit>
#include <cstdint>

__extension__ typedef unsigned __int128 Bits128;

// The number of set bits. The build does not assume the population count
// instruction (the program is to run on any x86-64), and without it
// std::popcount is a call into the compiler's support library; these few
// inline operations are quicker in the search's inner loops.
constexpr int PopCount(uint64_t x) {
    x = x - (x >> 1 & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + (x >> 2 & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>(x * 0x0101010101010101ull >> 56);
}

template <int N>
struct Bits {
    uint64_t w[N];

    bool Empty() const {
        uint64_t any = 0;
        for (int i = 0; i < N; ++i) any |= w[i];
        return any == 0;
    }
    bool Disjoint(const Bits& o) const {
        uint64_t any = 0;
        for (int i = 0; i < N; ++i) any |= w[i] & o.w[i];
        return any == 0;
    }
    // true when every bit of *this is also in o
    bool Within(const Bits& o) const {
        uint64_t any = 0;
        for (int i = 0; i < N; ++i) any |= w[i] & ~o.w[i];
        return any == 0;
    }
    bool operator==(const Bits& o) const {
        uint64_t any = 0;
        for (int i = 0; i < N; ++i) any |= w[i] ^ o.w[i];
        return any == 0;
    }
    void Toggle(const Bits& o) {
        for (int i = 0; i < N; ++i) w[i] ^= o.w[i];
    }
    int Count() const {
        int n = 0;
        for (int i = 0; i < N; ++i) n += PopCount(w[i]);
        return n;
    }
    // index of the lowest set bit, -1 if none
    int Lowest() const {
        for (int i = 0; i < N; ++i)
            if (w[i] != 0) return i * 64 + std::countr_zero(w[i]);
        return -1;
    }
    // index of the highest set bit, -1 if none
    int Highest() const {
        for (int i = N - 1; i >= 0; --i)
            if (w[i] != 0) return i * 64 + 63 - std::countl_zero(w[i]);
        return -1;
    }
    // index of the lowest clear bit, -1 if none
    int LowestClear() const {
        for (int i = 0; i < N; ++i)
            if (~w[i] != 0) return i * 64 + std::countr_zero(~w[i]);
        return -1;
    }
    // Bits p .. p + 63, those beyond the picture read as set (p >= 0).
    uint64_t From(int p) const {
        const int i = p >> 6, s = p & 63;
        const uint64_t lo = i < N ? w[i] : ~uint64_t{0};
        const uint64_t hi = i + 1 < N ? w[i + 1] : ~uint64_t{0};
        return s == 0 ? lo : lo >> s | hi << (64 - s);
    }
    // Bits k .. k + 63, as From(k) but quicker: the bits beyond the picture
    // may read as anything.
    uint64_t At(int k) const {
        if constexpr (N == 1) {
            return w[0] >> k;
        } else if constexpr (N == 2) {
            const Bits128 v = static_cast<Bits128>(w[1]) << 64 | w[0];
            return static_cast<uint64_t>(v >> k);
        } else {
            return From(k);
        }
    }
    void Set(int bit) { w[bit >> 6] |= uint64_t{1} << (bit & 63); }
    bool Test(int bit) const { return (w[bit >> 6] >> (bit & 63)) & 1; }
    static Bits Single(int bit) {
        Bits b{};
        b.Set(bit);
        return b;
    }
    // The cells of *this and their four neighbours, kept to `within`.
    // 1 <= stride < 64.
    Bits Grow(const Bits& within, int stride) const {
        Bits r;
        for (int i = 0; i < N; ++i) {
            uint64_t g = w[i] | w[i] << 1 | w[i] >> 1 | w[i] << stride | w[i] >> stride;
            if (i > 0) g |= w[i - 1] >> 63 | w[i - 1] >> (64 - stride);
            if (i + 1 < N) g |= w[i + 1] << 63 | w[i + 1] << (64 - stride);
            r.w[i] = g & within.w[i];
        }
        return r;
    }
    // Moved down by `n` bits (0 <= n < 64 N).
    Bits Down(int n) const {
        Bits r{};
        const int words = n >> 6, s = n & 63;
        for (int i = 0; i + words < N; ++i) {
            uint64_t v = w[i + words] >> s;
            if (s != 0 && i + words + 1 < N) v |= w[i + words + 1] << (64 - s);
            r.w[i] = v;
        }
        return r;
    }
};
