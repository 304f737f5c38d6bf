/*
 * Runs AudioOutput against a fake sound device and compares the bytes the device receives with
 * those of a separate engine fed the same capture. The device writes what happens to it into a log
 * shared with the test, which in turn completes buffers or plans failures through that log. A
 * typical test changes the output's state, waits for the audio thread to settle, and only then
 * reads counts and buffers, since reading earlier would race with that thread. Planned failures of
 * opening and writing are set before the output is constructed. Device failures show up in
 * errorText(), while a bad capture or a failing device factory throws to the caller.
 */
#include "audio/audio_output.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "fake_sound_device.h"
#include "fixtures/thrown_message.h"
#include "scripted_audio_session.h"

namespace tvn {
namespace {

using audio_test::FakeDeviceLog;
using audio_test::FakeSoundDevice;
using Bytes = std::vector<std::uint8_t>;

// Polls for state that is read through the output, such as errorText(), once a millisecond for
// about five seconds. The condition is tested before the deadline, so one that already holds
// returns true at once, and one that never holds fails the test instead of hanging it.
template <typename Condition>
bool eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The buffers a fresh engine renders from `capture`, 480 frames each, as the device gets them.
std::vector<Bytes> referenceBuffers(const AudioSampleCapture& capture, std::size_t count) {
    // One engine serves the whole loop, so buffer i holds the frames from 480 * i on. Tests rely
    // on this to tell by index how far the output's engine has run.
    AudioEngine engine(capture);
    std::vector<Bytes> buffers;
    for (std::size_t i = 0; i < count; ++i) {
        buffers.push_back(audio_test::pcmBytes(engine.render(AudioOutput::kFramesPerBuffer)));
    }
    return buffers;
}

// GoogleTest builds a new fixture for each test, so the log's counts start afresh. Helpers that
// read the log take its mutex for one access only; two calls in a row are not a joint snapshot
// unless the audio thread has settled in between.
class AudioOutputTest : public testing::Test {
protected:
    AudioOutputTest() : capture_(audio_test::buildScriptedCapture()) {}

    AudioOutput::DeviceFactory fakeDevice() {
        // The lambda keeps its own shared pointer to the log, and a device made later gets the
        // same one. Counts therefore add up over devices: two of them with four buffers give
        // `prepared` 8.
        return [log = log_] { return std::make_unique<FakeSoundDevice>(log); };
    }

    // Another race: the engine starts from a different value, so its sound differs.
    AudioSampleCapture secondRace() const {
        AudioSampleCapture capture = capture_;
        capture.accumulatedValue = 3'000;
        return capture;
    }

    // A failed ASSERT leaves only this helper, not the calling test. The ASSERT_EQ on
    // writtenCount() after it in many tests is what stops them before they index missing buffers.
    void settle() { ASSERT_TRUE(log_->waitUntilIdle()) << "the audio thread did not settle"; }

    std::size_t writtenCount() {
        std::lock_guard lock(log_->mutex);
        return log_->written.size();
    }
    Bytes written(std::size_t index) {
        std::lock_guard lock(log_->mutex);
        return log_->written.at(index);
    }
    // Takes a pointer to a member of the log and returns a copy made under the lock, so the caller
    // can use the value after the mutex is released.
    template <typename Field>
    auto logged(Field field) {
        std::lock_guard lock(log_->mutex);
        return (*log_).*field;
    }
    // The two start indices differ when the engine was replaced: (4, second, 0, 4) matches written
    // buffers 4 to 7 with the second race's buffers 0 to 3.
    void expectWritten(std::size_t first, const std::vector<Bytes>& expected,
                       std::size_t expectedFirst, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_TRUE(written(first + i) == expected.at(expectedFirst + i))
                << "written buffer " << first + i << " is not rendered buffer "
                << expectedFirst + i;
        }
    }

    std::shared_ptr<FakeDeviceLog> log_ = std::make_shared<FakeDeviceLog>();
    AudioSampleCapture capture_;
};

TEST_F(AudioOutputTest, PlaysTheEnginesSoundIntoEveryFreeBuffer) {
    const std::vector<Bytes> reference = referenceBuffers(capture_, 8);
    AudioOutput output(capture_, fakeDevice());
    settle();
    EXPECT_EQ(logged(&FakeDeviceLog::opens), 1);
    EXPECT_EQ(logged(&FakeDeviceLog::prepared), 4);
    // 480 frames x 2 channels x 2 bytes = 1,920.
    EXPECT_EQ(logged(&FakeDeviceLog::sizes)[0], 1920u);
    EXPECT_EQ(writtenCount(), 0u) << "nothing is rendered before playing";

    output.setPlaying(true);
    settle();
    ASSERT_EQ(writtenCount(), 4u);
    expectWritten(0, reference, 0, 4);

    // Buffer 1 is completed before buffer 0, yet the next write must be rendered buffer 4: the
    // sound follows the order of writing, not the index of the freed buffer.
    log_->complete(1);
    settle();
    ASSERT_EQ(writtenCount(), 5u);
    expectWritten(4, reference, 4, 1);
    EXPECT_EQ(output.completedBuffers(), 1u);

    // Two more completions make 3 in all, and 4 + 3 = 7 writes.
    log_->complete(2);
    log_->complete(0);
    settle();
    ASSERT_EQ(writtenCount(), 7u);
    expectWritten(5, reference, 5, 2);
    EXPECT_EQ(output.completedBuffers(), 3u);
    EXPECT_EQ(output.errorText(), "");
}

TEST_F(AudioOutputTest, MutedBuffersAreSilentWhileTheEngineRunsOn) {
    const std::vector<Bytes> reference = referenceBuffers(capture_, 8);
    AudioOutput output(capture_, fakeDevice());
    output.setMuted(true);
    output.setPlaying(true);
    settle();
    ASSERT_EQ(writtenCount(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(written(i) == Bytes(1920, 0)) << "muted buffer " << i << " is not silent";
    }

    // Resets are compared with a count taken here, so those caused by starting do not matter.
    const int resets = logged(&FakeDeviceLog::resets);
    output.setMuted(false);
    settle();
    EXPECT_EQ(logged(&FakeDeviceLog::resets), resets + 1) << "unmuting drops the queued silence";
    ASSERT_EQ(writtenCount(), 8u);
    // The engine ran through buffers 0 to 3 while muted, so the sound comes back at buffer 4 and
    // not at the beginning.
    expectWritten(4, reference, 4, 4);
}

TEST_F(AudioOutputTest, StoppingDropsQueuedSoundAndResumesAtTheSameTime) {
    const std::vector<Bytes> reference = referenceBuffers(capture_, 8);
    AudioOutput output(capture_, fakeDevice());
    output.setPlaying(true);
    settle();
    const int resets = logged(&FakeDeviceLog::resets);

    output.setPlaying(false);
    settle();
    EXPECT_EQ(logged(&FakeDeviceLog::resets), resets + 1);
    // Even a completed buffer must not be refilled while the output is stopped.
    log_->complete(0);
    settle();
    EXPECT_EQ(writtenCount(), 4u) << "nothing is rendered while stopped";

    output.setPlaying(true);
    settle();
    EXPECT_EQ(logged(&FakeDeviceLog::resets), resets + 2);
    ASSERT_EQ(writtenCount(), 8u);
    // The dropped buffers 0 to 3 are not played again; the engine stood still after rendering them
    // and goes on with buffer 4.
    expectWritten(4, reference, 4, 4);
}

TEST_F(AudioOutputTest, SettingTheCurrentValueChangesNothing) {
    AudioOutput output(capture_, fakeDevice());
    output.setPlaying(true);
    settle();
    const int resets = logged(&FakeDeviceLog::resets);
    const int wakes = logged(&FakeDeviceLog::wakes);
    output.setPlaying(true);
    output.setMuted(false);
    // Checked before settling: a call that changes nothing must not even wake the audio thread.
    EXPECT_EQ(logged(&FakeDeviceLog::wakes), wakes);
    settle();
    EXPECT_EQ(logged(&FakeDeviceLog::resets), resets);
    EXPECT_EQ(writtenCount(), 4u);
}

TEST_F(AudioOutputTest, TickEventsReachTheEngineAtOnce) {
    const std::vector<AudioTickEvent> events = audio_test::buildScriptedRace(capture_);
    AudioEngine reference(capture_);
    // The reference repeats the order below: four buffers are rendered first, then the event
    // arrives, then the fifth buffer is rendered. The settle() before the output's
    // applyTickEvent() fixes that point; without it the event could fall into an earlier buffer.
    reference.render(4 * AudioOutput::kFramesPerBuffer);
    reference.applyTickEvent(events[3]);  // starts an effect on channel 1
    const Bytes expected = audio_test::pcmBytes(reference.render(AudioOutput::kFramesPerBuffer));

    AudioOutput output(capture_, fakeDevice());
    output.setPlaying(true);
    settle();
    output.applyTickEvent(events[3]);
    log_->complete(0);
    settle();
    ASSERT_EQ(writtenCount(), 5u);
    EXPECT_TRUE(written(4) == expected);
}

TEST_F(AudioOutputTest, ReplacingTheEngineDropsTheOldRaceAndPlaysTheNewOne) {
    const std::vector<Bytes> second = referenceBuffers(secondRace(), 4);
    AudioOutput output(capture_, fakeDevice());
    output.setPlaying(true);
    settle();
    const int resets = logged(&FakeDeviceLog::resets);

    output.replaceEngine(secondRace());
    settle();
    EXPECT_EQ(logged(&FakeDeviceLog::resets), resets + 1);
    ASSERT_EQ(writtenCount(), 8u);
    // No second setPlaying(true) is needed: the playing state outlives the engine, and the new
    // race starts from its own buffer 0.
    expectWritten(4, second, 0, 4);
    EXPECT_EQ(logged(&FakeDeviceLog::opens), 1) << "a working device is not opened again";
}

TEST_F(AudioOutputTest, AFailingEngineLeavesTheOldOneInPlace) {
    const std::vector<Bytes> reference = referenceBuffers(capture_, 5);
    AudioOutput output(capture_, fakeDevice());
    output.setPlaying(true);
    settle();
    AudioSampleCapture broken = capture_;
    // Shorter than the engine's minimum image, so building the new engine throws before the old
    // one is given up; the next write is still the old race's buffer 4.
    broken.sampleMemory.resize(1000);
    EXPECT_THROW(output.replaceEngine(broken), std::invalid_argument);
    log_->complete(0);
    settle();
    ASSERT_EQ(writtenCount(), 5u);
    expectWritten(4, reference, 4, 1);
}

TEST_F(AudioOutputTest, ADeviceThatCannotOpenLeavesTheOutputUsableAndSilent) {
    log_->failOpens = 1;
    AudioOutput output(capture_, fakeDevice());
    // The constructor does not throw for a failed open, so the failure is awaited through
    // errorText().
    ASSERT_TRUE(eventually([&] { return !output.errorText().empty(); }));
    EXPECT_EQ(output.errorText(), "Open audio output: The device is not there.");
    output.setMuted(true);
    output.setPlaying(true);
    output.setMuted(false);
    for (const AudioTickEvent& event : audio_test::buildScriptedRace(capture_)) {
        output.applyTickEvent(event);
    }
    EXPECT_EQ(writtenCount(), 0u);
    EXPECT_EQ(logged(&FakeDeviceLog::closes), 0) << "a device never opened is not closed";
}

TEST_F(AudioOutputTest, AFailedWriteClosesTheDeviceAndKeepsTheGameRunning) {
    log_->failWritesAfter = 2;
    AudioOutput output(capture_, fakeDevice());
    output.setPlaying(true);
    // The text is read as soon as the close is seen, without polling, so the output has to store
    // it before it closes the device.
    ASSERT_TRUE(log_->waitFor([&] { return log_->closes == 1; }));
    EXPECT_EQ(output.errorText(), "Write audio buffer: The device went away.");
    EXPECT_GE(logged(&FakeDeviceLog::resets), 1);
    // All four buffers are unprepared, although only two were written before the third write
    // failed.
    EXPECT_EQ(logged(&FakeDeviceLog::unprepared), 4);
    EXPECT_FALSE(logged(&FakeDeviceLog::open));
    EXPECT_EQ(writtenCount(), 2u);

    output.setMuted(true);
    output.applyTickEvent(capture_.initialTickEvent);
    output.setPlaying(false);
    EXPECT_EQ(writtenCount(), 2u);
}

TEST_F(AudioOutputTest, AFailedCloseIsTriedOnceMore) {
    log_->failWritesAfter = 0;
    log_->failCloses = 1;
    AudioOutput output(capture_, fakeDevice());
    output.setPlaying(true);
    // `closes` counts attempts: the first fails and the second succeeds. The text then names the
    // failed close, not the failed write that led to it.
    ASSERT_TRUE(log_->waitFor([&] { return log_->closes == 2; }));
    ASSERT_TRUE(eventually([&] { return !logged(&FakeDeviceLog::open); }));
    EXPECT_EQ(output.errorText(), "Close audio output: Still playing.");
}

TEST_F(AudioOutputTest, AFailedWaitEndsTheThread) {
    AudioOutput output(capture_, fakeDevice());
    settle();
    {
        // The flag is set under the log's mutex and announced, so that a thread already waiting on
        // the log notices it.
        std::lock_guard lock(log_->mutex);
        log_->failWait = true;
        log_->changed.notify_all();
    }
    ASSERT_TRUE(log_->waitFor([&] { return log_->closes == 1; }));
    EXPECT_EQ(output.errorText(), "Audio event wait failed");
}

TEST_F(AudioOutputTest, AFailureOfAnyKindStaysOnTheAudioThread) {
    log_->failWritesAfter = 0;
    log_->throwNonStandard = true;
    AudioOutput output(capture_, fakeDevice());
    output.setPlaying(true);
    ASSERT_TRUE(log_->waitFor([&] { return log_->closes == 1; }));
    // What is thrown here carries no message to quote, so a fixed text stands in. An exception
    // leaving a C++ thread's function would end the whole program.
    EXPECT_EQ(output.errorText(), "Audio output failed");
}

// The device failed during one race; the next race's engine opens it again.
TEST_F(AudioOutputTest, TheNextRaceReopensAFailedDevice) {
    const std::vector<Bytes> second = referenceBuffers(secondRace(), 4);
    log_->failOpens = 1;
    AudioOutput output(capture_, fakeDevice());
    ASSERT_TRUE(eventually([&] { return !output.errorText().empty(); }));
    // Asked for while there is no working device, and remembered: the next race plays without
    // another call.
    output.setPlaying(true);

    output.replaceEngine(secondRace());
    settle();
    EXPECT_EQ(logged(&FakeDeviceLog::opens), 2);
    EXPECT_EQ(output.errorText(), "") << "a device that opened again has no failure";
    ASSERT_EQ(writtenCount(), 4u);
    expectWritten(0, second, 0, 4);
}

TEST_F(AudioOutputTest, AWriteFailureIsRecoveredAtTheNextRaceToo) {
    log_->failWritesAfter = 1;
    AudioOutput output(capture_, fakeDevice());
    output.setPlaying(true);
    ASSERT_TRUE(log_->waitFor([&] { return log_->closes == 1; }));

    output.replaceEngine(secondRace());
    settle();
    EXPECT_EQ(logged(&FakeDeviceLog::opens), 2);
    EXPECT_EQ(logged(&FakeDeviceLog::prepared), 8);
    // One write succeeded before the failure; the reopened device then gets its four buffers.
    EXPECT_EQ(writtenCount(), 1u + 4u);
}

TEST_F(AudioOutputTest, ADeviceThatStaysBrokenStaysSilent) {
    // The opens at construction and at the first replaceEngine() fail; the second replaceEngine()
    // makes the third attempt, which succeeds.
    log_->failOpens = 2;
    AudioOutput output(capture_, fakeDevice());
    ASSERT_TRUE(eventually([&] { return !output.errorText().empty(); }));
    output.replaceEngine(secondRace());
    ASSERT_TRUE(log_->waitFor([&] { return log_->opens == 2; }));
    ASSERT_TRUE(eventually([&] { return !output.errorText().empty(); }));
    output.setPlaying(true);
    output.replaceEngine(capture_);
    ASSERT_TRUE(log_->waitFor([&] { return log_->opens == 3; }));
    settle();
    EXPECT_EQ(writtenCount(), 4u) << "the third race's open succeeded";
}

TEST_F(AudioOutputTest, DestructionStopsTheThreadAndClosesTheDevice) {
    {
        AudioOutput output(capture_, fakeDevice());
        output.setPlaying(true);
        settle();
    }
    // Nothing is awaited here, so the destructor must have finished the shutdown by the time it
    // returns. The log is still readable because the fixture shares its ownership.
    EXPECT_GE(logged(&FakeDeviceLog::resets), 1);
    EXPECT_EQ(logged(&FakeDeviceLog::unprepared), 4);
    EXPECT_EQ(logged(&FakeDeviceLog::closes), 1);
    EXPECT_FALSE(logged(&FakeDeviceLog::open));
}

TEST_F(AudioOutputTest, ConstructionFailuresReachTheCaller) {
    EXPECT_EQ(fixtures::thrownMessage<std::runtime_error>([&] {
                  // The return type is spelled out because a lambda that only throws would be
                  // deduced to return void, which does not fit the factory.
                  AudioOutput output(capture_, []() -> std::unique_ptr<platform::SoundDevice> {
                      throw std::runtime_error("Cannot create audio events");
                  });
              }),
              "Cannot create audio events")
        << "the event failure was swallowed";

    AudioSampleCapture broken = capture_;
    broken.sampleMemory.clear();
    bool deviceCreated = false;
    EXPECT_THROW(AudioOutput(broken,
                             [&] {
                                 deviceCreated = true;
                                 return std::make_unique<FakeSoundDevice>(log_);
                             }),
                 std::invalid_argument);
    EXPECT_FALSE(deviceCreated) << "the engine is built before the device";
}

// The system's own device: on a machine without one the output stays silent and usable.
TEST_F(AudioOutputTest, TheSystemDeviceOutputAnswersEveryCall) {
    AudioOutput output(capture_);
    output.setPlaying(true);
    output.applyTickEvent(capture_.initialTickEvent);
    output.setMuted(true);
    output.setPlaying(false);
    const std::string error = output.errorText();
    if (!error.empty()) {
        // rfind() from position 0 can match only at the start, so this tests for the prefix; an
        // open failure is the one error accepted here.
        EXPECT_EQ(error.rfind("Open audio output: ", 0), 0u) << error;
    }
}

}  // namespace
}  // namespace tvn
