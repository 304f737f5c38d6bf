/*
 * Draws a translucent box car at a recorded pose and blends it over a finished picture. The model
 * is posed in world space, its faces are cut into small pieces, projected and rasterised with a
 * depth test into buffers of the ghost's own, and the wheels are added as flat quads. Rendering
 * returns the opacity and the box of drawn pixels, and the blend needs that result together with
 * the same, unchanged buffers. The buffers also remember which box was written and in which row
 * width, so that the next picture clears only that part.
 */
#include "render/cars/ghost_car.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

#include "render/cars/opponent_car_model_frame.h"
#include "render/track/track_renderer.h"
#include "render/viewport/viewport_raster.h"

namespace tvn {
namespace {

// std::lround of a channel mix, 0..255, without the library call the blend made per channel:
// the truncation is exact and so is the fraction it leaves, so halves round up as lround's do.
std::uint32_t roundedChannel(double value) {
    // The cast needs a value that is not negative, which the blend's sums of products give. For
    // example 127.5 leaves 0.5 after truncation and becomes 128.
    auto whole = static_cast<std::uint32_t>(value);
    if (value - static_cast<double>(whole) >= 0.5) {
        ++whole;
    }
    return whole;
}

// Model coordinates: x to the side, y up in height units, z along the car. Tall at the -z end.
constexpr std::array<RenderPoint, 8> kModelVertices = {{
    {-1.265625, 2.515625, -3.78125},
    {-0.94921875, 6.3125, -3.78125},
    {0.94921875, 6.3125, -3.78125},
    {1.265625, 2.515625, -3.78125},
    {-1.265625, 2.515625, 3.78125},
    {-1.265625, 3.78125, 3.78125},
    {1.265625, 3.78125, 3.78125},
    {1.265625, 2.515625, 3.78125},
}};

constexpr std::int32_t kLight = 0x9FF5FF;
constexpr std::int32_t kShade = 0x55D9EF;
// The corners of each face go round its rim, because the face is later interpolated between the
// sides 0-1 and 3-2. A crosswise order would fold it.
constexpr std::array<GhostModelFace, 6> kModelFaces = {{
    {{0, 3, 2, 1}, kLight},
    {{4, 5, 6, 7}, kShade},
    {{1, 2, 6, 5}, kLight},
    {{0, 1, 5, 4}, kShade},
    {{3, 7, 6, 2}, kShade},
    {{0, 4, 7, 3}, kShade},
}};

// Each axle reaches to twice the body's half width, 2 x 1.265625 = 2.53125, so the wheels stand
// out at both sides. There is one axle at each end of the box.
constexpr std::array<std::array<RenderPoint, 2>, 2> kModelAxles = {{
    {{{-2.53125, 3.78125, 3.78125}, {2.53125, 3.78125, 3.78125}}},
    {{{-2.53125, 3.78125, -3.78125}, {2.53125, 3.78125, -3.78125}}},
}};

// A full turn is 65,536 steps, so 16,384 gives pi / 2.
double radians(std::uint16_t angle) {
    return angle * 2.0 * std::numbers::pi / 65536.0;
}

struct GhostAngles {
    double cy, sy, cp, sp, cr, sr;
};

// Applies roll, then pitch, then yaw, and then moves the point to the pose. Heights count two
// units to one unit of x and z, so y is halved before the rotations and doubled after them, or a
// tilted car would be distorted. Without tilt a model height of 6.3125 becomes 3.15625 and comes
// back as 6.3125 above the pose.
RenderPoint poseGhostPoint(const RenderPoint& m, const runtime::GhostPose& pose,
                           const GhostAngles& a) {
    const double y = m.y * 0.5;
    const double e = m.x * a.cr + y * a.sr;
    const double d = y * a.cr - m.x * a.sr;
    const double f = m.z * a.cp - d * a.sp;
    const double g = m.z * a.sp + d * a.cp;
    return RenderPoint{pose.x + e * a.cy + f * a.sy, pose.y + pose.heightOffset + 2.0 * g,
                       pose.z + f * a.cy - e * a.sy};
}

double distance(const RenderPoint& a, const RenderPoint& b) {
    return std::hypot(std::hypot(b.x - a.x, b.y - a.y), b.z - a.z);
}

// Holds references only, so it must not outlive the render call that makes it. All triangles of
// one picture share its buffers and grow the same box.
struct GhostTarget {
    GhostRenderBuffers& buffers;
    const RenderViewport& viewport;
    const ObserverTransform& observer;
    const PolarTables& tables;
    ViewportBox& drawn;  // grows over every pixel left with depth above 0
};

// Empty, but with small numbers: a loop from 0 to -1 does nothing.
constexpr ViewportBox kNoPixels{0, 0, -1, -1};
// The box the drawing grows from: each pixel drawn widens it to hold that pixel, with no test
// for the first one; a box still empty after the drawing means no pixels.
constexpr ViewportBox kGrowingBox{
    std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(),
    std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min()};

// Depth is the inverse of the distance in view, so the larger value is the nearer one and 0 means
// empty.
void rasterGhostTriangle(const GhostTarget& target, const ViewportVertex& t0,
                         const ViewportVertex& t1, const ViewportVertex& t2, std::int32_t colour) {
    const std::int32_t w = target.viewport.width();
    float* const depth = target.buffers.depth.data();
    std::int32_t* const colours = target.buffers.colour.data();
    // The box of the pixels left with depth is kept here, where it can stay in registers, and
    // joined to the drawn box once the triangle is done.
    ViewportBox drawn = kGrowingBox;
    forEachTrianglePixel(t0, t1, t2, 1e-4, w, target.viewport.height(),
                         [&](std::int32_t x, std::int32_t y, double z) {
                             const std::size_t at =
                                 static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                 static_cast<std::size_t>(x);
                             // The comparison is strict, so at equal depth the colour drawn first
                             // stays.
                             if (z > static_cast<double>(depth[at])) {
                                 depth[at] = static_cast<float>(z);
                                 colours[at] = colour;
                                 // The value is tested as stored: a tiny positive double can round
                                 // to 0 as a float, and such a pixel counts as empty.
                                 if (depth[at] > 0.0F) {
                                     drawn.x0 = std::min(drawn.x0, x);
                                     drawn.y0 = std::min(drawn.y0, y);
                                     drawn.x1 = std::max(drawn.x1, x);
                                     drawn.y1 = std::max(drawn.y1, y);
                                 }
                             }
                         });
    // A triangle without pixels still holds the extreme starting values, and these leave the
    // shared box as it was.
    ViewportBox& box = target.drawn;
    box.x0 = std::min(box.x0, drawn.x0);
    box.y0 = std::min(box.y0, drawn.y0);
    box.x1 = std::max(box.x1, drawn.x1);
    box.y1 = std::max(box.y1, drawn.y1);
}

// Handles a piece that is not wholly in front of the eye plane. Clipping can leave nothing, or a
// polygon with more corners than the piece had, so its points are projected here and not taken
// from the grid.
void clipGhostPiece(const GhostTarget& target, const std::array<RenderPoint, 4>& piece,
                    std::int32_t colour) {
    const WorldPolygon clipped = clipAtEyePlane(piece, target.observer);
    if (clipped.count <= 2) {
        return;
    }
    std::array<ViewportVertex, 6> points{};
    for (std::uint8_t k = 0; k < clipped.count; ++k) {
        // The depth is bounded at 1, so a clipped corner that comes out slightly below the plane
        // by rounding cannot give an inverse depth above 1.
        const RenderProjection projection =
            projectRenderPoint(clipped.points[k], target.observer, target.tables);
        const double z = toObserverView(clipped.points[k], target.observer).z;
        points[k] = ViewportVertex{
            static_cast<double>(target.viewport.padding + projection.screenX),
            static_cast<double>(target.viewport.verticalOffset() + projection.screenY),
            1.0 / std::max(z, 1.0)};
    }
    // Draws the polygon as a fan round point 0: five points give the triangles 0-1-2, 0-2-3 and
    // 0-3-4.
    for (std::uint8_t k = 1; k + 1 < clipped.count; ++k) {
        rasterGhostTriangle(target, points[0], points[k], points[k + 1], colour);
    }
}

// Splits a face into a grid and draws each piece as two triangles, so that many points of the face
// are projected and not just its four corners. Pieces in front of the eye plane use the shared
// grid corners, the others go through the clipping.
void rasterGhostQuad(const GhostTarget& target, const std::array<RenderPoint, 4>& p,
                     std::int32_t colour) {
    // The pieces are blends of the four corners, so with no corner in front there is nothing to
    // draw and the grid is not built.
    bool anyInFront = false;
    for (const RenderPoint& corner : p) {
        anyInFront = anyInFront || toObserverView(corner, target.observer).z >= 1.0;
    }
    if (!anyInFront) {
        return;
    }
    // About one piece per two world units along each side, at most 16 x 16.
    const auto pieces = [](double length) {
        // A side of 7.5625 gives ceil(3.78) = 4 pieces. The lower bound of 1 also keeps the grid's
        // divisions from dividing by zero when a side has no length.
        return static_cast<int>(std::clamp(std::ceil(length / 2.0), 1.0, 16.0));
    };
    // The longer of two opposite sides decides, so the pieces stay short on both.
    const int rows = pieces(std::max(distance(p[0], p[1]), distance(p[3], p[2])));
    const int columns = pieces(std::max(distance(p[1], p[2]), distance(p[0], p[3])));
    // The pieces share their corners: each corner of the grid is placed, and when in front of
    // the eye plane projected, once. Plain values, so that the grid costs nothing to make: only
    // its first (rows + 1) x (columns + 1) corners are set, each before it is read.
    struct Corner {
        double x, y, z;  // the point
        double viewZ;
        bool projected;
        double screenX, screenY, depth;
    };
    // Sixteen pieces in a row have 17 corners, which is the most the clamp above allows in each
    // direction.
    std::array<Corner, 17 * 17> grid;
    // The rows are packed at columns + 1 corners each, not at 17, so the index is right only for
    // this face's column count.
    const auto corner = [&](int r, int c) -> Corner& { return grid[r * (columns + 1) + c]; };
    const auto pointOf = [](const Corner& at) { return RenderPoint{at.x, at.y, at.z}; };
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= columns; ++c) {
            const double s = static_cast<double>(r) / rows;
            const double t = static_cast<double>(c) / columns;
            // Row 0 runs from p0 to p3 and the last row from p1 to p2, so a piece taken as (r, c),
            // (r + 1, c), (r + 1, c + 1), (r, c + 1) goes round in the same order as the face.
            const RenderPoint point = lerp(lerp(p[0], p[1], s), lerp(p[3], p[2], s), t);
            Corner& at = corner(r, c);
            at.x = point.x;
            at.y = point.y;
            at.z = point.z;
            at.viewZ = toObserverView(point, target.observer).z;
            at.projected = false;
        }
    }
    // Projects a corner on first use and keeps the result, since up to four pieces share it. It is
    // called only for pieces with all corners at view depth 1 or more.
    const auto vertexOf = [&](Corner& at) {
        if (!at.projected) {
            const RenderProjection projection =
                projectRenderPoint(pointOf(at), target.observer, target.tables);
            at.screenX = static_cast<double>(target.viewport.padding + projection.screenX);
            at.screenY = static_cast<double>(target.viewport.verticalOffset() + projection.screenY);
            at.depth = 1.0 / std::max(at.viewZ, 1.0);
            at.projected = true;
        }
        return ViewportVertex{at.screenX, at.screenY, at.depth};
    };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const std::array<Corner*, 4> piece{&corner(r, c), &corner(r + 1, c),
                                               &corner(r + 1, c + 1), &corner(r, c + 1)};
            const bool whole = std::all_of(piece.begin(), piece.end(),
                                           [](const Corner* at) { return at->viewZ >= 1.0; });
            if (!whole) {
                clipGhostPiece(target,
                               {pointOf(*piece[0]), pointOf(*piece[1]), pointOf(*piece[2]),
                                pointOf(*piece[3])},
                               colour);
                continue;
            }
            // In front of the eye plane the piece is its own clipped polygon.
            const std::array<ViewportVertex, 4> points{vertexOf(*piece[0]), vertexOf(*piece[1]),
                                                       vertexOf(*piece[2]), vertexOf(*piece[3])};
            rasterGhostTriangle(target, points[0], points[1], points[2], colour);
            rasterGhostTriangle(target, points[0], points[2], points[3], colour);
        }
    }
}

// Places both wheels of an axle from its two projected ends. Nothing is clipped here: if either
// end is behind the eye plane or fails to project in front, both wheels are left out.
void drawGhostWheels(const GhostTarget& target, const std::array<RenderPoint, 2>& axle) {
    const double zs = toObserverView(axle[0], target.observer).z;
    const double ze = toObserverView(axle[1], target.observer).z;
    if (zs < 1.0 || ze < 1.0) {
        return;
    }
    const RenderProjection s = projectRenderPoint(axle[0], target.observer, target.tables);
    const RenderProjection e = projectRenderPoint(axle[1], target.observer, target.tables);
    if (!s.inFront || !e.inFront) {
        return;
    }
    NearEdgePoint from;
    from.x = s.screenX;
    from.y = s.screenY;
    NearEdgePoint to;
    to.x = e.screenX;
    to.y = e.screenY;
    const std::array<CarQuad, 2> wheels = carFrameQuads(from, to);
    // Each wheel gets one depth for all its corners, an eighth of the way in from its end. With
    // ends at view depths 10 and 18 the wheels lie at 11 and 17, and the inverse of that is
    // stored.
    for (std::size_t k = 0; k < wheels.size(); ++k) {
        // Each wheel sits near its own end of the axle.
        const double depth = 1.0 / (zs + (ze - zs) * (k == 0 ? 0.125 : 0.875));
        std::array<ViewportVertex, 4> q{};
        for (std::size_t i = 0; i < 4; ++i) {
            q[i] = ViewportVertex{
                static_cast<double>(target.viewport.padding + wheels[k][i].x),
                static_cast<double>(target.viewport.verticalOffset() + wheels[k][i].y), depth};
        }
        rasterGhostTriangle(target, q[0], q[1], q[2], kGhostWheelColour);
        rasterGhostTriangle(target, q[0], q[2], q[3], kGhostWheelColour);
    }
}

// Runs before anything is written. The limits on the viewport bound the buffer sizes, and a view
// that is not full width may have neither padding nor extra height.
void checkGhostSettings(const GhostFadeSettings& settings, const RenderViewport& viewport) {
    const bool viewOk =
        viewport.padding >= 0 && viewport.padding <= 304 && viewport.extraHeight >= 0 &&
        viewport.extraHeight <= 56 &&
        (viewport.fullWidth || (viewport.padding == 0 && viewport.extraHeight == 0));
    // The finite checks also refuse NaN. The fade start must be strictly below the end, because
    // the fade divides by their difference.
    const bool fadeOk = std::isfinite(settings.opacity) && settings.opacity >= 0.0 &&
                        settings.opacity <= 1.0 && std::isfinite(settings.fadeStart) &&
                        std::isfinite(settings.fadeEnd) && settings.fadeStart >= 0.0 &&
                        settings.fadeStart < settings.fadeEnd;
    if (!viewOk || !fadeOk) {
        throw std::invalid_argument("Invalid ghost presentation settings");
    }
}

// Zero depth everywhere for `viewport`: only the last ghost's box is cleared, in the layout it
// was drawn in, and a viewport of another shape then only shrinks or grows the buffer (a buffer
// prepared for the widest view is not touched again). A buffer whose layout is not known is
// cleared whole.
void clearGhostDepth(GhostRenderBuffers& buffers, const RenderViewport& viewport) {
    const std::int32_t width = buffers.writtenWidth;
    // The size must be a whole number of rows of the remembered width. Otherwise the box cannot be
    // matched to pixels and everything is cleared.
    if (width <= 0 || buffers.depth.size() % static_cast<std::size_t>(width) != 0) {
        buffers.depth.assign(viewport.pixelCount(), 0.0F);
        return;
    }
    const auto height =
        static_cast<std::int32_t>(buffers.depth.size() / static_cast<std::size_t>(width));
    const ViewportBox box = buffers.written.within(width, height);
    // The test on x is needed as well as the one on y: a box that is empty only sideways would
    // hand std::fill a reversed range.
    for (std::int32_t y = box.y0; y <= box.y1 && box.x0 <= box.x1; ++y) {
        float* row = &buffers.depth[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)];
        std::fill(row + box.x0, row + box.x1 + 1, 0.0F);
    }
    // All depths are 0 by now, so it does not matter that the next picture may read them with
    // another row width. Only added values are set here.
    buffers.depth.resize(viewport.pixelCount(), 0.0F);
}

}  // namespace

GhostModel buildGhostModel(const runtime::GhostPose& pose) {
    if (!std::isfinite(pose.x) || !std::isfinite(pose.y) || !std::isfinite(pose.z) ||
        !std::isfinite(pose.heightOffset) || pose.heightOffset < 0.0) {
        throw std::invalid_argument("Ghost position must be finite");
    }
    const GhostAngles angles{std::cos(radians(pose.yaw)),   std::sin(radians(pose.yaw)),
                             std::cos(radians(pose.pitch)), std::sin(radians(pose.pitch)),
                             std::cos(radians(pose.roll)),  std::sin(radians(pose.roll))};
    GhostModel model;
    for (std::size_t k = 0; k < kModelVertices.size(); ++k) {
        model.vertices[k] = poseGhostPoint(kModelVertices[k], pose, angles);
    }
    for (std::size_t k = 0; k < kModelAxles.size(); ++k) {
        model.axles[k] = {poseGhostPoint(kModelAxles[k][0], pose, angles),
                          poseGhostPoint(kModelAxles[k][1], pose, angles)};
    }
    model.faces = kModelFaces;
    return model;
}

// Checks the settings and builds the model first, so a call that throws for either leaves the
// buffers as they were.
GhostRenderResult renderGhostCar(GhostRenderBuffers& buffers, const runtime::GhostPose& pose,
                                 const GhostFadeSettings& settings,
                                 const ObserverTransform& observer, const PolarTables& tables,
                                 const RenderViewport& viewport) {
    checkGhostSettings(settings, viewport);
    GhostRenderResult result;
    result.viewport = viewport;
    const GhostModel model = buildGhostModel(pose);

    // The observer's position is fixed point with 16 fraction bits: 65,536 is one unit.
    const RenderPoint eye{observer.x / 65536.0, observer.y / 65536.0, observer.z / 65536.0};
    const double d = std::hypot(std::hypot(eye.x - pose.x, eye.z - pose.z), eye.y - pose.y);
    // With opacity 0.6, a fade from 10 to 30 and a distance of 20, the fade is 0.5 and alpha 0.3.
    // The clamp holds it at 0 nearer than the start and at full opacity beyond the end.
    result.alpha =
        settings.opacity *
        std::clamp((d - settings.fadeStart) / (settings.fadeEnd - settings.fadeStart), 0.0, 1.0);
    // The buffers may still hold an earlier ghost at this point. The result says not covered,
    // which keeps the blend from showing it.
    if (result.alpha == 0.0) {
        return result;
    }
    clearGhostDepth(buffers, viewport);
    // Old colours may remain, because a colour is read only where the depth, cleared above, has
    // been written again.
    buffers.colour.resize(viewport.pixelCount());
    // Until the drawing ends the whole buffer counts as written.
    buffers.written = ViewportBox{};
    // The width is stored with the box, since the next clearing needs the layout this picture was
    // drawn in and not its own.
    buffers.writtenWidth = viewport.width();

    ViewportBox drawn = kGrowingBox;
    const GhostTarget target{buffers, viewport, observer, tables, drawn};
    for (const GhostModelFace& face : model.faces) {
        rasterGhostQuad(target,
                        {model.vertices[face.corners[0]], model.vertices[face.corners[1]],
                         model.vertices[face.corners[2]], model.vertices[face.corners[3]]},
                        face.colour);
    }
    for (const std::array<RenderPoint, 2>& axle : model.axles) {
        drawGhostWheels(target, axle);
    }
    // Without a drawn pixel the box still holds the extreme values it started from, so it is
    // replaced by the small empty one before it is handed on or remembered.
    if (drawn.empty()) {
        drawn = kNoPixels;
    }
    result.covered = !drawn.empty();
    result.box = drawn;
    buffers.written = drawn;
    return result;
}

void compositeGhost(const GhostRenderBuffers& buffers, const GhostRenderResult& result,
                    std::span<std::uint32_t> canvas, std::span<const std::uint8_t> surfaceMask,
                    std::optional<std::span<const float>> trackDepth) {
    const RenderViewport& viewport = result.viewport;
    const std::size_t pixels = viewport.pixelCount();
    // The canvas has rows of its own width and height, while the mask and the depths are laid out
    // like the viewport. That is why the sizes are tested separately and the indices differ below.
    if (canvas.size() != static_cast<std::size_t>(viewport.rowWidth()) * kCanvasHeight ||
        surfaceMask.size() != pixels) {
        throw std::invalid_argument("Ghost buffers do not match viewport");
    }
    if (trackDepth.has_value() && trackDepth->size() != pixels) {
        throw std::invalid_argument("Painted depth does not match viewport");
    }
    // Buffers that were resized after the render no longer belong to this result, and the ghost is
    // then left out without an error.
    if (!result.covered || buffers.depth.size() != pixels || buffers.colour.size() != pixels) {
        return;
    }
    const double alpha = result.alpha;
    // Each channel's two products, g8 x alpha and c8 x (1 - alpha), by the channel's value:
    // worked out once for the picture instead of for every channel of every pixel.
    std::array<double, 256> ghostPart{};
    std::array<double, 256> canvasPart{};
    for (std::uint32_t value = 0; value < 256; ++value) {
        ghostPart[value] = static_cast<double>(value) * alpha;
        canvasPart[value] = static_cast<double>(value) * (1.0 - alpha);
    }
    // Outside its box the ghost has no pixel.
    const ViewportBox box = result.box.within(viewport.width(), viewport.height());
    for (std::int32_t y = box.y0; y <= box.y1; ++y) {
        for (std::int32_t x = box.x0; x <= box.x1; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * viewport.width() + x;
            const float g = buffers.depth[at];
            if (g == 0.0F) {
                continue;
            }
            // Only road and side walls can hide the ghost. Such a pixel with depth 0 hides it too,
            // as nothing shows that the surface lies behind. With a ghost depth of 0.1 the limit
            // is 0.100201: a surface at 0.1001 leaves the ghost visible, one at 0.101 hides it.
            if (trackDepth.has_value()) {
                const std::uint8_t surface = surfaceMask[at];
                const float t = (*trackDepth)[at];
                const bool roadOrSide = surface == static_cast<std::uint8_t>(SurfaceKind::road) ||
                                        surface == static_cast<std::uint8_t>(SurfaceKind::side);
                if (roadOrSide && (t == 0.0F || t > g * 1.002F + 1e-6F)) {
                    continue;
                }
            }
            std::uint32_t& pixel = canvas[viewport.canvasIndex(x, y)];
            const auto ghost = static_cast<std::uint32_t>(buffers.colour[at]);
            std::uint32_t blended = 0;
            // Takes the three colour bytes in turn. A ghost value of 200 over 100 at alpha 0.25
            // gives 50 + 75 = 125. The bits above them are not copied, so the top byte of a
            // blended pixel is 0.
            for (int shift = 0; shift <= 16; shift += 8) {
                const auto channel = roundedChannel(ghostPart[(ghost >> shift) & 0xFF] +
                                                    canvasPart[(pixel >> shift) & 0xFF]);
                blended |= (channel & 0xFF) << shift;
            }
            pixel = blended;
        }
    }
}

void prepareGhostBuffers(GhostRenderBuffers& buffers, const RenderViewport& viewport) {
    buffers.depth.assign(viewport.pixelCount(), 0.0F);
    buffers.colour.assign(viewport.pixelCount(), 0);
    // Depth is 0 everywhere after the assignment, so an empty box is true and the first clearing
    // has nothing to wipe.
    buffers.written = kNoPixels;
    buffers.writtenWidth = viewport.width();
}

}  // namespace tvn
