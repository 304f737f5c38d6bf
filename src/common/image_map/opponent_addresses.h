#pragma once

#include <cstdint>

// Image addresses of the opponent car, each named once.
namespace tvn::opponent_address {

// byte: low byte of the opponent's base throttle word
inline constexpr std::uint32_t kThrottleLow = 0x1BAFC;
// byte: high byte of the opponent's base throttle word
inline constexpr std::uint32_t kThrottleHigh = 0x1BAFD;
// word: 8.8 distance into the opponent's segment
inline constexpr std::uint32_t kOpponentProgress = 0x1BB0C;
// word: progress of the point behind the opponent
inline constexpr std::uint32_t kBehindProgress = 0x1BB12;
inline constexpr std::uint32_t kOpponentSegment = 0x1BB1D;  // byte: the opponent's segment
inline constexpr std::uint32_t kOutlineZ = 0x1BB2A;         // word: the body outline's z step
// byte: the opponent's fractional carry byte
inline constexpr std::uint32_t kProgressFraction = 0x1BB3C;
// byte: the segment of the point behind the opponent
inline constexpr std::uint32_t kBehindSegment = 0x1BB40;
inline constexpr std::uint32_t kTilt = 0x1BB43;  // byte: the opponent's tilt byte
// byte: non-zero while any of the opponent's springs is loaded
inline constexpr std::uint32_t kOpponentGroundFlag = 0x1BB44;
// byte: bit 7: throttle at or above the target
inline constexpr std::uint32_t kThrottleState = 0x1BB45;
// byte: the opponent's target speed of this segment
inline constexpr std::uint32_t kTargetSpeed = 0x1BB4A;
// byte: the opponent does not move while it is non-zero
inline constexpr std::uint32_t kOpponentHold = 0x1BB74;
// byte: the view mode the view record and the near track read
inline constexpr std::uint32_t kViewMode = 0x1BB8F;
inline constexpr std::uint32_t kManoeuvreTimer = 0x1BB9D;  // byte
// byte: the segment behind the opponent
inline constexpr std::uint32_t kOpponentBehindSegment = 0x1BBA6;
inline constexpr std::uint32_t kLeadByte = 0x1BBB8;  // byte: who leads and by how much
// byte: bit 7: the side heights differ by 20 or more
inline constexpr std::uint32_t kSideStepFlag = 0x1BBBA;
inline constexpr std::uint32_t kManoeuvreOverride = 0x1BBBD;   // byte
inline constexpr std::uint32_t kSteerLeft = 0x1BBBE;           // byte
inline constexpr std::uint32_t kSteerRight = 0x1BBBF;          // byte
inline constexpr std::uint32_t kManoeuvreCountdown = 0x1BBC0;  // byte
inline constexpr std::uint32_t kManoeuvrePhase = 0x1BBC2;      // byte
inline constexpr std::uint32_t kHeightCountdown = 0x1BBC3;     // byte
// byte: the opponent moves only while it is non-zero
inline constexpr std::uint32_t kOpponentPlaying = 0x1BBC4;
inline constexpr std::uint32_t kAlongside = 0x1BBC7;  // byte
// byte: bit 7: the side interpolation passed 255
inline constexpr std::uint32_t kSideCarry = 0x1BBE6;
inline constexpr std::uint32_t kSpeedImpulseLatch = 0x1BBEB;  // byte
// word: the opponent's lateral as the low byte of a word
inline constexpr std::uint32_t kOpponentLateralWord = 0x1BBEC;
// byte: the opponent's position across the track, 32..224
inline constexpr std::uint32_t kOpponentLateral = 0x1BBED;
inline constexpr std::uint32_t kOpponentSpeed = 0x1BBEE;     // word
inline constexpr std::uint32_t kOpponentThrottle = 0x1BBF0;  // word

// Reused address: the gap between the cars' laterals while the opponent drives; the outcome of
// a season's race being decided (bit 7 the first driver wins, bit 6 its fastest lap).
inline constexpr std::uint32_t kGap = 0x1BBF7;  // byte
inline constexpr std::uint32_t kRaceOutcome = 0x1BBF7;

// word: six track heights along the two sides
inline constexpr std::uint32_t kSideHeight0 = 0x1BC02;
inline constexpr std::uint32_t kSideHeight1 = 0x1BC04;          // word
inline constexpr std::uint32_t kSideHeight2 = 0x1BC06;          // word
inline constexpr std::uint32_t kSideHeight3 = 0x1BC08;          // word
inline constexpr std::uint32_t kSideHeight4 = 0x1BC0A;          // word
inline constexpr std::uint32_t kSideHeight5 = 0x1BC0C;          // word
inline constexpr std::uint32_t kBehindPointProgress = 0x1BC24;  // word
// word: the shorter distance between the cars
inline constexpr std::uint32_t kCarDistance = 0x1BC38;
inline constexpr std::uint32_t kSideFraction = 0x1BC41;  // byte
// word: the lateral of the opponent wheel being placed
inline constexpr std::uint32_t kWheelLateral = 0x1BC4C;
inline constexpr std::uint32_t kSpringLoad0 = 0x1BD5E;             // word
inline constexpr std::uint32_t kOpponentHeight0 = 0x1BD66;         // word
inline constexpr std::uint32_t kPreviousCompression0 = 0x1BD6E;    // word
inline constexpr std::uint32_t kOpponentVerticalSpeed0 = 0x1BD76;  // word
inline constexpr std::uint32_t kOpponentVerticalSpeed1 = 0x1BD78;  // word
inline constexpr std::uint32_t kOpponentVerticalSpeed2 = 0x1BD7A;  // word
inline constexpr std::uint32_t kSpringTerm0 = 0x1BD7E;             // word
inline constexpr std::uint32_t kTrackHeight0 = 0x1BD86;            // word
inline constexpr std::uint32_t kTrackHeight1 = 0x1BD88;            // word
inline constexpr std::uint32_t kTrackHeight2 = 0x1BD8A;            // word
inline constexpr std::uint32_t kCornerX0 = 0x1BD8E;                // word
inline constexpr std::uint32_t kCornerX5 = 0x1BD98;                // word
inline constexpr std::uint32_t kCornerX7 = 0x1BD9C;                // word
inline constexpr std::uint32_t kCornerX8 = 0x1BD9E;                // word
inline constexpr std::uint32_t kCornerX10 = 0x1BDA2;               // word
inline constexpr std::uint32_t kCornerZ0 = 0x1BDAE;                // word
inline constexpr std::uint32_t kCornerZ5 = 0x1BDB8;                // word
inline constexpr std::uint32_t kCornerZ7 = 0x1BDBC;                // word
inline constexpr std::uint32_t kCornerZ8 = 0x1BDBE;                // word
inline constexpr std::uint32_t kCornerZ10 = 0x1BDC2;               // word
inline constexpr std::uint32_t kBodyHeight0 = 0x1BF64;         // word: four words for the renderer
inline constexpr std::uint32_t kBodyHeight1 = 0x1BF66;         // word
inline constexpr std::uint32_t kBodyHeight2 = 0x1BF68;         // word
inline constexpr std::uint32_t kBodyHeight3 = 0x1BF6A;         // word
inline constexpr std::uint32_t kSideInterpolation = 0x5A54E;   // word
inline constexpr std::uint32_t kLargestCompression = 0x63EDE;  // word
inline constexpr std::uint32_t kDepthLong = 0x68144;           // long

// Reused address: the opponent's corner-height result (a long whose bytes are the drag bytes),
// and the units digit the cockpit's distance read-out keeps when it draws. The season steps keep
// there a decided race's fastest-lap driver, during a standings sort the position compared,
// and while a league record is decoded the overflow count of the byte being decoded.
inline constexpr std::uint32_t kLong1BB18 = 0x1BB18;
inline constexpr std::uint32_t kDistanceUnits = 0x1BB18;  // byte
inline constexpr std::uint32_t kFastestLapMirror = 0x1BB18;
inline constexpr std::uint32_t kSortPosition = 0x1BB18;
inline constexpr std::uint32_t kDecodeOverflowCount = 0x1BB18;

// Reused address: the opponent's look-ahead count (two segments, counted down), the track
// progress's quadrant byte and the opponent speed step's drag byte (named by its address); the
// cockpit's distance read-out keeps its hundreds digit there when it draws. The season steps
// keep there a decided race's winner, during a standings sort the swaps of a pass, and while a
// league record is decoded the step count of the byte being decoded.
inline constexpr std::uint32_t kLookAheadCount = 0x1BB19;    // byte
inline constexpr std::uint32_t kQuadrantByte = 0x1BB19;      // byte
inline constexpr std::uint32_t kByte1BB19 = 0x1BB19;         // byte
inline constexpr std::uint32_t kDistanceHundreds = 0x1BB19;  // byte
inline constexpr std::uint32_t kWinnerMirror = 0x1BB19;
inline constexpr std::uint32_t kSortSwaps = 0x1BB19;
inline constexpr std::uint32_t kDecodeStepCount = 0x1BB19;

}  // namespace tvn::opponent_address
