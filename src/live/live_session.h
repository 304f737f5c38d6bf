#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "audio/audio_tick_event.h"
#include "common/chip_ram_image.h"
#include "live/live_track_presentation.h"
#include "live/native_race_scene.h"
#include "live/presentation_frame.h"
#include "live/race_picture_composer.h"
#include "race/track/fixed_point_trig.h"
#include "race/track/track_records.h"
#include "records/enhanced/enhanced_best.h"
#include "records/enhanced/enhanced_clock.h"
#include "records/ghost/ghost_library.h"
#include "records/ghost/ghost_playback.h"
#include "records/ghost/pinned_ghost_target.h"
#include "records/hall/hall_capture.h"
#include "records/lap/lap_recorder.h"
#include "records/lap/lap_recording_context.h"
#include "render/layers/dust_animation_table.h"
#include "render/layers/palette_pair.h"
#include "render/layers/wheel_sprite_set.h"
#include "render/presentation/presentation_assets.h"
#include "render/presentation/presentation_view.h"
#include "render/viewport/render_coordinates.h"

namespace tvn {

// The timing category of Enhanced races (0 is the Original one).
inline constexpr std::uint32_t kEnhancedTimingCategory = 1;

// The live race as the game session holds it from Play to exit: the current race scene and
// what outlives one race. The scene's stage callback may refer to the session, so the session
// never moves.
class LiveSession {
public:
    LiveSession() = default;
    LiveSession(const LiveSession&) = delete;
    LiveSession& operator=(const LiveSession&) = delete;
    LiveSession(LiveSession&&) = delete;
    LiveSession& operator=(LiveSession&&) = delete;
    ~LiveSession();

    // Creates the race scene from the image the race was started in, then opens the recordings
    // and stores the two frames the race begins with.
    void beginLiveScene(const ChipRamImage& image, std::span<const std::uint8_t> payload,
                        const std::wstring& recordingsFolder);

    // Runs one tick; false when the race is already over. Needs a scene begun by
    // beginLiveScene (std::logic_error "Live tick requires a begun race scene").
    bool advanceLiveTick(std::uint32_t controls, std::uint8_t quit, std::int32_t drivingScheme);

    // What the sound is built from when the race starts (std::logic_error "Audio sample capture
    // requires a race scene" without one).
    AudioSampleCapture audioSampleImage() const;

    bool isRaceOver() const;
    std::uint32_t tickCount() const;
    // 0 Original, kEnhancedTimingCategory Enhanced: which lap recording and ghost queue the
    // race follows, and whether the race picture shows the Enhanced clock in the panel.
    void setTimingCategory(std::uint32_t category);

    // Lap recording for a career race: false (nothing made) in a local championship. The
    // context must be the race's (track, league, competition) else std::invalid_argument "Lap
    // context differs from native race", and a track identity other than 0 the session's, else
    // "Ghost track identity differs from native data". The new recorder replaces any other.
    // std::logic_error "Lap recording requires a live scene" without a scene.
    bool startLapRecording(runtime::GhostLibrary& library, runtime::LapRecordingContext context,
                           std::shared_ptr<const runtime::PinnedGhostTarget> target = nullptr);

    // The Hall capture of the scene, once: a recorder of laps for the track when there is none
    // yet, and the race's sink of completed laps made by `makeSink` from the run identity, the
    // lap board of the race's track and league, the session's track identity and the competition
    // flag. std::logic_error "Hall capture requires a new live scene" without a scene or for a
    // second capture. Any failure, the track-only recorder's or `makeSink`'s, leaves the scene
    // unchanged.
    void startHallCapture(const runtime::RunIdentity& runIdentity, bool competitionRace,
                          const runtime::HallCaptureFactory& makeSink);

    // The Enhanced personal best of the race on the lap recorder: false in a local
    // championship; std::invalid_argument "Enhanced PB context differs from native race" without
    // a lap recorder or for a key or book of another track, league or track data;
    // std::logic_error "Enhanced recording requires a live scene" without a scene.
    bool startEnhancedRecording(
        runtime::EnhancedBestBook& book, const runtime::PersonalBestKey& key,
        std::shared_ptr<const runtime::PinnedEnhancedTarget> target = nullptr);

    // The clock's two target lines, only before the first tick (std::logic_error "Enhanced
    // record targets require race entry"); the stored frames show them at once.
    void setEnhancedTargets(const std::optional<runtime::RankedEnhancedTime>& bestLap,
                            const std::optional<runtime::RankedEnhancedTime>& bestRace);

    // The player cleared the running race's personal best (nothing without a lap recorder).
    void clearEnhancedPbTarget();
    void clearCareerPbGhost();

    // The lap recorder's counters after the last tick; none without a scene or a recorder.
    std::optional<runtime::LapRecorderCounters> lapRecorderContext() const;

    // The Enhanced clock at a position between the two newest frames (clamped to them); with
    // `interpolate` the time is blended towards the newer frame when the two may be blended.
    // A position that is not finite is std::invalid_argument "Invalid Enhanced clock
    // presentation position".
    runtime::EnhancedClockReading enhancedClockAt(double position, bool interpolate) const;

    // The ghost of the timing category's queue at a position, as the clock's time is found; an
    // invalid reading without a lap recorder. "Invalid ghost presentation position" as above.
    runtime::GhostPoseReading ghostPoseAt(double position, bool interpolate) const;

    // Quits from the game menu: the lap recording stops and a running race becomes quit (outer
    // action 3); a race already over keeps its outer action. std::logic_error "Race quit
    // requires a live scene" without a scene.
    void quitRace();
    // Leaves a finished or quit race: the race exit runs on the live image, which is then copied
    // into `image`. In a local championship's race with an opponent it first keeps the driver's
    // holes left and race time (recordLocalDriverAfterRace, whose refusals pass on). The exit
    // runs once per race; a second call only copies. std::logic_error "Race exit requires a
    // terminal transition" unless the race is over.
    void exitRace(ChipRamImage& image);
    // The end state of a race for a checkpoint: a copy of the live image with the race exit
    // applied, in `image` only. std::logic_error "Checkpoint exit requires a finished race"
    // unless the race is over; the local championship's step fails as in exitRace.
    void exitAtCheckpoint(ChipRamImage& image) const;

    // The current race; null before the first one.
    NativeRaceScene* scene() { return scene_.get(); }
    const NativeRaceScene* scene() const { return scene_.get(); }

    std::uint64_t trackIdentity() const { return trackIdentity_; }
    const std::wstring& recordingsFolder() const { return recordingsFolder_; }
    const TrackProgressData& trackProgress() const { return trackProgress_; }
    const QuarterCosineTable& quarterCosine() const { return quarterCosine_; }
    const std::array<std::uint16_t, 2048>& arctangentTable() const { return arctangent_; }
    const std::array<std::uint16_t, 2048>& hypotenuseTable() const { return hypotenuse_; }
    // The polar tables every picture of the race projects with.
    PolarTables renderTables() const { return PolarTables{arctangent_, hypotenuse_}; }
    const LiveTrackPresentation& trackPresentation() const { return trackPresentation_; }
    // During a race exactly two, the older first.
    const std::vector<PresentationFrame>& presentationFrames() const { return frames_; }
    // The race picture's 2D material, taken at every race start.
    const PresentationAssets& presentationAssets() const { return presentationAssets_; }
    // Changes whenever the assets are replaced, so that what is worked out from their frames
    // once need not be checked against them on every picture.
    std::uint64_t presentationAssetsGeneration() const { return assetsGeneration_; }
    const WheelSpriteSet& wheelSprites() const { return wheelSprites_; }
    const DustAnimationTable& dustAnimationTable() const { return dustAnimation_; }
    std::int32_t renderCacheIndex() const { return cache_.index; }

    // Which picture the canvas holds: the frame index (-1 none) and the fraction past it; and
    // the arguments of the last live picture, which the palette picture draws again.
    struct RenderCache {
        std::int32_t index = -1;
        double fraction = 0.0;
        double lastAlpha = 0.0;
        bool lastInterpolate = true;
    };
    const RenderCache& renderCache() const { return cache_; }

    // The 16 colours every layer of the race picture is drawn through (the cockpit palette of
    // the race start; the indices themselves while a palette picture is made).
    const PaletteColours& presentationPalette() const { return presentationAssets_.palette; }

    // The race pictures, each into the session's canvas (as wide as the view's canvas):
    // the live picture at `alpha` of the tick between the two newest frames, blended when
    // `interpolate` is set (otherwise the newest frame as captured).
    const PresentationCanvas& renderLiveFrame(double alpha, bool interpolate,
                                              PresentationView view);
    // The original view at a position between the stored frames, blended where the two may be;
    // std::invalid_argument "Invalid replay presentation position".
    const PresentationCanvas& renderAtPosition(double position);
    // A stored frame as captured, in the original view (std::out_of_range past the frames).
    const PresentationCanvas& renderStoredFrame(std::uint32_t index);
    // The general form: a turned or moved camera, another view, a ghost car;
    // std::invalid_argument "Invalid presentation view position", "Invalid observer camera
    // displacement", and what the composition raises.
    const PresentationCanvas& renderView(double position, const PresentationViewRequest& request,
                                         const std::optional<runtime::GhostPose>& ghost = {},
                                         const std::optional<GhostFadeSettings>& settings = {});
    // The live picture with the running personal best's ghost car; without a ghost to show it is
    // renderLiveFrame's picture. std::invalid_argument "Invalid ghost presentation position".
    const PresentationCanvas& renderWithGhost(double position, bool interpolate,
                                              PresentationView view);
    // The race picture with the native front end's message boxes over it: `count` entries of the
    // message table from `firstEntry` on, in the message box at its current place.
    const PresentationCanvas& renderWithNativeOverlay(std::uint32_t firstEntry, std::uint32_t count,
                                                      double position, bool interpolate,
                                                      PresentationView view, bool withGhost);
    // The newest frame (or, with the native overlay, the last live picture with the message
    // boxes) as palette indices, and in the wide views packed pairs of the translucent cockpit
    // over the 3D picture, for the front end's fades. std::logic_error "Native race renderer
    // emitted a non-palette pixel" for anything else; the palette is restored either way.
    PaletteCanvas renderPaletteCanvas(bool withNativeOverlay, PresentationView view);
    // Which of a frame's panel rows are shown: 0 as drawn, 1 with the held lap time.
    void setPanelVariant(std::uint8_t variant) { panelVariant_ = variant != 0 ? 1 : 0; }
    std::uint8_t panelVariant() const { return panelVariant_; }

    // Draws one picture; only the render entry points call it.
    void composeRacePicture(const RacePictureRequest& request);
    const PresentationCanvas& canvas() const { return composer_.canvas(); }
    std::int32_t canvasWidth() const { return composer_.canvasWidth(); }
    std::uint32_t timingCategory() const { return timingCategory_; }

private:
    friend void createNativeRaceScene(LiveSession& session, const ChipRamImage& image,
                                      std::span<const std::uint8_t> payload);
    void openLiveRecordings(const std::wstring& recordingsFolder);
    // A position between the stored frames: the older frame, whether it is blended with the
    // next one, and the race frame time there. std::invalid_argument `message` for a position
    // that is not finite or when no frame is stored.
    struct PresentationPoint {
        std::size_t frame = 0;
        bool blended = false;
        std::int64_t time = 0;
    };
    PresentationPoint presentationPoint(double position, bool interpolate,
                                        const char* message) const;

    std::unique_ptr<NativeRaceScene> scene_;
    std::wstring recordingsFolder_;
    std::uint64_t trackIdentity_ = 0;
    PresentationAssets presentationAssets_;
    std::uint64_t assetsGeneration_ = 0;
    WheelSpriteSet wheelSprites_;
    DustAnimationTable dustAnimation_;
    TrackProgressData trackProgress_;
    QuarterCosineTable quarterCosine_{};
    std::array<std::uint16_t, 2048> arctangent_{};
    std::array<std::uint16_t, 2048> hypotenuse_{};
    LiveTrackPresentation trackPresentation_;
    std::vector<PresentationFrame> frames_;
    RenderCache cache_;
    RacePictureComposer composer_;
    std::uint8_t panelVariant_ = 0;
    std::uint32_t timingCategory_ = 0;
};

// At quit or finish: no further lap is observed or recorded.
void stopLapRecording(NativeRaceScene& scene);

// Builds a new race scene and the session material it needs from the image and the game
// payload: the presentation assets, wheel sprites and dust table, and the scene with its stage
// callback redrawing the cockpit panel and feeding the records. Everything is built first and
// committed only when every part succeeded, so a failure leaves the previous scene and material as
// they were. Fails as the presentation builders, the scene construction and ghostTrackIdentity do.
void createNativeRaceScene(LiveSession& session, const ChipRamImage& image,
                           std::span<const std::uint8_t> payload);

// The audio values of a tick as they stand in `image`, with the tick's writes.
AudioTickEvent audioTickEventFrom(const ChipRamImage& image, std::vector<CustomChipWrite> writes,
                                  std::uint32_t restarts, std::uint32_t outerAction);

}  // namespace tvn
