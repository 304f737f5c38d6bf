/*
 * Turns the race state a tick leaves behind into a PresentationFrame that can be drawn later
 * without reading that state again. capturePresentationFrame goes first: it reads the camera and
 * near-track values from the RAM image, builds and paints the near track, and hands the advanced
 * geometry state back to the scene for the next tick. captureFrameExtras then fills in further
 * fields of the same frame. Two small converters carry the cockpit object placements into the
 * pose, where they can be blended, and back again.
 */
#include "live/presentation_capture.h"

#include "common/image_map/car_addresses.h"
#include "common/image_map/opponent_addresses.h"
#include "common/image_map/presentation_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "live/live_session.h"
#include "live/native_race_scene.h"
#include "race/track/observer_transform_builder.h"
#include "race/track/track_mesh_source.h"
#include "race/track/track_progress_state.h"
#include "render/track/race_frame_assembly.h"
#include "render/track/track_mesh_capture.h"

namespace tvn {
namespace {

// The track whose bridge moves: its frames each carry the track as that tick left it.
constexpr std::uint8_t kMovingBridgeTrack = 5;

// The segment count, cells and sections come from the live image; the rest of the mesh source
// stays the session's, which holds the far limits of the race start. The merge must be finished
// before the mesh is built, and the walls are built from that mesh, so all three describe the same
// bridge position.
std::shared_ptr<const runtime::TrackPresentationSnapshot> bridgeSnapshot(
    const LiveSession& session, const NativeRaceScene& scene) {
    const ChipRamImage& image = scene.state.image;
    auto snapshot = std::make_shared<runtime::TrackPresentationSnapshot>();
    snapshot->track = scene.state.trackProgress;
    const TrackMeshSource captured = captureTrackMeshSource(image);
    snapshot->meshSource = session.trackPresentation().meshSource;
    snapshot->meshSource.segmentCount = captured.segmentCount;
    snapshot->meshSource.segmentCells = captured.segmentCells;
    snapshot->meshSource.sections = captured.sections;
    snapshot->mesh = buildTrackMesh(snapshot->meshSource);
    snapshot->sidewalls = buildSidewallMesh(snapshot->mesh, sidewallPaletteOf(image));
    return snapshot;
}

// `head` must already hold this tick's progress, because the side choice and edge offset are taken
// from it. rebuildNearTrackForView later replaces just those two for a moved camera and keeps the
// other values as captured here.
NearPainterRecord painterRecordOf(const ChipRamImage& image, const ChipRamImage& startImage,
                                  const TrackProgressState& head) {
    NearPainterRecord painter;
    painter.minQueueOffset = image.readWord(presentation_address::kNearMinQueueOffset);
    painter.splitSides = image.readByte(car_address::kByte1BB9A);
    painter.edgeLineSource = image.readByte(car_address::kCrashCounter);
    painter.sideChoice = head.edgeFlags;
    painter.edgeOffset = static_cast<std::int16_t>(head.edgeOffset);
    // The side colours are the race start's: the live image's may be changed by the race.
    painter.sidePalette = startImage.readByte(track_address::kSidewallColour);
    painter.sidePaletteAlternate = startImage.readByte(track_address::kRoadColour);
    painter.sidePaletteFlag = 0;
    return painter;
}

}  // namespace

std::array<PoseObjectPlacement, kPoseObjectPlacements> posePlacementsOf(
    const SoftwareObjectFrame& objects) {
    std::array<PoseObjectPlacement, kPoseObjectPlacements> placements{};
    for (std::size_t k = 0; k < placements.size(); ++k) {
        const ObjectPlacement& p = objects.placements[k];
        placements[k] = {p.x, p.y, p.width, p.height};
    }
    return placements;
}

// Works on a copy, so the captured frame keeps its own placements while damage strip and animation
// frames carry over. The loop runs over the object frame's placements and posePlacementsOf runs
// over the pose's, so the two arrays must stay the same length.
SoftwareObjectFrame objectsAtPose(const SoftwareObjectFrame& objects,
                                  const PresentationPose& pose) {
    SoftwareObjectFrame placed = objects;
    for (std::size_t k = 0; k < placed.placements.size(); ++k) {
        const PoseObjectPlacement& p = pose.objects[k];
        placed.placements[k] = {p.x, p.y, p.width, p.height};
    }
    return placed;
}

// Works through the tick in dependency order: pose, near-track inputs, geometry, opponent, draw
// list. The single write to the scene is the last step before the return.
PresentationFrame capturePresentationFrame(const LiveSession& session, NativeRaceScene& scene,
                                           std::uint32_t tick, std::uint32_t controls) {
    const ChipRamImage& image = scene.state.image;
    PresentationFrame frame;
    frame.tick = tick;
    frame.controls = controls;
    // The tick is widened to 64 bits before multiplying: at 120,000 microseconds a tick, tick
    // 40,000 gives 4,800,000,000, which no longer fits in 32 bits.
    frame.timeMicros = std::int64_t{tick} * kTickMicroseconds;
    // On other tracks frame.track stays null, and the null is what tells later code to use the
    // session's fixed track.
    if (image.readByte(track_address::kTrackId) == kMovingBridgeTrack) {
        frame.track = bridgeSnapshot(session, scene);
    }

    PresentationPose& pose = frame.pose;
    pose.cameraX = image.readLong(car_address::kWorldX);
    pose.cameraY = image.readLong(car_address::kWorldY);
    pose.cameraZ = image.readLong(car_address::kWorldZ);
    pose.pitch = image.readWord(car_address::kPitch);
    pose.yaw = image.readWord(car_address::kHeading);
    pose.roll = image.readWord(car_address::kRoll);
    pose.cameraHeight = image.readWord(car_address::kCameraHeight);
    frame.paintYaw = pose.yaw;
    pose.observer = buildObserverTransform({pose.cameraX, pose.cameraY, pose.cameraZ, pose.pitch,
                                            pose.yaw, pose.roll, pose.cameraHeight},
                                           session.quarterCosine());
    // The original's own pitch offset and roll terms, not the ones rebuilt from the angles.
    pose.observer.pitchOffset =
        static_cast<std::int16_t>(image.readWord(car_address::kPitchOffset));
    // These overwrite what buildObserverTransform computed, so they must follow it and come before
    // the observer is copied into the near inputs and the opponent's camera slot. The words are
    // read as signed: 0xFFFF is -1, not 65535.
    pose.observer.rollSine = static_cast<std::int16_t>(image.readWord(car_address::kRollSine));
    pose.observer.rollCosine = static_cast<std::int16_t>(image.readWord(car_address::kRollCosine));

    NearTrackFrameInputs& inputs = frame.nearInputs;
    inputs.head = readNearTrackFrameInputs(image);
    inputs.transform = pose.observer;
    if (scene.state.progressValid == 0) {
        inputs.head.aheadStep1 = 0;  // draw every point: the car is on no segment
    }
    // Needs inputs.head filled in first, and takes the start image as well because the side
    // colours come from there.
    inputs.painter = painterRecordOf(image, scene.startImage, inputs.head);
    inputs.opponentMode = image.readByte(season_address::kOpponentMode);
    inputs.opponentSegment = image.readByte(opponent_address::kOpponentBehindSegment);
    inputs.opponentPoint = image.readByte(opponent_address::kBehindPointProgress);
    inputs.opponentWord =
        static_cast<std::int16_t>(image.readWord(opponent_address::kLargestCompression));

    // Saved before the geometry advances, so that rebuildNearTrackForView can paint this tick
    // again from the same starting state, however far the scene has moved on.
    frame.geometryBefore = scene.nearGeometry;
    // Angles and bytes the progress step needs as car input; the camera position is not kept here
    // because a rebuild takes it from its pose.
    frame.progressCamera = {pose.pitch, pose.yaw, pose.cameraHeight,
                            image.readByte(car_address::kHeadingByte),
                            image.readByte(car_address::kAngleByte)};

    // Track data and mesh source are picked by the same test, so the geometry and the painter
    // never mix the snapshot with the session's track.
    const TrackProgressData& track =
        frame.track != nullptr ? frame.track->track : session.trackProgress();
    const TrackMeshSource& meshSource =
        frame.track != nullptr ? frame.track->meshSource : session.trackPresentation().meshSource;
    // Built on a copy: a failure before the painter returns leaves the scene's state alone.
    NearTrackGeometryState geometry = scene.nearGeometry;
    const NearTrackFrame nearFrame =
        buildNearTrackFrame(track, session.trackPresentation().firstSectionFlags, inputs, geometry);

    // Bit 7 of the race flags decides: 0x80 or 0x81 gives 1, 0x7F gives 0. When it is 0 the
    // opponent record keeps its default values and the painter is told to leave it out.
    frame.opponentPresent = (image.readByte(race_address::kRaceFlags) & 0x80) != 0 ? 1 : 0;
    if (frame.opponentPresent != 0) {
        frame.opponent = readOpponentViewRecord(image);
        // Replaces the slot read from the image, so the opponent is seen through the same observer
        // as the track.
        frame.opponent.cameraSlot = pose.observer;
    }
    frame.drawList =
        paintTrackFrame(nearFrame, inputs.painter, session.renderTables(), meshSource, geometry,
                        session.trackPresentation().mountains, frame.paintYaw, pose.observer,
                        frame.opponent, frame.opponentPresent != 0);
    // Committed after painting has succeeded. The next capture starts from this state and stores
    // it as its geometryBefore.
    scene.nearGeometry = frame.drawList.state;
    return frame;
}

// Expects the frame capturePresentationFrame returned for the same tick: it also completes the
// pose, with the object placements and the speed, and leaves the track, camera and draw list
// alone.
void captureFrameExtras(const LiveSession& session, const NativeRaceScene& scene,
                        PresentationFrame& frame) {
    const NativeRaceState& state = scene.state;
    const ChipRamImage& image = state.image;
    frame.restarts = state.restartCount;
    frame.outerAction = state.outerAction;
    frame.objects = captureSoftwareObjects(image.bytes());
    // The animation the scene stepped itself, not the image's bytes.
    frame.objects.wheelRotationFrame = scene.wheelAnimationSlots[0].phase;
    frame.objects.flameFrame = scene.flameFrame;
    // Must follow the object capture, since it copies those placements. Drawing then takes them
    // back from the pose through objectsAtPose.
    frame.pose.objects = posePlacementsOf(frame.objects);
    frame.chainObjects = scene.chainObjects;
    // Both variants are stored because the choice between them is made at drawing time, by the
    // session's panel variant.
    frame.panelRows = {scene.cockpitPanel.capturePanelRows(0),
                       scene.cockpitPanel.capturePanelRows(1)};
    frame.clock = scene.enhancedClock.copy();
    frame.wheelPlacements = readWheelSpritePlacements(session.wheelSprites(), image.bytes());
    frame.wheelSlots = scene.wheelAnimationSlots;
    frame.wheelFieldSteps = scene.fieldSteps;
    frame.pose.speed = image.readWord(car_address::kSpeed);
    frame.particles = state.particles;
    frame.particlePhase = state.particlePhase;
    frame.message = scene.messageOverlay;
    // Takes the restart count and outer action from the same state as the frame's own fields, so
    // sound and picture agree on them.
    frame.audio =
        audioTickEventFrom(image, state.registerWriteQueue, state.restartCount, state.outerAction);
}

}  // namespace tvn
