/*
 * Copies the bridge's geometry bytes and the current state of its moving sections out of the track
 * data into a ghost bridge record. Sections outside the bridge segments are skipped.
 */
#include "records/ghost/ghost_bridge_snapshot.h"

#include <algorithm>
#include <stdexcept>

#include "records/ghost/ghost_lap_checks.h"

namespace tvn::runtime {

GhostBridgeRecord captureGhostBridgeSnapshot(const TrackProgressData& track,
                                             std::span<const TrackCrossSection> sections,
                                             std::uint16_t databaseOffset) {
    const std::vector<std::uint8_t>& database = track.tables.database;
    GhostBridgeRecord record;
    // The offset is widened before the addition, and geometry ending exactly at the end of the
    // database is accepted.
    if (database.size() < std::size_t{databaseOffset} + record.geometry.size()) {
        throw std::invalid_argument("Ghost bridge geometry outside track data");
    }
    std::copy_n(database.begin() + databaseOffset, record.geometry.size(), record.geometry.begin());
    // Each kept section adds three words in the order given: flags 3 with segment 52 give 0x0334,
    // then come y0 and y1.
    for (const TrackCrossSection& section : sections) {
        if (!isGhostBridgeSegment(section.segment)) {
            continue;
        }
        if (record.sections.size() >= kMaxGhostBridgeValues) {
            throw std::invalid_argument("Ghost bridge snapshot exceeds section bound");
        }
        // The section's words as the image holds them: flags and segment, then the heights of
        // its two road edges.
        record.sections.push_back(
            static_cast<std::uint16_t>((section.sectionFlags << 8) | section.segment));
        record.sections.push_back(static_cast<std::uint16_t>(section.y0));
        record.sections.push_back(static_cast<std::uint16_t>(section.y1));
    }
    // Can only be judged after the loop, since sections may be given without one on the bridge.
    if (record.sections.empty()) {
        throw std::invalid_argument("Ghost bridge snapshot has no moving sections");
    }
    return record;
}

}  // namespace tvn::runtime
