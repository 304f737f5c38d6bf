/*
 * Reads and writes one game as three rotating generation files. A read checks the file's bytes,
 * decodes its metadata and, when asked, the checkpoint inside, then reports a state instead of
 * throwing for bad content. A commit reads all three generations first and refuses before touching
 * the disk if one is unsupported, belongs to another game or has the highest possible number. It
 * then sets damaged files aside, shifts the readable ones down and writes the main file after
 * them.
 */
#include "game_files/multiplayer_game_files.h"

#include <array>
#include <limits>
#include <stdexcept>

#include "game_files/multiplayer_envelope.h"
#include "platform/paths.h"
#include "storage/generation_files.h"
#include "storage/generation_upkeep.h"
#include "storage/payload_state.h"
#include "storage/preserved_generation_name.h"
#include "storage/save_file_write.h"

namespace tvn::runtime {

namespace {

// Turns a failed write into an exception, so a commit stops at the first failing step and its
// catch block passes the text on.
void writeFile(platform::FileSystem& fileSystem, const std::filesystem::path& path,
               std::span<const std::uint8_t> bytes) {
    std::string failureText;
    if (!writeSaveFileAtomically(fileSystem, path, bytes, failureText)) {
        throw std::runtime_error(failureText);
    }
}

}  // namespace

SavedGameRead readMultiplayerGenerationFile(platform::FileSystem& fileSystem,
                                            const ChipRamImage& base,
                                            const std::filesystem::path& path, bool fullCheck) {
    SavedGameRead file = readGenerationBytes(fileSystem, path, kMultiplayerEnvelopeHeaderSize,
                                             kMaxMultiplayerGameSize, platform::FileSharing::Read);
    if (file.state != SavedGameFileState::Valid) {
        return file;
    }
    MultiplayerSavedGameMetadata metadata;
    const SavedGameFileState state = payloadStateOf<UnsupportedNativeMultiplayerCheckpoint>([&] {
        metadata = fullCheck ? readMultiplayerSavedGame(base, file.payload)
                             : decodeMultiplayerMetadata(file.payload);
    });
    // Returns the state alone and drops the bytes already read, so a caller cannot take the
    // content of a refused file for usable data.
    if (state != SavedGameFileState::Valid) {
        return stateOnlyRead(state);
    }
    file.generationNumber = metadata.generationNumber;
    return file;
}

SavedGameRead readMultiplayerFileWithRecovery(platform::FileSystem& fileSystem,
                                              const ChipRamImage& base,
                                              const std::filesystem::path& path) {
    return readWithRecovery(path, [&](const std::filesystem::path& generation) {
        return readMultiplayerGenerationFile(fileSystem, base, generation, true);
    });
}

bool commitMultiplayerSave(platform::FileSystem& fileSystem, const ChipRamImage& base,
                           const std::filesystem::path& path, MultiplayerSavedGameMetadata metadata,
                           std::string& failureText) {
    try {
        // All generations are read into memory with the full check before anything moves. The
        // rotation below copies from these bytes and does not read the files again.
        std::array<SavedGameRead, 3> reads;
        for (std::uint32_t index = 0; index < reads.size(); ++index) {
            reads[index] =
                readMultiplayerGenerationFile(fileSystem, base, generationPath(path, index), true);
        }
        std::uint64_t highest = 0;
        // Runs as a pass of its own, so an unsupported generation in any position is reported
        // ahead of an ownership difference in another.
        for (const SavedGameRead& read : reads) {
            if (read.state == SavedGameFileState::Unsupported) {
                throw std::runtime_error("An unsupported multiplayer generation is preserved");
            }
        }
        for (const SavedGameRead& read : reads) {
            if (isValid(read) &&
                decodeMultiplayerMetadata(read.payload).identity != metadata.identity) {
                throw std::runtime_error("Multiplayer saved-game ownership differs");
            }
            highest = std::max(highest, read.generationNumber);
        }
        // One more would wrap to 0 and make the newest save rank below its own backups.
        if (highest == std::numeric_limits<std::uint64_t>::max()) {
            throw std::runtime_error("Multiplayer save generation exhausted");
        }
        // An unreadable generation is kept under a name of its own, never lost to a rotation.
        const std::string suffix = ".damaged-" + std::to_string(steadyClockNanoseconds());
        for (std::uint32_t index = 0; index < reads.size(); ++index) {
            if (reads[index].state != SavedGameFileState::Damaged) {
                continue;
            }
            const std::filesystem::path generation = generationPath(path, index);
            // Appends to the file name without a separator, so the damaged file stays in the same
            // folder beside its old name.
            const std::filesystem::path preserved = std::filesystem::path(generation) += suffix;
            if (fileSystem.moveWithoutReplacing(platform::toExtendedLengthPath(generation),
                                                platform::toExtendedLengthPath(preserved)) != 0) {
                throw std::runtime_error("Cannot preserve a damaged multiplayer generation");
            }
        }
        moveEntriesInTheWayAside(fileSystem, path, suffix);
        // With numbers 7, 6 and 5, the 6 goes to the second backup, the 7 to the first, and the
        // new main file becomes 8. If an earlier commit copied 7 down but failed on the main file,
        // both now hold 7; skipping the rotation then keeps the 6 in the second backup from being
        // replaced by another 7.
        if (isValid(reads[0]) && reads[0].generationNumber != reads[1].generationNumber) {
            if (isValid(reads[1])) {
                // The older backup must be filled first, since the next write replaces the first
                // backup. An unreadable first backup leaves the second one as it is.
                writeFile(fileSystem, generationPath(path, 2), reads[1].payload);
            }
            writeFile(fileSystem, generationPath(path, 1), reads[0].payload);
        }
        metadata.generationNumber = highest + 1;
        // Written after the rotation, so a readable old main file already has its copy in the
        // first backup when it is replaced.
        writeFile(fileSystem, path, encodeMultiplayerSavedGame(base, metadata));
        removeStaleTemporaries(fileSystem, path);
        return true;
    } catch (const std::exception& error) {
        failureText = error.what();
    }
    return false;
}

}  // namespace tvn::runtime
