#include "app/bilinear_passes.h"

#include <emmintrin.h>

#include <algorithm>

namespace tvn::app {

namespace {

// Channels widened to 16-bit lanes and (next - this) x 128, as in the identity above.
inline __m128i scaledDifference(__m128i from, __m128i to) {
    return _mm_slli_epi16(_mm_sub_epi16(to, from), 7);
}

inline __m128i load(const void* from) {
    return _mm_loadu_si128(static_cast<const __m128i*>(from));
}

inline void store(void* to, __m128i value) {
    _mm_storeu_si128(static_cast<__m128i*>(to), value);
}

}  // namespace

namespace {

// Both passes work on the pixels as they are, 16-bit lanes of two channels each: the even bytes
// (blue, red) in the low halves, the odd ones (green and the zero top byte) in the high halves.
// With te and to the mixes' offsets floor((b - a) x w / 256) of the low and the high channel of a
// lane, the lane's result is upper + te + 256 x to: each channel's sum lies in 0..255, so nothing
// carries from one channel into the other.
struct LaneDifferences {
    __m128i even;  // (b - a) x 128 of the low channels
    __m128i odd;   // (b - a) x 128 of the high channels
};

inline LaneDifferences laneDifferences(__m128i upper, __m128i lower) {
    const __m128i lowBytes = _mm_set1_epi16(0x00FF);
    return {scaledDifference(_mm_and_si128(upper, lowBytes), _mm_and_si128(lower, lowBytes)),
            scaledDifference(_mm_srli_epi16(upper, 8), _mm_srli_epi16(lower, 8))};
}

inline __m128i mixPixelLanes(__m128i upper, const LaneDifferences& d, __m128i weights) {
    const __m128i even = _mm_mulhi_epi16(d.even, weights);
    const __m128i odd = _mm_slli_epi16(_mm_mulhi_epi16(d.odd, weights), 8);
    return _mm_add_epi16(_mm_add_epi16(upper, even), odd);
}

// Four pixels' lanes as four rows of a 4 x 4 block of 32-bit lanes, turned to four columns.
inline void transposeFour(__m128i& a, __m128i& b, __m128i& c, __m128i& d) {
    const __m128i ab0 = _mm_unpacklo_epi32(a, b);
    const __m128i ab1 = _mm_unpackhi_epi32(a, b);
    const __m128i cd0 = _mm_unpacklo_epi32(c, d);
    const __m128i cd1 = _mm_unpackhi_epi32(c, d);
    a = _mm_unpacklo_epi64(ab0, cd0);
    b = _mm_unpackhi_epi64(ab0, cd0);
    c = _mm_unpacklo_epi64(ab1, cd1);
    d = _mm_unpackhi_epi64(ab1, cd1);
}

}  // namespace

void prepareSourceBlock(const std::uint32_t* row, std::size_t stride, std::size_t width,
                        std::uint32_t* pixels, std::int16_t* differences) {
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    std::size_t x = 0;
    for (; x + 4 <= width; x += 4) {
        __m128i a = _mm_and_si128(load(row + x), colour);
        __m128i b = _mm_and_si128(load(row + stride + x), colour);
        __m128i c = _mm_and_si128(load(row + 2 * stride + x), colour);
        __m128i d = _mm_and_si128(load(row + 3 * stride + x), colour);
        transposeFour(a, b, c, d);
        store(pixels + 4 * x, a);
        store(pixels + 4 * x + 4, b);
        store(pixels + 4 * x + 8, c);
        store(pixels + 4 * x + 12, d);
    }
    for (; x < width; ++x) {
        for (std::size_t r = 0; r < 4; ++r) {
            pixels[4 * x + r] = row[r * stride + x] & 0x00FFFFFF;
        }
    }
    for (x = 0; x < width; ++x) {
        const __m128i here = load(pixels + 4 * x);
        const __m128i next = load(pixels + 4 * std::min(x + 1, width - 1));
        const LaneDifferences d = laneDifferences(here, next);
        store(differences + 16 * x, d.even);
        store(differences + 16 * x + 8, d.odd);
    }
}

void mixBlockIntoRows(const std::uint32_t* pixels, const std::int16_t* differences,
                      const std::int32_t* firsts, const std::int16_t* weights,
                      std::uint32_t* target, std::size_t stride, std::size_t count) {
    const auto column = [&](std::size_t i) {
        const auto f = static_cast<std::size_t>(firsts[i]);
        const LaneDifferences d{load(differences + 16 * f), load(differences + 16 * f + 8)};
        return mixPixelLanes(load(pixels + 4 * f), d, load(weights + 8 * i));
    };
    for (std::size_t i = 0; i < count; i += 4) {
        // Four columns of the four rows, each column one vector: turned into four rows' pixels.
        __m128i a = column(i);
        __m128i b = column(i + 1);
        __m128i c = column(i + 2);
        __m128i d = column(i + 3);
        transposeFour(a, b, c, d);
        store(target + i, a);
        store(target + stride + i, b);
        store(target + 2 * stride + i, c);
        store(target + 3 * stride + i, d);
    }
}

namespace {

// Sixteen columns at a time, their differences kept in registers for every output row of the
// group, so that each row gets whole 64-byte lines written one after the other: streaming
// stores then fill each write-combining line at once instead of leaving many half written, and
// plain stores touch each line once.
template <bool kStreaming>
void mixRowPairStored(const std::uint32_t* upper, const std::uint32_t* lower, std::size_t width,
                      const std::int16_t* weights, std::size_t rowCount, std::uint32_t* target,
                      std::size_t stride) {
    const auto put = [](std::uint32_t* to, __m128i value) {
        if constexpr (kStreaming) {
            _mm_stream_si128(reinterpret_cast<__m128i*>(to), value);
        } else {
            store(to, value);
        }
    };
    std::size_t x = 0;
    for (; x + 16 <= width; x += 16) {
        const LaneDifferences d0 = laneDifferences(load(upper + x), load(lower + x));
        const LaneDifferences d1 = laneDifferences(load(upper + x + 4), load(lower + x + 4));
        const LaneDifferences d2 = laneDifferences(load(upper + x + 8), load(lower + x + 8));
        const LaneDifferences d3 = laneDifferences(load(upper + x + 12), load(lower + x + 12));
        std::uint32_t* out = target + x;
        for (std::size_t row = 0; row < rowCount; ++row, out += stride) {
            const __m128i w = load(weights + 8 * row);
            put(out, mixPixelLanes(load(upper + x), d0, w));
            put(out + 4, mixPixelLanes(load(upper + x + 4), d1, w));
            put(out + 8, mixPixelLanes(load(upper + x + 8), d2, w));
            put(out + 12, mixPixelLanes(load(upper + x + 12), d3, w));
        }
    }
    for (; x < width; x += 4) {
        const LaneDifferences d = laneDifferences(load(upper + x), load(lower + x));
        std::uint32_t* out = target + x;
        for (std::size_t row = 0; row < rowCount; ++row, out += stride) {
            put(out, mixPixelLanes(load(upper + x), d, load(weights + 8 * row)));
        }
    }
}

}  // namespace

void mixRowPair(const std::uint32_t* upper, const std::uint32_t* lower, std::size_t width,
                const std::int16_t* weights, std::size_t rowCount, std::uint32_t* target,
                std::size_t stride, bool streaming) {
    if (streaming) {
        mixRowPairStored<true>(upper, lower, width, weights, rowCount, target, stride);
    } else {
        mixRowPairStored<false>(upper, lower, width, weights, rowCount, target, stride);
    }
}

void finishStreaming() {
    _mm_sfence();
}

}  // namespace tvn::app
