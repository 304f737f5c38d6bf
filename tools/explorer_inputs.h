#pragma once

#include <cstdint>
#include <string>

#include "explorer_pages.h"

// The explorer's player: from a seed, the next thing a person might do on the page the
// session shows, as one line of the headless driver's script.
namespace tvn::explorer {

// What the run lets the player do beyond the pages' own input.
struct RunChoices {
    // The flat track's three-lap drive finishes a Normal league race that starts on it with no
    // opponent: with one, the countdown after the start's drop has a drawn length, so the
    // drive's controls, timed from the first tick, can fall on the wrong stretch of road; a
    // Super league car pulls harder and reaches each corner before the drive turns into it.
    std::uint8_t flatTrack = 0xFF;  // none
    // The data folder's disk may be made to refuse writes, and to take them again.
    bool refusingDisk = false;
};

class InputChooser {
public:
    InputChooser(std::uint64_t seed, RunChoices choices)
        : state_(seed), choices_(choices), plainFirst_((seed & 1) != 0) {}

    std::string next(const PageKind& page);
    // What a player set on reaching a page does: fire on every page and every race driven to
    // its end (the flat track's drive from its start, else the autopilot's), so that seasons
    // and championships are played through. The autopilot drives every race of a season
    // skilfully, every race of the next season it races plainly (no boost), and so on, a run of
    // odd seed beginning plainly: seasons are then both won and lost, and a division reached by
    // winning one can be lost again. `seasonsEnded` is how many seasons and championships the
    // run has seen end; it is what tells the seasons apart, since the player sits some rounds
    // out and a season's races are not a fixed count. A season given up without a race leaves
    // the style as it was. The seed is not drawn from.
    std::string straight(const PageKind& page, std::uint64_t seasonsEnded);

private:
    bool fixedDriveFits(const PageKind& page) const {
        return page.raceAtStart && page.track == choices_.flatTrack && !page.raceHasOpponent &&
               !page.raceInSuperLeague;
    }
    std::uint64_t draw();  // splitmix64: the same sequence on every host
    std::uint32_t below(std::uint32_t count) { return static_cast<std::uint32_t>(draw() % count); }
    std::string seconds(std::uint32_t leastTenths, std::uint32_t mostTenths);
    std::string menuLine();
    std::string typingLine();
    std::string raceLine();
    std::string settingLine();
    std::string storageLine();

    std::uint64_t state_;
    RunChoices choices_;
    bool plainFirst_;
    bool plainNow_ = plainFirst_;
    std::uint64_t season_ = 0;      // the seasons ended when the autopilot last drove
    bool racedThisSeason_ = false;  // the autopilot drove a race since season_ was seen
};

}  // namespace tvn::explorer
