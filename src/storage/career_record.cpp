/*
 * Converts a career between an entry with its checkpoint bytes and the flat record kept in its
 * file, and hooks that record into the saved-game folder code. buildCareerRecord writes the fields
 * in the order parseCareerRecord reads them, so the two must change together. The payload reader
 * and the folder format both go through parseCareerRecord, so its checks decide what counts as a
 * readable career.
 */
#include "storage/career_record.h"

#include <array>
#include <stdexcept>

#include "common/hex.h"
#include "platform/random_bytes.h"
#include "storage/checkpoint_fields.h"
#include "storage/saved_file_envelope.h"
#include "storage/saved_game_selections.h"

namespace tvn::runtime {

namespace {

constexpr std::uint32_t kMaxIdentityBytes = 32;
constexpr std::uint32_t kMaxNameBytes = 12;

bool isPrintableName(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameBytes) {
        return false;
    }
    for (const char c : name) {
        // The cast makes a byte such as 0xE9 count as 233 whether char is signed or not, so it
        // fails the upper bound; accented letters are therefore refused.
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) {
            return false;
        }
    }
    return true;
}

bool isValidDivisionAndLeague(std::uint32_t division, std::uint32_t league) {
    return division <= 3 && (league == 0 || league == 11);
}

}  // namespace

SavedGameEntry parseCareerRecord(std::span<const std::uint8_t> payload,
                                 std::vector<std::uint8_t>* checkpoint) {
    CheckpointCursor cursor(payload);
    SavedGameEntry entry;
    entry.identity = readCheckpointText(cursor, kMaxIdentityBytes);
    entry.name = readCheckpointText(cursor, kMaxNameBytes);
    entry.division = readCheckpointU32(cursor);
    entry.league = readCheckpointU32(cursor);
    entry.savedTime = readCheckpointU64(cursor);
    const std::uint32_t checkpointLength = readCheckpointU32(cursor);
    // The length is tested before any checkpoint byte is taken, so an oversized value is reported
    // as invalid data and not as a truncated checkpoint.
    if (!isLowercaseHexIdentity(entry.identity) || !isPrintableName(entry.name) ||
        !isValidDivisionAndLeague(entry.division, entry.league) ||
        checkpointLength > kMaxCareerCheckpointBytes) {
        throw std::runtime_error("Invalid career data");
    }
    const std::span<const std::uint8_t> bytes = cursor.take(checkpointLength);
    // The bytes are copied out before the end check, so when trailing data makes this throw, the
    // caller's vector has already been overwritten.
    if (checkpoint != nullptr) {
        checkpoint->assign(bytes.begin(), bytes.end());
    }
    expectCheckpointEnd(cursor);
    return entry;
}

// Skips the character test of isPrintableName: a name holding the byte 0x07 passes here, although
// parseCareerRecord refuses the record built from it.
bool isStorableCareerEntry(const SavedGameEntry& entry) {
    return isLowercaseHexIdentity(entry.identity) && !entry.name.empty() &&
           entry.name.size() <= kMaxNameBytes &&
           isValidDivisionAndLeague(entry.division, entry.league);
}

std::vector<std::uint8_t> buildCareerRecord(const SavedGameEntry& entry,
                                            std::span<const std::uint8_t> checkpoint) {
    if (!isStorableCareerEntry(entry) || checkpoint.size() > kMaxCareerCheckpointBytes) {
        throw std::invalid_argument("Invalid career metadata");
    }
    std::vector<std::uint8_t> record;
    // The numbers take 4 + 4 + 8 + 4 = 20 of the 28 bytes, which leaves 8 for the two text fields.
    // This only sizes the allocation; the content does not depend on it.
    record.reserve(entry.identity.size() + entry.name.size() + 28 + checkpoint.size());
    appendCheckpointText(record, entry.identity);
    appendCheckpointText(record, entry.name);
    appendCheckpointU32(record, entry.division);
    appendCheckpointU32(record, entry.league);
    appendCheckpointU64(record, entry.savedTime);
    appendCheckpointU32(record, static_cast<std::uint32_t>(checkpoint.size()));
    appendCheckpointBytes(record, checkpoint);
    return record;
}

std::string newCareerIdentity() {
    std::array<std::uint8_t, 16> bytes{};
    // Each byte becomes two hexadecimal characters, so 16 bytes fill the 32 that kMaxIdentityBytes
    // allows; a longer identity could not be read back.
    if (!platform::fillSystemRandomBytes(bytes)) {
        throw std::runtime_error("Cannot create career identity");
    }
    return hexFromBytes(bytes);
}

SavedPayloadReader careerRecordPayloadReader() {
    return [](std::span<const std::uint8_t> payload) {
        // The entry is thrown away, because only the checks matter here. A bad payload leaves as
        // an exception, not as another state.
        parseCareerRecord(payload);
        return SavedGameFileState::Valid;
    };
}

SavedGameFolderFormat careersFolderFormat(const SaveFileServices& services,
                                          SavedPayloadValidator careerValidator) {
    // The closures keep this pointer rather than a copy of the services, which is why the services
    // must outlive the format.
    const SaveFileServices* shared = &services;
    SavedGameFolderFormat format;
    format.folderName = "careers";
    format.entryFileName = kCareerFileName;
    format.readWithRecovery =
        [shared, validator = std::move(careerValidator)](const std::filesystem::path& file) {
            return readSavedFileWithRecovery(shared->fileSystem, shared->readers, file,
                                             kCareerFileKind, validator);
        };
    format.readGeneration = [shared](const std::filesystem::path& file) {
        return readGenerationFile(shared->fileSystem, shared->readers, file, kCareerFileKind);
    };
    // The lambda supplies the default null checkpoint, so listing entries does not copy checkpoint
    // bytes.
    format.parseEntry = [](std::span<const std::uint8_t> payload) {
        return parseCareerRecord(payload);
    };
    return format;
}

}  // namespace tvn::runtime
