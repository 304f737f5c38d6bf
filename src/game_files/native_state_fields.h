#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game_files/native_checkpoint.h"
#include "records/enhanced_compatibility.h"

// What the career and the multiplayer checkpoints write alike. Their readers differ in the
// messages and exception classes of their refusals and keep their own reading code.
namespace tvn::runtime {

// The seven remembered rows in stored order: the main menu, the Practice division menu, the
// disk menu, then the Practice track rows of divisions 0..3.
std::array<std::int32_t, 7> rememberedRows(const NativeMenuContinuation& continuation);
void setRememberedRows(NativeMenuContinuation& continuation,
                       const std::array<std::int32_t, 7>& rows);

void appendCheckpointFlag(std::vector<std::uint8_t>& out, bool flag);
// Each row as row + 1, so that none (-1) is stored as 0.
void appendRememberedRows(std::vector<std::uint8_t>& out,
                          const NativeMenuContinuation& continuation);
// The Enhanced timing method, then per line: time u64, valid u32, approximate u32. The caller has
// refused negative times.
void appendEnhancedFinish(std::vector<std::uint8_t>& out, const EnhancedClockReading& finish);
// The timing method, then per notice: present u32 and, when present, name text and time u64.
void appendRecordNotices(std::vector<std::uint8_t>& out, const EnhancedRecordNotices& notices);

}  // namespace tvn::runtime
