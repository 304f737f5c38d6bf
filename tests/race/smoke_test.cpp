/*
 * Takes the synthetic payload through image preparation, new-game state and the loading of tracks
 * 0 to 7, printing what each load leaves. The stages share one image, so a load replaces the track
 * the readers see. One car state is then stepped at two places on track 0.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "fixtures/synthetic_disk.h"
#include "gamedata/chip_ram_build.h"
#include "race/original_track_loading.h"
#include "race/track_records.h"
#include "race/track_progress.h"
#include "session/new_game_state.h"

namespace tvn {
TEST(Smoke, LoadsAll) {
    const auto payload = fixtures::buildSyntheticPayload();
    auto image = loadPreparedImage(payload);
    initialiseNewGameState(*image);
    for (int t = 0; t < 8; ++t) {
        loadOriginalTrack(*image, t);
        const auto tables = readTrackTables(*image);
        std::printf("track %d count %d end %x\n", t, tables.segmentCount, image->readLong(0x66102));
    }
    // Track 7 is still loaded after the loop, and the readers below take what the image holds.
    loadOriginalTrack(*image, 0);
    const auto track = readTrackProgressData(*image);
    for (int i = 0; i < 20; ++i) std::printf("%d: type %02x cell %02x A %02x B %02x hA %d hB %d spd %02x\n", i, track.tables.segmentType[i], track.segmentCell[i], track.tables.pieceA[i], track.tables.pieceB[i], (int16_t)track.tables.baseHeightA[i], (int16_t)track.tables.baseHeightB[i], image->readByte(0x1C952+i));
    // a car at the centre of cell (2,4) heading +z
    TrackProgressState s = readNearTrackFrameInputs(*image);
    // The cell number starts at bit 23 and 0x400000 is half a cell, so the middle of cell 2 is
    // 0x1400000.
    s.worldX = (2u << 23) | 0x400000; s.worldZ = (4u << 23) | 0x400000; s.worldY = 0x100000;
    TrackProgressCarWords car{0, 0, 0, 0};
    bool ok = stepTrackProgress(track, car, s);
    std::printf("ok %d seg %d lateral %d along %d edge %d prog %d\n", ok, s.carSegment, (int16_t)s.lateral, s.along, (int16_t)s.edgeOffset, s.progress);
    s.worldX = (2u << 23) | 0x400000; s.worldZ = (7u << 23) | 0x400000;
    // s still carries the first step's results; only X and Z are new.
    ok = stepTrackProgress(track, car, s);
    std::printf("curve ok %d seg %d lateral %d along %d radius %d polar %x\n", ok, s.carSegment, (int16_t)s.lateral, s.along, s.radius, s.polarAngle);
}
}
