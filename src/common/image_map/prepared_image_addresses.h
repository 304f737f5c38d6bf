#pragma once

#include <cstdint>

// Image addresses that the preparation of a new Chip RAM image writes or reads, each named
// once. The original game keeps these at fixed places; an image offset is the original address.
namespace tvn::prepared_image_address {

// The game payload is loaded here; an image offset is the original address.
inline constexpr std::uint32_t kPayloadLoadAddress = 0xE700;

// The framebuffer pair: 32,000 bytes each, four planes of 200 rows of 40 bytes, plane-major.
inline constexpr std::uint32_t kScreen1 = 0x6A594;
inline constexpr std::uint32_t kScreen2 = 0x72294;
inline constexpr std::uint32_t kScreenBytes = 32'000;
// Origin of the 3D view inside screen 1: 16 rows of 40 bytes plus 4.
inline constexpr std::uint32_t kViewOrigin = kScreen1 + 644;

inline constexpr std::uint32_t kDisplayedScreenPointer = 0x6A584;  // long
inline constexpr std::uint32_t kHiddenScreenPointer = 0x6A588;     // long
inline constexpr std::uint32_t kObjectScreenPointer = 0x6A58C;     // long: objects are drawn here
inline constexpr std::uint32_t kViewOriginPointer = 0x6A590;       // long
inline constexpr std::uint32_t kSecondScreenPointer = 0x1B812;     // long: screen 2 again
inline constexpr std::uint32_t kSecondScreenMarker = 0x1B816;      // byte 0x80

// Hardware sprites: the vertical base of the wheel sprites, the sprite colour words and the
// copper-list entries that hold sprite colours and sprite addresses.
inline constexpr std::uint32_t kWheelSpriteVerticalBase = 0x69EC4;  // word
inline constexpr std::uint16_t kWheelSpriteVerticalBaseValue = 60;
inline constexpr std::uint32_t kSpriteColourWords = 0x69EB4;    // eight words
inline constexpr std::uint32_t kSpriteColourEntries = 0xE7B0;   // eight 4-byte entries
inline constexpr std::uint32_t kSpriteAddressEntries = 0xE7F0;  // eight 8-byte entries
inline constexpr std::uint32_t kEmptySprite = 0xF4B4;
inline constexpr int kHardwareSprites = 8;

// Sample memory, stored unsigned on the disk and played signed.
inline constexpr std::uint32_t kSampleMemory = 0xF4B8;
inline constexpr std::uint32_t kSampleMemoryBytes = 46'482;  // up to 0x1AA49

// The engine note: its octave table (eight pairs of address and length in words), the octave
// copies, and the sample pointer and length the sound code reads.
inline constexpr std::uint32_t kEngineOctaveTable = 0xF474;
inline constexpr std::uint32_t kEngineSamplePointer = 0x1B73A;  // long
inline constexpr std::uint32_t kEngineSampleLength = 0x1B73E;   // long

// Reused address: the work area the preparation clears begins with the original save menu's
// league save area (the first of its three 512-byte areas).
inline constexpr std::uint32_t kClearedWorkArea = 0x7A01A;
inline constexpr std::uint32_t kLeagueSaveArea = 0x7A01A;

inline constexpr std::uint32_t kClearedWorkAreaBytes = 5'856;

// Font set-up values written after the objects are laid out.
inline constexpr std::uint32_t kFontSetupWord = 0x1FEF7;   // word 0x0010
inline constexpr std::uint32_t kFontSetupByte = 0x1FEED;   // byte 0x7E
inline constexpr std::uint32_t kFontSetupLong0 = 0x2007A;  // long 0
inline constexpr std::uint32_t kFontSetupLong1 = 0x2007E;  // long 0x7E00

// The start picture: a run-length stream of 320 x 200 pixels in four planes that may run up
// to the end of the image.
inline constexpr std::uint32_t kScreenPicture = 0x201A4;
inline constexpr std::uint32_t kScreenPictureMaxBytes = 0x80000 - kScreenPicture;
inline constexpr std::uint32_t kPictureWidth = 320;
inline constexpr std::uint32_t kPictureHeight = 200;
inline constexpr std::uint32_t kPicturePlanes = 4;

// Software objects: 52 descriptors of 16 bytes, the sheet they are cut from (200 rows of 20
// cells of 16 pixels, each cell four plane words), the laid-out data and its pointer table.
inline constexpr std::uint32_t kObjectDescriptors = 0x6A16C;
inline constexpr std::uint32_t kObjectDescriptorBytes = 16;
inline constexpr std::uint32_t kObjectSheet = 0x6A5B6;
inline constexpr std::uint32_t kObjectSheetRowBytes = 160;
inline constexpr std::uint32_t kObjectSheetCellBytes = 8;
inline constexpr std::uint32_t kObjectSheetCells = 20;
inline constexpr std::uint32_t kObjectSheetRows = 200;
inline constexpr std::uint32_t kObjectData = 0x6490;
inline constexpr std::uint32_t kObjectPointerTable = 0x6A4AC;
inline constexpr std::uint32_t kWheelObjectFlag = 0x69F40;  // byte: 0x80 while a wheel sprite
inline constexpr int kSoftwareObjects = 52;
inline constexpr int kFirstWheelSprite = 37;
inline constexpr int kLastWheelSprite = 48;
// Objects cut from the decoded start picture rather than from the sheet as loaded.
inline constexpr int kFirstPictureObject = 10;
inline constexpr int kLastPictureObject = 14;

// Fields of the race records.
// word: hardware sprite 1's address entry
inline constexpr std::uint32_t kSpriteAddressEntry1 = 0xE7F8;

}  // namespace tvn::prepared_image_address
