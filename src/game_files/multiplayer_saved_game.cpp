/*
 * Converts a multiplayer game's metadata, with its checkpoint still in encoded form, to a sealed
 * file image and back. The table kGameFields drives both directions, so the reader and the writer
 * cannot disagree on field order. Encoding checks the metadata, proves that the checkpoint
 * decodes, picks a version, writes the fields and seals them. Decoding opens the envelope, reads
 * the fields, refuses leftover bytes and checks the metadata last.
 */
#include "game_files/multiplayer_saved_game.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "game_files/multiplayer_checkpoint.h"
#include "game_files/multiplayer_envelope.h"
#include "game_files/versioned_fields.h"
#include "storage/checkpoint_fields.h"
#include "storage/saved_game_selections.h"

namespace tvn::runtime {

namespace {

// Bounds the game name and the reading of both texts; an identity of 32 characters just fits.
constexpr std::uint32_t kMaxTextBytes = 32;
constexpr std::uint32_t kOldestGameVersion = 1;

// The cast makes bytes from 0x80 up compare as 128 to 255 whether or not char is signed, so they
// fail the upper bound. Leading spaces pass: " A" is a name, "  " is not.
bool isGameName(const std::string& name) {
    const auto printable = [](char c) {
        return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) <= 0x7E;
    };
    return !name.empty() && name.size() <= kMaxTextBytes && std::ranges::all_of(name, printable) &&
           !std::ranges::all_of(name, [](char c) { return c == ' '; });
}

// Holds a reference, so every field reader advances the one cursor that is checked for leftovers
// afterwards.
struct GameDecode {
    CheckpointCursor& cursor;
};

struct GameEncode {
    std::vector<std::uint8_t>& out;
};

using GameField = VersionedField<MultiplayerSavedGameMetadata, GameDecode, GameEncode>;

// The member is a template argument, so each instance is a plain function that can stand in the
// constexpr table.
template <auto member>
void readText(GameDecode& d, MultiplayerSavedGameMetadata& m) {
    m.*member = readCheckpointText(d.cursor, kMaxTextBytes);
}
template <auto member>
void writeText(GameEncode& e, const MultiplayerSavedGameMetadata& m) {
    appendCheckpointText(e.out, m.*member);
}
// The fields of the saved game in stored order, after the envelope's version.
constexpr std::array kGameFields{
    GameField{1, kEveryLaterVersion, readText<&MultiplayerSavedGameMetadata::identity>,
              writeText<&MultiplayerSavedGameMetadata::identity>},
    GameField{1, kEveryLaterVersion, readText<&MultiplayerSavedGameMetadata::name>,
              writeText<&MultiplayerSavedGameMetadata::name>},
    plainRow<GameField, &MultiplayerSavedGameMetadata::savedTime>(1),
    plainRow<GameField, &MultiplayerSavedGameMetadata::generationNumber>(1),
    GameField{1, kEveryLaterVersion,
              [](GameDecode& d, MultiplayerSavedGameMetadata& m) {
                  const std::uint32_t length = readCheckpointU32(d.cursor);
                  // Tested before the bytes are read, so a damaged length such as 0xFFFFFFFF is
                  // refused here.
                  if (length > kMaxMultiplayerCheckpointSize) {
                      throw std::runtime_error("Multiplayer checkpoint exceeds limit");
                  }
                  m.checkpoint = readCheckpointBytes(d.cursor, length);
              },
              [](GameEncode& e, const MultiplayerSavedGameMetadata& m) {
                  appendCheckpointU32(e.out, static_cast<std::uint32_t>(m.checkpoint.size()));
                  appendCheckpointBytes(e.out, m.checkpoint);
              }},
};

constexpr std::uint32_t kNewestGameVersion = newestVersion(kGameFields);

}  // namespace

// Looks at neither the saved time nor the checkpoint; the checkpoint needs a base image to be
// tested.
void MultiplayerSavedGameMetadata::validate() const {
    if (!isLowercaseHexIdentity(identity) || !isGameName(name) || generationNumber == 0) {
        throw std::runtime_error("Invalid multiplayer saved-game metadata");
    }
}

std::vector<std::uint8_t> encodeMultiplayerSavedGame(const ChipRamImage& base,
                                                     const MultiplayerSavedGameMetadata& metadata) {
    metadata.validate();
    (void)decodeMultiplayerCheckpoint(base, metadata.checkpoint);
    // The same version selects the rows written and goes into the envelope, from which the reader
    // selects its rows.
    const std::uint32_t version = versionFor(kGameFields, metadata, kOldestGameVersion);
    std::vector<std::uint8_t> payload;
    payload.reserve(metadata.checkpoint.size() + 96);
    GameEncode encode{payload};
    writeVersionedFields(kGameFields, version, encode, metadata);
    return sealMultiplayerEnvelope(kMultiplayerGameMagic, version, payload,
                                   kMaxMultiplayerGameSize);
}

MultiplayerSavedGameMetadata decodeMultiplayerMetadata(std::span<const std::uint8_t> bytes) {
    const MultiplayerEnvelope envelope = openMultiplayerEnvelope(
        kMultiplayerGameMagic, bytes, kMaxMultiplayerGameSize, kNewestGameVersion);
    CheckpointCursor cursor(envelope.payload);
    MultiplayerSavedGameMetadata metadata;
    GameDecode decode{cursor};
    readVersionedFields(kGameFields, envelope.version, decode, metadata);
    // Has to follow the last field: a payload with one byte too many is refused.
    expectCheckpointEnd(cursor);
    // A zero generation number or a bad name parses without trouble and fails only here.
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
