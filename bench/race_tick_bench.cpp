// The race logic's share of a 60 Hz host frame: one 0.12-second tick on the synthetic track,
// and the worst host frame, which runs eight ticks (0.96 s of time caught up at once). Both are
// also reported as a share of the 16.67 ms a host frame may take.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>

#include "live/live_session.h"
#include "race/player/control_mask.h"
#include "race/support/race_ready_image.h"

namespace {

constexpr double kHostFrameBudgetSeconds = 1.0 / 60.0;
constexpr std::uint32_t kTicksPerBusyFrame = 8;

// Up held with a steering sweep, so that every tick drives.
std::uint32_t scriptedMask(std::uint64_t tick) {
    switch ((tick / 16) % 4) {
        case 0:
            return tvn::kControlUp;
        case 1:
            return tvn::kControlUp | tvn::kControlLeft;
        case 2:
            return tvn::kControlUp | tvn::kControlFire;
        default:
            return tvn::kControlUp | tvn::kControlRight;
    }
}

// A fresh race every 2,000 ticks keeps the race running and the car on the road.
class BenchRace {
public:
    void tick() {
        if (!session_ || ticks_ % 2000 == 0) {
            session_ = std::make_unique<tvn::LiveSession>();
            session_->beginLiveScene(tvn::test::raceReadyImage(), tvn::test::syntheticGamePayload(),
                                     L"");
        }
        session_->advanceLiveTick(scriptedMask(ticks_), 0, tvn::kOriginalDrivingControls);
        ++ticks_;
    }

private:
    std::unique_ptr<tvn::LiveSession> session_;
    std::uint64_t ticks_ = 0;
};

// Runs `ticksPerFrame` ticks per iteration and reports the mean time of one iteration as a
// percentage of the host frame budget.
void runFrames(benchmark::State& state, std::uint32_t ticksPerFrame) {
    BenchRace race;
    race.tick();  // the race set-up is not part of a tick
    std::chrono::nanoseconds total{0};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (std::uint32_t t = 0; t < ticksPerFrame; ++t) {
            race.tick();
        }
        total += std::chrono::steady_clock::now() - start;
    }
    const double perFrameSeconds =
        std::chrono::duration<double>(total).count() / static_cast<double>(state.iterations());
    state.counters["pct_of_16.67ms"] = 100.0 * perFrameSeconds / kHostFrameBudgetSeconds;
    state.counters["ticks"] = static_cast<double>(ticksPerFrame);
}

void oneTick(benchmark::State& state) {
    runFrames(state, 1);
}
BENCHMARK(oneTick)->Unit(benchmark::kMicrosecond);

void busyHostFrame(benchmark::State& state) {
    runFrames(state, kTicksPerBusyFrame);
}
BENCHMARK(busyHostFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
