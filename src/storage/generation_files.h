#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

#include "platform/file_system.h"
#include "storage/saved_game_read.h"
#include "storage/saved_payload_readers.h"

// Reading a saved file P kept as three generations: P itself (0), P + ".bak1" (1) and P + ".bak2"
// (2). Reads classify every file problem as a state and never throw for one; only the path
// conversion, a kind without a payload reader and memory exhaustion throw.
namespace tvn::runtime {

// A caller's own check of a readable payload (an identity, say): Valid, Damaged or Unsupported.
using SavedPayloadValidator = std::function<SavedGameFileState(std::span<const std::uint8_t>)>;

// P for index 0, else P followed by ".bak" and the index in decimal.
std::filesystem::path generationPath(const std::filesystem::path& path, std::uint32_t index);

// True when something exists at the path and is a link of any kind; false when nothing is there,
// for an ordinary file or folder, and when the query fails.
bool isReparsePoint(platform::FileSystem& fileSystem, const std::filesystem::path& path);

// The bytes of exactly one file, for a reader that checks them: a link is Unsupported (never
// followed); nothing there is Missing; a failing status query, a folder, a size outside
// minSize..maxSize or a failing read is Damaged; otherwise Valid, the whole file as the payload
// and generation 0 (nothing of it checked yet).
SavedGameRead readGenerationBytes(platform::FileSystem& fileSystem,
                                  const std::filesystem::path& path, std::uint64_t minSize,
                                  std::uint64_t maxSize, platform::FileSharing sharing);

// Exactly one saved file: readGenerationBytes for 32 bytes .. 4 MiB, opened sharing reading and
// writing but not deletion, so that it cannot be replaced while it is read; then the envelope
// checks of classifySavedFileBytes.
SavedGameRead readGenerationFile(platform::FileSystem& fileSystem,
                                 const SavedPayloadReaders& readers,
                                 const std::filesystem::path& path, std::uint32_t kind);

// readGenerationFile, then a Valid state becomes the validator's answer (when there is a
// validator); the payload and generation number are kept whatever it answers. A validator that
// throws answers Damaged.
SavedGameRead readValidatedGenerationFile(platform::FileSystem& fileSystem,
                                          const SavedPayloadReaders& readers,
                                          const std::filesystem::path& path, std::uint32_t kind,
                                          const SavedPayloadValidator& validator);

// Reads and classifies one generation of a saved file, given its path.
using GenerationReader = std::function<SavedGameRead(const std::filesystem::path&)>;

// The read to use for saved file P, each generation read by `readGeneration`: a Valid or
// Unsupported main file as it is; otherwise the backups in turn: an Unsupported one is returned
// at once, the Valid one with the higher generation number becomes Recovered (".bak1" on equal
// numbers), and without one the result is Damaged when any generation was Damaged, else Missing.
SavedGameRead readWithRecovery(const std::filesystem::path& path,
                               const GenerationReader& readGeneration);

// readWithRecovery over readValidatedGenerationFile.
SavedGameRead readSavedFileWithRecovery(platform::FileSystem& fileSystem,
                                        const SavedPayloadReaders& readers,
                                        const std::filesystem::path& path, std::uint32_t kind,
                                        const SavedPayloadValidator& validator);

}  // namespace tvn::runtime
