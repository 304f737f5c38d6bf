/*
 * Builds small game states for tests in two stages: a base function fills a RAM image byte by
 * byte, and a second function wraps a copy of it in a checkpoint whose phase and flags fit that
 * moment. The finish states extend earlier ones: careerAtFinish starts from careerAtMainMenu and
 * championshipAtFinish from championshipAtRoundPage, and both take their pixels from finishCanvas.
 * Because each checkpoint owns its copy, one base image can feed several states, and a change to
 * the base must be made before it is wrapped. putU32 and putU64 stand apart and append bytes to a
 * caller's vector.
 */
#include "native_states.h"

#include <string>
#include <string_view>

#include "common/image_map/menu_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/race_startup_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"

namespace tvn::test_states {

using namespace runtime;

namespace {

namespace season = season_address;

// Writes no terminator and no padding, so the caller must supply text that already fills its
// field.
void writeText(ChipRamImage& image, std::uint32_t address, std::string_view text) {
    for (std::uint32_t k = 0; k < text.size(); ++k) {
        image.writeByte(address + k, static_cast<std::uint8_t>(text[k]));
    }
}

std::unique_ptr<ChipRamImage> copyOf(const ChipRamImage& image) {
    return std::make_unique<ChipRamImage>(image);
}

}  // namespace

ChipRamImage careerBase() {
    ChipRamImage image;
    for (std::uint32_t i = 0; i < season::kDrivers; ++i) {
        image.writeByte(season::kLadder + i, static_cast<std::uint8_t>(i));
    }
    writeText(image, season::kPlayerName, "ANN SMITH   ");
    return image;
}

// Leaves the continuation and the finish fields at their defaults; careerAtFinish relies on that
// and sets only what differs.
NativeCheckpoint careerAtMainMenu(const ChipRamImage& image) {
    NativeCheckpoint checkpoint;
    checkpoint.image = copyOf(image);
    return checkpoint;
}

std::vector<std::uint32_t> finishCanvas() {
    std::vector<std::uint32_t> canvas(kFinishCanvasPixels);
    for (std::uint32_t i = 0; i < canvas.size(); ++i) {
        // Pixel 1 is 0x010101 and pixel 256 is 0x1010100, masked to 0x010100; the mask keeps the
        // top byte of each pixel zero.
        canvas[i] = (i * 0x10101u) & 0xFFFFFFu;
    }
    return canvas;
}

NativeCheckpoint careerAtFinish(const ChipRamImage& image) {
    NativeCheckpoint checkpoint = careerAtMainMenu(image);
    checkpoint.continuation.phase = 6;
    checkpoint.continuation.competition = 1;
    checkpoint.pendingFinish = true;
    checkpoint.finishCanvas = finishCanvas();
    return checkpoint;
}

ChipRamImage championshipBase(std::uint32_t players) {
    ChipRamImage image;
    const auto g = static_cast<std::uint8_t>(players - 1);
    // Players take the last slots: 2 players give g = 1 and slots 10 and 11, 8 players give g = 7
    // and slots 4 to 11.
    const auto firstPlayer = static_cast<std::uint8_t>(11 - g);
    image.writeByte(track_address::kAdditionalLocalPlayers, g);
    for (std::uint32_t i = 0; i < season::kDrivers; ++i) {
        image.writeByte(season::kLadder + i, static_cast<std::uint8_t>(i));
        image.writeByte(season::kStandings + i, static_cast<std::uint8_t>(i));
        image.writeByte(season::kDriverHolesLeft + i, season::kFullHoles);
    }
    for (std::uint32_t i = firstPlayer; i < season::kDrivers; ++i) {
        std::string name = "DRIVER       ";
        // Index 7 is just after "DRIVER " and its space; with 2 players, slot 10 gets the letter A
        // and slot 11 the letter B.
        name[7] = static_cast<char>('A' + (i - firstPlayer));
        writeText(image, race_address::kPlayerNames + season::kDriverEntryBytes * i,
                  name.substr(0, season::kNameBytes));
    }
    const std::uint8_t trackMap[8] = {2, 5, 1, 0, 3, 4, 6, 7};
    const std::uint8_t variants[8] = {0, 1, 0, 1, 1, 0, 1, 0};
    for (std::uint32_t k = 0; k < 8; ++k) {
        image.writeByte(menu_address::kPracticeTracks + k, trackMap[k]);
        image.writeByte(menu_address::kDivisionTrackVariants + k, variants[k]);
    }
    // Division 0, first half (1): the fixture's track slot is 2 x 0 + 1 - 1 = 0.
    image.writeByte(season::kHalf, 1);
    // The current track and variant must agree with entry 0 of the two tables written above.
    image.writeByte(track_address::kTrackId, trackMap[0]);
    image.writeByte(menu_address::kTrackVariant, variants[0]);
    image.writeByte(season::kHolesLeft, season::kFullHoles);
    image.writeByte(race_address::kRaceFlags, 0x80);
    image.writeByte(season::kRoundCount, static_cast<std::uint8_t>(g + 1));
    image.writeByte(season::kRound, 1);
    image.writeByte(season::kRoundsPlayed, 1);
    image.writeByte(season::kDivisionFirst, firstPlayer);
    // The end is one past the last slot, so the division's drivers run from firstPlayer up to 11.
    image.writeByte(season::kDivisionEnd, season::kDrivers);
    image.writeByte(season::kPaceCars, 0);
    image.writeByte(season::kPaceCars + 1, 1);
    // Round 1: driver 11 - 1 = 10 drives against the half's pace car.
    image.writeByte(race_startup_address::kLocalPlayer, 10);
    // The fixture repeats the pairing of local player 10 and opponent 1; change these four bytes
    // together.
    image.writeByte(season::kFixtureFirstDriver, 10);
    image.writeByte(season::kFixtureSecondDriver, 1);
    image.writeByte(race_startup_address::kOpponent, 1);
    image.writeByte(menu_address::kPageCode, menu_address::kRoundPage);
    return image;
}

NativeMultiplayerCheckpoint championshipAtRoundPage(const ChipRamImage& image) {
    NativeMultiplayerCheckpoint state;
    state.image = copyOf(image);
    state.continuation.phase = 5;
    state.continuation.competition = 1;
    return state;
}

NativeMultiplayerCheckpoint championshipAtFinish(const ChipRamImage& image) {
    NativeMultiplayerCheckpoint state = championshipAtRoundPage(image);
    state.continuation.phase = 6;
    state.pendingFinish = true;
    state.finishCanvas = finishCanvas();
    return state;
}

NativeMultiplayerCheckpoint multiplayerMainMenu(const ChipRamImage& image) {
    NativeMultiplayerCheckpoint state;
    state.image = copyOf(image);
    // The page code is changed in the copy only, so the caller's image keeps its round page.
    state.image->writeByte(menu_address::kPageCode, menu_address::kMainMenuPage);
    return state;
}

void putU32(Bytes& out, std::uint32_t value) {
    for (int k = 0; k < 4; ++k) {
        // Lowest byte first: 0x01020304 is appended as 04 03 02 01.
        out.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
    }
}

void putU64(Bytes& out, std::uint64_t value) {
    // The low half goes first, which keeps all eight bytes in little-endian order.
    putU32(out, static_cast<std::uint32_t>(value));
    putU32(out, static_cast<std::uint32_t>(value >> 32));
}

}  // namespace tvn::test_states
