/*
 * Gives a pixel its inverse depth from the planes of a draw command's quads, or from its span when
 * no plane is met. The quads are cut into triangles once, on first use, as vectors that need only
 * a dot product with the pixel's ray. Each new row picks out the planes that can touch it, sorted
 * by left edge and packed in pairs for SSE2. Pixels are cheapest in row order, since the row
 * selection and the ray cache are kept from one call to the next.
 */
#include "render/near/near_command_depth.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <utility>

namespace tvn {
namespace {

using Vec = std::array<double, 3>;

constexpr double kAngleUnitsPerRadian = 10430.378350470453;  // 65,536 / 2 pi

Vec vec(const RenderPoint& p) {
    return {p.x, p.y, p.z};
}
Vec sub(const Vec& a, const Vec& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
double dot(const Vec& a, const Vec& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec scale(const Vec& a, double s) {
    return {a[0] * s, a[1] * s, a[2] * s};
}

// Where corners in front of the eye plane land in original view coordinates. The quads of a
// command share corners with their neighbours and each corner costs three library calls, so the
// last few corners' places are kept, found again by their exact bits.
class CornerPlaces {
public:
    // Holds the transform by reference, so it must not outlive it.
    explicit CornerPlaces(const ObserverTransform& transform)
        : transform_(transform),
          cr_(transform.rollCosine / 32768.0),
          sr_(transform.rollSine / 32768.0) {}

    // Turns the corner into yaw and elevation angles, 65,536 units a turn and 32 units a pixel,
    // then applies pitch and roll. Without pitch or roll, a corner straight ahead lands at (128,
    // 64), and one 45 degrees to the side is 8,192 / 32 = 256 pixels away.
    std::array<double, 2> of(const RenderPoint& p) {
        const Bits bits{std::bit_cast<std::uint64_t>(p.x), std::bit_cast<std::uint64_t>(p.y),
                        std::bit_cast<std::uint64_t>(p.z)};
        for (std::size_t k = 0; k < count_; ++k) {
            if (kept_[k].bits == bits) {
                return kept_[k].place;
            }
        }
        const double s = std::atan2(p.x, p.z) * kAngleUnitsPerRadian * 0.03125;
        const double r = (std::atan2(p.y, std::hypot(p.x, p.z)) * kAngleUnitsPerRadian -
                          transform_.pitchOffset) *
                         0.03125;
        const std::array<double, 2> place{s * cr_ + 128.0 + r * sr_, r * cr_ + 64.0 - s * sr_};
        // A ring of eight: the oldest place is overwritten next. count_ follows next_ until the
        // first wrap and then stays at eight, so unfilled slots are never searched.
        kept_[next_] = Kept{bits, place};
        next_ = (next_ + 1) % kept_.size();
        count_ = std::max(count_, next_ == 0 ? kept_.size() : next_);
        return place;
    }

private:
    using Bits = std::array<std::uint64_t, 3>;
    struct Kept {
        Bits bits{};
        std::array<double, 2> place{};
    };
    const ObserverTransform& transform_;
    double cr_;
    double sr_;
    std::array<Kept, 8> kept_{};
    std::size_t count_ = 0;
    std::size_t next_ = 0;
};

// For a ray (dx, dy, 1), the dot product with plane is the inverse depth where it meets the
// triangle's plane. The products with firstEdge and secondEdge are the weights of p1 and p2 times
// that inverse depth. Triangle (0,0,4), (4,0,4), (0,4,4) has plane (0, 0, 0.25) and firstEdge
// (0.25, 0, 0); the ray (0.25, 0.25, 1) gives 0.25 and 0.0625, so depth 4 and weight 0.25.
void addTriangle(std::vector<NearDepthPlane>& planes, const RenderPoint& p0, const RenderPoint& p1,
                 const RenderPoint& p2, CornerPlaces& places) {
    const Vec t0 = vec(p0);
    const Vec e1 = sub(vec(p1), t0);
    const Vec e2 = sub(vec(p2), t0);
    const Vec n = cross(e1, e2);
    const double n2 = dot(n, n);
    const double offset = dot(n, t0);
    // Drops triangles without area and those whose plane passes through the eye, since both values
    // are divisors below.
    if (n2 < 1e-12 || std::abs(offset) < 1e-8) {
        return;
    }
    NearDepthPlane record;
    record.plane = scale(n, 1.0 / offset);
    const Vec c1 = scale(cross(e2, n), 1.0 / n2);
    record.firstEdge = sub(c1, scale(record.plane, dot(t0, c1)));
    const Vec c2 = scale(cross(n, e1), 1.0 / n2);
    record.secondEdge = sub(c2, scale(record.plane, dot(t0, c2)));

    record.xMin = 1e9;
    record.yMin = 1e9;
    record.xMax = -1e9;
    record.yMax = -1e9;
    bool whole = false;
    for (const RenderPoint* p : {&p0, &p1, &p2}) {
        if (p->z < 1.0) {
            whole = true;
            break;
        }
        const auto [x, y] = places.of(*p);
        record.xMin = std::min(record.xMin, x);
        record.xMax = std::max(record.xMax, x);
        record.yMin = std::min(record.yMin, y);
        record.yMax = std::max(record.yMax, y);
    }
    if (whole) {
        // A corner at or behind the eye plane projects anywhere: test the triangle everywhere.
        record.xMin = -1e9;
        record.yMin = -1e9;
        record.xMax = 1e9;
        record.yMax = 1e9;
    } else {
        // Two pixels of margin around the corners keep the box from cutting off pixels at the
        // edge; the exact test is left to the edge vectors.
        record.xMin -= 2.0;
        record.xMax += 2.0;
        record.yMin -= 2.0;
        record.yMax += 2.0;
    }
    planes.push_back(record);
}

}  // namespace

std::vector<NearDepthPlane> buildNearDepthPlanes(const NearTrackDrawCommand& command,
                                                 const ObserverTransform& transform) {
    std::vector<NearDepthPlane> planes;
    // Without either roll term the view can't be turned back into rays. The empty list makes
    // planeDepth return before it divides by rollSquares_.
    if (transform.rollSine == 0 && transform.rollCosine == 0) {
        return planes;
    }
    planes.reserve(2 * command.depthQuads.size());
    CornerPlaces places(transform);
    // Cuts each quad along the diagonal from corner 0 to corner 2, so the second triangle finds
    // two of its corners already in places.
    for (const DepthQuad& quad : command.depthQuads) {
        addTriangle(planes, quad[0], quad[1], quad[2], places);
        addTriangle(planes, quad[0], quad[2], quad[3], places);
    }
    return planes;
}

// One slot per column, and the exact bits of u decide whether it still holds. Without roll, u
// depends on the column alone, so each row after the first reuses the values. Columns that share a
// slot merely recompute, and the unsigned cast keeps a negative x from giving a negative index.
NearRayCache::Across NearRayCache::across(double u, std::int32_t x) {
    Column& column = columns_[static_cast<std::uint32_t>(x) % columns_.size()];
    const auto bits = std::bit_cast<std::uint64_t>(u);
    if (column.bits != bits) {
        column.bits = bits;
        column.values = Across{std::tan(u), std::cos(u)};
    }
    return column.values;
}

// A single value is enough: without roll, e stays the same along a row.
double NearRayCache::upTangent(double e) {
    const auto bits = std::bit_cast<std::uint64_t>(e);
    if (upBits_ != bits) {
        upBits_ = bits;
        upTangent_ = std::tan(e);
    }
    return upTangent_;
}

// Rearranges the row's planes so that each coordinate of two planes lies side by side, ready for
// one load. An odd count leaves the last second lane to be filled with a plane that can't be met.
void NearCommandDepth::pairRowPlanes() {
    rowPairs_.resize((rowPlanes_.size() + 1) / 2);
    for (std::size_t k = 0; k < rowPairs_.size(); ++k) {
        PlanePair& pair = rowPairs_[k];
        for (std::size_t lane = 0; lane < 2; ++lane) {
            const std::size_t index = 2 * k + lane;
            if (index == rowPlanes_.size()) {
                // Holds no pixel: its box is empty and its plane lies behind every ray.
                pair.xMin[lane] = std::numeric_limits<double>::infinity();
                pair.xMax[lane] = -std::numeric_limits<double>::infinity();
                for (std::size_t i = 0; i < 3; ++i) {
                    pair.plane[i][lane] = 0.0;
                    pair.firstEdge[i][lane] = 0.0;
                    pair.secondEdge[i][lane] = 0.0;
                }
                continue;
            }
            const RowPlane& held = rowPlanes_[index];
            pair.xMin[lane] = held.xMin;
            pair.xMax[lane] = held.xMax;
            for (std::size_t i = 0; i < 3; ++i) {
                pair.plane[i][lane] = held.plane->plane[i];
                pair.firstEdge[i][lane] = held.plane->firstEdge[i];
                pair.secondEdge[i][lane] = held.plane->secondEdge[i];
            }
        }
    }
}

float NearCommandDepth::pixelDepth(NearSpanCrossing a, NearSpanCrossing b, std::int32_t x,
                                   std::int32_t row, double padding, double verticalOffset) {
    // A plane met overrides the span's own depth, which is then not worked out.
    const double hit = planeDepth(x, row, padding, verticalOffset);
    if (hit > 0.0) {
        return static_cast<float>(hit);
    }
    double depth = 0.0;
    if (a.depth > 0.0 && b.depth > 0.0) {
        // Interpolates at the pixel centre. Crossings at 10 and 20 with depths 0.1 and 0.2 give x
        // = 14 a share of 0.45 and a depth of 0.145. Equal crossings would divide by zero, so they
        // take the first depth.
        const double j = a.x == b.x ? 0.0 : (x + 0.5 - a.x) / (b.x - a.x);
        depth = a.depth + (b.depth - a.depth) * j;
    }
    // A pixel centre can lie outside the two crossings, where the line may fall below zero.
    return static_cast<float>(std::max(depth, 0.0));
}

double NearCommandDepth::planeDepth(std::int32_t x, std::int32_t row, double padding,
                                    double verticalOffset) {
    if (!planes_.has_value()) {
        planes_ = buildNearDepthPlanes(command_, transform_);
    }
    if (planes_->empty()) {
        return 0.0;
    }
    const double o = x + 0.5 - padding;
    const double h = row + 0.5 - verticalOffset;
    // The selection depends only on the row centre, so the pixels of a row share it. rowPlanes_
    // points into planes_, whose elements must therefore stay in place.
    if (rowCentre_ != h) {
        rowPlanes_.clear();
        for (const NearDepthPlane& plane : *planes_) {
            if (!(h < plane.yMin || h > plane.yMax)) {
                // An insertion by the left edge: a row holds a handful of planes.
                rowPlanes_.push_back(RowPlane{plane.xMin, plane.xMax, &plane});
                // The ascending xMin order is what lets the scan over the pairs stop early.
                for (std::size_t k = rowPlanes_.size() - 1;
                     k > 0 && rowPlanes_[k].xMin < rowPlanes_[k - 1].xMin; --k) {
                    std::swap(rowPlanes_[k], rowPlanes_[k - 1]);
                }
            }
        }
        pairRowPlanes();
        rowCentre_ = h;
    }
    // The ray is worked out only once a plane's box holds the pixel: most pixels under the
    // ghost lie in no box, and the three calls cost more than the whole scan.
    const bool inSomeBox =
        std::any_of(rowPlanes_.begin(), rowPlanes_.end(),
                    [o](const RowPlane& held) { return !(o < held.xMin) && !(o > held.xMax); });
    if (!inSomeBox) {
        return 0.0;
    }
    const double cr = rollCosine_;
    const double sr = rollSine_;
    const double p = o - 128.0;
    const double l = h - 64.0;
    const double s2 = rollSquares_;
    constexpr double kRadiansPerUnit = 2.0 * std::numbers::pi / 65536.0;
    // Undoes the projection in CornerPlaces: the roll is turned back, and 32 angle units a pixel
    // become radians. With cr 1, sr 0 and s2 1, p = 256 gives 8,192 units, or 45 degrees.
    const double u = ((p * cr - sr * l) / s2) * 32.0 * kRadiansPerUnit;
    const double e = (transform_.pitchOffset + ((p * sr + cr * l) / s2) * 32.0) * kRadiansPerUnit;
    double dx = 0.0;
    double dy = 0.0;
    if (rays_ != nullptr) {
        const NearRayCache::Across across = rays_->across(u, x);
        dx = across.tangent;
        // Elevation is measured against the horizontal distance, not z. Dividing by the cosine of
        // the sideways angle makes it the rise for each unit of z.
        dy = rays_->upTangent(e) / across.cosine;
    } else {
        dx = std::tan(u);
        dy = std::tan(e) / std::cos(u);
    }
    // The nearest plane met is the largest inverse depth of those whose box holds the pixel and
    // whose triangle the ray meets in front of the eye, whatever their order: every plane of the
    // row is tested, two at a time, each with the same sums in the same order as one alone.
    const __m128d at = _mm_set1_pd(o);
    const __m128d across = _mm_set1_pd(dx);
    const __m128d up = _mm_set1_pd(dy);
    // Lets rays that rounding puts just outside an edge still count, so no gap opens between two
    // triangles that share it.
    const __m128d slack = _mm_set1_pd(1e-8);
    const __m128d below = _mm_set1_pd(-1e-8);
    const auto along = [&](const double(&row)[3][2]) {
        return _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_loadu_pd(row[0]), across),
                                     _mm_mul_pd(_mm_loadu_pd(row[1]), up)),
                          _mm_loadu_pd(row[2]));
    };
    __m128d best = _mm_setzero_pd();
    for (const PlanePair& pair : rowPairs_) {
        // Pairs are sorted by their first lane's left edge, so once that lies right of the pixel,
        // so do the second lane and all later pairs.
        if (o < pair.xMin[0]) {
            break;
        }
        // The negated compares match the scalar box test above, also in that a NaN bound lets the
        // pixel through.
        const __m128d inBox = _mm_and_pd(_mm_cmpnlt_pd(at, _mm_loadu_pd(pair.xMin)),
                                         _mm_cmpngt_pd(at, _mm_loadu_pd(pair.xMax)));
        const __m128d inverse = along(pair.plane);
        const __m128d q1 = along(pair.firstEdge);
        const __m128d q2 = along(pair.secondEdge);
        // Inside means both weights are not negative and their sum is at most one. All three sides
        // carry the factor of inverse depth, so the sum is compared with inverse and no division
        // is needed.
        const __m128d met =
            _mm_and_pd(_mm_and_pd(_mm_and_pd(inBox, _mm_cmpgt_pd(inverse, _mm_setzero_pd())),
                                  _mm_and_pd(_mm_cmpge_pd(q1, below), _mm_cmpge_pd(q2, below))),
                       _mm_cmple_pd(_mm_add_pd(q1, q2), _mm_add_pd(inverse, slack)));
        // The mask turns a lane that was not met into 0, which can never beat a real hit. If
        // nothing is met, best stays 0 and pixelDepth falls back to the span.
        best = _mm_max_pd(best, _mm_and_pd(met, inverse));
    }
    const double nearest =
        std::max(_mm_cvtsd_f64(best), _mm_cvtsd_f64(_mm_unpackhi_pd(best, best)));
    return nearest;
}

}  // namespace tvn
