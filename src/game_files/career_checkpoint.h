#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "common/chip_ram_image.h"
#include "game_files/native_checkpoint.h"

// The CareerCheckpoint: a career's native state as the career record carries it, little-endian,
// with no magic and no length (the record gives the length):
//   version u32 (1..4; written 2, 3 or 4), asset image identity u64, phase u32, competition
//   flag u32, division u32, league u32, seven rows u32 each stored as row + 1 (0 none; main menu,
//   Practice division menu, disk menu, then the four Practice track rows), track loaded u32,
//   loaded track u32, loaded league u32, pending finish u32, the image as a Chip RAM range list
//   against the base image, with a pending finish the 64,000 canvas pixels u32, from version 2
//   the suspended season (u32 length <= 2 MiB, then a whole CareerCheckpoint), in version 4 a
//   has-finish flag u32, in version 3 always and in version 4 with that flag the Enhanced
//   finish (timing method u32 1, then two lines of time u64, valid u32, approximate u32), and in
//   version 4 the record notices (timing method u32 1, then two notices: present u32 and, when
//   present, the name as a text of <= 12 bytes and the time u64).
// The track-end flag of the continuation is not stored; it reads back clear. The version
// written is the lowest that holds the record: 4 with notices, 3 with an Enhanced finish, else 2.
namespace tvn::runtime {

inline constexpr std::uint32_t kMaxSuspendedSeasonBytes = 0x200000;

// Refuses what the decoder would refuse: the record's validate, a suspended season that does
// not decode as a season ("Suspended checkpoint is not a season"), an Enhanced finish without a
// pending finish ("Enhanced finish has no pending finish") or with a negative time ("Invalid
// Enhanced finish time").
std::vector<std::uint8_t> encodeCareerCheckpoint(const ChipRamImage& base,
                                                 const NativeCheckpoint& checkpoint);

// The same encoding, the suspended season's check laid over `storage` instead of a copy of the
// base image: `storage` must hold exactly the base image's bytes, and holds them again
// afterwards, also after a refusal. Empty storage is std::invalid_argument "Checkpoint storage
// missing".
std::vector<std::uint8_t> encodeCareerCheckpoint(const ChipRamImage& base,
                                                 const NativeCheckpoint& checkpoint,
                                                 std::unique_ptr<ChipRamImage>& storage);

// The record, its image a copy of `base` with the stored runs laid over it. Another version or
// another base image: UnsupportedNativeCheckpoint "Unsupported career checkpoint or asset
// pack"; another timing method: UnsupportedNativeCheckpoint "Unsupported Enhanced finish timing
// method" or "Unsupported Enhanced record timing method". Damage is a std::runtime_error:
// "Truncated checkpoint", "Invalid checkpoint flag", "Invalid saved selection", the range
// list's failures, "Invalid suspended-season size or nesting", "Invalid suspended season",
// "Enhanced finish has no pending finish", "Invalid Enhanced finish time", "Checkpoint text
// exceeds limit", "Invalid Enhanced record time", "Trailing checkpoint data", then validate's.
// A suspended season is decoded too, without nesting.
NativeCheckpoint decodeCareerCheckpoint(const ChipRamImage& base,
                                        std::span<const std::uint8_t> bytes, bool nestingAllowed);

// The same decode without the copy of the base image: the stored runs (and, first, those of a
// suspended season, which are cleared again after its check) are laid over `storage`, which
// must hold exactly the base image's bytes. The record returned takes the storage as its image
// (`storage` is then empty); after a failure `storage` holds the base image again and serves
// the next decode. Empty storage is std::invalid_argument "Checkpoint storage missing".
NativeCheckpoint decodeCareerCheckpoint(const ChipRamImage& base,
                                        std::span<const std::uint8_t> bytes, bool nestingAllowed,
                                        std::unique_ptr<ChipRamImage>& storage);

// The checkpoint of a career file: decodeCareerCheckpoint with nesting allowed.
NativeCheckpoint readCareerCheckpoint(const ChipRamImage& base,
                                      std::span<const std::uint8_t> bytes);

}  // namespace tvn::runtime
