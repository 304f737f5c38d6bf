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

inline constexpr std::uint32_t kPieceA = 0x1C4C0;       // 100 bytes
inline constexpr std::uint32_t kPieceB = 0x1C524;       // 100 bytes
inline constexpr std::uint32_t kSegmentCell = 0x1C588;  // 100 bytes: row << 4 | column

// Reused address: the loaded track's segment types; while the Hall of Fame page shows, the
// league's lap record entries (128 bytes, the race record entries follow over the base
// heights).
inline constexpr std::uint32_t kSegmentType = 0x1C5EC;  // 100 bytes
inline constexpr std::uint32_t kHallOfFameLapRecords = 0x1C5EC;

inline constexpr std::uint32_t kBaseHeightA = 0x1C650;           // 100 words
inline constexpr std::uint32_t kBaseHeightB = 0x1C718;           // 100 words
inline constexpr std::uint32_t kSegmentStartDistance = 0x1C7E0;  // 100 words
inline constexpr std::uint32_t kSpeedPairSegments = 0x1C8A8;     // up to 32 bytes
inline constexpr std::uint32_t kSpeedPairValues = 0x1C8C8;       // up to 32 bytes
inline constexpr std::uint32_t kNoRestartList = 0x1C8E8;         // 256 bytes, 32 used at most
inline constexpr std::uint32_t kOpponentSegmentSpeed = 0x1C952;  // 100 bytes
// Reused address: the loaded track's cell grid; while the original save menu is open, the
// league save area kept aside.
inline constexpr std::uint32_t kCellGrid = 0x1C280;  // 256 bytes, 255 = no segment
inline constexpr std::uint32_t kLeagueSaveKeep = 0x1C280;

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

inline constexpr std::uint32_t kCarriedFlag = 0x1BBDC;    // byte
inline constexpr std::uint32_t kRepeatCounter = 0x1BB48;  // byte
inline constexpr std::uint32_t kLastTypeByte = 0x1BC55;   // byte

// Reused address: while a track loads, the decoder's previous cell; between loads the menu
// identity of the row menu shown.
inline constexpr std::uint32_t kPreviousCell = 0x1BB8B;  // byte
inline constexpr std::uint32_t kMenuIdentity = 0x1BB8B;

// Opponent skill bytes set per load.
inline constexpr std::uint32_t kSkillByte1 = 0x63CE0;  // the speed cap
inline constexpr std::uint32_t kSkillByte2 = 0x63CE1;
inline constexpr std::uint32_t kSkillTrailerByte = 0x63CE2;

// The extra local players.
inline constexpr std::uint32_t kAdditionalLocalPlayers = 0x5EB76;

// Per-point work tables of the segment being written: flag byte f[n] at kPointFlags + 4n,
// side heights at kPointHeightsA + 4n and kPointHeightsB + 4n. The flags run into the heights
// after 40 points.
inline constexpr std::uint32_t kPointFlags = 0x1BDD0;
inline constexpr std::uint32_t kPointHeightsA = 0x1BE70;
inline constexpr std::uint32_t kPointHeightsB = 0x1BE72;
inline constexpr std::uint32_t kUpperVertexHeights = 0x1BEE8;
inline constexpr std::uint32_t kPointCountWord = 0x1BC26;
inline constexpr std::uint32_t kPreviousHeightTest = 0x1BB7F;  // byte
inline constexpr std::uint32_t kTwoBytePointCount = 0x1BB7A;   // byte

// The generated track point stream.
inline constexpr std::uint32_t kStreamSegmentPointers = 0x7AA1A;  // 100 longs
inline constexpr std::uint32_t kStreamRecords = 0x7ABDA;          // 14-byte records
inline constexpr std::uint32_t kStreamRecordBytes = 14;
inline constexpr std::uint32_t kStreamEndPointer = 0x66102;   // long
inline constexpr std::uint32_t kStreamLinkWord = 0x66100;     // word
inline constexpr std::uint32_t kStreamShapeStart = 0x1BB91;   // byte
inline constexpr std::uint32_t kStreamFirstOffset = 0x1BBC5;  // byte
inline constexpr std::uint32_t kStreamOriginX = 0x1BB22;      // word
inline constexpr std::uint32_t kStreamOriginZ = 0x1BB26;      // word

// Per-track display pairs (segment, value), four to a track, and the 100 display bytes they set.
inline constexpr std::uint32_t kDisplayPairs = 0x65E30;
inline constexpr std::uint32_t kDisplayPairBytesPerTrack = 8;
inline constexpr std::uint32_t kDisplayPairTableBytes = 64;
inline constexpr std::uint32_t kDisplayBytes = 0x65E70;
inline constexpr std::uint8_t kDefaultDisplayByte = 120;

// Fields of the race records.
inline constexpr std::uint32_t kCellX = 0x1BB04;      // byte: the viewer's cell column
inline constexpr std::uint32_t kCellZ = 0x1BB06;      // byte: the viewer's cell row
inline constexpr std::uint32_t kFractionX = 0x1BB07;  // byte
inline constexpr std::uint32_t kFractionZ = 0x1BB09;  // byte
// byte: the player's progress byte within its segment
inline constexpr std::uint32_t kPlayerProgress = 0x1BB0A;
inline constexpr std::uint32_t kProgressAhead = 0x1BB0E;    // word
inline constexpr std::uint32_t kAlong = 0x1BB10;            // word
inline constexpr std::uint32_t kPlayerSegment = 0x1BB1C;    // byte: the player's segment
inline constexpr std::uint32_t kFineX = 0x1BB2E;            // word
inline constexpr std::uint32_t kFineZ = 0x1BB32;            // word
inline constexpr std::uint32_t kStartHeightA = 0x1BB34;     // word: near-track start height, side A
inline constexpr std::uint32_t kStartHeightB = 0x1BB36;     // word: near-track start height, side B
inline constexpr std::uint32_t kBridgeHold = 0x1BB3F;       // byte: the moving bridge's hold count
inline constexpr std::uint32_t kLinkByte = 0x1BB4D;         // byte
inline constexpr std::uint32_t kAheadPointByte1 = 0x1BB58;  // byte
inline constexpr std::uint32_t kDoubleLength = 0x1BB59;     // byte
inline constexpr std::uint32_t kLastPointOffset = 0x1BB5A;  // byte
inline constexpr std::uint32_t kAheadStep1 = 0x1BB60;       // byte
inline constexpr std::uint32_t kNearRaiseAll = 0x1BB68;     // byte: the near track's raise-all byte
inline constexpr std::uint32_t kPointCount = 0x1BB6A;       // byte
// byte: non-zero while the moving bridge moves
inline constexpr std::uint32_t kBridgeActive = 0x1BB71;
inline constexpr std::uint32_t kPieceAByte = 0x1BB79;    // byte
inline constexpr std::uint32_t kShapeByte22 = 0x1BB7B;   // byte
inline constexpr std::uint32_t kCurveType = 0x1BB86;     // byte
inline constexpr std::uint32_t kByte1BB93 = 0x1BB93;     // byte: read by the near track, not used
inline constexpr std::uint32_t kLength = 0x1BB97;        // byte
inline constexpr std::uint32_t kLengthMinus2 = 0x1BB98;  // byte
inline constexpr std::uint32_t kAheadPointByte2 = 0x1BB9E;  // byte
inline constexpr std::uint32_t kAheadHighByte = 0x1BB9F;    // byte
inline constexpr std::uint32_t kByte1BBAD = 0x1BBAD;  // byte: read by the near track, not used
inline constexpr std::uint32_t kNearCarryControl = 0x1BBAE;  // byte: the near track's carry control
inline constexpr std::uint32_t kBridgeCounter = 0x1BBB0;     // byte: the moving bridge's counter
inline constexpr std::uint32_t kEdgeFlags = 0x1BBD1;         // byte
inline constexpr std::uint32_t kShapeByte24 = 0x1BBD4;       // byte

// Reused address: the track progress's clear word (high byte); while a name is typed, the base
// of the name in the name area.
inline constexpr std::uint32_t kClearWordHigh = 0x1BBD5;  // byte
inline constexpr std::uint32_t kTypedNameBase = 0x1BBD5;

// Reused address: the clear word's low byte; in the row menus, the selected row.
inline constexpr std::uint32_t kClearWordLow = 0x1BBD6;  // byte
inline constexpr std::uint32_t kSelectedRow = 0x1BBD6;

inline constexpr std::uint32_t kShapeByte23 = 0x1BBD9;               // byte
inline constexpr std::uint32_t kAheadStep2 = 0x1BBE5;                // byte
inline constexpr std::uint32_t kEyeHeight = 0x1BBFA;                 // word
inline constexpr std::uint32_t kGeometryBaseHeightA = 0x1BC0E;       // word
inline constexpr std::uint32_t kGeometryBaseHeightB = 0x1BC10;       // word
inline constexpr std::uint32_t kSideMarkA = 0x1BC14;                 // byte
inline constexpr std::uint32_t kSideMarkB = 0x1BC16;                 // byte
inline constexpr std::uint32_t kPolarAngle = 0x1BC1C;                // word
inline constexpr std::uint32_t kAheadPointWord2 = 0x1BC28;           // word
inline constexpr std::uint32_t kQuadrantHeading = 0x1BC2E;           // word
inline constexpr std::uint32_t kQuadrantWord = 0x1BC30;              // word
inline constexpr std::uint32_t kReversedFlag = 0x1BC32;              // byte
inline constexpr std::uint32_t kRadius = 0x1BC36;                    // word
inline constexpr std::uint32_t kEndFlag = 0x1BC44;                   // byte
inline constexpr std::uint32_t kHeadingBits = 0x1BC4A;               // byte
inline constexpr std::uint32_t kEdgeOffset = 0x1BC5C;                // word
inline constexpr std::uint32_t kPlayerLateralWord = 0x1BC5E;         // word
inline constexpr std::uint32_t kPieceAWord = 0x1BC8C;                // word
inline constexpr std::uint32_t kPieceBWord = 0x1BC90;                // word
inline constexpr std::uint32_t kShapeWord = 0x1BCBC;                 // word
inline constexpr std::uint32_t kLowerHorizontal = 0x1BFB0;           // word
inline constexpr std::uint32_t kUpperHorizontal = 0x1C028;           // word
inline constexpr std::uint32_t kSideAngleA = 0x1C0A0;                // word
inline constexpr std::uint32_t kSideAngleB = 0x1C0A2;                // word
inline constexpr std::uint32_t kLowerVertical = 0x1C0F0;             // word
inline constexpr std::uint32_t kUpperVertical = 0x1C168;             // word
inline constexpr std::uint32_t kBridgeBaseHeightA = 0x1C6B6;         // word
inline constexpr std::uint32_t kBridgeBaseHeightB = 0x1C6B8;         // word
inline constexpr std::uint32_t kBridgeApproachSpeeds = 0x1C982;      // byte
inline constexpr std::uint32_t kBridgeSpeeds = 0x1C985;              // byte
inline constexpr std::uint32_t kBridgePieceWord = 0x1F060;           // word
inline constexpr std::uint32_t kBridgeTable = 0x5A996;               // byte
inline constexpr std::uint32_t kCellDx = 0x65EC0;                    // byte
inline constexpr std::uint32_t kCellDz = 0x65EC2;                    // byte
inline constexpr std::uint32_t kRoadColour = 0x691B2;                // byte
inline constexpr std::uint32_t kSidewallColour = 0x691B3;            // byte
inline constexpr std::uint32_t kMountainShapes = 0x699B8;            // longs: 25 x (stream, pool)
inline constexpr std::uint32_t kMountainPlacementPointer = 0x69A80;  // long
inline constexpr std::uint32_t kLastSideMark = 0x654C0;              // byte
inline constexpr std::uint32_t kBridgeStreamPointer = 0x7AAE6;       // long

// Reused address: while a track is decoded, the decoder's height accumulators of sides A and B;
// while the point stream is generated, its last point (x, z); during a race, the work words
// that the steps share (the player's heading error and spring average, the opponent's side byte,
// body points and settling limits, the moving bridge's height step, the progress step's
// segment-frame point).
inline constexpr std::uint32_t kHeightAccumulatorA = 0x1BBF6;  // word
inline constexpr std::uint32_t kStreamLastX = 0x1BBF6;         // word
inline constexpr std::uint32_t kStepWorkWordA = 0x1BBF6;       // word

// Reused address: the second word of each use above.
inline constexpr std::uint32_t kHeightAccumulatorB = 0x1BBF8;  // word
inline constexpr std::uint32_t kStreamLastZ = 0x1BBF8;         // word
inline constexpr std::uint32_t kStepWorkWordB = 0x1BBF8;       // word

// Reused address: a work byte each race step keeps its own value in: the race timing's crossing
// fraction, the track progress's factor byte, and the player, opponent and restart steps' work
// byte (which the logic names by its address); the cockpit's distance read-out keeps its tens
// digit there when it draws. In the menus, the wait counter (20 when a wait starts, 0 when it
// ends); between waits the season steps keep there the driver a standings sort moved up, the
// league encoder's step count (mod 256) and the pace car being chosen.
inline constexpr std::uint32_t kCrossingFraction = 0x1BB1A;  // byte
inline constexpr std::uint32_t kProgressFactor = 0x1BB1A;    // byte
inline constexpr std::uint32_t kByte1BB1A = 0x1BB1A;         // byte
inline constexpr std::uint32_t kDistanceTens = 0x1BB1A;      // byte
inline constexpr std::uint32_t kWaitCounter = 0x1BB1A;
inline constexpr std::uint32_t kSortMovedDriver = 0x1BB1A;
inline constexpr std::uint32_t kEncodeStepMirror = 0x1BB1A;
inline constexpr std::uint32_t kPaceCarChoice = 0x1BB1A;

// Reused address: the next work byte: the race timing's crossing product, the track progress's
// work byte, the moving bridge's point count (34 after a move) and the player step's work byte.
// In the menus, the wait correction (a wait started while it is non-zero is shorter; 0 when a
// wait ends); between waits the direction of the last record exchange or car swap (128 loading).
inline constexpr std::uint32_t kCrossingProduct = 0x1BB1B;   // byte
inline constexpr std::uint32_t kProgressWorkByte = 0x1BB1B;  // byte
inline constexpr std::uint32_t kBridgePointCount = 0x1BB1B;  // byte
inline constexpr std::uint32_t kByte1BB1B = 0x1BB1B;         // byte
inline constexpr std::uint32_t kWaitCorrection = 0x1BB1B;
inline constexpr std::uint32_t kExchangeDirection = 0x1BB1B;

// Reused address: while the point stream is generated, the segment being written; during a race,
// the segment whose geometry a step examines (the player's, the opponent's, a looked-ahead one).
inline constexpr std::uint32_t kStreamSegment = 0x1BB85;    // byte
inline constexpr std::uint32_t kExaminedSegment = 0x1BB85;  // byte

// Reused address: while the point stream is generated, the section's quadrant byte; during a
// race, the high byte of the car's heading relative to its segment.
inline constexpr std::uint32_t kStreamSectionQuadrant = 0x1BBF2;  // byte
inline constexpr std::uint32_t kRelativeHeading = 0x1BBF2;        // word

// Reused address: while a track is decoded, the running point count (the distance
// accumulator); during a race, the moving bridge's height accumulator and the player step's
// heading-error magnitude.
inline constexpr std::uint32_t kDistanceAccumulator = 0x1BC2A;      // word
inline constexpr std::uint32_t kBridgeHeightAccumulator = 0x1BC2A;  // word
inline constexpr std::uint32_t kHeadingErrorMagnitude = 0x1BC2A;    // word

// Reused address: while a track is decoded, the copy of a header pointer; during a race on
// track 5, the moving bridge's copy of its piece word; while the original save menu codes a
// half of its transfer block, the address of that half.
inline constexpr std::uint32_t kHeaderPointerCopy = 0x1BCC0;    // two bytes
inline constexpr std::uint32_t kBridgePieceWordCopy = 0x1BCC0;  // word
inline constexpr std::uint32_t kCodedHalfPointer = 0x1BCC0;     // long

}  // namespace tvn::track_address
