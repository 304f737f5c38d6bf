// The camera moves a view request asks for, applied to the pose.
#include <cmath>
#include <stdexcept>

#include "race/track/observer_transform_builder.h"
#include "render/presentation/presentation_view.h"

namespace tvn {
namespace {

// Adds a displacement to a camera word, rounded to the nearest 1/65,536 and wrapping modulo 2^32.
std::uint32_t displaced(std::uint32_t word, double displacement) {
    // The finite test is needed on its own, since a NaN compares false against 2048. The limit
    // itself is allowed and keeps the scaled value within 2^27.
    if (!std::isfinite(displacement) || std::abs(displacement) > 2048.0) {
        throw std::invalid_argument("Invalid observer camera displacement");
    }
    // A negative step becomes a huge unsigned value, and cutting the sum to 32 bits turns it back
    // into a subtraction: word 0x00010000 moved by -0.5 adds -32768 and gives 0x00008000.
    return static_cast<std::uint32_t>(
        word + static_cast<std::uint64_t>(std::llround(displacement * 65536.0)));
}

}  // namespace

bool PresentationViewRequest::movesCamera() const {
    // A NaN compares unequal to 0 and so counts as a move.
    return yawDelta != 0 || pitchDelta != 0 || rollDelta != 0 || displacementX != 0.0 ||
           displacementY != 0.0 || displacementZ != 0.0;
}

PresentationPose applyObserverCameraDisplacement(const PresentationPose& pose,
                                                 const PresentationViewRequest& request,
                                                 const QuarterCosineTable& cosineTable) {
    PresentationPose moved = pose;
    if (!request.movesCamera()) {
        return moved;
    }
    moved.cameraX = displaced(pose.cameraX, request.displacementX);
    moved.cameraY = displaced(pose.cameraY, request.displacementY);
    moved.cameraZ = displaced(pose.cameraZ, request.displacementZ);
    // Angles wrap at 65,536, so yaw 0xFFF0 turned by 0x20 becomes 0x0010.
    moved.yaw = static_cast<std::uint16_t>(pose.yaw + request.yawDelta);
    moved.pitch = static_cast<std::uint16_t>(pose.pitch + request.pitchDelta);
    moved.roll = static_cast<std::uint16_t>(pose.roll + request.rollDelta);
    // Built last, because it must see the changed position and angles; cameraHeight comes from the
    // pose unchanged.
    moved.observer =
        buildObserverTransform({moved.cameraX, moved.cameraY, moved.cameraZ, moved.pitch, moved.yaw,
                                moved.roll, moved.cameraHeight},
                               cosineTable);
    return moved;
}

}  // namespace tvn
