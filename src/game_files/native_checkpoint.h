#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/chip_ram_image.h"
#include "records/enhanced/enhanced_clock.h"
#include "records/enhanced/enhanced_clock_drawing.h"
#include "session/native_menu_types.h"

// The native game state a saved game keeps between races: the image, the menu controller
// frozen between races and the few session values the image does not hold.
namespace tvn::runtime {

// Readable native state of another version, another base image or another timing method: the
// file holding it is Unsupported and never overwritten.
class UnsupportedNativeCheckpoint : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One Enhanced track record the last race set, as the records page shows it.
struct EnhancedRecordNotice {
    std::string driverName;          // a Hall driver name in normalised form
    std::uint64_t milliseconds = 0;  // whole milliseconds, 500 microseconds rounding up

    friend bool operator==(const EnhancedRecordNotice&, const EnhancedRecordNotice&) = default;
};

// The lap record first, the three-lap race record second; either may be absent.
using EnhancedRecordNotices =
    std::pair<std::optional<EnhancedRecordNotice>, std::optional<EnhancedRecordNotice>>;

// A finished race's last picture: kFinishCanvasPixels (320 x 200) colours 0xRRGGBB, row-major,
// the size the Enhanced finish clock is drawn onto.

// The largest whole-millisecond rounding of a non-negative 64-bit microsecond time.
inline constexpr std::uint64_t kMaxNoticeMilliseconds = 9'223'372'036'854'776ull;

// What a career and a multiplayer game keep alike.
struct NativeGameState {
    std::unique_ptr<ChipRamImage> image;  // absent only in a default-constructed record
    NativeMenuContinuation continuation;
    bool trackLoaded = false;    // the image holds loadedTrack in loadedLeague
    bool pendingFinish = false;  // a finished race's result waits for its confirmation
    std::uint32_t loadedTrack = 0;
    std::uint32_t loadedLeague = 0;           // 0 Normal, 11 Super
    std::vector<std::uint32_t> finishCanvas;  // kFinishCanvasPixels with pendingFinish
    std::optional<EnhancedClockReading> enhancedFinish;
    std::optional<EnhancedRecordNotices> recordNotices;
};

// Whether `league` is one a game is kept in: 0 Normal, 11 Super.
constexpr bool isLeague(std::uint32_t league) {
    return league == 0 || league == 11;
}

// Equal states hold images of equal bytes (or both none) and equal values in every other field.
bool operator==(const NativeGameState& a, const NativeGameState& b);

// A career's native state. Its binary form is the CareerCheckpoint (career_checkpoint.h).
struct NativeCheckpoint : NativeGameState {
    // Empty, or a whole CareerCheckpoint of the competition season the career left for its
    // main menu (which holds no season itself).
    std::vector<std::uint8_t> suspendedSeason;

    // The rules every career state keeps, checked in this order; each failure a
    // std::runtime_error: "Invalid career continuation", "Invalid career state", "Invalid career
    // drivers", "Invalid career damage or round", "Invalid career selection", "Invalid career
    // track selection", "Invalid suspended-season owner", "Invalid Enhanced record notice owner",
    // "Invalid Enhanced record notice" (a notice name that the Hall name rules refuse fails with
    // their message).
    void validate() const;

    friend bool operator==(const NativeCheckpoint&, const NativeCheckpoint&) = default;
};

}  // namespace tvn::runtime
