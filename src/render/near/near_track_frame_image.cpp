/*
 * Fills a near track state from a memory image, so that the first frame starts with the values the
 * image held. Vertices are gathered from parallel word arrays into NearVertex entries, and single
 * bytes are copied through a table of fields matched with a table of addresses. Members without a
 * source here, such as the depth ratios, view points and paddings, keep their defaults. Some of
 * the rest, among them the side marks and firstOffset, is set again by buildNearTrackFrame.
 */
#include "common/image_map/car_addresses.h"
#include "common/image_map/opponent_addresses.h"
#include "common/image_map/race_startup_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "render/near/near_track_frame.h"

namespace tvn {
namespace {

// The sign matters for heights: 0x8000 must arrive as -32768 for the vertex to count as hidden.
std::int16_t signedWord(const ChipRamImage& image, std::uint32_t address) {
    return static_cast<std::int16_t>(image.readWord(address));
}

}  // namespace

NearTrackGeometryState readNearTrackGeometryState(const ChipRamImage& image) {
    NearTrackGeometryState state;
    state.head.block = readNearTrackFrameInputs(image);
    ObserverTransform& transform = state.head.transform;
    transform.eyeHeight = signedWord(image, track_address::kEyeHeight);
    transform.yawInQuadrant = signedWord(image, track_address::kQuadrantHeading);
    transform.pitchOffset = signedWord(image, car_address::kPitchOffset);
    transform.rollSine = signedWord(image, car_address::kRollSine);
    transform.rollCosine = signedWord(image, car_address::kRollCosine);
    // Entry i of a word array lies at byte 2 * i, which is also the vertex offset that
    // nearVertexAt takes for the lower vertex; the upper one adds 120.
    for (std::uint32_t i = 0; i < 60; ++i) {
        NearVertex& lower = state.lowerVertices[i];
        lower.height = signedWord(image, track_address::kPointHeightsA + 2 * i);
        lower.horizontal = signedWord(image, track_address::kLowerHorizontal + 2 * i);
        lower.vertical = signedWord(image, track_address::kLowerVertical + 2 * i);
        NearVertex& upper = state.upperVertices[i];
        upper.height = signedWord(image, track_address::kUpperVertexHeights + 2 * i);
        upper.horizontal = signedWord(image, track_address::kUpperHorizontal + 2 * i);
        upper.vertical = signedWord(image, track_address::kUpperVertical + 2 * i);
    }
    // There is one flag per point, and a point spans two vertex words, hence the stride of 4: flag
    // k belongs to vertex offset 4 * k.
    for (std::uint32_t k = 0; k < 30; ++k) {
        state.pointFlags[k] = image.readByte(track_address::kPointFlags + 4 * k);
    }
    state.sideMarks = {image.readByte(track_address::kSideMarkA),
                       image.readByte(track_address::kSideMarkB)};
    state.startHeights = {signedWord(image, track_address::kStartHeightA),
                          signedWord(image, track_address::kStartHeightB)};
    // These carry over into the first frame, as buildNearTrackFrame does not reset them and
    // raisesUpperVertex may read them.
    state.sideAngles = {signedWord(image, track_address::kSideAngleA),
                        signedWord(image, track_address::kSideAngleB)};
    // Paired by position with kAddresses, fifteen entries in both. A field added to one list needs
    // its partner at the same place in the other, or the fields after it load from wrong
    // addresses; the loop takes its length from kAddresses alone.
    std::uint8_t* const bytes[] = {
        &state.firstOffset,  &state.startPoint,   &state.carryControl,    &state.secondSegment,
        &state.raiseAll,     &state.opponentMode, &state.reserved,        &state.startSegment,
        &state.viewMode,     &state.rayBase,      &state.sectionQuadrant, &state.shapeBase,
        &state.firstFlagged, &state.lastSideMark, &state.reserved2};
    constexpr std::uint32_t kAddresses[] = {track_address::kStreamFirstOffset,
                                            track_address::kAheadStep1,
                                            track_address::kNearCarryControl,
                                            track_address::kPreviousHeightTest,
                                            track_address::kNearRaiseAll,
                                            season_address::kOpponentMode,
                                            track_address::kByte1BB93,
                                            track_address::kStartLineSegment,
                                            opponent_address::kViewMode,
                                            opponent_address::kSideCarry,
                                            track_address::kStreamSectionQuadrant,
                                            track_address::kStreamShapeStart,
                                            track_address::kTwoBytePointCount,
                                            track_address::kLastSideMark,
                                            track_address::kByte1BBAD};
    for (std::size_t k = 0; k < std::size(kAddresses); ++k) {
        *bytes[k] = image.readByte(kAddresses[k]);
    }
    // projectNearPlanPoint replaces this value with every point it projects.
    state.planDistance = signedWord(image, track_address::kRadius);
    return state;
}

}  // namespace tvn
