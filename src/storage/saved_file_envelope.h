#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "storage/saved_game_read.h"
#include "storage/saved_payload_readers.h"

// The envelope around every career file, personal-best ghost and Enhanced personal best, 32
// bytes little-endian: "TVNC", version u32, kind u32, payload length u32, generation number u64,
// FNV-1a-64 u64; then the payload.
//
// The hash of version 2, the one written, covers every byte of the file but the hash itself
// (bytes 0..23, then the payload): the reader trusts the header's fields as much as the payload,
// and a flipped bit in an older backup's generation number would otherwise make it pass for the
// newest generation. Files of version 1, written by earlier releases, hash the payload only; they
// are read as they always were, and the commits rebuild them as version 2 when they rotate them.
// A version other than 1 is believed only when the file passes the whole-file check, so a damaged
// version field reads as damage and not as a file of another release (versions 1 and 2 differ in
// two bits, so one flipped bit never turns one into the other).
namespace tvn::runtime {

// Envelope kinds; the save store's job kinds use the same numbers. 2 and 3 are never written.
constexpr std::uint32_t kCareerFileKind = 1;
constexpr std::uint32_t kGhostFileKind = 4;
constexpr std::uint32_t kEnhancedBestFileKind = 5;

constexpr std::uint32_t kSavedFileVersion = 2;
constexpr std::uint32_t kPayloadHashedSavedFileVersion = 1;  // read, never written
constexpr std::size_t kSavedFileHeaderSize = 32;
constexpr std::uint64_t kMaxSavedFileSize = 0x400000;  // 4 MiB, header included

// The file bytes of version 2: header and payload. Checks nothing.
std::vector<std::uint8_t> buildSavedFileEnvelope(std::uint32_t kind, std::uint64_t generationNumber,
                                                 std::span<const std::uint8_t> payload);

// The hash a file of version 2 (or later) stores: FNV-1a-64 of its bytes 0..23 followed by the
// bytes from 32 on. `file` holds at least the 32-byte header.
std::uint64_t savedFileHash(std::span<const std::uint8_t> file);

// Classifies the whole content of one file expected to be of `kind`, first failure wins: size
// outside 32..4 MiB, wrong magic (Damaged); the hash of the file's version (version 1: the
// payload's; any other: savedFileHash) not the stored one (Damaged); a version other than 1 and
// 2 (Unsupported); other kind, payload length not the file size minus 32, generation 0 for kind
// 5 (Damaged); then the kind's payload reader (Valid, Unsupported, or Damaged when it throws).
// Anything but Valid carries no payload and generation 0. Throws only for a kind without a
// reader (see SavedPayloadReaders) and for memory exhaustion.
SavedGameRead classifySavedFileBytes(std::span<const std::uint8_t> file, std::uint32_t kind,
                                     const SavedPayloadReaders& readers);

}  // namespace tvn::runtime
