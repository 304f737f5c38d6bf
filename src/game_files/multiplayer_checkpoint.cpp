/*
 * Turns multiplayer game state into sealed envelope bytes and back, with one table of field rows
 * driving both directions so that the stored order cannot differ between them. Encoding validates
 * the state, picks a version, writes the asset image identity and then the rows, and seals the
 * result. Decoding opens the envelope, compares the identity, starts from a copy of the base
 * image, runs the same rows and validates last. Some rows depend on earlier ones: the two
 * has-flags are kept in the decode context until their blocks are reached.
 */
#include "game_files/multiplayer_checkpoint.h"

#include <array>
#include <memory>

#include "game_files/multiplayer_envelope.h"
#include "game_files/native_state_fields.h"
#include "game_files/versioned_fields.h"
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

constexpr std::uint32_t kOldestMultiplayerVersion = 1;

using MultiplayerFieldReader = CheckpointFieldReader<UnsupportedNativeMultiplayerCheckpoint>;

// What a field's reader works with: the two has-flags are stored ahead of the range list, their
// blocks after the canvas.
struct MultiplayerDecode {
    // The field reader is built over this same cursor, so the range list row can read through the
    // cursor directly while the other rows go through the reader, and both move one position along
    // the payload.
    CheckpointCursor& cursor;
    MultiplayerFieldReader& fields;
    bool hasFinish = false;
    bool hasNotices = false;
};

using MultiplayerField =
    VersionedField<NativeMultiplayerCheckpoint, MultiplayerDecode, CheckpointEncode>;

// A block stored only when its has-flag, read ahead of it, was set.
template <auto flag, auto member, auto read, auto write>
constexpr MultiplayerField flaggedRow() {
    // The row that reads the flag must stand earlier in the table, because the flag starts out
    // false and a false flag skips the block without consuming bytes. The optional then stays
    // empty.
    return MultiplayerField{1, kEveryLaterVersion,
                            [](MultiplayerDecode& d, NativeMultiplayerCheckpoint& c) {
                                if (d.*flag) {
                                    c.*member = (d.fields.*read)();
                                }
                            },
                            [](CheckpointEncode& e, const NativeMultiplayerCheckpoint& c) {
                                // Tests the same optional that the flag row wrote as has_value, so
                                // the stored flag and the presence of the block agree.
                                if (c.*member) {
                                    write(e.out, *(c.*member));
                                }
                            }};
}

// The fields after the envelope's version and the asset image identity, in stored order.
constexpr std::array kMultiplayerFields{
    plainRow<MultiplayerField, &NativeMenuContinuation::phase>(1),
    flagRow<MultiplayerField, &NativeMenuContinuation::competition>(1),
    flagRow<MultiplayerField, &NativeMenuContinuation::halfEndPending>(1),
    plainRow<MultiplayerField, &NativeMenuContinuation::division>(1),
    plainRow<MultiplayerField, &NativeMenuContinuation::league>(1),
    MultiplayerField{1, kEveryLaterVersion,
                     [](MultiplayerDecode& d, NativeMultiplayerCheckpoint& c) {
                         d.fields.rememberedRows(c.continuation);
                     },
                     [](CheckpointEncode& e, const NativeMultiplayerCheckpoint& c) {
                         appendRememberedRows(e.out, c.continuation);
                     }},
    MultiplayerField{1, kEveryLaterVersion,
                     [](MultiplayerDecode& d, NativeMultiplayerCheckpoint& c) {
                         d.fields.loadedTrackAndPendingFinish(c);
                     },
                     [](CheckpointEncode& e, const NativeMultiplayerCheckpoint& c) {
                         appendLoadedTrackAndPendingFinish(e.out, c);
                     }},
    MultiplayerField{
        1, kEveryLaterVersion,
        [](MultiplayerDecode& d, NativeMultiplayerCheckpoint&) { d.hasFinish = d.fields.flag(); },
        [](CheckpointEncode& e, const NativeMultiplayerCheckpoint& c) {
            appendCheckpointFlag(e.out, c.enhancedFinish.has_value());
        }},
    MultiplayerField{
        1, kEveryLaterVersion,
        [](MultiplayerDecode& d, NativeMultiplayerCheckpoint&) { d.hasNotices = d.fields.flag(); },
        [](CheckpointEncode& e, const NativeMultiplayerCheckpoint& c) {
            appendCheckpointFlag(e.out, c.recordNotices.has_value());
        }},
    MultiplayerField{1, kEveryLaterVersion,
                     [](MultiplayerDecode& d, NativeMultiplayerCheckpoint& c) {
                         // The image already holds a copy of the base when this row runs, so bytes
                         // that no range covers keep their base values.
                         readChipRamRanges(d.cursor, *c.image);
                     },
                     [](CheckpointEncode& e, const NativeMultiplayerCheckpoint& c) {
                         appendChipRamRanges(e.out, e.base, *c.image);
                     }},
    MultiplayerField{
        1, kEveryLaterVersion,
        [](MultiplayerDecode& d, NativeMultiplayerCheckpoint& c) { d.fields.finishCanvas(c); },
        [](CheckpointEncode& e, const NativeMultiplayerCheckpoint& c) {
            // The pixels carry no count of their own. The pending finish, read by an earlier row,
            // tells the reader whether to expect 64,000 pixels or none, so this row must stay
            // behind it.
            for (const std::uint32_t pixel : c.finishCanvas) {
                appendCheckpointU32(e.out, pixel);
            }
        }},
    flaggedRow<&MultiplayerDecode::hasFinish, &NativeMultiplayerCheckpoint::enhancedFinish,
               &MultiplayerFieldReader::enhancedFinish, appendEnhancedFinish>(),
    flaggedRow<&MultiplayerDecode::hasNotices, &NativeMultiplayerCheckpoint::recordNotices,
               &MultiplayerFieldReader::recordNotices, appendRecordNotices>(),
};

// Taken from the table rather than written by hand, so the limit the decoder gives to the envelope
// check comes from the same rows it then reads.
constexpr std::uint32_t kNewestMultiplayerVersion = newestVersion(kMultiplayerFields);

}  // namespace

std::vector<std::uint8_t> encodeMultiplayerCheckpoint(const ChipRamImage& base,
                                                      const NativeMultiplayerCheckpoint& state) {
    // An invalid state throws here, before any bytes are built, so the encoder does not produce an
    // envelope that the decoder's own validate would refuse.
    state.validate();
    const std::uint32_t version = versionFor(kMultiplayerFields, state, kOldestMultiplayerVersion);
    std::vector<std::uint8_t> payload;
    // Stored ahead of the rows and outside the table, since the decoder has to compare it before
    // it interprets any field.
    appendCheckpointU64(payload, computeAssetImageIdentity(base));
    CheckpointEncode encode{payload, base};
    writeVersionedFields(kMultiplayerFields, version, encode, state);
    return sealMultiplayerEnvelope(kMultiplayerCheckpointMagic, version, payload,
                                   kMaxMultiplayerCheckpointSize);
}

NativeMultiplayerCheckpoint decodeMultiplayerCheckpoint(const ChipRamImage& base,
                                                        std::span<const std::uint8_t> bytes) {
    const MultiplayerEnvelope envelope =
        openMultiplayerEnvelope(kMultiplayerCheckpointMagic, bytes, kMaxMultiplayerCheckpointSize,
                                kNewestMultiplayerVersion);
    CheckpointCursor cursor(envelope.payload);
    MultiplayerFieldReader fields(cursor, kRefusals);
    // The image is stored as differences from a base, so applying the ranges to another base would
    // build a wrong image without any read failing. A mismatch throws the unsupported type, which
    // callers keep apart from damage.
    if (readCheckpointU64(cursor) != computeAssetImageIdentity(base)) {
        throw UnsupportedNativeMultiplayerCheckpoint(
            "Multiplayer checkpoint uses an incompatible asset pack");
    }
    NativeMultiplayerCheckpoint state;
    // Must come before the rows are read, because the range list row writes through this pointer.
    // The copy also leaves the caller's base image unchanged.
    state.image = std::make_unique<ChipRamImage>(base);
    MultiplayerDecode decode{cursor, fields};
    readVersionedFields(kMultiplayerFields, envelope.version, decode, state);
    // Refuses leftover bytes even when each row was read without error; validate then checks the
    // state as a whole.
    expectCheckpointEnd(cursor);
    state.validate();
    return state;
}

}  // namespace tvn::runtime
