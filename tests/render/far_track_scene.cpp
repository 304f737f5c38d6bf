/*
 * Builds the inputs the far-track tests hand to `buildFarTrack`: a generated road mesh, and the
 * geometry state and frame a finished near track leaves behind, which tests may alter before the
 * call.
 */
#include "far_track_scene.h"

namespace tvn::render_test {

TrackMeshSource straightRoad(std::uint8_t segments, std::uint8_t sectionsPerSegment,
                             std::uint8_t farLimit) {
    TrackMeshSource source;
    source.segmentCount = segments;
    for (std::uint8_t s = 0; s < segments; ++s) {
        // The row sits in the high four bits and wraps after 16, so segment 17 gets 0x10, the same
        // cell as segment 1.
        source.segmentCells[s] = static_cast<std::uint8_t>((s % 16) << 4);
        source.farLimits[s] = farLimit;
        for (std::uint8_t k = 0; k < sectionsPerSegment; ++k) {
            const auto z = static_cast<std::int16_t>(512 * (k % 4));
            source.sections.push_back(
                {s, static_cast<std::uint8_t>(k == 0 ? 0x01 : 0x00), 896, z, 0, 1152, z, 0});
        }
    }
    return source;
}

FarScene farScene(const NearViewPadding& view, std::uint16_t queueEnd) {
    FarScene scene;
    TrackProgressState& head = scene.state.head.block;
    head.fineX = 0xFC;  // the cell origin lies 1,024 to the left
    head.eyeHeight = 1024;
    head.examinedSegment = 3;
    scene.state.head.transform.rollCosine = 0x7FFF;
    scene.state.padX = view.padX;
    scene.state.padTop = view.padTop;
    scene.state.padBottom = view.padBottom;
    scene.state.lowerVertices[0] = NearVertex{0, 110, 100, 0.5, {-1.0, 16.0, 2.0}};
    scene.state.lowerVertices[1] = NearVertex{0, 146, 100, 0.5, {1.0, 16.0, 2.0}};
    const bool wide = view.padX != 0 || view.padTop != 0 || view.padBottom != 0;
    // A block spans 32 offsets, so a queue end of 320 makes block 10 the next one to fill.
    scene.frame.blocks.resize(wide ? 92 : 48);
    scene.frame.queueEnd = queueEnd;
    scene.frame.fillTotal = 400;
    scene.frame.padX = view.padX;
    scene.frame.padTop = view.padTop;
    scene.frame.padBottom = view.padBottom;
    // Matches no segment on roads of fewer than 100 segments, so tests wanting an opponent set
    // their own.
    scene.frame.opponentSegment = 99;
    return scene;
}

}  // namespace tvn::render_test
