#include "hall_contention_batch.h"

#include "hall_submission_fixtures.h"

namespace tvn::runtime::testing_support {

HallSubmission contentionSubmission(std::uint32_t writer, std::uint32_t k) {
    const HallBoardKey board = hallBoardKeyFromIndex(k % 8);
    // 37 is prime to 200, so each writer's times are a permutation of 200 even steps; the
    // writers differ in the last hundredth.
    const HallBcdTime time = bcdTime(6000 + 2 * ((k * 37) % 200) + (writer - 1));
    AttemptIdentity attempt = attemptOf(0x5A);
    attempt[0] = static_cast<std::uint8_t>(writer);
    attempt[1] = static_cast<std::uint8_t>(k);
    HallSubmission submission =
        hallWithoutGhost(0x5A, board, time, "Writer " + std::to_string(writer));
    submission.entry.attemptIdentity = attempt;
    if (board.raceKind == 0) {
        HallGhost ghost = hallLapGhost(0x5A, board, time, 2 + k % 5);
        ghost.attemptIdentity = attempt;
        submission.recording = shared(std::move(ghost));
    }
    return submission;
}

}  // namespace tvn::runtime::testing_support
