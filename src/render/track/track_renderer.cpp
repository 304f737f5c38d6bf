/*
 * Paints the 3D area of one picture in passes over the canvas, later passes covering earlier ones.
 * The mesh and cross-line passes leave out segments the draw list claims, so that these are left
 * to its commands. The passes share the renderer's per-pixel buffers, which outlive the call:
 * renderTrackView first clears what the previous call left, using the size and boxes stored beside
 * them. Those must therefore stay in step with the buffers.
 */
#include "render/track/track_renderer.h"

#include <algorithm>
#include <stdexcept>

#include "render/far/far_track_horizon.h"
#include "render/layers/layer_pixel_spans.h"
#include "render/near/near_command_fill.h"
#include "render/track/track_face_colours.h"
#include "render/viewport/viewport_raster.h"

namespace tvn {
namespace {

constexpr std::int32_t kSkyEntry = 7;
constexpr std::int32_t kGroundEntry = 13;
constexpr std::int32_t kCrossLineEntry = 15;

// The draw list claims a segment when its own commands paint it.
bool claimed(const TrackDrawList* list, std::uint8_t segment) {
    // Without a list, or for a segment beyond its flags, the answer is no and the mesh paints the
    // segment.
    return list != nullptr && segment < list->segmentFlags.size() &&
           list->segmentFlags[segment] != 0;
}

const RenderPoint& meshVertex(const TrackMesh& mesh, std::uint32_t index) {
    if (index >= mesh.vertices.size()) {
        throw std::out_of_range("Road face index outside mesh");
    }
    return mesh.vertices[index];
}

// Splits the area along the line through two horizon points. A pixel's side is the sign of a cross
// product, and instead of testing every pixel, a row is searched for the one column where that
// sign changes.
void paintSkyAndGround(const ViewportTarget& target, const TrackViewScene& scene) {
    const RenderViewport& viewport = target.viewport;
    const std::uint8_t flag = scene.drawList != nullptr ? scene.drawList->horizonFlag : 0;
    const NearEdgePoint left = horizonPoint(scene.observer, flag, -1280);
    const NearEdgePoint right = horizonPoint(scene.observer, flag, 1280);
    const double p1x = left.x + viewport.padding;
    const double p1y = left.y + viewport.verticalOffset();
    const double p2x = right.x + viewport.padding;
    const double p2y = right.y + viewport.verticalOffset();
    const auto sky = static_cast<std::uint32_t>(scene.palette[kSkyEntry]);
    const auto ground = static_cast<std::uint32_t>(scene.palette[kGroundEntry]);
    const auto isSky = [&](std::int32_t x, std::int32_t y) {
        // For a level horizon at y 100 with p1x below p2x, e is positive for y under 100 and 0 on
        // the line, so the line's own row is ground.
        const double e = (x - p1x) * (p2y - p1y) - (y - p1y) * (p2x - p1x);
        return e > 0.0;
    };
    const std::int32_t width = viewport.width();
    std::int32_t guess = width / 2;
    for (std::int32_t y = 0; y < viewport.height(); ++y) {
        // Along a row every rounding step of the edge function is monotone in x, so the side
        // changes at most once: find that column with the same expression, then fill two runs.
        // The column lies near the row above's, so the search is narrowed from there first by
        // steps that double, before it halves what is left: the one column either way.
        const bool firstSky = isSky(0, y);
        // low is a column on the same side as column 0; high is on the other side, or is width
        // while no such column is known. The steps below keep this true.
        std::int32_t low = 0;
        std::int32_t high = width;
        // A row of one colour leaves guess at width, and the clamp brings it back inside. With
        // width 1 the guess is 1 and both narrowing searches are skipped.
        guess = std::clamp(guess, 1, std::max(1, width - 1));
        if (guess < width && isSky(guess, y) == firstSky) {
            low = guess;
            // With width 320, guess 160 and a change at 170, columns 161, 163 and 167 match, 175
            // does not, and halving between 167 and 175 finds 170. If the loop runs out, high
            // stays at width and the halving covers the rest.
            for (std::int32_t step = 1; low + step < width; step *= 2) {
                if (isSky(low + step, y) != firstSky) {
                    high = low + step;
                    break;
                }
                low += step;
            }
        } else if (guess < width) {
            high = guess;
            for (std::int32_t step = 1; high - step > 0; step *= 2) {
                if (isSky(high - step, y) == firstSky) {
                    low = high - step;
                    break;
                }
                high -= step;
            }
        }
        while (high - low > 1) {
            const std::int32_t middle = low + (high - low) / 2;
            (isSky(middle, y) == firstSky ? low : high) = middle;
        }
        guess = high;
        std::uint32_t* row = &target.pixel(0, y);
        // high is the first column of the other side; on a row of one colour it equals width and
        // the second run is empty.
        fillPixelSpan(row, static_cast<std::size_t>(high), firstSky ? sky : ground);
        fillPixelSpan(row + high, static_cast<std::size_t>(width - high), firstSky ? ground : sky);
    }
}

void paintMountains(const ViewportTarget& target, const TrackViewScene& scene) {
    const RenderViewport& viewport = target.viewport;
    for (const MountainPolygon& polygon : scene.mountains.polygons) {
        // The points array has room for four corners and the palette for 16 colours. Polygons
        // before a bad one are already painted when this throws.
        if (polygon.pointCount < 3 || polygon.pointCount > 4 || polygon.colour > 15) {
            throw std::invalid_argument("Invalid mountain polygon");
        }
        std::array<ViewportVertex, 4> points{};
        for (std::uint8_t k = 0; k < polygon.pointCount; ++k) {
            points[k] = ViewportVertex{
                static_cast<double>(polygon.points[k].x + viewport.padding),
                static_cast<double>(polygon.points[k].y + viewport.verticalOffset()), 0.0};
        }
        fillMountainPolygon(target, std::span(points.data(), polygon.pointCount),
                            scene.palette[polygon.colour]);
    }
}

// Projects the unclaimed faces and walls into one list before the first triangle is drawn, so a
// bad index throws with no road painted yet.
void paintMesh(const ViewportTarget& target, const TrackViewScene& scene) {
    std::vector<ViewportPolygon> work;
    for (const TrackMeshFace& face : scene.mesh.faces) {
        if (claimed(scene.drawList, face.segment)) {
            continue;
        }
        const std::array<RenderPoint, 4> corners = {
            meshVertex(scene.mesh, face.a), meshVertex(scene.mesh, face.b),
            meshVertex(scene.mesh, face.c), meshVertex(scene.mesh, face.d)};
        projectSubdividedQuad(corners, scene.observer, scene.tables, target.viewport,
                              scene.palette[roadFaceColour(face.segment, face.sectionFlags)],
                              SurfaceKind::road, work);
    }
    for (const SidewallQuad& wall : scene.sidewalls) {
        if (claimed(scene.drawList, wall.segment)) {
            continue;
        }
        if (wall.paletteIndex > 15) {
            throw std::invalid_argument("Invalid sidewall palette index");
        }
        projectSubdividedQuad(wall.corners, scene.observer, scene.tables, target.viewport,
                              scene.palette[wall.paletteIndex], SurfaceKind::side, work);
    }
    for (const ViewportPolygon& polygon : work) {
        // A fan round point 0: 5 points give 0-1-2, 0-2-3 and 0-3-4, and fewer than 3 give
        // nothing.
        for (std::uint8_t k = 1; k + 1 < polygon.count; ++k) {
            rasterDepthTriangle(target, polygon.points[0], polygon.points[k], polygon.points[k + 1],
                                polygon.colour, polygon.kind);
        }
    }
}

// Depth is inverted, so z 4 gives 0.25. Raising z to at least 1 rules out a division by zero and
// caps the result at 1, also for a cut end that rounding left just under the plane.
ViewportVertex crossLineEnd(const RenderPoint& world, const TrackViewScene& scene,
                            const RenderViewport& viewport) {
    const RenderProjection projection = projectRenderPoint(world, scene.observer, scene.tables);
    const double z = toObserverView(world, scene.observer).z;
    return ViewportVertex{static_cast<double>(projection.screenX + viewport.padding),
                          static_cast<double>(projection.screenY + viewport.verticalOffset()),
                          1.0 / std::max(z, 1.0)};
}

// A line across the road where a section is flagged, cut at the eye plane when it reaches
// behind the observer.
void paintCrossLines(const ViewportTarget& target, const TrackViewScene& scene) {
    for (const TrackMeshFace& face : scene.mesh.faces) {
        if ((face.sectionFlags & 1) == 0 || claimed(scene.drawList, face.segment)) {
            continue;
        }
        RenderPoint b = meshVertex(scene.mesh, face.b);
        RenderPoint c = meshVertex(scene.mesh, face.c);
        const double zb = toObserverView(b, scene.observer).z;
        const double zc = toObserverView(c, scene.observer).z;
        if (zb < 1.0 && zc < 1.0) {
            continue;
        }
        if (zb < 1.0 || zc < 1.0) {
            // t runs from b to c whichever end is behind: zb -3 and zc 5 give 4 / 8 = 0.5, the
            // midpoint at z 1. Just one end is below 1 here, so zc - zb cannot be 0.
            const double t = (1.0 - zb) / (zc - zb);
            const RenderPoint cut{b.x + (c.x - b.x) * t, b.y + (c.y - b.y) * t,
                                  b.z + (c.z - b.z) * t};
            (zb < 1.0 ? b : c) = cut;
        }
        drawViewportLine(target, crossLineEnd(b, scene, target.viewport),
                         crossLineEnd(c, scene, target.viewport), scene.palette[kCrossLineEntry],
                         true, false);
    }
}

// Commands are painted in list order, so that order is part of the picture. The caller must have
// checked that the scene has a draw list. Only filled commands are given the ghost and the
// opponent's depth.
void paintDrawList(const ViewportTarget& target, const TrackViewScene& scene,
                   const TrackViewGhost& ghost) {
    const RenderViewport& viewport = target.viewport;
    // Handed to every fill in turn, so its storage can be reused.
    std::vector<NearFillCrossing> scratch;
    for (const NearTrackDrawCommand& command : scene.drawList->commands) {
        if (command.colour > 15) {
            throw std::invalid_argument("Near command palette index outside range");
        }
        const std::int32_t colour = scene.palette[command.colour];
        if (command.lineOnly == 0) {
            fillNearCommand(target, command, colour, scene.observer, ghost,
                            scene.drawList->opponentDepth, scratch);
            continue;
        }
        for (const NearPolygonSlot& slot : command.slots) {
            if (slot.visible == 0) {
                continue;
            }
            const auto end = [&](const NearEdgePoint& p) {
                return ViewportVertex{static_cast<double>(p.x + viewport.padding),
                                      static_cast<double>(p.y + viewport.verticalOffset()), 0.0};
            };
            drawViewportLine(target, end(slot.endA), end(slot.endB), colour, false, true);
        }
    }
}

// Resets one per-pixel buffer to `empty` for `viewport`. Outside its box the buffer already
// holds `empty`, in the width x height layout it was last drawn in, so only that box is cleared,
// in that layout; a viewport of another shape then only shrinks or grows the buffer, which on
// a buffer prepared for the widest view touches nothing. A buffer of another size than its
// layout says is cleared whole. The box starts empty again.
template <typename T>
void clearWritten(std::vector<T>& buffer, ViewportBox& written, std::int32_t width,
                  std::int32_t height, const RenderViewport& viewport, T empty) {
    // A renderer without a size yet gives 0, which sends the buffer to the full reset.
    const std::size_t laidOut =
        width > 0 && height > 0 ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height)
                                : 0;
    if (laidOut != 0 && buffer.size() == laidOut) {
        const ViewportBox box = written.within(width, height);
        // Both box ends are inclusive. Rows must be found with the old width: pixel (5, 2) of a
        // 320 wide layout is index 645, which in a 400 wide one is (245, 1).
        for (std::int32_t y = box.y0; y <= box.y1 && box.x0 <= box.x1; ++y) {
            T* row = &buffer[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)];
            std::fill(row + box.x0, row + box.x1 + 1, empty);
        }
        // Every element is empty by now, so a new row width needs no data moved, and growth adds
        // only empty elements.
        buffer.resize(viewport.pixelCount(), empty);
    } else {
        buffer.assign(viewport.pixelCount(), empty);
    }
    // With inclusive ends, an end before the start covers nothing.
    written = ViewportBox{0, 0, -1, -1};
}

}  // namespace

void renderTrackView(TrackRenderer& renderer, const TrackViewScene& scene,
                     std::span<std::uint32_t> canvas, const RenderViewport& viewport,
                     const TrackViewGhost& ghost) {
    checkRenderViewport(viewport);
    // The canvas is measured by rowWidth and the fixed kCanvasHeight, unlike the per-pixel buffers
    // and the coverage, which have the viewport's own pixel count.
    if (canvas.size() !=
        static_cast<std::size_t>(viewport.rowWidth()) * static_cast<std::size_t>(kCanvasHeight)) {
        throw std::invalid_argument("Renderer background dimensions do not match its viewport");
    }
    if (ghost.coverage.has_value() && ghost.coverage->size() != viewport.pixelCount()) {
        throw std::invalid_argument("Track depth mask does not match viewport");
    }
    // The buffers are still laid out in the previous size, so it must be read before the new one
    // is stored.
    const std::int32_t width = renderer.width;
    const std::int32_t height = renderer.height;
    clearWritten(renderer.depth, renderer.depthWritten, width, height, viewport, 0.0F);
    clearWritten(renderer.surfaceMask, renderer.surfaceWritten, width, height, viewport,
                 std::uint8_t{0});
    clearWritten(renderer.lineMask, renderer.lineWritten, width, height, viewport, std::uint8_t{0});
    renderer.width = viewport.width();
    renderer.height = viewport.height();

    const ViewportTarget target{viewport, canvas, renderer};
    paintSkyAndGround(target, scene);
    paintMountains(target, scene);
    paintMesh(target, scene);
    // Cross lines carry a depth, so they follow the mesh that fills the depth buffer; the draw
    // list comes last to lie over all of it.
    paintCrossLines(target, scene);
    if (scene.drawList != nullptr) {
        paintDrawList(target, scene, ghost);
    }
}

// The stored size must match the buffers, and the boxes may be empty only because the buffers are
// all zero: the next clearWritten then finds a valid layout with nothing to clear.
void prepareTrackRenderer(TrackRenderer& renderer, const RenderViewport& viewport) {
    renderer.depth.assign(viewport.pixelCount(), 0.0F);
    renderer.surfaceMask.assign(viewport.pixelCount(), 0);
    renderer.lineMask.assign(viewport.pixelCount(), 0);
    renderer.depthWritten = ViewportBox{0, 0, -1, -1};
    renderer.surfaceWritten = renderer.depthWritten;
    renderer.lineWritten = renderer.depthWritten;
    renderer.width = viewport.width();
    renderer.height = viewport.height();
}

}  // namespace tvn
