#include "game_files/multiplayer_saved_game.h"

#include <algorithm>
#include <stdexcept>

#include "game_files/multiplayer_checkpoint.h"
#include "game_files/multiplayer_envelope.h"
#include "storage/checkpoint_fields.h"
#include "storage/saved_game_selections.h"

namespace tvn::runtime {

namespace {

constexpr std::uint32_t kMaxTextBytes = 32;

bool isGameName(const std::string& name) {
    const auto printable = [](char c) {
        return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) <= 0x7E;
    };
    return !name.empty() && name.size() <= kMaxTextBytes && std::ranges::all_of(name, printable) &&
           !std::ranges::all_of(name, [](char c) { return c == ' '; });
}

}  // namespace

void MultiplayerSavedGameMetadata::validate() const {
    if (!isLowercaseHexIdentity(identity) || !isGameName(name) || generationNumber == 0) {
        throw std::runtime_error("Invalid multiplayer saved-game metadata");
    }
}

std::vector<std::uint8_t> encodeMultiplayerSavedGame(const ChipRamImage& base,
                                                     const MultiplayerSavedGameMetadata& metadata) {
    metadata.validate();
    (void)decodeMultiplayerCheckpoint(base, metadata.checkpoint);
    std::vector<std::uint8_t> payload;
    payload.reserve(metadata.checkpoint.size() + 96);
    appendCheckpointText(payload, metadata.identity);
    appendCheckpointText(payload, metadata.name);
    appendCheckpointU64(payload, metadata.savedTime);
    appendCheckpointU64(payload, metadata.generationNumber);
    appendCheckpointU32(payload, static_cast<std::uint32_t>(metadata.checkpoint.size()));
    appendCheckpointBytes(payload, metadata.checkpoint);
    return sealMultiplayerEnvelope(kMultiplayerGameMagic, payload, kMaxMultiplayerGameSize);
}

MultiplayerSavedGameMetadata decodeMultiplayerMetadata(std::span<const std::uint8_t> bytes) {
    const std::vector<std::uint8_t> payload =
        openMultiplayerEnvelope(kMultiplayerGameMagic, bytes, kMaxMultiplayerGameSize);
    CheckpointCursor cursor(payload);
    MultiplayerSavedGameMetadata metadata;
    metadata.identity = readCheckpointText(cursor, kMaxTextBytes);
    metadata.name = readCheckpointText(cursor, kMaxTextBytes);
    metadata.savedTime = readCheckpointU64(cursor);
    metadata.generationNumber = readCheckpointU64(cursor);
    const std::uint32_t length = readCheckpointU32(cursor);
    if (length > kMaxMultiplayerCheckpointSize) {
        throw std::runtime_error("Multiplayer checkpoint exceeds limit");
    }
    metadata.checkpoint = readCheckpointBytes(cursor, length);
    expectCheckpointEnd(cursor);
    metadata.validate();
    return metadata;
}

MultiplayerSavedGameMetadata readMultiplayerSavedGame(const ChipRamImage& base,
                                                      std::span<const std::uint8_t> bytes) {
    MultiplayerSavedGameMetadata metadata = decodeMultiplayerMetadata(bytes);
    (void)decodeMultiplayerCheckpoint(base, metadata.checkpoint);
    return metadata;
}

}  // namespace tvn::runtime
