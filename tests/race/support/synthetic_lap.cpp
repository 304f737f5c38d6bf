/*
 * Builds two loaded track images, each on first use, and keeps them for the rest of the run; the
 * second starts as a copy of the first.
 */
#include "race/support/synthetic_lap.h"

#include <memory>

#include "fixtures/synthetic_disk.h"
#include "fixtures/synthetic_track_database.h"
#include "gamedata/chip_ram_build.h"
#include "race/track/original_track_loading.h"

namespace tvn::test {

const ChipRamImage& syntheticLapImage() {
    static const std::unique_ptr<ChipRamImage> image = [] {
        auto prepared = loadPreparedImage(fixtures::buildSyntheticPayload());
        prepared->writeLong(0x625A2, 0);
        prepared->writeByte(0x1C9D0, 0);  // the Normal league
        loadOriginalTrack(*prepared, 0);
        return prepared;
    }();
    return *image;
}

const ChipRamImage& notchedLapImage() {
    static const std::unique_ptr<ChipRamImage> image = [] {
        auto notched = std::make_unique<ChipRamImage>(syntheticLapImage());
        fixtures::SyntheticTrackChoices choices;
        // First column and row, then width and height: columns 2 to 2 + 7 - 1 = 8, rows 3 to 3 + 5
        // - 1 = 7.
        choices.rectangles[7] = {2, 3, 7, 5};
        choices.notches[7] = {6, 5, 2};
        // The new database has to be in the image before the load, which reads track 7 from it.
        fixtures::synthetic_track::buildSyntheticTrackDatabase(choices).writeInto(*notched);
        loadOriginalTrack(*notched, 7);
        return notched;
    }();
    return *image;
}

}  // namespace tvn::test
