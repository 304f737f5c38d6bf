#include "audio/sound_starts.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/thrown_message.h"

namespace tvn {
namespace {

namespace cc = custom_chip;

SoundEffectTable tableWithEntry1OnChannel2() {
    SoundEffectTable table;
    table.channelWords = {1, 2, 4, 8};
    for (std::size_t k = 0; k < 8; ++k) {
        table.entries[k] = {0x20000u + 0x100u * static_cast<std::uint32_t>(k), 64, 300, 40, 1, 0};
    }
    // A length of 0x10000 bytes is halved to 0x8000 words.
    table.entries[1] = {0x00012345, 0x10000, 0x0123, 0x0030, 2, 0};
    return table;
}

TEST(BuildSampleStartWrites, WritesTheTenStartWritesOfTheEffectsChannel) {
    const SoundEffectTable table = tableWithEntry1OnChannel2();
    SoundWords words{11, 12, 13, 14, 15};
    const CustomChipWriteList writes = buildSampleStartWrites(1, table, words);
    const CustomChipWriteList expected{{
        {0xDFF09A, 0x0200},  // INTENA: channel 2's interrupt off
        {0xDFF096, 0x0004},  // DMACON: channel 2's DMA off
        {0xDFF0C0, 0x0001},  // AUD2LCH
        {0xDFF0C2, 0x2345},  // AUD2LCL
        {0xDFF0C4, 0x8000},  // AUD2LEN
        {0xDFF0C8, 0x0030},  // AUD2VOL
        {0xDFF0C6, 0x0123},  // AUD2PER
        {0xDFF09C, 0x0200},  // INTREQ: request cleared
        {0xDFF09A, 0x8200},  // INTENA: interrupt on
        {0xDFF096, 0x8004},  // DMACON: DMA on
    }};
    EXPECT_EQ(writes, expected);
    // Only the effect's own channel counter and the mask word are cleared.
    EXPECT_EQ(words, (SoundWords{11, 12, 0, 14, 0}));
}

TEST(BuildSampleStartWrites, CountsOnlyTheLowThreeBitsOfTheSound) {
    const SoundEffectTable table = tableWithEntry1OnChannel2();
    SoundWords first{};
    SoundWords second{};
    EXPECT_EQ(buildSampleStartWrites(9, table, first), buildSampleStartWrites(1, table, second));
}

TEST(BuildSampleStartWrites, RefusesAChannelAboveThreeAndKeepsTheWords) {
    SoundEffectTable table = tableWithEntry1OnChannel2();
    table.entries[5].channel = 4;
    SoundWords words{1, 2, 3, 4, 5};
    EXPECT_EQ(fixtures::thrownMessage<std::out_of_range>(
                  [&] { buildSampleStartWrites(5, table, words); }),
              "Sample channel outside Paula's four channels")
        << "channel 4 was accepted";
    EXPECT_EQ(words, (SoundWords{1, 2, 3, 4, 5}));
}

// The interrupt answers, channel DMA bits {1, 2, 4, 8}.
struct InterruptCase {
    const char* name;
    unsigned channel;
    std::uint16_t dmacon;
    SoundWords wordsBefore;
    std::vector<CustomChipWrite> writes;
    SoundWords wordsAfter;
};

class AudioInterruptWrites : public testing::TestWithParam<InterruptCase> {};

TEST_P(AudioInterruptWrites, AnswersAsTheSoundCodeDoes) {
    const InterruptCase& c = GetParam();
    SoundWords words = c.wordsBefore;
    EXPECT_EQ(audioInterruptWrites(c.channel, c.dmacon, {1, 2, 4, 8}, words, 198), c.writes);
    EXPECT_EQ(words, c.wordsAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AudioInterruptWrites,
    testing::Values(
        // The engine channel takes the pending period, whatever the DMA state.
        InterruptCase{"EngineTakesPendingPeriod",
                      0,
                      0x0000,
                      {5, 0, 0, 0, 0},
                      {{0xDFF0A6, 198}},
                      {5, 0, 0, 0, 0}},
        // A running effect's first interrupt (with its block start) only counts.
        InterruptCase{"FirstInterruptCounts", 1, 0x0202, {0, 0, 0, 0, 0}, {}, {0, 1, 0, 0, 0}},
        // The second, after one full pass, stops the effect.
        InterruptCase{"SecondInterruptStops",
                      3,
                      0x0208,
                      {0, 0, 0, 1, 0},
                      {{0xDFF096, 0x0008}, {0xDFF09A, 0x0400}},
                      {0, 0, 0, 2, 0}},
        // The counter is a signed word: from 0x8000 on it is negative and stops nothing.
        InterruptCase{"NegativeCounterStopsNothing",
                      2,
                      0x0004,
                      {0, 0, 0x7FFF, 0, 0},
                      {},
                      {0, 0, 0x8000, 0, 0}},
        // With its DMA off, the mask word decides whether the interrupt is turned off.
        InterruptCase{"DmaOffTurnsInterruptOff",
                      2,
                      0x0203,
                      {0, 0, 3, 0, 0x0003},
                      {{0xDFF09A, 0x0200}},
                      {0, 0, 3, 0, 0x0003}},
        InterruptCase{"DmaOffMaskedKeepsInterrupt",
                      2,
                      0x0203,
                      {0, 0, 3, 0, 0x0004},
                      {},
                      {0, 0, 3, 0, 0x0004}}),
    [](const testing::TestParamInfo<InterruptCase>& info) { return std::string(info.param.name); });

TEST(AudioInterruptWritesChannel, RefusesAChannelAboveThree) {
    SoundWords words{};
    EXPECT_EQ(fixtures::thrownMessage<std::out_of_range>([&] {
                  audioInterruptWrites(4, 0, {1, 2, 4, 8}, words, 0);
              }),
              "Audio interrupt channel outside0..3")
        << "channel 4 was accepted";
}

}  // namespace
}  // namespace tvn
