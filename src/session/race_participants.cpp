/*
 * Prepares the image for a race: it clears the per-race area, lays the league's settings and
 * constant bytes over it, then sets up drivers, orientation, random generator, fuel and track
 * buffers. All data passes through the image, so the steps communicate by address and later writes
 * win where areas overlap. The constants come in two groups, one before the driver checks and one
 * after the orientation is built.
 */
#include "session/race_participants.h"

#include <algorithm>
#include <span>
#include <stdexcept>

#include "common/image_map/car_addresses.h"
#include "common/image_map/input_addresses.h"
#include "common/image_map/prepared_image_addresses.h"
#include "common/image_map/race_startup_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "common/original_random_generator.h"
#include "race/player/car_motion_block.h"
#include "race/player/rotation_matrix.h"
#include "race/track/track_records.h"

namespace tvn {

namespace {

namespace rs = race_startup_address;

void fill(ChipRamImage& image, std::uint32_t address, std::uint32_t length, std::uint8_t value) {
    std::ranges::fill(image.view(address, length), value);
}

// Driver numbers index the per-driver tables, so the range is checked before one is used as an
// offset. The caller's message tells which driver was wrong.
std::uint8_t checkedDriver(const ChipRamImage& image, std::uint32_t address, const char* message) {
    const std::uint8_t driver = image.readByte(address);
    if (driver > rs::kHighestDriver) {
        throw std::invalid_argument(message);
    }
    return driver;
}

void writeConstantBytes(ChipRamImage& image, std::span<const rs::ConstantByte> bytes) {
    for (const rs::ConstantByte& byte : bytes) {
        image.writeByte(byte.address, byte.value);
    }
}

// Zeroes this driver's byte in each table and leaves the other drivers' entries as they are.
void clearDriverEntries(ChipRamImage& image, std::uint8_t driver) {
    for (const std::uint32_t table : rs::kDriverTables) {
        image.writeByte(table + driver, 0);
    }
}

// The league's race count modulo 100 as two BCD digits; a count of 0 gives 0x57.
std::uint8_t fuelFromCount(std::uint8_t count) {
    if (count == 0) {
        return rs::kNoCountFuel;
    }
    // Each decimal digit gets its own nibble: 37 and 137 both give 0x37. A count of 100 gives
    // 0x00, since only a true zero takes the special value above.
    const std::uint8_t v = count % 100;
    return static_cast<std::uint8_t>(((v / 10) << 4) | (v % 10));
}

// The three saved bytes fill the top of the 32-bit state from the highest down, with the constant
// ORed in. The middle byte is also handed to the generator as its second argument. The saved seed
// itself is only read.
void seedGenerator(ChipRamImage& image) {
    const std::uint8_t b0 = image.readByte(rs::kSavedSeed);
    const std::uint8_t b1 = image.readByte(rs::kSavedSeed + 1);
    const std::uint8_t b2 = image.readByte(rs::kSavedSeed + 2);
    const std::uint32_t state = (std::uint32_t{b0} << 24) | (std::uint32_t{b1} << 16) |
                                (std::uint32_t{b2} << 8) | OriginalRandomGenerator::kReseedConstant;
    OriginalRandomGenerator(state, b1).storeTo(image);
}

}  // namespace

// The coefficient block is read, handed to the matrix builder and written back whole. The angles
// and the cosine table must therefore be in the image before this call.
void prepareStartOrientation(ChipRamImage& image) {
    const QuarterCosineTable table = readQuarterCosineTable(image);
    MotionCoefficients coefficients = readMotionCoefficients(image);
    buildRotationMatrix(image.readWord(car_address::kPitch), image.readWord(car_address::kHeading),
                        image.readWord(car_address::kRoll),
                        image.readWord(car_address::kRoadDirection), table, coefficients);
    writeMotionCoefficients(image, coefficients);
}

void prepareRaceParticipants(ChipRamImage& image) {
    // Must come before the settings are copied, as they go to the start of this same area and
    // would be wiped.
    fill(image, season_address::kPerRaceArea, season_address::kPerRaceAreaBytes, 0);
    const std::uint8_t league = image.readByte(season_address::kLeague);
    if (league != rs::kNormalLeague && league != rs::kSuperLeague) {
        throw std::invalid_argument("Unsupported player configuration context");
    }
    // The two leagues' settings blocks lie one after the other, the super league's second.
    const std::uint32_t settings =
        rs::kLeagueSettings + (league == rs::kSuperLeague ? rs::kLeagueSettingsBytes : 0);
    image.copyIn(season_address::kPerRaceArea, image.view(settings, rs::kLeagueSettingsBytes));

    writeConstantBytes(image, rs::kParticipantBytes);

    clearDriverEntries(image, checkedDriver(image, rs::kLocalPlayer, "Invalid local player ID"));
    // The opponent's number is checked and used only in link mode; otherwise any value there is
    // accepted.
    if (image.readByte(season_address::kLinkMode) != 0) {
        clearDriverEntries(image, checkedDriver(image, rs::kOpponent, "Invalid opponent ID"));
    }

    prepareStartOrientation(image);

    writeConstantBytes(image, rs::kStartBytes);

    seedGenerator(image);

    // Each league has its own race count, and the cap and the boost fuel both start from the same
    // BCD value.
    const std::uint8_t fuel = fuelFromCount(image.readByte(
        league == rs::kSuperLeague ? rs::kSuperLeagueCount : rs::kNormalLeagueCount));
    image.writeByte(rs::kFuelCap, fuel);
    image.writeByte(rs::kBoostFuel, fuel);

    image.writeByte(rs::kRaceHolesLeft, image.readByte(season_address::kHolesLeft));
    fill(image, input_address::kRawKeyMatrix, input_address::kRawKeyMatrixBytes, 0);
    fill(image, rs::kClearedBuffer, rs::kClearedBufferBytes, 0);
    // Spreads eight packed words over entries four bytes apart: word 3 goes from offset 6 to
    // offset 12. The other two bytes of each entry are not written.
    for (std::uint32_t i = 0; i < 8; ++i) {
        image.writeWord(prepared_image_address::kSpriteColourEntries + 4 * i,
                        image.readWord(prepared_image_address::kSpriteColourWords + 2 * i));
    }
    // Each height becomes the byte pair 128, 0, whereas the flags get only the first byte of each
    // pair and keep the second.
    for (std::uint32_t i = 0; i < 32; ++i) {
        image.writeByte(track_address::kUpperVertexHeights + 2 * i, 128);
        image.writeByte(track_address::kUpperVertexHeights + 2 * i + 1, 0);
        image.writeByte(track_address::kPointFlags + 2 * i, 128);
    }
}

}  // namespace tvn
