/*
 * Checks how a PlayerRecordRow publishes, shows, sorts and clears its record, and how its list
 * behaves without a player. Rows take names and tiers from the PlayerRecordData installed in
 * SetUp, so that must happen before SetRecord. Row builds either a bare element or one with icon,
 * count and name children bound by id, which lets the tests separate what a row does by itself
 * from what needs children.
 */
#include "EntityWindowFixture.h"

#include <algorithm>

#include <map>
#include <string>

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/entities/records/PlayerRecordData.h"
#include "game/client/ui/entities/records/PlayerRecordRow.h"

namespace entity_window_test {

// Records by id: a tier and a name.
class FakeRecords final : public PlayerRecordData {
public:
    struct Record {
        std::uint32_t tier;
        std::u16string name;
    };
    // An unknown record returns false and leaves out untouched.
    bool Name(std::uint32_t record, StringInfo& out) override
    {
        const auto found = records.find(record);
        if (found == records.end()) return false;
        // The pointer leads into the map's own string, which stays put while the entry exists,
        // since std::map does not move its nodes.
        out.SetLiteral(RefWString(found->second.name.c_str()), false);
        return true;
    }
    std::uint32_t Tier(std::uint32_t record) override
    {
        const auto found = records.find(record);
        // An unknown record gets tier 1, below the tiers 5 and 7 used in the table, so it would
        // sort last.
        return found != records.end() ? found->second.tier : 1;
    }
    // No record has any mask bit, whichever property is asked for.
    std::uint32_t Mask(std::uint32_t, PropertyID) override { return 0; }
    std::map<std::uint32_t, Record> records;
};

class PlayerRecordRowTest : public EntityWindowFixture {
protected:
    void SetUp() override
    {
        EntityWindowFixture::SetUp();
        Define({{PlayerRecordRow::kRecordProperty, PropertyType::UInt32},
                {PlayerRecordRow::kTooltipData, PropertyType::UInt32},
                {PlayerRecordRow::kChildBinding, PropertyType::Struct},
                {PlayerRecordRow::kIconFrame, PropertyType::Enum},
                {PlayerRecordRow::kNameLabel, PropertyType::Enum},
                {PlayerRecordRow::kTierLabel, PropertyType::Enum},
                {PlayerRecordRow::kShownFlag, PropertyType::Bool},
                {PlayerRecordRow::kSelectedFlag, PropertyType::Bool}});
        // Chosen for the sort: 2 has the higher tier, 3 and 4 differ in case alone, and 1 and 5
        // are equal in both tier and name.
        m_records.records = {{1, {5, u"Bow"}}, {2, {7, u"Axe"}}, {3, {5, u"Arc"}}, {4, {5, u"arc"}}, {5, {5, u"Bow"}}};
        SetPlayerRecordData(&m_records);
    }
    // m_records is destroyed before the UI world in the base, so rows must lose access to it here.
    void TearDown() override { SetPlayerRecordData(nullptr); }

    PlayerRecordRow* Row(bool withChildren)
    {
        // The counter gives each row an element id of its own, as one test builds five of them.
        ElementDesc desc = MakeDesc(m_next++, PlayerRecordRow::kClassId, 0, 0, 80, 20);
        if (withChildren) {
            ElementDesc frame = MakeDesc(0x7F01, 14, 0, 0, 20, 20);
            frame.AddChild(MakeDesc(PlayerRecordRow::kIconId, 0x100000A7, 0, 0, 20, 20));
            frame.AddChild(MakeDesc(PlayerRecordRow::kCountId, 16, 0, 0, 20, 10));
            desc.AddChild(frame);
            desc.AddChild(MakeDesc(0x7F02, 16, 20, 0, 40, 10));
        }
        auto* row = dynamic_cast<PlayerRecordRow*>(world.Build(desc));
        // The binding names the children by id, 0x7F01 for the icon's frame and 0x7F02 for the
        // name, so it is set once they are built. The count is found inside the frame.
        if (row != nullptr && withChildren)
            row->SetProperty(Bag(PlayerRecordRow::kChildBinding,
                                 {Value(PlayerRecordRow::kIconFrame, &PropertyValue::SetEnum, 0x7F01u),
                                  Value(PlayerRecordRow::kNameLabel, &PropertyValue::SetEnum, 0x7F02u)}));
        return row;
    }

    FakeRecords m_records;
    UIElementID m_next = 0x7F10;
};

TEST_F(PlayerRecordRowTest, rowsSortByHigherTierThenByCodeUnit)
{
    struct Case {
        std::uint32_t a, b;
        bool before;
    };
    // Six slots let the record id be the index; slot 0 stays null and no case uses it.
    PlayerRecordRow* rows[6] = {};
    for (std::uint32_t id = 1; id <= 5; ++id) {
        rows[id] = Row(false);
        ASSERT_NE(rows[id], nullptr);
        rows[id]->SetRecord(id, 1, false);
    }
    // Record 2 leads by tier 7 over 5. Among the fives, Arc comes before arc because A is 0x41 and
    // a is 0x61. Records 1 and 5 tie and must give false both ways round: a comparison that
    // answered true for equals would break the strict ordering that sorting relies on.
    for (const Case& c : {Case{2, 1, true}, Case{1, 2, false}, Case{3, 1, true}, Case{3, 4, true}, Case{4, 3, false},
                          Case{1, 5, false}, Case{5, 1, false}}) {
        SCOPED_TRACE(std::to_string(c.a) + " before " + std::to_string(c.b));
        EXPECT_EQ(ComparePlayerRecordRows(rows[c.a], rows[c.b]), c.before);
    }
}

TEST_F(PlayerRecordRowTest, aRowWithoutChildrenStillPublishesItsRecord)
{
    PlayerRecordRow* row = Row(false);
    ASSERT_NE(row, nullptr);
    row->SetRecord(2, 3, false);
    // Both properties must carry the record even though there is no child to show it.
    DataID published, tooltip;
    EXPECT_TRUE(row->GetDataIDProperty(PlayerRecordRow::kRecordProperty, published));
    EXPECT_TRUE(row->GetDataIDProperty(PlayerRecordRow::kTooltipData, tooltip));
    EXPECT_EQ(published.did, 2u);
    EXPECT_EQ(tooltip.did, 2u);
    EXPECT_EQ(row->GetCount(), 3);
}

TEST_F(PlayerRecordRowTest, clearingAnEmptyRowWritesNothing)
{
    PlayerRecordRow* row = Row(false);
    ASSERT_NE(row, nullptr);
    // Nothing was set yet, so the property must still be absent afterwards. After a real record,
    // Clear leaves the property in place and overwrites it with InvalidDID, so a reader has to
    // handle both forms of empty.
    row->Clear();
    DataID published;
    EXPECT_FALSE(row->GetDataIDProperty(PlayerRecordRow::kRecordProperty, published));
    row->SetRecord(1, 1, false);
    row->Clear();
    EXPECT_TRUE(row->GetDataIDProperty(PlayerRecordRow::kRecordProperty, published));
    EXPECT_EQ(published.did, InvalidDID);
    EXPECT_FALSE(row->HasTooltip());
}

TEST_F(PlayerRecordRowTest, theCountShowsOnlyAboveOne)
{
    PlayerRecordRow* row = Row(true);
    ASSERT_NE(row, nullptr);
    UIElement* count = row->FindDescendant(PlayerRecordRow::kCountId);
    ASSERT_NE(count, nullptr);
    row->SetVisible(true);
    // A count of 2 shows the label and a count of 1 hides it again, so the second call also proves
    // that the row updates when the record stays the same.
    row->SetRecord(1, 2, true);
    EXPECT_TRUE(count->IsVisible());
    row->SetRecord(1, 1, true);
    EXPECT_FALSE(count->IsVisible());
    auto* name = dynamic_cast<UIElement_Text*>(row->FindDescendant(0x7F02));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::u16string(name->GetText().CStr()), u"Bow");
}

TEST_F(PlayerRecordRowTest, aRowWithARecordIsATooltipHitTargetAnchoredOnItsIcon)
{
    PlayerRecordRow* row = Row(true);
    ASSERT_NE(row, nullptr);
    const auto& observed = row->GetObservedElements();
    EXPECT_NE(std::find(observed.begin(), observed.end(), row), observed.end()) << "the row observes itself";
    UIElement* icon = row->FindDescendant(PlayerRecordRow::kIconId);
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(row->HasTooltip());
    row->SetRecord(1, 1, false);
    EXPECT_TRUE(row->HasTooltip());
    // Mouse input follows the record: the flag is on while the row has one and Clear takes it off,
    // as the end of the test checks.
    EXPECT_NE(row->GetFlags2() & UIElement::kF2MouseEnabled, 0u);

    struct Case {
        // The icon sits at the row's origin, so points need no shift between the two. Its 20
        // pixels run from 0 to 19: 19,19 is inside, while x = 20 or y = -1 is outside and moves to
        // 20 / 2 = 10 on both axes.
        std::int32_t x, y, wantX, wantY;
    };
    // Inside the 20x20 icon the point stays; elsewhere on the row it goes to the icon's centre.
    for (const Case& c : {Case{5, 7, 5, 7}, Case{0, 0, 0, 0}, Case{19, 19, 19, 19}, Case{20, 5, 10, 10},
                          Case{50, 10, 10, 10}, Case{5, -1, 10, 10}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // GetTooltipAnchor changes the anchor it is given, so each case starts from a fresh one
        // that refers to the row.
        UITooltipAnchor anchor{row, c.x, c.y};
        row->GetTooltipAnchor(anchor);
        EXPECT_EQ(anchor.reference, icon);
        EXPECT_EQ(anchor.x, c.wantX);
        EXPECT_EQ(anchor.y, c.wantY);
    }

    PlayerRecordRow* bare = Row(false);
    ASSERT_NE(bare, nullptr);
    // Without an icon there is nothing to move to, so the row and the point pass through
    // unchanged.
    UITooltipAnchor anchor{bare, 50, 10};
    bare->GetTooltipAnchor(anchor);
    EXPECT_EQ(anchor.reference, bare);
    EXPECT_EQ(anchor.x, 50);
    row->Clear();
    EXPECT_EQ(row->GetFlags2() & UIElement::kF2MouseEnabled, 0u);
}

} // namespace entity_window_test

#include "game/client/ui/entities/records/PlayerRecordList.h"

namespace entity_window_test {

TEST_F(PlayerRecordRowTest, aListWithoutARecordPanelOrPlayerListsNothing)
{
    // These two belong to the list, so they are added here on top of the row properties from
    // SetUp.
    Define({{PlayerRecordList::kFilterMask, PropertyType::Bitfield32},
            {PlayerRecordList::kContextNumber, PropertyType::Int}});
    ElementDesc desc = MakeDesc(0x7F40, PlayerRecordList::kClassId, 0, 0, 100, 100);
    desc.AddChild(MakeDesc(PlayerRecordList::kListId, 7, 0, 0, 100, 100));
    auto* list = dynamic_cast<PlayerRecordList*>(world.Build(desc));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->GetListBox(), nullptr);
    EXPECT_FALSE(list->IsReady()) << "no local player yet";
    // Being shown is not enough to activate the list; this call would do so if a player existed.
    list->OnShownOnScreenChanged(true);
    EXPECT_FALSE(list->IsActive()) << "a list stays inactive until the player exists";
    EXPECT_EQ(list->GetPlayerMask(), 0u) << "no record panel above";
    // The argument has all 32 bits set, so the failure can come from the other side alone:
    // 0xFFFFFFFF & 0 is 0.
    EXPECT_FALSE(list->PassesFilter(1, 0xFFFFFFFF)) << "a filter mask of 0 shares no bit";
    EXPECT_EQ(FindPlayerRecordPanel(list), nullptr);
}

} // namespace entity_window_test
