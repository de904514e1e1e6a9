// The auction search form as values: what the form holds, the filter list a search sends and
// the Search button's three rules. The panel reads its elements into an AuctionSearchForm; the
// rules here read nothing else, so they hold for any form. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/container/Buffer.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/items/auction/AuctionRows.h"

namespace auction {

// Filter keys and values.
inline constexpr PropertyID kCategoryFilters = 0x10000c10, kCategoryExtra = 0x10001bb6, kFilterKey = 0x10000d08;
inline constexpr PropertyID kTierKey = 0x1000268a, kReboundKey = 0x1000039e, kReboundTo = 0x10000ad2;
inline constexpr PropertyID kLevelFilter = 0x10000d95, kLevelMinimum = 0x10001155, kLevelMaximum = 0x100001c2;
inline constexpr PropertyID kNameFilter = 0x10000f8b, kNameValue = 0x10001065;
inline constexpr PropertyID kRestrictionFilter = 0x10001593, kRestrictionValue = 0x10000baa, kRestrictionOthers = 0x10001594;
inline constexpr PropertyID kMenu1Filter = 0x1000263b;
inline constexpr PropertyID kTierFilter = 0x10002684, kTierValue = 0x10002683, kTierGrade = 0x1000266d;

// The Search button's refusal messages.
inline constexpr std::uint32_t kBusyMessage = 0x10000490, kNameTooShort = 0x1000050c, kNoCriterion = 0x1000050d;

struct AuctionSearchForm {
    std::u16string name;
    std::uint32_t minimumNameLength = 0; // the language's minimum
    std::u16string minimumLevel, maximumLevel;
    // The selected category row's filter list (an array of nested collections) and extra value.
    std::optional<PropertyValue> categoryFilters;
    std::optional<PropertyValue> categoryExtra;
    bool restrictionBox = false, restrictionOption = false;
    InstanceID restrictionId = kInvalidEntityInstanceID;
    std::uint32_t menu1 = 0;
    // Filter menu 2's selected value (none: no tier filter) and menu 3's (none reads 1).
    std::optional<std::int32_t> tier;
    std::optional<std::uint32_t> grade;
    bool busy = false;
};

struct AuctionSearchFilters {
    Buffer<PropertyValue> filters;
    bool tierAllowed = false;
    // Set when the level fields are to be rewritten (their range was swapped).
    std::optional<LevelRange> rewrittenLevels;
};

// Whether the category list allows the tier menus.
bool TierAllowed(const AuctionSearchForm& form);
AuctionSearchFilters BuildSearchFilters(const AuctionSearchForm& form);
// 0 when Search is enabled, else the message its tooltip gives.
std::uint32_t SearchRefusal(const AuctionSearchForm& form);

} // namespace auction
