/*
 * Builds the hand-worked track in memory: one shape and two height pieces go into a synthetic
 * database, the four segments are pointed at them, and the finished tables are returned by value,
 * so a test may alter its own copy.
 */
#include "race/opponent/opponent_driving_fixture.h"

#include "fixtures/track_database_builder.h"

namespace tvn::test {

OpponentTrackData opponentTrack() {
    fixtures::TrackDatabaseBuilder db(0x150, 0x1000);
    fixtures::ShapeRecord shape;
    shape.length = 8;
    shape.alongScale = 0x40;
    for (std::uint16_t n = 0; n < 5; ++n) {
        shape.points.push_back(
            {static_cast<std::uint16_t>(10 * n), static_cast<std::uint16_t>(512 * n),
             static_cast<std::uint16_t>(1000 + 10 * n), static_cast<std::uint16_t>(512 * n + 5)});
    }
    db.setShape(0, shape);
    db.setPiece(1, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06});
    db.setPiece(2, {0x00, 0x40, 0x01, 0x41, 0x02, 0x42});

    OpponentTrackData track;
    TrackTables& tables = track.progress.tables;
    tables.segmentCount = 4;
    for (std::size_t i = 0; i < 4; ++i) {
        tables.pieceA[i] = 1;
        tables.pieceB[i] = 2;
        tables.baseHeightA[i] = 64;
        tables.baseHeightB[i] = 32;
        track.progress.segmentCell[i] = 0x55;
    }
    // Segment 0 stands 320 higher than the others but keeps the same difference between its sides,
    // 384 - 352 = 64 - 32 = 32.
    tables.baseHeightA[0] = 384;
    tables.baseHeightB[0] = 352;
    tables.database = db.database();
    track.tilt[2053] = 7;
    return track;
}

}  // namespace tvn::test
