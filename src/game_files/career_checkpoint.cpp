#include "game_files/career_checkpoint.h"

#include <array>
#include <memory>
#include <optional>
#include <stdexcept>

#include "common/refuse.h"
#include "game_files/native_state_fields.h"
#include "game_files/versioned_fields.h"
#include "storage/asset_image_identity.h"
#include "storage/checkpoint_fields.h"
#include "storage/chip_ram_ranges.h"

namespace tvn::runtime {

namespace {

constexpr std::uint32_t kOldestCareerVersion = 1;
constexpr char kUnsupported[] = "Unsupported career checkpoint or asset pack";
// The fields of every version around the run list, the canvas and the season, and a few runs.
constexpr std::size_t kFixedFieldBytes = 200;
constexpr std::size_t kRoomForFewRuns = 4096;

// The base image's identity, worked out on first use and then kept: a decode of a record of
// another version never needs it, and a nested season's decode uses the outer decode's.
class BaseIdentity {
public:
    explicit BaseIdentity(const ChipRamImage& base) : base_(base) {}
    std::uint64_t get() {
        if (!value_) {
            value_ = computeAssetImageIdentity(base_);
        }
        return *value_;
    }

private:
    const ChipRamImage& base_;
    std::optional<std::uint64_t> value_;
};

constexpr CheckpointFieldRefusals kRefusals{
    "Invalid checkpoint flag",
    "Invalid saved selection",
    "Invalid Enhanced finish time",
    "Invalid Enhanced record time",
    "Unsupported Enhanced finish timing method",
    "Unsupported Enhanced record timing method",
};

using FieldReader = CheckpointFieldReader<UnsupportedNativeCheckpoint>;

NativeCheckpoint decodeOver(const ChipRamImage& base, BaseIdentity& identity,
                            std::span<const std::uint8_t> bytes, bool nestingAllowed,
                            std::unique_ptr<ChipRamImage>& storage,
                            std::span<const std::uint8_t>& laid);

// Whether `bytes` decode (nesting not allowed) as a season; the decode's failures propagate.
// `storage` holds the base image before and after.
bool isSeason(const ChipRamImage& base, BaseIdentity& identity, std::span<const std::uint8_t> bytes,
              std::unique_ptr<ChipRamImage>& storage) {
    std::span<const std::uint8_t> laid;
    NativeCheckpoint season = decodeOver(base, identity, bytes, false, storage, laid);
    clearChipRamRanges(laid, base, *season.image);
    storage = std::move(season.image);
    return season.continuation.competition != 0;
}

// What a field's reader works with: the stored run list is only checked while the fields are
// read, and laid over the storage after all of them.
struct CareerDecode {
    CheckpointCursor& cursor;
    FieldReader& fields;
    const ChipRamImage& base;
    BaseIdentity& identity;
    bool nestingAllowed;
    std::unique_ptr<ChipRamImage>& storage;
    std::span<const std::uint8_t> runs;
};

using CareerField = VersionedField<NativeCheckpoint, CareerDecode, CheckpointEncode>;

void readSeason(CareerDecode& d, NativeCheckpoint& c) {
    const std::uint32_t length = readCheckpointU32(d.cursor);
    if (length > kMaxSuspendedSeasonBytes || (length != 0 && !d.nestingAllowed)) {
        refuse("Invalid suspended-season size or nesting");
    }
    c.suspendedSeason = readCheckpointBytes(d.cursor, length);
    if (length != 0 && !isSeason(d.base, d.identity, c.suspendedSeason, d.storage)) {
        refuse("Invalid suspended season");
    }
}

void readFinish(CareerDecode& d, NativeCheckpoint& c) {
    if (!c.pendingFinish) {
        refuse("Enhanced finish has no pending finish");
    }
    c.enhancedFinish = d.fields.enhancedFinish();
}

void writeFinish(CheckpointEncode& e, const NativeCheckpoint& c) {
    if (c.enhancedFinish) {
        appendEnhancedFinish(e.out, *c.enhancedFinish);
    }
}

constexpr std::array kCareerFields{
    plainRow<CareerField, &NativeMenuContinuation::phase>(1),
    flagRow<CareerField, &NativeMenuContinuation::competition>(1),
    plainRow<CareerField, &NativeMenuContinuation::division>(1),
    plainRow<CareerField, &NativeMenuContinuation::league>(1),
    CareerField{
        1, kEveryLaterVersion,
        [](CareerDecode& d, NativeCheckpoint& c) { d.fields.rememberedRows(c.continuation); },
        [](CheckpointEncode& e, const NativeCheckpoint& c) {
            appendRememberedRows(e.out, c.continuation);
        }},
    CareerField{
        1, kEveryLaterVersion,
        [](CareerDecode& d, NativeCheckpoint& c) { d.fields.loadedTrackAndPendingFinish(c); },
        [](CheckpointEncode& e, const NativeCheckpoint& c) {
            appendLoadedTrackAndPendingFinish(e.out, c);
        }},
    CareerField{1, kEveryLaterVersion,
                [](CareerDecode& d, NativeCheckpoint&) { d.runs = checkChipRamRanges(d.cursor); },
                [](CheckpointEncode& e, const NativeCheckpoint& c) {
                    appendChipRamRanges(e.out, e.base, *c.image);
                }},
    CareerField{1, kEveryLaterVersion,
                [](CareerDecode& d, NativeCheckpoint& c) { d.fields.finishCanvas(c); },
                [](CheckpointEncode& e, const NativeCheckpoint& c) {
                    if (c.pendingFinish) {
                        for (const std::uint32_t pixel : c.finishCanvas) {
                            appendCheckpointU32(e.out, pixel);
                        }
                    }
                }},
    // Always written, also empty: no record is written as version 1.
    CareerField{2, kEveryLaterVersion, readSeason,
                [](CheckpointEncode& e, const NativeCheckpoint& c) {
                    appendCheckpointU32(e.out,
                                        static_cast<std::uint32_t>(c.suspendedSeason.size()));
                    appendCheckpointBytes(e.out, c.suspendedSeason);
                },
                [](const NativeCheckpoint&) { return true; }},
    // The Enhanced finish: always there in version 3, behind a has-finish flag from version 4.
    CareerField{3, 3, readFinish, writeFinish,
                [](const NativeCheckpoint& c) { return c.enhancedFinish.has_value(); }},
    CareerField{4, kEveryLaterVersion,
                [](CareerDecode& d, NativeCheckpoint& c) {
                    if (d.fields.flag()) {
                        readFinish(d, c);
                    }
                },
                [](CheckpointEncode& e, const NativeCheckpoint& c) {
                    appendCheckpointFlag(e.out, c.enhancedFinish.has_value());
                    writeFinish(e, c);
                }},
    CareerField{
        4, kEveryLaterVersion,
        [](CareerDecode& d, NativeCheckpoint& c) { c.recordNotices = d.fields.recordNotices(); },
        [](CheckpointEncode& e, const NativeCheckpoint& c) {
            appendRecordNotices(e.out, c.recordNotices.value_or(EnhancedRecordNotices{}));
        },
        [](const NativeCheckpoint& c) { return c.recordNotices.has_value(); }},
};

constexpr std::uint32_t kNewestCareerVersion = newestVersion(kCareerFields);

// The decode against a base whose identity is already worked out, its runs laid over `storage`
// (which holds the base image): on success the record takes the storage as its image and
// `laid` is the list laid over it; on a failure the storage holds the base image again. The
// image is only looked at by the final validation, so the runs are laid just before it, after
// everything else, also a nested season's own decode over the same storage, has been read.
NativeCheckpoint decodeOver(const ChipRamImage& base, BaseIdentity& identity,
                            std::span<const std::uint8_t> bytes, bool nestingAllowed,
                            std::unique_ptr<ChipRamImage>& storage,
                            std::span<const std::uint8_t>& laid) {
    CheckpointCursor cursor(bytes);
    FieldReader fields(cursor, kRefusals);
    const std::uint32_t version = readCheckpointU32(cursor);
    if (version < kOldestCareerVersion || version > kNewestCareerVersion) {
        throw UnsupportedNativeCheckpoint(kUnsupported);
    }
    if (readCheckpointU64(cursor) != identity.get()) {
        throw UnsupportedNativeCheckpoint(kUnsupported);
    }
    NativeCheckpoint checkpoint;
    CareerDecode decode{cursor, fields, base, identity, nestingAllowed, storage, {}};
    readVersionedFields(kCareerFields, version, decode, checkpoint);
    expectCheckpointEnd(cursor);
    const std::span<const std::uint8_t> runs = decode.runs;
    layChipRamRanges(runs, *storage);
    checkpoint.image = std::move(storage);
    try {
        checkpoint.validate();
    } catch (...) {
        clearChipRamRanges(runs, base, *checkpoint.image);
        storage = std::move(checkpoint.image);
        throw;
    }
    laid = runs;
    return checkpoint;
}

// The encoder; a suspended season is checked over `storage` when given (holding the base image
// before and after), else over a copy of the base made for it.
std::vector<std::uint8_t> encodeOver(const ChipRamImage& base, const NativeCheckpoint& checkpoint,
                                     std::unique_ptr<ChipRamImage>* storage) {
    checkpoint.validate();
    BaseIdentity identity(base);
    if (!checkpoint.suspendedSeason.empty()) {
        std::unique_ptr<ChipRamImage> copy;
        if (storage == nullptr) {
            copy = std::make_unique<ChipRamImage>(base);
            storage = &copy;
        }
        if (!isSeason(base, identity, checkpoint.suspendedSeason, *storage)) {
            refuse("Suspended checkpoint is not a season");
        }
    }
    if (checkpoint.enhancedFinish && !checkpoint.pendingFinish) {
        refuse("Enhanced finish has no pending finish");
    }
    if (checkpoint.enhancedFinish &&
        (checkpoint.enhancedFinish->first.time < 0 || checkpoint.enhancedFinish->second.time < 0)) {
        refuse("Invalid Enhanced finish time");
    }
    const std::uint32_t version = versionFor(kCareerFields, checkpoint, kOldestCareerVersion);
    std::vector<std::uint8_t> out;
    // Room for everything but a large run list at once, rather than growing a copy at a time.
    out.reserve(kFixedFieldBytes + checkpoint.finishCanvas.size() * 4 +
                checkpoint.suspendedSeason.size() + kRoomForFewRuns);
    appendCheckpointU32(out, version);
    appendCheckpointU64(out, identity.get());
    CheckpointEncode encode{out, base};
    writeVersionedFields(kCareerFields, version, encode, checkpoint);
    return out;
}

}  // namespace

std::vector<std::uint8_t> encodeCareerCheckpoint(const ChipRamImage& base,
                                                 const NativeCheckpoint& checkpoint) {
    return encodeOver(base, checkpoint, nullptr);
}

std::vector<std::uint8_t> encodeCareerCheckpoint(const ChipRamImage& base,
                                                 const NativeCheckpoint& checkpoint,
                                                 std::unique_ptr<ChipRamImage>& storage) {
    if (!storage) {
        throw std::invalid_argument("Checkpoint storage missing");
    }
    return encodeOver(base, checkpoint, &storage);
}

NativeCheckpoint decodeCareerCheckpoint(const ChipRamImage& base,
                                        std::span<const std::uint8_t> bytes, bool nestingAllowed,
                                        std::unique_ptr<ChipRamImage>& storage) {
    if (!storage) {
        throw std::invalid_argument("Checkpoint storage missing");
    }
    BaseIdentity identity(base);
    std::span<const std::uint8_t> laid;
    return decodeOver(base, identity, bytes, nestingAllowed, storage, laid);
}

NativeCheckpoint decodeCareerCheckpoint(const ChipRamImage& base,
                                        std::span<const std::uint8_t> bytes, bool nestingAllowed) {
    auto storage = std::make_unique<ChipRamImage>(base);
    return decodeCareerCheckpoint(base, bytes, nestingAllowed, storage);
}

NativeCheckpoint readCareerCheckpoint(const ChipRamImage& base,
                                      std::span<const std::uint8_t> bytes) {
    return decodeCareerCheckpoint(base, bytes, true);
}

}  // namespace tvn::runtime
