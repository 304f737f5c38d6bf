#pragma once

#include <cstdint>

// Image addresses of the original save menu and its save transfer, each named once. The
// direction byte 0x1CA31 is season_address::kSaveMenuDirection, the coding direction 0x1BB16
// season_address::kTransferDirection, the name field's typed length 0x5B83E
// keyboard_address::kTypedNameStart and the selection-active bit 0x62BB5
// keyboard_address::kSaveMenuTyping.
namespace tvn::save_menu_address {

inline constexpr std::uint32_t kLeftWithEsc = 0x1BB92;     // 128 when Esc left the menu
inline constexpr std::uint32_t kTransferKind = 0x1BB6B;    // 0 league, 1 local, 64 Hall
inline constexpr std::uint32_t kTransferStatus = 0x1BB94;  // bit 7: the transfer failed
inline constexpr std::uint8_t kLoadedBlockFailed = 129;

// The menu's own bytes.
inline constexpr std::uint32_t kCurrentSlot = 0x62BB4;  // 30 while none
inline constexpr std::uint8_t kNoSlot = 30;
inline constexpr std::uint32_t kLoadSelection = 0x62BB6;
inline constexpr std::uint32_t kSaveSelection = 0x62BB7;
inline constexpr std::uint32_t kNameColour = 0x62BB8;   // a used name character (15)
inline constexpr std::uint32_t kBlankColour = 0x62BB9;  // a blank name position (11)
inline constexpr std::uint32_t kMarkerColumn = 0x62BBA;
inline constexpr std::uint32_t kDirectoryInvalid = 0x62BBB;       // 128: no save-disk directory
inline constexpr std::uint32_t kSlotLineFromNameField = 0x62BBC;  // 128 once drawn so
inline constexpr std::uint32_t kMessages = 0x625CE;               // texts ending with 255
inline constexpr std::uint32_t kKindMismatchText = 0x5F698;       // ends with 255

// The save menu's two blocks besides the league save area: the directory as the disk holds it
// (30 entries of 16 bytes: the name, then bytes 8..14, byte 15 non-zero while the slot is free)
// and the slot block being saved or loaded. The transfer block is also where the league record
// decodes to (season_address::kDecodedLeagueRecord).
inline constexpr std::uint32_t kDirectory = 0x7A21A;
inline constexpr std::uint32_t kDirectoryEntryBytes = 16;
inline constexpr std::uint32_t kDirectoryFreeByte = 15;
inline constexpr std::uint32_t kDirectoryLoadSelection = 0x7A224;  // entry 0, byte 10
inline constexpr std::uint32_t kDirectorySaveSelection = 0x7A225;  // entry 0, byte 11
inline constexpr std::uint32_t kDirectorySignature = 0x7A234;      // entry 1, bytes 10..13
inline constexpr std::uint32_t kTransferBlock = 0x7A41A;
inline constexpr std::uint32_t kBlockBytes = 512;
inline constexpr std::uint32_t kHalfBytes = 256;

// The save coder: a 256-byte table built from a seed word of the game data. Its running index,
// carried from byte to byte and from half to half, is input_address::kCodingIndex (0x60C86, the
// joystick tick count in a race) and the long holding the address of the half being coded
// track_address::kCodedHalfPointer (0x1BCC0, used by the track loader and the moving bridge at
// other times).
inline constexpr std::uint32_t kCodingTable = 0x7A81A;
inline constexpr std::uint32_t kCodingSeed = 0x5F720;  // big-endian word
inline constexpr std::uint32_t kHighestHalfPointer = 0x7FF00;
// Block offsets: the running index travels uncoded in byte 15 of a half, and three bytes that
// encode as zero check a decoding.
inline constexpr std::uint32_t kHalfIndexByte = 15;
inline constexpr std::uint32_t kHalfCheckBytes[] = {31, 239, 255};

// Where a local championship save puts its fields in the transfer block.
inline constexpr std::uint32_t kLocalDriversOffset = 32;    // driver entries 4..11, 128 bytes
inline constexpr std::uint32_t kLocalCountersOffset = 160;  // counters and standings, 60 bytes
inline constexpr std::uint32_t kLocalPlayersOffset = 220;
inline constexpr std::uint32_t kLocalHolesOffset = 224;  // 12 bytes
inline constexpr std::uint32_t kLeagueSaveBytes = 192;   // of the league save area

}  // namespace tvn::save_menu_address
