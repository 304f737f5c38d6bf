/*
 * Puts a freshly built image into the state expected at the main menu or at the opening. Both
 * paths run prepareCommon first and then set their own flags; the menu path ends by saving the
 * generator's seed, which callers can also do separately.
 */
#include "session/image_preparation.h"

#include "common/image_map/font_addresses.h"
#include "common/image_map/menu_addresses.h"
#include "common/image_map/race_startup_addresses.h"
#include "common/image_map/random_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "common/original_random_generator.h"
#include "session/image_bytes.h"
#include "session/record_tracks.h"

namespace tvn {

namespace {

namespace sa = season_address;
namespace ma = menu_address;

constexpr std::uint8_t kFrontEndRunning = 128;

void prepareCommon(ChipRamImage& image) {
    image.writeWord(menu_address::kPalette, 0);
    copyImage(image, sa::kDriverTable, sa::kDriverTableCopy, sa::kDriverTableBytes);
    resetRecordTables(image);
    image.writeByte(sa::kLinkMode, 0);
}

}  // namespace

void prepareImageForMenus(ChipRamImage& image) {
    prepareCommon(image);
    image.writeByte(ma::kMenuStyle, 0);
    image.writeByte(track_address::kAdditionalLocalPlayers, 0);
    image.writeByte(sa::kFrontEndMode, kFrontEndRunning);
    saveGeneratorSeed(image);
}

void saveGeneratorSeed(ChipRamImage& image) {
    copyImage(image, random_address::kState, race_startup_address::kSavedSeed, 4);
    // This must follow the copy, or the copy would overwrite it. State bytes 1, 2, 3, 4 with
    // output 9 are saved as 1, 9, 3, 4.
    image.writeByte(race_startup_address::kSavedSeed + 1, image.readByte(random_address::kOutput));
}

void prepareImageForOpening(ChipRamImage& image) {
    prepareCommon(image);
    copyImage(image, sa::kDriverTableCopy, sa::kDriverTable, sa::kDriverTableBytes);
    image.writeByte(ma::kPageCode, ma::kOpeningPage);
    // A mode that is already set is kept here, while the menu path overwrites it.
    if (image.readByte(sa::kFrontEndMode) == 0) {
        image.writeByte(sa::kFrontEndMode, kFrontEndRunning);
    }
    image.writeByte(font_address::kTargetSwitch, 128);
    image.writeByte(sa::kOpponentMode, ma::kMenuMode);
    image.writeByte(sa::kOpeningClear, 0);
}

}  // namespace tvn
