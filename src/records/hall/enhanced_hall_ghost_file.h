#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "records/hall/enhanced_hall_ghost.h"

// The ghost file of an Enhanced Hall lap entry: "ghosts/<attempt>.tvn-eghost" in the Enhanced
// category folder, checked by the SHA-256 its entry holds, in the frame of every Enhanced file
// (enhanced_record_forms.h):
//
//   0 magic "SEHG" (u32 0x47484553)   4 version u32, 1   8 compatibility block (16)
//   24 attempt identity (16)          40 board index u32  44 the recording form
//   size - 8  FNV-1a-64
//
// At most 3,019,196 bytes: 65,536 samples, 64 bridge records of 510 values and 65,536 restart
// times.
namespace tvn::runtime {

constexpr std::uint32_t kEnhancedHallGhostMagic = 0x47484553;  // "SEHG"
constexpr std::size_t kMaxEnhancedHallGhostFileSize = 3'019'196;

// In order: EnhancedCompatibility::validate; a race board or an all-zero attempt ("Invalid
// Enhanced record format"); the board key ("Invalid Hall board"); validateEnhancedRecording
// ("Invalid Enhanced record"). Then the bytes; above 3,019,196 is "Invalid Enhanced record
// format".
std::vector<std::uint8_t> writeEnhancedHallGhost(const EnhancedHallGhost& ghost);

// The frame first; the compatibility (validated, not compared: checkEnhancedHallGhostFor does
// that); the attempt; the board index ("Invalid Hall board index" for 32 or more); the recording
// form; the body's end; a race board or an all-zero attempt ("Invalid Enhanced record format");
// then validateEnhancedRecording.
EnhancedHallGhost readEnhancedHallGhost(std::span<const std::uint8_t> bytes);

}  // namespace tvn::runtime
