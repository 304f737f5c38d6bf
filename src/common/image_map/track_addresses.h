#pragma once

#include <cstdint>

// Image addresses of the loaded track and of the tables the track loader reads, each named
// once. Per-segment tables hold 100 entries, one per segment.
namespace tvn::track_address {

inline constexpr std::uint32_t kMaxSegments = 100;

// The decoded track.
inline constexpr std::uint32_t kSegmentCount = 0x1CA1A;        // byte, 1..100 when loaded
inline constexpr std::uint32_t kSpawnSegment = 0x1CA1B;        // byte
inline constexpr std::uint32_t kStartLineSegment = 0x1CA1C;    // byte
inline constexpr std::uint32_t kReArmSegment = 0x1CA1D;        // byte
inline constexpr std::uint32_t kTrackLength = 0x1CA1E;         // word
inline constexpr std::uint32_t kTrailer = 0x1CA2A;             // six bytes
inline constexpr std::uint32_t kSpeedPairCount = 0x1CA2E;      // byte, trailer byte 4
inline constexpr std::uint32_t kNoRestartCount = 0x1CA2F;      // byte, trailer byte 5
inline constexpr std::uint32_t kNextToStartSegment = 0x1CA32;  // byte
inline constexpr std::uint32_t kTrackId = 0x1CA33;             // byte

inline constexpr std::uint32_t kPieceA = 0x1C4C0;                // 100 bytes
inline constexpr std::uint32_t kPieceB = 0x1C524;                // 100 bytes
inline constexpr std::uint32_t kSegmentCell = 0x1C588;           // 100 bytes: row << 4 | column
inline constexpr std::uint32_t kSegmentType = 0x1C5EC;           // 100 bytes
inline constexpr std::uint32_t kBaseHeightA = 0x1C650;           // 100 words
inline constexpr std::uint32_t kBaseHeightB = 0x1C718;           // 100 words
inline constexpr std::uint32_t kSegmentStartDistance = 0x1C7E0;  // 100 words
inline constexpr std::uint32_t kSpeedPairSegments = 0x1C8A8;     // up to 32 bytes
inline constexpr std::uint32_t kSpeedPairValues = 0x1C8C8;       // up to 32 bytes
inline constexpr std::uint32_t kNoRestartList = 0x1C8E8;         // 256 bytes, 32 used at most
inline constexpr std::uint32_t kOpponentSegmentSpeed = 0x1C952;  // 100 bytes
inline constexpr std::uint32_t kCellGrid = 0x1C280;              // 256 bytes, 255 = no segment

// The track geometry database and the tables the loader reads inside it.
inline constexpr std::uint32_t kDatabase = 0x1EF82;
inline constexpr std::uint32_t kDatabaseBytes = 65'792;
inline constexpr std::uint32_t kTrackHeaderPointers = 0x1F0A2;  // eight little-endian words
inline constexpr std::uint32_t kTypeFlags = 0x1F0C2;            // 16 bytes, per curve type
inline constexpr std::uint32_t kSkillMasks1 = 0x1FE2C;          // indexed by track (+32 Super)
inline constexpr std::uint32_t kSkillBases1 = 0x1FE34;
inline constexpr std::uint32_t kSkillMasks2 = 0x1FE3C;
inline constexpr std::uint32_t kSkillBases2 = 0x1FE44;
// Database pointers are stored low byte first with this bias subtracted.
inline constexpr std::uint16_t kDatabasePointerBias = 0x4F00;

// Defaults of the fixed curve types 12..15, indexed by the type itself.
inline constexpr std::uint32_t kFixedPieceA = 0x5B2B8;
inline constexpr std::uint32_t kFixedPieceB = 0x5B2BA;

// Polar and perspective tables.
inline constexpr std::uint32_t kQuarterCosine = 0x1CA42;     // 258 words
inline constexpr std::uint32_t kArctangent = 0x1CC46;        // 2,048 words
inline constexpr std::uint32_t kHypotenuse = 0x1DC46;        // 2,048 words
inline constexpr std::uint32_t kCurvePerspective = 0x5C6B8;  // 12 bytes

// Work bytes of the decoder.
inline constexpr std::uint32_t kHeaderPointerCopy = 0x1BCC0;    // two bytes
inline constexpr std::uint32_t kHeightAccumulatorA = 0x1BBF6;   // word
inline constexpr std::uint32_t kHeightAccumulatorB = 0x1BBF8;   // word
inline constexpr std::uint32_t kCarriedFlag = 0x1BBDC;          // byte
inline constexpr std::uint32_t kDistanceAccumulator = 0x1BC2A;  // word
inline constexpr std::uint32_t kRepeatCounter = 0x1BB48;        // byte
inline constexpr std::uint32_t kLastTypeByte = 0x1BC55;         // byte
inline constexpr std::uint32_t kPreviousCell = 0x1BB8B;         // byte

// Opponent skill bytes set per load.
inline constexpr std::uint32_t kSkillByte1 = 0x63CE0;  // the speed cap
inline constexpr std::uint32_t kSkillByte2 = 0x63CE1;
inline constexpr std::uint32_t kSkillTrailerByte = 0x63CE2;

// The league byte (0 Normal, 11 Super), the extra local players and the season round.
inline constexpr std::uint32_t kLeague = 0x1C9D0;
inline constexpr std::uint32_t kAdditionalLocalPlayers = 0x5EB76;
inline constexpr std::uint32_t kSeasonRound = 0x1CA35;

// Per-point work tables of the segment being written: flag byte f[n] at kPointFlags + 4n,
// side heights at kPointHeightsA + 4n and kPointHeightsB + 4n. The flags run into the heights
// after 40 points.
inline constexpr std::uint32_t kPointFlags = 0x1BDD0;
inline constexpr std::uint32_t kPointHeightsA = 0x1BE70;
inline constexpr std::uint32_t kPointHeightsB = 0x1BE72;
inline constexpr std::uint32_t kMaxPointCount = 39;
inline constexpr std::uint32_t kUpperVertexHeights = 0x1BEE8;
inline constexpr std::uint32_t kPointCountWord = 0x1BC26;
inline constexpr std::uint32_t kPreviousHeightTest = 0x1BB7F;  // byte
inline constexpr std::uint32_t kTwoBytePointCount = 0x1BB7A;   // byte

// The generated track point stream.
inline constexpr std::uint32_t kStreamSegmentPointers = 0x7AA1A;  // 100 longs
inline constexpr std::uint32_t kStreamRecords = 0x7ABDA;          // 14-byte records
inline constexpr std::uint32_t kStreamRecordBytes = 14;
inline constexpr std::uint32_t kStreamEndPointer = 0x66102;       // long
inline constexpr std::uint32_t kStreamLinkWord = 0x66100;         // word
inline constexpr std::uint32_t kStreamShapeStart = 0x1BB91;       // byte
inline constexpr std::uint32_t kStreamFirstOffset = 0x1BBC5;      // byte
inline constexpr std::uint32_t kStreamSegment = 0x1BB85;          // byte
inline constexpr std::uint32_t kStreamSectionQuadrant = 0x1BBF2;  // byte
inline constexpr std::uint32_t kStreamOriginX = 0x1BB22;          // word
inline constexpr std::uint32_t kStreamOriginZ = 0x1BB26;          // word
inline constexpr std::uint32_t kStreamLastX = 0x1BBF6;            // word
inline constexpr std::uint32_t kStreamLastZ = 0x1BBF8;            // word

// Per-track display pairs (segment, value), four to a track, and the 100 display bytes they set.
inline constexpr std::uint32_t kDisplayPairs = 0x65E30;
inline constexpr std::uint32_t kDisplayPairBytesPerTrack = 8;
inline constexpr std::uint32_t kDisplayPairTableEnd = 0x65E70;
inline constexpr std::uint32_t kDisplayBytes = 0x65E70;
inline constexpr std::uint8_t kDefaultDisplayByte = 120;

}  // namespace tvn::track_address
