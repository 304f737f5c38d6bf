#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The explorer's text files (routes, season starts, outcome lists) name payload variants the
// same way: "all" or the seeds, e.g. "0, 4,5".
namespace tvn::explorer {

// `text` without the blanks around it.
std::string trimmedText(const std::string& text);

// The seeds `list` names (empty: all of them). Throws std::runtime_error starting with `where`
// for a list that is neither.
std::vector<std::uint32_t> payloadSeedList(const std::string& list, const std::string& where);

}  // namespace tvn::explorer
