/*
 * Loads route files into Route values, one file at a time. Header lines set a route's fields or
 * choose the list that the script lines after them join, and each script line is tried on the
 * driver's parser at once. A bad file thus stops the load with a std::runtime_error before any
 * route is played.
 */
#include "explorer_routes.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "headless_script.h"
#include "seed_list.h"

namespace tvn::explorer {

namespace {

namespace fs = std::filesystem;

// Compares with dataSetupName's own texts, so the spelling lives in one place. A new DataSetup
// must join this list before a route can name it.
DataSetup setupNamed(const std::string& name, const std::string& where) {
    for (const DataSetup data : {DataSetup::Careers, DataSetup::RefusingDisk, DataSetup::None}) {
        if (name == dataSetupName(data)) {
            return data;
        }
    }
    throw std::runtime_error(where + ": no data setup \"" + name + "\"");
}

Route readRoute(const fs::path& path) {
    std::ifstream file(path);
    if (!file) {
        throw std::runtime_error("cannot read " + path.string());
    }
    Route route;
    route.name = path.stem().string();
    bool reaches = false;
    bool data = false;
    bool variants = false;
    // Where script lines go at the moment. The two section headers below move it and none moves it
    // back, so the route's own lines must come before either section.
    std::vector<std::string>* lines = &route.lines;
    std::size_t number = 0;
    for (std::string line; std::getline(file, line);) {
        ++number;
        const std::string where = path.filename().string() + " line " + std::to_string(number);
        line = trimmedText(line);
        if (line.empty()) {
            continue;
        }
        if (line[0] == '#') {
            const std::string header = trimmedText(line.substr(1));
            // A '#' line without a colon gets an empty key, matches no header and is a plain
            // comment.
            const auto colon = header.find(':');
            const std::string key = colon == std::string::npos ? "" : header.substr(0, colon);
            const std::string value =
                colon == std::string::npos ? "" : trimmedText(header.substr(colon + 1));
            if (key == "reaches") {
                route.reaches = value;
                reaches = true;
                // A misspelt outcome would never be counted and the route would play on in vain,
                // so it is refused here.
                if (const std::optional<std::string> outcome = goalOutcome(value);
                    outcome && !isOutcomeName(*outcome)) {
                    throw std::runtime_error(where + ": no outcome \"" + *outcome + "\"");
                }
            } else if (key == "data") {
                route.data = setupNamed(value, where);
                data = true;
            } else if (key == "then") {
                if (value != "straight") {
                    throw std::runtime_error(where + ": a route goes on \"straight\", not \"" +
                                             value + "\"");
                }
                route.straight = true;
            } else if (key == "variants") {
                route.variants = payloadSeedList(value, where);
                variants = true;
            } else if (key == "game minutes") {
                // At most four digits, so 1 to 9999. The length and digit tests come first, so
                // that std::stoul sees only a short number and cannot throw.
                if (value.empty() || value.size() > 4 ||
                    value.find_first_not_of("0123456789") != std::string::npos ||
                    std::stoul(value) == 0) {
                    throw std::runtime_error(where + ": not a number of game minutes: \"" + value +
                                             "\"");
                }
                route.gameMinutes = static_cast<std::uint32_t>(std::stoul(value));
                route.gameMinutesGiven = true;
            } else if (key == "between seasons") {
                lines = &route.betweenSeasons;
            } else if (key == "after a promotion") {
                lines = &route.afterPromotion;
            }
            continue;
        }
        try {
            // Parsed only to refuse a bad line with its place in the file; the text is kept, and
            // play parses it again.
            headless::parseScript(line);
        } catch (const headless::ScriptError& error) {
            throw std::runtime_error(where + ": " + error.what());
        }
        lines->push_back(line);
    }
    // The flags are needed because the defaults look like real answers: an empty variants list
    // means every variant, and data starts as Careers.
    if (!reaches || route.reaches.empty() || !data || !variants) {
        throw std::runtime_error(path.filename().string() +
                                 ": a route names what it reaches, its data and its variants");
    }
    if (route.lines.empty()) {
        throw std::runtime_error(path.filename().string() + ": a route has lines to play");
    }
    return route;
}

}  // namespace

bool Route::servesVariant(std::uint32_t seed) const {
    return variants.empty() || std::find(variants.begin(), variants.end(), seed) != variants.end();
}

std::vector<Route> loadRoutes(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".txt") {
            files.push_back(entry.path());
        }
    }
    // A directory lists its files in no set order; sorting gives the same routes in the same order
    // on every host.
    std::sort(files.begin(), files.end());
    std::vector<Route> routes;
    for (const fs::path& path : files) {
        routes.push_back(readRoute(path));
    }
    return routes;
}

}  // namespace tvn::explorer
