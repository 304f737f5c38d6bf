#pragma once

#include <cstdint>
#include <optional>

#include "common/chip_ram_image.h"
#include "picture/native_menu_image.h"
#include "session/native_menu_types.h"

// The pages a local championship of two to eight players shows between races in place of the
// season pages: fixture, fixture result, totals, times and round standings. They read the image
// only; selectMultiplayerPageMode sets the page-mode byte the session keeps for a kind.
namespace tvn {

enum class MultiplayerPage : std::uint32_t {
    Fixture = 0,
    NextFixture = 1,
    FixtureResult = 2,
    Totals = 3,
    Times = 4,
    RoundStandings = 5,
};

// A page of `kind` 0..5 for the division (-1: the image's, b(0x1C9CE)) and league (-1: the
// image's, b(0x1C9D0)), its text moved down by `yOffset`. std::invalid_argument "Native
// multiplayer requires two through eight players" unless b(0x5EB76) is 1..7, "Multiplayer driver
// outside original range" for a table or fixture driver above 11, and "Page is not a native
// multiplayer screen" for another kind; the failures of the season pages otherwise.
runtime::NativeMenuImage composeMultiplayerPage(const ChipRamImage& image, std::uint32_t kind,
                                                std::int32_t division, std::int32_t league,
                                                std::int32_t yOffset);

// Sets the page-mode byte 0x1BB6E for a page kind and returns the kind's result: the tables give
// their kind - 3, the fixtures -b(0x1BBB1) mod 256; the fixture result and the kinds above 5
// (which take `value`) return 0 and `value`.
std::uint8_t selectMultiplayerPageMode(ChipRamImage& image, std::uint32_t kind, std::uint8_t value);

// The portrait of local driver d (0..11, else std::invalid_argument "Multiplayer portrait outside
// original range") in `slot`: the player's portrait in the driver's colour with the driver's
// name when every driver is a player (b(0x57C3C) non-zero) or d is the driver at the wheel, else
// the portrait of the original driver standing in as pace car d & 1.
void drawMultiplayerPortrait(const ChipRamImage& image, MenuPixels& pixels, std::uint32_t driver,
                             std::uint32_t slot);

// The multiplayer page kind (0..5) a front-end phase shows in a competition with local players,
// or none for the other phases.
std::optional<std::uint32_t> multiplayerPageKindOf(NativeMenuPhase phase);

}  // namespace tvn
