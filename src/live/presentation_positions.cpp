/*
 * Turns a playback position into what is to be drawn, and repaints the near track when the camera
 * differs from the captured one. A position is first split into a frame index and a fraction, then
 * checked against the blending rule. The rebuild works on copies of the frame's inputs and
 * geometry, so frames and scene stay unchanged and may be drawn repeatedly.
 */
#include "live/presentation_positions.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "live/live_session.h"
#include "race/track/track_progress.h"
#include "render/near/near_track_frame.h"
#include "render/track/race_frame_assembly.h"

namespace tvn {

PresentationPosition presentationPositionOf(double position, std::size_t frameCount,
                                            const char* message) {
    // Checked before the clamp: NaN would pass through it, and a count of 0 would make frameCount
    // - 1 wrap round to a huge value.
    if (!std::isfinite(position) || frameCount == 0) {
        throw std::invalid_argument(message);
    }
    const double p = std::clamp(position, 0.0, static_cast<double>(frameCount - 1));
    PresentationPosition result;
    // With 10 frames, position 2.25 gives index 2, fraction 0.25 and a next frame; position 12 is
    // clamped to 9 and gives index 9, fraction 0 and no next frame.
    result.index = static_cast<std::size_t>(std::floor(p));
    result.fraction = p - static_cast<double>(result.index);
    result.hasNext = result.index + 1 < frameCount;
    return result;
}

PresentationBlend presentationBlendOf(const PresentationPosition& at, bool pairMayBlend) {
    PresentationBlend blend;
    blend.index = at.index;
    // A fraction of 5e-10 in a pair that may blend is kept but leaves `blended` false; in a pair
    // that may not, even 0.5 becomes 0.
    if (at.hasNext && pairMayBlend) {
        blend.fraction = at.fraction;
        blend.blended = at.fraction >= kMinimumBlendFraction;
    }
    return blend;
}

TrackDrawList rebuildNearTrackForView(const LiveSession& session, const PresentationPose& pose,
                                      const PresentationFrame& frame,
                                      const std::optional<OpponentViewRecord>& opponent,
                                      std::int32_t padding, std::int32_t topExtension,
                                      std::int32_t bottomExtension) {
    NearTrackFrameInputs inputs = frame.nearInputs;
    NearTrackGeometryState geometry = frame.geometryBefore;
    geometry.padX = padding;
    geometry.padTop = topExtension;
    geometry.padBottom = bottomExtension;
    const TrackProgressData& track =
        frame.track != nullptr ? frame.track->track : session.trackProgress();
    const TrackMeshSource& meshSource =
        frame.track != nullptr ? frame.track->meshSource : session.trackPresentation().meshSource;

    // A reference into the local copy: the changes below reach the geometry builder through
    // `inputs` without touching the frame.
    TrackProgressState& head = inputs.head;
    head.worldX = pose.cameraX;
    head.worldY = pose.cameraY;
    head.worldZ = pose.cameraZ;
    const ProgressCameraKey& key = frame.progressCamera;
    // The last word joins two bytes, angle byte high: 0x12 and 0x34 give 0x1234.
    const TrackProgressCarWords car{
        pose.pitch, pose.yaw, pose.cameraHeight,
        static_cast<std::uint16_t>((key.angleByte << 8) | key.headingByte)};
    if (!stepTrackProgress(track, car, head)) {
        head.aheadStep1 = 0;  // draw every point: the camera is on no segment
    }
    head.eyeHeight = static_cast<std::uint16_t>(pose.observer.eyeHeight);
    inputs.transform = pose.observer;
    // Read after the progress step, which works on `head` for the moved camera; the painter's
    // colours and other captured values stay.
    inputs.painter.sideChoice = head.edgeFlags;
    inputs.painter.edgeOffset = static_cast<std::int16_t>(head.edgeOffset);

    const NearTrackFrame nearFrame =
        buildNearTrackFrame(track, session.trackPresentation().firstSectionFlags, inputs, geometry);
    // Without an opponent an empty record fills the parameter and the false flag keeps it from
    // being painted.
    return paintTrackFrame(nearFrame, inputs.painter, session.renderTables(), meshSource, geometry,
                           session.trackPresentation().mountains, pose.yaw, pose.observer,
                           opponent.value_or(OpponentViewRecord{}), opponent.has_value());
}

}  // namespace tvn
