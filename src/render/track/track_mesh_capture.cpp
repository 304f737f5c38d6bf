/*
 * Reads the per-segment far-limit bytes out of the image and picks each segment's first flag byte
 * from the section stream.
 */
#include "render/track/track_mesh_capture.h"

#include "common/image_map/track_addresses.h"

namespace tvn {
using namespace track_address;

std::array<std::uint8_t, 100> readFarLimits(const ChipRamImage& image) {
    std::array<std::uint8_t, 100> limits{};
    for (std::uint32_t i = 0; i < limits.size(); ++i) {
        limits[i] = image.readByte(kDisplayBytes + i);
    }
    return limits;
}

std::array<std::uint8_t, 100> firstSectionFlags(const TrackMeshSource& source) {
    std::array<std::uint8_t, 100> flags{};
    std::array<bool, 100> seen{};
    for (const TrackCrossSection& section : source.sections) {
        // A first flag byte may itself be 0, so a separate seen mark is needed; segments of 100
        // and up are skipped.
        if (section.segment < flags.size() && !seen[section.segment]) {
            seen[section.segment] = true;
            flags[section.segment] = section.sectionFlags;
        }
    }
    return flags;
}

}  // namespace tvn
