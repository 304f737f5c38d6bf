#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/chip_ram_image.h"
#include "picture/native_menu_image.h"
#include "session/competition_pages.h"
#include "session/native_menu_pages.h"

// The front-end pages that are drawn from the image and a few values alone. A request holds
// every value its page is drawn from besides the image, so that two equal requests over equal
// images draw equal pages.
namespace tvn {

struct CompetitionPageRequest {
    std::uint32_t kind = 0;
    std::uint32_t division = 0;
    std::int32_t league = 0;
    friend bool operator==(const CompetitionPageRequest&, const CompetitionPageRequest&) = default;
};

struct LocalPlayersPageRequest {
    friend bool operator==(const LocalPlayersPageRequest&,
                           const LocalPlayersPageRequest&) = default;
};

struct OriginalHallOfFamePageRequest {
    friend bool operator==(const OriginalHallOfFamePageRequest&,
                           const OriginalHallOfFamePageRequest&) = default;
};

struct RowMenuPageRequest {
    NativeMenuView view;
    friend bool operator==(const RowMenuPageRequest&, const RowMenuPageRequest&) = default;
};

struct DivisionPageRequest {
    std::uint32_t division = 0;
    friend bool operator==(const DivisionPageRequest&, const DivisionPageRequest&) = default;
};

struct EnhancedRecordsPageRequest {
    std::uint32_t division = 0;
    std::optional<EnhancedRecordLine> bestLap;
    std::optional<EnhancedRecordLine> bestRace;
    friend bool operator==(const EnhancedRecordsPageRequest&,
                           const EnhancedRecordsPageRequest&) = default;
};

struct MultiplayerPageRequest {
    std::uint32_t kind = 0;
    std::int32_t division = 0;
    std::int32_t league = 0;
    friend bool operator==(const MultiplayerPageRequest&, const MultiplayerPageRequest&) = default;
};

struct CareerMenuPageRequest {
    std::string title;
    std::vector<std::string> options;
    std::uint32_t selected = 0;
    friend bool operator==(const CareerMenuPageRequest&, const CareerMenuPageRequest&) = default;
};

using FrontEndPageRequest =
    std::variant<CompetitionPageRequest, LocalPlayersPageRequest, OriginalHallOfFamePageRequest,
                 RowMenuPageRequest, DivisionPageRequest, EnhancedRecordsPageRequest,
                 MultiplayerPageRequest, CareerMenuPageRequest>;

// The page `request` names, drawn from `image` (the drawing functions' failures pass through).
runtime::NativeMenuImage composeRequestedPage(const ChipRamImage& image,
                                              const FrontEndPageRequest& request);

}  // namespace tvn
