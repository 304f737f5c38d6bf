#include "app/bilinear_passes.h"

#include <emmintrin.h>

#include <algorithm>

namespace tvn::app {

namespace {

// Channels widened to 16-bit lanes and (next - this) x 128, as in the identity above.
inline __m128i scaledDifference(__m128i from, __m128i to) {
    return _mm_slli_epi16(_mm_sub_epi16(to, from), 7);
}

// a + floor(d x w / 65536) per lane: the mix of the two channels d came from.
inline __m128i mixLanes(__m128i a, __m128i d, __m128i weights) {
    return _mm_add_epi16(a, _mm_mulhi_epi16(d, weights));
}

inline __m128i load(const void* from) {
    return _mm_loadu_si128(static_cast<const __m128i*>(from));
}

inline void store(void* to, __m128i value) {
    _mm_storeu_si128(static_cast<__m128i*>(to), value);
}

}  // namespace

void prepareSourceRow(const std::uint32_t* row, std::size_t width, std::int16_t* records) {
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    const __m128i zero = _mm_setzero_si128();
    std::size_t x = 0;
    // Four pixels and the four after each of them, while the last of those is in the row.
    for (; x + 5 <= width; x += 4) {
        const __m128i here = _mm_and_si128(load(row + x), colour);
        const __m128i next = _mm_and_si128(load(row + x + 1), colour);
        const __m128i hereLow = _mm_unpacklo_epi8(here, zero);
        const __m128i hereHigh = _mm_unpackhi_epi8(here, zero);
        const __m128i low = scaledDifference(hereLow, _mm_unpacklo_epi8(next, zero));
        const __m128i high = scaledDifference(hereHigh, _mm_unpackhi_epi8(next, zero));
        std::int16_t* out = records + 8 * x;
        store(out, _mm_unpacklo_epi64(hereLow, low));
        store(out + 8, _mm_unpackhi_epi64(hereLow, low));
        store(out + 16, _mm_unpacklo_epi64(hereHigh, high));
        store(out + 24, _mm_unpackhi_epi64(hereHigh, high));
    }
    for (; x < width; ++x) {
        const std::uint32_t here = row[x];
        const std::uint32_t next = row[std::min(x + 1, width - 1)];
        std::int16_t* out = records + 8 * x;
        for (int channel = 0; channel < 4; ++channel) {
            const int shift = 8 * channel;
            const int a = channel < 3 ? static_cast<int>((here >> shift) & 0xFF) : 0;
            const int b = channel < 3 ? static_cast<int>((next >> shift) & 0xFF) : 0;
            out[channel] = static_cast<std::int16_t>(a);
            out[4 + channel] = static_cast<std::int16_t>((b - a) * 128);
        }
    }
}

void mixRecordsIntoRow(const std::int16_t* records, const std::int32_t* recordOffsets,
                       const std::int16_t* weights, std::uint32_t* target, std::size_t count) {
    for (std::size_t i = 0; i < count; i += 4) {
        const __m128i r0 = load(records + recordOffsets[i]);
        const __m128i r1 = load(records + recordOffsets[i + 1]);
        const __m128i r2 = load(records + recordOffsets[i + 2]);
        const __m128i r3 = load(records + recordOffsets[i + 3]);
        const __m128i first =
            mixLanes(_mm_unpacklo_epi64(r0, r1), _mm_unpackhi_epi64(r0, r1), load(weights + 4 * i));
        const __m128i second = mixLanes(_mm_unpacklo_epi64(r2, r3), _mm_unpackhi_epi64(r2, r3),
                                        load(weights + 4 * i + 8));
        store(target + i, _mm_packus_epi16(first, second));
    }
}

namespace {

// The vertical pass works on the pixels as they are, 16-bit lanes of two channels each: the even
// bytes (blue, red) in the low halves, the odd ones (green and the zero top byte) in the high
// halves. With te and to the mixes' offsets floor((b - a) x w / 256) of the low and the high
// channel of a lane, the lane's result is upper + te + 256 x to: each channel's sum lies in
// 0..255, so nothing carries from one channel into the other.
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
