/*
 * Wraps a payload in a fixed header with a hash, and checks that header again on opening. Sealing
 * appends the fields in exactly the order that opening reads them by offset. Opening tests size,
 * magic and version before length and payload hash, because an envelope of an unread version
 * carries a hash over a wider span of bytes.
 */
#include "game_files/multiplayer_envelope.h"

#include <algorithm>

#include "common/byte_order.h"
#include "common/fnv1a64.h"
#include "storage/checkpoint_fields.h"

namespace tvn::runtime {

namespace {

constexpr std::uint32_t kOldestEnvelopeVersion = 1;
// Magic, version and length take 4 bytes each, so the hash fills bytes 12 to 19 and the payload
// starts at 20.
constexpr std::size_t kHashOffset = 12;

}  // namespace

std::vector<std::uint8_t> sealMultiplayerEnvelope(std::string_view magic, std::uint32_t version,
                                                  std::span<const std::uint8_t> payload,
                                                  std::size_t limit) {
    // Subtracting from the limit avoids overflow in a sum, but needs a limit of at least 20. With
    // 0x400000 the largest payload is 4,194,284 bytes.
    if (payload.size() > limit - kMultiplayerEnvelopeHeaderSize) {
        throw std::runtime_error("Multiplayer checkpoint exceeds limit");
    }
    std::vector<std::uint8_t> bytes(magic.begin(), magic.end());
    bytes.reserve(kMultiplayerEnvelopeHeaderSize + payload.size());
    appendCheckpointU32(bytes, version);
    appendCheckpointU32(bytes, static_cast<std::uint32_t>(payload.size()));
    appendCheckpointU64(bytes, fnv1a64(payload));
    appendCheckpointBytes(bytes, payload);
    return bytes;
}

std::uint64_t wholeMultiplayerEnvelopeHash(std::span<const std::uint8_t> bytes) {
    // Hashes bytes 0 to 11, then carries on at byte 20, leaving out the stored hash, which cannot
    // cover itself.
    return fnv1a64Continued(fnv1a64(bytes.first(kHashOffset)),
                            bytes.subspan(kMultiplayerEnvelopeHeaderSize));
}

MultiplayerEnvelope openMultiplayerEnvelope(std::string_view magic,
                                            std::span<const std::uint8_t> bytes, std::size_t limit,
                                            std::uint32_t newestVersion) {
    if (bytes.size() < kMultiplayerEnvelopeHeaderSize || bytes.size() > limit) {
        throw std::runtime_error("Invalid multiplayer checkpoint size");
    }
    if (!std::equal(magic.begin(), magic.end(), bytes.begin())) {
        throw std::runtime_error("Not a native multiplayer checkpoint");
    }
    const auto payload = bytes.subspan(kMultiplayerEnvelopeHeaderSize);
    const std::uint64_t hash = std::uint64_t{loadLittleEndian32(&bytes[kHashOffset])} |
                               std::uint64_t{loadLittleEndian32(&bytes[kHashOffset + 4])} << 32;
    const std::uint32_t version = loadLittleEndian32(&bytes[4]);
    if (version < kOldestEnvelopeVersion || version > newestVersion) {
        // Only a matching hash proves that the version field was really written this way;
        // otherwise the file counts as damaged.
        if (hash != wholeMultiplayerEnvelopeHash(bytes)) {
            throw std::runtime_error("Damaged multiplayer checkpoint");
        }
        throw UnsupportedNativeMultiplayerCheckpoint("Unsupported multiplayer checkpoint version");
    }
    if (loadLittleEndian32(&bytes[8]) != payload.size() || hash != fnv1a64(payload)) {
        throw std::runtime_error("Damaged multiplayer checkpoint");
    }
    return {version, {payload.begin(), payload.end()}};
}

}  // namespace tvn::runtime
