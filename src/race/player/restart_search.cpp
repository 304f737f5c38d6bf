/*
 * Finds a segment where the car may restart and rebuilds the car's record there. The search runs
 * backwards round the lap, and the record is changed only after it succeeds, so a failed search
 * leaves the car as it was.
 */
#include "race/player/restart_search.h"

#include <algorithm>
#include <stdexcept>

#include "common/wrap.h"

namespace tvn {

namespace {

// Half of a cell, whose side is 1 << 23.
constexpr std::uint32_t kCellCentre = 0x400000;
constexpr std::uint32_t kHighAbove = 0x4000000;
constexpr std::uint8_t kRestartByte = 240;  // b 0x1BBDF
constexpr std::size_t kHeadingWord = 1;     // w 0x1BCE6 in the motion block

bool restartAllowed(const RestartTrackData& track, std::uint8_t segment) {
    if ((track.typeRestartFlags[track.tables.segmentType[segment] & 0x0F] & 0x80) != 0) {
        return false;
    }
    // Only the first noRestartCount entries count, so that number must not exceed the list's size.
    const auto listed = track.noRestartList.begin() + track.noRestartCount;
    return std::find(track.noRestartList.begin(), listed, segment) == listed;
}

}  // namespace

void restartAtSegment(const RestartTrackData& track, std::uint8_t segment, RestartCarState& car) {
    const std::uint8_t count = track.tables.segmentCount;
    if (count < 1 || count > 100 || segment >= count) {
        throw std::invalid_argument("Restart requires a loaded track and valid segment");
    }
    std::uint8_t s = segment;
    std::uint8_t tried = 0;
    while (!restartAllowed(track, s)) {
        // After as many refusals as there are segments, each has been tested once and the loop
        // must end.
        if (++tried == count) {
            throw std::invalid_argument("No restartable segment in loaded track");
        }
        s = s == 0 ? static_cast<std::uint8_t>(count - 1) : static_cast<std::uint8_t>(s - 1);
    }

    car.playerSegment = s;
    car.examinedSegment = s;
    // Clears the whole block, so it must come before the position and heading are set.
    car.motion = CarMotionBlock{};
    car.crashCounter = kRestartByte;
    car.geometry = loadSegmentGeometry(track.tables, s);
    const std::uint8_t cell = track.segmentCell[s];
    car.clearWordHigh = cell & 0x0F;
    car.clearWordLow = cell >> 4;
    // Cell 0x35 has X index 5 and Z index 3, giving worldX 0x2C00000 and worldZ 0x1C00000.
    car.motion.worldX = (static_cast<std::uint32_t>(cell & 0x0F) << 23) | kCellCentre;
    car.motion.worldY = kHighAbove;
    car.motion.worldZ = (static_cast<std::uint32_t>(cell >> 4) << 23) | kCellCentre;
    const std::uint32_t turn = car.geometry.curveType == 4 || car.geometry.curveType == 10 ? 32 : 0;
    // The heading sits in the high byte: bits 0x40 with a zero flag and a turn of 32 give 0x6000.
    car.motion.words[kHeadingWord] =
        wrap16((turn + (car.geometry.headingBits ^ car.geometry.reversedFlag)) << 8);
}

}  // namespace tvn
