#include "race/support/three_lap_drive.h"

#include <span>

#include "race/player/control_mask.h"

namespace tvn::test {

namespace {

constexpr std::uint32_t kUp = kControlUp;
constexpr std::uint32_t kDown = kControlDown;
constexpr std::uint32_t kRight = kControlRight;
constexpr std::uint32_t kFire = kControlFire;

struct MaskRun {
    std::uint32_t mask;
    std::uint32_t ticks;
};

// Three laps of track 4, as runs of control masks: throttle (the thrust stays on after up
// until down is pressed) to keep the speed word near 4,000, right held on the corners, and
// fire to be let down from the restart crane. The corners carry the car outwards, so about
// every second corner it leaves the road and the race restarts it on its last road segment:
// the drive is the start and its first leg, then two legs from a restart to the next fall,
// three times over (the race is over during the last leg).
// clang-format off
constexpr MaskRun kStartLeg[] = {
    {kUp, 60}, {kFire, 14}, {kUp, 7}, {0, 2}, {kDown, 3}, {0, 35}, {kRight, 25}, {0, 35},
    {kUp, 2}, {0, 2}, {kDown, 4}, {0, 18}, {kRight, 28}, {0, 1}, {kUp, 4}, {0, 2}, {kUp, 41}};
constexpr MaskRun kFirstLeg[] = {
    {kFire, 1}, {kUp, 13}, {kDown, 21}, {0, 7}, {kRight, 24}, {0, 65}, {kRight, 13},
    {kUp | kRight, 2}, {kRight, 3}, {kDown | kRight, 7}, {kRight, 3}, {kUp, 46}};
constexpr MaskRun kSecondLeg[] = {
    {kFire, 1}, {kUp, 13}, {kDown, 22}, {0, 6}, {kRight, 24}, {0, 65}, {kRight, 4},
    {kUp | kRight, 2}, {kRight, 2}, {kDown | kRight, 4}, {kRight, 9}, {kUp | kRight, 5},
    {kRight, 3}, {0, 1}, {kUp, 40}};
// clang-format on

void append(std::vector<std::uint32_t>& controls, std::span<const MaskRun> runs) {
    for (const MaskRun& run : runs) {
        controls.insert(controls.end(), run.ticks, run.mask);
    }
}

}  // namespace

std::vector<std::uint32_t> threeLapDriveControls() {
    std::vector<std::uint32_t> controls;
    append(controls, kStartLeg);
    for (int k = 0; k < 3; ++k) {
        append(controls, kFirstLeg);
        append(controls, kSecondLeg);
    }
    return controls;
}

}  // namespace tvn::test
