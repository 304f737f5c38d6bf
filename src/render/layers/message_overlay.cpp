/*
 * Gathers the message bytes and the box placement from the RAM image into one value, so that
 * drawRaceMessageOverlay decides from the snapshot whether and how the message appears.
 */
#include "render/layers/message_overlay.h"

#include "common/image_map/presentation_addresses.h"
#include "common/image_map/race_addresses.h"

namespace tvn {

MessageOverlaySnapshot captureMessageOverlay(const ChipRamImage& image) {
    namespace pa = presentation_address;
    MessageOverlaySnapshot snapshot;
    snapshot.shown = image.readByte(race_address::kMessageShown);
    snapshot.state = image.readByte(race_address::kFinishCountdown);
    snapshot.suppressed = image.readByte(race_address::kPauseWordLow);
    snapshot.bright = image.readByte(race_address::kFinishBlink);
    snapshot.firstEntry = image.readByte(race_address::kMessageFirstEntry);
    snapshot.entryCount = image.readByte(race_address::kMessageEntries);
    // The same object number under which drawRaceMessageOverlay draws the box.
    snapshot.box = readObjectPlacement(image.bytes(), 51);
    return snapshot;
}

}  // namespace tvn
