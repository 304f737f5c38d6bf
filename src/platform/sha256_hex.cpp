/*
 * Writes the digest of the given bytes as hexadecimal text.
 */
#include "common/hex.h"
#include "platform/sha256.h"

namespace tvn::platform {

std::string sha256Hex(std::span<const std::uint8_t> bytes) {
    return hexFromBytes(sha256(bytes));
}

}  // namespace tvn::platform
