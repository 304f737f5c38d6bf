#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "race/track/observer_transform.h"
#include "render/near/near_draw_command.h"

// Inverse depth under the near track's filled commands, so that a ghost car drawn over the
// original-form road still disappears behind road in front of it.
namespace tvn {

// One usable triangle of a command's depth quads. Along a view ray (dx, dy, 1) the inverse depth
// of its plane is pa dx + pb dy + pc; the two edge rows give the barycentric tests; the box is in
// original view coordinates.
struct NearDepthPlane {
    std::array<double, 3> plane{};
    std::array<double, 3> firstEdge{};
    std::array<double, 3> secondEdge{};
    double xMin = 0.0;
    double xMax = 0.0;
    double yMin = 0.0;
    double yMax = 0.0;
};

// One crossing that bounds a filled span: its x and its depth ratio.
struct NearSpanCrossing {
    double x = 0.0;
    double depth = 0.0;
};

std::vector<NearDepthPlane> buildNearDepthPlanes(const NearTrackDrawCommand& command,
                                                 const ObserverTransform& transform);

// The depth step runs only under the ghost: when it is shown, and where its coverage (when
// given) is above 0.
inline bool nearDepthStepRuns(bool ghostPresent, std::optional<double> ghostCoverage) {
    return ghostPresent && (!ghostCoverage.has_value() || *ghostCoverage > 0.0);
}

// The trigonometry of pixel rays, kept from pixel to pixel and from command to command by the
// exact bits of the angles it was worked out for: without roll a column's across angle is the
// same in every row and a row's up angle the same in every column, and the three library calls
// cost more than the scan of a row's planes. Any angle not kept is worked out afresh, so the
// values are the library's whatever the order of the pixels.
class NearRayCache {
public:
    struct Across {
        double tangent = 0.0;
        double cosine = 1.0;
    };
    // tan(u) and cos(u) for an angle u of column x.
    Across across(double u, std::int32_t x);
    // tan(e).
    double upTangent(double e);

private:
    struct Column {
        std::uint64_t bits = 0;  // of +0.0, whose tangent and cosine the values start as
        Across values;
    };
    std::array<Column, 1024> columns_{};
    std::uint64_t upBits_ = 0;
    double upTangent_ = 0.0;
};

// The depth of one filled command, its planes built the first time a pixel needs them.
class NearCommandDepth {
public:
    // With `rays` the rays' trigonometry is kept there; without, each pixel works out its own.
    NearCommandDepth(const NearTrackDrawCommand& command, const ObserverTransform& transform,
                     NearRayCache* rays = nullptr)
        : command_(command),
          transform_(transform),
          rays_(rays),
          rollCosine_(transform.rollCosine / 32768.0),
          rollSine_(transform.rollSine / 32768.0),
          rollSquares_(rollSine_ * rollSine_ + rollCosine_ * rollCosine_) {}

    // Depth of pixel (x, row) of the span between crossings a and b. padding and
    // verticalOffset place the picture's pixels in original view coordinates.
    float pixelDepth(NearSpanCrossing a, NearSpanCrossing b, std::int32_t x, std::int32_t row,
                     double padding, double verticalOffset);

    // The largest inverse depth at which the ray of pixel (x, row) meets the command's depth
    // quads, or 0 when it meets none of them.
    double planeDepth(std::int32_t x, std::int32_t row, double padding, double verticalOffset);

    bool planesBuilt() const { return planes_.has_value(); }

private:
    // rowPairs_ from rowPlanes_.
    void pairRowPlanes();

    const NearTrackDrawCommand& command_;
    ObserverTransform transform_;
    NearRayCache* rays_;
    // The roll's cosine and sine as fractions, and the sum of their squares, for every pixel.
    double rollCosine_;
    double rollSine_;
    double rollSquares_;
    std::optional<std::vector<NearDepthPlane>> planes_;
    // The planes whose box holds the row centred at rowCentre_, by the left edges of their
    // boxes: the pixels of a span share their row, most planes' boxes leave it out, and a pixel
    // stops at the first box that starts right of it.
    struct RowPlane {
        double xMin = 0.0;
        double xMax = 0.0;
        const NearDepthPlane* plane = nullptr;
    };
    std::vector<RowPlane> rowPlanes_;
    // The same planes two by two, each value of the pair side by side, so that a pixel tests
    // two planes with each step (the last pair's second plane, when there is none, holds no
    // pixel).
    struct alignas(16) PlanePair {
        double xMin[2];
        double xMax[2];
        double plane[3][2];
        double firstEdge[3][2];
        double secondEdge[3][2];
    };
    std::vector<PlanePair> rowPairs_;
    std::optional<double> rowCentre_;
};

}  // namespace tvn
