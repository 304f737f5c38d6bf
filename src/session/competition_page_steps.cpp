/*
 * Draws the record announcement of a race from one flags byte. Bit 0 chooses the bar's row and
 * style and whether texts come before it, while bits 7 and 6 each add a line with label, holder
 * and time over the bar. The caller's cursor places the first texts; afterwards it is set here and
 * keeps its changed offset and colour.
 */
#include "session/competition_page_steps.h"

#include "common/image_map/competition_addresses.h"
#include "common/image_map/menu_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/season_addresses.h"

namespace tvn {

namespace {

namespace ca = competition_address;
namespace ma = menu_address;
namespace sa = season_address;

using page_strings::kT3;
using page_strings::kT4;
// In the Practice block: the record texts and, at 201 and 214, the lap and race record holders'
// names that the record tracks keep there.
constexpr std::uint32_t kRecordTrackText = 227;
constexpr std::uint32_t kBothRecordsText = 111;
constexpr std::uint32_t kLapHolder = 201;
constexpr std::uint32_t kRaceHolder = 214;
constexpr std::uint32_t kRaceLabel = 35;  // in the record strings
constexpr std::uint32_t kLapLabel = 47;
constexpr std::uint32_t kRecordTrackBar = kSelectedBar;
constexpr std::uint32_t kRecordBar = 4;

}  // namespace

void drawRecordHolderLines(PageDrawing& p) {
    const std::uint8_t flags = p.byte(race_address::kRecordFlags);
    if (flags == 0) {
        return;
    }
    p.cursor.colour = 1;
    std::uint8_t row = 0;
    std::uint32_t style = kRecordBar;
    if ((flags & 1) != 0) {
        p.string(kT3, kRecordTrackText);
        // 192 is bits 7 and 6 together, so this text needs both records.
        if (flags >= 192) {
            p.string(kT3, kBothRecordsText);
        }
        row = p.byte(ca::kRecordLineRow);
        style = kRecordTrackBar;
    } else {
        row = p.byte(ma::kRowTextRows + 3);
    }
    // The texts above have moved the cursor, so it is placed afresh.
    p.at(5, row);
    p.cursor.yOffset = 4;
    p.cursor.colour = 0;
    // The bar goes first, as the record lines are written over it.
    drawCompetitionBar(p.image, p.page.pixels, row, style, true);
    if ((flags & 0x80) != 0) {
        p.string(kT4, kRaceLabel);
        p.string(kT3, kRaceHolder);
        p.glyph(' ');
        drawRecordTime(p.image, p.page.pixels, p.cursor, sa::kRaceRecordClock);
    }
    if ((flags & 0x40) != 0) {
        // The lap line keeps the second row even without a race record, so flags of 0x40 leave the
        // first row bare.
        p.at(5, row + 1);
        p.string(kT4, kLapLabel);
        p.string(kT3, kLapHolder);
        p.glyph(' ');
        drawRecordTime(p.image, p.page.pixels, p.cursor, sa::kLapRecordClock);
    }
}

}  // namespace tvn
