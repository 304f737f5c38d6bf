#include "render/presentation/presentation_view.h"

#include <cmath>
#include <stdexcept>

#include "race/track/observer_transform_builder.h"

namespace tvn {
namespace {

std::uint32_t displaced(std::uint32_t word, double displacement) {
    if (!std::isfinite(displacement) || std::abs(displacement) > 2048.0) {
        throw std::invalid_argument("Invalid observer camera displacement");
    }
    return static_cast<std::uint32_t>(
        word + static_cast<std::uint64_t>(std::llround(displacement * 65536.0)));
}

std::size_t tablePlace(std::int64_t number) {
    if (number < 0 || number >= std::int64_t{kPresentationViewCount}) {
        throw std::invalid_argument("Invalid presentation view");
    }
    return static_cast<std::size_t>(number);
}

}  // namespace

PresentationView presentationViewOfNumber(std::int64_t number) {
    return kPresentationViews[tablePlace(number)].view;
}

const PresentationViewEntry& presentationViewEntry(PresentationView view) {
    // A value cast from a number outside the table is refused as that number is.
    return kPresentationViews[tablePlace(presentationViewNumber(view))];
}

PresentationViewLayout presentationViewLayout(PresentationView view) {
    return presentationViewEntry(view).layout;
}

std::optional<PresentationView> viewOfCanvasWidth(std::int32_t canvasWidth) {
    for (const PresentationViewEntry& entry : kPresentationViews) {
        if (entry.layout.canvasWidth == canvasWidth) {
            return entry.view;
        }
    }
    return std::nullopt;
}

std::optional<PresentationView> wideViewOfCanvas(std::size_t canvasPixels) {
    for (const PresentationViewEntry& entry : kPresentationViews) {
        if (entry.layout.wide &&
            static_cast<std::size_t>(entry.layout.canvasWidth) * kCanvasHeight == canvasPixels) {
            return entry.view;
        }
    }
    return std::nullopt;
}

std::optional<PresentationView> viewOfToolName(std::string_view name) {
    for (const PresentationViewEntry& entry : kPresentationViews) {
        if (entry.toolName == name) {
            return entry.view;
        }
    }
    return std::nullopt;
}

std::string presentationViewToolNames(std::string_view separator) {
    std::string names;
    for (const PresentationViewEntry& entry : kPresentationViews) {
        if (!names.empty()) {
            names += separator;
        }
        names += entry.toolName;
    }
    return names;
}

PresentationView widestPresentationView() {
    const PresentationViewEntry* widest = &kPresentationViews[0];
    for (const PresentationViewEntry& entry : kPresentationViews) {
        if (entry.layout.canvasWidth > widest->layout.canvasWidth) {
            widest = &entry;
        }
    }
    return widest->view;
}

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
    moved.yaw = static_cast<std::uint16_t>(pose.yaw + request.yawDelta);
    moved.pitch = static_cast<std::uint16_t>(pose.pitch + request.pitchDelta);
    moved.roll = static_cast<std::uint16_t>(pose.roll + request.rollDelta);
    moved.observer =
        buildObserverTransform({moved.cameraX, moved.cameraY, moved.cameraZ, moved.pitch, moved.yaw,
                                moved.roll, moved.cameraHeight},
                               cosineTable);
    return moved;
}

}  // namespace tvn
