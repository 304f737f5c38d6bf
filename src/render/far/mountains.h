#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// The ring of mountain silhouettes on the horizon: 25 small wire shapes and up to 48 placements
// around the compass, read once per race from the game payload.
namespace tvn {

// x is a horizontal angular offset, y a height, both in original view units before the final
// division by 4.
struct MountainVertex {
    std::int32_t x = 0;
    std::int32_t y = 0;

    friend bool operator==(const MountainVertex&, const MountainVertex&) = default;
};

struct MountainFace {
    std::uint8_t colour = 0;                 // palette index 0..15
    std::uint8_t edgeCount = 0;              // 3 or 4
    std::array<std::uint8_t, 4> lines{};     // line indices; unused slots 0
    std::array<std::uint8_t, 4> vertices{};  // vertex indices in boundary order; unused slots 0

    friend bool operator==(const MountainFace&, const MountainFace&) = default;
};

struct MountainShape {
    std::vector<MountainVertex> vertices;            // 1..64
    std::vector<std::array<std::uint8_t, 2>> lines;  // 1..64 pairs of vertex indices
    std::vector<MountainFace> faces;                 // 1..32

    friend bool operator==(const MountainShape&, const MountainShape&) = default;
};

struct MountainPlacement {
    std::uint8_t angle = 0;  // compass position, 256 per turn
    std::uint8_t shape = 0;  // 0..24

    friend bool operator==(const MountainPlacement&, const MountainPlacement&) = default;
};

inline constexpr std::size_t kMountainShapeCount = 25;

struct MountainSet {
    std::array<MountainShape, kMountainShapeCount> shapes{};
    std::vector<MountainPlacement> placements;  // 1..48, in stored order
};

// Reads and checks every shape and placement; a face's boundary is traced from its lines.
MountainSet parseMountains(std::span<const std::uint8_t> payload);

}  // namespace tvn
