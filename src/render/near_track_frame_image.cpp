/*
 * Rebuilds the near track's geometry state from a Chip RAM image by copying words and bytes from
 * fixed addresses. The head block comes from readNearTrackFrameInputs; the transform, vertices,
 * flags and single bytes are then read here one at a time. Nothing is computed or range-checked
 * along the way.
 */
#include "render/near_track_frame.h"

namespace tvn {
namespace {

// Reinterprets the 16 bits as two's complement, so a stored 0xFFFF becomes -1.
std::int16_t signedWord(const ChipRamImage& image, std::uint32_t address) {
    return static_cast<std::int16_t>(image.readWord(address));
}

}  // namespace

NearTrackGeometryState readNearTrackGeometryState(const ChipRamImage& image) {
    NearTrackGeometryState state;
    state.head.block = readNearTrackFrameInputs(image);
    ObserverTransform& transform = state.head.transform;
    transform.eyeHeight = signedWord(image, 0x1BBFA);
    transform.yawInQuadrant = signedWord(image, 0x1BC2E);
    transform.pitchOffset = signedWord(image, 0x1BC42);
    transform.rollSine = signedWord(image, 0x1C250);
    transform.rollCosine = signedWord(image, 0x1C252);
    // Each quantity is a run of 60 words for the lower vertices followed directly by 60 for the
    // upper: 0x1BE70 + 2 * 60 = 0x1BEE8.
    for (std::uint32_t i = 0; i < 60; ++i) {
        NearVertex& lower = state.lowerVertices[i];
        lower.height = signedWord(image, 0x1BE70 + 2 * i);
        lower.horizontal = signedWord(image, 0x1BFB0 + 2 * i);
        lower.vertical = signedWord(image, 0x1C0F0 + 2 * i);
        NearVertex& upper = state.upperVertices[i];
        upper.height = signedWord(image, 0x1BEE8 + 2 * i);
        upper.horizontal = signedWord(image, 0x1C028 + 2 * i);
        upper.vertical = signedWord(image, 0x1C168 + 2 * i);
    }
    // The flags lie four bytes apart, and only the first byte of each group is read.
    for (std::uint32_t k = 0; k < 30; ++k) {
        state.pointFlags[k] = image.readByte(0x1BDD0 + 4 * k);
    }
    state.sideMarks = {image.readByte(0x1BC14), image.readByte(0x1BC16)};
    state.startHeights = {signedWord(image, 0x1BB34), signedWord(image, 0x1BB36)};
    state.sideAngles = {signedWord(image, 0x1C0A0), signedWord(image, 0x1C0A2)};
    // Paired by position with kAddresses below, so an entry added, removed or moved in one list
    // needs the same change in the other; the sixth pair, for instance, reads opponentMode from
    // 0x5D724.
    std::uint8_t* const bytes[] = {
        &state.firstOffset,  &state.startPoint,   &state.carryControl,    &state.secondSegment,
        &state.raiseAll,     &state.opponentMode, &state.reserved,        &state.startSegment,
        &state.viewMode,     &state.rayBase,      &state.sectionQuadrant, &state.shapeBase,
        &state.firstFlagged, &state.lastSideMark, &state.reserved2};
    constexpr std::uint32_t kAddresses[] = {0x1BBC5, 0x1BB60, 0x1BBAE, 0x1BB7F, 0x1BB68,
                                            0x5D724, 0x1BB93, 0x1CA1C, 0x1BB8F, 0x1BBE6,
                                            0x1BBF2, 0x1BB91, 0x1BB7A, 0x654C0, 0x1BBAD};
    for (std::size_t k = 0; k < std::size(kAddresses); ++k) {
        *bytes[k] = image.readByte(kAddresses[k]);
    }
    state.planDistance = signedWord(image, 0x1BC36);
    return state;
}

}  // namespace tvn
