/*
 * Reads one saved file from its main path or its backups and reduces the outcome to a single
 * SavedGameRead. The layers build on each other: readGenerationBytes tests the path and loads the
 * bytes, readGenerationFile has them classified, readValidatedGenerationFile lets the caller's
 * validator judge the payload, and readWithRecovery chooses among the generations. The first three
 * stop at a state other than Valid and hand it up unchanged, so a later check does not hide an
 * earlier verdict. Nothing here writes to disk.
 */
#include "storage/generation_files.h"

#include <new>
#include <stdexcept>
#include <string>

#include "platform/paths.h"
#include "storage/saved_file_envelope.h"

namespace tvn::runtime {

namespace {

// Runs the validator so that what it throws becomes an answer. Memory exhaustion passes through,
// because it says nothing about the payload and must not make a good file look damaged.
SavedGameFileState validatorAnswer(const SavedPayloadValidator& validator,
                                   std::span<const std::uint8_t> payload) {
    SavedGameFileState answer = SavedGameFileState::Damaged;
    try {
        answer = validator(payload);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        return SavedGameFileState::Damaged;
    }
    // Any other state is a programming error in the validator. The switch stands outside the try
    // block, so the logic_error reaches the caller instead of being turned into Damaged.
    switch (answer) {
        case SavedGameFileState::Valid:
        case SavedGameFileState::Damaged:
        case SavedGameFileState::Unsupported:
            return answer;
        default:
            throw std::logic_error(
                "A saved payload validator answers Valid, Damaged or Unsupported");
    }
}

}  // namespace

std::filesystem::path generationPath(const std::filesystem::path& path, std::uint32_t index) {
    if (index == 0) {
        return path;
    }
    // The += operator joins text without a path separator, so "a.sav" with index 1 gives
    // "a.sav.bak1" beside the main file; /= would name an entry inside it. It works on a copy,
    // leaving the argument as it was.
    return std::filesystem::path(path) += ".bak" + std::to_string(index);
}

bool isReparsePoint(platform::FileSystem& fileSystem, const std::filesystem::path& path) {
    const platform::FileStatus status = fileSystem.status(platform::toExtendedLengthPath(path));
    return !status.failed() && status.kind != platform::PathKind::Missing && status.isLink;
}

SavedGameRead readGenerationBytes(platform::FileSystem& fileSystem,
                                  const std::filesystem::path& path, std::uint64_t minSize,
                                  std::uint64_t maxSize, platform::FileSharing sharing) {
    const std::filesystem::path file = platform::toExtendedLengthPath(path);
    // One status query answers both the link test and the existence test; a link is reported
    // by the query itself and never followed.
    const platform::FileStatus status = fileSystem.status(file);
    if (status.failed()) {
        return stateOnlyRead(SavedGameFileState::Damaged);
    }
    if (status.kind == platform::PathKind::Missing) {
        return stateOnlyRead(SavedGameFileState::Missing);
    }
    // This comes before the tests of kind and size, so a link is Unsupported whatever it points
    // to. The difference from Damaged matters to readWithRecovery, which goes on to the backups
    // after Damaged but stops at Unsupported.
    if (status.isLink) {
        return stateOnlyRead(SavedGameFileState::Unsupported);
    }
    if (status.kind != platform::PathKind::File || status.size < minSize || status.size > maxSize) {
        return stateOnlyRead(SavedGameFileState::Damaged);
    }
    // The file can change between the status query and the read, so the size limit is handed to
    // the read as well.
    platform::ReadFileResult read = fileSystem.readFile(file, sharing, maxSize);
    if (read.outcome != platform::ReadOutcome::Read) {
        return stateOnlyRead(SavedGameFileState::Damaged);
    }
    SavedGameRead bytes = stateOnlyRead(SavedGameFileState::Valid);
    bytes.payload = std::move(read.bytes);
    return bytes;
}

SavedGameRead readGenerationFile(platform::FileSystem& fileSystem,
                                 const SavedPayloadReaders& readers,
                                 const std::filesystem::path& path, std::uint32_t kind) {
    readers.readerFor(kind);  // a kind without a reader fails before any file is touched
    const SavedGameRead file =
        readGenerationBytes(fileSystem, path, kSavedFileHeaderSize, kMaxSavedFileSize,
                            platform::FileSharing::ReadWrite);
    if (file.state != SavedGameFileState::Valid) {
        return file;
    }
    // At this point the payload is still the entire file, header included; the caller receives the
    // result of the classification instead.
    return classifySavedFileBytes(file.payload, kind, readers);
}

SavedGameRead readValidatedGenerationFile(platform::FileSystem& fileSystem,
                                          const SavedPayloadReaders& readers,
                                          const std::filesystem::path& path, std::uint32_t kind,
                                          const SavedPayloadValidator& validator) {
    SavedGameRead read = readGenerationFile(fileSystem, readers, path, kind);
    // An empty validator tests false, and the state from the envelope checks then stands.
    if (read.state == SavedGameFileState::Valid && validator) {
        read.state = validatorAnswer(validator, read.payload);
    }
    return read;
}

SavedGameRead readWithRecovery(const std::filesystem::path& path,
                               const GenerationReader& readGeneration) {
    SavedGameRead result = readGeneration(path);
    // A readable main file always wins, and an unsupported one is never replaced by a backup.
    if (result.state == SavedGameFileState::Valid ||
        result.state == SavedGameFileState::Unsupported) {
        return result;
    }
    // Until a backup is taken, result holds the read of the main file and serves as the fallback
    // answer.
    bool recovered = false;
    for (std::uint32_t index = 1; index <= 2; ++index) {
        SavedGameRead backup = readGeneration(generationPath(path, index));
        switch (backup.state) {
            case SavedGameFileState::Unsupported:
                // This holds even when ".bak1" has already been recovered: with a missing main
                // file, a Valid ".bak1" and an Unsupported ".bak2", the answer is Unsupported.
                return backup;
            case SavedGameFileState::Damaged:
                // Only Missing is raised to Damaged, so a Recovered result taken from ".bak1"
                // survives a damaged ".bak2".
                if (result.state == SavedGameFileState::Missing) {
                    result.state = SavedGameFileState::Damaged;
                }
                break;
            case SavedGameFileState::Valid:
                // The higher generation number wins; on equal numbers ".bak1" stays.
                if (!recovered || backup.generationNumber > result.generationNumber) {
                    // The first Valid backup is taken without comparing numbers, since result then
                    // still describes the main file. With numbers 7 and 9 the second backup
                    // replaces the first; with 7 and 7 the first is kept.
                    result = std::move(backup);
                    // The state is set after the move, which would otherwise overwrite it with
                    // Valid.
                    result.state = SavedGameFileState::Recovered;
                    recovered = true;
                }
                break;
            default:
                break;
        }
    }
    return result;
}

SavedGameRead readSavedFileWithRecovery(platform::FileSystem& fileSystem,
                                        const SavedPayloadReaders& readers,
                                        const std::filesystem::path& path, std::uint32_t kind,
                                        const SavedPayloadValidator& validator) {
    return readWithRecovery(path, [&](const std::filesystem::path& generation) {
        return readValidatedGenerationFile(fileSystem, readers, generation, kind, validator);
    });
}

}  // namespace tvn::runtime
