/*
 * Turns a finished season's standings into the next season's ladder and works out the player's new
 * division and league. applySeasonStandings reads the final standings, so it has to run before
 * resetSeason, which puts them back to driver order and clears the counters.
 */
#include "session/season_end.h"

#include <stdexcept>

#include "common/image_map/menu_addresses.h"
#include "common/image_map/race_startup_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "session/image_bytes.h"

namespace tvn {

namespace {

namespace sa = season_address;
namespace ma = menu_address;
namespace rs = race_startup_address;

constexpr std::uint8_t kNoDivisionWon = 128;

// Runs inside the promotion loop, after the page byte and the ladder have already been written.
void checkDivision(const ChipRamImage& image, std::uint32_t division) {
    if (image.readByte(track_address::kAdditionalLocalPlayers) != 0 ||
        image.readByte(sa::kLinkMode) != 0) {
        throw std::invalid_argument("Native seasons require one local player");
    }
    if (division >= sa::kDivisions) {
        throw std::invalid_argument("Invalid season division");
    }
}

void writeOrder(ChipRamImage& image, std::uint32_t table) {
    for (std::uint32_t p = 0; p < sa::kDrivers; ++p) {
        image.writeByte(table + p, static_cast<std::uint8_t>(p));
    }
}

}  // namespace

void applySeasonStandings(ChipRamImage& image) {
    image.writeByte(ma::kEndOfSeasonPage, kNoDivisionWon);
    copyImage(image, sa::kStandings, sa::kLadder, sa::kDrivers);
    image.writeByte(sa::kTransferDirection, 1);

    // Decided from the old division, before it is rewritten below. First place in the division
    // that starts at position 0 counts only in the Normal league.
    const bool normal = image.readByte(season_address::kLeague) == rs::kNormalLeague;
    const std::uint8_t first =
        image.readByte(sa::kDivisionFirstPositions + image.readByte(sa::kDivision));
    if ((first != 0 || normal) && image.readByte(sa::kStandings + first) == sa::kPlayerDriver) {
        image.writeByte(ma::kEndOfSeasonPage, sa::kPlayerDriver);
    }

    // The winner of each lower division moves up, the last of the division above moves down.
    for (std::uint8_t division = 3; division-- > 0;) {
        // Division 3 is left out, having none above it. With a first position of 3, the drivers at
        // ladder positions 2 and 3 change places.
        image.writeByte(sa::kDivisionProcessed, division);
        checkDivision(image, division);
        const std::uint8_t top = image.readByte(sa::kDivisionFirstPositions + division);
        image.writeByte(sa::kDivisionFirst, top);
        image.writeByte(sa::kDivisionEnd, wrap8(top + sa::kDriversPerDivision));
        const std::uint32_t above = sa::kLadder + wrap8(top - 1);
        const std::uint8_t winner = image.readByte(sa::kLadder + top);
        image.writeByte(sa::kLadder + top, image.readByte(above));
        image.writeByte(above, winner);
    }
    image.writeByte(sa::kDivisionProcessed, sa::kNoDivision);

    if (image.readByte(sa::kStandings) != sa::kPlayerDriver) {
        // The ladder is searched after the swaps, so promotion and relegation are included;
        // position 0 is what remains when no later place matches.
        std::uint32_t position = 0;
        for (std::uint32_t p = sa::kDrivers - 1; p >= 1; --p) {
            if (image.readByte(sa::kLadder + p) == sa::kPlayerDriver) {
                position = p;
                break;
            }
        }
        const std::uint8_t division = image.readByte(sa::kPositionDivisions + position);
        image.writeByte(sa::kDivision, division);
        // Any division but 0 keeps the holes left as they are; the reset at the end is skipped.
        if (division != 0) {
            return;
        }
    } else if (normal) {
        image.writeByte(season_address::kLeague, rs::kSuperLeague);
        // Driver p goes to position p, which discards the swaps made above.
        writeOrder(image, sa::kLadder);
        image.writeByte(sa::kDivision, 0);
    }
    image.writeByte(sa::kHolesLeft, sa::kFullHoles);
}

// The ladder, division and league stay untouched; they carry over into the next season.
void resetSeason(ChipRamImage& image) {
    image.writeByte(sa::kSeasonReset, 0);
    image.writeByte(sa::kRound, 0);
    image.writeWord(sa::kRoundsPlayedInAllSeasons, 0);
    fillImage(image, sa::kCounters, sa::kCountersBytes, 0);
    writeOrder(image, sa::kStandings);
    fillImage(image, sa::kDriverHolesLeft, sa::kDrivers, sa::kFullHoles);
}

}  // namespace tvn
