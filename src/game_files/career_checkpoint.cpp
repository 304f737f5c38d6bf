#include "game_files/career_checkpoint.h"

#include <memory>
#include <optional>
#include <stdexcept>

#include "game_files/native_state_fields.h"
#include "storage/asset_image_identity.h"
#include "storage/checkpoint_fields.h"
#include "storage/chip_ram_ranges.h"

namespace tvn::runtime {

namespace {

constexpr std::uint32_t kOldestVersion = 1;
constexpr std::uint32_t kNewestVersion = 4;
constexpr char kUnsupported[] = "Unsupported career checkpoint or asset pack";
// The fields of every version around the run list, the canvas and the season, and a few runs.
constexpr std::size_t kFixedFieldBytes = 200;
constexpr std::size_t kRoomForFewRuns = 4096;

[[noreturn]] void refuse(const char* text) {
    throw std::runtime_error(text);
}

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

std::uint32_t versionFor(const NativeCheckpoint& checkpoint) {
    if (checkpoint.recordNotices) {
        return 4;
    }
    return checkpoint.enhancedFinish ? 3 : 2;
}

// The decode against a base whose identity is already worked out, its runs laid over `storage`
// (which holds the base image): on success the record takes the storage as its image and
// `laid` is the list laid over it; on a failure the storage holds the base image again. The
// image is only looked at by the final validation, so the runs are laid just before it, after
// everything else, also a nested season's own decode over the same storage, has been read.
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

NativeCheckpoint decodeOver(const ChipRamImage& base, BaseIdentity& identity,
                            std::span<const std::uint8_t> bytes, bool nestingAllowed,
                            std::unique_ptr<ChipRamImage>& storage,
                            std::span<const std::uint8_t>& laid) {
    CheckpointCursor cursor(bytes);
    FieldReader fields(cursor, kRefusals);
    const std::uint32_t version = readCheckpointU32(cursor);
    if (version < kOldestVersion || version > kNewestVersion) {
        throw UnsupportedNativeCheckpoint(kUnsupported);
    }
    if (readCheckpointU64(cursor) != identity.get()) {
        throw UnsupportedNativeCheckpoint(kUnsupported);
    }
    NativeCheckpoint checkpoint;
    NativeMenuContinuation& c = checkpoint.continuation;
    c.phase = readCheckpointU32(cursor);
    c.competition = fields.flag() ? 1 : 0;
    c.division = readCheckpointU32(cursor);
    c.league = readCheckpointU32(cursor);
    fields.rememberedRows(c);
    fields.loadedTrackAndPendingFinish(checkpoint);
    const std::span<const std::uint8_t> runs = checkChipRamRanges(cursor);
    fields.finishCanvas(checkpoint);
    if (version >= 2) {
        const std::uint32_t length = readCheckpointU32(cursor);
        if (length > kMaxSuspendedSeasonBytes || (length != 0 && !nestingAllowed)) {
            refuse("Invalid suspended-season size or nesting");
        }
        checkpoint.suspendedSeason = readCheckpointBytes(cursor, length);
        if (length != 0 && !isSeason(base, identity, checkpoint.suspendedSeason, storage)) {
            refuse("Invalid suspended season");
        }
    }
    const bool hasFinish = version == 3 || (version == 4 && fields.flag());
    if (hasFinish) {
        if (!checkpoint.pendingFinish) {
            refuse("Enhanced finish has no pending finish");
        }
        checkpoint.enhancedFinish = fields.enhancedFinish();
    }
    if (version == 4) {
        checkpoint.recordNotices = fields.recordNotices();
    }
    expectCheckpointEnd(cursor);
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

}  // namespace

namespace {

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
    const NativeMenuContinuation& c = checkpoint.continuation;
    const std::uint32_t version = versionFor(checkpoint);
    std::vector<std::uint8_t> out;
    // Room for everything but a large run list at once, rather than growing a copy at a time.
    out.reserve(kFixedFieldBytes + checkpoint.finishCanvas.size() * 4 +
                checkpoint.suspendedSeason.size() + kRoomForFewRuns);
    appendCheckpointU32(out, version);
    appendCheckpointU64(out, identity.get());
    appendCheckpointU32(out, c.phase);
    appendCheckpointFlag(out, c.competition != 0);
    appendCheckpointU32(out, c.division);
    appendCheckpointU32(out, c.league);
    appendRememberedRows(out, c);
    appendLoadedTrackAndPendingFinish(out, checkpoint);
    appendChipRamRanges(out, base, *checkpoint.image);
    if (checkpoint.pendingFinish) {
        for (const std::uint32_t pixel : checkpoint.finishCanvas) {
            appendCheckpointU32(out, pixel);
        }
    }
    appendCheckpointU32(out, static_cast<std::uint32_t>(checkpoint.suspendedSeason.size()));
    appendCheckpointBytes(out, checkpoint.suspendedSeason);
    if (version == 4) {
        appendCheckpointFlag(out, checkpoint.enhancedFinish.has_value());
    }
    if (checkpoint.enhancedFinish) {
        appendEnhancedFinish(out, *checkpoint.enhancedFinish);
    }
    if (checkpoint.recordNotices) {
        appendRecordNotices(out, *checkpoint.recordNotices);
    }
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
