/*
 * Stores the league record as distances along the random generator's sequence: for each byte, the
 * number of steps until the generator puts out that value. Decoding starts from the saved start
 * state, repeats the steps and accepts the result only if the generator finishes in the saved end
 * state. Both directions go from the last byte to the first, because every count continues from
 * where the previous one stopped. A save is bracketed by prepareLeagueSave and
 * restoreLeagueSaveArea, in that order.
 */
#include "session/league_record.h"

#include <array>
#include <stdexcept>

#include "common/image_map/cockpit_addresses.h"
#include "common/image_map/menu_addresses.h"
#include "common/image_map/opponent_addresses.h"
#include "common/image_map/prepared_image_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "common/original_random_generator.h"
#include "session/image_bytes.h"
#include "session/new_game_state.h"
#include "session/season_end.h"

namespace tvn {

namespace {

namespace sa = season_address;
namespace ma = menu_address;

// The limit keeps the high part of a count below 128: 32,767 is 127 * 256 + 255.
constexpr std::uint32_t kMostSteps = 32'767;
constexpr int kAttempts = 256;
constexpr std::uint8_t kEncoded = 128;
constexpr std::uint32_t kGeneratorBytes = 5;

// The five generator bytes (the state long, most significant first, then the output), stored
// in reverse order: the last byte of the stored five holds state byte 0.
void storeGenerator(ChipRamImage& image, std::uint32_t address,
                    const OriginalRandomGenerator& generator) {
    const std::uint32_t state = generator.state();
    const std::array<std::uint8_t, kGeneratorBytes> bytes = {wrap8(state >> 24), wrap8(state >> 16),
                                                             wrap8(state >> 8), wrap8(state),
                                                             generator.output()};
    for (std::uint32_t k = 0; k < kGeneratorBytes; ++k) {
        image.writeByte(address + kGeneratorBytes - 1 - k, bytes[k]);
    }
}

// The inverse of storeGenerator: the state is rebuilt from address + 4 down to address + 1, and
// the output is at address itself.
OriginalRandomGenerator loadGenerator(const ChipRamImage& image, std::uint32_t address) {
    std::uint32_t state = 0;
    for (std::uint32_t k = 0; k < 4; ++k) {
        state = (state << 8) | image.readByte(address + kGeneratorBytes - 1 - k);
    }
    return OriginalRandomGenerator(state, image.readByte(address));
}

// Replaces only the lowest state byte, so the next attempt follows on from the failed one with a
// changed state.
OriginalRandomGenerator reseeded(const OriginalRandomGenerator& generator) {
    return OriginalRandomGenerator(
        (generator.state() & 0xFFFFFF00u) | OriginalRandomGenerator::kReseedConstant,
        generator.output());
}

// Record bytes are numbered from 1, as in the count tables, so n = 1 is the first byte and the
// loops can run down to 1 with an unsigned index.
std::uint32_t recordByte(std::uint32_t n) {
    return sa::kLeagueRecord - 1 + n;
}

// One encoding attempt from the generator as it stands; false when some byte was not drawn
// within the most steps allowed.
bool encodeAttempt(ChipRamImage& image, OriginalRandomGenerator& generator) {
    image.writeByte(sa::kTransferDirection, 0);
    // Saved before the first step, since replaying must begin exactly here. Each new attempt
    // overwrites it with its own start.
    storeGenerator(image, sa::kLeagueStartState, generator);
    // Refreshes the masked name from the player's name; the rest of the record must already be in
    // place. Applying the same mask again, as decode does, gives the name back.
    for (std::uint32_t k = 0; k < sa::kNameBytes; ++k) {
        image.writeByte(sa::kLeagueRecord + k,
                        image.readByte(sa::kPlayerName + k) ^ kLeagueNameMask);
    }
    for (std::uint32_t n = sa::kLeagueRecordBytes; n >= 1; --n) {
        const std::uint8_t target = image.readByte(recordByte(n));
        std::uint32_t steps = 0;
        bool found = false;
        while (steps < kMostSteps) {
            ++steps;
            // The matching step is counted too, so a valid count is at least 1.
            if (generator.step() == target) {
                found = true;
                break;
            }
        }
        image.writeByte(track_address::kEncodeStepMirror, wrap8(steps));
        image.writeByte(cockpit_address::kEncodeOutputMirror, generator.output());
        if (!found) {
            return false;
        }
        // The count is split over two tables: 700 steps are stored as 2 here and 188 below, and
        // replay computes 2 * 256 + 188.
        image.writeByte(sa::kLeagueOverflowCounts - 1 + n, wrap8(steps / 256));
        image.writeByte(sa::kLeagueStepCounts - 1 + n, wrap8(steps));
    }
    return true;
}

// Tries up to 256 start states and throws if none works. The encoded flag and the end state are
// written only on success, while a failed attempt still moves the image's generator on.
void encode(ChipRamImage& image) {
    OriginalRandomGenerator generator = OriginalRandomGenerator::fromImage(image);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (encodeAttempt(image, generator)) {
            generator.storeTo(image);
            storeGenerator(image, sa::kLeagueEndState, generator);
            image.writeByte(sa::kLeagueRecordEncoded, kEncoded);
            return;
        }
        generator = reseeded(generator);
        generator.storeTo(image);
    }
    throw std::runtime_error("Original league encoder could not find its random sequence");
}

// Replays the stored step counts; false when a count is out of reach or the generator does not
// end where the encoding ended.
bool replay(ChipRamImage& image, OriginalRandomGenerator& generator) {
    for (std::uint32_t n = sa::kLeagueRecordBytes; n >= 1; --n) {
        const std::uint8_t overflow = image.readByte(sa::kLeagueOverflowCounts - 1 + n);
        const std::uint8_t count = image.readByte(sa::kLeagueStepCounts - 1 + n);
        image.writeByte(opponent_address::kDecodeOverflowCount, overflow);
        image.writeByte(opponent_address::kDecodeStepCount, count);
        const std::uint32_t steps = overflow * 256u + count;
        // Two bytes could hold up to 65,535, but the encoder produces neither 0 nor more than its
        // limit, so such counts cannot be its own.
        if (steps == 0 || steps > kMostSteps) {
            return false;
        }
        for (std::uint32_t s = 0; s < steps; ++s) {
            generator.step();
        }
        // The bytes go to a separate area, so a replay that fails later leaves the live record as
        // it was.
        image.writeByte(sa::kDecodedLeagueRecord - 1 + n, generator.output());
    }
    const OriginalRandomGenerator end = loadGenerator(image, sa::kLeagueEndState);
    return generator.state() == end.state() && generator.output() == end.output();
}

// A record without the encoded flag counts as success and is left as it stands. A failed replay
// returns false with record and name unchanged, but the image's generator is reseeded from where
// the replay stopped.
bool decode(ChipRamImage& image) {
    image.writeByte(sa::kTransferDirection, 128);
    if ((image.readByte(sa::kLeagueRecordEncoded) & 0x80) == 0) {
        return true;
    }
    OriginalRandomGenerator generator = loadGenerator(image, sa::kLeagueStartState);
    const bool reproduced = replay(image, generator);
    if (!reproduced) {
        reseeded(generator).storeTo(image);
        return false;
    }
    generator.storeTo(image);
    constexpr std::uint32_t kNameAndLadder = 24;
    // With additional local players, the name and ladder already in the record are kept and only
    // the rest is taken from the decoded copy. The player's name below is then read from those
    // kept bytes.
    if (image.readByte(track_address::kAdditionalLocalPlayers) == 0) {
        copyImage(image, sa::kDecodedLeagueRecord, sa::kLeagueRecord, kNameAndLadder);
    }
    copyImage(image, sa::kDecodedLeagueRecord + kNameAndLadder, sa::kLeagueRecord + kNameAndLadder,
              sa::kLeagueRecordBytes - kNameAndLadder);
    for (std::uint32_t k = 0; k < sa::kNameBytes; ++k) {
        image.writeByte(sa::kPlayerName + k,
                        image.readByte(sa::kLeagueRecord + k) ^ kLeagueNameMask);
    }
    image.writeByte(sa::kLeagueRecordEncoded, kEncoded);
    return true;
}

}  // namespace

void encodeLeagueRecord(ChipRamImage& image) {
    encode(image);
}

// Encoding either returns true or throws, so false can come only from decoding.
bool transferLeagueRecord(ChipRamImage& image, LeagueTransfer direction) {
    if (direction == LeagueTransfer::Encode) {
        encode(image);
        return true;
    }
    return decode(image);
}

void prepareLeagueSave(ChipRamImage& image, bool saving) {
    image.writeByte(sa::kSaveMenuDirection, saving ? 1 : 0);
    copyImage(image, prepared_image_address::kLeagueSaveArea, track_address::kLeagueSaveKeep,
              sa::kLeagueSaveAreaBytes);
    // Kept before encode runs, because encode sets this flag to 128 and the earlier value would be
    // lost.
    image.writeByte(sa::kKeptLeagueEncoded, image.readByte(sa::kLeagueRecordEncoded));
    encode(image);
}

void restoreLeagueSaveArea(ChipRamImage& image) {
    image.writeByte(sa::kLeagueRecordEncoded, image.readByte(sa::kKeptLeagueEncoded));
    copyImage(image, track_address::kLeagueSaveKeep, prepared_image_address::kLeagueSaveArea,
              sa::kLeagueSaveAreaBytes);
}

// The season is reset first in either case. With additional local players decoding is not even
// tried, and that, like a failed decode, starts a new game and returns false.
bool continueLeagueFromRecord(ChipRamImage& image) {
    resetSeason(image);
    if (image.readByte(track_address::kAdditionalLocalPlayers) == 0 && decode(image)) {
        return true;
    }
    initialiseNewGameState(image);
    return false;
}

}  // namespace tvn
