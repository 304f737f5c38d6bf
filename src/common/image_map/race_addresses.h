#pragma once

#include <cstdint>

// Image addresses of race tables outside the loaded track, each named once.
namespace tvn::race_address {

// Tables of the player race step.
inline constexpr std::uint32_t kSelectorBytes = 0x1EC46;  // 22 bytes
inline constexpr std::uint32_t kResponseTable = 0x1EECA;  // 128 bytes
inline constexpr std::uint32_t kHeadingBias = 0x6125A;    // three words
inline constexpr std::uint32_t kAngleLimits = 0x61AD4;    // four words

// Sound effects: eight 16-byte entries and the channels' DMA-bit words, four bytes apart.
inline constexpr std::uint32_t kSoundEffects = 0x1B6CA;
inline constexpr std::uint32_t kSoundEffectBytes = 16;
inline constexpr std::uint32_t kChannelWords = 0xF352;

// Opponent driving tables.
inline constexpr std::uint32_t kSkillFlags = 0x1ED8A;        // 32 bytes
inline constexpr std::uint32_t kManoeuvrePattern = 0x5BE34;  // 16 bytes
inline constexpr std::uint32_t kTilt = 0x1E74A;              // 4,096 bytes
inline constexpr std::uint32_t kSettlingWords = 0x642EA;     // three words

// The car's orientation coefficients: 36 words.
inline constexpr std::uint32_t kMotionCoefficients = 0x1C230;

// Fields of the race records.
// byte: the lateral byte a wheel contact takes when its scaled lateral reaches 256
inline constexpr std::uint32_t kDefaultContactLateral = 0xFF;
inline constexpr std::uint32_t kPlayerLatch = 0x1BB1E;         // byte
inline constexpr std::uint32_t kOpponentLatch = 0x1BB1F;       // byte
inline constexpr std::uint32_t kPlayerLapCounter = 0x1BB20;    // byte
inline constexpr std::uint32_t kOpponentLapCounter = 0x1BB21;  // byte
inline constexpr std::uint32_t kFallTimer = 0x1BB41;           // byte
inline constexpr std::uint32_t kPairWordLow = 0x1BB63;         // byte: low byte of the pair word
inline constexpr std::uint32_t kFlameFrame = 0x1BB69;          // byte: the exhaust flame's frame
inline constexpr std::uint32_t kFinishCountdown = 0x1BB6C;     // byte
inline constexpr std::uint32_t kFinishDone = 0x1BB6F;          // byte
inline constexpr std::uint32_t kFinishBlink = 0x1BB88;         // byte
inline constexpr std::uint32_t kBannerCode = 0x1BB8C;          // byte
// byte: bit 7: a message is shown; low byte of the message word
inline constexpr std::uint32_t kMessageShown = 0x1BB8E;
inline constexpr std::uint32_t kLapTotal = 0x1BB99;  // byte
// byte: the last segment the car was on the road
inline constexpr std::uint32_t kLastRoadSegment = 0x1BB9B;
inline constexpr std::uint32_t kOffTrack = 0x1BB9C;         // byte: bit 7: off the track
inline constexpr std::uint32_t kPauseWordLow = 0x1BBA4;     // byte: low byte of the pause word
inline constexpr std::uint32_t kHalfTickCounter = 0x1BBAC;  // byte
inline constexpr std::uint32_t kRaceComplete = 0x1BBAF;     // byte
inline constexpr std::uint32_t kRecordFlags = 0x1BBB1;      // byte
inline constexpr std::uint32_t kBestLapOwner = 0x1BBB2;     // byte
inline constexpr std::uint32_t kFinishFlags = 0x1BBB4;      // byte
inline constexpr std::uint32_t kPauseWordHigh = 0x1BBB9;    // byte: high byte of the pause word
inline constexpr std::uint32_t kBufferPhase = 0x1BBC8;  // byte: bit 7 flips at each frame boundary
inline constexpr std::uint32_t kTickCounter = 0x1BBC9;  // byte
inline constexpr std::uint32_t kBannerCountdown = 0x1BBCC;     // byte
inline constexpr std::uint32_t kPaceByte = 0x1BBCF;            // byte
inline constexpr std::uint32_t kWheelRotationFrame = 0x1BBDB;  // byte 0..2, the wheel phase
inline constexpr std::uint32_t kWinnerCode = 0x1BBDE;          // byte
inline constexpr std::uint32_t kWheelSpeedCarry = 0x1BBE3;     // byte: the wheel phase carry
// byte: the start-chain word: velocity (high), position (low)
inline constexpr std::uint32_t kStartChain = 0x1BBE9;
inline constexpr std::uint32_t kStartChainPosition = 0x1BBEA;  // byte
// word: the signed distance between the cars
inline constexpr std::uint32_t kSignedCarDistance = 0x1BC3E;
inline constexpr std::uint32_t kBufferPhaseCopy = 0x1BCC8;  // byte
inline constexpr std::uint32_t kClockMinutes = 0x1C908;     // byte
inline constexpr std::uint32_t kClockSeconds = 0x1C920;     // byte
inline constexpr std::uint32_t kClockHundredths = 0x1C938;  // byte

// Reused address: the race flags (bit 7: a race with an opponent); the menus' last choice, 128
// for Competition or the Practice track row chosen.
inline constexpr std::uint32_t kRaceFlags = 0x1CA22;  // byte
inline constexpr std::uint32_t kLastChoice = 0x1CA22;

inline constexpr std::uint32_t kRaceBestLapPlayer = 0x1CA23;    // byte
inline constexpr std::uint32_t kRaceBestTotalPlayer = 0x1CA24;  // byte
inline constexpr std::uint32_t kPlayerNames = 0x1ECAB;          // byte
inline constexpr std::uint32_t kPairWordHigh = 0x57C5B;         // byte
inline constexpr std::uint32_t kByte57C63 = 0x57C63;            // byte
inline constexpr std::uint32_t kLastLapClock = 0x57C6B;    // 3 bytes: minutes, seconds, hundredths
inline constexpr std::uint32_t kBufferToggle = 0x5DABE;    // byte
inline constexpr std::uint32_t kMessageEntries = 0x5E65A;  // byte: high byte of the message word
inline constexpr std::uint32_t kMessageFirstEntry = 0x5E65B;  // byte
inline constexpr std::uint32_t kLapRecordHolder = 0x5EC48;    // byte
inline constexpr std::uint32_t kRaceRecordHolder = 0x5EC55;   // byte
inline constexpr std::uint32_t kSixFieldHold = 0x616D8;       // byte
inline constexpr std::uint32_t kSecondCountdown = 0x616DA;    // byte

// Reused address: the fall byte (set from the off-track byte when the car falls, cleared back on
// the road), whose bit 7 the race timing reads as its countdown speed (set: the finish countdown
// steps twice per tick).
inline constexpr std::uint32_t kFallByte = 0x1BB75;        // byte
inline constexpr std::uint32_t kCountdownSpeed = 0x1BB75;  // byte

// Reused address: the player control byte, whose bit 7 pauses the opponent's manoeuvre
// count-down, and which the race timing, the control input and the moving bridge read as the
// pace borrow (bit 7 set: no fuel used, the bridge's counter holds).
inline constexpr std::uint32_t kPlayerControl = 0x1BBCD;  // byte
inline constexpr std::uint32_t kPaceBorrow = 0x1BBCD;     // byte

}  // namespace tvn::race_address
