// The auction rows: what a row keeps of its listing, the eight sort keys and the level range.
#include <gtest/gtest.h>

#include <vector>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/items/auction/AuctionRows.h"
#include "AuctionTestProperties.h"
#include "support/gameui/GameUITestKit.h"

namespace auction_rows_test {


using auctiontest::DefineAuctionProperties;

// Builds a listing from prices alone. The quantity defaults to 1, so a unit price equals the full
// price unless a test passes its own quantity.
AuctionListing Listing(InstanceID id, std::int32_t buyout, std::int32_t current = 0, std::int32_t start = 0,
                       std::int32_t quantity = 1)
{
    AuctionListing listing;
    // The owner serves as the listing's identity: StoreRowValues copies it to the row, where
    // Order() reads it back.
    listing.owner = id;
    listing.properties.SetInt(auction::kBuyout, buyout);
    listing.properties.SetInt(auction::kCurrentBid, current);
    listing.properties.SetInt(auction::kStartBid, start);
    listing.properties.SetInt(auction::kQuantity, quantity);
    return listing;
}

class AuctionRows : public ::testing::Test {
protected:
    AuctionRows()
    {
        gameuitest::AddGameUIProperties();
        DefineAuctionProperties();
        // The factories go in before any element is built, because the manager creates elements
        // through them.
        RegisterGameUIFactories(&ui.World().Manager());
        list = dynamic_cast<UIElement_ListBox*>(
            ui.World().Build(uitest::MakeDesc(0x7001, UIElement_ListBox::kClassNumber, 0, 0, 300, 300)));
    }
    // Adds one row at the end of the list, so the rows stand in call order until something sorts
    // them. The returned pointer is good only while the row stays in the list.
    UIElement* Row(const AuctionListing& listing, const char16_t* name = u"")
    {
        UIElement* row = ui.Plain(auction::kRowElement, 0, 0, 200, 18);
        // The name lives in a text child of the row, not in a row property, so the name sort has
        // to read it from there.
        ui.Text(auction::kNameText, name, row);
        auction::StoreRowValues(*row, listing);
        list->AppendItem(row);
        return row;
    }
    std::vector<InstanceID> Order() const
    {
        std::vector<InstanceID> ids;
        for (std::int32_t i = 0; i < list->GetItemCount(); ++i) {
            // Reset for each item so that a row without a listing id cannot repeat the id of the
            // row before it.
            std::uint64_t id = 0;
            list->GetItem(i)->GetInstanceIDProperty(auction::kRowListing, id);
            ids.push_back(id);
        }
        return ids;
    }
    gameuitest::GameUIElementWorld ui;
    // Not owned here; the element is built through ui's world, and the fixture never deletes it.
    UIElement_ListBox* list = nullptr;
};

TEST_F(AuctionRows, aRowKeepsItsListingsValuesAndUnitPricesOnlyWhileItHasAQuantity)
{
    // The bid of 40 wins over the starting bid of 10, so the unit price is 40 / 4 = 10 and the
    // unit buyout is 300 / 4 = 75.
    UIElement* row = Row(Listing(5, 300, 40, 10, 4));
    std::int32_t value = 0;
    float unit = 0.0f;
    EXPECT_TRUE(row->GetIntProperty(auction::kRowBuyout, value));
    EXPECT_EQ(value, 300);
    EXPECT_TRUE(row->GetFloatProperty(auction::kRowUnitPrice, unit));
    EXPECT_FLOAT_EQ(unit, 10.0f);
    EXPECT_TRUE(row->GetFloatProperty(auction::kRowUnitBuyout, unit));
    EXPECT_FLOAT_EQ(unit, 75.0f);
    // No buyout (0 as well as -1) gives the largest unit buyout.
    auction::StoreRowValues(*row, Listing(5, 0, 40, 10, 4));
    EXPECT_TRUE(row->GetFloatProperty(auction::kRowUnitBuyout, unit));
    EXPECT_FLOAT_EQ(unit, auction::kNoUnitPrice);
    // Refilled with quantity 0, the row no longer prices a unit.
    auction::StoreRowValues(*row, Listing(5, 300, 40, 10, 0));
    // unit still holds kNoUnitPrice from the check above, so the 0 must come from this call. Its
    // return value is left open: only the value read matters.
    row->GetFloatProperty(auction::kRowUnitPrice, unit);
    EXPECT_FLOAT_EQ(unit, 0.0f);
    row->GetFloatProperty(auction::kRowUnitBuyout, unit);
    EXPECT_FLOAT_EQ(unit, 0.0f);
}

TEST_F(AuctionRows, everySortKeyOrdersAscendingWithNoBuyoutAndNoUnitPriceLast)
{
    struct Case {
        std::size_t key;
        std::vector<AuctionListing> listings;
        std::vector<InstanceID> expected;
    };
    // Worked unit values: for key 2, 40 / 4 = 10 comes before 40 / 2 = 20; for key 4, 20 / 1 = 20
    // comes before 90 / 3 = 30. In the key 3 case, listings 1 and 3 both lack a buyout and are
    // expected to keep the order they were added in.
    const std::vector<Case> cases = {
        // Buyout: 0 and -1 both mean none and go after every real buyout.
        {3, {Listing(1, 0), Listing(2, 50), Listing(3, -1), Listing(4, 20)}, {4, 2, 1, 3}},
        // Current price: a listing without a bid counts its starting bid.
        {1, {Listing(1, -1, 30), Listing(2, -1, 0, 5), Listing(3, -1, 10)}, {2, 3, 1}},
        // Unit price: a quantity-0 row has none and sorts last.
        {2, {Listing(1, -1, 40, 0, 0), Listing(2, -1, 40, 0, 4), Listing(3, -1, 40, 0, 2)}, {2, 3, 1}},
        // Unit buyout: none sorts last.
        {4, {Listing(1, -1, 0, 0, 2), Listing(2, 90, 0, 0, 3), Listing(3, 20, 0, 0, 1)}, {3, 2, 1}},
    };
    // The cases share one list and reuse the same ids, so it is emptied first; leftover rows would
    // show up in Order().
    for (const Case& c : cases) {
        while (list->GetItemCount() > 0) list->RemoveAndDestroyItemAt(0);
        for (const AuctionListing& listing : c.listings) Row(listing);
        auction::SortLocally(*list, c.key);
        EXPECT_EQ(Order(), c.expected) << "key " << c.key;
    }
}

TEST_F(AuctionRows, namesCompareWithoutTheirSpacesAndCaseSensitively)
{
    UIElement* spaced = Row(Listing(1, -1), u"Iron Sword");
    UIElement* plain = Row(Listing(2, -1), u"IronSword");
    UIElement* lower = Row(Listing(3, -1), u"iron");
    const auto byName = auction::SortKeys()[0].before;
    // Neither name comes before the other, which is how a strict ordering says that two values are
    // equal.
    EXPECT_FALSE(byName(spaced, plain));
    EXPECT_FALSE(byName(plain, spaced));
    EXPECT_TRUE(byName(plain, lower)); // 'I' before 'i'
    // A row without the compared value is never placed first.
    EXPECT_FALSE(auction::SortKeys()[7].before(spaced, nullptr));
}

TEST(AuctionLevelRange, typedLevelsDropLeadingZerosAndASwappedRangeTurnsRound)
{
    struct Case {
        std::u16string minimum, maximum;
        std::int32_t low, high;
        bool swapped, isDefault;
    };
    // An empty minimum reads as 0 and an empty maximum as 2147483647, the largest 32-bit value,
    // which is also where 99999999999 is capped. Typed zeros are a real limit: "000" and "0" give
    // the range 0 to 0, not the default one.
    const Case cases[] = {
        {u"050", u"100", 50, 100, false, false},
        {u"100", u"50", 50, 100, true, false},
        {u"", u"", 0, 2147483647, false, true},
        {u"007", u"", 7, 2147483647, false, false},
        {u"000", u"0", 0, 0, false, false},
        {u"99999999999", u"", 2147483647, 2147483647, false, false},
    };
    for (const Case& c : cases) {
        const auction::LevelRange range = auction::ReadLevelRange(c.minimum, c.maximum);
        // Low and high are checked after any exchange, so "100" and "50" must come back as 50 and
        // 100 with swapped set.
        EXPECT_EQ(range.minimum, c.low);
        EXPECT_EQ(range.maximum, c.high);
        EXPECT_EQ(range.swapped, c.swapped);
        EXPECT_EQ(range.IsDefault(), c.isDefault);
    }
    EXPECT_EQ(auction::ReadTypedNumber(u"007", 0), 7);
}

} // namespace auction_rows_test
