#pragma once

#include "race/track/fixed_point_trig.h"
#include "race/track/presentation_pose.h"

namespace tvn::runtime {

// The pose a fraction `f` of the way from `a` to `b`: positions along their 32-bit difference,
// angles and words along their 16-bit difference (so an angle takes the short way round), each
// rounded to the nearest value with halves to even; the observer transform rebuilt from the
// blended camera with its eye height and pitch offset blended and its roll taken round the
// circle; an object's placement blended only when its width is the same in both poses.
// f <= 0 gives `a`, f >= 1 gives `b`; a fraction that is not finite is std::invalid_argument
// "Replay interpolation fraction must be finite".
PresentationPose interpolateReplaySnapshots(const PresentationPose& a, const PresentationPose& b,
                                            double f, const QuarterCosineTable& cosineTable);

}  // namespace tvn::runtime
