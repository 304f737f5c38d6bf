/*
 * Turns a clock reading into pixels for the running cockpit and for the finished-race picture.
 * Both entry points share one path: each line is formatted to text, the widest digit size that
 * fits is chosen, and the box and glyph bits go through a clipping `put` into palette-index panel
 * rows. The finish variant draws into a scratch panel first and then copies just the box pixels to
 * its 32-bit canvas through the palette. No state is kept between calls.
 */
#include "records/enhanced/enhanced_clock_drawing.h"

#include <array>
#include <stdexcept>
#include <string>

#include "records/enhanced/enhanced_clock_text.h"

namespace tvn::runtime {

namespace {

constexpr int kRowWidth = 320;
constexpr int kPanelFirstRow = 168;
// Both edges are inclusive, so a box is 50 columns wide and text of the full 48 leaves one free
// column at each side.
constexpr int kBoxLeft = 234;
constexpr int kBoxRight = 283;
constexpr int kTextWidth = 48;
constexpr std::uint8_t kBoxColour = 14;
constexpr std::uint8_t kTextColour = 0;
constexpr std::array<int, 2> kLineRows = {178, 188};
constexpr std::array<std::uint8_t, 8> kTildeGlyph = {0, 0, 0x32, 0x4C, 0, 0, 0, 0};

// The box's columns in its row k: the first and last rows are one column shorter at each end.
int boxLeft(int k) {
    return k == 0 || k == 7 ? kBoxLeft + 1 : kBoxLeft;
}
int boxRight(int k) {
    return k == 0 || k == 7 ? kBoxRight - 1 : kBoxRight;
}

int characterWidth(char c, int digitWidth) {
    return c == ':' ? 1 : (c == '.' ? 2 : digitWidth);
}

// Counts one blank column between neighbouring characters: "1:23.456" at digit width 6 is 7 gaps +
// 1 + 2 + 6 * 6 = 46.
int textWidth(const std::string& text, int digitWidth) {
    int width = static_cast<int>(text.size()) - 1;
    for (const char c : text) {
        width += characterWidth(c, digitWidth);
    }
    return width;
}

// The glyph column drawn in column i of a character w columns wide: columns 1..6 of the glyph
// spread over w.
int glyphColumn(char c, int w, int i) {
    // A width of 1 must leave here, because the spreading formula below divides by w - 1.
    if (c == ':' || w == 1) {
        return 3;
    }
    if (c == '.') {
        return 3 + i;
    }
    // Adding (w - 1) / 2 rounds to the nearest column and keeps both glyph edges: w = 6 gives
    // columns 1 to 6 unchanged, w = 3 gives 1, 4, 6.
    return 1 + ((w - 1) / 2 + 5 * i) / (w - 1);
}

std::uint8_t glyphRow(CockpitFont font, char c, int row) {
    // '~' lies inside the font's range, so this test must come first for the fixed glyph to
    // replace the font's own.
    if (c == '~') {
        return kTildeGlyph[static_cast<std::size_t>(row)];
    }
    const auto code = static_cast<unsigned char>(c);
    // The font holds codes 32 to 127; other codes come out blank instead of indexing past its 768
    // bytes.
    if (code < 32 || code >= 128) {
        return 0;
    }
    return font[(code - 32u) * 8u + static_cast<unsigned>(row)];
}

// Draws one line's box and text with its top at screen row `row`; `put` takes screen
// coordinates and a palette index, and skips what lies outside its buffer.
template <class Put>
void drawClockLine(CockpitFont font, const EnhancedClockLine& line, int row, Put put) {
    for (int k = 0; k < 8; ++k) {
        for (int x = boxLeft(k); x <= boxRight(k); ++x) {
            put(x, row + k, kBoxColour);
        }
    }
    const std::string text = formatEnhancedClockText(line);
    int digitWidth = 2;
    // Widest first. An approximate "~1:23.456" needs 53 columns at 6 and 46 at 5, so it is drawn
    // at 5.
    for (const int candidate : {6, 5, 4, 3}) {
        if (textWidth(text, candidate) <= kTextWidth) {
            digitWidth = candidate;
            break;
        }
    }
    const int width = textWidth(text, digitWidth);
    // Centres the text with one trailing gap counted in: width 46 gives 234 + (51 - 47) / 2 = 236,
    // so the text covers 236 to 281, two columns from either edge.
    int column = kBoxLeft + (51 - (width + 1)) / 2;
    for (const char c : text) {
        const int w = characterWidth(c, digitWidth);
        for (int r = 0; r < 8; ++r) {
            const std::uint8_t bits = glyphRow(font, c, r);
            for (int i = 0; i < w; ++i) {
                if ((bits & (0x80 >> glyphColumn(c, w, i))) != 0) {
                    put(column + i, row + r, kTextColour);
                }
            }
        }
        column += w + 1;
    }
}

void drawPanelLines(std::span<std::uint8_t, kPanelRowsBytes> panel, CockpitFont font,
                    const EnhancedClockReading& reading) {
    const auto put = [&panel](int x, int y, std::uint8_t colour) {
        const int panelRow = y - kPanelFirstRow;
        // The column test matters as much as the row test: an x outside 0..319 would otherwise
        // land in a neighbouring row.
        if (x >= 0 && x < kRowWidth && panelRow >= 0 && panelRow < 32) {
            panel[static_cast<std::size_t>(panelRow * kRowWidth + x)] = colour;
        }
    };
    drawClockLine(font, reading.first, kLineRows[0], put);
    drawClockLine(font, reading.second, kLineRows[1], put);
}

}  // namespace

void drawEnhancedClock(std::span<std::uint8_t, kPanelRowsBytes> panelRows, CockpitFont font,
                       const EnhancedClockReading& reading) {
    drawPanelLines(panelRows, font, reading);
}

void drawEnhancedFinishClock(std::span<std::uint32_t> canvas, CockpitFont font,
                             std::span<const std::uint32_t, 16> palette,
                             const EnhancedClockReading& reading) {
    // Checked before any drawing; the copy below indexes by y * 320 + x and relies on this size.
    if (canvas.size() != kFinishCanvasPixels) {
        throw std::invalid_argument("Enhanced finish requires the original saved canvas");
    }
    std::array<std::uint8_t, kPanelRowsBytes> panel{};
    drawPanelLines(panel, font, reading);
    for (const int top : kLineRows) {
        for (int k = 0; k < 8; ++k) {
            const int y = top + k;
            // Follows the same shortened first and last rows as the drawing, so the picture stays
            // visible at the box corners and the scratch panel's zero pixels are not copied there.
            for (int x = boxLeft(k); x <= boxRight(k); ++x) {
                const std::uint8_t index =
                    panel[static_cast<std::size_t>((y - kPanelFirstRow) * kRowWidth + x)];
                canvas[static_cast<std::size_t>(y * kRowWidth + x)] = palette[index & 15u];
            }
        }
    }
}

}  // namespace tvn::runtime
