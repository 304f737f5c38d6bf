#pragma once

#include <cstdint>

// Image addresses of the cockpit: its effects (particles, wheel sprites, the damage strip and its
// holes), its panel read-outs and its 2D layers, each named once.
namespace tvn::cockpit_address {

inline constexpr std::uint32_t kWheelDamage0 = 0x1BB4F;  // byte: per wheel, three bytes
inline constexpr std::uint32_t kWheelDamage1 = 0x1BB50;  // byte
inline constexpr std::uint32_t kWheelDamage2 = 0x1BB51;  // byte
// byte: set by the suspension and by car contact
inline constexpr std::uint32_t kImpactFlag = 0x1BB54;
inline constexpr std::uint32_t kDamageDrawn = 0x1BB55;      // byte: columns of crack drawn
inline constexpr std::uint32_t kHoleCountdown = 0x1BB73;    // byte
inline constexpr std::uint32_t kDamageTarget = 0x1BBB6;     // byte: columns of crack wanted
inline constexpr std::uint32_t kSparkStrength = 0x1BBD7;    // byte
inline constexpr std::uint32_t kWheelBounceBits = 0x1BBDA;  // byte
inline constexpr std::uint32_t kWheelBase = 0x1BBDD;        // byte
inline constexpr std::uint32_t kWreckByte = 0x1BBE2;        // byte
inline constexpr std::uint32_t kByte1BC56 = 0x1BC56;        // byte: wreck byte
// byte: non-zero: no thrust change and no boost; set when the damage strip is full
inline constexpr std::uint32_t kThrustBlock = 0x1BCA2;
// word: 32 words per row; four rows: x, y, dx, dy
inline constexpr std::uint32_t kParticleX = 0x1C380;
inline constexpr std::uint32_t kParticleY = 0x1C3C0;         // word
inline constexpr std::uint32_t kCrackRow = 0x662AA;          // byte
inline constexpr std::uint32_t kCrackColour = 0x662AB;       // byte
inline constexpr std::uint32_t kWheelSpriteFlag = 0x69F41;   // byte
inline constexpr std::uint32_t kWheelWordH = 0x6A176;        // word
inline constexpr std::uint32_t kWheelWordE = 0x6A1A6;        // word
inline constexpr std::uint32_t kHoleHeaders = 0x6A2E0;       // word
inline constexpr std::uint32_t kWheelTravelWords = 0x6A3C6;  // word
inline constexpr std::uint32_t kHolePointers = 0x6A508;      // long
// long: the highest base of the display buffer pair that keeps the strip inside Chip
inline constexpr std::uint32_t kHighestFramebufferPair = 0x70600;
// RAM
// long: the highest start of a 160-byte hole image: it ends at 0x80000
inline constexpr std::uint32_t kHighestHoleImage = 0x7FF60;

// Reused address: the particle count of the spark and dust step (2 x count - 2), and the
// opponent's target lateral (the racing line it aims at) in the opponent's steps.
inline constexpr std::uint32_t kParticleCount = 0x1BBA7;  // byte
inline constexpr std::uint32_t kTargetLateral = 0x1BBA7;  // byte

// Reused address: the particle slot being handled (2 x slot) in the spark and dust step, and
// the record display byte of the race timing.
inline constexpr std::uint32_t kParticleSlot = 0x1BBE4;   // byte
inline constexpr std::uint32_t kRecordDisplay = 0x1BBE4;  // byte

// The cockpit panel's read-outs, the damage holes and the race picture's 2D layers: what they
// keep in the image and read besides the race's own bytes.

// Reused address: the distance read-out's thousands digit (the other digits follow); the last
// output of the league encoder's generator.
inline constexpr std::uint32_t kDistanceThousands = 0x1BB17;  // byte
inline constexpr std::uint32_t kEncodeOutputMirror = 0x1BB17;

// Reused address: the clock entry the timer shows; the first position of the opening standings.
inline constexpr std::uint32_t kTimerEntry = 0x1BBE8;  // byte
inline constexpr std::uint32_t kStandingsFirstMirror = 0x1BBE8;

inline constexpr std::uint32_t kTimerFlags = 0x1BB89;        // byte: bit 7 shows hundredths
inline constexpr std::uint32_t kSpeedBarValue = 0x1BC18;     // word
inline constexpr std::uint32_t kSpeedBarDrawn = 0x1BC20;     // word: the value last drawn
inline constexpr std::uint32_t kSpeedBarDrawnLow = 0x1BC21;  // its low byte
// The cockpit timer's text row and y adjustment for each of its four positions.
inline constexpr std::uint32_t kTimerRows = 0x5E46C;
inline constexpr std::uint32_t kTimerAdjustments = 0x5E470;
inline constexpr std::uint32_t kTimerPositions = 4;
inline constexpr std::uint32_t kClockEntries = 24;
// The software objects' 16-byte records from the second word of each descriptor on: width in
// words - 1, height - 1, x (low byte: words), y (low byte: rows).
inline constexpr std::uint32_t kObjectHeaders = 0x6A170;
inline constexpr std::uint32_t kObjectHeaderBytes = 16;
// long: the highest display buffer whose damage strip rows a picture may take
inline constexpr std::uint32_t kHighestStripBuffer = 0x78300;

}  // namespace tvn::cockpit_address
