/*
 * Ranks the local drivers inside the image by rebuilding their order from the ladder, computing
 * points and bubbling neighbours until a pass makes no swap. Because each call starts from the
 * ladder, the result does not depend on the previous standings. The work bytes for position, swap
 * count and moved driver are kept up to date along the way.
 */
#include "session/local_standings_sort.h"

#include <stdexcept>

#include "common/image_map/menu_addresses.h"
#include "common/image_map/opponent_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "session/image_bytes.h"

namespace tvn {

namespace {

namespace sa = season_address;
namespace ma = menu_address;

std::uint8_t driverByte(const ChipRamImage& image, std::uint32_t table, std::uint8_t driver) {
    return image.readByte(table + driver);
}

}  // namespace

void sortLocalDriverStandings(ChipRamImage& image, std::uint32_t first,
                              const char* invalidDriverMessage) {
    for (std::uint32_t p = first; p < sa::kDrivers; ++p) {
        const std::uint8_t driver = image.readByte(sa::kLadder + p);
        // The check comes before the number is used as an index into the point and win tables.
        if (driver > sa::kPlayerDriver) {
            throw std::invalid_argument(invalidDriverMessage);
        }
        image.writeByte(sa::kStandings + p, driver);
        // Three wins and two fastest laps give 2 x 3 + 2 = 8 points; the sum is kept modulo 256.
        image.writeByte(sa::kPoints + driver, wrap8(2 * driverByte(image, sa::kWins, driver) +
                                                    driverByte(image, sa::kFastestLaps, driver)));
    }
    // Strict at every stage, so a pair is never swapped back and the passes end. At 8 points each,
    // a driver with 3 wins ranks below one with 4; with equal wins, driver 9 ranks below driver
    // 10.
    const auto ranksBelow = [&image](std::uint8_t e, std::uint8_t g) {
        const std::uint8_t pointsE = driverByte(image, sa::kPoints, e);
        const std::uint8_t pointsG = driverByte(image, sa::kPoints, g);
        if (pointsE != pointsG) {
            return pointsE < pointsG;
        }
        const std::uint8_t winsE = driverByte(image, sa::kWins, e);
        const std::uint8_t winsG = driverByte(image, sa::kWins, g);
        return winsE != winsG ? winsE < winsG : e < g;
    };
    bool swapped = true;
    while (swapped) {
        swapped = false;
        // The count restarts with each pass, so it is zero when sorting ends.
        image.writeByte(opponent_address::kSortSwaps, 0);
        for (std::uint32_t p = first; p + 1 < sa::kDrivers; ++p) {
            image.writeByte(opponent_address::kSortPosition, wrap8(p));
            const std::uint8_t e = image.readByte(sa::kStandings + p);
            const std::uint8_t g = image.readByte(sa::kStandings + p + 1);
            if (ranksBelow(e, g)) {
                image.writeByte(sa::kStandings + p, g);
                image.writeByte(sa::kStandings + p + 1, e);
                image.writeByte(track_address::kSortMovedDriver, g);
                incrementImageByte(image, opponent_address::kSortSwaps);
                swapped = true;
            }
        }
    }
}

}  // namespace tvn
