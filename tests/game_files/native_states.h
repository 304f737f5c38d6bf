#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/chip_ram_image.h"
#include "game_files/native_checkpoint.h"
#include "game_files/native_multiplayer_checkpoint.h"

// Small native states of our own that every rule of the checkpoints accepts, each byte named by
// its image address; a test breaks exactly the byte or field it is about.
namespace tvn::test_states {

using Bytes = std::vector<std::uint8_t>;

// A single-player career's base image: a ladder of drivers 0..11 and the player's name
// "ANN SMITH   "; every other byte 0.
ChipRamImage careerBase();

// A career at the main menu (phase 0) over a copy of `image`.
runtime::NativeCheckpoint careerAtMainMenu(const ChipRamImage& image);
// A career's finished competition race waiting for its confirmation (phase 6, competition):
// a canvas of 64,000 pixels (pixel i = i * 0x10101 & 0xFFFFFF).
runtime::NativeCheckpoint careerAtFinish(const ChipRamImage& image);

// A local championship of `players` (2..8) in division 0 of the Normal league, round 1 of the
// first half at its round page (phase 5): the players' slots are 12 - players .. 11, named
// "DRIVER A" .. ; the track map 2 5 1 0 3 4 6 7, the track variants 0 1 0 1 1 0 1 0.
ChipRamImage championshipBase(std::uint32_t players = 2);
runtime::NativeMultiplayerCheckpoint championshipAtRoundPage(const ChipRamImage& image);
// The same championship's finished race (phase 6) with its canvas.
runtime::NativeMultiplayerCheckpoint championshipAtFinish(const ChipRamImage& image);
// The multiplayer main menu (phase 0, no championship) over the championship's image with the
// main menu's page code.
runtime::NativeMultiplayerCheckpoint multiplayerMainMenu(const ChipRamImage& image);

std::vector<std::uint32_t> finishCanvas();

// Little-endian field bytes for the expected encodings written out in the tests.
void putU32(Bytes& out, std::uint32_t value);
void putU64(Bytes& out, std::uint64_t value);

}  // namespace tvn::test_states
