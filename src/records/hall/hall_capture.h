#pragma once

#include <cstdint>
#include <functional>

#include "records/hall/attempt_identity.h"
#include "records/hall/hall_board_key.h"
#include "records/lap/lap_completion.h"
#include "records/lap/lap_driver_record.h"
#include "records/lap/race_rules_identity.h"

namespace tvn::runtime {

// What the Hall capture of one race is made from when the race starts.
struct HallCaptureContext {
    RunIdentity runIdentity{};
    HallBoardKey lapBoard;        // the race's lap board (race kind 0)
    std::uint64_t contentId = 0;  // the session's track identity
    std::uint32_t rulesId = kRaceRulesIdentity;
    bool competitionRace = false;  // race boards are eligible
};

// Takes every completed lap of the race with the player's valid driver record.
using HallCaptureSink = std::function<void(LapCompletion, const LapDriverRecord&)>;

// Makes the race's sink (the Hall attempt recorder) from its context.
using HallCaptureFactory = std::function<HallCaptureSink(const HallCaptureContext&)>;

}  // namespace tvn::runtime
