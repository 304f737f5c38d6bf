/*
 * Turns a ghost lap into its saved bytes and back. Writing validates first and then appends the
 * fields in a fixed order; reading takes them in the same order, derives the hundredths, requires
 * the end of the data and runs the same validation. A change to the field order must therefore be
 * made in both functions. Data that is readable but not usable here leaves as UnsupportedGhostLap,
 * apart from the errors for damage.
 */
#include "records/ghost/ghost_lap_file.h"

#include <algorithm>
#include <array>

#include "records/ghost/ghost_lap_checks.h"
#include "records/ghost/ghost_lap_time.h"
#include "records/ghost/ghost_record_forms.h"
#include "records/lap/race_rules_identity.h"
#include "storage/checkpoint_fields.h"
#include "storage/saved_game_selections.h"

namespace tvn::runtime {

namespace {

constexpr const char* kInvalid = "Invalid ghost recording";
constexpr std::array<std::uint8_t, 4> kMagic = {'G', 'H', 'S', 'T'};
constexpr std::uint32_t kFormatVersion = 1;
constexpr std::uint32_t kMaxOwnerBytes = 32;

[[noreturn]] void invalidGhost() {
    throw std::runtime_error(kInvalid);
}

// One byte per part, still in BCD: 1:23.45 is held as 0x01, 0x23, 0x45 and becomes 0x012345.
std::uint32_t bcdWord(HallBcdTime time) {
    return (std::uint32_t{time.minutes} << 16) | (std::uint32_t{time.seconds} << 8) |
           time.hundredths;
}

std::uint32_t readFlag(CheckpointCursor& cursor) {
    const std::uint32_t value = readCheckpointU32(cursor);
    if (value > 1) {
        invalidGhost();
    }
    return value;
}

}  // namespace

void validateGhostLap(const GhostLap& lap) {
    if (!isLowercaseHexIdentity(lap.owner) || lap.track > 7 || lap.trackIdentity == 0 ||
        lap.accelerationModes < 1 || lap.accelerationModes > 3) {
        invalidGhost();
    }
    // Decoding also checks the BCD bytes, so a malformed time leaves here as std::invalid_argument
    // instead of the ghost error.
    if (lap.hundredths != ghostLapHundredths(lap.lapTime)) {
        invalidGhost();
    }
    if (!ghostLapPathValid(lap, lap.elapsed, lap.track)) {
        invalidGhost();
    }
}

std::vector<std::uint8_t> writeGhostLap(const GhostLap& lap) {
    validateGhostLap(lap);
    std::vector<std::uint8_t> out;
    // 116 is the fixed part of the payload, including the owner's length word. Bridge records
    // aren't counted, so the vector may still grow for them.
    out.reserve(116 + lap.owner.size() + kGhostSampleFormBytes * lap.samples.size());
    appendCheckpointBytes(out, kMagic);
    appendCheckpointU32(out, kFormatVersion);
    appendCheckpointU32(out, kRaceRulesIdentity);
    appendCheckpointU64(out, lap.trackIdentity);
    appendCheckpointText(out, lap.owner);
    appendCheckpointU32(out, lap.track);
    appendCheckpointU32(out, lap.super ? 1 : 0);
    appendCheckpointU32(out, lap.competitionRace ? 1 : 0);
    appendCheckpointU32(out, lap.accelerationModes);
    appendCheckpointU32(out, bcdWord(lap.lapTime));
    appendGhostLapPath(out, lap, lap.elapsed);
    return out;
}

GhostLap readGhostLap(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > kMaxGhostLapFileBytes) {
        invalidGhost();
    }
    CheckpointCursor cursor(bytes);
    const std::span<const std::uint8_t> magic = cursor.take(kMagic.size());
    if (!std::equal(magic.begin(), magic.end(), kMagic.begin())) {
        invalidGhost();
    }
    // The || reads the second word only when the version matches. Both come before the rest
    // because the layout after them is known for this version alone.
    if (readCheckpointU32(cursor) != kFormatVersion ||
        readCheckpointU32(cursor) != kRaceRulesIdentity) {
        throw UnsupportedGhostLap("Unsupported ghost format or race rules");
    }
    GhostLap lap;
    lap.trackIdentity = readCheckpointU64(cursor);
    lap.owner = readCheckpointText(cursor, kMaxOwnerBytes);
    lap.track = readCheckpointU32(cursor);
    lap.super = readFlag(cursor) == 1;
    lap.competitionRace = readFlag(cursor) == 1;
    lap.accelerationModes = readCheckpointU32(cursor);
    const std::uint32_t time = readCheckpointU32(cursor);
    // The top byte must be 0, since the three casts below would drop it silently.
    if (time > 0xFFFFFF) {
        invalidGhost();
    }
    lap.lapTime =
        HallBcdTime{static_cast<std::uint8_t>(time >> 16), static_cast<std::uint8_t>(time >> 8),
                    static_cast<std::uint8_t>(time)};
    // The hundredths come from the time just read, so the equality test in validateGhostLap
    // matters for laps built in memory, not for this one.
    lap.hundredths = ghostLapHundredths(lap.lapTime);
    lap.elapsed = readGhostLapPath(cursor, kInvalid, lap);
    expectCheckpointEnd(cursor);
    validateGhostLap(lap);
    return lap;
}

GhostLap readGhostLapFor(std::span<const std::uint8_t> bytes, const PersonalBestKey& key,
                         std::uint64_t trackIdentity) {
    GhostLap lap = readGhostLap(bytes);
    // This runs after the full read, so a damaged file is reported as damaged even when it also
    // belongs to another key.
    if (lap.key() != key || lap.trackIdentity != trackIdentity) {
        throw UnsupportedGhostLap("Ghost belongs to different career, track or track data");
    }
    return lap;
}

}  // namespace tvn::runtime
