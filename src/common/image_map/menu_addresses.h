#pragma once

#include <cstdint>

// What the native menu pages read of the image and the menu flow between races writes: the
// page code, the row menus' bytes, the waits, the Practice choices and the competition pages'
// markers, each named once.
namespace tvn::menu_address {

// Reused address: the menu palette's 16 colour words, whose first word the race's exit reads
// as its exit word.
inline constexpr std::uint32_t kPalette = 0x23C32;
inline constexpr std::uint32_t kExitWord = 0x23C32;  // word

// The background picture: 320 x 200, four planes interleaved by 16-pixel group (four words,
// plane 0 first), 160 bytes a row.
inline constexpr std::uint32_t kBackground = 0x23C52;
inline constexpr std::uint32_t kPictureRowBytes = 160;
// The selection bars: one long per style 0..3, the bar picture's offset from kBarPictures, in
// the background's layout.
inline constexpr std::uint32_t kBarOffsets = 0x64C1A;
inline constexpr std::uint32_t kBarPictures = 0x23752;

// Menu string blocks: 256-byte windows, strings end with 255, 31 is a position code.
inline constexpr std::uint32_t kPageStrings = 0x64354;      // division title, Practice rows
inline constexpr std::uint32_t kRowMenuStrings = 0x5A69A;   // the ordinary row menus
inline constexpr std::uint32_t kPracticeStrings = 0x5EB7F;  // the Practice division menu
inline constexpr std::uint32_t kRowTextStarts = 0x5BCD0;    // by menu identity + row
inline constexpr std::uint32_t kRowTextRows = 0x64AF4;      // text row of menu rows 0..7
inline constexpr std::uint32_t kPracticeTracks = 0x648C2;   // by Practice division x 2 + row
inline constexpr std::uint32_t kTrackNames = 0x1EDAA;       // 16 bytes per track, 15 drawn
inline constexpr std::uint32_t kTrackNameBytes = 16;
// The in-race messages: 4-byte entries of a marker byte and three glyph codes.
inline constexpr std::uint32_t kGameMessages = 0x5E65C;
inline constexpr std::uint32_t kGameMessageBytes = 228;

// The menu flow. Its bytes that other steps use too stand in their groups: the menu identity,
// the selected row, the wait bytes (track_address), the menu input (sound_address), the last
// choice and record flags (race_address).
inline constexpr std::uint32_t kPageCode = 0x57C62;
inline constexpr std::uint32_t kRowCountMinusTwo = 0x1BB8D;  // 0..2
inline constexpr std::uint32_t kChosenFlag = 0x1BBCA;        // 0x10 when fire confirmed the row
inline constexpr std::uint32_t kMenuStyle = 0x5EB75;  // 128 Practice division, 64 Practice track
inline constexpr std::uint32_t kReleaseLatch = 0x5D9DA;
inline constexpr std::uint32_t kPreviewViewIndex = 0x1BB57;  // low two bits: the side seen from
inline constexpr std::uint32_t kPracticeDivisionIndex = 0x5EB7C;
inline constexpr std::uint32_t kPracticeTrackChosen = 0x5EB7D;  // bit 0
inline constexpr std::uint32_t kTrackVariant = 0x1CA21;
// Eight track variant bytes beside kPracticeTracks, indexed by division index x 2 + row XOR 1
// in the Super league.
inline constexpr std::uint32_t kDivisionTrackVariants = 0x648CA;
inline constexpr std::uint32_t kEndOfSeasonPage = 0x593F6;  // bit 7: page 11 instead of 10
inline constexpr std::uint32_t kRoundRaced = 0x57C68;       // 128 raced, 0 forfeited
// Local championship markers of the competition pages.
inline constexpr std::uint32_t kChampionshipMarker = 0x1BBCB;
inline constexpr std::uint32_t kHalfEndMarker = 0x5EB7A;
// Key number of each row, plus one: image byte kRowKeyNumbers + row + 1 minus 1 selects the
// direct-choice flag (keys 1 to 4) that picks the row.
inline constexpr std::uint32_t kRowKeyNumbers = 0x60C8C;
inline constexpr std::uint32_t kOpeningEnd = 0x57C64;  // 243 when the opening ends

// Values written to the page code byte.
inline constexpr std::uint8_t kRacePage = 0;
inline constexpr std::uint8_t kRecordsPage = 1;
inline constexpr std::uint8_t kSecondRacePage = 2;
inline constexpr std::uint8_t kStandingsPage = 3;
inline constexpr std::uint8_t kMainMenuPage = 16;
inline constexpr std::uint8_t kRoundPage = 17;
inline constexpr std::uint8_t kPreviewPage = 18;
inline constexpr std::uint8_t kOpeningPage = 64;

// Values written to the opponent mode byte (season_address::kOpponentMode).
inline constexpr std::uint8_t kHallOfFameMode = 66;
inline constexpr std::uint8_t kMenuMode = 65;

}  // namespace tvn::menu_address
