#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/png_golden.h"

namespace tvn::e2e {

// A run of text found on a page: its first glyph's top-left and the characters, a space for
// each empty cell between two glyphs of the run.
struct PageText {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::string text;
};

// The text drawn on a 320 x 200 page in the synthetic game's 8 x 8 font at `pitch` pixels a
// glyph (7 on the menu pages, 8 in the race's message box), in any colour: a glyph is found where
// its set pixels are one colour and every other pixel of its seven by eight cell is another. Runs
// are in reading order. A picture with pixels the same colour as text may yield short runs of its
// own; the caller looks for the texts it expects.
std::vector<PageText> readPageText(const fixtures::PngPicture& page, std::uint32_t pitch = 7);

}  // namespace tvn::e2e
