#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/saved_game_entry.h"

// The careers the chooser and the list offer: their order, their status lines and the chooser's
// items, worked out from the careers library's entries and the career the session has open.
namespace tvn::runtime {

// The chooser's items, in display order when present.
enum class CareerChooserItem : std::uint32_t { Continue = 0, NewCareer = 1, BrowseCareers = 2 };

// The open career as the list sees it: its entry, and whether it holds checkpoint bytes (only
// then does it stand in for what the library read).
struct OpenCareerListing {
    const SavedGameEntry* entry = nullptr;
    bool holdsCheckpoint = false;

    bool listed() const { return entry != nullptr && holdsCheckpoint; }
};

struct CareerChooser {
    std::vector<SavedGameEntry> careers;  // newest first
    std::vector<CareerChooserItem> items;
    std::string continueName;  // empty when "Continue" is not offered
};

// Newest first; equal saved times by folder key, byte by byte, a prefix first.
bool compareCareerEntries(const SavedGameEntry& a, const SavedGameEntry& b);

// The first entry with the open career's folder key, or `last`.
std::vector<SavedGameEntry>::iterator findOpenCareerEntry(
    std::vector<SavedGameEntry>::iterator first, std::vector<SavedGameEntry>::iterator last,
    const SavedGameEntry& openCareer);

// The library's entries with the open career merged in (added when the library does not know
// its folder yet, else standing in for the library's entry with the library's folder), sorted;
// the continue name of the last-used folder when that career can be opened; the items.
CareerChooser buildCareerChooser(std::vector<SavedGameEntry> libraryEntries,
                                 const OpenCareerListing& openCareer,
                                 std::string_view lastUsedFolder);

// Seconds since 1970 as the player's calendar time.
using CalendarConversion = std::function<std::tm(std::int64_t)>;
std::tm localCalendarTime(std::int64_t secondsSince1970);

// "Damaged - cannot continue" (Missing, Damaged), "Unsupported save version", or
// "D<4 - division> Super|Normal dd/mm/yy hh:mm" of the saved time in the calendar given.
std::string careerEntryStatusText(const SavedGameEntry& entry,
                                  const CalendarConversion& toCalendar = localCalendarTime);

}  // namespace tvn::runtime
