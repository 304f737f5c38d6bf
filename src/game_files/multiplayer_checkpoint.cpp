#include "game_files/multiplayer_checkpoint.h"

#include "game_files/multiplayer_envelope.h"
#include "game_files/native_state_fields.h"
#include "storage/asset_image_identity.h"
#include "storage/checkpoint_fields.h"
#include "storage/chip_ram_ranges.h"

namespace tvn::runtime {

namespace {

constexpr std::uint32_t kMaxNoticeNameBytes = 12;
constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;

[[noreturn]] void refuse(const char* text) {
    throw std::runtime_error(text);
}

bool readFlag(CheckpointCursor& cursor) {
    const std::uint32_t value = readCheckpointU32(cursor);
    if (value > 1) {
        refuse("Invalid multiplayer checkpoint flag");
    }
    return value == 1;
}

std::uint64_t readSavedTime(CheckpointCursor& cursor) {
    const std::uint64_t time = readCheckpointU64(cursor);
    if ((time & kSignBit) != 0) {
        refuse("Invalid multiplayer saved time");
    }
    return time;
}

void readTimingMethod(CheckpointCursor& cursor) {
    if (readCheckpointU32(cursor) != kEnhancedTimingMethod) {
        throw UnsupportedNativeMultiplayerCheckpoint("Unsupported multiplayer timing method");
    }
}

}  // namespace

std::vector<std::uint8_t> encodeMultiplayerCheckpoint(const ChipRamImage& base,
                                                      const NativeMultiplayerCheckpoint& state) {
    state.validate();
    const NativeMenuContinuation& c = state.continuation;
    std::vector<std::uint8_t> payload;
    appendCheckpointU64(payload, computeAssetImageIdentity(base));
    appendCheckpointU32(payload, c.phase);
    appendCheckpointFlag(payload, c.competition != 0);
    appendCheckpointFlag(payload, c.halfEndPending != 0);
    appendCheckpointU32(payload, c.division);
    appendCheckpointU32(payload, c.league);
    appendRememberedRows(payload, c);
    appendCheckpointFlag(payload, state.trackLoaded);
    appendCheckpointU32(payload, state.loadedTrack);
    appendCheckpointU32(payload, state.loadedLeague);
    appendCheckpointFlag(payload, state.pendingFinish);
    appendCheckpointFlag(payload, state.enhancedFinish.has_value());
    appendCheckpointFlag(payload, state.recordNotices.has_value());
    appendChipRamRanges(payload, base, *state.image);
    for (const std::uint32_t pixel : state.finishCanvas) {
        appendCheckpointU32(payload, pixel);
    }
    if (state.enhancedFinish) {
        appendEnhancedFinish(payload, *state.enhancedFinish);
    }
    if (state.recordNotices) {
        appendRecordNotices(payload, *state.recordNotices);
    }
    return sealMultiplayerEnvelope(kMultiplayerCheckpointMagic, payload,
                                   kMaxMultiplayerCheckpointSize);
}

NativeMultiplayerCheckpoint decodeMultiplayerCheckpoint(const ChipRamImage& base,
                                                        std::span<const std::uint8_t> bytes) {
    const std::vector<std::uint8_t> payload =
        openMultiplayerEnvelope(kMultiplayerCheckpointMagic, bytes, kMaxMultiplayerCheckpointSize);
    CheckpointCursor cursor(payload);
    if (readCheckpointU64(cursor) != computeAssetImageIdentity(base)) {
        throw UnsupportedNativeMultiplayerCheckpoint(
            "Multiplayer checkpoint uses an incompatible asset pack");
    }
    NativeMultiplayerCheckpoint state;
    state.image = std::make_unique<ChipRamImage>(base);
    NativeMenuContinuation& c = state.continuation;
    c.phase = readCheckpointU32(cursor);
    c.competition = readFlag(cursor) ? 1 : 0;
    c.halfEndPending = readFlag(cursor) ? 1 : 0;
    c.division = readCheckpointU32(cursor);
    c.league = readCheckpointU32(cursor);
    std::array<std::int32_t, 7> rows{};
    for (std::int32_t& row : rows) {
        const std::uint32_t stored = readCheckpointU32(cursor);
        if (stored > 4) {
            refuse("Invalid multiplayer saved selection");
        }
        row = static_cast<std::int32_t>(stored) - 1;
    }
    setRememberedRows(c, rows);
    state.trackLoaded = readFlag(cursor);
    state.loadedTrack = readCheckpointU32(cursor);
    state.loadedLeague = readCheckpointU32(cursor);
    state.pendingFinish = readFlag(cursor);
    const bool hasFinish = readFlag(cursor);
    const bool hasNotices = readFlag(cursor);
    readChipRamRanges(cursor, *state.image);
    if (state.pendingFinish) {
        state.finishCanvas.resize(kFinishCanvasPixels);
        for (std::uint32_t& pixel : state.finishCanvas) {
            pixel = readCheckpointU32(cursor);
        }
    }
    if (hasFinish) {
        readTimingMethod(cursor);
        EnhancedClockReading finish;
        for (EnhancedClockLine* line : {&finish.first, &finish.second}) {
            line->time = static_cast<std::int64_t>(readSavedTime(cursor));
            line->valid = readFlag(cursor);
            line->approximate = readFlag(cursor);
        }
        state.enhancedFinish = finish;
    }
    if (hasNotices) {
        readTimingMethod(cursor);
        EnhancedRecordNotices notices;
        for (auto* notice : {&notices.first, &notices.second}) {
            if (!readFlag(cursor)) {
                continue;
            }
            EnhancedRecordNotice read;
            read.driverName = readCheckpointText(cursor, kMaxNoticeNameBytes);
            read.milliseconds = readSavedTime(cursor);
            *notice = std::move(read);
        }
        state.recordNotices = std::move(notices);
    }
    expectCheckpointEnd(cursor);
    state.validate();
    return state;
}

}  // namespace tvn::runtime
