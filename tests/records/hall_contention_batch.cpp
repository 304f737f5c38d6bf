/*
 * Derives every submission from the writer number and k alone, so the writer processes and the
 * checking test arrive at the same entries without exchanging them.
 */
#include "hall_contention_batch.h"

#include "hall_submission_fixtures.h"

namespace tvn::runtime::testing_support {

namespace {

HallBoardKey boardOf(std::uint32_t k) {
    return hallBoardKeyFromIndex(k % 8);
}

// 37 is prime to 200, so each writer's times are a permutation of 200 even steps; the writers
// differ in the last hundredths.
std::uint32_t hundredthsOf(std::uint32_t writer, std::uint32_t k) {
    // The factor leaves room for writer - 1 below the next step, so writers 1 to 4 never share a
    // time: writer 2 with k = 3 gets 6000 + 4 * 111 + 1 = 6445.
    return 6000 + kMaxContentionWriters * ((k * 37) % kMaxContentionSubmissions) + (writer - 1);
}

// The test reads these two bytes back as "w.k"; k stays below 200, so it fits its byte.
AttemptIdentity contentionAttempt(std::uint32_t writer, std::uint32_t k) {
    AttemptIdentity attempt = attemptOf(0x5A);
    attempt[0] = static_cast<std::uint8_t>(writer);
    attempt[1] = static_cast<std::uint8_t>(k);
    return attempt;
}

}  // namespace

HallSubmission contentionSubmission(std::uint32_t writer, std::uint32_t k) {
    const HallBoardKey board = boardOf(k);
    const HallBcdTime time = bcdTime(hundredthsOf(writer, k));
    HallSubmission submission =
        hallWithoutGhost(0x5A, board, time, "Writer " + std::to_string(writer));
    submission.entry.attemptIdentity = contentionAttempt(writer, k);
    if (board.raceKind == 0) {
        HallGhost ghost = hallLapGhost(0x5A, board, time, 2 + k % 5);
        // Entry and ghost must carry the same attempt, since the test derives ghost file names
        // from the entry's identity.
        ghost.attemptIdentity = submission.entry.attemptIdentity;
        submission.recording = shared(std::move(ghost));
    }
    return submission;
}

EnhancedSubmission enhancedContentionSubmission(std::uint32_t writer, std::uint32_t k) {
    const HallBoardKey board = boardOf(k);
    // One hundredth is 10,000 microseconds: 6445 becomes 64,450,000, or 64,450 whole milliseconds,
    // keeping the Original order.
    const std::int64_t total = std::int64_t{hundredthsOf(writer, k)} * 10'000;
    EnhancedSubmission submission =
        enhancedWithoutGhost(0x5A, board, total, "Writer " + std::to_string(writer));
    submission.entry.attemptIdentity = contentionAttempt(writer, k);
    if (board.raceKind == 0) {
        EnhancedHallGhost ghost = enhancedLapGhost(0x5A, board, total);
        ghost.attemptIdentity = submission.entry.attemptIdentity;
        submission.recording = shared(std::move(ghost));
    }
    return submission;
}

}  // namespace tvn::runtime::testing_support
