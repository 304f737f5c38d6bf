/*
 * Parses the seed lists of the explorer's text files, cutting at commas and trimming each part
 * before its digits are checked.
 */
#include "seed_list.h"

#include <sstream>
#include <stdexcept>

namespace tvn::explorer {

std::string trimmedText(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    const auto last = text.find_last_not_of(" \t\r");
    // Text of blanks alone has no first position and gives an empty string; " 4 " has first and
    // last at 1, so one character is kept.
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::vector<std::uint32_t> payloadSeedList(const std::string& list, const std::string& where) {
    std::vector<std::uint32_t> seeds;
    if (list == "all") {
        // The empty vector stands for every seed.
        return seeds;
    }
    std::stringstream parts(list);
    for (std::string part; std::getline(parts, part, ',');) {
        part = trimmedText(part);
        // Nine digits at most, so that every seed fits the word it is read into.
        if (part.empty() || part.size() > 9 || part.find_first_not_of("0123456789") != part.npos) {
            throw std::runtime_error(where + ": not \"all\" or a list of payload seeds: \"" + list +
                                     "\"");
        }
        seeds.push_back(static_cast<std::uint32_t>(std::stoul(part)));
    }
    return seeds;
}

}  // namespace tvn::explorer
