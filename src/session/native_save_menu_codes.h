#pragma once

#include <cstdint>

#include "common/image_map/prepared_image_addresses.h"
#include "session/native_save_menu.h"
#include "session/original_text_entry.h"

// What the save menu's files share: the display it draws into, its colours and limits, the
// message block's offsets and the special-key byte's values. For the save menu's own files only.
namespace tvn::save_menu {

inline constexpr std::uint32_t kDisplay = prepared_image_address::kScreen1;
inline constexpr std::uint32_t kMessageLimit = 1024;
inline constexpr std::uint32_t kMismatchLimit = 128;
inline constexpr std::uint32_t kSlots = 30;
inline constexpr std::uint8_t kPanelColour = 3;
inline constexpr std::uint8_t kBarColour = 2;
inline constexpr std::uint8_t kTextColour = 1;
inline constexpr std::uint8_t kBrightColour = 15;
inline constexpr std::uint8_t kBlankColour = 11;
inline constexpr std::uint8_t kEscape = 31;
inline constexpr std::uint8_t kMaskTransparent = 128;
inline constexpr std::uint8_t kLeftWithEsc = 128;
inline constexpr std::uint8_t kRetryWaitFrames = 50;

// Messages: offsets in the message block.
inline constexpr std::uint32_t kLoadTitle = 0;
inline constexpr std::uint32_t kSaveTitle = 22;
inline constexpr std::uint32_t kErrorCode34 = 44;
inline constexpr std::uint32_t kErrorCode28 = 60;
inline constexpr std::uint32_t kSlotRefused = 104;
inline constexpr std::uint32_t kEmptyName = 127;
inline constexpr std::uint32_t kNameDone = 145;
inline constexpr std::uint32_t kClearLine = 208;
inline constexpr std::uint32_t kOtherError = 212;
inline constexpr std::uint32_t kNoDirectory = 240;
inline constexpr std::uint32_t kOpening = 298;

// The special-key byte the text entry keeps for the keys without a character.
inline constexpr std::uint8_t kSpecialEsc = 128;
inline constexpr std::uint8_t kSpecialUp = 32;
inline constexpr std::uint8_t kSpecialDown = 64;
inline constexpr std::uint8_t kSpecialRight = 8;
inline constexpr std::uint8_t kSpecialLeft = 16;

inline NativeSaveMenuRequest request(SaveMenuAction action) {
    NativeSaveMenuRequest result;
    result.action = action;
    return result;
}

}  // namespace tvn::save_menu
