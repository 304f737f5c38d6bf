#include "game_files/multiplayer_checkpoint.h"

#include "game_files/multiplayer_envelope.h"
#include "game_files/native_state_fields.h"
#include "storage/asset_image_identity.h"
#include "storage/checkpoint_fields.h"
#include "storage/chip_ram_ranges.h"

namespace tvn::runtime {

namespace {

constexpr CheckpointFieldRefusals kRefusals{
    "Invalid multiplayer checkpoint flag",   "Invalid multiplayer saved selection",
    "Invalid multiplayer saved time",        "Invalid multiplayer saved time",
    "Unsupported multiplayer timing method", "Unsupported multiplayer timing method",
};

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
    appendLoadedTrackAndPendingFinish(payload, state);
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
    CheckpointFieldReader<UnsupportedNativeMultiplayerCheckpoint> fields(cursor, kRefusals);
    if (readCheckpointU64(cursor) != computeAssetImageIdentity(base)) {
        throw UnsupportedNativeMultiplayerCheckpoint(
            "Multiplayer checkpoint uses an incompatible asset pack");
    }
    NativeMultiplayerCheckpoint state;
    state.image = std::make_unique<ChipRamImage>(base);
    NativeMenuContinuation& c = state.continuation;
    c.phase = readCheckpointU32(cursor);
    c.competition = fields.flag() ? 1 : 0;
    c.halfEndPending = fields.flag() ? 1 : 0;
    c.division = readCheckpointU32(cursor);
    c.league = readCheckpointU32(cursor);
    fields.rememberedRows(c);
    fields.loadedTrackAndPendingFinish(state);
    const bool hasFinish = fields.flag();
    const bool hasNotices = fields.flag();
    readChipRamRanges(cursor, *state.image);
    fields.finishCanvas(state);
    if (hasFinish) {
        state.enhancedFinish = fields.enhancedFinish();
    }
    if (hasNotices) {
        state.recordNotices = fields.recordNotices();
    }
    expectCheckpointEnd(cursor);
    state.validate();
    return state;
}

}  // namespace tvn::runtime
