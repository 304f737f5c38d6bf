/*
 * Fills a database builder with a few hand-sized shapes and pieces, then writes it into a new
 * image on each request. Tests can add tracks, shapes and pieces through the builder first; a
 * change made after an image was taken reaches only later images.
 */
#include "race/support/mini_track_image.h"

namespace tvn::test {

namespace {

fixtures::ShapeRecord straight(std::uint8_t length, int points) {
    fixtures::ShapeRecord shape;
    shape.length = length;
    shape.lateralScale = 128;
    shape.alongScale = 128;
    for (int n = 0; n < points; ++n) {
        shape.points.push_back({0x10, static_cast<std::uint16_t>(0x400 * n), 0x180,
                                static_cast<std::uint16_t>(0x400 * n)});
    }
    return shape;
}

}  // namespace

MiniTrackDatabase::MiniTrackDatabase() : db_(0x150, 0x2000) {
    db_.setShape(0, straight(6, 3));
    db_.setShape(1, straight(7, 3));
    fixtures::ShapeRecord curve;
    curve.link = 0x80;
    curve.length = 6;
    curve.points = {
        {0x20, 0x01, 0x200, 0x02}, {0x30, 0x300, 0x210, 0x310}, {0x800, 0x400, 0x700, 0x500}};
    db_.setShape(2, curve);
    db_.setShape(3, straight(8, 4));
    db_.setPiece(0, {0x00, 0x80, 0x00, 0x00});
    db_.setPiece(1, {0x01, 0x02, 0x03, 0x04});
    db_.setPiece(2, {0x00, 0x40, 0x01, 0x41});
    db_.setPiece(3, {0x01, 0x00, 0x82, 0x00, 0x03, 0x00, 0x00, 0x00});
    db_.setPiece(4, {0x00, 0x10, 0x00, 0x20, 0x00, 0x30, 0x00, 0x40});
    db_.setPiece(6, {0x00, 0x84, 0x00, 0x00});
    // Bit 7 of a point byte is the flag and the low bits count 256s: 0x84 is flagged, 4 x 256 =
    // 1,024 high.
    db_.setPiece(37, std::vector<std::uint8_t>(32, 0x80));
}

ChipRamImage MiniTrackDatabase::image() const {
    ChipRamImage image;
    db_.writeInto(image);
    // No track has display pairs: each entry starts with the end mark.
    for (std::uint32_t t = 0; t < 8; ++t) {
        // A zero byte here would read as a pair for segment 0 and replace its display byte.
        image.writeByte(0x65E30 + 8 * t, 0x80);
    }
    return image;
}

}  // namespace tvn::test
