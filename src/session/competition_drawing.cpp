/*
 * Draws text, portraits, bars and whole pages from data in the memory image into pages of palette
 * indices. The text steps send glyph codes through the caller's cursor, so the order of calls is
 * the order on the page. Portraits and interleaved pictures are read pixel by pixel with
 * interleavedIndex; portraits and small-font names are written through setPixel, which clips them
 * to the page. composeFullPicturePage follows a table entry to a picture's header and picks the
 * interleaved path or the run-length decoder. No state is kept between calls.
 */
#include "session/competition_drawing.h"

#include <algorithm>
#include <stdexcept>

#include "common/image_map/competition_addresses.h"
#include "common/image_map/menu_addresses.h"
#include "common/image_map/preview_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "picture/menu_pictures.h"
#include "picture/original_palette.h"
#include "picture/planar_rle_picture.h"

namespace tvn {

namespace {

namespace ca = competition_address;
namespace sa = season_address;

// 320 pixels are 20 groups of 16, each group four plane words or 8 bytes.
constexpr std::uint32_t kPictureRowBytes = 160;
constexpr std::uint32_t kTrackLabelStart = 147;  // in the Practice block
constexpr std::uint32_t kTrackNameGlyphs = 15;
constexpr std::uint32_t kDriverNameGlyphs = 13;
constexpr std::uint32_t kHighestDriver = 11;
constexpr std::uint32_t kHighestSlot = 30;
constexpr std::uint32_t kSmallGlyphWidth = 6;
constexpr std::uint32_t kSmallGlyphRows = 8;
constexpr std::uint32_t kSmallFontSpace = 26;

// Gathers one pixel's palette index from four consecutive words, word p giving bit p. The leftmost
// pixel of a group is the highest bit: x = 18 lies in the second group, 8 bytes in, at bit 13.
std::uint8_t interleavedIndex(const ChipRamImage& image, std::uint32_t picture, std::uint32_t x,
                              std::uint32_t y) {
    const std::uint32_t group = picture + kPictureRowBytes * y + 8 * (x / 16);
    const unsigned bit = 15 - x % 16;
    std::uint8_t index = 0;
    for (unsigned p = 0; p < 4; ++p) {
        if ((image.readWord(group + 2 * p) >> bit) & 1u) {
            index = static_cast<std::uint8_t>(index | (1u << p));
        }
    }
    return index;
}

// Pixels off the page are dropped, so callers may pass positions that hang over an edge. The
// 64-bit coordinates let them add offsets without wrapping before this test.
void setPixel(MenuPixels& pixels, std::int64_t x, std::int64_t y, std::uint8_t index) {
    if (x < 0 || y < 0 || x >= kMenuPageWidth || y >= kMenuPageHeight) {
        return;
    }
    pixels[static_cast<std::size_t>(y * kMenuPageWidth + x)] = index;
}

// The result is a cell number in the font: 0 to 25 for the letters, then the space and the few
// signs.
std::uint32_t smallFontGlyph(std::uint8_t c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a';
    }
    switch (c) {
        case '-':
            return 27;
        case '.':
            return 28;
        case '\'':
            return 29;
        case '1':
            return 30;
        case '2':
            return 31;
        default:
            return kSmallFontSpace;
    }
}

// The six-bit cells are packed without padding, so a glyph may straddle two bytes. Glyph 1, column
// 3 is bit 9 of the row: byte 1, mask position 6 counted from the lowest bit.
bool smallFontBit(const ChipRamImage& image, std::uint32_t glyph, std::uint32_t row,
                  std::uint32_t column) {
    const std::uint32_t bit = kSmallGlyphWidth * glyph + column;
    const std::uint8_t byte =
        image.readByte(ca::kSmallFont + ca::kSmallFontRowStride * row + bit / 8);
    return ((byte >> (7 - bit % 8)) & 1u) != 0;
}

}  // namespace

std::uint32_t readImageLong(const ChipRamImage& image, std::uint32_t offset) {
    return image.readLong(offset);
}

void drawPageString(const ChipRamImage& image, MenuPixels& pixels, MenuTextCursor& cursor,
                    std::uint32_t block, std::uint32_t start) {
    drawImageMenuString(image, pixels, cursor, block, start);
}

void drawDriverName(const ChipRamImage& image, MenuPixels& pixels, MenuTextCursor& cursor,
                    std::uint32_t driver) {
    // The driver number is not compared with the table's length here; the caller has to pass one
    // that has an entry.
    const std::uint32_t entry = sa::kDriverTable + sa::kDriverEntryBytes * driver;
    for (std::uint32_t k = 0; k < kDriverNameGlyphs; ++k) {
        drawMenuGlyph(image, pixels, cursor, image.readByte(entry + k));
    }
}

void drawTrackName(const ChipRamImage& image, MenuPixels& pixels, MenuTextCursor& cursor,
                   std::uint8_t track) {
    const std::uint32_t name = menu_address::kTrackNames + menu_address::kTrackNameBytes * track;
    for (std::uint32_t k = 0; k < kTrackNameGlyphs; ++k) {
        drawMenuGlyph(image, pixels, cursor, image.readByte(name + k));
    }
}

void drawTrackLine(const ChipRamImage& image, MenuPixels& pixels, MenuTextCursor& cursor,
                   std::int32_t row, std::uint32_t shift) {
    const std::uint8_t track = image.readByte(track_address::kTrackId);
    const std::uint8_t column = image.readByte(preview_address::kNameColumns + track);
    // The cast wraps below zero: a table column of 4 with no shift gives 4 - 6 = -2, stored as
    // 254.
    cursor.column = static_cast<std::uint8_t>(column - 6 - shift);
    cursor.row = row;
    cursor.colour = 15;
    // The label goes first because the name carries on from where it leaves the cursor.
    drawPageString(image, pixels, cursor, menu_address::kPracticeStrings, kTrackLabelStart);
    drawTrackName(image, pixels, cursor, track);
}

void drawTwoDigits(const ChipRamImage& image, MenuPixels& pixels, MenuTextCursor& cursor,
                   std::uint32_t n) {
    // Holds for n up to 99, since the tens have one glyph: 7 gives a space and '7', 42 gives '4'
    // and '2'. The width stays two glyphs, which keeps columns of numbers aligned.
    drawMenuGlyph(image, pixels, cursor, static_cast<std::uint8_t>(n < 10 ? ' ' : '0' + n / 10));
    drawMenuGlyph(image, pixels, cursor, static_cast<std::uint8_t>('0' + n % 10));
}

void drawCount(const ChipRamImage& image, MenuPixels& pixels, MenuTextCursor& cursor,
               std::uint32_t n) {
    // Unlike drawTwoDigits this takes one glyph below 10, so what follows moves left. n must again
    // stay below 100.
    if (n >= 10) {
        drawMenuGlyph(image, pixels, cursor, static_cast<std::uint8_t>('0' + n / 10));
    }
    drawMenuGlyph(image, pixels, cursor, static_cast<std::uint8_t>('0' + n % 10));
}

void drawBcdTime(const ChipRamImage& image, MenuPixels& pixels, MenuTextCursor& cursor,
                 std::uint8_t minutes, std::uint8_t seconds, std::uint8_t hundredths) {
    // The hundredths play no part in this test, so 0:00.50 also becomes dashes. Seven of them
    // match the width of a drawn time.
    if (minutes >= 9 || (minutes == 0 && seconds == 0)) {
        for (int k = 0; k < 7; ++k) {
            drawMenuGlyph(image, pixels, cursor, '-');
        }
        return;
    }
    const auto digit = [](unsigned value) { return static_cast<std::uint8_t>('0' + value); };
    drawMenuGlyph(image, pixels, cursor, digit(minutes));
    drawMenuGlyph(image, pixels, cursor, ':');
    // Each BCD byte holds two decimal digits: 0x45 seconds splits into 4 and 5. The minutes are a
    // plain number, a single digit after the test above.
    drawMenuGlyph(image, pixels, cursor, digit(seconds >> 4));
    drawMenuGlyph(image, pixels, cursor, digit(seconds & 15));
    drawMenuGlyph(image, pixels, cursor, '.');
    drawMenuGlyph(image, pixels, cursor, digit(hundredths >> 4));
    drawMenuGlyph(image, pixels, cursor, digit(hundredths & 15));
}

void drawRecordTime(const ChipRamImage& image, MenuPixels& pixels, MenuTextCursor& cursor,
                    std::uint32_t entry) {
    // The clock is kept as three parallel byte arrays of 24, so entry 24 would already read the
    // next array's first byte.
    drawBcdTime(image, pixels, cursor, image.readByte(race_address::kClockMinutes + entry),
                image.readByte(race_address::kClockSeconds + entry),
                image.readByte(race_address::kClockHundredths + entry));
}

PortraitPosition portraitSlotPosition(const ChipRamImage& image, std::uint32_t slot) {
    // The long acts as a byte offset into rows of 40 bytes, eight pixels a byte: 2005 gives x = 5
    // x 8 = 40 and y = 50. x is therefore a multiple of 8.
    const std::uint32_t v = readImageLong(image, ca::kPortraitLongs + 4 * slot);
    return {static_cast<std::int32_t>((v % 40) * 8), static_cast<std::int32_t>(v / 40)};
}

void drawDriverPortrait(const ChipRamImage& image, MenuPixels& pixels, std::uint32_t driver,
                        std::uint32_t slot, std::int32_t shift) {
    if (driver > kHighestDriver || slot > kHighestSlot) {
        throw std::invalid_argument("Original driver portrait outside range");
    }
    // Two lookups: the driver's byte picks an entry of the same long table that places the slots,
    // and that entry is read here as a position on the sheet.
    const std::uint32_t source = readImageLong(
        image, ca::kPortraitLongs + 4 * image.readByte(ca::kDriverPortraits + driver));
    const std::uint32_t sourceX = (source % 40) * 8;
    const std::uint32_t sourceY = source / 40;
    const PortraitPosition at = portraitSlotPosition(image, slot);
    for (std::uint32_t j = 0; j < ca::kPortraitHeight; ++j) {
        for (std::uint32_t i = 0; i < ca::kPortraitWidth; ++i) {
            // A shifted portrait thus draws 76 of its 80 columns and leaves the page pixels under
            // the other four untouched.
            if (shift != 0 && (i < 2 || i >= ca::kPortraitWidth - 2)) {
                continue;
            }
            setPixel(pixels, std::int64_t{at.x} + shift + i, std::int64_t{at.y} + j,
                     interleavedIndex(image, ca::kPortraitSheet, sourceX + i, sourceY + j));
        }
    }
    // The name comes after the picture because it is written over the portrait's lower rows, and
    // it takes the same shift.
    if (driver == sa::kPlayerDriver) {
        drawPortraitName(image, pixels, sa::kPlayerName, at.x + shift, at.y);
    }
}

void drawPortraitName(const ChipRamImage& image, MenuPixels& pixels, std::uint32_t nameAddress,
                      std::int32_t x, std::int32_t y) {
    const auto name = image.view(nameAddress, sa::kNameBytes);
    std::int32_t trailing = 0;
    // Only spaces at the end count; a byte of another value, even one below 32, stops the count.
    for (auto c = name.rbegin(); c != name.rend() && *c == ' '; ++c) {
        ++trailing;
    }
    for (std::uint32_t k = 0; k < sa::kNameBytes; ++k) {
        // The place comes from k, so a skipped byte leaves a gap of one glyph instead of pulling
        // the rest left.
        if (name[k] < 32) {
            continue;
        }
        const std::uint32_t glyph = smallFontGlyph(name[k]);
        // A four-letter name has 8 trailing spaces and moves right by 4 glyphs: it starts at x +
        // 27 and ends at x + 50, the middle of the 80 columns. An odd count rounds down.
        const std::int64_t left = std::int64_t{x} + 3 + (trailing / 2) * 6 + 6 * k;
        for (std::uint32_t r = 0; r < kSmallGlyphRows; ++r) {
            for (std::uint32_t c = 0; c < kSmallGlyphWidth; ++c) {
                // Clear bits write nothing, so the portrait shows between the strokes.
                if (smallFontBit(image, glyph, r, c)) {
                    setPixel(pixels, left + c, std::int64_t{y} + 44 + r, 1);
                }
            }
        }
    }
}

void drawCompetitionBar(const ChipRamImage& image, MenuPixels& pixels, std::int32_t row,
                        std::uint32_t style, bool tall) {
    // A tall bar is the stretched bar of two text rows: 25 rows, the band below row 9 taken from
    // eight rows higher. Style 3 is tall of itself.
    if (tall && style != 3) {
        drawTallMenuBar(image, pixels, row, style, 2);
    } else {
        drawMenuBar(image, pixels, row, style);
    }
}

runtime::NativeMenuImage composeInterleavedPage(const ChipRamImage& image, std::uint32_t colours,
                                                std::uint32_t picture) {
    runtime::NativeMenuImage page;
    page.colours = coloursOfPalette(readImagePalette(image, colours));
    for (std::uint32_t y = 0; y < kMenuPageHeight; ++y) {
        for (std::uint32_t x = 0; x < kMenuPageWidth; ++x) {
            // The page keeps indices, and the colours travel beside them in page.colours. The
            // loops read 160 x 200 = 32000 bytes from the picture's address.
            page.pixels[y * kMenuPageWidth + x] = interleavedIndex(image, picture, x, y);
        }
    }
    return page;
}

runtime::NativeMenuImage composeFullPicturePage(const ChipRamImage& image, std::uint32_t n) {
    const std::uint32_t header = readImageLong(image, ca::kFullPictures + 4 * n);
    // The header's address comes from image data, so the whole fixed part before the picture is
    // checked before its first byte is read.
    if (!ChipRamImage::contains(header, ca::kFullPictureData)) {
        throw std::out_of_range("Competition picture outside native memory");
    }
    // The top bit of the header's first byte tells the form: clear for interleaved, set for
    // run-length. The colours and the data lie at the same offsets in both.
    if ((image.readByte(header) & 0x80) == 0) {
        return composeInterleavedPage(image, header + ca::kFullPictureColours,
                                      header + ca::kFullPictureData);
    }
    runtime::NativeMenuImage page;
    page.colours = coloursOfPalette(readImagePalette(image, header + ca::kFullPictureColours));
    const PlanarImage picture = decodePlanarRlePicture(imagePlanarRlePicture(
        image, header + ca::kFullPictureData, kMenuPageWidth, kMenuPageHeight, 4));
    // Decoding with the page's own width and height makes the pixels correspond one to one, in row
    // order.
    std::copy(picture.pixels.begin(), picture.pixels.end(), page.pixels.begin());
    return page;
}

}  // namespace tvn
