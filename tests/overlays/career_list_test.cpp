/*
 * Tests the data behind the career chooser without touching a disk. Entries made in memory go
 * through the comparison and into the chooser builder, together with the open career and the key
 * of the last used one; out come the sorted careers, the menu items and the name to continue. Save
 * stamps supply the times that this order relies on, and the status line turns an entry into text
 * through a calendar function passed in by the caller.
 */
#include "overlays/career_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "overlays/careers_save_clock.h"

namespace tvn::runtime {
namespace {

using State = SavedGameFileState;

// Every entry gets the same identity, so tests that need to tell careers apart use the folder or
// set an identity themselves. An empty folder gives an entry that has not been placed yet.
SavedGameEntry career(const std::string& folder, std::uint64_t savedTime,
                      State state = State::Valid) {
    SavedGameEntry entry;
    entry.identity = std::string(32, 'a');
    entry.name = folder.empty() ? "Unplaced" : folder;
    entry.savedTime = savedTime;
    entry.state = state;
    if (!folder.empty()) {
        entry.folder = std::filesystem::path("careers") / folder;
    }
    return entry;
}

std::vector<std::string> names(const std::vector<SavedGameEntry>& entries) {
    std::vector<std::string> shown;
    for (const SavedGameEntry& entry : entries) {
        shown.push_back(entry.name);
    }
    return shown;
}

// A fixed calendar (UTC), so that the status line does not depend on the test machine's zone.
std::tm utc(std::int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    // gmtime returns a pointer to storage shared between calls, so the result is copied out at
    // once.
    return *std::gmtime(&time);
}

// A stamp is the given time if that lies above the last stamp, otherwise the last stamp plus one.
// Thus 500 after 1,001 gives 1,002, and 5,000 is taken as it is.
TEST(CareersSaveClock, StampsStrictlyIncreaseWhenTheClockStandsStillOrGoesBack) {
    CareersSaveClock clock;
    EXPECT_EQ(clock.stamp(1'000), 1'000u);
    EXPECT_EQ(clock.stamp(1'000), 1'001u) << "two careers in the same millisecond";
    EXPECT_EQ(clock.stamp(500), 1'002u) << "the clock was set back";
    EXPECT_EQ(clock.stamp(5'000), 5'000u);
    CareersSaveClock fresh;
    EXPECT_EQ(fresh.stamp(0), 1u) << "the counter starts at 0, so the first stamp is above it";
    // The bound also checks the unit, since a count in seconds would be about a thousand times
    // smaller.
    EXPECT_GT(fresh.stamp(), 1'600'000'000'000u) << "the system time in milliseconds since 1970";
}

TEST(CareerList, TheFolderKeyIsTheFolderNameOrTheIdentityBeforeTheFolderIsKnown) {
    SavedGameEntry placed = career("Ann-01234567", 1);
    EXPECT_EQ(placed.folderNameUtf8(), "Ann-01234567");
    SavedGameEntry unplaced = career("", 1);
    unplaced.identity = "0123456789abcdef0123456789abcdef";
    EXPECT_EQ(unplaced.folderNameUtf8(), "0123456789abcdef0123456789abcdef");
}

TEST(CareerList, NewestFirstThenByFolderKeyWithAPrefixFirst) {
    std::vector<SavedGameEntry> entries{career("Bo", 5), career("Ann", 9), career("Bob", 5),
                                        career("Bb", 5), career("Cy", 1)};
    std::sort(entries.begin(), entries.end(), compareCareerEntries);
    // Ann leads with time 9 and Cy ends with 1. The three entries at time 5 are ordered by folder
    // key, where Bo precedes Bob as its prefix.
    EXPECT_EQ(names(entries), (std::vector<std::string>{"Ann", "Bb", "Bo", "Bob", "Cy"}));
    // Equal entries must not compare as less, or std::sort would have no valid ordering to work
    // with.
    EXPECT_FALSE(compareCareerEntries(career("Ann", 5), career("Ann", 5)));
}

TEST(CareerList, WithoutAnyCareerTheChooserOffersOnlyANewCareer) {
    // The last used key names a career that the empty library does not hold, so neither Continue
    // nor Browse appears.
    const CareerChooser chooser = buildCareerChooser({}, {}, "Ann");
    EXPECT_TRUE(chooser.careers.empty());
    EXPECT_EQ(chooser.items, std::vector<CareerChooserItem>{CareerChooserItem::NewCareer});
    EXPECT_EQ(chooser.continueName, "");
}

TEST(CareerList, ContinueIsOfferedOnlyForALastUsedCareerThatCanBeOpened) {
    const std::vector<SavedGameEntry> library{career("Ann", 3), career("Bo", 2, State::Damaged),
                                              career("Cy", 1, State::Recovered)};
    struct Case {
        const char* lastUsed;
        const char* continueName;
    };
    // Covers a valid, a damaged and a recovered career, no last used one, and a key that matches
    // nothing. Browse stays on offer throughout because the library is not empty.
    for (const Case& c :
         {Case{"Ann", "Ann"}, Case{"Bo", ""}, Case{"Cy", "Cy"}, Case{"", ""}, Case{"Dee", ""}}) {
        const CareerChooser chooser = buildCareerChooser(library, {}, c.lastUsed);
        EXPECT_EQ(chooser.continueName, c.continueName) << "last used " << c.lastUsed;
        std::vector<CareerChooserItem> items;
        if (*c.continueName != '\0') {
            items.push_back(CareerChooserItem::Continue);
        }
        items.push_back(CareerChooserItem::NewCareer);
        items.push_back(CareerChooserItem::BrowseCareers);
        EXPECT_EQ(chooser.items, items) << "last used " << c.lastUsed;
    }
}

TEST(CareerList, TheOpenCareerStandsInForItsListEntryAndIsListedBeforeItsFirstWrite) {
    const std::vector<SavedGameEntry> library{career("Ann", 3), career("Bo", 2)};

    // Open and written: the session's entry (newer name, newer time) with the library's folder.
    SavedGameEntry open = career("Bo", 7);
    open.name = "Bo renamed";
    // The last path component still matches the library's Bo, while the parent differs, which
    // shows whose path ends up in the list. Identity could not make this match, as Ann has the
    // same one.
    open.folder = "elsewhere/Bo";
    CareerChooser chooser = buildCareerChooser(library, {&open, true}, "Bo");
    EXPECT_EQ(names(chooser.careers), (std::vector<std::string>{"Bo renamed", "Ann"}));
    EXPECT_EQ(chooser.careers[0].folder, std::filesystem::path("careers") / "Bo");
    EXPECT_EQ(chooser.continueName, "Bo renamed");

    // Not written yet: the library does not know it; it is added and sorted by its time.
    SavedGameEntry fresh = career("", 25);
    // Time 25 is above Ann's 3 and Bo's 2, so the added entry must come first.
    fresh.name = "Dee";
    // With no folder, this identity is the entry's key and is therefore also passed as the last
    // used one.
    fresh.identity = "0123456789abcdef0123456789abcdef";
    chooser = buildCareerChooser(library, {&fresh, true}, fresh.identity);
    EXPECT_EQ(names(chooser.careers), (std::vector<std::string>{"Dee", "Ann", "Bo"}));
    EXPECT_EQ(chooser.continueName, "Dee");

    // Without checkpoint bytes the open career does not stand in.
    chooser = buildCareerChooser(library, {&fresh, false}, fresh.identity);
    EXPECT_EQ(names(chooser.careers), (std::vector<std::string>{"Ann", "Bo"}));
    // The last used key now matches no listed career, so there is nothing to continue.
    EXPECT_EQ(chooser.continueName, "");
}

TEST(CareerList, TheStatusLineNamesTheDivisionLeagueAndSavedTimeOrWhyItCannotBeOpened) {
    SavedGameEntry entry = career("Ann", 0);
    // 14:03:59 UTC on 7 March 2025 is 1,741,356,239 seconds since 1970; the milliseconds are
    // cut off.
    entry.savedTime = 1'741'356'239'999ull;
    entry.division = 0;
    entry.league = 11;
    // Division numbers run against the displayed ones: 0 shows as D4 and 3, further down, as D1.
    EXPECT_EQ(careerEntryStatusText(entry, utc), "D4 Super 07/03/25 14:03");
    entry.division = 3;
    entry.league = 0;
    // Zero is formatted like any other time, not treated as a missing one.
    entry.savedTime = 0;  // midnight, 1 January 1970
    EXPECT_EQ(careerEntryStatusText(entry, utc), "D1 Normal 01/01/70 00:00");
    struct Case {
        State state;
        const char* text;
    };
    for (const Case& c : {Case{State::Missing, "Damaged - cannot continue"},
                          Case{State::Damaged, "Damaged - cannot continue"},
                          Case{State::Unsupported, "Unsupported save version"}}) {
        // Only the state changes, so the entry still has a usable division, league and time, but
        // the reason replaces them all.
        entry.state = c.state;
        EXPECT_EQ(careerEntryStatusText(entry, utc), c.text);
    }
    // A recovered career can be opened, so it gets the same line as a valid one.
    entry.state = State::Recovered;
    EXPECT_EQ(careerEntryStatusText(entry, utc), "D1 Normal 01/01/70 00:00");
}

}  // namespace
}  // namespace tvn::runtime
