/*
 * Builds the bytes of a saved file and, in the other direction, decides whether bytes read back
 * can be used. Both directions share one layout, so the order of the appends in the builder must
 * match the fixed offsets the classifier reads. The classifier goes from cheap checks to the
 * payload reader, which therefore sees only bytes whose size, hash, kind and length already agree.
 * There is no shared state and no file access here.
 */
#include "storage/saved_file_envelope.h"

#include <algorithm>
#include <new>

#include "common/byte_order.h"
#include "common/fnv1a64.h"
#include "storage/checkpoint_fields.h"

namespace tvn::runtime {

namespace {

constexpr std::uint8_t kMagic[4] = {'T', 'V', 'N', 'C'};
constexpr std::size_t kHashOffset = 24;

// The low half comes first: bytes 01 00 00 00 02 00 00 00 give 0x200000001. The cast before the
// shift keeps the high half from being lost in 32 bits.
std::uint64_t loadLittleEndian64(const std::uint8_t* p) {
    return std::uint64_t{loadLittleEndian32(p)} | (std::uint64_t{loadLittleEndian32(p + 4)} << 32);
}

}  // namespace

std::vector<std::uint8_t> buildSavedFileEnvelope(std::uint32_t kind, std::uint64_t generationNumber,
                                                 std::span<const std::uint8_t> payload) {
    std::vector<std::uint8_t> file;
    file.reserve(kSavedFileHeaderSize + payload.size());
    appendCheckpointU32(file, loadLittleEndian32(kMagic));
    appendCheckpointU32(file, kSavedFileVersion);
    appendCheckpointU32(file, kind);
    // A payload above 4,194,272 bytes (4 MiB less the header) still builds, but
    // classifySavedFileBytes then reports the file as Damaged.
    appendCheckpointU32(file, static_cast<std::uint32_t>(payload.size()));
    appendCheckpointU64(file, generationNumber);
    appendCheckpointU64(file, fnv1a64Continued(fnv1a64(file), payload));  // the 24 bytes so far
    appendCheckpointBytes(file, payload);
    return file;
}

std::uint64_t savedFileHash(std::span<const std::uint8_t> file) {
    return fnv1a64Continued(fnv1a64(file.first(kHashOffset)), file.subspan(kSavedFileHeaderSize));
}

SavedGameRead classifySavedFileBytes(std::span<const std::uint8_t> file, std::uint32_t kind,
                                     const SavedPayloadReaders& readers) {
    // A kind without a reader is a programming error, whatever the file holds.
    const SavedPayloadReader& reader = readers.readerFor(kind);
    // Must stay first: the fixed offsets and the subspan below rely on at least 32 bytes.
    if (file.size() < kSavedFileHeaderSize || file.size() > kMaxSavedFileSize) {
        return stateOnlyRead(SavedGameFileState::Damaged);
    }
    if (!std::equal(kMagic, kMagic + 4, file.begin())) {
        return stateOnlyRead(SavedGameFileState::Damaged);
    }
    const std::uint32_t version = loadLittleEndian32(&file[4]);
    const std::uint64_t storedHash = loadLittleEndian64(&file[kHashOffset]);
    const auto payload = file.subspan(kSavedFileHeaderSize);
    if (version == kPayloadHashedSavedFileVersion) {
        if (fnv1a64(payload) != storedHash) {
            return stateOnlyRead(SavedGameFileState::Damaged);
        }
    } else {
        if (savedFileHash(file) != storedHash) {
            return stateOnlyRead(SavedGameFileState::Damaged);
        }
        if (version != kSavedFileVersion) {
            return stateOnlyRead(SavedGameFileState::Unsupported);
        }
    }
    // A 100-byte file must state a payload length of 68, so a truncated or extended file fails
    // here too.
    if (loadLittleEndian32(&file[8]) != kind || loadLittleEndian32(&file[12]) != payload.size()) {
        return stateOnlyRead(SavedGameFileState::Damaged);
    }
    const std::uint64_t generationNumber = loadLittleEndian64(&file[16]);
    // An Enhanced best is always written with a generation number; 0 can only be damage.
    if (kind == kEnhancedBestFileKind && generationNumber == 0) {
        return stateOnlyRead(SavedGameFileState::Damaged);
    }
    SavedGameFileState parsed = SavedGameFileState::Damaged;
    try {
        parsed = reader(payload);
    } catch (const std::bad_alloc&) {
        // Running out of memory says nothing about the file, so it must not be reported as damage.
        throw;
    } catch (...) {
        return stateOnlyRead(SavedGameFileState::Damaged);
    }
    if (parsed == SavedGameFileState::Unsupported) {
        return stateOnlyRead(SavedGameFileState::Unsupported);
    }
    if (parsed != SavedGameFileState::Valid) {
        return stateOnlyRead(SavedGameFileState::Damaged);
    }
    SavedGameRead read = stateOnlyRead(SavedGameFileState::Valid);
    // Copied because `payload` is only a view into the caller's buffer.
    read.payload.assign(payload.begin(), payload.end());
    read.generationNumber = generationNumber;
    return read;
}

}  // namespace tvn::runtime
