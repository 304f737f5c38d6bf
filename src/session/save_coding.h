#pragma once

#include <cstdint>

#include "common/chip_ram_image.h"

// The save coder of the original save menu: each 256-byte half of the transfer block is coded
// byte by byte as the number of steps a walk through a 256-entry table takes to reach the byte.
namespace tvn {

// Builds the coding table at 0x7A81A from the seed word at 0x5F720: entry i is
// (m x i + low seed byte) mod 256 with m the high seed byte with its bit 0 set. An odd
// multiplier makes the table a permutation of 0..255 for every seed, so the walk ends on every
// byte value; for an odd high byte m is the high byte itself, which is the table every save
// written so far was coded with.
void buildSaveCodingTable(ChipRamImage& image);

// Codes the half whose address is the long at 0x1BCC0 (at most 0x7FF00, else
// std::invalid_argument "Invalid original save transfer pointer"), encoding when 0x1BB16 is 0 and
// decoding otherwise, with the table as it stands at 0x7A81A. The running index 0x60C86 travels
// in the half's byte 15, which is not coded: encoding stores it there, decoding takes it from
// there. Encoding first clears the check bytes 31, 239 and 255. A walk that meets the byte in
// no more than 256 steps stores the step count (256 as 0); a table damaged since it was built
// can lack a byte, and such a walk stops after 256 steps with std::runtime_error "Original save
// coding table lacks a byte value" (the half is then partly coded). Decoding returns false and
// sets 0x1BB94 to 129 when a check byte is not zero afterwards; encoding always returns true.
bool codeSaveBlockHalf(ChipRamImage& image);

}  // namespace tvn
