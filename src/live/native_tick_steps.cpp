/*
 * Carries out the individual steps of a tick, each as a read of records from the image, a
 * calculation on local copies and a write back. Because results return to the image at once, each
 * later step reads what the earlier ones left. Sound leaves by another path: register writes
 * gather in the state's queue in the order they were made. Stages are raised after the write back,
 * so a callback sees the updated image.
 */
#include "live/native_tick_steps.h"

#include "audio/engine_sound.h"
#include "audio/sound_starts.h"
#include "common/image_map/opponent_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/sound_addresses.h"
#include "common/image_map/track_addresses.h"
#include "race/opponent/opponent_distance_steps.h"
#include "race/opponent/opponent_driving.h"
#include "race/opponent/opponent_lateral_steps.h"
#include "race/opponent/opponent_state.h"
#include "race/player/player_race_step.h"
#include "race/rules/cockpit_effects_state.h"
#include "race/rules/cockpit_step_input.h"
#include "race/rules/damage.h"
#include "race/rules/moving_bridge.h"
#include "race/rules/race_timing_image.h"
#include "race/rules/sparks.h"
#include "race/rules/wheel_bounce.h"
#include "race/track/track_progress.h"

namespace tvn {

namespace {

using state::replay::ReplayPresentationStage;

// The order matches the indices of SoundWords: entries 0 to 3 are the sound words and entry 4 is
// the mask word. Reading and writing back both go through this table.
constexpr std::array<std::uint32_t, 5> kSoundWordAddresses = {
    sound_address::kSoundWord0, sound_address::kSoundWord1, sound_address::kSoundWord2,
    sound_address::kSoundWord3, sound_address::kSoundMaskWord};

bool raceHasOpponent(const ChipRamImage& image) {
    return (image.readByte(race_address::kRaceFlags) & 0x80) != 0;
}

}  // namespace

void runControlInputStep(NativeRaceState& state) {
    // This calls the overload taking an image and an input word, not itself.
    if (runControlInputStep(state.image, state.joystickInputWord)) {
        raiseStage(state, ReplayPresentationStage::boostUsed);
    }
}

void runPlayerCarStep(ChipRamImage& image, PlayerStepTables& tables,
                      std::vector<CustomChipWrite>& queue) {
    PlayerCarState car = readPlayerCarState(image);
    // Only the sound effects are refreshed here; the track tables in the same record change when
    // the moving bridge step reassigns them.
    tables.soundEffects = readSoundEffectTable(image);
    const PlayerStepInput input = readPlayerStepInput(image);
    // The step works on the local car, so if it throws, neither the image's car state nor the
    // queue has changed.
    const std::vector<CustomChipWrite> writes = stepPlayerRace(input, tables, car);
    writePlayerCarState(image, car);
    queue.insert(queue.end(), writes.begin(), writes.end());
}

void runPlayerRaceStep(NativeRaceState& state) {
    runPlayerCarStep(state.image, state.playerStepTables, state.registerWriteQueue);
}

void runEngineSoundStep(NativeRaceState& state) {
    CockpitEffectsState effects = readCockpitEffectsState(state.image);
    const CockpitStepInput input = readCockpitStepInput(state.image);
    // The engine clears b 0xF360, which the sparks step sets again.
    effects.engineStep = static_cast<std::uint16_t>(
        stepEngineSound(static_cast<std::int16_t>(input.speed), input.onGround, input.engineControl,
                        static_cast<std::int16_t>(input.engineValue), effects.randomState,
                        effects.randomOutput, effects.sparkSoundFlag));
    writeCockpitEffectsState(state.image, effects);
}

void runProgressAndOpponentStep(NativeRaceState& state) {
    // Cleared before the opponent test, so the flag is reset in races without an opponent too.
    state.image.writeByte(opponent_address::kSideStepFlag, 0);
    TrackProgressState progress = readNearTrackFrameInputs(state.image);
    const TrackProgressCarWords car = readTrackProgressCarWords(state.image);
    // The result decides below whether distance and contact are worked out in this tick.
    state.progressValid = stepTrackProgress(state.trackProgress, car, progress) ? 1 : 0;
    writeTrackProgressState(state.image, progress);
    if (!raceHasOpponent(state.image)) {
        return;
    }
    OpponentState opponent = readOpponentState(state.image);
    stepOpponent(readOpponentInputs(state.image), state.opponentTrack, opponent);
    writeOpponentState(state.image, opponent);
    // Without valid progress the distances, the lead byte and the contact keep their values from
    // before, while the opponent's driving below still runs.
    if (state.progressValid != 0) {
        ChipRamImage& image = state.image;
        // Measured after the progress and opponent states went back to the image, so it includes
        // whatever those two steps changed.
        const PlayerDistance distance = measurePlayerDistance(
            readTrackDistanceTable(image), image.readWord(opponent_address::kOpponentProgress),
            image.readWord(track_address::kPlayerProgress),
            image.readByte(opponent_address::kOpponentSegment),
            image.readByte(track_address::kPlayerSegment));
        image.writeWord(race_address::kSignedCarDistance, distance.signedDistance);
        image.writeWord(opponent_address::kCarDistance, distance.shorterDistance);
        image.writeByte(opponent_address::kLeadByte, distance.leadByte);
        // Read after the distances are written, so the lateral steering works with this tick's
        // values.
        OpponentContact contact = readOpponentContact(image);
        steerOpponentLaterally(readOpponentLineTables(image), readOpponentLineFacts(image),
                               contact);
        writeOpponentContact(image, contact);
    }
    // The local copy predates the contact write. Reading again lets the driving step see it and
    // keeps the final write from putting old values back.
    opponent = readOpponentState(state.image);
    stepOpponentDriving(readOpponentInputs(state.image), state.opponentTrack, opponent);
    writeOpponentState(state.image, opponent);
}

void runSparksStep(NativeRaceState& state) {
    // Particles last for one tick's list, so those of the previous tick go before the step adds
    // new ones.
    state.particles.clear();
    // The counter was already lowered when the tick was prepared, so this is the current tick's
    // value.
    state.particlePhase = state.image.readByte(race_address::kHalfTickCounter);
    CockpitEffectsState effects = readCockpitEffectsState(state.image);
    const CockpitStepInput input = readCockpitStepInput(state.image);
    const SoundCueList cues = stepSparks(input, effects, state.particles);
    writeCockpitEffectsState(state.image, effects);
    // Cues are queued once the effects are back in the image, because queueing reads and writes
    // the sound words there itself.
    queueSoundCues(state, cues);
}

void runRestartWheelBounce(NativeRaceState& state) {
    CockpitEffectsState effects = readCockpitEffectsState(state.image);
    const CockpitStepInput input = readCockpitStepInput(state.image);
    // The cosine table is borrowed from the player's step tables, so the bounce needs no table of
    // its own.
    stepWheelBounce(input, state.playerStepTables.quarterCosine, effects);
    writeCockpitEffectsState(state.image, effects);
}

void runWheelBounceStep(NativeRaceState& state) {
    runRestartWheelBounce(state);
    raiseStage(state, ReplayPresentationStage::wheelBounce);
}

void runMovingBridgeStep(NativeRaceState& state) {
    // Other tracks leave here with their records untouched; the bridge stage is raised separately
    // and so still occurs on them.
    if (state.image.readByte(track_address::kTrackId) != kMovingBridgeTrack) {
        return;
    }
    stepMovingBridgeInImage(state.image);

    // The bridge rewrote the track database: every track record takes the new head.
    assignTrackTables(state.playerStepTables, readTrackTables(state.image));
    const TrackTables& tables = state.playerStepTables.tables;
    assignTrackTables(state.trackProgress, tables);
    assignTrackTables(state.restartTrack, tables);
    assignTrackTables(state.opponentTrack, tables);
    // The speeds are not part of the shared tables and are copied byte by byte; the vector keeps
    // its size, so its existing length sets how many are read.
    for (std::uint32_t i = 0; i < state.opponentTrack.segmentSpeed.size(); ++i) {
        state.opponentTrack.segmentSpeed[i] =
            state.image.readByte(track_address::kOpponentSegmentSpeed + i);
    }
}

void runDamageStep(NativeRaceState& state) {
    CockpitEffectsState effects = readCockpitEffectsState(state.image);
    const CockpitStepInput input = readCockpitStepInput(state.image);
    // The damage step returns its cues instead of queueing them, and its effects are stored before
    // the cues touch the sound words.
    const SoundCueList cues = stepDamage(input, effects);
    writeCockpitEffectsState(state.image, effects);
    queueSoundCues(state, cues);
}

void raiseBridgeStage(NativeRaceState& state) {
    raiseStage(state, ReplayPresentationStage::bridge);
}

void runRaceTimingStep(NativeRaceState& state) {
    RaceTimingClocks clocks = readRaceTimingClocks(state.image);
    const RaceTimingContext context = readRaceTimingContext(state.image);
    const RaceTimingEffects effects = stepRaceTiming(context, clocks);
    // The clocks are stored before the stage is raised, so the callback's image already agrees
    // with the effects it receives.
    writeRaceTimingClocks(state.image, clocks);
    raiseStage(state, ReplayPresentationStage::raceTiming, effects);
}

void raiseTimingStage(NativeRaceState& state) {
    raiseStage(state, ReplayPresentationStage::timing);
}

void queueSoundCues(NativeRaceState& state, std::span<const std::uint8_t> cues) {
    // Most of the work below is reading and rewriting sound words, which is pointless without a
    // cue.
    if (cues.empty()) {
        return;
    }
    const SoundEffectTable effects = readSoundEffectTable(state.image);
    // The words are loaded once and shared by all cues of the call.
    SoundWords words{};
    for (std::size_t i = 0; i < words.size(); ++i) {
        words[i] = state.image.readWord(kSoundWordAddresses[i]);
    }
    // Cues are handled in list order with the same words, so a second cue builds on what the first
    // left in them. Two cues add twenty writes, the first cue's ten ahead of the second's.
    for (const std::uint8_t cue : cues) {
        const CustomChipWriteList list = buildSampleStartWrites(cue, effects, words);
        state.registerWriteQueue.insert(state.registerWriteQueue.end(), list.begin(), list.end());
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        state.image.writeWord(kSoundWordAddresses[i], words[i]);
    }
}

// The stop goes to the end of the queue, so it follows any sample starts queued earlier in the
// tick and silences them as well.
void queueAudioStop(NativeRaceState& state) {
    // Clear (bit 15 zero) the audio DMA of channels 0..3, then their four interrupt enables.
    state.registerWriteQueue.push_back({custom_chip::kDmacon, 0x000F, 0});
    state.registerWriteQueue.push_back({custom_chip::kIntena, custom_chip::kAudioInterruptBits, 0});
}

}  // namespace tvn
