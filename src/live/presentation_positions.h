#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "live/presentation_frame.h"
#include "race/opponent/opponent_view_record.h"
#include "render/track/track_draw_list.h"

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

// How a picture at a position is drawn: from the older frame alone, or blended with the next
// one at the fraction. The fraction is kept wherever the pair may be blended (it still picks the
// wheel sprites' field) and is 0 where it may not.
struct PresentationBlend {
    std::size_t index = 0;
    double fraction = 0.0;
    bool blended = false;

    friend bool operator==(const PresentationBlend&, const PresentationBlend&) = default;
};

// The one rule of every picture at a position: a next frame must exist, the pair must be one
// that `canInterpolatePresentationFrames` accepts, and the fraction must be at least
// kMinimumBlendFraction. The threshold belongs to the blend: a fraction of exactly 1e-9 blends,
// in the original view and in every other request alike.
PresentationBlend presentationBlendOf(const PresentationPosition& at, bool pairMayBlend);

// The near track of `frame` rebuilt for a pose the frame was not captured with (blended, moved
// or seen in a wider view): the camera is located on the track again and the draw list painted
// from the frame's own geometry state, never the scene's.
TrackDrawList rebuildNearTrackForView(const LiveSession& session, const PresentationPose& pose,
                                      const PresentationFrame& frame,
                                      const std::optional<OpponentViewRecord>& opponent,
                                      std::int32_t padding, std::int32_t topExtension,
                                      std::int32_t bottomExtension);

}  // namespace tvn
