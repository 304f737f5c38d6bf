#pragma once

#include <span>
#include <string>
#include <string_view>

#include "records/hall/attempt_identity.h"

// How the Hall names and checks its ghost files: a ghost lives in the category's "ghosts"
// folder under its attempt identity as 32 lowercase hexadecimal digits, with ".tvn-hghost"
// (Original) or ".tvn-eghost" (Enhanced), and its entry holds the SHA-256 of its bytes.
namespace tvn::runtime {

std::string hallGhostFileName(const AttemptIdentity& attempt);
std::string enhancedHallGhostFileName(const AttemptIdentity& attempt);

// Whether a file name is one an Original (Enhanced) ghost file or its ".tmp" file may carry:
// exactly 32 lowercase hexadecimal digits, then the extension, then nothing or ".tmp".
bool isHallGhostFileName(std::string_view name);
bool isEnhancedHallGhostFileName(std::string_view name);

// The SHA-256 of a ghost file's bytes; a failing hash provider is std::runtime_error "Cannot
// hash Hall ghost".
HallGhostDigest hallGhostDigest(std::span<const std::uint8_t> bytes);

}  // namespace tvn::runtime
