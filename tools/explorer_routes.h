#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "explorer_run.h"

// Routes: short scripts that take the game to a page seeded input seldom finds on its own (the
// pages behind a won race, a failed write or a menu deep inside a championship). Some runs play
// one first and explore on from where it leaves the game.
//
// A route file is a script of the headless driver with three header lines:
//   # reaches: PAGE        the page kind the route ends on, as the explorer's report names it,
//                          or "outcome: NAME", the first time the run's census counts NAME
//   # data: SETUP          careers, refusing disk or no data folder
//   # variants: all        or the payload seeds it is for, e.g. 0,4,5
// and, optionally,
//   # then: straight       after its lines, fire on every page and every race driven to its
//                          end until the page is reached
//   # game minutes: N      the game time a straight route may take to get there (30); a route
//                          played once through takes at least N minutes when given
//   # between seasons:     the lines after it are played at the main menu after every season
//                          or championship that ends (a season start's, see --seasons)
//   # after a promotion:   the lines after it are played after those when the season that
//                          ended promoted the player (a season start's)
namespace tvn::explorer {

struct Route {
    std::string name;  // the file's name without its extension
    std::string reaches;
    DataSetup data = DataSetup::Careers;
    std::vector<std::uint32_t> variants;  // empty: every variant
    std::vector<std::string> lines;
    bool straight = false;  // played straight on from the lines to the page
    std::uint32_t gameMinutes = 30;
    bool gameMinutesGiven = false;
    std::vector<std::string> betweenSeasons;
    std::vector<std::string> afterPromotion;

    bool servesVariant(std::uint32_t seed) const;
};

// Every "*.txt" file of `folder`, in name order; throws std::runtime_error naming the file and
// the line when one is not a route (a header missing or unknown, a line the driver refuses).
std::vector<Route> loadRoutes(const std::filesystem::path& folder);

}  // namespace tvn::explorer
