#pragma once

#include <cstdint>

// Image addresses of the competition and multiplayer pages between races, each named once. The
// string blocks at 0x5A69A, 0x5EB7F and 0x64354 are menu_address::kRowMenuStrings,
// kPracticeStrings and kPageStrings; the rows of the result and message lines at 0x64AF5..0x64AF7
// are entries of menu_address::kRowTextRows, and the column of each track's line
// preview_address::kNameColumns.
namespace tvn::competition_address {

// Two menu string blocks of their own: the competition texts and the record and table texts.
inline constexpr std::uint32_t kCompetitionStrings = 0x5915E;
inline constexpr std::uint32_t kRecordStrings = 0x5EC92;

// The portrait sheet: 320 x 200, four planes interleaved by 16-pixel group, with its 16 colour
// words; also the standings page's picture. One long table serves two purposes: entry
// b(kDriverPortraits + d) gives driver d's portrait as a sheet offset, and entry s (0..30) a
// page slot as 40 x y + x / 8.
inline constexpr std::uint32_t kPortraitColours = 0x35A76;
inline constexpr std::uint32_t kPortraitSheet = 0x35A96;
inline constexpr std::uint32_t kPortraitLongs = 0x58AA4;
inline constexpr std::uint32_t kDriverPortraits = 0x58B20;  // 12 bytes
inline constexpr std::uint32_t kPortraitSlots = 31;
inline constexpr std::uint32_t kPortraitWidth = 80;
inline constexpr std::uint32_t kPortraitHeight = 55;

// Full-page pictures: a long per picture number pointing at its header (a flag byte whose bit 7
// marks a run-length stream, the 16 colour words at +2, the picture at +34).
inline constexpr std::uint32_t kFullPictures = 0x56FF8;
inline constexpr std::uint32_t kFullPictureColours = 2;
inline constexpr std::uint32_t kFullPictureData = 34;

// The small name font under portraits: eight glyph rows 3,840 bytes apart, each 24 bytes of 32
// glyphs six pixels wide.
inline constexpr std::uint32_t kSmallFont = 0x272C2;
inline constexpr std::uint32_t kSmallFontRowStride = 3840;

// The Hall of Fame background: 16 colour words and a run-length picture.
inline constexpr std::uint32_t kHallColours = 0x30BD0;
inline constexpr std::uint32_t kHallPicture = 0x30BF0;
// Two glyphs naming each record-track slot 0..7, slot s at 0x5FDE0 + 2s.
inline constexpr std::uint32_t kHallSlotGlyphs = 0x5FDE0;

inline constexpr std::uint32_t kRecordLineRow = 0x64B04;
inline constexpr std::uint32_t kResultLineRow = 0x64B05;

// The multiplayer pages: the row of the track line and of the table heading for each number of
// additional players, each player's colour and the player portrait's one-plane mask.
inline constexpr std::uint32_t kTrackLineRows = 0x5EB64;
inline constexpr std::uint32_t kHeadingRows = 0x5EB6C;
inline constexpr std::uint32_t kPlayerColours = 0x58BBC;
inline constexpr std::uint32_t kPlayerPortraitMask = 0x58BD6;  // 80 x 55, 10 bytes a row
inline constexpr std::uint32_t kPlayerPortraitMaskRowBytes = 10;

}  // namespace tvn::competition_address
