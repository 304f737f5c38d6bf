/*
 * Fills a TrackTables in two steps: the six fixed-size members through a field table, then the
 * geometry database as one block copy into its vector. The image-named reader forwards to the
 * other, so both give the same record.
 */
#include "race/track/track_tables.h"

#include "common/image_fields.h"
#include "common/image_map/track_addresses.h"

namespace tvn {

namespace {

namespace ta = track_address;
using image_fields::at;
using image_fields::Field;

constexpr std::array<Field<TrackTables>, 6> kTrackTablesFields = {
    at<&TrackTables::segmentCount>(ta::kSegmentCount),
    at<&TrackTables::pieceA>(ta::kPieceA),
    at<&TrackTables::pieceB>(ta::kPieceB),
    at<&TrackTables::segmentType>(ta::kSegmentType),
    at<&TrackTables::baseHeightA>(ta::kBaseHeightA),
    at<&TrackTables::baseHeightB>(ta::kBaseHeightB),
};

}  // namespace

TrackTables readTrackTables(const ChipRamImage& image) {
    TrackTables tables = image_fields::readRecord(image, kTrackTablesFields);
    const auto database = image.view(ta::kDatabase, ta::kDatabaseBytes);
    // The bytes are copied out of the view, so later writes to the image do not reach the record.
    tables.database.assign(database.begin(), database.end());
    return tables;
}

TrackTables readTrackTablesFromImage(const ChipRamImage& image) {
    return readTrackTables(image);
}

}  // namespace tvn
