// The auction house's listing rows: what a row keeps of its listing as element properties, the
// eight sort keys that order rows by those properties, and the level range the search form
// reads. A buyout of 0 or below is "no buyout" everywhere: a row keeps it, sorts it after every
// real buyout and shows no unit buyout for it. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyType.h"
#include "game/client/records/plain/ScriptStateRecords.h"

class UIElement;
class UIElement_ListBox;

namespace auction {

// Listing properties.
inline constexpr PropertyID kMode = 0x1000507c, kStartBid = 0x10000ad1, kCurrentBid = 0x10000d96;
inline constexpr PropertyID kBuyout = 0x10000e84, kDuration = 0x100003a3, kLevel = 0x100003a2;
inline constexpr PropertyID kQuantity = 0x100041cc, kCount = 0x100002ac, kTimeLeft = 0x10001cb2;
inline constexpr PropertyID kHighestBidder = 0x10000f8c, kSeller = 0x10000ad0, kRestriction = 0x10000baa;
inline constexpr PropertyID kSecondId = 0x10000002;

// Row properties.
inline constexpr PropertyID kRowBuyout = 0x100012aa, kRowCurrentBid = 0x100010d8, kRowStartBid = 0x10000990;
inline constexpr PropertyID kRowLevel = 0x10001607, kRowQuantity = 0x100041c2, kRowDuration = 0x10000d09;
inline constexpr PropertyID kRowCount = 0x10000e04, kRowTimeLeft = 0x10001908, kRowListing = 0x10000409;
inline constexpr PropertyID kRowHighestBidder = 0x100010d9, kRowSeller = 0x10000d07, kRowRestriction = 0x10000fea;
inline constexpr PropertyID kRowSecondId = 0x100005e4, kRowUnitPrice = 0x100041ce, kRowUnitBuyout = 0x100041cf;

// Row elements of the results and own-listings lists, and of the bid list.
inline constexpr std::uint32_t kRowElement = 0x100002e9, kBidRowElement = 0x100002d8;
inline constexpr std::uint32_t kNameText = 0x100002ef, kBidNameText = 0x100002db;

inline constexpr float kNoUnitPrice = 3.4028235e38f;
inline constexpr std::int32_t kNoBuyoutOrder = 2147483647;

// A listing value with its type's default when absent.
std::int32_t ListingInt(const AuctionListing& listing, PropertyID id, std::int32_t fallback = 0);
std::uint32_t ListingMode(const AuctionListing& listing);
// Whether a buyout price is a real one (above 0).
constexpr bool HasBuyout(std::int32_t buyout)
{
    return buyout > 0;
}

// Stores the listing's values on the row. A row whose quantity is 0 holds no unit prices (a
// refilled row loses those it had).
void StoreRowValues(UIElement& row, const AuctionListing& listing);

// The sort keys in menu order.
inline constexpr std::size_t kSortKeyCount = 8;
struct SortKey {
    std::string_view token; // the menu item's text token literal
    bool (*before)(const UIElement* a, const UIElement* b);
    PropertyID serverProperty; // 0: the page is sorted here
};
const std::array<SortKey, kSortKeyCount>& SortKeys();

// Sorts the list's items by the key (ascending, no tie-break) and relays it out.
void SortLocally(UIElement_ListBox& list, std::size_t key);

// The level range of the search form: leading zeros dropped, digits read as a number; an empty
// minimum reads 0, an empty maximum 2,147,483,647. A maximum below the minimum is swapped.
struct LevelRange {
    std::int32_t minimum = 0;
    std::int32_t maximum = kNoBuyoutOrder;
    bool swapped = false;
    bool IsDefault() const { return minimum == 0 && maximum == kNoBuyoutOrder; }
};
// Reads a typed number: leading "0"s removed, then decimal digits; anything else stops the
// reading (digit fields let nothing else in). Values beyond 2,147,483,647 read as that.
std::int32_t ReadTypedNumber(std::u16string_view text, std::int32_t empty);
LevelRange ReadLevelRange(std::u16string_view minimum, std::u16string_view maximum);

} // namespace auction
