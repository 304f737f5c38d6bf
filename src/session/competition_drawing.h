#pragma once

#include <cstdint>

#include "common/chip_ram_image.h"
#include "picture/menu_text.h"
#include "picture/native_menu_image.h"

// The drawing steps the competition, multiplayer and menu pages share: driver and track names,
// numbers and record times from the image, portraits, bars and full-page pictures. Every read is
// bounds-checked against the image; nothing here writes the image.
namespace tvn {

// The big-endian long at `offset`; std::out_of_range beyond the image.
std::uint32_t readImageLong(const ChipRamImage& image, std::uint32_t offset);

// A menu string of one of the pages' blocks through the page's cursor.
void drawPageString(const ChipRamImage& image, MenuPixels& pixels, MenuTextCursor& cursor,
                    std::uint32_t block, std::uint32_t start);

// The 13 glyph codes of driver d's table entry (its first byte included).
void drawDriverName(const ChipRamImage& image, MenuPixels& pixels, MenuTextCursor& cursor,
                    std::uint32_t driver);

// The 15 glyphs of track t's name in the menus' track name table.
void drawTrackName(const ChipRamImage& image, MenuPixels& pixels, MenuTextCursor& cursor,
                   std::uint8_t track);

// The track line of the loaded track (0x1CA33) at `row`: the cursor to the track's column
// (b(0x6129A + t) - 6 - shift) mod 256, colour 15, the track label (the record strings' block
// at 147) and the 15 glyphs of the track's name. The y and x offsets stay as they are.
void drawTrackLine(const ChipRamImage& image, MenuPixels& pixels, MenuTextCursor& cursor,
                   std::int32_t row, std::uint32_t shift);

// n as two glyphs, the tens digit or a space below 10, then the units digit.
void drawTwoDigits(const ChipRamImage& image, MenuPixels& pixels, MenuTextCursor& cursor,
                   std::uint32_t n);
// n with its tens digit only when n is 10 or more.
void drawCount(const ChipRamImage& image, MenuPixels& pixels, MenuTextCursor& cursor,
               std::uint32_t n);

// A time of minutes and BCD seconds and hundredths as the seven glyphs m:ss.hh, or seven '-'
// for 9 minutes and more and for a time of 0:00.
void drawBcdTime(const ChipRamImage& image, MenuPixels& pixels, MenuTextCursor& cursor,
                 std::uint8_t minutes, std::uint8_t seconds, std::uint8_t hundredths);
// Entry e (0..23) of the race clocks at 0x1C908, 0x1C920 and 0x1C938.
void drawRecordTime(const ChipRamImage& image, MenuPixels& pixels, MenuTextCursor& cursor,
                    std::uint32_t entry);

// The top-left page pixel of portrait slot s (0..30): the slot's long v gives x = (v mod 40) x 8
// and y = v / 40.
struct PortraitPosition {
    std::int32_t x = 0;
    std::int32_t y = 0;
};
PortraitPosition portraitSlotPosition(const ChipRamImage& image, std::uint32_t slot);

// The 80 x 55 portrait of original driver d, taken from the portrait sheet at the position its
// long holds (in the slots' form), copied to slot s moved right by `shift` and clipped to the
// page; with a shift the two outer columns on each side stay out. The player's portrait (driver
// 11) gets the player's name under it. std::invalid_argument "Original driver portrait outside
// range" for d above 11 or s above 30.
void drawDriverPortrait(const ChipRamImage& image, MenuPixels& pixels, std::uint32_t driver,
                        std::uint32_t slot, std::int32_t shift);

// A 12-byte name in the small font in colour 1 under a portrait at (x, y), centred by half its
// trailing spaces; bytes below 32 are skipped. The small font holds the capitals (either case
// draws them), then a space, '-', '.', the apostrophe, '1' and '2'; any other byte is a space.
void drawPortraitName(const ChipRamImage& image, MenuPixels& pixels, std::uint32_t nameAddress,
                      std::int32_t x, std::int32_t y);

// The bar of `style` behind text row r: 17 rows, 25 when tall or for style 3; a tall bar repeats
// its middle band once.
void drawCompetitionBar(const ChipRamImage& image, MenuPixels& pixels, std::int32_t row,
                        std::uint32_t style, bool tall);

// Full-page picture n: its header's colours and picture, run-length or interleaved.
runtime::NativeMenuImage composeFullPicturePage(const ChipRamImage& image, std::uint32_t n);

// A 320 x 200 interleaved picture (160 bytes a row, four plane words per 16 pixels) with the 16
// colour words at `colours`.
runtime::NativeMenuImage composeInterleavedPage(const ChipRamImage& image, std::uint32_t colours,
                                                std::uint32_t picture);

}  // namespace tvn
