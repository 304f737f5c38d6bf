/*
 * Checks measurePlayerDistance, which turns two places on a closed track, each a segment and a
 * progress, into a signed distance, the shorter way round and a lead byte. Segments start 100
 * units apart on a track 1000 long, so the expected numbers can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "fixtures/thrown_message.h"
#include "race/opponent/opponent_distance_steps.h"

namespace tvn {
namespace {

TEST(PlayerDistanceTest, SignedAndShorterDistanceAndLead) {
    TrackDistanceTable table;
    for (std::size_t s = 0; s < 100; ++s) {
        table.segmentStartDistance[s] = static_cast<std::uint16_t>(100 * s);
    }
    table.trackLength = 1000;
    struct Case {
        std::string name;
        std::uint16_t opponentProgress, playerProgress;
        std::uint8_t opponentSegment, playerSegment;
        // The signed distance is kept as a 16-bit pattern: 100 - 300 = -200 is 0xFF38.
        std::uint16_t signedDistance, shorter;
        std::uint8_t lead;
    };
    // In these rows the lead byte is the high byte of the signed distance, with its top bit
    // flipped when the other way round is shorter: 900 is 0x0384, so 0x03 becomes 0x83.
    const Case cases[] = {
        {"level", 0x0180, 0x0180, 2, 2, 0, 0, 0x00},
        // 0x80 >> 3 = 16, plus 300 - 100.
        {"opponent ahead", 0x0100, 0x0080, 3, 1, 216, 216, 0x00},
        {"player ahead", 0x0100, 0x0100, 1, 3, 0xFF38, 200, 0xFF},
        // 900 one way is 100 the other: across the start line the player leads.
        {"opponent ahead the long way", 0x0000, 0x0000, 9, 0, 900, 100, 0x83},
        {"player ahead the long way", 0x0000, 0x0000, 0, 9, 0xFC7C, 100, 0x7C},
        // -1 >> 3 rounds down to -1.
        {"one progress unit behind", 0x0000, 0x0001, 4, 4, 0xFFFF, 1, 0xFF},
    };
    for (const Case& c : cases) {
        const PlayerDistance d = measurePlayerDistance(table, c.opponentProgress, c.playerProgress,
                                                       c.opponentSegment, c.playerSegment);
        EXPECT_EQ(d.signedDistance, c.signedDistance) << c.name;
        EXPECT_EQ(d.shorterDistance, c.shorter) << c.name;
        EXPECT_EQ(d.leadByte, c.lead) << c.name;
    }
    // The table has segments 0 to 99, so 100 is the first index outside, tried once for each car.
    for (const auto& [opponent, player] : {std::pair{100, 0}, std::pair{0, 100}}) {
        EXPECT_EQ(fixtures::thrownMessage<std::invalid_argument>([&] {
                      measurePlayerDistance(table, 0, 0, static_cast<std::uint8_t>(opponent),
                                            static_cast<std::uint8_t>(player));
                  }),
                  "Player distance segment index outside recovered domain")
            << "segment 100 accepted";
    }
}

}  // namespace
}  // namespace tvn
