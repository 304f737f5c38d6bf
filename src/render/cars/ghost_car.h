#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "race/track/observer_transform.h"
#include "records/ghost/ghost_pose.h"
#include "render/viewport/render_coordinates.h"
#include "render/viewport/render_viewport.h"

// The translucent ghost car of a recorded lap: a small box model posed in double precision,
// drawn into buffers of its own, faded out as the player comes close, then blended over the
// finished picture except where painted road is in front of it.
namespace tvn {

struct GhostFadeSettings {
    double opacity = 0.0;    // 0..1 at full distance
    double fadeStart = 0.0;  // invisible up to this distance
    double fadeEnd = 0.0;    // full opacity from here on, above fadeStart

    friend bool operator==(const GhostFadeSettings&, const GhostFadeSettings&) = default;
};

// Reused from picture to picture; valid only where the last visible ghost wrote them.
struct GhostRenderBuffers {
    std::vector<float> depth;          // inverse view depth, 0 empty
    std::vector<std::int32_t> colour;  // 0xRRGGBB where depth is above 0
    // Depth is 0 outside this box of a viewport `writtenWidth` wide, so that the next picture
    // clears only the box (the ghost is small against the wide views).
    ViewportBox written;
    std::int32_t writtenWidth = 0;
};

struct GhostRenderResult {
    double alpha = 0.0;
    RenderViewport viewport;
    bool covered = false;  // some ghost pixel was drawn: the buffers' depth is its coverage
    ViewportBox box;       // every pixel of depth above 0 lies inside

    std::optional<std::span<const float>> coverage(const GhostRenderBuffers& buffers) const {
        if (!covered) {
            return std::nullopt;
        }
        return std::span<const float>(buffers.depth);
    }
};

struct GhostModelFace {
    std::array<std::uint8_t, 4> corners{};
    std::int32_t colour = 0;
};

// The posed model: eight corners, two axles (each two ends), six faces.
struct GhostModel {
    std::array<RenderPoint, 8> vertices{};
    std::array<std::array<RenderPoint, 2>, 2> axles{};
    std::array<GhostModelFace, 6> faces{};
};

inline constexpr std::int32_t kGhostWheelColour = 0x286779;

// Fails with std::invalid_argument "Ghost position must be finite" for a position or height
// offset that is not finite or an offset below 0.
GhostModel buildGhostModel(const runtime::GhostPose& pose);

// Renders the ghost into `buffers`; nothing is drawn (and the buffers keep what they held) when
// the observer is within the fade start distance. Fails with std::invalid_argument "Invalid
// ghost presentation settings" for a viewport outside the views or fade settings out of range.
GhostRenderResult renderGhostCar(GhostRenderBuffers& buffers, const runtime::GhostPose& pose,
                                 const GhostFadeSettings& settings,
                                 const ObserverTransform& observer, const PolarTables& tables,
                                 const RenderViewport& viewport);

// Gives the buffers the size of `viewport` with no ghost drawn, as a race begins: a first
// picture in that viewport or a smaller one then neither allocates nor clears whole buffers.
void prepareGhostBuffers(GhostRenderBuffers& buffers, const RenderViewport& viewport);

// Blends the ghost over the canvas (rowWidth x 200). With the track's depth, a ghost pixel under
// road or side wall disappears unless the ghost is nearer than the painted surface (0.2 %
// slack); without it the ghost lies over everything. Fails with std::invalid_argument "Ghost
// buffers do not match viewport" or "Painted depth does not match viewport".
void compositeGhost(const GhostRenderBuffers& buffers, const GhostRenderResult& result,
                    std::span<std::uint32_t> canvas, std::span<const std::uint8_t> surfaceMask,
                    std::optional<std::span<const float>> trackDepth);

}  // namespace tvn
