#pragma once

#include <cstdint>
#include <string>

#include "common/chip_ram_image.h"
#include "game_files/native_checkpoint.h"
#include "storage/saved_game_entry.h"

// The pure steps of a career's checkpoints: the entry a new career starts with, the standing an
// entry takes from a checkpoint's image, and the quiet point a checkpoint taken between races
// is brought to.
namespace tvn::runtime {

// Rows of a career's main menu: Hall of Fame, Practice, Start Season.
inline constexpr std::int32_t kCareerMainMenuRows = 3;

// Player 0's name in the image, its trailing spaces removed.
std::string playerZeroName(const ChipRamImage& image);

// A career's entry at creation: the identity and saved time given, player 0's name, the
// image's division and league, Valid, no folder, one player.
SavedGameEntry newCareerEntry(const ChipRamImage& image, std::string identity,
                              std::uint64_t savedTime);

// The entry's division and league from the image.
void refreshCareerStanding(SavedGameEntry& entry, const ChipRamImage& image);

// Brings a checkpoint taken between races to a point the career can be reopened at, by its
// continuation's phase. False for a race in progress: nothing is to be saved then. A track
// preview inside a competition goes back to the fixture page; outside a competition (and from
// the Hall of Fame inside one) the career reopens at its main menu, with three rows, and
// outside a competition no track stays loaded. Other competition pages stay as they are.
bool settleCareerContinuation(NativeCheckpoint& checkpoint);

}  // namespace tvn::runtime
