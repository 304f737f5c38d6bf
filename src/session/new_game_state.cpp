#include "session/new_game_state.h"

#include <algorithm>

#include "common/image_map/prepared_image_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/original_random_generator.h"
#include "session/race_participants.h"

namespace tvn {

namespace {

namespace sa = season_address;

void fill(ChipRamImage& image, std::uint32_t address, std::uint32_t length, std::uint8_t value) {
    std::ranges::fill(image.view(address, length), value);
}

}  // namespace

void initialiseNewGameState(ChipRamImage& image) {
    image.writeByte(sa::kLinkMode, 0);
    fill(image, sa::kGameState, sa::kGameStateBytes, 0);
    prepareRaceParticipants(image);
    image.writeByte(sa::kOpponentMode, 0);
    // The ladder is filled from the bottom position up, one generator step per position.
    for (std::uint32_t position = sa::kDrivers; position-- > 0;) {
        stepOriginalRandom(image);
        image.writeByte(sa::kLadder + position, static_cast<std::uint8_t>(position));
    }
    image.writeByte(sa::kSeasonReset, 0);
    image.writeByte(sa::kRound, 0);
    image.writeWord(sa::kRoundsPlayedInAllSeasons, 0);
    fill(image, sa::kCounters, sa::kCountersBytes, 0);
    for (std::uint32_t p = 0; p < sa::kDrivers; ++p) {
        image.writeByte(sa::kStandings + p, static_cast<std::uint8_t>(p));
    }
    fill(image, sa::kDriverHolesLeft, sa::kDrivers, sa::kFullHoles);
    image.writeByte(sa::kHolesLeft, sa::kFullHoles);
    image.writeByte(prepared_image_address::kFontSetupWord, 0);
    image.writeByte(prepared_image_address::kFontSetupWord + 1, 0x10);
    image.writeByte(prepared_image_address::kFontSetupByte, 126);
    image.writeLong(prepared_image_address::kFontSetupLong0, 0);
    image.writeLong(prepared_image_address::kFontSetupLong1, 0x00007E00);
}

}  // namespace tvn
