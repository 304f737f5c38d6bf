#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/chip_ram_image.h"
#include "picture/native_menu_image.h"

// The pages the season and competition phases show between races, drawn from the image's
// strings, pictures and portraits: nothing here changes the image. Failures are
// std::invalid_argument with the messages below, or std::out_of_range for a read past the image.
namespace tvn {

// The page kinds of the competition phases.
enum class CompetitionPage : std::uint32_t {
    Fixture = 5,
    ResultPicture = 6,  // the race's own result picture
    FixtureResult = 7,
    TopThree = 8,
    EndOfSeason = 9,
    SeasonPicture = 10,
    Standings = 11,  // the twelve drivers' portraits
    NextFixture = 12,
};

// A page of `kind` (5..12) for division 0..3 ("Invalid native competition division" above) in
// `league` (0 Normal, 11 Super; -1 takes the image's league). "Page is not a native competition
// screen" for any other kind.
runtime::NativeMenuImage composeCompetitionPage(const ChipRamImage& image, std::uint32_t kind,
                                                std::uint32_t division, std::int32_t league);

// One of the Enhanced records of the last race; a record that is given is a new one.
struct EnhancedRecordLine {
    std::string name;
    std::int64_t milliseconds = 0;
    friend bool operator==(const EnhancedRecordLine&, const EnhancedRecordLine&) = default;
};

// The Enhanced track records page after a race in Enhanced timing.
runtime::NativeMenuImage composeEnhancedRecordsPage(
    const ChipRamImage& image, std::uint32_t division,
    const std::optional<EnhancedRecordLine>& bestLap,
    const std::optional<EnhancedRecordLine>& bestRace);

// The Hall of Fame picture, also the Hall browser's background.
runtime::NativeMenuImage composeHallOfFameBackground(const ChipRamImage& image);
// The original Hall of Fame page: each record track's lap and race record of the league.
runtime::NativeMenuImage composeOriginalHallOfFamePage(const ChipRamImage& image);

}  // namespace tvn
