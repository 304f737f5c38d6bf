/*
 * Fills a one-segment track database byte by byte, leaving every other database byte 0, and an
 * observer state whose remaining fields keep their defaults.
 */
#include "render/hand_track.h"

namespace tvn::render_test {

TrackProgressData handTrack(std::uint8_t length, std::uint8_t segmentType) {
    TrackProgressData track;
    track.tables.segmentCount = 1;
    track.tables.segmentType[0] = segmentType;
    track.tables.pieceA[0] = 0;
    track.tables.pieceB[0] = 1;
    track.tables.baseHeightA[0] = 100;
    track.tables.baseHeightB[0] = 200;
    std::vector<std::uint8_t>& db = track.tables.database;
    // 65536 + 256 bytes, so a 16-bit offset plus a further byte-sized step stays inside.
    db.assign(65792, 0);
    db[1] = 0xB3;
    db[33] = 0xB4;
    db[35] = 0xB5;
    db[0x200] = 40;
    db[0x200 + 40] = length;
    const std::uint16_t plan[] = {100, 200, 300, 200, 100, 400, 300, 400};
    // Words are stored low byte first: 300 is 0x012C, so i = 2 writes 0x2C, then 0x01.
    for (std::size_t i = 0; i < 8; ++i) {
        db[0x200 + 47 + 2 * i] = static_cast<std::uint8_t>(plan[i] & 0xFF);
        db[0x200 + 48 + 2 * i] = static_cast<std::uint8_t>(plan[i] >> 8);
    }
    db[0x300] = 0x01;
    db[0x301] = 0x20;
    db[0x400] = 0x02;
    db[0x401] = 0x30;
    return track;
}

TrackProgressState handHead() {
    TrackProgressState head;
    head.eyeHeight = 0x400;
    head.offsetX = 0x0010;
    head.offsetZ = 0x0020;
    return head;
}

}  // namespace tvn::render_test
