/*
 * Turns a ghost into the bytes of its file and back. Both directions run validateHallGhost, the
 * writer before its first byte and the reader after its last, so neither passes on a ghost that
 * fails it. The fields have no tags, so the order of the append calls and that of the read calls
 * must stay the same.
 */
#include "records/hall/hall_ghost_file.h"

#include <algorithm>
#include <stdexcept>

#include "common/fnv1a64.h"
#include "records/ghost/ghost_record_forms.h"
#include "records/hall/hall_errors.h"
#include "records/hall/hall_time_word.h"
#include "storage/checkpoint_fields.h"

namespace tvn::runtime {

namespace {

constexpr const char* kInvalid = "Invalid Hall ghost";
constexpr std::uint32_t kVersion = 1;

[[noreturn]] void invalidGhost() {
    throw std::runtime_error(kInvalid);
}

}  // namespace

std::vector<std::uint8_t> writeHallGhost(const HallGhost& ghost) {
    validateHallGhost(ghost);
    std::vector<std::uint8_t> bytes;
    // The minimum size already counts two samples, so without bridge records this reserves 72
    // bytes more than needed; bridge records are not counted and may make the vector grow.
    bytes.reserve(kMinHallGhostFileSize + kGhostSampleFormBytes * ghost.samples.size());
    appendCheckpointU32(bytes, kHallGhostMagic);
    appendCheckpointU32(bytes, kVersion);
    appendCheckpointU32(bytes, ghost.compatibility.rulesId);
    appendCheckpointU64(bytes, ghost.compatibility.contentId);
    appendCheckpointBytes(bytes, ghost.attemptIdentity);
    appendCheckpointU32(bytes, hallBoardIndex(ghost.boardKey));
    appendCheckpointU32(bytes, hallTimeWord(ghost.time));
    appendGhostLapPath(bytes, ghost, ghost.lapTime);
    // The hash is computed before its own eight bytes are appended, so it covers everything from
    // the magic to the end of the lap path.
    appendCheckpointU64(bytes, fnv1a64(bytes));
    return bytes;
}

HallGhost readHallGhost(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kMinHallGhostFileSize || bytes.size() > kMaxHallGhostFileSize) {
        invalidGhost();
    }
    CheckpointCursor cursor(bytes);
    if (readCheckpointU32(cursor) != kHallGhostMagic) {
        invalidGhost();
    }
    // Tested before any later field is read, since another version may lay those out differently.
    if (readCheckpointU32(cursor) != kVersion) {
        throw UnsupportedHallGhost("Unsupported Hall ghost format");
    }
    HallGhost ghost;
    ghost.compatibility.rulesId = readCheckpointU32(cursor);
    ghost.compatibility.contentId = readCheckpointU64(cursor);
    std::ranges::copy(cursor.take(ghost.attemptIdentity.size()), ghost.attemptIdentity.begin());
    ghost.boardKey = hallBoardKeyFromIndex(readCheckpointU32(cursor));
    const std::optional<HallBcdTime> time = hallTimeFromWord(readCheckpointU32(cursor));
    if (!time) {
        invalidGhost();
    }
    ghost.time = *time;
    ghost.lapTime = readGhostLapPath(cursor, kInvalid, ghost);
    // Unlike the table files, the checksum is looked at once the content is decoded.
    const std::size_t checked = static_cast<std::size_t>(cursor.position());
    // For two samples and no bridge record the cursor stands at 188 here: 116 + 2 * 36. Those 188
    // bytes are hashed and the next eight hold the expected value, which gives the 196-byte
    // minimum.
    if (readCheckpointU64(cursor) != fnv1a64(bytes.first(checked))) {
        invalidGhost();
    }
    expectCheckpointEnd(cursor);
    validateHallGhost(ghost);
    return ghost;
}

}  // namespace tvn::runtime
