#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "common/chip_ram_image.h"

// The original save transfer between the game in the image and one 512-byte slot block of the
// save disk: what a slot holds for each kind of save, how it is coded, and the checks a loaded
// slot must pass before it replaces anything.
namespace tvn {

// The kinds of save a slot holds, told by the first characters of its name.
inline constexpr std::uint8_t kLeagueSave = 0;
inline constexpr std::uint8_t kLocalChampionshipSave = 1;  // a name beginning "MP"
inline constexpr std::uint8_t kHallSave = 64;              // a name beginning "HALL"

using SaveSlotName = std::array<std::uint8_t, 8>;
using SaveSlotBlock = std::array<std::uint8_t, 512>;

std::uint8_t saveNameKind(std::span<const std::uint8_t, 8> name);

// Records a transfer in the directory at 0x7A21A: the slot's name, its free byte cleared, the
// selection the menu opens on next ((slot + 1) mod 30 after a save, the slot after a load) and
// the save-disk signature. A slot above 29 is std::invalid_argument "Native save slot outside
// original range".
void updateSaveDirectory(ChipRamImage& image, std::uint32_t slot,
                         std::span<const std::uint8_t, 8> name, bool saving);

// Whether 0x7A21A holds a save-disk directory (its signature in entry 1).
bool hasSaveDirectorySignature(const ChipRamImage& image);

// Moves the transfer block at 0x7A41A between the game and the save disk's coded form
// (direction 1 saving, 0 loading); nothing happens when the direction is not the menu's
// (0x1CA31), an earlier step failed (bit 7 of 0x1BB94) or the kind 0x1BB6B has bit 7 set. A
// league save copies the league save area as it is; a Hall save codes both halves (the lap and
// the race record tables) and a load keeps, entry by entry, the faster of the table's and the
// slot's record; any other kind is a local championship save, coded in the first half. Returns
// false when a half failed its decoding check.
bool transferSaveBlock(ChipRamImage& image, std::uint8_t direction);

// The 512 bytes to write for a save of `kind` (0, 1 or 64) while the menu saves (0x1CA31 is 1),
// else std::invalid_argument "Save payload requires an active write transaction"; a transfer that
// fails is std::runtime_error "Original save encoder rejected the transfer block".
SaveSlotBlock encodeSavePayload(ChipRamImage& image, std::uint8_t kind);

// Decodes and checks a loaded slot on a copy of the image and, only when every check passes,
// puts the copy over `image`; returns whether it did. Driver names taken from the slot are then
// made fit for the Hall of Fame (sanitiseLoadedDriverName).
bool applyLoadedSlot(ChipRamImage& image, std::uint8_t kind,
                     std::span<const std::uint8_t, 512> block);

// A loaded name may hold any byte 32..126, but a lap's Hall submission takes only space, ".",
// "/", digits, ":" and letters and at least one of them. Every other byte becomes a space, and a
// name left without a character becomes "PLAYER", so that no later step can refuse it.
void sanitiseLoadedDriverName(std::span<std::uint8_t, 12> name);

}  // namespace tvn
