#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "records/enhanced/enhanced_best.h"

// An Enhanced personal best, the payload of a saved file of kind 5, in the frame of every
// Enhanced file (enhanced_record_forms.h):
//
//   0 magic "SEPB" (u32 0x42504553)   4 version u32, 1   8 compatibility block (16)
//   24 owner (the career identity) as a text of at most 32 bytes
//   then track u32; league u32 (0 Normal, 1 Super); the time (44); has recording u32 (0 or 1);
//   the recording form when it has one; last, FNV-1a-64
//
// At most 3,019,268 bytes.
namespace tvn::runtime {

constexpr std::uint32_t kEnhancedBestMagic = 0x42504553;  // "SEPB"
constexpr std::size_t kMaxEnhancedBestFileSize = 3'019'268;

// validateEnhancedBest, then the bytes; above 3,019,268 is "Invalid Enhanced record format".
std::vector<std::uint8_t> writeEnhancedBest(const EnhancedBest& best);

// The frame first; the compatibility; the owner ("Checkpoint text exceeds limit" above 32
// bytes); the track; a league or has-recording field above 1 ("Invalid Enhanced record format");
// the time; the recording, kept as a shared const record; the body's end; then
// validateEnhancedBest.
EnhancedBest readEnhancedBest(std::span<const std::uint8_t> bytes);

// readEnhancedBest, then the best must be of `expected` (UnsupportedEnhancedRecords "Enhanced
// record belongs to different content, rules or timing") and of `key` (UnsupportedEnhancedRecords
// "Enhanced PB belongs to a different career, track or league").
EnhancedBest readEnhancedBestFor(std::span<const std::uint8_t> bytes, const PersonalBestKey& key,
                                 const EnhancedCompatibility& expected);

}  // namespace tvn::runtime
