#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "race/track/observer_transform.h"
#include "render/near_draw_command.h"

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

// The depth of one filled command, its planes built the first time a pixel needs them.
class NearCommandDepth {
public:
    NearCommandDepth(const NearTrackDrawCommand& command, const ObserverTransform& transform)
        : command_(command), transform_(transform) {}

    // Depth of pixel (x, row) of the span between crossings a and b. padding and
    // verticalOffset place the picture's pixels in original view coordinates.
    float pixelDepth(NearSpanCrossing a, NearSpanCrossing b, std::int32_t x, std::int32_t row,
                     double padding, double verticalOffset);

    // The largest inverse depth at which the ray of pixel (x, row) meets the command's depth
    // quads, or 0 when it meets none of them.
    double planeDepth(std::int32_t x, std::int32_t row, double padding, double verticalOffset);

    bool planesBuilt() const { return planes_.has_value(); }

private:
    const NearTrackDrawCommand& command_;
    ObserverTransform transform_;
    std::optional<std::vector<NearDepthPlane>> planes_;
    // The planes whose box holds the row centred at rowCentre_, in their order: the pixels of a
    // span share their row, and most planes' boxes leave it out.
    std::vector<const NearDepthPlane*> rowPlanes_;
    std::optional<double> rowCentre_;
};

}  // namespace tvn
