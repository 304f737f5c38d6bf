/*
 * Unpacks one track from the encoded database into the segment tables in the image, then derives
 * the opponent's skill bytes and per-segment target speeds. A single reader runs through the
 * stream, first over the segments and then over the trailer and its lists, so a byte read too many
 * or too few shifts whatever follows. Running values such as the repeat count, carried flag,
 * distance and side heights live in the image and link one segment to the next. The speeds come
 * last, because they need the segment types, the speed pairs and the second skill byte.
 */
#include <algorithm>
#include <stdexcept>

#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "common/original_random_generator.h"
#include "common/wrap.h"
#include "race/track/original_track_loading.h"
#include "race/track/track_tables.h"

namespace tvn {

namespace {

namespace ta = track_address;

// A repeat code with count 0 (byte 0x0F) yields no segment, so a run of them would keep the search
// going; this bounds it.
constexpr int kMaxRepeatRounds = 16;
constexpr std::uint8_t kMaxListEntries = 32;
// Curve values 12 to 14 take their pieces from fixed tables. 15 marks a repeat code and is
// consumed before a segment is built.
constexpr std::uint8_t kFirstFixedType = 12;
// Seed for the backward pass. An ordinary last segment keeps 124, because 134 would exceed the
// limit of 127.
constexpr std::uint8_t kInitialSpeed = 124;
constexpr std::uint8_t kSpeedStep = 10;
// Number of unlisted segments, going backwards, that inherit bit 7 from a flagged speed pair.
constexpr std::uint8_t kSpeedHold = 3;
constexpr std::int32_t kMaxRunningSpeed = 127;
constexpr int kSkillWarmUpSteps = 256;

// Reads the encoded stream byte by byte from the database in the image.
class StreamReader {
public:
    // Keeps a reference to the image, so the image must outlive the reader.
    StreamReader(const ChipRamImage& image, std::uint32_t address)
        : image_(image), address_(address) {}

    std::uint8_t next() { return image_.readByte(address_++); }

private:
    const ChipRamImage& image_;
    std::uint32_t address_;
};

// The repeated mark matters beyond the type: it decides whether the cell is computed or read from
// the stream.
struct SegmentEntry {
    std::uint8_t type;  // the type byte in use, real or repeated
    bool repeated;
};

// The next segment's type byte: a pending repeat, or the stream's next real type byte after
// any repeat codes (low nibble 15, count in the high nibble).
SegmentEntry nextTypeByte(ChipRamImage& image, StreamReader& stream) {
    // A round either returns an entry or loads the repeat counter. Byte 0x3F stores 3, so this
    // call and the next two return the last real type again, and the fourth reads the stream.
    for (int round = 1;; ++round) {
        if (round > kMaxRepeatRounds) {
            throw std::runtime_error("Invalid encoded track repeat stream");
        }
        const std::uint8_t pending = image.readByte(ta::kRepeatCounter);
        if (pending != 0) {
            image.writeByte(ta::kRepeatCounter, static_cast<std::uint8_t>(pending - 1));
            return {image.readByte(ta::kLastTypeByte), true};
        }
        const std::uint8_t type = stream.next();
        if ((type & 0x0F) == 0x0F) {
            image.writeByte(ta::kRepeatCounter, static_cast<std::uint8_t>(type >> 4));
            continue;
        }
        image.writeByte(ta::kLastTypeByte, type);
        return {type, false};
    }
}

// A repeated segment's cell follows from the previous one by its heading, turned a quarter
// for a reversed type: down a row, right, up a row, left.
std::uint8_t repeatedCell(std::uint8_t previousCell, std::uint8_t type) {
    std::uint8_t heading = type & 0xC0;
    if ((type & 0x10) != 0) {
        // Flipping both heading bits swaps index 0 with 3 and 1 with 2. From cell 0x34, type 0x40
        // steps right to 0x35, while type 0x50 uses index 2 and steps up to 0x24.
        heading ^= 0xC0;
    }
    // 240 and 255 act as -16 and -1 in byte arithmetic, since a cell is row * 16 + column.
    constexpr std::uint8_t kSteps[4] = {16, 1, 240, 255};
    return wrap8(previousCell + kSteps[heading >> 6]);
}

// Stream order is type, cell, piece A, piece B. A repeated segment omits the type and cell but
// still brings its own piece bytes, unless its curve value is a fixed one.
void decodeSegment(ChipRamImage& image, StreamReader& stream, std::uint8_t i) {
    const SegmentEntry entry = nextTypeByte(image, stream);
    const std::uint8_t cell = entry.repeated
                                  ? repeatedCell(image.readByte(ta::kPreviousCell), entry.type)
                                  : stream.next();
    image.writeByte(ta::kPreviousCell, cell);

    const std::uint8_t curve = entry.type & 0x0F;
    std::uint8_t storedType = entry.type;
    std::uint8_t pieceA = 0;
    std::uint8_t pieceB = 0;
    if (curve >= kFirstFixedType) {
        pieceA = image.readByte(ta::kFixedPieceA + curve);
        pieceB = image.readByte(ta::kFixedPieceB + curve);
        // The low nibble is cleared, so a fixed type is stored with curve value 0: 0x8D becomes
        // 0x80.
        storedType = entry.type & 0xF0;
    } else {
        pieceA = stream.next();
        // Bit 0x20 means both sides share one piece, and the stream then holds a single byte for
        // them.
        pieceB = (entry.type & 0x20) != 0 ? pieceA : stream.next();
    }
    // Fetched before the geometry is stored and the flag is renewed below, because this segment
    // needs the value its predecessor left.
    const std::uint8_t carried = image.readByte(ta::kCarriedFlag);
    image.writeByte(ta::kSegmentType + i, storedType);
    image.writeByte(ta::kSegmentCell + i, cell);
    image.writeByte(ta::kPieceA + i, pieceA);
    // Bit 7 of the stream's piece B is dropped and replaced by the carried flag: a flag of 2
    // shifts to 0x80, a flag of 0 leaves the bit clear.
    image.writeByte(ta::kPieceB + i, wrap8((pieceB & 0x7F) | ((carried & 0xFE) << 6)));
    // The accumulator counts points, and a point is worth 32 distance units: after 10 points the
    // segment starts at 320. The word wraps from 2048 points on.
    image.writeWord(ta::kSegmentStartDistance + 2 * i,
                    wrap16(image.readWord(ta::kDistanceAccumulator) * 32));

    // The geometry is built from tables read back out of the image, so segment i's type and piece
    // bytes must be written before this.
    const SegmentGeometry g = loadSegmentGeometry(readTrackTablesFromImage(image), i);
    storeSegmentGeometry(image, g);
    // Masking with 2 leaves a flag of 0 or 2, the form the next segment's piece B expects.
    image.writeByte(ta::kCarriedFlag, wrap8(g.lengthMinus2 + g.pieceBFlag) & 2);
    image.writeWord(ta::kDistanceAccumulator,
                    wrap16(image.readWord(ta::kDistanceAccumulator) + g.pointCount));

    // Each side continues from the height the previous segment ended on.
    const struct {
        TrackSide side;
        std::uint32_t accumulator;
        std::uint32_t baseHeights;
    } sides[] = {{TrackSide::A, ta::kHeightAccumulatorA, ta::kBaseHeightA},
                 {TrackSide::B, ta::kHeightAccumulatorB, ta::kBaseHeightB}};
    for (const auto& s : sides) {
        // Subtracting the piece's height at point 0 makes the joint level. With 1000 accumulated
        // and a first point of 40 the base is 960; an end point of 100 then leaves 1060 for the
        // next segment.
        const std::uint16_t base =
            wrap16(image.readWord(s.accumulator) - pieceHeight(image, g, s.side, 0));
        image.writeWord(s.baseHeights + 2 * i, base);
        image.writeWord(s.accumulator, wrap16(base + pieceHeight(image, g, s.side, g.pointCount)));
    }
}

void copyTrailerAndLists(ChipRamImage& image, StreamReader& stream) {
    for (std::uint32_t k = 0; k < 6; ++k) {
        image.writeByte(ta::kTrailer + k, stream.next());
    }
    const std::uint8_t pairs = image.readByte(ta::kSpeedPairCount);
    const std::uint8_t noRestart = image.readByte(ta::kNoRestartCount);
    // Both counts are checked before either list is copied, so an oversized count throws with the
    // lists untouched.
    if (pairs > kMaxListEntries || noRestart > kMaxListEntries) {
        throw std::runtime_error("Encoded track metadata exceeds buffers");
    }
    // The stream interleaves segment and value, while the image keeps them in two parallel arrays
    // sharing index k.
    for (std::uint32_t k = 0; k < pairs; ++k) {
        image.writeByte(ta::kSpeedPairSegments + k, stream.next());
        image.writeByte(ta::kSpeedPairValues + k, stream.next());
    }
    for (std::uint32_t k = 0; k < noRestart; ++k) {
        image.writeByte(ta::kNoRestartList + k, stream.next());
    }
}

// The running value after a segment driven at the skill speed: ten below it, but never above
// 127. Below a skill byte of 10 it goes negative, so that the segment before the curve, 10 above
// it, runs at the skill speed itself.
std::int32_t skillRunningSpeed(std::uint8_t skillSpeed) {
    return std::min<std::int32_t>(std::int32_t{skillSpeed} - kSpeedStep, kMaxRunningSpeed);
}

// The opponent's target speed per segment, worked backwards from the last segment, so that a
// segment's speed rises towards what follows it.
void setOpponentSpeeds(ChipRamImage& image, std::uint8_t count) {
    const std::uint8_t pairs = image.readByte(ta::kSpeedPairCount);
    const std::uint8_t skillSpeed = image.readByte(ta::kSkillByte2);
    std::int32_t v = kInitialSpeed;
    std::uint32_t hold = 0;
    // A signed int, so that the countdown can pass below 0 and end the loop.
    for (int segment = count - 1; segment >= 0; --segment) {
        int listed = -1;
        // Searching from the end makes the last pair win when a segment is listed twice.
        for (int k = pairs - 1; k >= 0; --k) {
            if (image.readByte(ta::kSpeedPairSegments + k) == segment) {
                listed = k;
                break;
            }
        }
        std::uint8_t speed = 0;
        if (listed >= 0) {
            speed = image.readByte(ta::kSpeedPairValues + listed);
            // The stored speed keeps bit 7 as a flag, while the running value takes just the low
            // seven bits.
            if ((speed & 0x80) != 0) {
                hold = kSpeedHold;
            }
            v = speed & 0x7F;
        } else {
            const std::uint8_t curve = image.readByte(ta::kSegmentType + segment) & 0x0F;
            if ((image.readByte(ta::kTypeFlags + curve) & 0x80) != 0) {
                speed = skillSpeed;
                v = skillRunningSpeed(skillSpeed);
            } else {
                // The step is taken whole or not at all: 117 rises to 127, but 118 stays at 118.
                if (v + kSpeedStep <= kMaxRunningSpeed) {
                    v += kSpeedStep;
                }
                speed = static_cast<std::uint8_t>(v);
            }
            // A listed 0xD0 sets the running value to 80. Three ordinary unlisted segments before
            // it get 90, 100 and 110 with bit 7 set (218, 228, 238), and the one before those gets
            // a plain 120.
            if (hold != 0) {
                --hold;
                speed = static_cast<std::uint8_t>(speed | 0x80);
            }
        }
        image.writeByte(ta::kOpponentSegmentSpeed + segment, speed);
    }
}

}  // namespace

void setupOpponentSkill(ChipRamImage& image, std::uint32_t trackId) {
    requireOriginalTrackId(trackId);
    // With additional local players and a nonzero round, the skill bytes and the generator state
    // stay as they are, and setOpponentSpeeds() works with the existing values.
    if (image.readByte(ta::kAdditionalLocalPlayers) != 0 &&
        image.readByte(season_address::kRound) != 0) {
        return;
    }
    OriginalRandomGenerator generator = OriginalRandomGenerator::fromImage(image);
    for (int i = 0; i < kSkillWarmUpSteps; ++i) {
        generator.step();
    }
    std::uint32_t k = trackId;
    if (image.readByte(season_address::kLeague) != 0) {
        // The mask and base tables hold a second set 32 entries further on, used when the league
        // byte is nonzero.
        k += 32;
        image.writeByte(ta::kSkillTrailerByte, image.readByte(ta::kTrailer + 1));
    } else {
        image.writeByte(ta::kSkillTrailerByte, image.readByte(ta::kTrailer));
    }
    const std::uint8_t first = generator.step();
    // The mask limits the random part and the base shifts it: mask 7 with base 100 gives 100 to
    // 107. The two draws must keep their order, as both advance the same generator.
    image.writeByte(ta::kSkillByte1, wrap8((first & image.readByte(ta::kSkillMasks1 + k)) +
                                           image.readByte(ta::kSkillBases1 + k)));
    const std::uint8_t second = generator.step();
    image.writeByte(ta::kSkillByte2, wrap8((second & image.readByte(ta::kSkillMasks2 + k)) +
                                           image.readByte(ta::kSkillBases2 + k)));
    // The steps ran on a local generator, so its state has to be written back for later draws to
    // continue from it.
    generator.storeTo(image);
}

void decodeEncodedTrack(ChipRamImage& image, std::uint32_t trackId) {
    requireOriginalTrackId(trackId);
    const std::uint32_t pointer = ta::kTrackHeaderPointers + 2 * trackId;
    const std::uint8_t low = image.readByte(pointer);
    const std::uint8_t high = image.readByte(pointer + 1);
    image.writeByte(ta::kHeaderPointerCopy, low);
    image.writeByte(ta::kHeaderPointerCopy + 1, high);
    // The pointer is stored low byte first. The biased sum wraps to 16 bits before the database
    // base is added, so the header lies within 64 KB of that base.
    const std::uint32_t header =
        ta::kDatabase + wrap16(((high << 8) | low) + ta::kDatabasePointerBias);

    for (std::uint32_t k = 0; k < 4; ++k) {
        image.writeByte(ta::kSegmentCount + k, image.readByte(header + k));
    }
    const std::uint8_t count = image.readByte(ta::kSegmentCount);
    // Besides bounding the tables, this keeps the modulo by count below from dividing by zero.
    if (count < 1 || count > ta::kMaxSegments) {
        throw std::runtime_error("Encoded track has invalid segment count");
    }
    const auto startHeight =
        static_cast<std::uint16_t>((image.readByte(header + 5) << 8) | image.readByte(header + 4));
    image.writeWord(ta::kHeightAccumulatorA, startHeight);
    image.writeWord(ta::kHeightAccumulatorB, startHeight);
    // decodeSegment() reads these values from the image. A repeat count left from an earlier track
    // would turn the first segment into a repeat.
    image.writeByte(ta::kCarriedFlag, 0);
    image.writeWord(ta::kDistanceAccumulator, 0);
    image.writeByte(ta::kRepeatCounter, 0);

    StreamReader stream(image, header + 6);
    for (std::uint8_t i = 0; i < count; ++i) {
        decodeSegment(image, stream, i);
    }
    // The modulo closes the circuit: a start line on the last segment gives segment 0.
    image.writeByte(ta::kNextToStartSegment,
                    static_cast<std::uint8_t>((image.readByte(ta::kStartLineSegment) + 1) % count));
    image.writeWord(ta::kTrackLength, wrap16(image.readWord(ta::kDistanceAccumulator) * 32));
    // The trailer must be in place before the skill setup reads one of its bytes, and the skill
    // byte before the speeds are worked out.
    copyTrailerAndLists(image, stream);
    setupOpponentSkill(image, trackId);
    setOpponentSpeeds(image, count);
}

}  // namespace tvn
