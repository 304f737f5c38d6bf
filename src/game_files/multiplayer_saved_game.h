#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/chip_ram_image.h"

// The MultiplayerSavedGame, the payload of a "TVMG" envelope and the content of
// "game.tvn-multiplayer", little-endian: identity text (<= 32 bytes), name text (<= 32 bytes),
// saved time u64, generation number u64, checkpoint length u32 (<= 4 MiB) and that many bytes
// (one whole "TVMP" envelope). Nothing follows. Unlike a career file, the generation number
// lives here and not in an outer envelope.
namespace tvn::runtime {

struct MultiplayerSavedGameMetadata {
    std::string identity;                // 32 lowercase hexadecimal characters
    std::string name;                    // 1..32 bytes of 0x20..0x7E, not only spaces
    std::uint64_t savedTime = 0;         // milliseconds since 1970
    std::uint64_t generationNumber = 0;  // never 0
    std::vector<std::uint8_t> checkpoint;

    // std::runtime_error "Invalid multiplayer saved-game metadata" for a broken rule above.
    void validate() const;

    friend bool operator==(const MultiplayerSavedGameMetadata&,
                           const MultiplayerSavedGameMetadata&) = default;
};

// The whole "TVMG" envelope, after validate and a full decode of the checkpoint against `base`
// (whose failures pass on), so that no file is built around a checkpoint that would not read.
std::vector<std::uint8_t> encodeMultiplayerSavedGame(const ChipRamImage& base,
                                                     const MultiplayerSavedGameMetadata& metadata);

// The metadata without decoding its checkpoint: the envelope's failures, the fields'
// ("Checkpoint text exceeds limit", "Truncated checkpoint"), "Multiplayer checkpoint exceeds
// limit" for a checkpoint length above 4 MiB, "Trailing checkpoint data", then validate's.
MultiplayerSavedGameMetadata decodeMultiplayerMetadata(std::span<const std::uint8_t> bytes);

// decodeMultiplayerMetadata, then decodeMultiplayerCheckpoint of its checkpoint (dropped).
MultiplayerSavedGameMetadata readMultiplayerSavedGame(const ChipRamImage& base,
                                                      std::span<const std::uint8_t> bytes);

}  // namespace tvn::runtime
