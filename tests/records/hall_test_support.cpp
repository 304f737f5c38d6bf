/*
 * Builds small Hall values and spells out the bytes expected for them by hand. hexBytes, u32, u64
 * and repeated each make a piece, and concat joins the pieces in file order. smallTable and
 * smallTableBytes describe the same table by two separate routes, one through HallOfFame and one
 * through literals, so a change to either needs the matching change in the other.
 */
#include "hall_test_support.h"

#include <stdexcept>

#include "common/fnv1a64.h"

namespace tvn::runtime::testing_support {

AttemptIdentity attemptOf(std::uint8_t fill) {
    AttemptIdentity attempt{};
    attempt.fill(fill);
    return attempt;
}

HallGhostDigest digestOf(std::uint8_t fill) {
    HallGhostDigest digest{};
    digest.fill(fill);
    return digest;
}

HallEntry hallEntry(std::uint32_t track, std::uint8_t super, std::uint8_t raceKind,
                    std::string name, HallBcdTime time, std::uint8_t attempt, std::uint8_t ghost) {
    HallEntry entry;
    entry.attemptIdentity = attemptOf(attempt);
    entry.boardKey = {.track = track, .super = super, .raceKind = raceKind};
    entry.displayName = std::move(name);
    entry.time = time;
    // The one ghost argument sets both fields: 0 means no ghost and leaves a digest of zeros.
    entry.hasGhost = ghost != 0;
    entry.ghostDigest = digestOf(ghost);
    return entry;
}

Bytes hexBytes(std::string_view hex) {
    Bytes bytes;
    // -1 stands for "no first digit yet", which keeps a first digit of 0 distinct from none.
    int pending = -1;
    for (const char c : hex) {
        // Skipping leaves pending alone, so even a pair split by a space still joins.
        if (c == ' ' || c == '\n') {
            continue;
        }
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            throw std::invalid_argument("not a hexadecimal digit");
        }
        if (pending < 0) {
            pending = digit;
        } else {
            // For "4C" this is 4 * 16 + 12 = 76, or 0x4C.
            bytes.push_back(static_cast<std::uint8_t>(pending * 16 + digit));
            pending = -1;
        }
    }
    if (pending >= 0) {
        throw std::invalid_argument("odd number of hexadecimal digits");
    }
    return bytes;
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes bytes;
    for (const Bytes& part : parts) {
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    return bytes;
}

Bytes u32(std::uint32_t value) {
    // Each cast keeps the low eight bits: 0x01020304 becomes 04 03 02 01.
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

Bytes u64(std::uint64_t value) {
    return concat(
        {u32(static_cast<std::uint32_t>(value)), u32(static_cast<std::uint32_t>(value >> 32))});
}

Bytes repeated(std::uint8_t value, std::size_t count) {
    // Parentheses pick the count-and-value constructor; braces would ask for a list of two
    // elements.
    return Bytes(count, value);
}

GhostSample plainSample(std::int64_t time, std::uint8_t segment, bool restarted) {
    return GhostSample{.time = time,
                       .x = 0x00100000,
                       .y = 0x200,
                       .z = 0x00300000,
                       .pitch = 1,
                       .yaw = 0x4000,
                       .roll = 2,
                       .fadeWord = 3,
                       .segment = segment,
                       .restarted = restarted};
}

Bytes plainSampleBytes(const char* time, const char* segment, const char* restarted) {
    // The stored order differs from the struct's: yaw 0x4000 comes before pitch 1, and fade word 3
    // before roll 2. The sizes are 8 + 12 + 8 + 1 + 3 + 4 = 36, so time must spell 8 bytes and
    // restarted 4.
    return concat({hexBytes(time), hexBytes("00 00 10 00  00 02 00 00  00 00 30 00"),
                   hexBytes("00 40 01 00  03 00 02 00"), hexBytes(segment), hexBytes("00 FF FF"),
                   hexBytes(restarted)});
}

Bytes resealed(Bytes bytes) {
    // Needs at least 8 bytes, because the unsigned subtraction would wrap below that. The old
    // trailer stays out of the hash.
    const Bytes trailer = u64(fnv1a64(bytes.data(), bytes.size() - 8));
    std::copy(trailer.begin(), trailer.end(), bytes.end() - 8);
    return bytes;
}

HallOfFame smallTable() {
    HallOfFame table(kTestCompatibility);
    table.insert(hallEntry(0, 1, 0, "Ann", {0x01, 0x02, 0x34}, 0x11, 0xAB));
    return table;
}

// The parts before the checksum add up to 20 + 8 + 8 + 4 + 16 + 7 + 4 + 8 + 4 + 32 + 116 = 227
// bytes. The checksum is a literal, so any change to a field, or to kTestCompatibility, needs a
// newly computed one.
Bytes smallTableBytes() {
    // The checksum is FNV-1a-64 of the 227 bytes before it, taken with an independent
    // implementation.
    return concat({
        hexBytes("53 48 41 4C  01 00 00 00  07 00 00 00  08 07 06 05 04 03 02 01"),
        hexBytes("02 00 00 00 00 00 00 00"),   // next insertion sequence
        hexBytes("00 00 00 00  00 00 00 00"),  // boards 0 and 1: empty
        hexBytes("01 00 00 00"),               // board 2: one entry
        repeated(0x11, 16),                    // attempt identity
        hexBytes("03 00 00 00 41 6E 6E"),      // "Ann"
        hexBytes("34 02 01 00"),               // 1:02.34
        hexBytes("01 00 00 00 00 00 00 00"),   // insertion sequence 1
        hexBytes("01 00 00 00"),               // has ghost
        repeated(0xAB, 32),                    // ghost digest
        repeated(0x00, 29 * 4),                // boards 3..31: empty
        hexBytes("FB 3F AA 60 96 8E EC C2"),
    });
}

std::set<std::filesystem::path> temporaries(const std::filesystem::path& root) {
    std::set<std::filesystem::path> found;
    // Throws when root does not exist. Folders whose names end in ".tmp" are listed too, as the
    // kind of item is not checked.
    for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
        if (item.path().extension() == ".tmp") {
            found.insert(item.path().lexically_relative(root));
        }
    }
    return found;
}

}  // namespace tvn::runtime::testing_support
