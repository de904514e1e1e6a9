/*
 * Turns auction listings into values stored on list rows, sorts the rows by those values and
 * parses the typed numbers of the search form. StoreRowValues copies a listing's numbers and ids
 * onto a row as properties. The comparison functions later read most of their keys back from
 * there, so a row has to be filled before its list is sorted. Names and usability come from the
 * row's child elements instead. SortKeys ties each comparison to a menu label and a property id,
 * and SortLocally picks one by its index.
 */
#include "game/client/ui/items/auction/AuctionRows.h"

#include <algorithm>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"

namespace auction {

namespace {

// A null row or an absent property gives 0 with found false, so a caller that must tell a stored 0
// from a missing value has to check found.
std::int32_t RowInt(const UIElement* row, PropertyID id, bool& found)
{
    std::int32_t value = 0;
    found = row != nullptr && row->GetIntProperty(id, value);
    return value;
}

float RowFloat(const UIElement* row, PropertyID id, bool& found)
{
    float value = 0.0f;
    found = row != nullptr && row->GetFloatProperty(id, value);
    return value;
}

// Compares one int property; a row missing it never goes first.
template <std::int32_t (*Adjust)(const UIElement*, std::int32_t)>
bool IntBefore(const UIElement* a, const UIElement* b, PropertyID id)
{
    bool foundA = false, foundB = false;
    const std::int32_t left = RowInt(a, id, foundA), right = RowInt(b, id, foundB);
    if (!foundA || !foundB) return false;
    // Adjust sees the row as well as the value, so a comparison can replace the stored number with
    // another property of the same row.
    return Adjust(a, left) < Adjust(b, right);
}

std::int32_t Same(const UIElement*, std::int32_t value)
{
    return value;
}

std::int32_t BuyoutOrder(const UIElement*, std::int32_t value)
{
    // A listing without a buyout is ordered by kNoBuyoutOrder instead of its stored marker. The -1
    // that StoreRowValues writes by default would otherwise sort ahead of real prices.
    return HasBuyout(value) ? value : kNoBuyoutOrder;
}

float UnitOrder(float value)
{
    // Zero and negative unit prices count as having none and take kNoUnitPrice, the value
    // StoreRowValues also writes for a missing buyout.
    return value <= 0.0f ? kNoUnitPrice : value;
}

bool UnitBefore(const UIElement* a, const UIElement* b, PropertyID id)
{
    if (a == nullptr || b == nullptr) return false;
    bool foundA = false, foundB = false;
    // A row without unit prices (quantity 0) reads them as 0, which sorts last.
    return UnitOrder(RowFloat(a, id, foundA)) < UnitOrder(RowFloat(b, id, foundB));
}

// The row must not be null. A missing child, or one that is not a text element, gives an empty
// name, which sorts before the others.
std::u16string NameOf(const UIElement* row, UIElementID child)
{
    const UIElement* text = row->FindDescendant(child);
    if (text == nullptr || text->GetClassNumber() != UIElement_Text::kClassNumber) return {};
    const RefWString shown = static_cast<const UIElement_Text*>(text)->GetText();
    std::u16string name(shown.CStr(), shown.Length());
    // Spaces are dropped before comparing, so "Iron Ore" is ordered as "IronOre". Case still
    // counts, as the comparison is by character code.
    std::erase(name, u' ');
    return name;
}

UIElementID NameChildOf(const UIElement* row)
{
    return row->GetElementID() == kBidRowElement ? kBidNameText : kNameText;
}

bool ByName(const UIElement* a, const UIElement* b)
{
    if (a == nullptr || b == nullptr) return false;
    // The text element is chosen from the first row alone, so both rows must be of the same kind,
    // as they are within one list.
    const UIElementID child = NameChildOf(a);
    return NameOf(a, child) < NameOf(b, child);
}

std::int32_t PriceOf(const UIElement* row, std::int32_t current)
{
    // Before the first bid the current bid is 0 and the start bid stands in. A listing with no bid
    // and a start bid of 500 therefore sorts after one bid up to 400.
    if (current != 0) return current;
    bool found = false;
    return RowInt(row, kRowStartBid, found);
}

bool ByCurrentPrice(const UIElement* a, const UIElement* b)
{
    return IntBefore<&PriceOf>(a, b, kRowCurrentBid);
}
bool ByUnitPrice(const UIElement* a, const UIElement* b)
{
    return UnitBefore(a, b, kRowUnitPrice);
}
bool ByBuyout(const UIElement* a, const UIElement* b)
{
    return IntBefore<&BuyoutOrder>(a, b, kRowBuyout);
}
bool ByUnitBuyout(const UIElement* a, const UIElement* b)
{
    return UnitBefore(a, b, kRowUnitBuyout);
}
bool ByDuration(const UIElement* a, const UIElement* b)
{
    // Orders by the time left, not by the full duration stored beside it.
    return IntBefore<&Same>(a, b, kRowTimeLeft);
}
bool ByUsability(const UIElement* a, const UIElement* b)
{
    if (a == nullptr || b == nullptr) return false;
    const UIElementID child = a->GetElementID() == kBidRowElement ? 0x100002da : 0x100002eb;
    const auto* left = dynamic_cast<const ItemSlotElement*>(a->FindDescendant(child));
    const auto* right = dynamic_cast<const ItemSlotElement*>(b->FindDescendant(child));
    if (left == nullptr || right == nullptr) return false;
    // False converts to 0 and true to 1, so usable items come first and rows of equal usability
    // are ties.
    return static_cast<int>(left->IsUnusable()) < static_cast<int>(right->IsUnusable());
}
bool ByLevel(const UIElement* a, const UIElement* b)
{
    return IntBefore<&Same>(a, b, kRowLevel);
}

} // namespace

std::int32_t ListingInt(const AuctionListing& listing, PropertyID id, std::int32_t fallback)
{
    std::int32_t value = fallback;
    // The fallback is returned explicitly, so the result does not depend on what a failed read
    // leaves in value.
    if (!listing.properties.GetInt(id, value)) return fallback;
    return value;
}

// A listing that carries no market property counts as belonging to market 1.
std::uint32_t ListingMode(const AuctionListing& listing)
{
    std::uint32_t mode = 1;
    if (!listing.properties.GetEnum(kMode, mode)) return 1;
    return mode;
}

// Writes every property on each call, including defaults for values the listing lacks, because a
// changed listing refills an existing row and old values must not survive.
void StoreRowValues(UIElement& row, const AuctionListing& listing)
{
    const std::int32_t buyout = ListingInt(listing, kBuyout, -1);
    const std::int32_t current = ListingInt(listing, kCurrentBid);
    const std::int32_t quantity = ListingInt(listing, kQuantity);
    row.SetIntProperty(kRowBuyout, buyout);
    row.SetIntProperty(kRowCurrentBid, current);
    row.SetIntProperty(kRowStartBid, ListingInt(listing, kStartBid));
    row.SetIntProperty(kRowLevel, ListingInt(listing, kLevel));
    row.SetIntProperty(kRowQuantity, quantity);
    row.SetIntProperty(kRowDuration, ListingInt(listing, kDuration));
    row.SetIntProperty(kRowCount, ListingInt(listing, kCount));
    float timeLeft = 0.0f;
    listing.properties.GetFloat(kTimeLeft, timeLeft);
    // The fraction is cut off, so 59.9 is stored as 59.
    row.SetIntProperty(kRowTimeLeft, static_cast<std::int32_t>(timeLeft));
    // The record's owner field supplies the listing id kept on the row.
    row.SetInstanceIDProperty(kRowListing, listing.owner);
    std::uint64_t id = kInvalidEntityInstanceID;
    for (const auto& [from, to] : {std::pair{kHighestBidder, kRowHighestBidder}, std::pair{kSeller, kRowSeller},
                                   std::pair{kRestriction, kRowRestriction}, std::pair{kSecondId, kRowSecondId}}) {
        // Reset on every pass; otherwise an id missing from the listing could take over the one
        // read in the pass before.
        id = kInvalidEntityInstanceID;
        listing.properties.GetInstanceID(from, id);
        row.SetInstanceIDProperty(to, id);
    }
    // Guards the divisions below. A buyout of 500 for a quantity of 200 gives a unit buyout of
    // 2.5.
    if (quantity > 0) {
        row.SetFloatProperty(kRowUnitPrice, static_cast<float>(current) / static_cast<float>(quantity));
        row.SetFloatProperty(kRowUnitBuyout, HasBuyout(buyout) ? static_cast<float>(buyout) / static_cast<float>(quantity)
                                                               : kNoUnitPrice);
    } else {
        // A refilled row must not keep the unit prices of the quantity it had: 0 reads as none.
        row.SetFloatProperty(kRowUnitPrice, 0.0f);
        row.SetFloatProperty(kRowUnitBuyout, 0.0f);
    }
}

// The position in this table is the sort key number, and both sort menus list the keys in the same
// order, so reordering entries changes what a key means. Usability has 0 in place of a property
// id.
const std::array<SortKey, kSortKeyCount>& SortKeys()
{
    static const std::array<SortKey, kSortKeyCount> keys = {{
        {"ID_Auction_SortButton_Name", &ByName, 0x10001065},
        {"ID_Auction_SortButton_CurrentPrice", &ByCurrentPrice, 0x100026cd},
        {"ID_Auction_SortButton_UnitPrice", &ByUnitPrice, 0x100041cd},
        {"ID_Auction_SortButton_Buyout", &ByBuyout, 0x100026ce},
        {"ID_Auction_SortButton_UnitBuyout", &ByUnitBuyout, 0x100041cb},
        {"ID_Auction_SortButton_Duration", &ByDuration, 0x10000d93},
        {"ID_Auction_SortButton_Usability", &ByUsability, 0},
        {"ID_Auction_SortButton_Level", &ByLevel, 0x100003a2},
    }};
    return keys;
}

void SortLocally(UIElement_ListBox& list, std::size_t key)
{
    // kSortKeyCount stands for no selected sort item, so the list keeps its order then.
    if (key >= kSortKeyCount) return;
    const auto before = SortKeys()[key].before;
    list.SortItems([before](const UIElement* a, const UIElement* b) { return before(a, b); });
    list.Layout();
    list.Invalidate();
}

// Reads the leading digits and ignores what follows: "12a" gives 12 and "007" gives 7. Text that
// starts with another character, such as "abc", gives the value of empty.
std::int32_t ReadTypedNumber(std::u16string_view text, std::int32_t empty)
{
    std::size_t at = 0;
    while (at < text.size() && text[at] == u'0') ++at;
    // Only empty text or nothing but zeros ends here, so "000" is a typed 0 while "" takes the
    // caller's default.
    if (at == text.size()) return text.empty() ? empty : 0;
    std::int64_t value = 0;
    bool any = false;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
        any = true;
        // The cap is applied after each digit rather than at the end, so even a very long number
        // cannot overflow the 64-bit value.
        value = std::min<std::int64_t>(value * 10 + (text[at] - u'0'), kNoBuyoutOrder);
    }
    return any ? static_cast<std::int32_t>(value) : empty;
}

// An empty minimum means 0 and an empty maximum kNoBuyoutOrder, so leaving a field blank leaves
// that side open.
LevelRange ReadLevelRange(std::u16string_view minimum, std::u16string_view maximum)
{
    LevelRange range;
    range.minimum = ReadTypedNumber(minimum, 0);
    range.maximum = ReadTypedNumber(maximum, kNoBuyoutOrder);
    // Limits typed the wrong way round are exchanged: 50 and 10 become 10 to 50, with swapped set
    // so the caller can tell.
    if (range.maximum < range.minimum) {
        std::swap(range.minimum, range.maximum);
        range.swapped = true;
    }
    return range;
}

} // namespace auction
