#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

// The 20-byte envelope of the multiplayer files, little-endian: magic (4 ASCII bytes), version
// u32 (the payload form's, from 1), payload length u32, FNV-1a-64 of the payload u64, then the
// payload. "TVMP" holds a multiplayer checkpoint, "TVMG" the saved-game metadata around one. Of
// the header, the length is checked against the file and the version is believed only as far as
// the hash allows: a file of a version this program does not read must hash every byte but its
// hash (bytes 0..11, then the payload) to count as another release's, or a flipped bit in the
// version field of an older generation would make the game unusable as Unsupported.
namespace tvn::runtime {

// Readable multiplayer content of another envelope version, another base image or another
// timing method: the file is Unsupported and never overwritten.
class UnsupportedNativeMultiplayerCheckpoint : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::size_t kMultiplayerEnvelopeHeaderSize = 20;
inline constexpr std::string_view kMultiplayerCheckpointMagic = "TVMP";
inline constexpr std::string_view kMultiplayerGameMagic = "TVMG";
// Whole envelopes, header included.
inline constexpr std::size_t kMaxMultiplayerCheckpointSize = 0x400000;
inline constexpr std::size_t kMaxMultiplayerGameSize = 0x400100;

// "Multiplayer checkpoint exceeds limit" (for either magic) when the envelope would be larger
// than `limit`.
std::vector<std::uint8_t> sealMultiplayerEnvelope(std::string_view magic, std::uint32_t version,
                                                  std::span<const std::uint8_t> payload,
                                                  std::size_t limit);

// The hash a multiplayer envelope of a version this program does not read carries: FNV-1a-64 of
// bytes 0..11 followed by the payload. `bytes` holds at least the 20-byte header.
std::uint64_t wholeMultiplayerEnvelopeHash(std::span<const std::uint8_t> bytes);

struct MultiplayerEnvelope {
    std::uint32_t version = 0;
    std::vector<std::uint8_t> payload;
};

// The version and payload of an envelope whose form is read in versions 1 .. `newestVersion`,
// first failure wins: "Invalid multiplayer checkpoint size" (below 20 bytes or above the
// limit), "Not a native multiplayer checkpoint" (another magic), "Damaged multiplayer
// checkpoint" (another version whose whole-file hash fails),
// UnsupportedNativeMultiplayerCheckpoint "Unsupported multiplayer checkpoint version" (another
// version), "Damaged multiplayer checkpoint" (length or hash).
MultiplayerEnvelope openMultiplayerEnvelope(std::string_view magic,
                                            std::span<const std::uint8_t> bytes, std::size_t limit,
                                            std::uint32_t newestVersion);

}  // namespace tvn::runtime
