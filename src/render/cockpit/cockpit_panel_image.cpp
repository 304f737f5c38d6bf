/*
 * Keeps the cockpit panel drawn on a private copy of chip RAM and hands out its rows as palette
 * indices. Each replay stage first brings the read-outs' inputs over from the live image, then
 * redraws only what that stage changed; the rest remains from earlier calls, so stages must be
 * applied in the order they occur. Timing stages also maintain a held lap time and the
 * race-complete state last seen, which the second panel variant and the next timing stage depend
 * on. Restoring goes the other way and writes the panel into a live image.
 */
#include "render/cockpit/cockpit_panel_image.h"

#include <stdexcept>

#include "common/image_map/car_addresses.h"
#include "common/image_map/cockpit_addresses.h"
#include "common/image_map/font_addresses.h"
#include "common/image_map/race_addresses.h"
#include "render/cockpit/cockpit_framebuffer.h"
#include "render/cockpit/cockpit_readouts.h"

namespace tvn {

namespace {

namespace ca = cockpit_address;
namespace fa = font_address;
using state::replay::ReplayPresentationStage;

// The held time is drawn with the same flag bit and position that applyTimingEvents demands of a
// lap display event before keeping its time.
constexpr std::uint8_t kHeldFlags = 0x80;
constexpr std::uint8_t kHeldPosition = 2;
constexpr std::uint8_t kLapClock = 0;
constexpr std::uint8_t kLampDark = 11;
constexpr std::uint32_t kPanelOffset = kFramebufferRowBytes * kPanelFirstRow;  // 6,720
// Per plane this is 40 * 32 = 1,280 bytes, and at eight pixels a byte 10,240 pixels, exactly the
// length of PanelRows.
constexpr std::uint32_t kPanelPlaneBytes = kFramebufferRowBytes * kPanelRowCount;

BcdClock lapClock(const ChipRamImage& image) {
    return {image.readByte(race_address::kClockMinutes),
            image.readByte(race_address::kClockSeconds),
            image.readByte(race_address::kClockHundredths)};
}

void drawTimerEvent(ChipRamImage& image, const RaceTimingEvent& event) {
    drawCockpitTimerValue(image, event.time.minutes, event.time.seconds, event.time.hundredths,
                          event.flags, event.position, event.entry);
}

PanelRows panelRowsOf(const ChipRamImage& image) {
    const std::uint32_t buffer = framebufferA(image);
    std::array<const std::uint8_t*, 4> planes{};
    for (std::uint32_t p = 0; p < 4; ++p) {
        // Each view spans the plane's whole panel strip, so a buffer beyond the image fails here
        // and the loop can read through plain pointers.
        planes[p] =
            image.view(buffer + kPanelOffset + kFramebufferPlaneBytes * p, kPanelPlaneBytes).data();
    }
    // Eight pixels from each byte of the four planes: the panel is taken every tick, twice.
    PanelRows rows{};
    std::uint8_t* out = rows.data();
    for (std::uint32_t byte = 0; byte < kPanelPlaneBytes; ++byte) {
        const unsigned p0 = planes[0][byte];
        const unsigned p1 = planes[1][byte];
        const unsigned p2 = planes[2][byte];
        const unsigned p3 = planes[3][byte];
        // The counter is tested before it is decremented, so the body sees bits 7 down to 0,
        // leftmost pixel first. With 0x80 in planes 0 and 2 and zero in the others, the first
        // pixel is 5 and the next seven are 0.
        for (unsigned bit = 8; bit-- > 0;) {
            *out++ =
                static_cast<std::uint8_t>(((p0 >> bit) & 1u) | (((p1 >> bit) & 1u) << 1) |
                                          (((p2 >> bit) & 1u) << 2) | (((p3 >> bit) & 1u) << 3));
        }
    }
    return rows;
}

}  // namespace

CockpitPanelImage::CockpitPanelImage(const ChipRamImage& image, bool resetPanel)
    : image_(std::make_unique<ChipRamImage>(image)) {
    if (resetPanel) {
        initialiseCockpitReadouts(*image_);
    }
    // Taking this from the image keeps a copy made after the finish from treating the completed
    // race as newly complete and holding the clock once more.
    raceComplete_ = image_->readByte(race_address::kRaceComplete) != 0 ? 1 : 0;
    // A copy made during a running lap holds the clock at once, so variant 1 has a time to show
    // before the first timing stage.
    if (image_->readByte(race_address::kPlayerLapCounter) != 0 &&
        image_->readByte(race_address::kRaceComplete) == 0 &&
        image_->readByte(race_address::kBannerCountdown) == 0) {
        heldTime_ = lapClock(*image_);
        held_ = 1;
    }
}

void CockpitPanelImage::applyReplayStage(ReplayPresentationStage stage, const ChipRamImage& live,
                                         const RaceTimingEffects& effects) {
    // This precedes the drawing because the read-out routines work from the private image. It
    // happens at every stage, including those that draw nothing.
    copyCockpitReadoutState(*image_, live);
    switch (stage) {
        case ReplayPresentationStage::boostUsed:
            drawBoostReadout(*image_);
            break;
        case ReplayPresentationStage::raceTiming:
            applyTimingEvents(live, effects);
            break;
        case ReplayPresentationStage::bridge:
            drawSpeedBar(*image_);
            break;
        case ReplayPresentationStage::timing:
            drawDistanceReadout(*image_);
            break;
        case ReplayPresentationStage::finish:
            setTimingLamp(*image_, kLampDark);
            break;
        case ReplayPresentationStage::wheelBounce:
        case ReplayPresentationStage::frameBoundary:
            break;
    }
}

void CockpitPanelImage::applyTimingEvents(const ChipRamImage& live,
                                          const RaceTimingEffects& effects) {
    // The array size bounds the loop too, so a count that is too large is cut off. Events are
    // drawn in order, and a later one overwrites an earlier one in the same place.
    for (std::uint32_t i = 0; i < effects.eventCount && i < effects.events.size(); ++i) {
        const RaceTimingEvent& event = effects.events[i];
        switch (event.kind) {
            case kLapDisplayEvent:
                drawTimerEvent(*image_, event);
                // Every lap display event is drawn, but only one with the top flag bit set and
                // position 2 replaces the held time.
                if ((event.flags & 0x80) != 0 && event.position == kHeldPosition) {
                    heldTime_ = event.time;
                    held_ = 1;
                }
                break;
            case kBestLapBannerEvent:
                setTimingLamp(*image_, event.code);
                drawTimerEvent(*image_, event);
                break;
            case kLapCrossingEvent: {
                // The lap read-out shows the crossing's lap number, not the race's current one.
                const std::uint8_t laps = image_->readByte(race_address::kPlayerLapCounter);
                // drawLapReadout gets its number from the image, so the event's lap is lent to the
                // counter for the call and the real count is put back afterwards.
                image_->writeByte(race_address::kPlayerLapCounter, event.code);
                drawLapReadout(*image_);
                image_->writeByte(race_address::kPlayerLapCounter, laps);
                break;
            }
            case kFinishEvent:
                setPositionLamp(*image_, event.code);
                break;
            default:
                break;
        }
    }
    // A running lap's time is held until the race is seen complete; the stage that first sees
    // it complete still takes it.
    if (live.readByte(race_address::kPlayerLapCounter) != 0 &&
        live.readByte(race_address::kBannerCountdown) == 0 &&
        (live.readByte(race_address::kRaceComplete) == 0 || raceComplete_ == 0)) {
        heldTime_ = lapClock(live);
        held_ = 1;
    }
    // Updated last, because the condition above needs the value from the previous timing stage.
    // When the flag goes from 0 to 1, that stage still takes the clock and the next one does not.
    raceComplete_ = live.readByte(race_address::kRaceComplete) != 0 ? 1 : 0;
}

PanelRows CockpitPanelImage::capturePanelRows(std::uint8_t variant) const {
    // Any other variant number, or variant 1 with nothing held, yields the panel as drawn.
    if (variant == 1 && held_ != 0) {
        // The held time is drawn into a temporary copy, so the private image stays as it was and a
        // later variant 0 does not show it.
        ChipRamImage withHeldTime = *image_;
        drawCockpitTimerValue(withHeldTime, heldTime_.minutes, heldTime_.seconds,
                              heldTime_.hundredths, kHeldFlags, kHeldPosition, kLapClock);
        return panelRowsOf(withHeldTime);
    }
    return panelRowsOf(*image_);
}

void CockpitPanelImage::restorePanelToImage(ChipRamImage& live) const {
    const std::uint32_t buffer = framebufferA(*image_);
    // Both buffers are checked as one run of 64,000 bytes before the first write, so a bad address
    // cannot leave the live image half updated.
    if (!ChipRamImage::contains(buffer, 2 * kFramebufferBytes)) {
        throw std::out_of_range("Chip RAM access outside image");
    }
    for (const std::uint32_t pair : {buffer, buffer + kFramebufferBytes}) {
        for (std::uint32_t p = 0; p < 4; ++p) {
            // One address serves as source and destination. It comes from the private image's
            // buffer pointer; the live image's own pointer is not consulted.
            const std::uint32_t rows = pair + kFramebufferPlaneBytes * p + kPanelOffset;
            live.copyIn(rows, image_->view(rows, kPanelPlaneBytes));
        }
    }
    // These state bytes travel with the pixels so that the read-out and font state in the live
    // image matches the panel just copied.
    for (const std::uint32_t address :
         {race_address::kBannerCode, race_address::kWinnerCode, ca::kSpeedBarValue,
          ca::kSpeedBarValue + 1, ca::kSpeedBarDrawn, ca::kSpeedBarDrawnLow, fa::kXAdjustment,
          fa::kYAdjustment, fa::kTargetSwitch, fa::kTransparentSwitch, fa::kAlternateFont}) {
        live.writeByte(address, image_->readByte(address));
    }
    live.copyIn(fa::kBackgroundColour, image_->view(fa::kBackgroundColour, 24));
}

}  // namespace tvn
