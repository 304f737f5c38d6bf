#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "race/track/observer_transform.h"
#include "render/near_command_depth.h"
#include "render/near_draw_command.h"
#include "render/render_viewport.h"

namespace tvn {

struct ViewportTarget;

// The ghost's depth that one picture's near fills owe the pixels they paint under the ghost's
// coverage. The painter paints a pixel over and over and nothing reads the depth until its
// fills are done, so each pixel keeps only the span of the last fill that owes it a depth, and
// that depth alone is worked out, once the fills are done: the value the last fill would have
// written.
class NearFillDepths {
public:
    // Owed pixels lie inside `box` of the viewport (where the ghost's coverage can be above 0).
    NearFillDepths(const ViewportBox& box, const ObserverTransform& observer, NearRayCache& rays);

    // The depth of a filled command, kept until the depths are settled.
    NearCommandDepth& commandDepth(const NearTrackDrawCommand& command);

    // Pixel (x, row), inside the box, takes `depth`'s depth for the span between the two
    // crossings, unless a later fill owes it another.
    void owe(std::int32_t x, std::int32_t row, NearCommandDepth& depth, NearSpanCrossing left,
             NearSpanCrossing right);

    // Writes each owed depth into the renderer's depth buffer.
    void settle(const ViewportTarget& target) const;

private:
    struct Owed {
        NearCommandDepth* depth = nullptr;
        NearSpanCrossing left;
        NearSpanCrossing right;
    };
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;

    ViewportBox box_;
    std::int32_t boxWidth_ = 0;
    const ObserverTransform& observer_;
    NearRayCache& rays_;
    std::vector<std::unique_ptr<NearCommandDepth>> depths_;
    std::vector<Owed> owed_;
    std::vector<std::uint32_t> lastOwed_;  // per box pixel, row by row: its entry of owed_
};

}  // namespace tvn
