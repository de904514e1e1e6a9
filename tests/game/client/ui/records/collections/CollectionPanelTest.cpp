// The collection panel and the active entry display: groups by category, the "new" marker of an
// entry added by notice (its replaced entry removed first), the two buttons' states, the shared
// name filter, both orders, the option check boxes, and the display following the active entry.
#include "CollectionsFixture.h"

#include <map>

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/records/collections/ActiveEntryDisplay.h"
#include "game/client/ui/records/collections/CollectionPanel.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace collections_test {

namespace cl = collections;
using C = cl::CollectionPanel;
using A = cl::ActiveEntryDisplay;

// Stands in for the game's entry scripts. The panel and the display ask it for names, categories
// and owned entries, and their requests are recorded in activated, cleared and stored. The maps
// are public, so a test can change what the scripts answer between two notices.
class FakeEntryScripts final : public cl::CollectionEntryScripts {
public:
    // The constructor registers this object globally and the destructor sets the pointer back to
    // null, so two of these must not be alive at once.
    FakeEntryScripts() { cl::SetCollectionEntryScripts(this); }
    ~FakeEntryScripts() override { cl::SetCollectionEntryScripts(nullptr); }
    StringInfo Name(WorldEntity*, DID entry) override
    {
        StringInfo name;
        // The count check comes first because names[entry] on an unknown entry would insert a null
        // pointer; such an entry gets an empty name instead.
        name.SetLiteral(RefWString(names.count(entry) ? names[entry] : u""), false);
        return name;
    }
    RefWString Description(WorldEntity*, DID entry) override { return RefWString(entry == kFox ? u"Quick" : u""); }
    DID Icon(WorldEntity*, DID) override { return InvalidDID; }
    // Hands out the entries in table order, neither by name nor by time, so any order a test sees
    // in the rows was made by the panel.
    void Owned(WorldEntity*, std::vector<std::pair<DID, double>>& out) override { out = owned; }
    void MakeActive(WorldEntity*, DID entry) override { activated.push_back(entry); }
    void ClearActive(WorldEntity*) override { ++cleared; }
    void StoreOption(WorldEntity*, const PropertyValue& value) override
    {
        // Starts as false so that the recorded pair has a defined value even if the property
        // yields no bool.
        bool on = false;
        value.GetBool(on);
        stored.emplace_back(value.GetPropertyID(), on);
    }
    std::uint32_t Category(DID entry) override { return categories.count(entry) ? categories[entry] : 0; }
    StringInfo CategoryName(std::uint32_t category) override
    {
        StringInfo name;
        // Category 1 is Beasts and any other number is Birds, including the 0 that Category
        // returns for an unknown entry.
        name.SetLiteral(RefWString(category == 1 ? u"Beasts" : u"Birds"), false);
        return name;
    }

    static constexpr DID kFox = 0x0B000001, kWolf = 0x0B000002, kOwl = 0x0B000003, kBear = 0x0B000004;
    // Only "wolf" is in lower case. Together with the capital O of "Owl" this lets the filter test
    // tell an exact match from one that ignores case.
    std::map<DID, const char16_t*> names{{kFox, u"Fox"}, {kWolf, u"wolf"}, {kOwl, u"Owl"}, {kBear, u"Bear"}};
    std::map<DID, std::uint32_t> categories{{kFox, 1}, {kWolf, 1}, {kOwl, 2}, {kBear, 1}};
    // The second number is the entry's time: by newest first the order is Fox 30, Owl 20, wolf 10.
    // Bear has a name and a category but is left out here, so tests can use it as an entry not
    // owned yet.
    std::vector<std::pair<DID, double>> owned{{kFox, 30.0}, {kWolf, 10.0}, {kOwl, 20.0}};
    std::vector<DID> activated;
    int cleared = 0;
    std::vector<std::pair<PropertyID, bool>> stored;
};

class CollectionPanelTest : public Collections {
protected:
    static constexpr DID kRows = 0x21000791;
    using F = FakeEntryScripts;

    // Prepares what a panel looks up while it is built: the property types, the row layout and the
    // key leading to it, and the player. Make must therefore be called after this has run.
    void SetUp() override
    {
        Collections::SetUp();
        Define({{C::kActiveEntry, PropertyType::UInt32}, {C::kOptionPropertyA, PropertyType::Bool},
                {C::kOptionPropertyB, PropertyType::Bool}, {C::kEntryId, PropertyType::UInt32},
                {C::kEntryName, PropertyType::StringInfo}, {C::kEntryTime, PropertyType::TimeStamp},
                {C::kGroupCategory, PropertyType::Enum}, {A::kIconProperty, PropertyType::Enum},
                {A::kNameProperty, PropertyType::Enum}, {A::kDescriptionProperty, PropertyType::Enum}, {C::kDisabled, PropertyType::Bool},
                {buttonprop::kChecked, PropertyType::Bool}});
        LayoutDesc* rows = layouts.Add(kRows);
        // The entry row carries four marker children, which the panel shows or hides, and two
        // texts. The group row below has just one text under another id, and Shown relies on that
        // difference to tell the two kinds apart.
        ElementDesc entry = uitest::MakeDesc(C::kEntryRow, 14, 0, 0, 200, 20);
        for (UIElementID id : {C::kActiveChild, C::kIconChild, C::kSelectedChild, C::kNewChild})
            entry.AddChild(uitest::MakeDesc(id, 14, 0, 0, 10, 10));
        entry.AddChild(uitest::MakeDesc(C::kNameChild, 16, 20, 0, 100, 20));
        entry.AddChild(uitest::MakeDesc(C::kDescriptionChild, 16, 120, 0, 80, 20));
        rows->AddElement(entry);
        ElementDesc group = uitest::MakeDesc(C::kGroupRow, 14, 0, 0, 200, 20);
        group.AddChild(uitest::MakeDesc(0x7B51, 16, 0, 0, 200, 20));
        rows->AddElement(group);
        // The panel finds its rows' layout through this key, so kRowLayoutKey has to lead to the
        // same DID the layout was added under.
        MapKeys({{C::kRowLayoutKey, kRows}}, {});
        MakePlayer();
    }
    // Builds a panel with the children it works with. The result is null if the build fails or
    // yields another class, so each test asserts on it before using it.
    C* Make()
    {
        ElementDesc desc = uitest::MakeDesc(0x7B50, C::kClassId, 0, 0, 400, 300);
        desc.AddChild(uitest::MakeDesc(C::kTree, UIElement_TreeView::kClassNumber, 0, 40, 300, 200));
        for (UIElementID id : {C::kActivateButton, C::kClearButton, C::kOptionA, C::kOptionB, C::kExpandAll, C::kCollapseAll}) {
            ElementDesc button = uitest::MakeDesc(id, 9, 0, 0, 40, 14);
            uitest::AddStates(button, {C::kOptionOn, C::kOptionOff});
            desc.AddChild(button);
        }
        desc.AddChild(MenuDesc(C::kSortMenu));
        desc.AddChild(uitest::MakeDesc(C::kFilterField, 16, 0, 20, 100, 14));
        UIElement* built = world.Build(desc);
        return built != nullptr ? dynamic_cast<C*>(built) : nullptr;
    }
    // The shown rows under each group, group names first, after the tree's layout.
    static std::vector<std::u16string> Shown(C* panel)
    {
        UIElement_TreeView* tree = panel->GetTree();
        // Rows are read only after a layout, so that pending changes of order and visibility are
        // in place.
        tree->Layout();
        std::vector<std::u16string> out;
        for (std::int32_t i = 0; i < tree->GetItemCount(); ++i) {
            UIElement* row = tree->GetItem(i);
            if (!row->IsVisible()) continue;
            UIElement* name = row->FindDescendant(C::kNameChild);
            // A row without a name child is a group row, whose text sits in child 0x7B51. Group
            // and entry names thus land in one list, as in Beasts, Fox, wolf, Birds, Owl.
            out.push_back(Text(name != nullptr ? name : row->FindDescendant(0x7B51)));
        }
        return out;
    }
    static bool ChildShown(UIElement* row, UIElementID id)
    {
        // A missing row or child counts as not shown. An EXPECT_FALSE on this therefore also
        // passes when the row does not exist, so tests check the row itself where that matters.
        UIElement* child = row != nullptr ? row->FindDescendant(id) : nullptr;
        return child != nullptr && child->IsVisible();
    }
    static bool Disabled(C* panel, UIElementID id) { return IsElementDisabled(panel->FindDescendant(id)); }
    // Plays the server's part in a change of the active entry. The property is written before the
    // notice goes out, so a listener that reads the player on the notice already finds the new
    // value.
    void SetActive(DID entry)
    {
        PropertyValue active(C::kActiveEntry);
        active.SetUInt(entry);
        EntityProperties::Set(player, active);
        ECM_Game02::SendNoticeToSource_100001C6(AsNoticeEntity(player), static_cast<std::int32_t>(entry), nullptr);
    }
    // Sets the text and then sends the change message by hand, which is what makes the panel read
    // the field and apply the filter.
    void Filter(C* panel, const char16_t* text)
    {
        auto* field = dynamic_cast<UIElement_Text*>(panel->FindDescendant(C::kFilterField));
        field->SetLiteralText(RefWString(text));
        Send(*panel, C::kTextChanged, field);
    }

    // As a member it is registered before SetUp runs and stays registered until after TearDown, so
    // panels find the scripts during their whole life.
    FakeEntryScripts scripts;
};

TEST_F(CollectionPanelTest, entriesAreGroupedByCategoryAndSortedByName)
{
    C* panel = Make();
    ASSERT_NE(panel, nullptr);
    // GetRowCount counts entries without the group rows: 3 here, while the shown list has 5 lines
    // with Beasts and Birds.
    EXPECT_EQ(panel->GetRowCount(), 3u);
    EXPECT_EQ(Shown(panel), (std::vector<std::u16string>{u"Beasts", u"Fox", u"wolf", u"Birds", u"Owl"}));
    EXPECT_FALSE(ChildShown(panel->FindRow(F::kFox), C::kNewChild)) << "the first fill marks nothing new";
}

TEST_F(CollectionPanelTest, anEntryAddedByNoticeReplacesItsPredecessorAndIsMarkedNewUntilSelected)
{
    C* panel = Make();
    ASSERT_NE(panel, nullptr);
    // The notice carries the new entry, its time and the entry it replaces. Wolf's row has to go
    // and Bear's to appear in the same step.
    ECM_Game02::SendNoticeToSource_1000015B(AsNoticeEntity(player), F::kBear, 40.0, F::kWolf);
    EXPECT_EQ(panel->FindRow(F::kWolf), nullptr);
    UIElement* bear = panel->FindRow(F::kBear);
    ASSERT_NE(bear, nullptr);
    EXPECT_TRUE(ChildShown(bear, C::kNewChild));
    // Bear has the latest time, 40, yet stands first among the Beasts because of its name: the
    // order by name is the one in force at the start.
    EXPECT_EQ(Shown(panel), (std::vector<std::u16string>{u"Beasts", u"Bear", u"Fox", u"Birds", u"Owl"}));
    // Send fills only param1, while the selected row travels in param2. This message therefore
    // names no row, and the one that really selects Bear is put together by hand below.
    Send(*panel, C::kSelection, panel->GetTree(), 0);
    UIMessage select;
    select.type = C::kSelection;
    select.target = panel->GetTree();
    select.param2 = reinterpret_cast<std::uintptr_t>(bear);
    panel->HandleMessage(select);
    EXPECT_EQ(panel->GetSelectedRow(), bear);
    EXPECT_FALSE(ChildShown(bear, C::kNewChild));
    EXPECT_TRUE(ChildShown(bear, C::kSelectedChild));
    // Removing the selected entry must also drop the selection, or the panel would keep a pointer
    // to a row that is gone.
    ECM_Game02::SendNoticeToSource_10000049(AsNoticeEntity(player), F::kBear);
    EXPECT_EQ(panel->FindRow(F::kBear), nullptr);
    EXPECT_EQ(panel->GetSelectedRow(), nullptr);
}

TEST_F(CollectionPanelTest, theButtonsFollowTheSelectionAndTheActiveEntry)
{
    C* panel = Make();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(Disabled(panel, C::kClearButton)) << "no active entry";
    EXPECT_TRUE(Disabled(panel, C::kActivateButton)) << "nothing selected";
    panel->SelectRow(panel->FindRow(F::kFox));
    EXPECT_FALSE(Disabled(panel, C::kActivateButton));
    // The press only asks the scripts to activate the entry; the fake records it and leaves the
    // player alone. SetActive then supplies the change, and only that moves the buttons and the
    // active marker.
    Send(*panel, C::kPressed, panel->FindDescendant(C::kActivateButton));
    EXPECT_EQ(scripts.activated, std::vector<DID>{F::kFox});
    SetActive(F::kFox);
    // Activating needs a selected entry other than the active one, and clearing needs an active
    // entry. With Fox both selected and active, the first button turns off and the second turns
    // on.
    EXPECT_TRUE(Disabled(panel, C::kActivateButton)) << "the selected entry is the active one";
    EXPECT_FALSE(Disabled(panel, C::kClearButton));
    EXPECT_TRUE(ChildShown(panel->FindRow(F::kFox), C::kActiveChild));
    EXPECT_FALSE(ChildShown(panel->FindRow(F::kOwl), C::kActiveChild));
    Send(*panel, C::kPressed, panel->FindDescendant(C::kClearButton));
    EXPECT_EQ(scripts.cleared, 1);
}

TEST_F(CollectionPanelTest, theSharedFilterKeepsRowsContainingItsTextAndEmptyShowsAll)
{
    C* panel = Make();
    ASSERT_NE(panel, nullptr);
    Filter(panel, u"o");
    // "Fox" and "wolf" contain a small o, "Owl" only a capital one. The Birds group row stays
    // although none of its entries is left.
    EXPECT_EQ(Shown(panel), (std::vector<std::u16string>{u"Beasts", u"Fox", u"wolf", u"Birds"})) << "case matters";
    // The filter is read through the class, not through a panel, so it outlives this panel. The
    // empty text at the end of the test also leaves it empty for later tests.
    EXPECT_EQ(std::u16string(C::GetSharedFilter().GetView()), u"o");
    Filter(panel, u"Ow");
    EXPECT_EQ(Shown(panel), (std::vector<std::u16string>{u"Beasts", u"Birds", u"Owl"}));
    Filter(panel, u"");
    EXPECT_EQ(Shown(panel), (std::vector<std::u16string>{u"Beasts", u"Fox", u"wolf", u"Birds", u"Owl"}));
}

TEST_F(CollectionPanelTest, theTimeOrderPutsTheNewestFirst)
{
    // Added before Make, because the panel reads the owned entries when it is first filled. Bear
    // shares time 20 with Owl but belongs to another group, so the tie does not affect the order.
    scripts.owned.push_back({F::kBear, 20.0});
    C* panel = Make();
    ASSERT_NE(panel, nullptr);
    UIElement_Menu* sort = dynamic_cast<UIElement_Menu*>(panel->FindDescendant(C::kSortMenu));
    ASSERT_EQ(sort->GetItemCount(), 2);
    // Item 1 is the order by time. Selecting it does not by itself tell the panel, so the choice
    // message follows.
    sort->SelectItem(sort->GetItem(1), false);
    Send(*panel, C::kChoice, sort);
    const std::vector<std::u16string> shown = Shown(panel);
    ASSERT_EQ(shown.size(), 6u);
    // Beasts come out as Fox 30, Bear 20, wolf 10. By name Bear would be at index 1, so this line
    // is the one that proves the order changed.
    EXPECT_EQ(shown[1], u"Fox");
    EXPECT_EQ(shown[3], u"wolf");
}

TEST_F(CollectionPanelTest, theOptionBoxesShowAndStoreThePlayersOptions)
{
    C* panel = Make();
    ASSERT_NE(panel, nullptr);
    // Writing the player's property is enough to update the box; no notice is sent.
    gameuitest::GameUIEntityWorld::SetBool(player, C::kOptionPropertyA, true);
    gameuitest::GameUIEntityWorld::SetBool(player, C::kOptionPropertyB, false);
    EXPECT_EQ(panel->FindDescendant(C::kOptionA)->GetState(), C::kOptionOn);
    EXPECT_EQ(panel->FindDescendant(C::kOptionB)->GetState(), C::kOptionOff);
    Send(*panel, C::kPressed, panel->FindDescendant(C::kOptionA));
    Send(*panel, C::kPressed, panel->FindDescendant(C::kOptionB));
    // The messages are sent without a real click, so neither box has switched. What is stored is
    // the state each one shows: on gives true for A, off gives false for B.
    EXPECT_EQ(scripts.stored, (std::vector<std::pair<PropertyID, bool>>{{C::kOptionPropertyA, true}, {C::kOptionPropertyB, false}}));
}

TEST_F(CollectionPanelTest, theShowNoticeSelectsItsEntryAndTheChangedNoticeRereadsEveryName)
{
    C* panel = Make();
    ASSERT_NE(panel, nullptr);
    ECM_Game95::SendNotice_10000283(F::kOwl);
    EXPECT_EQ(panel->GetSelectedRow(), panel->FindRow(F::kOwl));
    EXPECT_TRUE(ChildShown(panel->FindRow(F::kOwl), C::kSelectedChild));
    // Bear has a name in the scripts but no row, so the request finds nothing to select and Owl
    // stays selected.
    ECM_Game95::SendNotice_10000283(F::kBear);
    EXPECT_EQ(panel->GetSelectedRow(), panel->FindRow(F::kOwl)) << "an entry not owned changes nothing";
    // Changing the table alone does not reach the row, which holds the text it was given; the
    // notice makes the panel ask for the names again.
    scripts.names[F::kOwl] = u"Snowy owl";
    ECM_Game02::SendNoticeToSource_100001E5(AsNoticeEntity(player));
    EXPECT_EQ(Text(panel->FindRow(F::kOwl)->FindDescendant(C::kNameChild)), u"Snowy owl");
}

TEST_F(CollectionPanelTest, theDisplayShowsTheActiveEntryAndClearsWithoutOne)
{
    ElementDesc desc = uitest::MakeDesc(0x7B60, A::kClassId, 0, 0, 200, 60);
    desc.AddChild(uitest::MakeDesc(0x7B61, 14, 0, 0, 20, 20));
    desc.AddChild(uitest::MakeDesc(0x7B62, 16, 20, 0, 100, 20));
    desc.AddChild(uitest::MakeDesc(0x7B63, 16, 20, 20, 100, 20));
    // The display finds its parts through these properties, each of which holds the element id of
    // a child. The values must match the ids of the three children added above.
    desc.properties.SetEnum(A::kIconProperty, 0x7B61);
    desc.properties.SetEnum(A::kNameProperty, 0x7B62);
    desc.properties.SetEnum(A::kDescriptionProperty, 0x7B63);
    auto* display = dynamic_cast<A*>(world.Build(desc));
    ASSERT_NE(display, nullptr);
    ASSERT_NE(display->GetNameText(), nullptr);
    ASSERT_NE(display->GetIconHolder(), nullptr);
    EXPECT_EQ(Text(display->GetNameText()), u"");
    SetActive(F::kFox);
    EXPECT_EQ(display->GetActiveEntry(), F::kFox);
    EXPECT_EQ(Text(display->GetNameText()), u"Fox");
    EXPECT_EQ(Text(display->GetDescriptionText()), u"Quick");
    // InvalidDID as the active entry means there is none, and both texts must then be emptied
    // rather than keep Fox's.
    SetActive(InvalidDID);
    EXPECT_EQ(Text(display->GetNameText()), u"");
    EXPECT_EQ(Text(display->GetDescriptionText()), u"");
}

} // namespace collections_test
