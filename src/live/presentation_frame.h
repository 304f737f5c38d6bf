#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/audio_tick_event.h"
#include "race/opponent/opponent_view_record.h"
#include "race/rules/cockpit_effects_outputs.h"
#include "race/rules/logic_tick.h"
#include "race/rules/wheel_animation_state.h"
#include "race/track/presentation_pose.h"
#include "race/track/track_records.h"
#include "records/enhanced/enhanced_clock.h"
#include "render/cockpit/cockpit_panel_image.h"
#include "render/layers/chain_objects.h"
#include "render/layers/message_overlay.h"
#include "render/layers/wheel_animation.h"
#include "render/layers/wheel_sprite_placements.h"
#include "render/near/near_track_frame.h"
#include "render/track/track_draw_list.h"
#include "render/track/track_mesh.h"

namespace tvn {

namespace runtime {

// The track of one tick on the moving-bridge track, whose sections move from tick to tick: the
// track data as the bridge left it, the mesh rebuilt from that tick's sections and its walls.
// Shared by the frames that show that tick; never changed once built.
struct TrackPresentationSnapshot {
    TrackProgressData track;
    TrackMesh mesh;
    std::vector<SidewallQuad> sidewalls;
    TrackMeshSource meshSource;  // with the far limits of the race start
};

}  // namespace runtime

// What re-locates the camera on the track when the near track is rebuilt for a moved view.
struct ProgressCameraKey {
    std::uint16_t pitch = 0;
    std::uint16_t yaw = 0;
    std::uint16_t cameraHeight = 0;
    std::uint8_t headingByte = 0;  // b 0x1BC4B
    std::uint8_t angleByte = 0;    // b 0x1BC45

    friend bool operator==(const ProgressCameraKey&, const ProgressCameraKey&) = default;
};

// One tick as the picture and the sound see it: everything its picture needs, taken once when
// the tick runs so that drawing never reads the race state.
struct PresentationFrame {
    PresentationPose pose;  // blended between ticks and moved by a view request
    // The cockpit's objects with the damage strip and the animation frames; the placements
    // drawn are the pose's, which are blended.
    SoftwareObjectFrame objects;
    AudioTickEvent audio;    // the tick's writes and engine values
    TrackDrawList drawList;  // far track, near track and opponent as painted for this tick
    NearTrackFrameInputs nearInputs;
    NearTrackGeometryState geometryBefore;  // the scene's state before this capture advanced it
    ProgressCameraKey progressCamera;
    OpponentViewRecord opponent;  // its camera slot holds the frame's observer
    std::uint8_t opponentPresent = 0;
    std::array<PanelRows, 2> panelRows{};  // as drawn, and with the held lap time drawn in
    runtime::EnhancedClockCopy clock;      // the tick's start state and changes
    std::array<WheelSpritePlacement, 12> wheelPlacements{};
    // The wheel animation at the start of the tick (0) and after each field step (1..6), and
    // how many field steps the tick took.
    std::array<WheelAnimationState, 7> wheelSlots{};
    std::uint32_t wheelFieldSteps = 0;
    // Only on the moving-bridge track: the track this frame is drawn with.
    std::shared_ptr<const runtime::TrackPresentationSnapshot> track;
    std::uint32_t tick = 0;         // the scene's tick count before this tick
    std::uint32_t controls = 0;     // the control mask the tick ran with
    std::uint32_t restarts = 0;     // restart count after the tick
    std::uint32_t outerAction = 0;  // outer action after the tick
    std::int64_t timeMicros = 0;    // tick x 120,000
    std::uint16_t paintYaw = 0;     // the yaw the painter was given, the pose's yaw
    ParticleList particles;         // after the sparks step
    std::uint8_t particlePhase = 0;
    MessageOverlaySnapshot message;
    std::vector<ChainObjectEntry> chainObjects;

    friend bool operator==(const PresentationFrame&, const PresentationFrame&) = default;
};

// The placements of a frame's objects in the form the pose blends them.
std::array<PoseObjectPlacement, kPoseObjectPlacements> posePlacementsOf(
    const SoftwareObjectFrame& objects);

// A frame's objects placed as a (blended) pose places them.
SoftwareObjectFrame objectsAtPose(const SoftwareObjectFrame& objects, const PresentationPose& pose);

// Two frames may be blended only within one restart and while the race runs.
constexpr bool canInterpolatePresentationFrames(std::uint32_t firstRestarts,
                                                std::uint32_t secondRestarts,
                                                std::uint32_t firstOuterAction,
                                                std::uint32_t secondOuterAction) {
    return firstRestarts == secondRestarts && firstOuterAction == 0 && secondOuterAction == 0;
}

constexpr bool canInterpolatePresentationFrames(const PresentationFrame& older,
                                                const PresentationFrame& newer) {
    return canInterpolatePresentationFrames(older.restarts, newer.restarts, older.outerAction,
                                            newer.outerAction);
}

}  // namespace tvn
