// The real sound device under Wine: the race's sound is played through waveOut into an ALSA
// file device (set up by run_wave_out_pcm_test.sh) and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio_output.h"
#include "platform/sound_device.h"
#include "scripted_audio_session.h"

namespace tvn {
namespace {

constexpr const char* kPcmFileVariable = "TVN_WAVE_OUT_PCM_FILE";
constexpr std::size_t kBufferBytes = AudioOutput::kBufferBytes;
constexpr std::size_t kRaceTicks = 15;  // 1.8 s of the scripted race, effects at 3, 8 and 12

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Waits until the device has played `count` buffers in all.
bool waitForBuffers(const AudioOutput& output, std::uint64_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (output.completedBuffers() < count) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::int16_t sampleAt(const std::vector<std::uint8_t>& bytes, std::size_t index) {
    return static_cast<std::int16_t>(bytes[2 * index] | (bytes[2 * index + 1] << 8));
}

TEST(WaveOutPcm, PlaysSilenceWhileMutedAndTheRaceWhilePlaying) {
    const char* pcmFile = std::getenv(kPcmFileVariable);
    if (pcmFile == nullptr || *pcmFile == '\0') {
        GTEST_SKIP() << kPcmFileVariable
                     << " is not set: run through run_wave_out_pcm_test.sh, which points the "
                        "default ALSA device at a file";
    }
    try {
        const auto device = platform::createSoundDevice();
        device->open();
        device->close();
    } catch (const std::exception& e) {
        GTEST_SKIP() << "No waveOut device to play into: " << e.what();
    }

    const AudioSampleCapture capture = audio_test::buildScriptedCapture();
    const std::vector<AudioTickEvent> events = audio_test::buildScriptedRace(capture);
    {
        AudioOutput output(capture);
        output.setMuted(true);
        output.setPlaying(true);
        ASSERT_TRUE(waitForBuffers(output, 30)) << "muted: " << output.errorText();
        output.setMuted(false);
        ASSERT_TRUE(waitForBuffers(output, output.completedBuffers() + 30)) << output.errorText();
        // The race: one tick event every 12 buffers (0.12 s), as the game hands them over.
        for (std::size_t t = 0; t < kRaceTicks; ++t) {
            output.applyTickEvent(events[t]);
            ASSERT_TRUE(waitForBuffers(output, output.completedBuffers() + 12))
                << "tick " << t << ": " << output.errorText();
        }
        EXPECT_EQ(output.errorText(), "");
    }  // closing the device closes the file

    const std::vector<std::uint8_t> pcm = readFile(pcmFile);
    if (pcm.empty()) {
        GTEST_SKIP() << "waveOut played, but not into the ALSA file device " << pcmFile;
    }
    const std::size_t samples = pcm.size() / 2;

    // Silence while muted: 30 buffers were played muted before the first sound.
    const auto firstSound = static_cast<std::size_t>(
        std::find_if(pcm.begin(), pcm.end(), [](std::uint8_t b) { return b != 0; }) - pcm.begin());
    ASSERT_LT(firstSound, pcm.size()) << "nothing but silence was played";
    EXPECT_GE(firstSound, 20 * kBufferBytes) << "the muted start was not silent";

    // Sound while playing: the first 256 frames heard are the engine's own samples, bit for
    // bit, somewhere in the first 100 buffers it renders without tick events.
    const std::size_t start = firstSound / 4 * 4;
    ASSERT_GE(pcm.size(), start + 1024);
    const std::vector<std::uint8_t> heard(pcm.begin() + static_cast<std::ptrdiff_t>(start),
                                          pcm.begin() + static_cast<std::ptrdiff_t>(start) + 1024);
    AudioEngine reference(capture);
    const std::vector<std::uint8_t> rendered =
        audio_test::pcmBytes(reference.render(100 * AudioOutput::kFramesPerBuffer));
    bool found = false;
    for (std::size_t offset = 0; !found && offset + heard.size() <= rendered.size(); offset += 4) {
        found = std::equal(heard.begin(), heard.end(), rendered.begin() + offset);
    }
    EXPECT_TRUE(found) << "the sound written is not the engine's PCM";

    // What follows is the race: at least 30 + 12 x 15 buffers, the engine on the left and the
    // effects of channels 1 and 2 on the right.
    EXPECT_GE(pcm.size() - start, (30 + 12 * kRaceTicks) * kBufferBytes * 9 / 10);
    double left = 0;
    double right = 0;
    for (std::size_t i = start / 2; i + 1 < samples; i += 2) {
        const double l = sampleAt(pcm, i);
        const double r = sampleAt(pcm, i + 1);
        left += l * l;
        right += r * r;
    }
    const double frames = static_cast<double>(samples - start / 2) / 2;
    EXPECT_GT(left / frames, 1000.0 * 1000.0) << "the engine is too quiet";
    EXPECT_GT(right / frames, 100.0 * 100.0) << "the effects on the right were not heard";
}

}  // namespace
}  // namespace tvn
