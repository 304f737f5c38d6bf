#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/chip_ram_image.h"
#include "overlays/career_list.h"
#include "picture/native_menu_image.h"

// The careers overlay's pages: what each shows, drawn in the row menus' style over the
// division picture.
namespace tvn::runtime {

// CareerOverlayPage values; 0 while the overlay is closed.
inline constexpr std::uint32_t kCareerPageClosed = 0;
inline constexpr std::uint32_t kCareerPageChooser = 1;
inline constexpr std::uint32_t kCareerPageList = 2;
inline constexpr std::uint32_t kCareerPageNotice = 3;
inline constexpr std::uint32_t kCareerPageSaveFailure = 4;
inline constexpr std::uint32_t kCareerPageCreationFailed = 5;
inline constexpr std::uint32_t kCareerPageLeaveConfirmation = 6;

// What the page draws from: the overlay's state at the moment.
struct CareerPageView {
    std::uint32_t page = kCareerPageClosed;
    std::uint32_t selectedItem = 0;
    std::uint32_t listCursor = 0;
    const CareerChooser* chooser = nullptr;  // the careers list, items and continue name
    std::string noticeText;                  // page 3
    std::string failureTitle;                // pages 4 and 6
};

struct CareerPageContent {
    std::string title;
    std::vector<std::string> items;
    std::uint32_t selected = 0;
    std::string message;

    friend bool operator==(const CareerPageContent&, const CareerPageContent&) = default;
};

CareerPageContent careerPageContent(const CareerPageView& view,
                                    const CalendarConversion& toCalendar = localCalendarTime);

// The page in the row menus' style with `status` (the save status) on its last line.
NativeMenuImage drawCareerPage(const ChipRamImage& image, const CareerPageContent& content,
                               std::string_view status);

}  // namespace tvn::runtime
