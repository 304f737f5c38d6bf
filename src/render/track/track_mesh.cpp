/*
 * Converts the generated cross-sections into a closed ring of road quads in double precision and
 * hangs a vertical wall under each road edge. buildTrackMesh must run first, as buildSidewallMesh
 * works from its vertices and face indices; both reject bad input by throwing before returning
 * anything.
 */
#include "render/track/track_mesh.h"

#include <stdexcept>

#include "common/image_map/track_addresses.h"

namespace tvn {
namespace {

// The cell's low four bits place x and its high four bits z, in steps of 128; position words count
// sixteenths and height words thirty-seconds. Cell 0x23 with x word 16 gives x = 385, and its z
// starts at 256.
RenderPoint meshPoint(std::uint8_t cell, std::int16_t x, std::int16_t z, std::int16_t y) {
    return RenderPoint{(cell & 0x0F) * 128.0 + x * 0.0625, y * 0.03125,
                       (cell >> 4) * 128.0 + z * 0.0625};
}

const RenderPoint& roadPoint(const TrackMesh& mesh, std::uint32_t index) {
    if (index >= mesh.vertices.size()) {
        throw std::out_of_range("Track side road index outside mesh");
    }
    return mesh.vertices[index];
}

SidewallQuad wallUnder(const RenderPoint& s, const RenderPoint& r, std::uint8_t segment,
                       std::uint8_t colour) {
    // The foot stays at height word 512 whatever the height of the road.
    constexpr double kFoot = 16.0;
    return SidewallQuad{
        {s, r, RenderPoint{r.x, kFoot, r.z}, RenderPoint{s.x, kFoot, s.z}}, segment, colour};
}

}  // namespace

TrackSidePalette sidewallPaletteOf(const ChipRamImage& image) {
    // The trailing 0 switches the side colour off in sideFaceColour.
    return TrackSidePalette{image.readByte(track_address::kSidewallColour),
                            image.readByte(track_address::kRoadColour), 0};
}

TrackMesh buildTrackMesh(const TrackMeshSource& source) {
    // With a single section the closing face would join that section to itself.
    if (source.segmentCount == 0 || source.segmentCount > 100 || source.sections.size() < 2) {
        throw std::invalid_argument(
            "Track mesh requires loaded segments and at least two cross-sections");
    }
    const std::size_t count = source.sections.size();
    TrackMesh mesh;
    mesh.vertices.reserve(2 * count);
    mesh.faces.reserve(count);
    for (const TrackCrossSection& section : source.sections) {
        if (section.segment >= source.segmentCount) {
            throw std::out_of_range("Track mesh section references an unloaded segment");
        }
        const std::uint8_t cell = source.segmentCells[section.segment];
        mesh.vertices.push_back(meshPoint(cell, section.x0, section.z0, section.y0));
        mesh.vertices.push_back(meshPoint(cell, section.x1, section.z1, section.y1));
    }
    for (std::size_t i = 0; i < count; ++i) {
        // The modulo closes the loop: with 3 sections the last face joins section 2 to section 0
        // and gets indices 4, 0, 1, 5.
        const std::size_t n = (i + 1) % count;
        const TrackCrossSection& towards = source.sections[n];
        mesh.faces.push_back(TrackMeshFace{
            static_cast<std::uint32_t>(2 * i), static_cast<std::uint32_t>(2 * n),
            static_cast<std::uint32_t>(2 * n + 1), static_cast<std::uint32_t>(2 * i + 1),
            towards.segment, towards.sectionFlags});
    }
    return mesh;
}

std::vector<SidewallQuad> buildSidewallMesh(const TrackMesh& mesh,
                                            const TrackSidePalette& palette) {
    if (palette.sideColour > 15 || palette.oddSegmentColour > 15) {
        throw std::invalid_argument("Track side palette index exceeds15");
    }
    std::vector<SidewallQuad> quads;
    quads.reserve(2 * mesh.faces.size());
    for (const TrackMeshFace& face : mesh.faces) {
        // Passing false keeps sideColour out of the choice: even segments get 15, odd ones
        // oddSegmentColour.
        const std::uint8_t colour = sideFaceColour(face.segment, palette, false);
        quads.push_back(
            wallUnder(roadPoint(mesh, face.a), roadPoint(mesh, face.b), face.segment, colour));
        // The second edge runs from d to c, so both walls head towards the next section.
        quads.push_back(
            wallUnder(roadPoint(mesh, face.d), roadPoint(mesh, face.c), face.segment, colour));
    }
    return quads;
}

}  // namespace tvn
