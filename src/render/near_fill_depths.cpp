/*
 * Puts off the ghost's depth arithmetic until a picture's fills are finished. Each fill registers
 * its command through commandDepth and reports painted pixels through owe, which appends an entry
 * and points the pixel at it, so an earlier entry drops out without being evaluated. One final
 * settle walks the box in the same row-by-row layout and evaluates the entries still pointed at.
 */
#include "render/near_fill_depths.h"

#include <algorithm>

#include "render/viewport_raster.h"

namespace tvn {

NearFillDepths::NearFillDepths(const ViewportBox& box, const ObserverTransform& observer,
                               NearRayCache& rays)
    : box_(box), observer_(observer), rays_(rays) {
    if (!box.empty()) {
        boxWidth_ = box.x1 - box.x0 + 1;
        lastOwed_.assign(
            static_cast<std::size_t>(boxWidth_) * static_cast<std::size_t>(box.y1 - box.y0 + 1),
            kNone);
    }
}

NearCommandDepth& NearFillDepths::commandDepth(const NearTrackDrawCommand& command) {
    // Held by pointer because owed_ keeps the address of each depth, which must not move when
    // depths_ grows.
    depths_.push_back(std::make_unique<NearCommandDepth>(command, observer_, &rays_));
    return *depths_.back();
}

void NearFillDepths::owe(std::int32_t x, std::int32_t row, NearCommandDepth& depth,
                         NearSpanCrossing left, NearSpanCrossing right) {
    const std::size_t at =
        static_cast<std::size_t>(row - box_.y0) * static_cast<std::size_t>(boxWidth_) +
        static_cast<std::size_t>(x - box_.x0);
    lastOwed_[at] = static_cast<std::uint32_t>(owed_.size());
    owed_.push_back(Owed{&depth, left, right});
}

void NearFillDepths::settle(const ViewportTarget& target) const {
    const RenderViewport& viewport = target.viewport;
    const double padding = viewport.padding;
    const double verticalOffset = viewport.verticalOffset();
    // Advanced in the inner loop's header, so pixels skipped by continue still count and the index
    // stays in step with x and row.
    std::size_t at = 0;
    for (std::int32_t row = box_.y0; row <= box_.y1 && boxWidth_ > 0; ++row) {
        for (std::int32_t x = box_.x0; x <= box_.x1; ++x, ++at) {
            if (lastOwed_[at] == kNone) {
                continue;
            }
            const Owed& owed = owed_[lastOwed_[at]];
            target.renderer.depth[target.bufferIndex(x, row)] =
                owed.depth->pixelDepth(owed.left, owed.right, x, row, padding, verticalOffset);
        }
    }
}

}  // namespace tvn
