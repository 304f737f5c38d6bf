/*
 * Prepares what the career chooser shows: the list of careers, the menu items above it and a
 * status text for each entry. The library's entries are merged with the open career, whose data in
 * memory takes precedence. The folder name serves as the key throughout: it finds the open career
 * in the list, finds the last used one and settles ties in the order.
 */
#include "overlays/career_list.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <mutex>

#include "overlays/saved_game_lists.h"

namespace tvn::runtime {

bool compareCareerEntries(const SavedGameEntry& a, const SavedGameEntry& b) {
    // Newest first. The folder name decides between equal times, so entries from different folders
    // never compare as equal and their order does not depend on how the library listed them.
    if (a.savedTime != b.savedTime) {
        return a.savedTime > b.savedTime;
    }
    // std::string compares as unsigned bytes, a prefix first.
    return a.folderNameUtf8() < b.folderNameUtf8();
}

std::vector<SavedGameEntry>::iterator findOpenCareerEntry(
    std::vector<SavedGameEntry>::iterator first, std::vector<SavedGameEntry>::iterator last,
    const SavedGameEntry& openCareer) {
    const std::string key = openCareer.folderNameUtf8();
    return std::find_if(first, last,
                        [&](const SavedGameEntry& entry) { return entry.folderNameUtf8() == key; });
}

CareerChooser buildCareerChooser(std::vector<SavedGameEntry> libraryEntries,
                                 const OpenCareerListing& openCareer,
                                 std::string_view lastUsedFolder) {
    CareerChooser chooser;
    chooser.careers = std::move(libraryEntries);
    if (openCareer.listed()) {
        const auto found =
            findOpenCareerEntry(chooser.careers.begin(), chooser.careers.end(), *openCareer.entry);
        if (found == chooser.careers.end()) {
            chooser.careers.push_back(*openCareer.entry);
        } else {
            // The folder path is the one field kept from the library's entry, so it is moved out
            // before the assignment overwrites it.
            std::filesystem::path folder = found->folder;
            *found = *openCareer.entry;
            found->folder = std::move(folder);
        }
        // Sorted only after a merge, since the open career may be new or have a later saved time;
        // otherwise the library's order stands as given.
        std::sort(chooser.careers.begin(), chooser.careers.end(), compareCareerEntries);
    }
    if (!lastUsedFolder.empty()) {
        // The open career gives its name whatever its state. Another career must be Valid or
        // Recovered, or the name stays empty and no Continue item is offered.
        if (openCareer.listed() && openCareer.entry->folderNameUtf8() == lastUsedFolder) {
            chooser.continueName = openCareer.entry->name;
        } else {
            for (const SavedGameEntry& entry : chooser.careers) {
                if (entry.folderNameUtf8() == lastUsedFolder &&
                    (entry.state == SavedGameFileState::Valid ||
                     entry.state == SavedGameFileState::Recovered)) {
                    chooser.continueName = entry.name;
                    break;
                }
            }
        }
    }
    if (!chooser.continueName.empty()) {
        chooser.items.push_back(CareerChooserItem::Continue);
    }
    chooser.items.push_back(CareerChooserItem::NewCareer);
    if (!chooser.careers.empty()) {
        chooser.items.push_back(CareerChooserItem::BrowseCareers);
    }
    return chooser;
}

std::tm localCalendarTime(std::int64_t secondsSince1970) {
    // std::localtime shares one result buffer; the lock keeps a copy whole.
    static std::mutex conversion;
    const std::lock_guard lock(conversion);
    const std::time_t time = static_cast<std::time_t>(secondsSince1970);
    const std::tm* local = std::localtime(&time);
    // std::localtime returns null for a time it cannot convert. The zeroed result would appear in
    // the status text as 00/01/00 00:00.
    return local != nullptr ? *local : std::tm{};
}

std::string careerEntryStatusText(const SavedGameEntry& entry,
                                  const CalendarConversion& toCalendar) {
    // A text for an entry that cannot be opened replaces the standing and date altogether.
    if (const char* status = unopenableEntryStatus(entry.state)) {
        return status;
    }
    // The saved time is in milliseconds, the conversion takes seconds.
    const std::tm calendar = toCalendar(static_cast<std::int64_t>(entry.savedTime / 1000));
    std::array<char, 32> stamp{};
    // tm_year counts from 1900, so 2025 is 125 and prints as 25. Adding 100 keeps earlier years
    // from going negative: 1899 is -1 and prints as 99.
    std::snprintf(stamp.data(), stamp.size(), "%02d/%02d/%02d %02d:%02d", calendar.tm_mday,
                  calendar.tm_mon + 1, (calendar.tm_year % 100 + 100) % 100, calendar.tm_hour,
                  calendar.tm_min);
    std::string text = "D";
    // Divisions count upwards from the lowest: 0 reads D4 and 3 reads D1. The signed type keeps
    // the subtraction from wrapping.
    text += std::to_string(4 - static_cast<std::int64_t>(entry.division));
    text += entry.league != 0 ? " Super " : " Normal ";
    text += stamp.data();
    return text;
}

}  // namespace tvn::runtime
