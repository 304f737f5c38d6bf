/*
 * Scales a sampled fixed-point position to render units and derives the height offset from the
 * fade word.
 */
#include "records/ghost/ghost_pose.h"

#include <algorithm>

namespace tvn::runtime {

GhostPose ghostPoseFromSample(const SampledGhostPose& sample) {
    GhostPose pose;
    pose.x = sample.x / 65'536.0;
    pose.y = sample.y / 65'536.0;
    pose.z = sample.z / 65'536.0;
    pose.pitch = sample.pitch;
    pose.yaw = sample.yaw;
    pose.roll = sample.roll;
    if (sample.fadeWord < 0x8000) {
        // A word of 512 gives 2 - 1.25 = 0.75; up to 320 it gives 0.
        pose.heightOffset = std::max(0.0, std::min<int>(sample.fadeWord, 4607) / 256.0 - 1.25);
    }
    return pose;
}

}  // namespace tvn::runtime
