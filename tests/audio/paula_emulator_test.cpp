#include "audio/paula_emulator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/thrown_message.h"

namespace tvn {
namespace {

namespace cc = custom_chip;

// Output rates at which one frame is one clock tick, and 48 kHz.
constexpr std::uint32_t kTickRate = PaulaEmulator::kClockHz;
constexpr std::uint32_t kRate48k = 48'000;

std::vector<std::uint8_t> bytesOf(std::initializer_list<int> values) {
    std::vector<std::uint8_t> bytes;
    for (int value : values) {
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(value)));
    }
    return bytes;
}

// Sets a channel's registers and turns its DMA on together with the master enable.
void startChannel(PaulaEmulator& paula, std::size_t channel, std::uint32_t location,
                  std::uint16_t lengthWords, std::uint16_t period, std::uint16_t volume) {
    paula.writeRegister(cc::audioRegister(channel, cc::kLocationHigh),
                        static_cast<std::uint16_t>(location >> 16));
    paula.writeRegister(cc::audioRegister(channel, cc::kLocationLow),
                        static_cast<std::uint16_t>(location));
    paula.writeRegister(cc::audioRegister(channel, cc::kLength), lengthWords);
    paula.writeRegister(cc::audioRegister(channel, cc::kPeriod), period);
    paula.writeRegister(cc::audioRegister(channel, cc::kVolume), volume);
    paula.writeRegister(cc::kDmacon, static_cast<std::uint16_t>(cc::kSetBit | cc::kDmaMasterEnable |
                                                                (1u << channel)));
}

// Counts the interrupts per channel; acknowledges them (clears INTREQ) unless told not to.
struct InterruptCounter {
    PaulaEmulator* paula = nullptr;
    bool acknowledge = true;
    std::vector<unsigned> calls;

    void install(PaulaEmulator& p) {
        paula = &p;
        p.writeRegister(cc::kIntena, 0xC780);
        p.setInterruptHandler([this](unsigned channel) {
            calls.push_back(channel);
            if (acknowledge) {
                paula->writeRegister(cc::kIntreq, cc::audioInterruptBit(channel));
            }
        });
    }
    std::size_t count(unsigned channel) const {
        std::size_t n = 0;
        for (unsigned c : calls) {
            n += c == channel ? 1 : 0;
        }
        return n;
    }
};

std::int16_t leftAt(const std::vector<std::int16_t>& pcm, std::size_t frame) {
    return pcm[2 * frame];
}
std::int16_t rightAt(const std::vector<std::int16_t>& pcm, std::size_t frame) {
    return pcm[2 * frame + 1];
}

TEST(PaulaEmulator, RefusesAZeroOutputRate) {
    EXPECT_EQ(fixtures::thrownMessage<std::invalid_argument>([&] { PaulaEmulator paula({}, 0); }),
              "Audio sample rate must be nonzero")
        << "a zero rate was accepted";
}

TEST(PaulaEmulator, IsSilentUntilAChannelRuns) {
    PaulaEmulator paula(std::vector<std::uint8_t>(64, 100), kRate48k);
    paula.writeRegister(cc::audioRegister(0, cc::kVolume), 64);
    paula.writeRegister(cc::kDmacon, cc::kSetBit | 0x0001);  // no master enable
    for (std::int16_t sample : paula.render(50)) {
        ASSERT_EQ(sample, 0);
    }
}

// A constant sample s at volume v gives the level s x v x 2 on the channel's side: channels
// 0 and 3 are left, 1 and 2 right; bit 6 of the volume means 64 whatever bits 0..5 hold.
struct DcCase {
    const char* name;
    std::size_t channel;
    int sample;
    std::uint16_t volume;
    std::int16_t left;
    std::int16_t right;
};

class PaulaDcLevel : public testing::TestWithParam<DcCase> {};

TEST_P(PaulaDcLevel, ConstantSampleGivesItsLevelOnItsSide) {
    const DcCase& c = GetParam();
    PaulaEmulator paula(std::vector<std::uint8_t>(1024, static_cast<std::uint8_t>(c.sample)),
                        kRate48k);
    startChannel(paula, c.channel, 0, 512, 200, c.volume);
    const std::vector<std::int16_t> pcm = paula.render(300);
    for (std::size_t frame = 0; frame < 300; ++frame) {
        ASSERT_EQ(leftAt(pcm, frame), c.left) << "frame " << frame;
        ASSERT_EQ(rightAt(pcm, frame), c.right) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, PaulaDcLevel,
                         testing::Values(DcCase{"Channel0Volume40", 0, 100, 40, 8000, 0},
                                         DcCase{"Channel1Volume0x7FIs64", 1, -50, 0x7F, 0, -6400},
                                         DcCase{"Channel2Volume0x40Is64", 2, 127, 0x40, 0, 16256},
                                         DcCase{"Channel3Volume0x3FIs63", 3, -1, 0x3F, -126, 0},
                                         DcCase{"Volume0x41Is64", 0, 10, 0x41, 1280, 0},
                                         DcCase{"Volume0x80IsSilent", 1, 100, 0x80, 0, 0}),
                         [](const testing::TestParamInfo<DcCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(PaulaEmulator, FourChannelsAtMinusFullScaleReachMinus32768) {
    PaulaEmulator paula(std::vector<std::uint8_t>(256, 0x80), kRate48k);
    for (std::size_t channel = 0; channel < 4; ++channel) {
        startChannel(paula, channel, 0, 128, 124 + static_cast<std::uint16_t>(channel), 64);
    }
    for (std::int16_t sample : paula.render(100)) {
        ASSERT_EQ(sample, -32768);
    }
}

// Rate 1,000: a frame is 3,546,895 units and a sample of period 1,000 lasts 1,000,000 units,
// so frame 0 holds samples 0..2 whole and 546,895 units of sample 3. Channel 0 plays 10, 20,
// .., 80 at volume 1 (levels 20, 40, .., 160); channel 1 the same negated:
//   frame 0: (1e6 x (20 + 40 + 60) + 546,895 x 80) / 3,546,895 = 163,751,600 / .. = 46.17
//   frame 1: (453,105 x 80 + 1e6 x (100 + 120 + 140) + 93,790 x 160) = 411,254,800 -> 115.95
//   frame 2: (906,210 x 160, block restart at 8e6, then 1e6 x (20 + 40) + 640,685 x 60)
//            = 243,434,700 -> 68.63
// and the quotients are cut toward zero on both sides.
TEST(PaulaEmulator, IntegratesSamplesExactlyOverEachFrame) {
    PaulaEmulator paula(
        bytesOf({10, 20, 30, 40, 50, 60, 70, 80, -10, -20, -30, -40, -50, -60, -70, -80}), 1000);
    startChannel(paula, 0, 0, 4, 1000, 1);
    startChannel(paula, 1, 8, 4, 1000, 1);
    const std::vector<std::int16_t> pcm = paula.render(3);
    EXPECT_EQ(pcm, (std::vector<std::int16_t>{46, -46, 115, -115, 68, -68}));
}

// A two-byte square (+64, -64) of period 1,000 changes sign every 1,000 clock ticks: 3,546 times
// in the 3,546,895 ticks of one second, a tone of 3,546,895 / 2,000 = 1,773.4 Hz, with one
// block start (interrupt) per 2,000 ticks: 1 + 1,773.
TEST(PaulaEmulator, PeriodSetsThePitchAtTheOutputRate) {
    PaulaEmulator paula(bytesOf({64, -64}), kRate48k);
    InterruptCounter interrupts;
    interrupts.install(paula);
    startChannel(paula, 0, 0, 1, 1000, 64);
    const std::vector<std::int16_t> pcm = paula.render(kRate48k);
    int signChanges = 0;
    int lastSign = 0;
    for (std::size_t frame = 0; frame < kRate48k; ++frame) {
        const int sign = (leftAt(pcm, frame) > 0) - (leftAt(pcm, frame) < 0);
        if (sign != 0 && lastSign != 0 && sign != lastSign) {
            ++signChanges;
        }
        lastSign = sign != 0 ? sign : lastSign;
    }
    EXPECT_EQ(signChanges, 3546);
    EXPECT_EQ(interrupts.count(0), 1774u);
    EXPECT_EQ(leftAt(pcm, 0), 8192);
}

// At one frame per clock tick, a sample of period 10 lasts ten frames. Length 1 is two bytes
// per block: the interrupt comes with every block start, every two samples.
TEST(PaulaEmulator, LengthOneRaisesTheInterruptEveryTwoSamples) {
    PaulaEmulator paula(bytesOf({5, -5}), kTickRate);
    InterruptCounter interrupts;
    interrupts.install(paula);
    startChannel(paula, 0, 0, 1, 10, 64);
    const std::vector<std::int16_t> pcm = paula.render(1000);
    // Starts at 0, then after samples 2, 4, .., 100.
    EXPECT_EQ(interrupts.count(0), 51u);
    for (std::size_t frame : {0u, 9u, 20u, 989u}) {
        EXPECT_EQ(leftAt(pcm, frame), 640) << "frame " << frame;
    }
    for (std::size_t frame : {10u, 19u, 990u}) {
        EXPECT_EQ(leftAt(pcm, frame), -640) << "frame " << frame;
    }
}

TEST(PaulaEmulator, AnInterruptIsDeliveredAgainOnlyAfterItsRequestWasCleared) {
    PaulaEmulator paula(bytesOf({5, -5}), kTickRate);
    InterruptCounter interrupts;
    interrupts.acknowledge = false;
    interrupts.install(paula);
    startChannel(paula, 0, 0, 1, 10, 64);
    paula.render(1000);
    EXPECT_EQ(interrupts.count(0), 1u);
    // Clearing the request leaves it clear until the next block start sets it anew.
    paula.writeRegister(cc::kIntreq, 0x0080);
    EXPECT_EQ(interrupts.count(0), 1u);
    paula.render(20);
    EXPECT_EQ(interrupts.count(0), 2u);
}

// Length 0 is 65,536 words: with period 1 (one byte per frame here) the block ends after
// 131,072 frames and restarts at its location, never reaching the byte after the block.
TEST(PaulaEmulator, LengthZeroPlays131072BytesPerBlock) {
    std::vector<std::uint8_t> memory(131'073, 0);
    memory[0] = 1;
    memory[131'071] = 2;
    memory[131'072] = 3;
    PaulaEmulator paula(memory, kTickRate);
    InterruptCounter interrupts;
    interrupts.install(paula);
    startChannel(paula, 0, 0, 0, 1, 64);
    const std::vector<std::int16_t> pcm = paula.render(131'073);
    EXPECT_EQ(leftAt(pcm, 0), 128);
    EXPECT_EQ(leftAt(pcm, 131'071), 256);
    EXPECT_EQ(leftAt(pcm, 131'072), 128);
    EXPECT_EQ(interrupts.count(0), 2u);
}

TEST(PaulaEmulator, PeriodZeroHoldsEachSampleFor65536Ticks) {
    PaulaEmulator paula(bytesOf({10, 20}), kTickRate);
    startChannel(paula, 0, 0, 1, 0, 64);
    const std::vector<std::int16_t> pcm = paula.render(65'537);
    EXPECT_EQ(leftAt(pcm, 0), 1280);
    EXPECT_EQ(leftAt(pcm, 65'535), 1280);
    EXPECT_EQ(leftAt(pcm, 65'536), 2560);
}

TEST(PaulaEmulator, LocationPastTheMemoryPlaysSilenceButCountsBlocks) {
    PaulaEmulator paula(std::vector<std::uint8_t>(100, 50), kTickRate);
    InterruptCounter interrupts;
    interrupts.install(paula);
    startChannel(paula, 0, 0x1000, 2, 10, 64);
    for (std::int16_t sample : paula.render(100)) {
        ASSERT_EQ(sample, 0);
    }
    // Ten samples, four bytes per block: the start and two block ends.
    EXPECT_EQ(interrupts.count(0), 3u);
}

TEST(PaulaEmulator, MasterDmaBitStopsAndRestartsEveryEnabledChannel) {
    PaulaEmulator paula(bytesOf({10, 11, 12, 13}), kTickRate);
    InterruptCounter interrupts;
    interrupts.install(paula);
    startChannel(paula, 0, 0, 2, 10, 64);
    startChannel(paula, 1, 0, 2, 10, 64);
    std::vector<std::int16_t> pcm = paula.render(25);
    EXPECT_EQ(leftAt(pcm, 24), 12 * 128);
    EXPECT_EQ(rightAt(pcm, 24), 12 * 128);

    paula.writeRegister(cc::kDmacon, cc::kDmaMasterEnable);  // clear bit 9 only
    for (std::int16_t sample : paula.render(5)) {
        ASSERT_EQ(sample, 0);
    }
    EXPECT_EQ(paula.dmacon(), 0x0003);

    paula.writeRegister(cc::kDmacon, cc::kSetBit | cc::kDmaMasterEnable);
    EXPECT_EQ(interrupts.count(0), 2u);
    EXPECT_EQ(interrupts.count(1), 2u);
    pcm = paula.render(1);
    EXPECT_EQ(leftAt(pcm, 0), 10 * 128) << "channel 0 restarts at its location";
    EXPECT_EQ(rightAt(pcm, 0), 10 * 128) << "channel 1 restarts at its location";

    // Setting bits that are already set restarts nothing.
    paula.writeRegister(cc::kDmacon, cc::kSetBit | cc::kDmaMasterEnable | 0x0003);
    EXPECT_EQ(interrupts.count(0), 2u);
}

TEST(PaulaEmulator, IgnoresAddressesThatAreNotItsRegisters) {
    PaulaEmulator paula(bytesOf({7, 9, 11, 13}), kRate48k);
    paula.writeRegister(cc::audioRegister(0, cc::kLocationLow), 0x0001);  // bit 0 is dropped
    paula.writeRegister(cc::audioRegister(0, cc::kLength), 1);
    paula.writeRegister(cc::audioRegister(0, cc::kPeriod), 60'000);
    paula.writeRegister(cc::audioRegister(0, cc::kVolume), 10);
    for (std::uint32_t address : {0xDFF0A9u, 0xDFF0A7u, 0xDFF0AAu, 0xDFF0ACu, 0xDFF0AEu, 0xDFF0E8u,
                                  0xDFF098u, 0xDFF0A8u + 0x100}) {
        paula.writeRegister(address, 0);
    }
    paula.writeRegister(0xDFF097, 0xFFFF);  // odd neighbour of DMACON
    paula.writeRegister(cc::kDmacon, cc::kSetBit | cc::kDmaMasterEnable | 0x0001);
    EXPECT_EQ(paula.dmacon(), 0x0201);
    const std::vector<std::int16_t> pcm = paula.render(2);
    EXPECT_EQ(leftAt(pcm, 0), 7 * 10 * 2);
    EXPECT_EQ(leftAt(pcm, 1), 7 * 10 * 2);
}

TEST(PaulaEmulator, DeliversOnlyWithTheMasterEnableAndLowestChannelFirst) {
    PaulaEmulator paula({}, kRate48k);
    std::vector<unsigned> calls;
    paula.setInterruptHandler([&](unsigned channel) { calls.push_back(channel); });

    paula.writeRegister(cc::kIntreq, cc::kSetBit | 0x0300);  // channels 1 and 2 request
    paula.writeRegister(cc::kIntena, cc::kSetBit | 0x0780);  // enabled, master still off
    EXPECT_TRUE(calls.empty());
    paula.writeRegister(cc::kIntena, cc::kSetBit | cc::kInterruptMasterEnable);
    EXPECT_EQ(calls, (std::vector<unsigned>{1, 2}));

    // A request still in service is not delivered again, however often it is set.
    paula.writeRegister(cc::kIntreq, cc::kSetBit | 0x0200);
    EXPECT_EQ(calls.size(), 2u);
    paula.writeRegister(cc::kIntreq, 0x0200);
    paula.writeRegister(cc::kIntreq, cc::kSetBit | 0x0200);
    EXPECT_EQ(calls, (std::vector<unsigned>{1, 2, 2}));

    // A channel whose enable bit is clear waits until it is set.
    paula.writeRegister(cc::kIntena, 0x0080);
    paula.writeRegister(cc::kIntreq, cc::kSetBit | 0x0080);
    EXPECT_EQ(calls.size(), 3u);
    paula.writeRegister(cc::kIntena, cc::kSetBit | 0x0080);
    EXPECT_EQ(calls, (std::vector<unsigned>{1, 2, 2, 0}));
}

TEST(PaulaEmulator, InstallingAHandlerDeliversWhatIsPending) {
    PaulaEmulator paula({}, kRate48k);
    paula.writeRegister(cc::kIntena, 0xC780);
    paula.writeRegister(cc::kIntreq, cc::kSetBit | 0x0400);
    std::vector<unsigned> calls;
    paula.setInterruptHandler([&](unsigned channel) { calls.push_back(channel); });
    EXPECT_EQ(calls, (std::vector<unsigned>{3}));
}

TEST(PaulaEmulator, AHandlerThatStopsItsChannelLeavesItSilent) {
    PaulaEmulator paula(std::vector<std::uint8_t>(16, 40), kRate48k);
    paula.writeRegister(cc::kIntena, 0xC780);
    paula.setInterruptHandler([&](unsigned) { paula.writeRegister(cc::kDmacon, 0x0001); });
    startChannel(paula, 0, 0, 8, 200, 64);
    for (std::int16_t sample : paula.render(20)) {
        ASSERT_EQ(sample, 0);
    }
}

TEST(PaulaEmulator, AHandlerThatRestartsItsChannelPlaysTheNewLocation) {
    PaulaEmulator paula(bytesOf({1, 1, 30, 30, 30, 30}), kRate48k);
    paula.writeRegister(cc::kIntena, 0xC780);
    bool restarted = false;
    paula.setInterruptHandler([&](unsigned) {
        if (!restarted) {
            restarted = true;
            paula.writeRegister(cc::kDmacon, 0x0001);
            paula.writeRegister(cc::audioRegister(0, cc::kLocationLow), 2);
            paula.writeRegister(cc::kDmacon, cc::kSetBit | 0x0001);
        }
    });
    startChannel(paula, 0, 0, 2, 200, 64);
    const std::vector<std::int16_t> pcm = paula.render(1);
    EXPECT_EQ(leftAt(pcm, 0), 30 * 128);
}

TEST(PaulaEmulator, AThrowingHandlerPassesItsFailureOnAndLeavesTheInterruptState) {
    PaulaEmulator paula(bytesOf({3, 3}), kRate48k);
    paula.writeRegister(cc::kIntena, 0xC780);
    paula.setInterruptHandler([&](unsigned) { throw std::runtime_error("handler failed"); });
    EXPECT_EQ(
        fixtures::thrownMessage<std::runtime_error>([&] { startChannel(paula, 0, 0, 1, 200, 64); }),
        "handler failed")
        << "the handler's failure was swallowed";
    // Rendering is no longer inside an interrupt.
    paula.setInterruptHandler({});
    EXPECT_NO_THROW(paula.render(4));
}

TEST(PaulaEmulator, RefusesToRenderInsideItsHandlerOrTooManyFrames) {
    PaulaEmulator paula(bytesOf({3, 3}), kRate48k);
    paula.writeRegister(cc::kIntena, 0xC780);
    std::string failure;
    paula.setInterruptHandler([&](unsigned) {
        failure = fixtures::thrownMessage<std::logic_error>([&] { paula.render(1); });
    });
    startChannel(paula, 0, 0, 1, 200, 64);
    EXPECT_EQ(failure, "Cannot render recursively inside an audio interrupt");

    EXPECT_EQ(
        fixtures::thrownMessage<std::length_error>([&] { paula.render(std::uint64_t{1} << 62); }),
        "Audio frame count is too large")
        << "2^62 frames were accepted";
    std::vector<std::int16_t> halfFrame(3);
    EXPECT_THROW(paula.renderInto(halfFrame), std::invalid_argument);
}

}  // namespace
}  // namespace tvn
