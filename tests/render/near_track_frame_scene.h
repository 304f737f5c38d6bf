#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "race/opponent/opponent_view_record.h"
#include "render/far/mountains.h"
#include "render/near/near_draw_command.h"
#include "render/near/near_track_frame.h"
#include "render/track/track_draw_list.h"
#include "render/track/track_mesh.h"

// Small near-track scenes on the synthetic lap (track 0: segments 0..3 run straight along +z in
// column 2, segment 4 turns), and a readable text form of what the painter makes of them.
namespace tvn::render_test {

// The four views a frame is painted for, as view paddings of the near track.
struct NamedView {
    const char* name;
    NearViewPadding padding;
};
inline constexpr std::array<NamedView, 4> kViews = {{
    {"original", {0, 0, 0}},
    {"extended", {32, 16, 0}},
    {"widescreen", {88, 16, 56}},
    {"ultrawide", {304, 16, 56}},
}};

struct NearScene {
    TrackProgressData track;
    // Per segment, the flags of its first section in the generated stream.
    std::array<std::uint8_t, 100> linkFlags{};
    NearTrackFrameInputs inputs;
    NearTrackGeometryState state;
    TrackMeshSource mesh;       // the lap's generated sections and far limits
    MountainSet mountains;      // the synthetic payload's mountains
    std::uint16_t heading = 0;  // the camera's yaw
};

// The opponent car standing on the road about 1,500 to 1,800 plan units ahead of the observer,
// 200 wide, its distance word 500 and its roof shown.
OpponentViewRecord opponentAhead();

// The observer (camera) at world (x, z), 0x100000 high, with the given heading and pitch; its
// progress state stepped on the lap so that the head block is the one the race would hold.
NearScene nearSceneAt(std::uint32_t x, std::uint32_t z, std::uint16_t heading, std::uint16_t pitch,
                      const NearViewPadding& view);

// The frame's summary fields, then its commands.
std::string dumpTrackDrawList(const TrackDrawList& list);

// One line per command: kind, colour, span, segments and the screen ends of every edge.
std::string dumpNearCommands(const std::vector<NearTrackDrawCommand>& commands);

// Compares `text` with tests/render/goldens/<name>.txt; with TVN_UPDATE_GOLDENS=1 in the
// environment the file is written instead. Returns "" when they match, else a description.
std::string compareWithGolden(const std::string& name, const std::string& text);

}  // namespace tvn::render_test
