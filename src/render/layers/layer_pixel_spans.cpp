#include "render/layers/layer_pixel_spans.h"

#include <emmintrin.h>

#include <cstring>

#include "render/presentation/presentation_canvas.h"

namespace tvn {
namespace {

constexpr std::uint32_t kOpaque = 80;

inline __m128i load(const std::uint32_t* from) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
}

inline void store(std::uint32_t* to, __m128i value) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), value);
}

// Where mask is set, a; elsewhere b.
inline __m128i select(__m128i mask, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// Whether every lane of a comparison's result is set.
inline bool allSet(__m128i mask) {
    return _mm_movemask_epi8(mask) == 0xFFFF;
}

// The layer's four pixels, or the frame's where the layer's are transparent.
inline __m128i layerOrFrame(const std::uint32_t* layer, const std::uint32_t* frame,
                            __m128i transparent) {
    const __m128i fromLayer = load(layer);
    return select(_mm_cmpeq_epi32(fromLayer, transparent), load(frame), fromLayer);
}

// (alpha x c + (80 - alpha) x b + 40) / 80 per 16-bit lane. The sum stays below 20,480, where
// the high half of x 52,429 shifted right by 6 is x / 80 exactly (its error is below 0.001).
inline __m128i blendLanes(__m128i c, __m128i b, __m128i alpha, __m128i rest) {
    const __m128i sum = _mm_add_epi16(
        _mm_add_epi16(_mm_mullo_epi16(c, alpha), _mm_mullo_epi16(b, rest)), _mm_set1_epi16(40));
    return _mm_srli_epi16(_mm_mulhi_epu16(sum, _mm_set1_epi16(static_cast<short>(52429))), 6);
}

// Four alphas as the four 32-bit lanes.
inline __m128i alphaOfFour(const std::uint8_t* alpha) {
    std::int32_t bytes = 0;
    std::memcpy(&bytes, alpha, 4);
    const __m128i zero = _mm_setzero_si128();
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero), zero);
}

// blendColour(c, b, alpha, 80) for four pixels, alpha in the 32-bit lanes. The top byte takes
// part as a fourth channel of zeros and so comes out zero.
inline __m128i blendFour(__m128i c, __m128i b, __m128i alpha32) {
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    const __m128i zero = _mm_setzero_si128();
    // Each pixel's alpha in the four 16-bit lanes of its channels.
    const __m128i lanes = _mm_or_si128(alpha32, _mm_slli_epi32(alpha32, 16));
    const __m128i alphaLow = _mm_unpacklo_epi32(lanes, lanes);
    const __m128i alphaHigh = _mm_unpackhi_epi32(lanes, lanes);
    const __m128i whole = _mm_set1_epi16(static_cast<short>(kOpaque));
    const __m128i cColour = _mm_and_si128(c, colour);
    const __m128i bColour = _mm_and_si128(b, colour);
    const __m128i low =
        blendLanes(_mm_unpacklo_epi8(cColour, zero), _mm_unpacklo_epi8(bColour, zero), alphaLow,
                   _mm_sub_epi16(whole, alphaLow));
    const __m128i high =
        blendLanes(_mm_unpackhi_epi8(cColour, zero), _mm_unpackhi_epi8(bColour, zero), alphaHigh,
                   _mm_sub_epi16(whole, alphaHigh));
    return _mm_packus_epi16(low, high);
}

// blendLanes with the frame's half of the sum worked out beforehand.
inline __m128i blendPreparedLanes(__m128i prepared, __m128i b, __m128i rest) {
    const __m128i sum = _mm_add_epi16(prepared, _mm_mullo_epi16(b, rest));
    return _mm_srli_epi16(_mm_mulhi_epu16(sum, _mm_set1_epi16(static_cast<short>(52429))), 6);
}

// Whether all sixteen pixels from `from` on are transparent.
inline bool sixteenTransparent(const std::uint32_t* from, __m128i transparent) {
    return allSet(_mm_and_si128(_mm_and_si128(_mm_cmpeq_epi32(load(from), transparent),
                                              _mm_cmpeq_epi32(load(from + 4), transparent)),
                                _mm_and_si128(_mm_cmpeq_epi32(load(from + 8), transparent),
                                              _mm_cmpeq_epi32(load(from + 12), transparent))));
}

// Whether all sixty-four pixels from `from` on are transparent: each differs from transparent
// in no bit.
inline bool sixtyFourTransparent(const std::uint32_t* from, __m128i transparent) {
    __m128i differs = _mm_setzero_si128();
    for (std::size_t k = 0; k < 64; k += 4) {
        differs = _mm_or_si128(differs, _mm_xor_si128(load(from + k), transparent));
    }
    return allSet(_mm_cmpeq_epi32(differs, _mm_setzero_si128()));
}

// Whether none of the sixteen pixels from `from` on is transparent.
inline bool noneTransparent(const std::uint32_t* from, __m128i transparent) {
    return _mm_movemask_epi8(
               _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi32(load(from), transparent),
                                         _mm_cmpeq_epi32(load(from + 4), transparent)),
                            _mm_or_si128(_mm_cmpeq_epi32(load(from + 8), transparent),
                                         _mm_cmpeq_epi32(load(from + 12), transparent)))) == 0;
}

// Calls fourAt(k) for each four pixels of the sixteen-pixel steps from i on, passing over each
// sixteen whose layer pixels are all transparent, and leaves i after the last whole sixteen.
template <typename FourAt>
void fourAtPastClearSixteens(const std::uint32_t* layer, std::size_t count, std::size_t& i,
                             __m128i transparent, FourAt&& fourAt) {
    for (; i + 16 <= count; i += 16) {
        if (sixteenTransparent(layer + i, transparent)) {
            continue;
        }
        for (std::size_t k = i; k < i + 16; k += 4) {
            fourAt(k);
        }
    }
}

std::uint32_t blendOne(std::uint32_t layer, std::uint32_t frame, std::uint32_t alpha,
                       std::uint32_t out) {
    const std::uint32_t c = layer != kTransparentPixel ? layer : frame;
    if (c == kTransparentPixel) {
        return out;
    }
    return alpha == kOpaque ? c : blendColour(c, out, alpha, kOpaque);
}

}  // namespace

void blendLayerSpan(const std::uint32_t* layer, const std::uint32_t* frame,
                    const std::uint8_t* alpha, std::uint32_t* out, std::size_t count) {
    const __m128i transparent = _mm_set1_epi32(static_cast<int>(kTransparentPixel));
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
    const auto blendFourAt = [&](std::size_t i) {
        const __m128i c = layerOrFrame(layer + i, frame + i, transparent);
        const __m128i none = _mm_cmpeq_epi32(c, transparent);
        // Most of the cage's translucent rows have neither layer nor frame over the picture.
        if (allSet(none)) {
            return;
        }
        const __m128i below = load(out + i);
        const __m128i alpha32 = alphaOfFour(alpha + i);
        const __m128i laid =
            select(_mm_cmpeq_epi32(alpha32, opaque), c, blendFour(c, below, alpha32));
        store(out + i, select(none, below, laid));
    };
    std::size_t i = 0;
    if (layer == frame) {
        // The layer alone is mostly transparent: sixteen pixels are passed over with one test.
        fourAtPastClearSixteens(layer, count, i, transparent, blendFourAt);
    }
    for (; i + 4 <= count; i += 4) {
        blendFourAt(i);
    }
    for (; i < count; ++i) {
        out[i] = blendOne(layer[i], frame[i], alpha[i], out[i]);
    }
}

std::uint64_t preparedFramePixel(std::uint32_t colour, std::uint32_t alpha) {
    std::uint64_t prepared = std::uint64_t{kOpaque / 2} << 48;
    for (const unsigned channel : {0u, 1u, 2u}) {
        const std::uint64_t part = alpha * ((colour >> (8 * channel)) & 0xFF) + kOpaque / 2;
        prepared |= part << (16 * channel);
    }
    return prepared;
}

void blendPreparedSpan(const std::uint64_t* prepared, std::uint32_t alpha, std::uint32_t* out,
                       std::size_t count) {
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    const __m128i zero = _mm_setzero_si128();
    const __m128i rest = _mm_set1_epi16(static_cast<short>(kOpaque - alpha));
    const auto* lanes = reinterpret_cast<const __m128i*>(prepared);
    const auto blendFourAt = [&](std::size_t i) {
        const __m128i below = _mm_and_si128(load(out + i), colour);
        const __m128i low = blendPreparedLanes(_mm_loadu_si128(lanes + i / 2),
                                               _mm_unpacklo_epi8(below, zero), rest);
        const __m128i high = blendPreparedLanes(_mm_loadu_si128(lanes + i / 2 + 1),
                                                _mm_unpackhi_epi8(below, zero), rest);
        store(out + i, _mm_packus_epi16(low, high));
    };
    std::size_t i = 0;
    // Eight pixels a step on the margins' long runs, where the loop's own steps count.
    for (; i + 8 <= count; i += 8) {
        blendFourAt(i);
        blendFourAt(i + 4);
    }
    for (; i + 4 <= count; i += 4) {
        blendFourAt(i);
    }
    for (; i < count; ++i) {
        std::uint32_t result = 0;
        for (const unsigned channel : {0u, 1u, 2u}) {
            const auto part = static_cast<std::uint32_t>(prepared[i] >> (16 * channel)) & 0xFFFF;
            const std::uint32_t b = (out[i] >> (8 * channel)) & 0xFF;
            result |= ((part + (kOpaque - alpha) * b) / kOpaque) << (8 * channel);
        }
        out[i] = result;
    }
}

void blendFrameGroupSpan(const std::uint32_t* layer, const std::uint32_t* frame,
                         const std::uint8_t* alpha, const std::uint64_t* prepared,
                         std::uint32_t* out) {
    const __m128i transparent = _mm_set1_epi32(static_cast<int>(kTransparentPixel));
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    const __m128i zero = _mm_setzero_si128();
    const __m128i rest = _mm_set1_epi16(static_cast<short>(kOpaque - alpha[0]));
    const __m128i alpha32 = _mm_set1_epi32(alpha[0]);
    const auto* lanes = reinterpret_cast<const __m128i*>(prepared);
    // Four pixels at a time: the frame's prepared blend where the layer leaves all four to it,
    // else the layer's pixels or the frame's blended at the one alpha (every c is there).
    for (std::size_t i = 0; i < 16; i += 4) {
        const __m128i fromLayer = load(layer + i);
        const __m128i clear = _mm_cmpeq_epi32(fromLayer, transparent);
        const __m128i below = load(out + i);
        if (allSet(clear)) {
            const __m128i b = _mm_and_si128(below, colour);
            const __m128i low = blendPreparedLanes(_mm_loadu_si128(lanes + i / 2),
                                                   _mm_unpacklo_epi8(b, zero), rest);
            const __m128i high = blendPreparedLanes(_mm_loadu_si128(lanes + i / 2 + 1),
                                                    _mm_unpackhi_epi8(b, zero), rest);
            store(out + i, _mm_packus_epi16(low, high));
        } else {
            const __m128i c = select(clear, load(frame + i), fromLayer);
            store(out + i, blendFour(c, below, alpha32));
        }
    }
}

void copyLayerOverFrameSpan(const std::uint32_t* layer, const std::uint32_t* frame,
                            std::uint32_t* out, std::size_t count) {
    const __m128i transparent = _mm_set1_epi32(static_cast<int>(kTransparentPixel));
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        store(out + i, layerOrFrame(layer + i, frame + i, transparent));
        store(out + i + 4, layerOrFrame(layer + i + 4, frame + i + 4, transparent));
        store(out + i + 8, layerOrFrame(layer + i + 8, frame + i + 8, transparent));
        store(out + i + 12, layerOrFrame(layer + i + 12, frame + i + 12, transparent));
    }
    for (; i + 4 <= count; i += 4) {
        store(out + i, layerOrFrame(layer + i, frame + i, transparent));
    }
    for (; i < count; ++i) {
        out[i] = layer[i] != kTransparentPixel ? layer[i] : frame[i];
    }
}

void copyLayerSpan(const std::uint32_t* layer, const std::uint32_t* frame, std::uint32_t* out,
                   std::size_t count) {
    const __m128i transparent = _mm_set1_epi32(static_cast<int>(kTransparentPixel));
    std::size_t i = 0;
    if (layer == frame) {
        // The layer alone: its own transparent pixels have nothing below to fall back to, and
        // sixteen of them are passed over with one test.
        const auto copyFourAt = [&](std::size_t k) {
            const __m128i c = load(layer + k);
            const __m128i none = _mm_cmpeq_epi32(c, transparent);
            if (!allSet(none)) {
                store(out + k, select(none, load(out + k), c));
            }
        };
        fourAtPastClearSixteens(layer, count, i, transparent, copyFourAt);
        for (; i + 4 <= count; i += 4) {
            copyFourAt(i);
        }
    }
    for (; i + 4 <= count; i += 4) {
        const __m128i c = layerOrFrame(layer + i, frame + i, transparent);
        const __m128i none = _mm_cmpeq_epi32(c, transparent);
        if (!allSet(none)) {
            store(out + i, select(none, load(out + i), c));
        }
    }
    for (; i < count; ++i) {
        out[i] = blendOne(layer[i], frame[i], kOpaque, out[i]);
    }
}

void moveLayerSpan(std::uint32_t* layer, std::uint32_t* out, std::size_t count) {
    const __m128i transparent = _mm_set1_epi32(static_cast<int>(kTransparentPixel));
    // The panel's rows are wholly opaque: sixteen opaque pixels are moved with one test, without
    // a select.
    const auto moveSixteenAt = [&](std::size_t i) {
        if (sixteenTransparent(layer + i, transparent)) {
            return;
        }
        if (noneTransparent(layer + i, transparent)) {
            for (std::size_t k = i; k < i + 16; k += 4) {
                store(out + k, load(layer + k));
                store(layer + k, transparent);
            }
            return;
        }
        for (std::size_t k = i; k < i + 16; k += 4) {
            const __m128i c = load(layer + k);
            const __m128i clear = _mm_cmpeq_epi32(c, transparent);
            if (!allSet(clear)) {
                store(out + k, select(clear, load(out + k), c));
                store(layer + k, transparent);
            }
        }
    };
    std::size_t i = 0;
    // The layers drawn after the cage cover little of the picture: sixty-four transparent pixels
    // are passed over with one test.
    for (; i + 64 <= count; i += 64) {
        if (!sixtyFourTransparent(layer + i, transparent)) {
            for (std::size_t k = i; k < i + 64; k += 16) {
                moveSixteenAt(k);
            }
        }
    }
    for (; i + 16 <= count; i += 16) {
        moveSixteenAt(i);
    }
    for (; i < count; ++i) {
        if (layer[i] != kTransparentPixel) {
            out[i] = layer[i];
            layer[i] = kTransparentPixel;
        }
    }
}

void fillPixelSpan(std::uint32_t* to, std::size_t count, std::uint32_t value) {
    const __m128i four = _mm_set1_epi32(static_cast<int>(value));
    if (count < 4) {
        for (std::size_t i = 0; i < count; ++i) {
            to[i] = value;
        }
        return;
    }
    std::uint32_t* at = to;
    std::uint32_t* const end = to + count;
    // Thirty-two pixels a step: the loop's own count and test cost more than one store.
    for (; end - at >= 32; at += 32) {
        store(at, four);
        store(at + 4, four);
        store(at + 8, four);
        store(at + 12, four);
        store(at + 16, four);
        store(at + 20, four);
        store(at + 24, four);
        store(at + 28, four);
    }
    for (; end - at >= 4; at += 4) {
        store(at, four);
    }
    // The last few pixels with the four that end the span, over some already filled.
    if (at < end) {
        store(end - 4, four);
    }
}

void clearLayerSpan(std::uint32_t* layer, std::size_t count) {
    fillPixelSpan(layer, count, kTransparentPixel);
}

}  // namespace tvn
