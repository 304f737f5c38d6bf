#include "render/layers/layer_pixel_spans.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/presentation/presentation_canvas.h"

namespace tvn {
namespace {

constexpr std::uint32_t kT = kTransparentPixel;

struct HandPixel {
    const char* name;
    std::uint32_t layer;
    std::uint32_t frame;
    std::uint8_t alpha;
    std::uint32_t below;
    std::uint32_t blended;  // what blendLayerSpan leaves
    std::uint32_t copied;   // what copyLayerSpan leaves
};

// Worked by hand from (alpha x c + (80 - alpha) x b + 40) / 80 per channel, truncated:
// 20 of 0xFF, 0x80, 0x40 over black: 5140 / 80 = 64, 2600 / 80 = 32, 1320 / 80 = 16;
// 52 of 0x12, 0x34, 0x56 over white: 8116 / 80 = 101, 9884 / 80 = 123, 11652 / 80 = 145;
// 79 of white over black: 20185 / 80 = 252; 1 of white over black: 295 / 80 = 3;
// 0 of white over 0x010203 keeps it: (80 x 1 + 40) / 80 = 1 and so on.
const HandPixel kHandPixels[] = {
    {"layerOverBlack", 0xFF8040, 0x123456, 20, 0x000000, 0x402010, 0xFF8040},
    {"frameUnderTransparentLayer", kT, 0x123456, 52, 0xFFFFFF, 0x657B91, 0x123456},
    {"nearlyOpaque", 0xFFFFFF, kT, 79, 0x000000, 0xFCFCFC, 0xFFFFFF},
    {"nearlyClear", 0xFFFFFF, kT, 1, 0x000000, 0x030303, 0xFFFFFF},
    {"clear", 0xFFFFFF, kT, 0, 0x010203, 0x010203, 0xFFFFFF},
    {"bothTransparentKeepWhatIsBelow", kT, kT, 20, 0xABCDEF, 0xABCDEF, 0xABCDEF},
    // Opaque pixels are copied as they are, a palette pair's high bits included.
    {"opaqueCopiesEveryBit", 0x2F3, kT, 80, 0x000000, 0x2F3, 0x2F3},
    // The blend is of colour channels only: a stray top byte below does not reach the result.
    {"blendIgnoresTopByte", 0x000000, kT, 40, 0x02FFFFFF, 0x808080, 0x000000},
};

// Each hand pixel alone and at every place of a span of nine, so that both the four-wide steps
// and the one-at-a-time tail are held to it; the other pixels of the span stay as they were
// under a transparent layer and frame.
TEST(LayerPixelSpans, HandWorkedPixelsAtEveryPlaceOfASpan) {
    for (const HandPixel& pixel : kHandPixels) {
        for (std::size_t place = 0; place < 9; ++place) {
            std::vector<std::uint32_t> layer(9, kT);
            std::vector<std::uint32_t> frame(9, kT);
            std::vector<std::uint8_t> alpha(9, 33);
            std::vector<std::uint32_t> below(9, 0x5A5A5A);
            layer[place] = pixel.layer;
            frame[place] = pixel.frame;
            alpha[place] = pixel.alpha;
            below[place] = pixel.below;
            std::vector<std::uint32_t> blended = below;
            blendLayerSpan(layer.data(), frame.data(), alpha.data(), blended.data(), 9);
            std::vector<std::uint32_t> copied = below;
            copyLayerSpan(layer.data(), frame.data(), copied.data(), 9);
            // The layer passed as its own frame copies its opaque pixels and nothing else.
            std::vector<std::uint32_t> alone = below;
            copyLayerSpan(layer.data(), layer.data(), alone.data(), 9);
            const std::uint32_t aloneCopied = pixel.layer != kT ? pixel.layer : pixel.below;
            for (std::size_t i = 0; i < 9; ++i) {
                EXPECT_EQ(alone[i], i == place ? aloneCopied : 0x5A5A5Au)
                    << pixel.name << " alone at " << place << ", pixel " << i;
                EXPECT_EQ(blended[i], i == place ? pixel.blended : 0x5A5A5Au)
                    << pixel.name << " at " << place << ", pixel " << i;
                EXPECT_EQ(copied[i], i == place ? pixel.copied : 0x5A5A5Au)
                    << pixel.name << " at " << place << ", pixel " << i;
            }
        }
    }
}

// Moving the layer alone: at every place of a span long enough for two sixteen-pixel steps and a
// tail, the one opaque pixel lands on what is below and leaves the layer transparent; the other
// pixels below are left as they were.
TEST(LayerPixelSpans, MovedPixelLandsAndLeavesTheLayerTransparentAtEveryPlace) {
    constexpr std::size_t kSpan = 37;
    for (const HandPixel& pixel : kHandPixels) {
        for (std::size_t place = 0; place < kSpan; ++place) {
            std::vector<std::uint32_t> layer(kSpan, kT);
            std::vector<std::uint32_t> below(kSpan, 0x5A5A5A);
            layer[place] = pixel.layer;
            below[place] = pixel.below;
            moveLayerSpan(layer.data(), below.data(), kSpan);
            const std::uint32_t moved = pixel.layer != kT ? pixel.layer : pixel.below;
            for (std::size_t i = 0; i < kSpan; ++i) {
                EXPECT_EQ(below[i], i == place ? moved : 0x5A5A5Au)
                    << pixel.name << " at " << place << ", pixel " << i;
                EXPECT_EQ(layer[i], kT) << pixel.name << " at " << place << ", layer pixel " << i;
            }
        }
    }
}

// The layer alone blended at every place of a span long enough for two sixteen-pixel steps and
// a tail: the sixteen transparent pixels passed over at once hold the one that is not whenever it
// lies among them.
TEST(LayerPixelSpans, LayerAloneBlendsItsOnePixelAtEveryPlace) {
    constexpr std::size_t kSpan = 37;
    for (const HandPixel& pixel : kHandPixels) {
        if (pixel.frame != kT) {
            continue;
        }
        for (std::size_t place = 0; place < kSpan; ++place) {
            std::vector<std::uint32_t> layer(kSpan, kT);
            std::vector<std::uint8_t> alpha(kSpan, 33);
            std::vector<std::uint32_t> out(kSpan, 0x5A5A5A);
            layer[place] = pixel.layer;
            alpha[place] = pixel.alpha;
            out[place] = pixel.below;
            blendLayerSpan(layer.data(), layer.data(), alpha.data(), out.data(), kSpan);
            for (std::size_t i = 0; i < kSpan; ++i) {
                EXPECT_EQ(out[i], i == place ? pixel.blended : 0x5A5A5Au)
                    << pixel.name << " at " << place << ", pixel " << i;
            }
        }
    }
}

// Over a frame with no transparent pixel the hand pixels that have a frame pixel are copied as
// copyLayerSpan copies them, at every place of a span of nine; elsewhere the frame shows.
TEST(LayerPixelSpans, CopyOverAWholeFrameAtEveryPlace) {
    for (const HandPixel& pixel : kHandPixels) {
        if (pixel.frame == kT) {
            continue;
        }
        for (std::size_t place = 0; place < 9; ++place) {
            std::vector<std::uint32_t> layer(9, kT);
            std::vector<std::uint32_t> frame(9, 0x0A0B0C);
            std::vector<std::uint32_t> out(9, 0x5A5A5A);
            layer[place] = pixel.layer;
            frame[place] = pixel.frame;
            out[place] = pixel.below;
            copyLayerOverFrameSpan(layer.data(), frame.data(), out.data(), 9);
            for (std::size_t i = 0; i < 9; ++i) {
                EXPECT_EQ(out[i], i == place ? pixel.copied : 0x0A0B0Cu)
                    << pixel.name << " at " << place << ", pixel " << i;
            }
        }
    }
}

// A layer with every pixel set, a palette pair's high bits among them, moves whole.
TEST(LayerPixelSpans, WholeLayerMovesEveryPixel) {
    std::vector<std::uint32_t> layer(41);
    for (std::size_t i = 0; i < layer.size(); ++i) {
        layer[i] = i % 3 == 0 ? 0x2F0u + static_cast<std::uint32_t>(i) : 0x010101u * (i + 1);
    }
    const std::vector<std::uint32_t> original = layer;
    std::vector<std::uint32_t> out(layer.size(), 0xABCDEF);
    moveLayerSpan(layer.data(), out.data(), layer.size());
    EXPECT_EQ(out, original);
    EXPECT_EQ(layer, std::vector<std::uint32_t>(layer.size(), kT));
}

// Layers of every length up to three sixteen-pixel steps and a tail, each sixteen-pixel step
// wholly opaque, wholly transparent or mixed (one transparent pixel at its start, middle or end):
// the opaque pixels move, the transparent ones leave what lay below, and the layer ends
// transparent. The steps' kinds follow each other in turn, so every kind meets every neighbour.
TEST(LayerPixelSpans, MovingOpaqueTransparentAndMixedStepsOfEveryLength) {
    // Per step: 0 opaque, 1 transparent, 2..4 opaque but for pixel 0, 7 or 15 of the step.
    constexpr std::size_t kHoles[] = {16, 0, 0, 7, 15};
    for (std::size_t count = 0; count <= 53; ++count) {
        for (std::size_t kinds = 0; kinds < 5; ++kinds) {
            std::vector<std::uint32_t> layer(count);
            std::vector<std::uint32_t> expected(count);
            for (std::size_t i = 0; i < count; ++i) {
                const std::size_t kind = (kinds + i / 16) % 5;
                const bool clear = kind == 1 || (kind >= 2 && i % 16 == kHoles[kind]);
                const std::uint32_t pixel = 0x2F0u + static_cast<std::uint32_t>(i);
                layer[i] = clear ? kT : pixel;
                expected[i] = clear ? 0xABCDEFu : pixel;
            }
            std::vector<std::uint32_t> out(count + 1, 0xABCDEF);
            moveLayerSpan(layer.data(), out.data(), count);
            for (std::size_t i = 0; i < count; ++i) {
                EXPECT_EQ(out[i], expected[i])
                    << "span " << count << ", kinds " << kinds << ", pixel " << i;
            }
            EXPECT_EQ(out[count], 0xABCDEFu) << "span " << count << ": past its end";
            EXPECT_EQ(layer, std::vector<std::uint32_t>(count, kT)) << "span " << count;
        }
    }
}

// Clearing a span of every length up to two sixteen-pixel steps, four-pixel steps and a tail
// makes exactly that span transparent.
TEST(LayerPixelSpans, ClearingMakesExactlyTheSpanTransparent) {
    for (std::size_t count = 0; count <= 39; ++count) {
        std::vector<std::uint32_t> layer(41, 0x123456);
        clearLayerSpan(layer.data() + 1, count);
        for (std::size_t i = 0; i < layer.size(); ++i) {
            const bool inside = i >= 1 && i < 1 + count;
            EXPECT_EQ(layer[i], inside ? kT : 0x123456u) << "span " << count << ", pixel " << i;
        }
    }
}

// Filling a span of every length up to two sixteen-pixel steps, four-pixel steps and a tail sets
// exactly that span, a palette pair's high bits included.
TEST(LayerPixelSpans, FillingSetsExactlyTheSpan) {
    for (std::size_t count = 0; count <= 39; ++count) {
        std::vector<std::uint32_t> pixels(41, 0x123456);
        fillPixelSpan(pixels.data() + 1, count, 0x2F3);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const bool inside = i >= 1 && i < 1 + count;
            EXPECT_EQ(pixels[i], inside ? 0x2F3u : 0x123456u)
                << "span " << count << ", pixel " << i;
        }
    }
}

// Every alpha against every pair of channel values, each pixel's three channels carrying
// different pairs: the four-wide division by 80 agrees with the integer rule everywhere.
TEST(LayerPixelSpans, BlendAgreesWithTheIntegerRuleForEveryAlphaAndChannelPair) {
    std::vector<std::uint32_t> layer(65536);
    std::vector<std::uint32_t> below(65536);
    for (std::uint32_t i = 0; i < 65536; ++i) {
        const std::uint32_t c = i >> 8;
        const std::uint32_t b = i & 0xFF;
        layer[i] = (c << 16) | ((255 - c) << 8) | (c ^ 0x5A);
        below[i] = (b << 16) | ((b ^ 0xA5) << 8) | (255 - b);
    }
    for (std::uint32_t a = 0; a <= 80; ++a) {
        const std::vector<std::uint8_t> alpha(65536, static_cast<std::uint8_t>(a));
        std::vector<std::uint32_t> out = below;
        blendLayerSpan(layer.data(), layer.data(), alpha.data(), out.data(), out.size());
        for (std::uint32_t i = 0; i < 65536; ++i) {
            const std::uint32_t expected =
                a == 80 ? layer[i] : blendColour(layer[i], below[i], a, 80);
            ASSERT_EQ(out[i], expected)
                << "alpha " << a << " layer " << std::hex << layer[i] << " below " << below[i];
        }
    }
}

// A frame pixel prepared at its alpha, worked by hand: 20 of 0xFF8040 is 20 x 0x40 + 40 = 1320,
// 20 x 0x80 + 40 = 2600 and 20 x 0xFF + 40 = 5140 in blue, green and red, 40 in the top lane.
TEST(LayerPixelSpans, PreparedFramePixelHoldsEachChannelsShareAndTheRounding) {
    EXPECT_EQ(preparedFramePixel(0xFF8040, 20), 0x0028'1414'0A28'0528u);
    EXPECT_EQ(preparedFramePixel(0, 0), 0x0028'0028'0028'0028u);
}

// Prepared frame pixels against the integer rule for every alpha below 80 and every pair of
// channel values, with a stray top byte below on every other pixel; the odd count leaves a tail
// of three for the one-at-a-time steps.
TEST(LayerPixelSpans, PreparedBlendAgreesWithTheIntegerRuleForEveryAlphaAndChannelPair) {
    constexpr std::size_t kCount = 65535;
    std::vector<std::uint32_t> frame(kCount);
    std::vector<std::uint32_t> below(kCount);
    for (std::uint32_t i = 0; i < kCount; ++i) {
        const std::uint32_t c = i >> 8;
        const std::uint32_t b = i & 0xFF;
        frame[i] = (c << 16) | ((255 - c) << 8) | (c ^ 0x5A);
        below[i] = (b << 16) | ((b ^ 0xA5) << 8) | (255 - b) | (i % 2 == 0 ? 0u : 0x7F000000u);
    }
    for (std::uint32_t a = 0; a < 80; ++a) {
        std::vector<std::uint64_t> prepared(kCount);
        for (std::size_t i = 0; i < kCount; ++i) {
            prepared[i] = preparedFramePixel(frame[i], a);
        }
        std::vector<std::uint32_t> out = below;
        blendPreparedSpan(prepared.data(), a, out.data(), kCount);
        for (std::uint32_t i = 0; i < kCount; ++i) {
            ASSERT_EQ(out[i], blendColour(frame[i], below[i], a, 80))
                << "alpha " << a << " frame " << std::hex << frame[i] << " below " << below[i];
        }
    }
}

}  // namespace
}  // namespace tvn
