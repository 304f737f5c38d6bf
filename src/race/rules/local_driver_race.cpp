/*
 * Carries each local driver's car data across the races of a championship by copying between
 * per-driver tables and the live race fields in the image. The other hooks go through
 * currentLocalDriver, which validates the set-up and the driver number before it is used as a
 * table index. Holes left are loaded before a race and recorded after it, while the car block is
 * copied in either direction on request.
 */
#include "race/rules/local_driver_race.h"

#include <algorithm>
#include <stdexcept>

#include "common/image_map/input_addresses.h"
#include "common/image_map/menu_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/race_startup_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"

namespace tvn {

namespace {

namespace sa = season_address;
namespace rs = race_startup_address;

constexpr std::uint8_t kRaceWithOpponent = 0x80;

}  // namespace

void checkLocalChampionshipSetUp(const ChipRamImage& image) {
    const std::uint8_t players = image.readByte(track_address::kAdditionalLocalPlayers);
    if (image.readByte(sa::kLinkMode) != 0 || players < 1 || players > 7 ||
        image.readByte(sa::kDivision) >= sa::kDivisions) {
        throw std::invalid_argument("Local championship requires two through eight drivers");
    }
}

std::uint8_t currentLocalDriver(const ChipRamImage& image) {
    checkLocalChampionshipSetUp(image);
    const std::uint8_t players = image.readByte(track_address::kAdditionalLocalPlayers);
    const std::uint8_t driver = image.readByte(rs::kLocalPlayer);
    // The local drivers fill the top numbers downwards: with 3 additional players and a top number
    // of 11, 8 to 11 are accepted.
    if (driver > sa::kPlayerDriver || driver < sa::kPlayerDriver - players) {
        throw std::invalid_argument("Invalid local player ID");
    }
    return driver;
}

void loadLocalDriverHoles(ChipRamImage& image) {
    const std::uint8_t driver = currentLocalDriver(image);
    image.writeByte(sa::kHolesLeft, image.readByte(sa::kDriverHolesLeft + driver));
}

void recordLocalDriverAfterRace(ChipRamImage& image) {
    const std::uint8_t driver = currentLocalDriver(image);
    // Without an opponent nothing is recorded, and the live holes-left byte is not put back
    // either.
    if ((image.readByte(race_address::kLastChoice) & kRaceWithOpponent) == 0) {
        return;
    }
    // Must come before the live byte is overwritten at the end, or the driver would get the
    // restored count instead of the one the race left.
    image.writeByte(sa::kDriverHolesLeft + driver, image.readByte(sa::kHolesLeft));
    if (image.readByte(race_address::kPlayerLapCounter) != sa::kFinishedLaps) {
        // The same offset serves the minutes, seconds and hundredths tables, so the three bytes
        // cleared belong to one driver's time.
        const std::uint32_t clock = sa::kLocalDriverClocks + driver;
        for (const std::uint32_t table : {race_address::kClockMinutes, race_address::kClockSeconds,
                                          race_address::kClockHundredths}) {
            image.writeByte(table + clock, 0);
        }
    }
    image.writeByte(sa::kHolesLeft, image.readByte(rs::kRaceHolesLeft));
}

// Each call copies one way only. A load overwrites the live block, so changes to it that were not
// stored first are lost.
void swapLocalDriverCar(ChipRamImage& image, bool load) {
    const std::uint8_t driver = currentLocalDriver(image);
    image.writeByte(track_address::kExchangeDirection, load ? 0x80 : 0);
    const std::uint32_t block = sa::kCarBlocks + sa::kCarBlockBytes * driver;
    const std::uint32_t from = load ? block : input_address::kControlKeys;
    const std::uint32_t to = load ? input_address::kControlKeys : block;
    const auto bytes = image.view(from, sa::kCarBlockBytes);
    std::ranges::copy(bytes, image.view(to, sa::kCarBlockBytes).begin());
}

}  // namespace tvn
