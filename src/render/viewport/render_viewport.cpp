/*
 * Rejects viewport settings whose padding or height falls outside the supported range.
 */
#include "render/viewport/render_viewport.h"

#include <stdexcept>

namespace tvn {

void checkRenderViewport(const RenderViewport& viewport) {
    if (viewport.padding < 0 || viewport.padding > 304) {
        throw std::invalid_argument("Invalid render viewport padding");
    }
    // 144 is the full-width height, applied to both modes.
    if (viewport.extraHeight < 0 ||
        144 + viewport.extraHeight > static_cast<std::int32_t>(kCanvasHeight)) {
        throw std::invalid_argument("Invalid render viewport height");
    }
}

}  // namespace tvn
