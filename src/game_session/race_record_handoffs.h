#pragma once

#include <memory>
#include <optional>

#include "common/chip_ram_image.h"
#include "game_session/enhanced_track_records.h"
#include "game_session/native_game_overlay_state.h"
#include "game_session/notice_line.h"
#include "game_session/personal_best_tracker.h"
#include "game_session/session_codes.h"
#include "live/live_session.h"
#include "records/enhanced/enhanced_best.h"
#include "records/ghost/ghost_library.h"
#include "records/hall/enhanced_hall_store.h"
#include "records/hall/hall_attempt_recorder.h"
#include "records/hall/hall_store.h"
#include "storage/save_store.h"

namespace tvn {

// What the record hand-offs share with the rest of the session. The stores are attached only
// when a career opens, so the hand-offs see them through their owners.
struct RaceRecordServices {
    LiveSession& live;
    PersonalBestTracker& personalBests;
    NoticeLine& notices;
    EnhancedRecordsContext& enhancedRecords;
    runtime::GhostLibrary& ghostLibrary;
    const std::unique_ptr<runtime::SaveStore>& saveStore;
    const std::unique_ptr<runtime::HallStore>& hallStore;
    const std::unique_ptr<runtime::EnhancedHallStore>& enhancedHallStore;
    const std::unique_ptr<runtime::EnhancedBestBook>& enhancedBestBook;
    const std::optional<HallChallengeContinuation>& hallChallenge;
};

// The records around a race: at the start the Enhanced best, the Hall targets and the Hall
// capture; after every tick the new personal bests and the captured laps, handed to the stores
// with the notices they raise. The timing category is the one in force for the race.
class RaceRecordHandoffs {
public:
    explicit RaceRecordHandoffs(RaceRecordServices services) : s_(services) {}

    void startRace(const ChipRamImage& image, TimingCategory timing);
    // The race's Hall capture collects each completed lap's submissions in a recorder that
    // afterTick empties.
    void startHallCapture(bool competition);
    void afterTick(TimingCategory timing);
    PersonalBestStores stores();

private:
    void updateOriginalPersonalBest(TimingCategory timing);
    void updateEnhancedPersonalBest(TimingCategory timing);
    void submitHallCaptures();
    void loadEnhancedPersonalBest(TimingCategory timing);
    void loadEnhancedHallTargets(const ChipRamImage& image);

    RaceRecordServices s_;
    // The race's Hall capture, fed by the live scene and emptied after every tick.
    std::shared_ptr<runtime::HallAttemptRecorder> hallCapture_;
};

}  // namespace tvn
