#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "storage/saved_game_read.h"
#include "storage/saved_payload_readers.h"

// The envelope around every career file, personal-best ghost and Enhanced personal best, 32
// bytes little-endian: "TVNC", version u32, kind u32, payload length u32, generation number u64,
// FNV-1a-64 of the payload u64; then the payload.
namespace tvn::runtime {

// Envelope kinds; the save store's job kinds use the same numbers. 2 and 3 are never written.
constexpr std::uint32_t kCareerFileKind = 1;
constexpr std::uint32_t kGhostFileKind = 4;
constexpr std::uint32_t kEnhancedBestFileKind = 5;

constexpr std::uint32_t kSavedFileVersion = 1;
constexpr std::size_t kSavedFileHeaderSize = 32;
constexpr std::uint64_t kMaxSavedFileSize = 0x400000;  // 4 MiB, header included

// The file bytes: header and payload. Checks nothing.
std::vector<std::uint8_t> buildSavedFileEnvelope(std::uint32_t kind, std::uint64_t generationNumber,
                                                 std::span<const std::uint8_t> payload);

// Classifies the whole content of one file expected to be of `kind`, first failure wins: size
// outside 32..4 MiB, wrong magic (Damaged); version not 1 (Unsupported); other kind, generation
// 0 for kind 5, payload length not the file size minus 32, hash mismatch (Damaged); then the
// kind's payload reader (Valid, Unsupported, or Damaged when it throws). Anything but Valid
// carries no payload and generation 0. Throws only for a kind without a reader (see
// SavedPayloadReaders) and for memory exhaustion.
SavedGameRead classifySavedFileBytes(std::span<const std::uint8_t> file, std::uint32_t kind,
                                     const SavedPayloadReaders& readers);

}  // namespace tvn::runtime
