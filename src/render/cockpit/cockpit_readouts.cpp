/*
 * Draws the cockpit panel's timer, lap, boost, distance, speed bar and lamps into a chip RAM
 * image. The functions keep nothing of their own between calls: race inputs, text cursor, position
 * adjustments and the last drawn bar length all live in the image. Text is placed with moveTo and
 * the two adjustments, goes out through drawCockpitGlyph, and leaves both adjustments at 0.
 * initialiseCockpitReadouts must come before other text because it sets the colours and clears the
 * text state. For a separate panel image, copyCockpitReadoutState brings in the race bytes first.
 */
#include "render/cockpit/cockpit_readouts.h"

#include <stdexcept>

#include "common/image_map/car_addresses.h"
#include "common/image_map/cockpit_addresses.h"
#include "common/image_map/font_addresses.h"
#include "common/image_map/opponent_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/race_startup_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "common/wrap.h"
#include "render/cockpit/cockpit_font.h"
#include "render/cockpit/cockpit_framebuffer.h"

namespace tvn {

namespace {

namespace ca = cockpit_address;
namespace fa = font_address;

constexpr std::uint8_t kEscape = 31;
constexpr std::uint8_t kLit = 7;
constexpr std::uint8_t kDark = 11;
constexpr std::uint32_t kPositionLampLit = 15;
constexpr std::uint32_t kPositionLampDark = 16;
constexpr std::uint32_t kTimingLampLit = 17;
constexpr std::uint32_t kTimingLampDark = 18;
constexpr std::uint8_t kTransparent = 0x80;

// The panel's speed bar: line 174 from x 96, copied to line 175 and into buffer B.
constexpr std::uint32_t kBarLine = 174;
// A multiple of 8, so the bar starts on a byte boundary (96 / 8 = 12); 16 bytes then give 128
// pixels, enough for lengths 0 to 127.
constexpr std::uint32_t kBarLeft = 96;
constexpr std::uint32_t kBarBytes = 16;
constexpr std::uint16_t kBarSpeedFloor = 0x1100;
constexpr std::uint16_t kBarSpeedCeiling = 0x9100;

// The escape code and its two operands must go out in this order with nothing between them, or
// another code would be taken as a coordinate.
void moveTo(ChipRamImage& image, std::uint8_t column, std::uint8_t row) {
    drawCockpitGlyph(image, kEscape);
    drawCockpitGlyph(image, column);
    drawCockpitGlyph(image, row);
}

void setAdjustments(ChipRamImage& image, std::uint8_t x, std::uint8_t y) {
    image.writeByte(fa::kXAdjustment, x);
    image.writeByte(fa::kYAdjustment, y);
}

void addToByte(ChipRamImage& image, std::uint32_t address, int delta) {
    image.writeByte(address, wrap8(image.readByte(address) + delta));
}

std::uint8_t digit(unsigned value) {
    return static_cast<std::uint8_t>('0' + value);
}

// Guards the lookups that add position or entry to a table's base address, which would otherwise
// reach neighbouring bytes of the image.
void checkTimer(std::uint8_t position, std::uint8_t entry) {
    if (position >= ca::kTimerPositions || entry >= ca::kClockEntries) {
        throw std::invalid_argument("Cockpit timer outside original table");
    }
}

// Whether the player is ahead of the opponent: laps first, then the segments past the start,
// then the tie bytes.
bool playerAhead(const ChipRamImage& image) {
    const std::uint8_t playerLaps = image.readByte(race_address::kPlayerLapCounter);
    const std::uint8_t opponentLaps = image.readByte(race_address::kOpponentLapCounter);
    if (playerLaps != opponentLaps) {
        // The byte difference is read as signed: with 3 laps against 2, 2 - 3 gives 0xFF, bit 7 is
        // set and the player leads.
        return (wrap8(opponentLaps - playerLaps) & 0x80) != 0;
    }
    const int start = image.readByte(track_address::kNextToStartSegment);
    const int count = image.readByte(track_address::kSegmentCount);
    // Counts from the start segment and wraps past the last one: with start 10 and 40 segments,
    // segment 5 becomes 5 - 10 + 40 = 35.
    const auto pastStart = [&](std::uint32_t segment) {
        int past = image.readByte(segment) - start;
        if (past < 0) {
            past += count;
        }
        return wrap8(past);
    };
    const std::uint8_t player = pastStart(track_address::kPlayerSegment);
    const std::uint8_t opponent = pastStart(opponent_address::kOpponentSegment);
    if (player != opponent) {
        return (wrap8(opponent - player) & 0x80) != 0;
    }
    // A 16-bit distance, high byte first: both bytes must be zero for a tie, but bit 7 of the
    // first alone gives the sign. Negative puts the player ahead.
    if (image.readByte(race_address::kSignedCarDistance) != 0 ||
        image.readByte(race_address::kSignedCarDistance + 1) != 0) {
        return (image.readByte(race_address::kSignedCarDistance) & 0x80) != 0;
    }
    return (image.readByte(season_address::kLinkMode) & 0x80) != 0;
}

}  // namespace

void drawCockpitTimer(ChipRamImage& image, std::uint8_t flags, std::uint8_t position,
                      std::uint8_t entry) {
    checkTimer(position, entry);
    image.writeByte(ca::kTimerEntry, entry);
    image.writeByte(ca::kTimerFlags, flags);
    image.writeByte(fa::kYAdjustment, image.readByte(ca::kTimerAdjustments + position));
    image.writeByte(fa::kTransparentSwitch, kTransparent);
    // The colon and the point first, transparent; the digits over them with their background.
    moveTo(image, 34, image.readByte(ca::kTimerRows + position));
    image.writeByte(fa::kXAdjustment, 5);
    drawCockpitGlyph(image, ':');
    // Column moves are relative to where the text routine leaves the cursor, so adding, dropping
    // or reordering a glyph shifts those after it.
    addToByte(image, fa::kCursorColumn, 2);
    addToByte(image, fa::kYAdjustment, -2);
    image.writeByte(fa::kXAdjustment, 2);
    drawCockpitGlyph(image, '.');
    // From here glyphs paint their background too, which wipes the digits of the previous time.
    image.writeByte(fa::kTransparentSwitch, 0);
    addToByte(image, fa::kYAdjustment, 2);
    addToByte(image, fa::kCursorColumn, -5);
    image.writeByte(fa::kXAdjustment, 6);
    drawCockpitGlyph(image, digit(image.readByte(race_address::kClockMinutes + entry) & 0x0F));
    addToByte(image, fa::kCursorColumn, 1);
    image.writeByte(fa::kXAdjustment, 3);
    // Seconds and hundredths are packed decimal: 0x47 prints 4, then 7.
    const std::uint8_t seconds = image.readByte(race_address::kClockSeconds + entry);
    drawCockpitGlyph(image, digit(seconds >> 4));
    drawCockpitGlyph(image, digit(seconds & 0x0F));
    addToByte(image, fa::kXAdjustment, 4);
    if ((flags & 0x80) != 0) {
        const std::uint8_t hundredths = image.readByte(race_address::kClockHundredths + entry);
        drawCockpitGlyph(image, digit(hundredths >> 4));
        drawCockpitGlyph(image, digit(hundredths & 0x0F));
    } else {
        drawCockpitGlyph(image, ' ');
        drawCockpitGlyph(image, ' ');
    }
    setAdjustments(image, 0, 0);
}

void drawCockpitTimerValue(ChipRamImage& image, std::uint8_t minutes, std::uint8_t seconds,
                           std::uint8_t hundredths, std::uint8_t flags, std::uint8_t position,
                           std::uint8_t entry) {
    // Checked here as well as in drawCockpitTimer, since the tables are overwritten before that
    // call.
    checkTimer(position, entry);
    const std::uint32_t tables[3] = {race_address::kClockMinutes, race_address::kClockSeconds,
                                     race_address::kClockHundredths};
    const std::uint8_t values[3] = {minutes, seconds, hundredths};
    std::uint8_t kept[3];
    for (int i = 0; i < 3; ++i) {
        kept[i] = image.readByte(tables[i] + entry);
        image.writeByte(tables[i] + entry, values[i]);
    }
    // The tables lend the entry only for the drawing, also when it fails.
    struct PutBack {
        // Refers to the arrays above, so it must be declared after them: locals are destroyed in
        // reverse order, which keeps both arrays alive while the destructor runs.
        ChipRamImage& image;
        const std::uint32_t (&tables)[3];
        const std::uint8_t (&kept)[3];
        std::uint8_t entry;
        ~PutBack() {
            for (int i = 0; i < 3; ++i) {
                image.writeByte(tables[i] + entry, kept[i]);
            }
        }
    } putBack{image, tables, kept, entry};
    drawCockpitTimer(image, flags, position, entry);
}

void drawLapReadout(ChipRamImage& image) {
    moveTo(image, 6, 22);
    setAdjustments(image, 3, 2);
    drawCockpitGlyph(image, digit(image.readByte(race_address::kPlayerLapCounter)));
    setAdjustments(image, 0, 0);
}

void drawBoostReadout(ChipRamImage& image) {
    // Packed decimal: 0x25 shows as 2 and 5 after the 'B' label.
    const std::uint8_t boost = image.readByte(race_startup_address::kBoostFuel);
    moveTo(image, 9, 22);
    setAdjustments(image, 5, 2);
    drawCockpitGlyph(image, digit(boost >> 4));
    addToByte(image, fa::kXAdjustment, 1);
    drawCockpitGlyph(image, digit(boost & 0x0F));
    setAdjustments(image, 0, 0);
}

void drawDistanceReadout(ChipRamImage& image) {
    // Goes on when the counter's low two bits are 0; otherwise the digits and the position lamp
    // both keep their last state.
    if ((image.readByte(race_address::kHalfTickCounter) & 3) != 0) {
        return;
    }
    const std::uint32_t v = image.readWord(opponent_address::kCarDistance);
    // Scales by 5/16 with shifts, rounding down: 1000 becomes (1000 + 250) >> 2 = 312. The mask
    // keeps 14 bits.
    std::uint32_t n = ((v + (v >> 2)) >> 2) & 0x3FFF;
    const std::uint32_t thousands = n / 1000;
    n -= 1000 * thousands;
    std::uint32_t hundreds = 0;
    // Repeated subtraction leaves the remainder in n, so after the tens loop n is the units digit:
    // 312 splits into 0, 3, 1 and 2.
    for (; n >= 100; n -= 100) {
        ++hundreds;
    }
    std::uint32_t tens = 0;
    for (; n >= 10; n -= 10) {
        ++tens;
    }
    image.writeByte(ca::kDistanceThousands, static_cast<std::uint8_t>(thousands));
    image.writeByte(opponent_address::kDistanceUnits, static_cast<std::uint8_t>(n));
    image.writeByte(opponent_address::kDistanceHundreds, static_cast<std::uint8_t>(hundreds));
    image.writeByte(track_address::kDistanceTens, static_cast<std::uint8_t>(tens));
    moveTo(image, 6, 23);
    setAdjustments(image, 1, 4);
    const bool behind = (image.readByte(opponent_address::kLeadByte) & 0x80) != 0;
    for (const std::uint8_t code : {static_cast<std::uint8_t>(behind ? '-' : ' '), digit(thousands),
                                    digit(hundreds), digit(tens), digit(n)}) {
        addToByte(image, fa::kXAdjustment, 1);
        drawCockpitGlyph(image, code);
    }
    setAdjustments(image, 0, 0);
    // Once the race is complete the winner code is left as it stands, while the distance digits
    // above still update.
    if (image.readByte(race_address::kRaceComplete) == 0) {
        const bool ahead = playerAhead(image);
        image.writeByte(race_address::kWinnerCode, ahead ? kLit : kDark);
        drawObjectToFramebufferPair(image, ahead ? kPositionLampLit : kPositionLampDark);
    }
}

void drawSpeedBar(ChipRamImage& image) {
    const std::uint16_t speed = image.readWord(car_address::kSpeed);
    const std::uint32_t a =
        speed >= kBarSpeedFloor && speed < kBarSpeedCeiling ? speed - kBarSpeedFloor : 0;
    // The largest a, 0x7FFF, gives a product that fits 32 bits and shifts down to 182. One
    // subtraction of 128 is therefore enough to bring the length into 0..127, here to 54, and keep
    // it inside the bar's 16 bytes.
    std::uint32_t b = (a * 0xB700u) >> 23;
    if (b >= 128) {
        b -= 128;
    }
    image.writeWord(ca::kSpeedBarValue, static_cast<std::uint16_t>(b));
    const std::uint32_t drawn = image.readWord(ca::kSpeedBarDrawn);
    // Relies on kSpeedBarDrawn matching the pixels on the panel; code that repaints this area has
    // to bring the two back in step.
    if (b == drawn) {
        return;
    }
    const std::uint32_t a0 = framebufferA(image);
    const std::uint8_t colour = drawn < b ? 3 : 0;
    // The range leaves out the smaller length and includes the larger: going from 10 to 13 paints
    // x 107 to 109 in colour 3, and going back clears the same three.
    for (std::uint32_t k = std::min(b, drawn) + 1; k <= std::max(b, drawn); ++k) {
        setFramebufferPixel(image, a0, kBarLeft + k, kBarLine, colour);
    }
    for (std::uint32_t n = 0; n < 4; ++n) {
        const std::uint32_t line =
            a0 + kFramebufferRowBytes * kBarLine + kBarLeft / 8 + kFramebufferPlaneBytes * n;
        for (std::uint32_t i = 0; i < kBarBytes; ++i) {
            const std::uint8_t byte = image.readByte(line + i);
            image.writeByte(line + kFramebufferRowBytes + i, byte);
            image.writeByte(line + kFramebufferBytes + i, byte);
            image.writeByte(line + kFramebufferBytes + kFramebufferRowBytes + i, byte);
        }
    }
    image.writeWord(ca::kSpeedBarDrawn, static_cast<std::uint16_t>(b));
}

void setPositionLamp(ChipRamImage& image, std::uint8_t state) {
    image.writeByte(race_address::kWinnerCode, state);
    drawObjectToFramebufferPair(image, state == kLit ? kPositionLampLit : kPositionLampDark);
}

void setTimingLamp(ChipRamImage& image, std::uint8_t state) {
    image.writeByte(race_address::kBannerCode, state);
    drawObjectToFramebufferPair(image, state == kLit ? kTimingLampLit : kTimingLampDark);
}

void initialiseCockpitReadouts(ChipRamImage& image) {
    // Dark text (colour 0) on colour 14.
    const std::uint16_t background[4] = {0x0000, 0xFFFF, 0xFFFF, 0xFFFF};
    // One word per bit plane, lowest first: clear, set, set, set makes colour 14. The array has
    // four entries, so kColourWords may not exceed 4.
    for (std::uint32_t n = 0; n < fa::kColourWords; ++n) {
        image.writeWord(fa::kBackgroundColour + 2 * n, background[n]);
        image.writeWord(fa::kForegroundColour + 2 * n, 0);
    }
    // Cleared ahead of the first moveTo, as an escape still pending would take the next codes for
    // its operands.
    for (const std::uint32_t address : {fa::kEscapePending, fa::kEscapeCount, fa::kTargetSwitch,
                                        fa::kTransparentSwitch, fa::kAlternateFont}) {
        image.writeByte(address, 0);
    }
    moveTo(image, 5, 22);
    setAdjustments(image, 2, 2);
    drawCockpitGlyph(image, 'L');
    moveTo(image, 8, 22);
    addToByte(image, fa::kXAdjustment, 2);
    drawCockpitGlyph(image, 'B');
    setAdjustments(image, 0, 0);
    setPositionLamp(image, kDark);
    setTimingLamp(image, kDark);
}

// Race bytes read by the drawing functions above have to be listed here, or a separate panel image
// would draw stale values. kSpeedBarDrawn stays out because it describes the target's own pixels.
void copyCockpitReadoutState(ChipRamImage& target, const ChipRamImage& source) {
    for (const std::uint32_t address :
         {race_address::kPlayerLapCounter, race_address::kOpponentLapCounter,
          track_address::kPlayerSegment, opponent_address::kOpponentSegment,
          track_address::kNextToStartSegment, track_address::kSegmentCount,
          season_address::kLinkMode, race_address::kBestLapOwner, opponent_address::kLeadByte,
          race_address::kHalfTickCounter, race_address::kRaceComplete,
          race_startup_address::kBoostFuel, season_address::kOpponentMode}) {
        target.writeByte(address, source.readByte(address));
    }
    for (const std::uint32_t address :
         {opponent_address::kCarDistance, race_address::kSignedCarDistance, car_address::kSpeed}) {
        target.writeWord(address, source.readWord(address));
    }
    for (const std::uint32_t table : {race_address::kClockMinutes, race_address::kClockSeconds,
                                      race_address::kClockHundredths}) {
        target.copyIn(table, source.view(table, ca::kClockEntries));
    }
}

}  // namespace tvn
