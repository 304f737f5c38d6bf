/*
 * Builds the starting state of a game in one pass over the image. The game state block is zeroed
 * near the start, so whatever later steps write inside that block has to come after the fill or it
 * would be lost.
 */
#include "session/new_game_state.h"

#include "common/image_map/prepared_image_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/original_random_generator.h"
#include "session/image_bytes.h"
#include "session/race_participants.h"
#include "session/season_end.h"

namespace tvn {

namespace sa = season_address;

void initialiseNewGameState(ChipRamImage& image) {
    image.writeByte(sa::kLinkMode, 0);
    fillImage(image, sa::kGameState, sa::kGameStateBytes, 0);
    prepareRaceParticipants(image);
    image.writeByte(sa::kOpponentMode, 0);
    // The ladder is filled from the bottom position up, one generator step per position.
    for (std::uint32_t position = sa::kDrivers; position-- > 0;) {
        // The ladder entry is the position itself and takes nothing from this step, but the call
        // still advances the generator, on which later random numbers depend.
        stepOriginalRandom(image);
        image.writeByte(sa::kLadder + position, static_cast<std::uint8_t>(position));
    }
    resetSeason(image);
    image.writeByte(sa::kHolesLeft, sa::kFullHoles);
    image.writeByte(prepared_image_address::kFontSetupWord, 0);
    image.writeByte(prepared_image_address::kFontSetupWord + 1, 0x10);
    image.writeByte(prepared_image_address::kFontSetupByte, 126);
    image.writeLong(prepared_image_address::kFontSetupLong0, 0);
    image.writeLong(prepared_image_address::kFontSetupLong1, 0x00007E00);
}

}  // namespace tvn
