#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "storage/generation_files.h"
#include "storage/save_file_services.h"
#include "storage/saved_game_entry.h"
#include "storage/saved_game_library.h"

// The payload of "career.tvn-career", little-endian: identity (text, 32 lowercase hexadecimal
// characters), name (text, 1..12 bytes of 0x20..0x7E), division u32 (0..3), league u32 (0 or
// 11), saved time u64, checkpoint length u32 (at most 2 MiB) and the checkpoint bytes, which are
// not looked at here. Nothing may follow.
namespace tvn::runtime {

constexpr std::uint32_t kMaxCareerCheckpointBytes = 0x200000;
inline constexpr char kCareerFileName[] = "career.tvn-career";

// The entry of a record (the default entry with identity, name, division, league and saved time
// filled in); the checkpoint bytes are copied to `checkpoint` when one is given. Failures
// (std::runtime_error), in this order: "Checkpoint text exceeds limit" and "Truncated
// checkpoint" for the fields, "Invalid career data" for a field that breaks its rule,
// "Truncated checkpoint" for a short checkpoint, "Trailing checkpoint data".
SavedGameEntry parseCareerRecord(std::span<const std::uint8_t> payload,
                                 std::vector<std::uint8_t>* checkpoint = nullptr);

// Whether an entry may be stored at all: identity, name length (1..12 bytes), division and
// league. The name's characters are left to the career validator at the commit.
bool isStorableCareerEntry(const SavedGameEntry& entry);

// The record of an entry and its checkpoint; std::invalid_argument "Invalid career metadata"
// when isStorableCareerEntry refuses the entry or the checkpoint is larger than
// kMaxCareerCheckpointBytes.
std::vector<std::uint8_t> buildCareerRecord(const SavedGameEntry& entry,
                                            std::span<const std::uint8_t> checkpoint);

// 32 lowercase hexadecimal characters from 16 bytes of the system-preferred random generator;
// std::runtime_error "Cannot create career identity" when the generator fails.
std::string newCareerIdentity();

// The kind 1 payload reader: parseCareerRecord without the checkpoint; Valid when it parses.
SavedPayloadReader careerRecordPayloadReader();

// The careers folder format: "careers", "career.tvn-career", the recovery read with the career
// validator, the one-generation read without it, and parseCareerRecord. The services must
// outlive the format.
SavedGameFolderFormat careersFolderFormat(const SaveFileServices& services,
                                          SavedPayloadValidator careerValidator);

}  // namespace tvn::runtime
