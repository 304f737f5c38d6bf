#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "records/ghost/ghost_sample.h"
#include "records/hall/hall_of_fame.h"

// Small Hall records for the tests, with values of the tests' own.
namespace tvn::runtime::testing_support {

using Bytes = std::vector<std::uint8_t>;

// The compatibility every test table is built for.
constexpr HallCompatibility kTestCompatibility{.contentId = 0x0102030405060708, .rulesId = 7};

AttemptIdentity attemptOf(std::uint8_t fill);
HallGhostDigest digestOf(std::uint8_t fill);

// An entry of board (track, super, race kind) with a time of minutes, seconds and hundredths
// given as BCD bytes, an attempt identity filled with `attempt`, and a ghost digest filled with
// `ghost` (no ghost when 0).
HallEntry hallEntry(std::uint32_t track, std::uint8_t super, std::uint8_t raceKind,
                    std::string name, HallBcdTime time, std::uint8_t attempt,
                    std::uint8_t ghost = 0);

// Bytes spelled as hexadecimal pairs, spaces ignored ("53 48 41 4C").
Bytes hexBytes(std::string_view hex);

Bytes concat(std::initializer_list<Bytes> parts);

// The little-endian encodings of the field forms, for spelling expected files.
Bytes u32(std::uint32_t value);
Bytes u64(std::uint64_t value);
Bytes repeated(std::uint8_t value, std::size_t count);

// A sample off the bridge track at x 0x00100000, y 0x200, z 0x00300000, pitch 1, yaw 0x4000,
// roll 2 and fade word 3; and its 36-byte form, given the time, the segment and the restarted
// field spelled in hexadecimal.
GhostSample plainSample(std::int64_t time, std::uint8_t segment, bool restarted);
Bytes plainSampleBytes(const char* time, const char* segment, const char* restarted);

// Bytes whose last 8 hold the FNV-1a-64 of everything before them, made right again after a
// change.
Bytes resealed(Bytes bytes);

// One lap entry with a ghost on board 2 (track 0, Super, lap): "Ann", 1:02.34, attempt 0x11...,
// digest 0xAB..., sequence 1; next sequence 2.
HallOfFame smallTable();

// The temporary files (names ending in ".tmp") anywhere below `root`, relative to it: what a
// finished or redone write must not leave behind.
std::set<std::filesystem::path> temporaries(const std::filesystem::path& root);

// The "SHAL" form of smallTable, worked out field by field (235 bytes).
Bytes smallTableBytes();

}  // namespace tvn::runtime::testing_support
