#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/chip_ram_image.h"
#include "game_files/native_multiplayer_checkpoint.h"

// The MultiplayerCheckpoint, the payload of a "TVMP" envelope, little-endian: asset image
// identity u64, phase u32, competition flag u32, track-end flag u32, division u32, league u32,
// seven rows u32 each stored as row + 1 (the career checkpoint's order), track loaded u32,
// loaded track u32, loaded league u32, pending finish u32, has Enhanced finish u32, has record
// notices u32, the image as a Chip RAM range list against the base image, the canvas pixels
// u32 (64,000 with a pending finish, none otherwise), the Enhanced finish when flagged (timing
// method u32 1, two lines of time u64, valid u32, approximate u32) and the record notices when
// flagged (timing method u32 1, two notices: present u32, then name text <= 12 bytes and time
// u64). Nothing follows.
namespace tvn::runtime {

// The whole "TVMP" envelope; the record's validate first, then the envelope's limit.
std::vector<std::uint8_t> encodeMultiplayerCheckpoint(const ChipRamImage& base,
                                                      const NativeMultiplayerCheckpoint& state);

// The envelope's failures, then "Truncated checkpoint" for fewer than 8 payload bytes,
// UnsupportedNativeMultiplayerCheckpoint "Multiplayer checkpoint uses an incompatible asset
// pack" before any other field, "Invalid multiplayer checkpoint flag", "Invalid multiplayer
// saved selection", the range list's failures, UnsupportedNativeMultiplayerCheckpoint
// "Unsupported multiplayer timing method", "Invalid multiplayer saved time", "Checkpoint text
// exceeds limit", "Trailing checkpoint data", "Truncated checkpoint" for any field past the end,
// then validate's.
NativeMultiplayerCheckpoint decodeMultiplayerCheckpoint(const ChipRamImage& base,
                                                        std::span<const std::uint8_t> bytes);

}  // namespace tvn::runtime
