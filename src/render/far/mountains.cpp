/*
 * Decodes the mountain shapes and their placements from the big-endian payload into a MountainSet.
 * A table gives each shape two addresses, one for its main stream and one for a pool of extra
 * values, and readShape moves through both in step. Counts and indices are checked as they are
 * read, so later code can index the shapes directly. Bad data throws, and no partly filled set is
 * returned.
 */
#include "render/far/mountains.h"

#include <stdexcept>

#include "common/image_map/prepared_image_addresses.h"
#include "common/image_map/track_addresses.h"

namespace tvn {
namespace {

// Reads the payload by image address, refusing every byte outside it.
class MountainReader {
public:
    // The span is only borrowed, so the payload must outlive the reader.
    explicit MountainReader(std::span<const std::uint8_t> payload) : payload_(payload) {}

    std::uint8_t byte(std::uint32_t address) const {
        // The lower bound is tested first because the unsigned difference would wrap for a smaller
        // address. Words and long words are built from this call, so each of their bytes is
        // checked.
        if (address < prepared_image_address::kPayloadLoadAddress ||
            address - prepared_image_address::kPayloadLoadAddress >= payload_.size()) {
            throw std::out_of_range("Mountain payload address outside mapped image");
        }
        return payload_[address - prepared_image_address::kPayloadLoadAddress];
    }
    std::uint16_t word(std::uint32_t address) const {
        return static_cast<std::uint16_t>(byte(address) << 8 | byte(address + 1));
    }
    std::uint32_t longWord(std::uint32_t address) const {
        return std::uint32_t{word(address)} << 16 | word(address + 2);
    }

private:
    std::span<const std::uint8_t> payload_;
};

void refuse(const char* message) {
    throw std::invalid_argument(message);
}

// Walks the face's lines from the first end of its first line; each step takes the first
// unused later line that meets the current end.
void traceBoundary(MountainFace& face, const MountainShape& shape) {
    const int n = face.edgeCount;
    // Lines (0,1), (2,0), (1,2) trace as follows: start at 0 with end 1, skip (2,0), take (1,2) to
    // reach 2, then take (2,0) to return to 0. The vertices become 0, 1, 2. The `used` marks stop
    // the walk from going straight back along the line it came by.
    std::array<bool, 4> used{};
    const auto& first = shape.lines[face.lines[0]];
    face.vertices[0] = first[0];
    std::uint8_t t = first[1];
    for (int u = 1; u < n; ++u) {
        face.vertices[u] = t;
        bool found = false;
        for (int k = 1; k < n && !found; ++k) {
            const auto& line = shape.lines[face.lines[k]];
            if (used[k] || (line[0] != t && line[1] != t)) {
                continue;
            }
            t = line[0] == t ? line[1] : line[0];
            used[k] = true;
            found = true;
        }
        if (!found) {
            refuse("Mountain face edges do not form a closed boundary");
        }
    }
    // By now every line of the face has been used once, so ending anywhere but at the start means
    // that they form no loop.
    if (t != face.vertices[0]) {
        refuse("Mountain face boundary is open");
    }
}

MountainShape readShape(const MountainReader& in, std::uint32_t stream, std::uint32_t pool) {
    MountainShape shape;
    const std::uint16_t vertexCount = in.word(stream);
    stream += 2;
    if (vertexCount < 1 || vertexCount > 64) {
        refuse("Invalid original mountain vertex count");
    }
    // A value whose first byte has bit 7 set stands for the next word of the value pool.
    const auto value = [&] {
        // The stream moves on by one word in either case, the pool only when it is used. Bytes 00
        // 14 give 20 directly; 80 00 takes the next pool word, and FF EC there gives -20. Negative
        // values can therefore come only from the pool.
        std::int16_t v = static_cast<std::int16_t>(in.word(stream));
        if ((in.byte(stream) & 0x80) != 0) {
            v = static_cast<std::int16_t>(in.word(pool));
            pool += 2;
        }
        stream += 2;
        return std::int32_t{v};
    };
    for (std::uint16_t i = 0; i < vertexCount; ++i) {
        // x must be read before y, as each read moves the shared cursors.
        const std::int32_t x = value();
        const std::int32_t y = value();
        shape.vertices.push_back({x, y});
    }
    const std::uint8_t lineCount = in.byte(stream++);
    if (lineCount < 1 || lineCount > 64) {
        refuse("Invalid original mountain line count");
    }
    for (std::uint8_t i = 0; i < lineCount; ++i) {
        std::array<std::uint8_t, 2> line{};
        for (auto& end : line) {
            const std::uint8_t stored = in.byte(stream++);
            // Vertex indices are stored doubled: 6 means vertex 3, and an odd byte is refused.
            if ((stored & 1) != 0 || stored / 2 >= vertexCount) {
                refuse("Invalid original mountain line vertex");
            }
            end = static_cast<std::uint8_t>(stored / 2);
        }
        shape.lines.push_back(line);
    }
    const std::uint8_t faceCount = in.byte(stream++);
    if (faceCount < 1 || faceCount > 32) {
        refuse("Invalid original mountain face count");
    }
    for (std::uint8_t i = 0; i < faceCount; ++i) {
        MountainFace face;
        face.colour = in.byte(stream++);
        face.edgeCount = in.byte(stream++);
        if (face.colour > 15 || (face.edgeCount != 3 && face.edgeCount != 4)) {
            refuse("Invalid original mountain face");
        }
        for (int k = 0; k < face.edgeCount; ++k) {
            const std::uint8_t stored = in.byte(stream++);
            if ((stored & 3) != 0 || stored / 4 >= lineCount) {
                refuse("Invalid original mountain face line");
            }
            face.lines[k] = static_cast<std::uint8_t>(stored / 4);
        }
        // Needs the shape's complete line list and this face's line indices, so it runs only after
        // both have been read and checked.
        traceBoundary(face, shape);
        shape.faces.push_back(face);
    }
    return shape;
}

}  // namespace

MountainSet parseMountains(std::span<const std::uint8_t> payload) {
    if (payload.empty()) {
        throw std::invalid_argument("Missing mountain payload");
    }
    const MountainReader in(payload);
    MountainSet set;
    for (std::uint32_t d = 0; d < kMountainShapeCount; ++d) {
        // Each table entry is 8 bytes: the stream address, then the pool address.
        const std::uint32_t entry = track_address::kMountainShapes + 8 * d;
        set.shapes[d] = readShape(in, in.longWord(entry), in.longWord(entry + 4));
    }
    // The fixed address holds a pointer to the list, not the list itself.
    std::uint32_t list = in.longWord(track_address::kMountainPlacementPointer);
    const std::uint8_t count = in.byte(list++);
    if (count < 1 || count > 48) {
        refuse("Invalid original mountain placement count");
    }
    for (std::uint8_t i = 0; i < count; ++i) {
        MountainPlacement placement;
        // The angle needs no check, since all 256 byte values are compass positions.
        placement.angle = in.byte(list++);
        placement.shape = in.byte(list++);
        if (placement.shape >= kMountainShapeCount) {
            refuse("Invalid original mountain shape index");
        }
        set.placements.push_back(placement);
    }
    return set;
}

}  // namespace tvn
