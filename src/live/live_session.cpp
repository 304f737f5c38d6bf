#include "live/live_session.h"

#include <filesystem>
#include <stdexcept>

#include "common/image_map/car_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/sound_addresses.h"
#include "live/presentation_capture.h"
#include "live/presentation_hooks.h"
#include "live/recording_hooks.h"
#include "platform/file_system.h"
#include "records/ghost/ghost_track_identity.h"

namespace tvn {

namespace {

// The frames stored as a race begins show its start one tick before the first tick.
constexpr std::int64_t kStartFrameMicros = -kTickMicroseconds;

// The start chain's position while it rests out of view.
constexpr std::uint8_t kChainRestPosition = 0x60;

}  // namespace

LiveSession::~LiveSession() = default;

void createNativeRaceScene(LiveSession& session, const ChipRamImage& image,
                           std::span<const std::uint8_t> payload) {
    const std::uint64_t identity = runtime::ghostTrackIdentity(payload);
    PresentationAssets assets = buildPresentationAssets(payload, image.bytes());
    WheelSpriteSet sprites = decodeWheelSprites(image.bytes());
    const DustAnimationTable dust = readDustAnimationTable(image);
    // The scene's own refusals (link mode, no track) come before the track's pictures: they say
    // why the race cannot run, where the mesh capture would only find no track to draw.
    auto scene = std::make_unique<NativeRaceScene>(image);
    LiveTrackPresentation track = buildLiveTrackPresentation(image, payload);
    scene->chainAnimationWord = readChainAnimationState(image);
    std::uint16_t chain = scene->chainAnimationWord;
    if (image.readByte(car_address::kCrashCounter) != 0 ||
        static_cast<std::uint8_t>(chain) != kChainRestPosition) {
        // A chain already on its way shows where it hangs from the first picture on.
        scene->chainObjects = stepChainObjects(1, chain, captureSoftwareObjects(image.bytes()));
    }
    // Every stage first redraws the cockpit panel; then the records follow the race from inside
    // its ticks and the picture's own animation moves on. The scene owns the panel and the
    // records and outlives the callback; the session outlives the scene.
    NativeRaceScene& created = *scene;
    scene->state.stageCallback = [&session, &created](state::replay::ReplayPresentationStage stage,
                                                      const ChipRamImage& live,
                                                      const RaceTimingEffects& effects) {
        created.cockpitPanel.applyReplayStage(stage, live, effects);
        runRecordingStage(created, stage, live, effects);
        runPresentationStage(created, stage, session.wheelSprites_.addresses);
    };

    // The first picture then allocates nothing and builds no plan. Only the composer's reserves
    // and plans change here, and they are kept for any race.
    const std::uint64_t generation = session.assetsGeneration_ + 1;
    session.composer_.prepare(assets, generation);

    // Nothing below can fail: the session changes only now.
    session.trackIdentity_ = identity;
    session.presentationAssets_ = std::move(assets);
    session.assetsGeneration_ = generation;
    session.wheelSprites_ = std::move(sprites);
    session.dustAnimation_ = dust;
    session.trackProgress_ = scene->state.trackProgress;
    session.quarterCosine_ = scene->state.playerStepTables.quarterCosine;
    session.arctangent_ = session.trackProgress_.arctangent;
    session.hypotenuse_ = session.trackProgress_.hypotenuse;
    session.trackPresentation_ = std::move(track);
    // The previous scene goes only once the new one is in place.
    session.scene_.swap(scene);
    scene.reset();
    session.frames_.clear();
    session.cache_.index = -1;
}

void LiveSession::beginLiveScene(const ChipRamImage& image, std::span<const std::uint8_t> payload,
                                 const std::wstring& recordingsFolder) {
    createNativeRaceScene(*this, image, payload);
    openLiveRecordings(recordingsFolder);
}

void LiveSession::openLiveRecordings(const std::wstring& recordingsFolder) {
    recordingsFolder_ = recordingsFolder;
    if (!recordingsFolder.empty()) {
        openRecordingFiles(scene_->recordings, std::filesystem::path(recordingsFolder),
                           recordingClockMilliseconds(), platform::systemFileSystem());
    }
    // The start is captured like a tick, but the first real tick must begin from the image's
    // own near geometry state.
    const NearTrackGeometryState before = scene_->nearGeometry;
    PresentationFrame start = capturePresentationFrame(*this, *scene_, 0, 0);
    scene_->nearGeometry = before;
    captureFrameExtras(*this, *scene_, start);
    start.timeMicros = kStartFrameMicros;
    frames_.assign(2, start);
}

bool LiveSession::isRaceOver() const {
    return scene_ != nullptr && isTerminalOuterAction(scene_->state.outerAction);
}

std::uint32_t LiveSession::tickCount() const {
    return scene_ != nullptr ? scene_->tickCount : 0;
}

void LiveSession::setTimingCategory(std::uint32_t category) {
    if (category != timingCategory_) {
        timingCategory_ = category;
        cache_.index = -1;
    }
}

AudioTickEvent audioTickEventFrom(const ChipRamImage& image, std::vector<CustomChipWrite> writes,
                                  std::uint32_t restarts, std::uint32_t outerAction) {
    AudioTickEvent event;
    event.writes = std::move(writes);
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
