/*
 * Finds text in a picture by comparing its pixels with the synthetic font's glyphs. The glyph list
 * is built once, on the first call, and shared by later calls. Each pixel position is tried as a
 * cell's top-left corner, row by row from left to right, and the first glyph in code order that
 * fits is taken. Glyphs whose spacing fits the pitch are joined into one run, which ends at a
 * wider or uneven gap or at the end of the pixel row.
 */
#include "page_text.h"

#include <algorithm>
#include <array>

#include "fixtures/synthetic_cockpit.h"

namespace tvn::e2e {

namespace {

constexpr std::uint32_t kCellWidth = 7;
constexpr std::uint32_t kCellHeight = 8;
// Runs are joined across at most this many empty cells.
constexpr std::uint32_t kMostGapCells = 2;

struct Glyph {
    char character = ' ';
    std::array<std::uint8_t, kCellHeight> rows{};  // bit 7 is the cell's leftmost column
};

// The printable glyphs; '<' is drawn as a mirrored '>', so it is looked for in that form.
std::vector<Glyph> printableGlyphs() {
    std::vector<Glyph> glyphs;
    // Starts past the space (32), which has no pixels to match; spaces are worked out from the
    // gaps between glyphs instead.
    for (int code = 33; code <= 126; ++code) {
        Glyph glyph;
        glyph.character = static_cast<char>(code);
        const auto& rows =
            fixtures::synthetic::fontGlyph(static_cast<std::uint8_t>(code == '<' ? '>' : code));
        for (std::uint32_t r = 0; r < kCellHeight; ++r) {
            std::uint8_t row = rows[r];
            if (code == '<') {
                std::uint8_t mirrored = 0;
                for (std::uint32_t c = 0; c < kCellWidth; ++c) {
                    if ((row >> (7 - c)) & 1) {
                        // Column c moves to column 6 - c: the leftmost, bit 7, lands on bit 1. Bit
                        // 0 lies outside the seven columns and is dropped.
                        mirrored |= static_cast<std::uint8_t>(1u << (7 - (kCellWidth - 1 - c)));
                    }
                }
                row = mirrored;
            }
            glyph.rows[r] = row;
        }
        glyphs.push_back(glyph);
    }
    return glyphs;
}

// The whole cell must lie within the page, as the pixel indexes are not checked here. The first
// set pixel gives the colour to compare against.
bool glyphAt(const fixtures::PngPicture& page, std::uint32_t x, std::uint32_t y,
             const Glyph& glyph) {
    bool colourKnown = false;
    std::uint32_t colour = 0;
    for (std::uint32_t r = 0; r < kCellHeight && !colourKnown; ++r) {
        for (std::uint32_t c = 0; c < kCellWidth && !colourKnown; ++c) {
            if ((glyph.rows[r] >> (7 - c)) & 1) {
                colour = page.pixels[(y + r) * page.width + x + c];
                colourKnown = true;
            }
        }
    }
    // Without this, a glyph with no set pixels would match any cell free of colour 0.
    if (!colourKnown) {
        return false;
    }
    for (std::uint32_t r = 0; r < kCellHeight; ++r) {
        for (std::uint32_t c = 0; c < kCellWidth; ++c) {
            const bool set = ((glyph.rows[r] >> (7 - c)) & 1) != 0;
            if ((page.pixels[(y + r) * page.width + x + c] == colour) != set) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

std::vector<PageText> readPageText(const fixtures::PngPicture& page, std::uint32_t pitch) {
    static const std::vector<Glyph> glyphs = printableGlyphs();
    std::vector<PageText> found;
    if (page.width < kCellWidth || page.height < kCellHeight) {
        return found;
    }
    for (std::uint32_t y = 0; y + kCellHeight <= page.height; ++y) {
        PageText run;
        std::uint32_t runEnd = 0;  // x just past the run's last glyph cell
        for (std::uint32_t x = 0; x + kCellWidth <= page.width; ++x) {
            const auto glyph = std::find_if(glyphs.begin(), glyphs.end(),
                                            [&](const Glyph& g) { return glyphAt(page, x, y, g); });
            if (glyph == glyphs.end()) {
                continue;
            }
            // At pitch 7, with runEnd 17, a glyph at x 24 adds one space and one at 31 adds two;
            // one at 38 or at 20 starts a new run. The pitch must not be 0, since it divides here.
            const bool continues = !run.text.empty() && x >= runEnd && (x - runEnd) % pitch == 0 &&
                                   (x - runEnd) / pitch <= kMostGapCells;
            if (continues) {
                run.text.append((x - runEnd) / pitch, ' ');
            } else {
                if (!run.text.empty()) {
                    found.push_back(run);
                }
                run = PageText{x, y, {}};
            }
            run.text += glyph->character;
            runEnd = x + pitch;
            // One less than runEnd, because the loop's own increment follows.
            x = runEnd - 1;  // the next cell
        }
        if (!run.text.empty()) {
            found.push_back(run);
        }
    }
    return found;
}

}  // namespace tvn::e2e
