#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "race/track/segment_geometry.h"
#include "race/track/track_records.h"
#include "render/near/near_track_geometry_state.h"

// The fixed-point steps that turn a segment's database records into near-track vertices:
// database reads, plan points, heights, polar angles and screen points, exactly as the
// original forms them.
namespace tvn {

// An offset from the observer in 1/2,048 of a cell, in the observer's quadrant frame.
struct NearPlanPoint {
    std::int16_t x = 0;
    std::int16_t z = 0;

    friend bool operator==(const NearPlanPoint&, const NearPlanPoint&) = default;
};

// The arctangent and distance tables the near track projects with.
PolarTables polarTablesOf(const TrackProgressData& track);

// Database byte and little-endian word, failing with "Near geometry database read outside
// image" (std::out_of_range) when any byte lies outside.
std::uint8_t nearDatabaseByte(std::span<const std::uint8_t> database, std::uint32_t offset);
std::uint16_t nearDatabaseWord(std::span<const std::uint8_t> database, std::uint32_t offset);

// Height of point n on side 0 (piece A) or 1 (piece B), base height added, 16-bit.
std::uint16_t pointHeight(std::span<const std::uint8_t> database, const SegmentGeometry& geometry,
                          int side, std::uint32_t point);

// The plan point at 8-bit shape offset k, turned by the quadrant bits (sectionQuadrant & 0xC0)
// and moved by the segment's cell offset.
NearPlanPoint readPlanPoint(std::span<const std::uint8_t> database, std::uint32_t shape,
                            std::uint8_t k, std::uint8_t sectionQuadrant, std::uint16_t cellOffsetX,
                            std::uint16_t cellOffsetZ);

// Places the segment's cell relative to the observer's cell in the observer's quadrant frame:
// rewrites cellDx, cellDz and the high bytes of offsetX and offsetZ of the head block.
void segmentCellOffset(const TrackProgressData& track, std::uint8_t segment,
                       TrackProgressState& head);

// `originalPolar` failing with "Near geometry exceeds original signed magnitude domain".
PolarResult nearPolar(std::int16_t u, std::int16_t v, const PolarTables& tables);

// The lower-vertex plan projection: depth ratio, view point, plan distance and horizontal angle.
void projectNearPlanPoint(NearVertex& vertex, NearPlanPoint point, NearTrackGeometryState& state,
                          const PolarTables& tables);
// Vertical angle and view height of a vertex from its height and the last plan distance.
void nearVerticalAngle(NearVertex& vertex, const NearTrackGeometryState& state,
                       const PolarTables& tables);
// Turns the angles of a vertex into its screen position, roll applied.
void nearScreenPoint(NearVertex& vertex, const ObserverTransform& transform);

// One quadrilateral of view-space points.
using DepthQuad = std::array<RenderPoint, 4>;

// The road surface of one segment in view space, one quad per span between points, for the
// ghost car's depth test. head is the head block of the frame inputs.
std::vector<DepthQuad> buildDetailedDepthQuads(const TrackProgressData& track,
                                               const TrackProgressState& head,
                                               std::uint8_t segment);

}  // namespace tvn
