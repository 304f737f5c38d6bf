/*
 * Draws the small moving objects over the race picture and works out where they stand between two
 * ticks. Wheels and particles are interpolated into data of the same form as the captured one,
 * which the matching draw function then takes. The chain is instead drawn at its older position on
 * a transparent layer and moved up as finished rows. Wheel, particle and chain drawing check the
 * canvas size on entry, and the pixel helpers index the canvas relying on that check.
 */
#include "render/layers/race_layers.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "common/image_map/prepared_image_addresses.h"
#include "picture/native_game_messages.h"
#include "render/cockpit/cockpit_layers.h"
#include "render/layers/layer_pixel_spans.h"

namespace tvn {

namespace {

constexpr std::int32_t kWidth = 320;
constexpr std::int32_t kHeight = 200;
constexpr std::int32_t kWindowLeft = 32;
constexpr std::int32_t kWindowTop = 16;
constexpr std::uint32_t kFirstDustObject = 29;
constexpr std::uint32_t kMessageBox = 51;
constexpr std::uint8_t kMessageAtFinish = 60;
constexpr std::uint32_t kSparkColour = 3;
constexpr std::uint32_t kSparkTopColour = 15;

// Must run before the range tests on a fraction: NaN fails both "<= 0" and ">= 1" and would
// otherwise reach the rounding.
void requireFinite(double fraction, const char* message) {
    if (!std::isfinite(fraction)) {
        throw std::invalid_argument(message);
    }
}

// Halves round away from zero, so a difference of 5 at 0.5 gives 3 and one of -5 gives -3.
std::int64_t roundedShare(std::int64_t difference, double fraction) {
    return std::lround(static_cast<double>(difference) * fraction);
}

// Finds the sprite by its address, and the index found selects both its image and its placement.
// Pixels off the canvas are skipped one by one, so a sprite may hang over any edge.
void drawSprite(const WheelSpriteSet& sprites, const WheelSpritePlacements& placements,
                std::uint32_t address, PresentationCanvas& canvas) {
    std::uint32_t i = 0;
    while (i < kWheelSprites && sprites.addresses[i] != address) {
        ++i;
    }
    if (i == kWheelSprites) {
        // Tested only after the search has failed, so an address that is in the set is drawn
        // whatever its value.
        if (address == 0 || address == prepared_image_address::kEmptySprite) {
            return;
        }
        throw std::invalid_argument("Wheel sprite pointer is outside initialized wheel assets");
    }
    const WheelSpritePlacement& placement = placements[i];
    const WheelSprite& sprite = sprites.sprites[i];
    // The placement sets how many rows are read, so the image must have at least that many; extra
    // image rows are ignored.
    if (sprite.rows.size() < placement.height) {
        throw std::invalid_argument("Wheel sprite placement exceeds source image");
    }
    for (std::uint32_t j = 0; j < placement.height; ++j) {
        const std::int64_t y = std::int64_t{placement.y} + j;
        for (std::uint32_t k = 0; k < 16; ++k) {
            const std::int64_t x = std::int64_t{placement.x} + k;
            if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) {
                continue;
            }
            // Bit 15 is the leftmost pixel. The row's first word gives bit 0 of the colour index
            // and its second word bit 1, so a pixel set only in the second word has index 2. Index
            // 0 leaves the canvas as it was.
            const unsigned bit = 15 - k;
            const std::uint32_t index =
                ((sprite.rows[j][0] >> bit) & 1u) | (((sprite.rows[j][1] >> bit) & 1u) << 1);
            if (index != 0) {
                canvas[static_cast<std::size_t>(y * kWidth + x)] = sprites.colours[index];
            }
        }
    }
}

// A window point of the 3D view onto the canvas.
void setWindowPixel(PresentationCanvas& canvas, std::int64_t x, std::int64_t y,
                    std::uint32_t colour) {
    canvas[static_cast<std::size_t>((kWindowTop + y) * kWidth + kWindowLeft + x)] = colour;
}

// Draws one puff, whose shape follows from the particle's slot and the phase: two particles with
// different slots can show different shapes at the same moment. Relies on drawParticles having
// checked the particle's position.
void drawDust(const PresentationAssets& assets, const DustAnimationTable& table,
              const ParticleRecord& particle, std::uint8_t phase, PresentationCanvas& canvas) {
    // The sum wraps at sixteen entries: slot 20 in phase 3 reads entry 7.
    const std::uint8_t d = table.entries[(particle.slot + phase) % 16];
    if (d > 7) {
        throw std::invalid_argument("Dust animation selects an invalid original object");
    }
    const SoftwareObject& object = assets.objects[kFirstDustObject + d];
    // Each shape has its own horizontal offset, and the result may be negative; the clipping below
    // deals with that.
    const std::int64_t left = std::int64_t{particle.x} - table.offsets[d];
    for (std::uint32_t i = 0; i < object.rows; ++i) {
        const std::int64_t y = std::int64_t{particle.y} + i;
        for (std::uint32_t j = 0; j < object.width; ++j) {
            // Every 16 pixels take five words, a mask and then four colour planes. In an object
            // two words wide, row 1, word 1 starts at 5 * (1 * 2 + 1) = 15.
            const std::uint16_t* words = &object.words[5 * (i * object.width + j)];
            for (std::uint32_t b = 0; b < 16; ++b) {
                const std::int64_t x = left + 16 * j + b;
                const unsigned bit = 15 - b;
                // A set mask bit means transparent. There is no test for y below 0, because
                // drawParticles admits only y from 1 up and the rows run downwards from there.
                if (x < 0 || x > 255 || y > 127 || ((words[0] >> bit) & 1u) != 0) {
                    continue;
                }
                std::uint32_t index = 0;
                for (std::uint32_t p = 0; p < 4; ++p) {
                    index |= ((words[1 + p] >> bit) & 1u) << p;
                }
                setWindowPixel(canvas, x, y, assets.palette[index]);
            }
        }
    }
}

// Draws a block of two by two pixels whose lower row is at particle.y. The row above is y - 1,
// which stays in the window because drawParticles refuses y below 1.
void drawSpark(const PresentationAssets& assets, const ParticleRecord& particle,
               PresentationCanvas& canvas) {
    if (particle.x > 253) {
        throw std::invalid_argument("Edge spark exceeds its original clipping boundary");
    }
    // The right-hand pixel wraps inside its 16-pixel word, as the original's word writes do.
    const std::int64_t x = particle.x;
    // For x = 47 the second pixel lands at 32, not 48: the upper bits keep the word and only the
    // low four bits wrap.
    const std::int64_t x2 = (x & ~15) | ((x + 1) & 15);
    const std::int64_t y = particle.y;
    setWindowPixel(canvas, x, y, assets.palette[kSparkColour]);
    setWindowPixel(canvas, x2, y, assets.palette[kSparkColour]);
    setWindowPixel(canvas, x, y - 1, assets.palette[kSparkColour]);
    setWindowPixel(canvas, x2, y - 1, assets.palette[kSparkTopColour]);
}

void requireChainCanvas(const PresentationCanvas& canvas) {
    if (canvas.size() != kOriginalCanvasPixels) {
        throw std::invalid_argument("Expected320x200 chain canvas");
    }
}

}  // namespace

void drawWheelSprites(const WheelSpriteSet& sprites, const WheelSpritePlacements& placements,
                      const WheelAnimationState& slot, PresentationCanvas& canvas) {
    if (canvas.size() != kOriginalCanvasPixels) {
        throw std::invalid_argument("Expected 320 x 200 replay canvas");
    }
    drawSprite(sprites, placements, slot.rightSprite, canvas);
    drawSprite(sprites, placements, slot.leftSprite, canvas);
}

WheelSpritePlacements interpolateWheelSprites(const WheelSpritePlacements& a,
                                              const WheelSpritePlacements& b,
                                              const SoftwareObjectFrame& objectsA,
                                              const SoftwareObjectFrame& objectsB,
                                              double fraction) {
    requireFinite(fraction, "Wheel fraction must be finite");
    if (fraction <= 0) {
        return a;
    }
    if (fraction >= 1) {
        return b;
    }
    // Only x and y move; everything else in the placement, the height included, stays A's until
    // the fraction reaches 1.
    WheelSpritePlacements moved = a;
    for (std::uint32_t i = 0; i < kWheelSprites; ++i) {
        const std::uint32_t wheel = i % 6 < 3 ? 0 : 3;
        const ObjectPlacement& from = objectsA.placements[wheel];
        const ObjectPlacement& to = objectsB.placements[wheel];
        // The wheel's movement is added to the sprite's own position, so each sprite keeps its
        // distance from its wheel object.
        moved[i].x += static_cast<std::int32_t>(
            roundedShare(std::int64_t{to.x} - std::int64_t{from.x}, fraction));
        moved[i].y += static_cast<std::int32_t>(
            roundedShare(std::int64_t{to.y} - std::int64_t{from.y}, fraction));
    }
    return moved;
}

void drawParticles(const PresentationAssets& assets, const DustAnimationTable& table,
                   const ParticleList& particles, std::uint8_t phase, PresentationCanvas& canvas) {
    if (canvas.size() != kOriginalCanvasPixels) {
        throw std::invalid_argument("Particle rendering requires the original canvas");
    }
    for (const ParticleRecord& particle : particles) {
        // These limits keep setWindowPixel inside the canvas, as it has no clipping of its own.
        // The test runs as each particle's turn comes, so a bad one stops the list after those
        // before it are drawn.
        if (particle.slot >= 32 || particle.x >= 256 || particle.y < 1 || particle.y > 127) {
            throw std::invalid_argument("Particle draw is outside the admitted viewport");
        }
        if (particle.kind != 0) {
            drawDust(assets, table, particle, phase, canvas);
        } else {
            drawSpark(assets, particle, canvas);
        }
    }
}

ParticleList interpolateParticles(const ParticleList& a, const ParticleList& b, double fraction) {
    requireFinite(fraction, "Particle fraction must be finite");
    if (fraction <= 0) {
        return a;
    }
    if (fraction >= 1) {
        return b;
    }
    // Marks a slot without an entry; a real position in either list can't reach this value.
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::array<std::size_t, 32> lastInA;
    std::array<std::size_t, 32> targetInB;
    lastInA.fill(kNone);
    targetInB.fill(kNone);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].slot >= 32) {
            throw std::invalid_argument("Particle slot outside original pool");
        }
        // If a slot occurs twice in A, the later entry wins: only that one is moved, and the
        // earlier one stays where it was.
        lastInA[a[i].slot] = i;
    }
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (b[i].slot >= 32) {
            throw std::invalid_argument("Particle slot outside original pool");
        }
        // A respawned particle is a new one in an old slot, so moving towards it would drag the
        // old one across the view. The slot then has no target, unless another entry of B supplies
        // one.
        if (b[i].spawned == 0) {
            targetInB[b[i].slot] = i;
        }
    }
    ParticleList moved = a;
    for (std::size_t slot = 0; slot < 32; ++slot) {
        const std::size_t i = lastInA[slot];
        const std::size_t j = targetInB[slot];
        // Unmatched particles stay in the result at A's position; particles that exist only in B
        // don't appear before the fraction reaches 1.
        if (i == kNone || j == kNone || a[i].kind != b[j].kind) {
            continue;
        }
        // From 100 to 107 at 0.5 the share 3.5 rounds to 4, giving 104. The result lies between
        // the two positions, so it fits the 16-bit field.
        moved[i].x = static_cast<std::uint16_t>(
            a[i].x + roundedShare(std::int64_t{b[j].x} - std::int64_t{a[i].x}, fraction));
        moved[i].y = static_cast<std::uint16_t>(
            a[i].y + roundedShare(std::int64_t{b[j].y} - std::int64_t{a[i].y}, fraction));
    }
    return moved;
}

void drawChainObjects(const PresentationAssets& assets,
                      const std::vector<ChainObjectEntry>& entries, PresentationCanvas& canvas) {
    requireChainCanvas(canvas);
    for (const ChainObjectEntry& entry : entries) {
        if (entry.object < 19 || entry.object > 22) {
            throw std::invalid_argument("Chain object outside original19..22 range");
        }
        drawSoftwareObject(assets, entry.object, {entry.x, entry.y, entry.width, entry.height},
                           canvas);
    }
}

void drawChainObjectsInterpolated(const PresentationAssets& assets,
                                  const std::vector<ChainObjectEntry>& a,
                                  const std::vector<ChainObjectEntry>& b, double fraction,
                                  PresentationCanvas& canvas) {
    // Allocates a full canvas for each call; callers that draw repeatedly can pass their own layer
    // instead.
    PresentationCanvas layer(kOriginalCanvasPixels, kTransparentPixel);
    drawChainObjectsInterpolated(assets, a, b, fraction, canvas, layer);
}

void drawChainObjectsInterpolated(const PresentationAssets& assets,
                                  const std::vector<ChainObjectEntry>& a,
                                  const std::vector<ChainObjectEntry>& b, double fraction,
                                  PresentationCanvas& canvas, PresentationCanvas& layer) {
    requireFinite(fraction, "Chain fraction must be finite");
    // At either end the chain is drawn straight onto the canvas and the layer is neither checked
    // nor touched.
    if (fraction <= 0) {
        drawChainObjects(assets, a, canvas);
        return;
    }
    if (fraction >= 1) {
        drawChainObjects(assets, b, canvas);
        return;
    }
    requireChainCanvas(canvas);
    // With no links in A there is nothing to move, even if B has some; those appear at fraction 1.
    if (a.empty()) {
        return;
    }
    std::int64_t shift = 0;
    if (!b.empty()) {
        // The first link stands for the whole chain: all links move by the same amount, whatever
        // the others do in B.
        shift = std::int64_t{b[0].y} - std::int64_t{a[0].y};
    } else {
        // The chain has gone: it rises until its lowest link reaches row 16.
        std::int64_t lowest = 16;
        for (const ChainObjectEntry& entry : a) {
            lowest = std::max<std::int64_t>(lowest, std::int64_t{entry.y} + entry.height);
        }
        // With the lowest link ending at row 80 the shift is -64, and at fraction 0.25 the chain
        // has risen 16 rows. Because the search for the lowest row starts at 16, the shift is
        // never positive.
        shift = 16 - lowest;
    }
    const std::int64_t rise = roundedShare(shift, fraction);
    // Only a rise of at most 128 rows counts as movement. A chain that drops or jumps further
    // stays at A's position until B takes over, and a rise that rounds to zero needs no layer.
    if (shift < -128 || shift > 0 || rise == 0) {
        drawChainObjects(assets, a, canvas);
        return;
    }
    if (layer.size() != kOriginalCanvasPixels) {
        throw std::invalid_argument("Chain layer requires the original canvas");
    }
    // A link draws only its own rows, so only the rows the links span are moved and cleared.
    std::int64_t top = kHeight;
    std::int64_t bottom = 0;
    for (const ChainObjectEntry& entry : a) {
        top = std::min<std::int64_t>(top, entry.y);
        bottom = std::max<std::int64_t>(bottom, std::int64_t{entry.y} + entry.height);
    }
    // Links may extend below the canvas, but row addresses must not.
    bottom = std::min<std::int64_t>(bottom, kHeight);
    const auto rowOf = [](PresentationCanvas& picture, std::int64_t y) {
        return &picture[static_cast<std::size_t>(y * kWidth)];
    };
    const auto clearRows = [&](std::int64_t from, std::int64_t to) {
        for (std::int64_t y = from; y < to; ++y) {
            clearLayerSpan(rowOf(layer, y), kWidth);
        }
    };
    // A later entry can be refused after earlier links are already on the layer. Their rows are
    // wiped before the exception goes on, or the next picture would show them.
    try {
        drawChainObjects(assets, a, layer);
    } catch (...) {
        clearRows(top, bottom);
        throw;
    }
    // Row y shows the layer's row y - rise (rise is negative), from row 16 down.
    const std::int64_t firstShown = std::max<std::int64_t>(top, 16 - rise);
    // A row is visible if y + rise is at least 16: with a rise of -16, layer row 32 is the first
    // shown. Rows above that are cleared without being copied. The minimum matters when the whole
    // chain is above the limit, as clearing then stops at its last row.
    clearRows(top, std::min(firstShown, bottom));
    // moveLayerSpan empties each row as it copies it, so together with the rows cleared above the
    // layer ends up transparent again.
    for (std::int64_t y = firstShown; y < bottom; ++y) {
        moveLayerSpan(rowOf(layer, y), rowOf(canvas, y + rise), kWidth);
    }
}

void drawRaceMessageOverlay(const ChipRamImage& image, const PresentationAssets& assets,
                            const MessageOverlaySnapshot& snapshot, PresentationCanvas& canvas,
                            bool withBox) {
    if ((snapshot.shown & 0x80) == 0 || (snapshot.suppressed & 0x80) != 0) {
        return;
    }
    // In these states every message is held back except the one whose first entry is 60.
    if ((snapshot.state == 1 || snapshot.state == 2 || (snapshot.state & 0x80) != 0) &&
        snapshot.firstEntry != kMessageAtFinish) {
        return;
    }
    // The box goes first so that the text lies on top of it.
    if (withBox) {
        drawSoftwareObject(assets, kMessageBox, snapshot.box, canvas);
    }
    drawNativeGameMessages(image, canvas, assets.palette, snapshot.firstEntry, snapshot.entryCount,
                           snapshot.bright != 0);
}

}  // namespace tvn
