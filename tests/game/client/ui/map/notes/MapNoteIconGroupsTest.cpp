/*
 * Checks how map icons that share a cell form a group in which one icon, the head, is shown for
 * all of them. Icons made by the fixture carry flags and a UI element; adding them to a group and
 * then applying a type filter or priority mask picks the head, and the tests read the result from
 * the elements' visibility. Further tests evaluate a note's conditions, which can also hide an
 * icon, and build the combined text of a stack. The filter has to be set before the texts are
 * built, because it decides whose text is included.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/map/notes/MapNoteIconGroups.h"
#include "support/gameui/GameUITestKit.h"

namespace mapnoteicongroups_test {

class MapNoteIconGroupsTest : public ::testing::Test {
protected:
    // An icon whose panel and condition bits are set, so the head bit alone decides.
    std::shared_ptr<MapNoteIcon> Icon(UIElementID id, bool head)
    {
        auto icon = std::make_shared<MapNoteIcon>();
        icon->element = ui.Plain(id, 0, 0, 8, 8);
        icon->flags = 0x15 | (head ? MapNoteIcon::kGroupHead : 0);
        // The element's visibility is brought in line with the flags by hand, because Shown reads
        // the element and must be right before any group has touched the icon.
        icon->element->SetVisible(icon->IsShown());
        icons.push_back(icon);
        return icon;
    }
    // Every icon added here lands in cell 3, 4 and so joins one stack. The 64-bit type is split
    // into halves: 0x100000000 becomes low 0 and high 1.
    void Add(const std::shared_ptr<MapNoteIcon>& icon, std::uint64_t type)
    {
        groups.AddIcon(icon->element, static_cast<std::uint32_t>(type), static_cast<std::uint32_t>(type >> 32), 3, 4,
                       icon);
    }
    // The order is that in which Icon created the icons, not their order inside a group, so a
    // result stays comparable when a group rearranges its entries.
    std::vector<bool> Shown() const
    {
        std::vector<bool> out;
        for (const auto& icon : icons)
            out.push_back(icon->element->IsVisible());
        return out;
    }

    // Members are destroyed in reverse order, so the icons and groups go before the UI world that
    // made their elements.
    gameuitest::GameUIElementWorld ui;
    MapNoteIconGroups groups;
    std::vector<std::shared_ptr<MapNoteIcon>> icons;
};

TEST_F(MapNoteIconGroupsTest, typeOneCountsAsThreeAndHighBitsPassOnlyThroughTheHighFilter)
{
    struct Case {
        std::uint64_t type;
        std::uint32_t low, high;
        bool passes;
    };
    // Type 1 is treated as 3, so it passes the filter 0x2 (3 & 2 = 2) but not 0x4 (3 & 4 = 0). A
    // type with only high bits fails even a low filter of all ones and needs a matching bit in the
    // high filter.
    const Case cases[] = {{1, 0x2, 0, true},
                          {1, 0x1, 0, true},
                          {3, 0x2, 0, true},
                          {1, 0x4, 0, false},
                          {0x100000000ull, 0xFFFFFFFF, 0, false},
                          {0x100000000ull, 0, 1, true}};
    UIElementID id = 0x22B71000;
    for (const Case& c : cases) {
        // A new group set for each case keeps the icons of earlier cases from competing for the
        // head.
        MapNoteIconGroups one;
        const auto head = Icon(id++, true);
        const auto tested = Icon(id++, false);
        // This shown head puts the tested icon behind it, unshown. Its type passes only the filter
        // of all ones, so in the passing cases the tested icon is the sole candidate and must be
        // promoted by the filter.
        one.AddIcon(head->element, 0x80000000u, 0, 1, 1, head);
        one.AddIcon(tested->element, static_cast<std::uint32_t>(c.type), static_cast<std::uint32_t>(c.type >> 32), 1, 1,
                    tested);
        one.SetTypeFilter(c.low, c.high);
        EXPECT_EQ(tested->IsShown(), c.passes) << c.type << " " << c.low << " " << c.high;
    }
}

TEST_F(MapNoteIconGroupsTest, withoutPriorityTheLastPassingEntryLeadsAndTheOldHeadIsHidden)
{
    const auto a = Icon(0x22B71101, true), b = Icon(0x22B71102, false), c = Icon(0x22B71103, false);
    Add(a, 2);
    Add(b, 2);
    Add(c, 4);
    // Adding to a group whose head is shown leaves that head in place, although b and c came
    // later.
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
    groups.SetTypeFilter(0xFF, 0);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));
    groups.SetTypeFilter(0x2, 0);
    // Now c fails with 4 & 2 = 0, and of a and b, which both pass, b is still the later entry.
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(groups.IsGroupHead(b->element, 3, 4, b.get()));
    EXPECT_FALSE(groups.IsGroupHead(a->element, 3, 4, a.get()));
    // Nothing was added at 9, 9, and an icon without a group there counts as its own head. A null
    // element never does, as the next check shows.
    EXPECT_TRUE(groups.IsGroupHead(b->element, 9, 9, b.get()));
    EXPECT_FALSE(groups.IsGroupHead(nullptr, 3, 4, nullptr));
}

TEST_F(MapNoteIconGroupsTest, theFirstPassingEntryWithAPriorityBitLeads)
{
    const auto a = Icon(0x22B71201, true), b = Icon(0x22B71202, false), c = Icon(0x22B71203, false),
               d = Icon(0x22B71204, false);
    Add(a, 2);
    Add(b, 0x12);
    Add(c, 0x12);
    Add(d, 2);
    // Without the mask d, the last passing entry, would lead. With it b wins, since 0x12 & 0x10 is
    // not 0, and c has the same bit but comes later.
    groups.SetPriorityMask(0x10);
    groups.ReapplyTypeFilter();
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false, false}));
    // A new icon with a priority bit goes in front and hides the head.
    const auto e = Icon(0x22B71205, true);
    // Adding is enough here, with no new filter pass, and the newcomer displaces b although b has
    // a priority bit as well.
    Add(e, 0x10);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, false, true}));
}

TEST_F(MapNoteIconGroupsTest, anIconAddedOnAHiddenHeadGoesInFrontUnshownAndRemovalFindsItsElement)
{
    const auto a = Icon(0x22B71301, false), b = Icon(0x22B71302, false);
    Add(a, 2);
    Add(b, 2);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false}));
    // Being head is a matter of place in the group, not of visibility: b leads while both icons
    // are hidden.
    EXPECT_TRUE(groups.IsGroupHead(b->element, 3, 4, b.get()));
    groups.RemoveIcon(b->element, 2, 0, 3, 4);
    // Removing the same icon again finds no matching element and must leave a alone, so the size
    // stays 1.
    groups.RemoveIcon(b->element, 2, 0, 3, 4);
    EXPECT_EQ(groups.GetGroupSize(3, 4), 1u);
    groups.ClearGroups();
    EXPECT_EQ(groups.GetGroupSize(3, 4), 0u);
    // The two are the local a and the fixture's icons list; a group still holding the icon would
    // make it 3.
    EXPECT_EQ(a.use_count(), 2); // the test's two references alone
}

// A note whose conditional entries name condition values 5, 6 and 7, each with its own DataIDs.
TEST_F(MapNoteIconGroupsTest, conditionsStopAtTheFirstHoldingEntryAndDriveTheConditionBit)
{
    constexpr PropertyID kElement = 0x22B7F001;
    const std::pair<PropertyID, PropertyType> defs[] = {{MapNoteIconGroups::kConditionalEntries, PropertyType::Struct},
                                                        {MapNoteIconGroups::kConditionList, PropertyType::Array},
                                                        {kElement, PropertyType::Struct},
                                                        {0x1000168f, PropertyType::UInt32},
                                                        {0x10001691, PropertyType::UInt32},
                                                        {0x56, PropertyType::UInt32},
                                                        {0x75d, PropertyType::UInt32}};
    for (const auto& [id, type] : defs)
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
    PropertyValue list(MapNoteIconGroups::kConditionList);
    list.MakePayloadUnique();
    // The value 5 sits under a different property from 6 and 7, so the list mixes both kinds of
    // condition. The DataIDs are derived from the value, which shows the chosen entry: 6 gives
    // 0x106 and 0x206.
    for (std::uint32_t value : {5u, 6u, 7u}) {
        PropertyValue element(kElement);
        element.GetWritableSubCollection()->SetUInt(value == 5 ? 0x1000168f : 0x10001691, value);
        element.GetWritableSubCollection()->SetUInt(0x56, 0x100 + value);
        element.GetWritableSubCollection()->SetUInt(0x75d, 0x200 + value);
        list.Append(element);
    }
    PropertyValue entries(MapNoteIconGroups::kConditionalEntries);
    entries.GetWritableSubCollection()->Set(list);
    MapNoteView note;
    note.properties.Set(entries);

    const auto icon = Icon(0x22B71401, true);
    // The bit 0x10, which Icon sets in every icon, is left out, so the evaluation has to supply it
    // for the icon to count as shown.
    icon->flags = 0x07;
    std::array<DataID, 4> out{};
    StringInfo text;
    const auto holdsFrom = [](std::uint32_t first) {
        // The threshold is captured by value because the returned lambda is called after holdsFrom
        // has returned. A value that cannot be read as an unsigned integer counts as not holding.
        return [first](const PropertyValue& v) {
            std::uint32_t value = 0;
            return v.GetUInt(value) && value >= first;
        };
    };
    EXPECT_TRUE(MapNoteIconGroups::EvaluateIconConditions(*icon, note, holdsFrom(6), out, text));
    EXPECT_EQ(out[0].did, 0x106u); // 6 holds first; 7 would hold too
    EXPECT_EQ(out[3].did, 0x206u);
    EXPECT_FALSE(out[1].IsValid());
    EXPECT_TRUE(icon->element->IsVisible());
    // No entry reaches 9, so the call returns false and hides the element that was visible a
    // moment ago.
    EXPECT_FALSE(MapNoteIconGroups::EvaluateIconConditions(*icon, note, holdsFrom(9), out, text));
    EXPECT_FALSE(icon->element->IsVisible());

    icon->flags = 0x17;
    // The predicate would accept any value here, so the false result comes from the note having no
    // entries to ask about.
    EXPECT_FALSE(MapNoteIconGroups::EvaluateIconConditions(*icon, MapNoteView(), holdsFrom(0), out, text));
    EXPECT_EQ(icon->flags, 0x17u); // no conditional entries: flags untouched
}

// The stacked icons' hover text: every icon of a stack of two or more carries the passing icons'
// texts, each once, one a line; a lone icon keeps its own.
TEST_F(MapNoteIconGroupsTest, aStacksIconsCarryThePassingIconsTextsOnceEachAndALoneIconKeepsItsOwn)
{
    MasterProperty::Get()->AddDefinition(
        proptest::MakeDefinition(MapNoteIconGroups::kTextProperty, PropertyType::StringInfo));
    const auto withText = [&](UIElementID id, const char16_t* text) {
        // None of these icons starts as head, so the stack shows nothing until the filter chooses
        // one.
        const auto icon = Icon(id, false);
        UIElement* child = ui.Plain(MapNoteIconGroups::kTextElementId, 0, 0, 8, 8, icon->element);
        if (text != nullptr) {
            RefWString raw;
            raw.Append(text);
            StringInfo info;
            info.SetRawLiteral(raw);
            EXPECT_TRUE(child->SetStringInfoProperty(MapNoteIconGroups::kTextProperty, info));
        }
        return icon;
    };
    const auto a = withText(0x22B71501, u"Well"), b = withText(0x22B71502, u"Forge"),
               c = withText(0x22B71503, u"Well"), d = withText(0x22B71504, nullptr),
               hidden = withText(0x22B71505, u"Secret"), alone = withText(0x22B71506, u"Inn");
    Add(a, 2);
    Add(b, 2);
    Add(c, 2);
    Add(d, 2);
    Add(hidden, 8);
    groups.AddIcon(alone->element, 2, 0, 9, 9, alone);
    groups.SetTypeFilter(0x2, 0);
    groups.BuildGroupTexts();

    const auto carried = [](const std::shared_ptr<MapNoteIcon>& icon) {
        StringInfo text = icon->element->FindDescendant(MapNoteIconGroups::kTextElementId)->GetText();
        text.Resolve(true, false);
        return std::u16string(text.GetText(false).GetView());
    };
    // a and c share one text, so it appears once; d has none and adds no blank line; hidden fails
    // the filter with 8 & 2 = 0, so its text is left out, yet its icon still receives the combined
    // text.
    for (const auto& icon : {a, b, c, d, hidden})
        EXPECT_EQ(carried(icon), u"Well\nForge") << icon->element->GetElementID();
    // The icon's own text was stored only as a property, so an empty element text shows that
    // building the texts wrote nothing to it.
    EXPECT_TRUE(alone->element->FindDescendant(MapNoteIconGroups::kTextElementId)->GetText().IsEmpty())
        << "a lone icon's text is left as it was";
}

} // namespace mapnoteicongroups_test
