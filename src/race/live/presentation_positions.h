#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "race/live/presentation_frame.h"
#include "race/opponent/opponent_view_record.h"
#include "render/track_draw_list.h"

namespace tvn {

class LiveSession;

// A position between the stored frames, clamped to them: the older frame, the fraction past it
// and whether a next frame exists.
struct PresentationPosition {
    std::size_t index = 0;
    double fraction = 0.0;
    bool hasNext = false;
};

// Fails with std::invalid_argument `message` for a position that is not finite or when no frame
// is stored.
PresentationPosition presentationPositionOf(double position, std::size_t frameCount,
                                            const char* message);

// Below this a fraction draws the older frame as it was captured.
inline constexpr double kMinimumBlendFraction = 1e-9;

// The near track of `frame` rebuilt for a pose the frame was not captured with (blended, moved
// or seen in a wider view): the camera is located on the track again and the draw list painted
// from the frame's own geometry state, never the scene's.
TrackDrawList rebuildNearTrackForView(const LiveSession& session, const PresentationPose& pose,
                                      const PresentationFrame& frame,
                                      const std::optional<OpponentViewRecord>& opponent,
                                      std::int32_t padding, std::int32_t topExtension,
                                      std::int32_t bottomExtension);

}  // namespace tvn
