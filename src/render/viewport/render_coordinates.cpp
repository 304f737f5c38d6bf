/*
 * Places points for drawing: world points become pixels of a 256x128 view through 16-bit
 * fixed-point angles, or view-space coordinates through doubles. projectRenderPoint scales and
 * quarter-turns a point, then runs originalPolar twice, first over the ground for bearing and
 * distance, then on height against that distance for elevation. toObserverView applies yaw alone
 * and yields a linear depth. Angles count 0x10000 to the full turn throughout.
 */
#include "render/viewport/render_coordinates.h"
#include "common/wrap.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace tvn {
namespace {

constexpr double kPi = std::numbers::pi;

}  // namespace

PolarResult originalPolar(std::int16_t u, std::int16_t v, const PolarTables& tables) {
    if (u == INT16_MIN || v == INT16_MIN) {
        throw std::out_of_range("Render coordinate exceeds original signed magnitude domain");
    }
    const std::uint32_t mu = static_cast<std::uint32_t>(u < 0 ? -u : u);
    const std::uint32_t mv = static_cast<std::uint32_t>(v < 0 ? -v : v);
    const bool signsDiffer = (u ^ v) < 0;
    PolarResult result;
    if (mu > mv) {
        // Dividing the smaller magnitude by the larger keeps the quotient below 0x10000 and the
        // index below 2048: mv = 1 and mu = 2 give 0x8000 >> 5 = 1024.
        const std::uint32_t index = ((mv << 16) / mu) >> 5;
        const std::uint16_t t = tables.arctangent[index];
        const std::uint16_t s = signsDiffer ? t : static_cast<std::uint16_t>(-t);
        result.angle = static_cast<std::uint16_t>((u >= 0 ? 0x4000 : 0xC000) + s);
        result.distance = static_cast<std::uint16_t>(mu + ((tables.distance[index] * mv) >> 16));
        return result;
    }
    // Equal magnitudes, (0, 0) included, skip the division and use an eighth of a turn. For (1,
    // -1), s is 0xE000, and adding 0x8000 wraps to 0x6000.
    std::uint32_t index = 2047;
    std::uint16_t t = 0x2000;
    if (mu < mv) {
        index = ((mu << 16) / mv) >> 5;
        t = tables.arctangent[index];
    }
    const std::uint16_t s = signsDiffer ? static_cast<std::uint16_t>(-t) : t;
    result.angle = static_cast<std::uint16_t>(v >= 0 ? s : s + 0x8000);
    result.distance = static_cast<std::uint16_t>(mv + ((tables.distance[index] * mu) >> 16));
    return result;
}

RenderProjection projectRenderPoint(const RenderPoint& world, const ObserverTransform& transform,
                                    const PolarTables& tables) {
    const auto scaled = [](double value) {
        const double floored = std::floor(value);
        // The range is checked before the cast because converting NaN or an oversized double to an
        // integer is undefined.
        if (!std::isfinite(floored) || floored < -1'000'000.0 || floored > 1'000'000.0) {
            throw std::out_of_range("Render world coordinate outside local geometry domain");
        }
        return static_cast<std::int32_t>(floored);
    };
    const std::int32_t x = scaled(16.0 * world.x);
    const std::int32_t z = scaled(16.0 * world.z);
    const std::int32_t y = scaled(32.0 * world.y);

    std::int32_t p = x;
    std::int32_t q = z;
    // Quarter turns inside a square of side 0x8000, which is 2048 world units at 16 steps each.
    // For 0x4000, x = 0x1000 and z = 0x2000 become p = 0x6000 and q = 0x1000.
    switch (transform.quadrant) {
        case 0x4000:
            p = 0x8000 - z;
            q = x;
            break;
        case 0x8000:
            p = 0x8000 - x;
            q = 0x8000 - z;
            break;
        case 0xC000:
            p = z;
            q = 0x8000 - x;
            break;
        default:
            break;
    }
    const std::int32_t qx = -static_cast<std::int32_t>(transform.quadrantX);
    const std::int32_t qz = -static_cast<std::int32_t>(transform.quadrantZ);
    const std::int16_t u = wrapSigned16(floorShift(p, 1) + floorShift(qx, 1));
    const std::int16_t v = wrapSigned16(floorShift(q, 1) + floorShift(qz, 1));
    // The shift by 3 brings height to the scale of u and v, with one unit of world.y counting half
    // a unit of world.x, as in toObserverView.
    const std::int16_t h = wrapSigned16(floorShift(wrapSigned16(transform.eyeHeight - y), 3));

    const PolarResult horizontal = originalPolar(u, v, tables);
    const std::int16_t a = wrapSigned16(horizontal.angle - transform.yawInQuadrant);
    const std::int16_t a8 = wrapSigned16(floorShift(a, 3));
    const PolarResult vertical = originalPolar(h, wrapSigned16(horizontal.distance), tables);
    const std::int16_t b = wrapSigned16(vertical.angle - transform.pitchOffset);
    const std::int16_t b8 = wrapSigned16(floorShift(b, 3));

    const std::int16_t sx =
        wrapSigned16(mulQ15(b8, transform.rollSine) + mulQ15(a8, transform.rollCosine));
    const std::int16_t sy =
        wrapSigned16(mulQ15(b8, transform.rollCosine) - mulQ15(a8, transform.rollSine));
    RenderProjection result;
    // A zero angle pair lands on the centre (128, 64). The shifts by 3 and 2 make a pixel 32 angle
    // steps, so without roll 0x1000 (22.5 degrees) moves a point about 128 pixels.
    result.screenX = floorShift(sx, 2) + 128;
    result.screenY = floorShift(sy, 2) + 64;
    result.distance = horizontal.distance;
    result.inFront = a >= -0x3FFF && a <= 0x3FFF;
    return result;
}

RenderPoint toObserverView(const RenderPoint& world, const ObserverTransform& transform) {
    const double dx = world.x - transform.x / 65536.0;
    const double dz = world.z - transform.z / 65536.0;
    const double c = transform.yawCosine / 32768.0;
    const double s = transform.yawSine / 32768.0;
    return RenderPoint{c * dx - s * dz, transform.eyeHeight / 64.0 - world.y / 2.0,
                       c * dz + s * dx};
}

RenderPoint rotateRenderOffset(std::int16_t a, std::int16_t b, std::uint16_t angle,
                               double divisor) {
    const double theta = angle * kPi / 32768.0;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    return RenderPoint{(a * c - b * s) / divisor, 0.0, (b * c + a * s) / divisor};
}

double depthClipRatio(std::int16_t a, std::int16_t b, std::uint16_t angle, double divisor) {
    const double depth = rotateRenderOffset(a, b, angle, divisor).z;
    // A NaN depth fails the comparison and gives 1, as do depths behind the eye.
    return 1.0 / (depth > 1.0 ? depth : 1.0);
}

}  // namespace tvn
