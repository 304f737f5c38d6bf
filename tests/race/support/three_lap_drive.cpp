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

// Three laps of track 4, as runs of control masks, as a driver holding the speed word near
// 4,000 gives them: up below it (the thrust stays on after up until down is pressed), down once
// above 4,500, right held on the corners, and fire every fourth tick on the restart crane until
// the car stands on the road again. The corners carry the car outwards, so about every second
// corner it leaves the road and the race restarts it on its last road segment; the race is over
// before the last run ends.
// clang-format off
constexpr MaskRun kDrive[] = {
    {kUp, 60}, {kFire, 14}, {kUp, 20}, {0, 1}, {kDown, 1}, {0, 37}, {kRight, 28}, {kUp, 2}, {0, 2},
    {kDown, 1}, {0, 60}, {kRight, 32}, {kUp, 2}, {0, 2}, {kDown, 1}, {0, 5}, {kUp, 14}, {0, 2},
    {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1},
    {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3},
    {kFire, 1}, {0, 3}, {kFire, 1}, {0, 2}, {kUp, 19}, {0, 2}, {kDown, 1}, {0, 33}, {kRight, 27},
    {0, 5}, {kUp, 2}, {0, 1}, {kDown, 1}, {0, 57}, {kRight, 32}, {kUp, 2}, {0, 4}, {kUp, 1},
    {0, 1}, {kUp, 14}, {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3},
    {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1},
    {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1}, {0, 2}, {kUp, 19}, {0, 1},
    {kDown, 1}, {0, 36}, {kRight, 28}, {kUp, 2}, {0, 2}, {kDown, 1}, {0, 60}, {kRight, 33},
    {kUp, 19}, {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1},
    {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3},
    {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1}, {0, 2}, {kUp, 19}, {0, 2}, {kDown, 1},
    {0, 34}, {kRight, 28}, {kUp, 2}, {0, 2}, {kDown, 1}, {0, 58}, {kRight, 31}, {kUp, 2}, {0, 2},
    {kDown, 1}, {0, 12}, {kUp, 14}, {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3},
    {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1},
    {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3}, {kUp, 18}, {0, 2},
    {kDown, 1}, {0, 34}, {kRight, 28}, {kUp, 2}, {0, 1}, {kDown, 1}, {0, 61}, {kUp, 1},
    {kRight, 27}, {kUp, 8}, {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1},
    {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3},
    {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3}, {kUp, 18}, {0, 2}, {kDown, 1},
    {0, 35}, {kRight, 28}, {kUp, 2}, {0, 2}, {kDown, 1}, {0, 58}, {kRight, 32}, {kUp, 16}, {0, 1},
    {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1},
    {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3}, {kFire, 1}, {0, 3},
    {kFire, 1}, {0, 3}, {kFire, 1}, {0, 2}, {kUp, 18}, {0, 2}, {kDown, 1}, {0, 35}, {kRight, 28},
    {kUp, 2}, {0, 2}, {kDown, 1}, {0, 59}, {kRight, 33}, {kUp, 60}};
// clang-format on

}  // namespace

std::vector<std::uint32_t> threeLapDriveControls() {
    std::vector<std::uint32_t> controls;
    for (const MaskRun& run : std::span<const MaskRun>(kDrive)) {
        controls.insert(controls.end(), run.ticks, run.mask);
    }
    return controls;
}

}  // namespace tvn::test
