/*
 * Builds Hall and Enhanced submissions from an attempt byte, a board and a time, in three forms:
 * with a captured recording, with an encoded ghost file, or with no ghost. The captured and
 * encoded forms of a lap call the same ghost builder, so equal arguments describe the same lap in
 * both. Encoding writes the ghost first and takes the digest from those bytes. Both timings share
 * the tick and start constants, and nothing is kept between calls.
 */
#include "hall_submission_fixtures.h"

#include "records/hall/enhanced_hall_ghost_file.h"
#include "records/hall/hall_ghost_file.h"
#include "records/hall/hall_ghost_names.h"

namespace tvn::runtime::testing_support {

namespace {

// Microseconds, like the totals passed to the Enhanced builders. The start crossing lies 50,000
// before its frame, which is less than one tick.
constexpr std::int64_t kTick = 120'000;
constexpr std::int64_t kStartFrame = 1'000'000;
constexpr std::int64_t kStartCrossing = 950'000;

// Packs two decimal digits into one byte, tens in the high half: 34 gives 3 * 16 + 4 = 0x34. The
// value must stay below 100, since 100 would give 0xA0, whose high half is no decimal digit.
std::uint8_t bcd(std::uint32_t value) {
    return static_cast<std::uint8_t>((value / 10) * 16 + value % 10);
}

}  // namespace

HallBcdTime bcdTime(std::uint32_t hundredths) {
    // 6,234 hundredths split into 1 minute, 62 % 60 = 2 seconds and 34 hundredths, giving {0x01,
    // 0x02, 0x34}.
    return HallBcdTime{bcd(hundredths / 6000), bcd(hundredths / 100 % 60), bcd(hundredths % 100)};
}

HallGhost hallLapGhost(std::uint8_t attempt, HallBoardKey board, HallBcdTime time,
                       std::size_t samples) {
    HallGhost ghost;
    ghost.compatibility = kTestCompatibility;
    ghost.attemptIdentity = attemptOf(attempt);
    ghost.boardKey = board;
    ghost.time = time;
    // n samples span n - 1 ticks, so the default of 2 gives 120,000 and an end crossing at
    // 1,070,000. The board time is stored as given and is not worked out from this length.
    const std::int64_t lapTime = kTick * static_cast<std::int64_t>(samples - 1);
    ghost.lapTime = lapTime;
    // The start untimed at 950,000; the end crossed at the start of its tick, progress 0.
    ghost.start = {.frameTime = kStartFrame, .crossingTime = kStartCrossing};
    ghost.end = {.frameTime = kStartCrossing + lapTime,
                 .crossingTime = kStartCrossing + lapTime,
                 .hundredthsEstimate = crossingHundredthsEstimate(0)};
    for (std::size_t k = 0; k < samples; ++k) {
        // The last sample falls exactly on lapTime. Segments wrap, so sample 100 is back at
        // segment 0.
        ghost.samples.push_back(GhostSample{.time = kTick * static_cast<std::int64_t>(k),
                                            .x = static_cast<std::uint32_t>(0x10000 * k),
                                            .segment = static_cast<std::uint8_t>(k % 100)});
    }
    return ghost;
}

HallSubmission capturedHallLap(std::uint8_t attempt, HallBoardKey board, HallBcdTime time,
                               std::string name) {
    HallSubmission submission;
    submission.entry =
        hallEntry(board.track, board.super, board.raceKind, std::move(name), time, attempt);
    // No reference is set beside the recording, because validation refuses the two together;
    // deriveHallReferences works the digest out from the recording.
    submission.recording = shared(hallLapGhost(attempt, board, time));
    return submission;
}

HallSubmission encodedHallLap(std::uint8_t attempt, HallBoardKey board, HallBcdTime time,
                              std::string name) {
    HallSubmission submission = hallWithoutGhost(attempt, board, time, std::move(name));
    submission.encodedGhost = writeHallGhost(hallLapGhost(attempt, board, time));
    submission.entry.hasGhost = true;
    // Taken from the stored bytes, so the ghost has to be written before this line.
    submission.entry.ghostDigest = hallGhostDigest(submission.encodedGhost);
    return submission;
}

HallSubmission hallWithoutGhost(std::uint8_t attempt, HallBoardKey board, HallBcdTime time,
                                std::string name) {
    HallSubmission submission;
    submission.entry =
        hallEntry(board.track, board.super, board.raceKind, std::move(name), time, attempt);
    return submission;
}

RankedEnhancedTime enhancedTime(std::int64_t total) {
    return rankedEnhancedTimeBetween(
        EnhancedTimingSnapshot{.frameTime = kStartFrame, .crossingTime = kStartCrossing},
        EnhancedTimingSnapshot{.frameTime = kStartCrossing + total + 10'000,
                               .crossingTime = kStartCrossing + total});
}

EnhancedHallGhost enhancedLapGhost(std::uint8_t attempt, HallBoardKey board, std::int64_t total) {
    EnhancedHallGhost ghost;
    ghost.compatibility = kEnhancedTestCompatibility;
    ghost.attemptIdentity = attemptOf(attempt);
    ghost.boardKey = board;
    EnhancedRecording& recording = ghost.recording;
    recording.time = enhancedTime(total);
    // These snapshots must equal the ones in enhancedTime, or the recording would contradict its
    // own time.
    recording.start = {.frameTime = kStartFrame, .crossingTime = kStartCrossing};
    recording.end = {.frameTime = kStartCrossing + total + 10'000,
                     .crossingTime = kStartCrossing + total};
    // From 50,000 before the start crossing, a tick apart, until the end is passed.
    for (std::int64_t time = -50'000;; time += kTick) {
        recording.samples.push_back(GhostSample{.time = time, .segment = 3});
        // Tested after the push, so the last sample is at or past the end. A total of 61,234,567
        // takes 512 samples, the last at -50,000 + 511 * 120,000 = 61,270,000.
        if (time >= total) {
            break;
        }
    }
    return ghost;
}

EnhancedSubmission capturedEnhancedLap(std::uint8_t attempt, HallBoardKey board, std::int64_t total,
                                       std::string name) {
    EnhancedSubmission submission = enhancedWithoutGhost(attempt, board, total, std::move(name));
    submission.recording = shared(enhancedLapGhost(attempt, board, total));
    return submission;
}

EnhancedSubmission encodedEnhancedLap(std::uint8_t attempt, HallBoardKey board, std::int64_t total,
                                      std::string name) {
    EnhancedSubmission submission = enhancedWithoutGhost(attempt, board, total, std::move(name));
    submission.encodedGhost = writeEnhancedHallGhost(enhancedLapGhost(attempt, board, total));
    submission.entry.hasGhost = true;
    submission.entry.ghostDigest = hallGhostDigest(submission.encodedGhost);
    return submission;
}

EnhancedSubmission enhancedWithoutGhost(std::uint8_t attempt, HallBoardKey board,
                                        std::int64_t total, std::string name) {
    EnhancedSubmission submission;
    submission.entry.attemptIdentity = attemptOf(attempt);
    submission.entry.boardKey = board;
    submission.entry.displayName = std::move(name);
    submission.entry.time = enhancedTime(total);
    return submission;
}

}  // namespace tvn::runtime::testing_support
