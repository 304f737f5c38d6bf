#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/chip_ram_image.h"

namespace tvn::test {

// The season's per-driver tables (12 bytes each, by driver number) and orders (12 driver
// numbers, by position), as the tests read them.
inline constexpr std::uint32_t kWins = 0x1C9DE;
inline constexpr std::uint32_t kLaps = 0x1C9EA;
inline constexpr std::uint32_t kRaces = 0x1C9F6;
inline constexpr std::uint32_t kPoints = 0x1CA02;
inline constexpr std::uint32_t kStandings = 0x1CA0E;
inline constexpr std::uint32_t kLadder = 0x1C9C2;

// The synthetic payload's image in the new-game state, prepared for the menus as the session
// prepares it (one local player, Normal league, division 0, the ladder in driver order). Built
// once per test binary; tests copy it.
const ChipRamImage& frontEndImage();

// The generator in the image set to a state of the test's choosing (output byte 0), so that a
// test can work the draws out by hand.
void seedGenerator(ChipRamImage& image, std::uint32_t state);

// `length` image bytes from `address` as text ("1C9C2: 00 01 ..."), for goldens and messages.
std::string hexBytes(const ChipRamImage& image, std::uint32_t address, std::uint32_t length);

// A refusal of an image step: the damage done to a good image, the step, and the message of the
// std::invalid_argument it must fail with.
struct ImageRefusal {
    const char* name;
    std::function<void(ChipRamImage&)> damage;
    std::function<void(ChipRamImage&)> call;
    const char* message;
};

// The message `refusal`'s step fails with on `image` once damaged ("" when it does not fail).
std::string refusalMessage(ChipRamImage image, const ImageRefusal& refusal);

// Compares `text` with tests/session/goldens/<name>.txt; TVN_UPDATE_GOLDENS=1 rewrites it.
// "" when equal, otherwise where the first difference is.
std::string compareWithSessionGolden(const std::string& name, const std::string& text);

}  // namespace tvn::test
