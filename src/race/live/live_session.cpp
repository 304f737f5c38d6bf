/*
 * Sets up a live race and answers simple questions about its state. Starting a race builds a new
 * scene from the memory image and payload, swaps it into the session, opens the recordings if a
 * folder is given, and stores the first two presentation frames. During the race the scene's stage
 * callback redraws the cockpit panel and feeds the recordings. Tables taken from the scene are
 * kept in the session as well.
 */
#include "race/live/live_session.h"

#include <filesystem>
#include <stdexcept>

#include "common/image_map/car_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/sound_addresses.h"
#include "platform/file_system.h"
#include "race/live/recording_hooks.h"
#include "records/ghost_track_identity.h"

namespace tvn {

namespace {

// The frames stored as a race begins show its start one tick before the first tick.
constexpr std::int64_t kStartFrameMicros = -kTickMicroseconds;

}  // namespace

LiveSession::~LiveSession() = default;

void createNativeRaceScene(LiveSession& session, const ChipRamImage& image,
                           std::span<const std::uint8_t> payload) {
    // From here to the commit, results go into locals only, so an exception leaves the session
    // untouched.
    const std::uint64_t identity = runtime::ghostTrackIdentity(payload);
    PresentationAssets assets = buildPresentationAssets(payload, image.bytes());
    WheelSpriteSet sprites = decodeWheelSprites(image.bytes());
    const DustAnimationTable dust = readDustAnimationTable(image);
    auto scene = std::make_unique<NativeRaceScene>(image);
    // Every stage first redraws the cockpit panel; then the records follow the race from inside
    // its ticks. The scene owns both and outlives the callback.
    NativeRaceScene* followed = scene.get();
    // The callback holds a plain pointer to the scene. It stays valid after the swap below, which
    // exchanges ownership and does not move the scene object.
    scene->state.stageCallback = [followed](state::replay::ReplayPresentationStage stage,
                                            const ChipRamImage& live,
                                            const RaceTimingEffects& effects) {
        followed->cockpitPanel.applyReplayStage(stage, live, effects);
        runRecordingStage(*followed, stage, live, effects);
    };
    // Joins two separate bytes into one word, the chain byte on top: 0x12 and 0x34 give 0x1234.
    scene->chainAnimationWord =
        static_cast<std::uint16_t>((image.readByte(race_address::kStartChain) << 8) |
                                   image.readByte(race_address::kStartChainPosition));

    // Nothing below can fail: the session changes only now.
    session.trackIdentity_ = identity;
    session.presentationAssets_ = std::move(assets);
    session.wheelSprites_ = std::move(sprites);
    session.dustAnimation_ = dust;
    session.trackProgress_ = scene->state.trackProgress;
    session.quarterCosine_ = scene->state.playerStepTables.quarterCosine;
    // Both tables come from the session's trackProgress_, so that has to be assigned first.
    session.arctangent_ = session.trackProgress_.arctangent;
    session.hypotenuse_ = session.trackProgress_.hypotenuse;
    // The previous scene goes only once the new one is in place.
    session.scene_.swap(scene);
    scene.reset();
    // The old frames belong to the previous race; openLiveRecordings stores the new pair.
    session.frames_.clear();
    session.renderCacheIndex_ = -1;
}

void LiveSession::beginLiveScene(const ChipRamImage& image, std::span<const std::uint8_t> payload,
                                 const std::wstring& recordingsFolder) {
    // The scene must exist first, because openLiveRecordings uses scene_ without a null check.
    createNativeRaceScene(*this, image, payload);
    openLiveRecordings(recordingsFolder);
}

void LiveSession::openLiveRecordings(const std::wstring& recordingsFolder) {
    recordingsFolder_ = recordingsFolder;
    // An empty folder name means no recording files are opened; the start frames are stored all
    // the same.
    if (!recordingsFolder.empty()) {
        openRecordingFiles(scene_->recordings, std::filesystem::path(recordingsFolder),
                           recordingClockMilliseconds(), platform::systemFileSystem());
    }
    const NativeRaceState& state = scene_->state;
    PresentationFrame start;
    // No tick has run yet, so the list of chip writes is empty and the other values come from the
    // image as it stands.
    start.audio = audioTickEventFrom(state.image, {}, state.restartCount, state.outerAction);
    start.tick = 0;
    start.restarts = state.restartCount;
    start.outerAction = state.outerAction;
    start.timeMicros = kStartFrameMicros;
    start.clock = scene_->enhancedClock.copy();
    // Two equal copies, so that the older and the newer frame both exist before the first tick.
    frames_.assign(2, start);
}

bool LiveSession::isRaceOver() const {
    // Without a scene the race counts as not over, so false does not prove that one is running.
    return scene_ != nullptr && isTerminalOuterAction(scene_->state.outerAction);
}

std::uint32_t LiveSession::tickCount() const {
    return scene_ != nullptr ? scene_->tickCount : 0;
}

void LiveSession::setTimingCategory(std::uint32_t category) {
    // Setting the same category again keeps the cache index; only a real change puts it back to
    // -1, its value at the start of a race.
    if (category != timingCategory_) {
        timingCategory_ = category;
        renderCacheIndex_ = -1;
    }
}

AudioTickEvent audioTickEventFrom(const ChipRamImage& image, std::vector<CustomChipWrite> writes,
                                  std::uint32_t restarts, std::uint32_t outerAction) {
    AudioTickEvent event;
    event.writes = std::move(writes);
    // The word is read as signed: 0xFFFE becomes -2.
    event.speedWord = static_cast<std::int16_t>(image.readWord(car_address::kSpeed));
    event.dmaconWord = image.readWord(sound_address::kDmaconWord);
    event.drivingByte = image.readByte(car_address::kOnGround);
    event.controlByte = image.readByte(sound_address::kEngineControl);
    event.periodBitsByte = image.readByte(sound_address::kPeriodBits);
    event.stopByte = image.readByte(race_address::kPairWordLow);
    event.restarts = restarts;
    event.outerAction = outerAction;
    return event;
}

}  // namespace tvn
