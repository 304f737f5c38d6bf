/*
 * Moves a bridge up and down by rewriting the height profile of its track piece on each moving
 * step. stepMovingBridge works on plain structs: it holds the bridge while a car is on or near it,
 * and otherwise advances a counter, derives a height step from it and rebuilds the profile. The
 * read functions fill those structs from the image, and the write function uses the step's result
 * bits to decide which parts go back. The table must be read first, since its piece word locates
 * the profile.
 */
#include "race/rules/moving_bridge.h"

#include "common/image_map/opponent_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/track_addresses.h"
#include "race/track/segment_geometry.h"

namespace tvn {

namespace {

// The order matters: stepMovingBridge gives the first four the height at offset 16 and the last
// four the crest's height.
constexpr std::array<std::uint32_t, 8> kStreamOffsets = {6, 12, 76, 82, 20, 26, 62, 68};

constexpr std::uint8_t kHoldTicks = 12;
constexpr std::uint8_t kActiveMark = 0x80;
constexpr std::uint8_t kMovedPointCount = 34;
constexpr std::uint8_t kApproachBase = 198;
constexpr int kProfileEnd = 70;  // the mirror of byte offset i is 70 - i
constexpr int kTopPoint = 32;    // byte offset of the crest, whose high byte carries the flag

bool between(std::uint8_t segment, std::uint8_t first, std::uint8_t last) {
    return segment >= first && segment <= last;
}

std::uint32_t profileAddress(const MovingBridgeTable& table) {
    return track_address::kDatabase + databaseOffsetOf(table.pieceWord);
}

// A pointer so high that the offset carries past 32 bits is outside the image as well: it gives
// the image's end, which its checked access refuses.
std::uint32_t streamAddress(const ChipRamImage& image, std::size_t k) {
    const std::uint64_t address =
        std::uint64_t{image.readLong(track_address::kBridgeStreamPointer)} + kStreamOffsets[k];
    return address > ChipRamImage::kSize ? ChipRamImage::kSize
                                         : static_cast<std::uint32_t>(address);
}

// The three speeds climb in equal steps and wrap at a byte: s = 10 gives 208, 218 and 228.
void setApproachSpeeds(MovingBridgeState& state, std::uint8_t s) {
    for (int n = 0; n < 3; ++n) {
        state.approachSpeeds[static_cast<std::size_t>(n)] =
            static_cast<std::uint8_t>(kApproachBase + (n + 1) * s);
    }
}

void putPoint(MovingBridgeState& state, int i, std::uint16_t value) {
    auto high = static_cast<std::uint8_t>(value >> 8);
    // The flag takes the top bit of the height, so profileWord masks it off again. The mirror of
    // the crest, at offset 38, gets it too.
    if (i == kTopPoint) {
        high = static_cast<std::uint8_t>(high | 0x80);
    }
    const auto low = static_cast<std::uint8_t>(value);
    for (const int at : {i, kProfileEnd - i}) {
        state.profile[static_cast<std::size_t>(at)] = high;
        state.profile[static_cast<std::size_t>(at + 1)] = low;
    }
}

// The profile climbs by the height step over byte offsets 2..32 and falls back mirrored over
// 38..68. Offsets 16 and 18 both hold the eighth step: the ramp's fifteen steps cover sixteen
// points, the eighth level spanning two, so the crest lands on offset 32. The two-byte points
// at 0, 34, 36 and 70 are the piece's own and stay.
void rebuildProfile(MovingBridgeState& state) {
    // Sums up from the current accumulator, so the caller has to zero it first. A height step of
    // 128 gives 128 at offset 2, 1,024 at 16 and 15 * 128 = 1,920 at the crest.
    for (int n = 1; n <= 15; ++n) {
        state.heightAccumulator =
            static_cast<std::uint16_t>(state.heightAccumulator + state.heightStep);
        // The first eight steps go to offsets 2 to 16 and the other seven to 20 to 32, which
        // leaves 18 to be filled after the loop.
        putPoint(state, n <= 8 ? 2 * n : 2 * n + 2, state.heightAccumulator);
    }
    const auto eighth = static_cast<std::uint16_t>((state.profile[16] << 8) | state.profile[17]);
    putPoint(state, 18, eighth);
    state.pointCount = kMovedPointCount;
}

std::uint16_t profileWord(const MovingBridgeState& state, std::size_t high, std::size_t low) {
    return static_cast<std::uint16_t>(((state.profile[high] << 8) | state.profile[low]) & 0x7FFF);
}

}  // namespace

MovingBridgeInputs readMovingBridgeInputs(const ChipRamImage& image) {
    MovingBridgeInputs inputs;
    inputs.trackId = image.readByte(track_address::kTrackId);
    inputs.playerSegment = image.readByte(track_address::kPlayerSegment);
    inputs.opponentSegment = image.readByte(opponent_address::kOpponentSegment);
    inputs.paceBorrow = image.readByte(race_address::kPaceBorrow);
    return inputs;
}

MovingBridgeTable readMovingBridgeTable(const ChipRamImage& image) {
    MovingBridgeTable table;
    for (std::uint32_t k = 0; k < table.steps.size(); ++k) {
        table.steps[k] = image.readByte(track_address::kBridgeTable + k);
    }
    table.pieceWord = image.readWord(track_address::kBridgePieceWord);
    table.baseHeightA = image.readWord(track_address::kBridgeBaseHeightA);
    table.baseHeightB = image.readWord(track_address::kBridgeBaseHeightB);
    return table;
}

MovingBridgeState readMovingBridgeState(const ChipRamImage& image, const MovingBridgeTable& table) {
    MovingBridgeState state;
    state.counter = image.readByte(track_address::kBridgeCounter);
    state.hold = image.readByte(track_address::kBridgeHold);
    state.active = image.readByte(track_address::kBridgeActive);
    state.pointCount = image.readByte(track_address::kBridgePointCount);
    state.heightAccumulator = image.readWord(track_address::kBridgeHeightAccumulator);
    state.heightStep = image.readWord(track_address::kStepWorkWordA);
    state.pieceWord = image.readWord(track_address::kBridgePieceWordCopy);
    for (std::uint32_t k = 0; k < 2; ++k) {
        state.bridgeSpeeds[k] = image.readByte(track_address::kBridgeSpeeds + k);
    }
    for (std::uint32_t k = 0; k < 3; ++k) {
        state.approachSpeeds[k] = image.readByte(track_address::kBridgeApproachSpeeds + k);
    }
    const std::uint32_t profile = profileAddress(table);
    // The whole profile is read because the rebuild leaves some points alone and
    // writeMovingBridgeState later writes every byte back.
    for (std::uint32_t k = 0; k < state.profile.size(); ++k) {
        state.profile[k] = image.readByte(profile + k);
    }
    // The stream pointer is followed only once the bridge has been marked active; before that the
    // heights stay at their defaults and are not written either.
    if (state.active != 0) {
        for (std::size_t k = 0; k < state.streamHeights.size(); ++k) {
            state.streamHeights[k] = image.readWord(streamAddress(image, k));
        }
    }
    return state;
}

std::uint16_t stepMovingBridge(const MovingBridgeTable& table, const MovingBridgeInputs& inputs,
                               MovingBridgeState& state) {
    if (inputs.trackId != kMovingBridgeTrack) {
        return 0;
    }
    // The opponent on segments 48 to 50 prolongs a hold but does not start one: with hold at 0 and
    // the player elsewhere, the bridge keeps moving.
    if (between(inputs.playerSegment, 51, 55) || between(inputs.opponentSegment, 51, 55) ||
        (between(inputs.opponentSegment, 48, 55) && state.hold != 0)) {
        state.hold = kHoldTicks;
        // The counter stands still during a hold, and the speeds are looked up 12 counts ahead of
        // it: counter 0 gives (12 >> 1) = 6, entry 22. The cast wraps the sum at a byte, so 250
        // gives 6 and entry 19.
        setApproachSpeeds(
            state, table.steps[16 + ((static_cast<std::uint8_t>(state.counter + 12) >> 1) & 15)]);
        return 0;
    }
    // With the top bit set the counter waits, but the profile is still rebuilt, at the same
    // height.
    if ((inputs.paceBorrow & 0x80) == 0) {
        state.counter = static_cast<std::uint8_t>(state.counter + 1);
    }
    const int k = state.counter & 31;
    // Folds the 32 counts into a fall and a rise: k = 0 gives 15, 15 and 16 both give 0, and 31
    // gives 15 again, so the height does not jump when the counter wraps.
    const int p = k < 16 ? 15 - k : k - 16;
    state.heightAccumulator = 0;
    state.hold = 0;
    state.bridgeSpeeds = {table.steps[static_cast<std::size_t>(p)],
                          table.steps[static_cast<std::size_t>(p)]};
    // Ranges from 128 at p = 0 to 608 at p = 15. The crest is 15 times that, at most 9,120, so it
    // never reaches the bit used for the flag.
    state.heightStep = static_cast<std::uint16_t>(32 * p + 128);
    state.pieceWord = table.pieceWord;
    rebuildProfile(state);

    // Taken before the mark is set below. On the first moving step the stream heights were not
    // read, so they are neither changed here nor reported as moved.
    const bool wasActive = state.active != 0;
    if (wasActive) {
        // Byte 19 equals byte 17: offsets 16 and 18 hold the same point.
        const auto middle =
            static_cast<std::uint16_t>(profileWord(state, 16, 19) + table.baseHeightA);
        const auto crest =
            static_cast<std::uint16_t>(profileWord(state, 32, 33) + table.baseHeightB);
        for (std::size_t n = 0; n < 4; ++n) {
            state.streamHeights[n] = middle;
            state.streamHeights[4 + n] = crest;
        }
    }
    state.active = kActiveMark;
    // On segment 47 the opponent is just short of the range tested above, and the speeds follow
    // the present counter without the lead of 12.
    if (inputs.opponentSegment == 47) {
        setApproachSpeeds(state, table.steps[16 + ((state.counter >> 1) & 15)]);
    }
    return wasActive ? kBridgeMoved | kBridgeMovedWhileActive : kBridgeMoved;
}

// Expects the table used for the read and the result of the step. Counter, hold and approach
// speeds are written whatever the result, because a held step changes the last two and still
// returns 0.
void writeMovingBridgeState(ChipRamImage& image, const MovingBridgeTable& table,
                            const MovingBridgeState& state, std::uint16_t result) {
    image.writeByte(track_address::kBridgeCounter, state.counter);
    image.writeByte(track_address::kBridgeHold, state.hold);
    for (std::uint32_t k = 0; k < 3; ++k) {
        image.writeByte(track_address::kBridgeApproachSpeeds + k, state.approachSpeeds[k]);
    }
    // The low byte of the result stands for a rebuilt profile; on a held step these fields stay
    // untouched in the image.
    if ((result & 0x00FF) != 0) {
        image.writeByte(track_address::kBridgeActive, state.active);
        image.writeByte(track_address::kBridgePointCount, state.pointCount);
        image.writeWord(track_address::kBridgeHeightAccumulator, state.heightAccumulator);
        image.writeWord(track_address::kStepWorkWordA, state.heightStep);
        image.writeWord(track_address::kBridgePieceWordCopy, state.pieceWord);
        for (std::uint32_t k = 0; k < 2; ++k) {
            image.writeByte(track_address::kBridgeSpeeds + k, state.bridgeSpeeds[k]);
        }
        const std::uint32_t profile = profileAddress(table);
        for (std::uint32_t k = 0; k < state.profile.size(); ++k) {
            image.writeByte(profile + k, state.profile[k]);
        }
    }
    // The high byte is set only if the bridge was active before the step, which is also the
    // condition under which the heights were read.
    if ((result & 0xFF00) != 0) {
        for (std::size_t k = 0; k < state.streamHeights.size(); ++k) {
            image.writeWord(streamAddress(image, k), state.streamHeights[k]);
        }
    }
}

// The inputs and the table are read before the state, and the result is passed to the write as
// well as to the caller.
std::uint16_t stepMovingBridgeInImage(ChipRamImage& image) {
    const MovingBridgeInputs inputs = readMovingBridgeInputs(image);
    const MovingBridgeTable table = readMovingBridgeTable(image);
    MovingBridgeState bridge = readMovingBridgeState(image, table);
    const std::uint16_t result = stepMovingBridge(table, inputs, bridge);
    writeMovingBridgeState(image, table, bridge, result);
    return result;
}

}  // namespace tvn
