/*
 * Builds a small integer frame from two projected points and lays quads along the line between
 * them. carFrame derives the vectors and the midpoint, frameQuad places one quad relative to that
 * midpoint, and carFrameQuads calls both to put a quad at each end.
 */
#include "render/cars/opponent_car_model_frame.h"
#include "common/wrap.h"

#include <algorithm>
#include <cstdlib>

namespace tvn {
namespace {

// Arithmetic halving, rounding towards minus infinity.
constexpr std::int32_t half(std::int32_t value) {
    return value >> 1;
}

// The magnitude shifted right, the sign put back.
constexpr std::int32_t shrink(std::int32_t value, int n) {
    return value < 0 ? -(-value >> n) : value >> n;
}

NearEdgePoint point(std::int32_t x, std::int32_t y) {
    NearEdgePoint p;
    p.x = wrapSigned16(x);
    p.y = wrapSigned16(y);
    return p;
}

}  // namespace

CarFrame carFrame(const NearEdgePoint& s, const NearEdgePoint& t) {
    const std::int32_t hx = half(wrapSigned16(t.x - s.x));
    const std::int32_t hy = half(wrapSigned16(t.y - s.y));
    // Each axis is clamped on its own, so a long vector may change direction as well as length.
    // The midpoint below still uses the unclamped hx and hy.
    const std::int32_t ax = std::min(std::abs(hx), 255);
    const std::int32_t ay = std::min(std::abs(hy), 255);
    CarFrame f{};
    f[0] = hx < 0 ? -ax : ax;
    f[2] = hy < 0 ? -ay : ay;
    // (f[1], f[3]) is perpendicular to (f[0], f[2]) at half its length. half takes -5 to -3 while
    // shrink takes it to -2, so swapping them moves corners by a pixel.
    f[3] = half(-f[0]);
    f[1] = half(f[2]);
    f[4] = shrink(f[0], 1);
    f[8] = shrink(f[0], 2);
    f[9] = shrink(f[0], 3);
    f[5] = shrink(f[1], 1);
    f[6] = shrink(f[2], 1);
    f[10] = shrink(f[2], 2);
    f[11] = shrink(f[2], 3);
    f[7] = shrink(f[3], 1);
    f[12] = wrapSigned16(s.x + hx);
    f[13] = wrapSigned16(s.y + hy);
    return f;
}

CarQuad frameQuad(const CarFrame& f, std::int32_t a, std::int32_t b) {
    const std::int32_t x = f[12] + a;
    const std::int32_t y = f[13] + b;
    return CarQuad{point(x - f[1], y - f[3] + 1), point(x, y), point(x + f[4] + 1, y + f[6]),
                   point(x - f[1] + f[4] + 1, y - f[3] + f[6] + 1)};
}

std::array<CarQuad, 2> carFrameQuads(const NearEdgePoint& s, const NearEdgePoint& t) {
    const CarFrame f = carFrame(s, t);
    return {frameQuad(f, -f[0], -f[2]), frameQuad(f, f[0] - f[4], f[2] - f[6])};
}

}  // namespace tvn
