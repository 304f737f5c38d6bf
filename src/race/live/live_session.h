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
#include "race/live/native_race_scene.h"
#include "race/live/presentation_frame.h"
#include "race/track/fixed_point_trig.h"
#include "race/track/track_records.h"
#include "render/dust_animation_table.h"
#include "render/presentation_assets.h"
#include "render/wheel_sprite_set.h"

namespace tvn {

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
    void setTimingCategory(std::uint32_t category);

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
    // During a race exactly two, the older first.
    const std::vector<PresentationFrame>& presentationFrames() const { return frames_; }
    // The race picture's 2D material, taken at every race start.
    const PresentationAssets& presentationAssets() const { return presentationAssets_; }
    const WheelSpriteSet& wheelSprites() const { return wheelSprites_; }
    const DustAnimationTable& dustAnimationTable() const { return dustAnimation_; }
    std::int32_t renderCacheIndex() const { return renderCacheIndex_; }
    std::uint32_t timingCategory() const { return timingCategory_; }

private:
    friend void createNativeRaceScene(LiveSession& session, const ChipRamImage& image,
                                      std::span<const std::uint8_t> payload);
    void openLiveRecordings(const std::wstring& recordingsFolder);

    std::unique_ptr<NativeRaceScene> scene_;
    std::wstring recordingsFolder_;
    std::uint64_t trackIdentity_ = 0;
    PresentationAssets presentationAssets_;
    WheelSpriteSet wheelSprites_;
    DustAnimationTable dustAnimation_;
    TrackProgressData trackProgress_;
    QuarterCosineTable quarterCosine_{};
    std::array<std::uint16_t, 2048> arctangent_{};
    std::array<std::uint16_t, 2048> hypotenuse_{};
    std::vector<PresentationFrame> frames_;
    std::int32_t renderCacheIndex_ = -1;
    std::uint32_t timingCategory_ = 0;
};

// Builds a new race scene and the session material it needs from the image and the game
// payload: the presentation assets, wheel sprites and dust table, and the scene with its stage
// callback redrawing the cockpit panel. Everything is built first and committed only when every
// part succeeded, so a failure leaves the previous scene and material as they were. Fails as
// the presentation builders, the scene construction and ghostTrackIdentity do.
void createNativeRaceScene(LiveSession& session, const ChipRamImage& image,
                           std::span<const std::uint8_t> payload);

// The audio values of a tick as they stand in `image`, with the tick's writes.
AudioTickEvent audioTickEventFrom(const ChipRamImage& image, std::vector<CustomChipWrite> writes,
                                  std::uint32_t restarts, std::uint32_t outerAction);

}  // namespace tvn
