#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "common/chip_ram_image.h"
#include "live/live_recordings.h"
#include "live/native_race_state.h"
#include "race/rules/wheel_animation_state.h"
#include "records/enhanced/enhanced_clock.h"
#include "records/hall/hall_capture.h"
#include "records/lap/lap_crossing_observer.h"
#include "records/lap/lap_recorder.h"
#include "render/cockpit/cockpit_panel_image.h"
#include "render/layers/chain_objects.h"
#include "render/layers/message_overlay.h"
#include "render/near/near_track_geometry_state.h"

namespace tvn {

// One race: the image as it was entered, the live race and the tick bookkeeping.
// A race state over a copy of `image`, refused as a scene refuses it: "Replay requires local
// single-player mode" when the link mode byte 0x57C3C is set, "Replay requires loaded track
// data" without a loaded track (std::invalid_argument).
NativeRaceState checkedNativeRaceState(const ChipRamImage& image);

struct NativeRaceScene {
    // Fails with std::invalid_argument "Replay requires local single-player mode" when the link
    // mode byte 0x57C3C is set and "Replay requires loaded track data" when no track is loaded.
    explicit NativeRaceScene(const ChipRamImage& source);

    NativeRaceScene(const NativeRaceScene&) = delete;
    NativeRaceScene& operator=(const NativeRaceScene&) = delete;

    ChipRamImage startImage;  // never changes during the race; the sound samples come from it
    NativeRaceState state;
    // The near painter's working state: each frame capture carries on from what the last left.
    NearTrackGeometryState nearGeometry;
    // The cockpit panel redrawn at every stage of every tick on its own copy of the image; the
    // live image never holds it.
    CockpitPanelImage cockpitPanel;
    MessageOverlaySnapshot messageOverlay;
    std::uint8_t flameFrame = 0;
    std::uint16_t chainAnimationWord = 0;  // velocity (high byte) and position (low byte)
    std::vector<ChainObjectEntry> chainObjects;
    std::uint32_t chainRestartMark = 0;  // the restart count the chain word was last read at
    WheelAnimationState wheelAnimation;
    // Slot 0: the state at the start of the tick; slots 1..6 after each field of the tick.
    std::array<WheelAnimationState, 7> wheelAnimationSlots{};
    std::uint32_t fieldSteps = 0;
    std::uint32_t tickCount = 0;
    std::uint32_t restartsAtTickStart = 0;
    std::uint32_t drivingScheme = 0;
    runtime::EnhancedClock enhancedClock;
    // Times every crossing of the start/finish line of the scene's track.
    runtime::LapCrossingObserver lapObserver;
    // Records the laps as ghosts; made by LiveSession::startLapRecording or, for the Hall
    // capture alone, by LiveSession::startHallCapture.
    std::unique_ptr<runtime::LapRecorder> lapRecorder;
    // The Hall capture's receiver of completed laps; set at most once per scene.
    runtime::HallCaptureSink hallCapture;
    bool hallCaptureStarted = false;
    LiveRecordings recordings;  // closed unless the session records this race
    // Set once the race exit has run on the live image: leaving twice, or taking a checkpoint
    // after leaving, must not apply it (and a local championship's after-race step) again.
    bool raceExitApplied = false;
};

}  // namespace tvn
