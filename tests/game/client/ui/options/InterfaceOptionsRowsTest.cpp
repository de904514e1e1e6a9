// The interface tab's rows against a list written out by hand from its description: order,
// kind, binding, flag bits and player notices; the scale group after the window settings; the
// two dependency rules; and the tokens that equal the NameHash of their texts.
#include <gtest/gtest.h>

#include <vector>

#include "../../../../engine/client/ui/uicontrol/ControlTestSupport.h"
#include "../../../../engine/client/ui/uielement/UITestSkins.h"
#include "core/string/NameHash.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/options/pages/gmInterfaceOptionsPage.h"
#include "game/client/ui/options/widgets/gmOptionCheckBox.h"
#include "game/client/ui/options/widgets/gmOptionDropDown.h"
#include "game/client/ui/options/widgets/gmOptionScaleStepper.h"
#include "game/client/ui/options/widgets/gmOptionSlider.h"
#include "game/client/ui/options/widgets/gmOptionTextDropDown.h"
#include "game/client/ui/options/widgets/gmOptionToggleButton.h"
#include "OptionsTestServices.h"

namespace interfacerows_test {

// Choice and List are checked in the same way and differ just for the reader. Flag is a check box
// for one bit, Box one for a whole property or console variable.
enum class R { Choice, Flag, Box, Slider, List, Info, Names };

// What the order test compares for one row. Several rows have the binding 0, so such a row is
// identified by its place in the list and its kind, not by the binding.
struct Row {
    R kind;
    std::uint32_t binding; // the player property, or 0 for a console variable
    std::uint32_t mask;    // flag rows
    bool notify;
};

// The one property that all the flag rows share; each of them is told apart by its own mask bit.
constexpr std::uint32_t F = 0x1000087A;

// Written from the page's description, section by section.
const std::vector<Row> kExpected = {
    // 15 shared-choice rows.
    {R::Choice, 0x1000318F, 0, true}, {R::Choice, 0x10003160, 0, true}, {R::Choice, 0x1000318C, 0, true},
    {R::Choice, 0x10003190, 0, true}, {R::Choice, 0x10003191, 0, true}, {R::Choice, 0x1000318D, 0, true},
    {R::Choice, 0x1000318E, 0, true}, {R::Choice, 0x100032AE, 0, true}, {R::Choice, 0x100032B0, 0, true},
    {R::Choice, 0x100032AF, 0, true}, {R::Choice, 0x100032B2, 0, true}, {R::Choice, 0x100032B1, 0, true},
    {R::Choice, 0x10003A0A, 0, true}, {R::Choice, 0x10003A09, 0, true}, {R::Choice, 0x10004983, 0, true},
    // Section 1.
    {R::Flag, F, 0x1000, true}, {R::Slider, 0, 0, false}, {R::Slider, 0, 0, false}, {R::Flag, F, 0x2000, true},
    {R::Flag, F, 0x200000, false}, {R::Flag, F, 0x400000, false}, {R::Flag, F, 0x20, true}, {R::Flag, F, 0x100, true},
    {R::Flag, F, 0x400, true}, {R::Box, 0x100015A5, 0, false}, {R::Box, 0x100015A6, 0, false},
    {R::Flag, F, 0x40, true}, {R::Flag, F, 0x200, true}, {R::Flag, F, 0x800000, true}, {R::Flag, F, 0x1000000, true},
    {R::Flag, F, 0x800, true}, {R::Flag, F, 0x4, true}, {R::Flag, F, 0x2, true}, {R::Flag, F, 0x20000, true},
    {R::Flag, F, 0x10000, true}, {R::Flag, F, 0x80000, true}, {R::Flag, F, 0x8000, true}, {R::Flag, F, 0x100000, true},
    {R::Flag, F, 0x1, true}, {R::Flag, F, 0x10, true}, {R::Box, 0x10001284, 0, true}, {R::Box, 0, 0, false},
    {R::Box, 0x10000EDE, 0, true}, {R::Flag, F, 0x8, true}, {R::Flag, F, 0x80, true}, {R::Box, 0x10004DED, 0, false},
    // Section 2.
    {R::Box, 0x10001632, 0, true}, {R::Box, 0x10001633, 0, true}, {R::Box, 0x10001635, 0, true},
    {R::Box, 0x10001634, 0, true}, {R::Box, 0x10001963, 0, false}, {R::Box, 0x100062DF, 0, false},
    // Section 3.
    {R::Slider, 0, 0, false}, {R::Box, 0x1000147C, 0, false}, {R::Box, 0x10000041, 0, true}, {R::Box, 0x10000EDA, 0, true},
    // Section 4.
    {R::Box, 0x10001396, 0, true}, {R::Box, 0x10000790, 0, false}, {R::Box, 0x100019FA, 0, false},
    {R::Box, 0x10005F1E, 0, false}, {R::Box, 0x100016DA, 0, false}, {R::Info, 0x10001611, 0, false},
    {R::Box, 0x1000156E, 0, true}, {R::Info, 0x10005ECA, 0, false}, {R::List, 0x1000302B, 0, true},
    {R::Box, 0x10000DDE, 0, true},
    // Sections 5 and 6.
    {R::Box, 0x10002A3B, 0, true}, {R::Box, 0x10002B8E, 0, true}, {R::Box, 0x10002B8F, 0, true},
    {R::Box, 0x10003BC9, 0, false},
    // Section 7.
    {R::Names, 0x100003E4, 0, false}, {R::Box, 0x10000040, 0, false}, {R::Box, 0x100016AF, 0, false},
    {R::Box, 0x100016FA, 0, false}, {R::Box, 0x1000173E, 0, false}, {R::Box, 0, 0, false},
    {R::Box, 0x100029C4, 0, false}, {R::Box, 0x100029C9, 0, false}, {R::Box, 0x100018F4, 0, false},
    {R::Box, 0x10001D25, 0, false}, {R::Box, 0x100050F9, 0, false}, {R::Box, 0x10005018, 0, false},
    {R::Box, 0x100029D5, 0, true}, {R::List, 0x10003020, 0, true}, {R::Box, 0x10004C88, 0, false},
    // Section 9 (after the scale group of section 8).
    {R::Box, 0x10005645, 0, false},
};

// The row of the page bound to the property (the first one), as its index among the widgets.
std::size_t IndexOf(const gmOptionsPage& page, std::uint32_t property)
{
    // The first match wins, so this suits properties that a single row is bound to; for the shared
    // flag property it would give the first flag row. When nothing matches, the test is marked as
    // failed and 0 is returned, so the caller goes on with the first row and needs no check of its
    // own.
    const auto& widgets = page.GetWidgets();
    for (std::size_t i = 0; i < widgets.size(); ++i)
        if (widgets[i]->GetBoundProperty() == property) return i;
    ADD_FAILURE() << "no row bound to " << std::hex << property;
    return 0;
}

// Wraps a plain text as a literal, for records whose names do not come from a string table.
StringInfo EntryTextOf(const char16_t* text)
{
    StringInfo info;
    info.SetLiteral(RefWString(text), false);
    return info;
}

bool IsKind(gmOptionWidget& widget, R kind)
{
    switch (kind) {
    case R::Flag: return dynamic_cast<gmOptionFlagCheckBox*>(&widget) != nullptr;
    // The flag class is ruled out explicitly, so a row on a single bit cannot pass for one that
    // holds a whole property.
    case R::Box: return widget.AsCheckBox() != nullptr && dynamic_cast<gmOptionFlagCheckBox*>(&widget) == nullptr;
    case R::Slider: return dynamic_cast<gmOptionSlider*>(&widget) != nullptr;
    case R::Choice:
    // Shared by both kinds: the page's choice rows and its ordinary lists are drop-downs alike,
    // and their bindings tell them apart.
    case R::List: return widget.AsDropDown() != nullptr;
    case R::Info: return dynamic_cast<gmOptionToggleButton*>(&widget) != nullptr;
    case R::Names: return widget.AsTextDropDown() != nullptr;
    }
    return false;
}

// Sets up a window, a panel and an empty list box, and offers one scale entry. That entry is the
// reason why the page has one scale slider next to the stepper.
class InterfaceRows : public controltest::ControlTest {
protected:
    InterfaceRows()
    {
        window = Plain(600, 600, 0x100004CB);
        UIElement* panel = Plain(300, 300, 0x100004D8, window);
        Make<UIElement_ListBox>(300, 300, gmOptionsPage::kListId, panel);
        // Set before a test builds its page, because the scale group is made together with the
        // other rows.
        services.scales = {{0x51, 0x10005001, 0.5f, 2.0f, 16}};
    }
    NoticeTestSources sources;
    optionstest::FakeOptionsServices services;
    optionstest::OptionsTestSettings settings;
    UIMainFramework owner;
    UIElement* window = nullptr;
};

TEST_F(InterfaceRows, theRowsFollowTheHandWrittenListWithTheScaleGroupBeforeTheLastRow)
{
    gmInterfaceOptionsPage page(&owner, window, 0x100004D8, true);
    const auto& widgets = page.GetWidgets();
    // The stepper and its one slider stand between the window settings and the LED row.
    ASSERT_EQ(widgets.size(), kExpected.size() + 2);
    // i walks the hand-written list and w the widgets. They agree up to the last entry, where the
    // scale group stands in between. The list has 86 entries: at i = 85 the stepper is widget 85,
    // its slider is 86 and the last row is 87.
    for (std::size_t i = 0, w = 0; i < kExpected.size(); ++i, ++w) {
        if (i == kExpected.size() - 1) {
            // Just the stepper's class is checked here; its slider is skipped and is covered by
            // the size comparison above.
            EXPECT_NE(dynamic_cast<gmOptionScaleStepper*>(widgets[w].get()), nullptr);
            w += 2;
        }
        gmOptionWidget& widget = *widgets[w];
        const Row& row = kExpected[i];
        EXPECT_TRUE(IsKind(widget, row.kind)) << "row " << i + 1;
        // Rows for a console variable report 0 here, as the hand-written list has it.
        EXPECT_EQ(widget.GetBoundProperty(), row.binding) << "row " << i + 1;
        EXPECT_EQ(widget.IsNotifyingPlayer(), row.notify) << "row " << i + 1;
        // The mask is compared for flag rows alone, as the other kinds have none; IsKind has
        // already looked at the class that the cast relies on.
        if (row.kind == R::Flag) {
            EXPECT_EQ(dynamic_cast<gmOptionFlagCheckBox&>(widget).GetMask(), row.mask) << "row " << i + 1;
        }
    }
}

TEST_F(InterfaceRows, theFlagRowsTakeTheHashesOfTheirTokensAndTheVitalTextChoicesAreOneToThree)
{
    gmInterfaceOptionsPage page(&owner, window, 0x100004D8, true);
    const auto& widgets = page.GetWidgets();
    StringInfo label, tooltip;
    // Index 15 is the first row after the fifteen choice rows, the flag row with the mask 0x1000.
    widgets[15]->GetLabel(label);
    EXPECT_EQ(label.GetToken(), NameHash("ID_Options_AllFloatingNames"));
    EXPECT_EQ(widgets[15]->GetTooltip().GetToken(), NameHash("ID_Options_AllFloatingNames_TT"));
    // Index 33 is the flag row with the mask 0x20000. Its label is a plain number and not the hash
    // of a token name.
    widgets[33]->GetLabel(label);
    EXPECT_EQ(label.GetToken(), 0xF332A5u) << "a row given by ids keeps them";
    // Found by its property, because its index would move with each row added before it.
    gmOptionDropDown* vital = widgets[IndexOf(page, 0x1000302B)]->AsDropDown();
    ASSERT_NE(vital, nullptr);
    std::vector<std::int32_t> values;
    for (const auto& item : vital->GetItems()) values.push_back(item.value);
    EXPECT_EQ(values, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(vital->GetDefault(), 1);
    // The items start at 1, so the item at index 1 is the one with the value 2.
    EXPECT_EQ(vital->GetItems()[1].text.GetToken(), NameHash("ID_Options_VitalText_Percent"));
}

TEST_F(InterfaceRows, theAllNamesRowHoldsTheSelectionNameWhileOnAndTheFilteredParentItsTwoChildrenWhileOff)
{
    // The shared flag property exists and is 0, so all flag rows start unchecked.
    services.player[0x1000087A] = optionstest::FakeOptionsServices::Int(0);
    gmInterfaceOptionsPage page(&owner, window, 0x100004D8, true);
    const auto& widgets = page.GetWidgets();
    const std::size_t parent = IndexOf(page, 0x10002A3B);
    // Index 15 is the flag row 0x1000 and index 18 the flag row 0x2000; the two sliders lie
    // between them.
    ASSERT_EQ(widgets[15]->GetDependents(), (std::vector<gmOptionWidget*>{widgets[18].get()}));
    ASSERT_EQ(widgets[parent]->GetDependents(),
              (std::vector<gmOptionWidget*>{widgets[parent + 1].get(), widgets[parent + 2].get()}));
    // One loop drives two opposite rules. With 1 the selection name is disabled and the two
    // children are enabled; with 0 it is the other way round. A rule with its sense reversed would
    // fail in both passes.
    for (std::int32_t on : {1, 0}) {
        widgets[15]->SetValue(on);
        widgets[parent]->SetValue(on);
        // The rules are run after both values are set, so the checks see the result of both
        // together.
        page.RunAllRules();
        EXPECT_EQ(widgets[18]->IsShownEnabled(), on == 0) << on;
        EXPECT_EQ(widgets[parent + 1]->IsShownEnabled(), on != 0) << on;
        EXPECT_EQ(widgets[parent + 2]->IsShownEnabled(), on != 0) << on;
    }
}

TEST_F(InterfaceRows, withoutAListThePageKeepsNoRowAndLeaksNone)
{
    UIElement* bare = Plain(600, 600, 0x100004CB);
    // The panel is there under its usual id, so the missing list box is the one thing that keeps
    // the page empty.
    Plain(300, 300, 0x100004D8, bare);
    gmInterfaceOptionsPage page(&owner, bare, 0x100004D8, true);
    EXPECT_TRUE(page.GetWidgets().empty());
}

} // namespace interfacerows_test

namespace interfacerows_test {

TEST_F(InterfaceRows, theInfoRowsShowTheirPropertysTextsWithTheirValueTexts)
{
    gmInterfaceOptionsPage page(&owner, window, 0x100004D8, true);
    const auto& widgets = page.GetWidgets();
    // Pairs of a property and the message token that its information row has to show.
    const std::pair<std::uint32_t, std::uint32_t> rows[] = {{0x10001611, 0x055F020E}, {0x10005ECA, 0x031E2BFE}};
    for (const auto& [property, valueText] : rows) {
        // The cast doubles as a check that the row is an information row; the assertion stops the
        // test before a null pointer is used.
        auto* info = dynamic_cast<gmOptionToggleButton*>(widgets[IndexOf(page, property)].get());
        ASSERT_NE(info, nullptr) << std::hex << property;
        EXPECT_EQ(info->GetMessageToken(), valueText) << std::hex << property;
    }
}

TEST_F(InterfaceRows, theNamedSetRowOffersTheDefaultNameThenTheUserSkinsInOrderAndApplyingActivatesTheChosenOne)
{
    UIElementManager& manager = m_world.Manager();
    // The skins are handed over as "Raid", "Crafting" but expected as "Crafting", "Raid", so the
    // row has to sort them by name and cannot just copy the order it gets.
    uitest::UserSkinsByName skins(manager, {u"Raid", u"Crafting"});
    gmInterfaceOptionsPage page(&owner, window, 0x100004D8, true);
    gmOptionTextDropDown* sets = page.GetWidgets()[IndexOf(page, 0x100003E4)]->AsTextDropDown();
    ASSERT_NE(sets, nullptr);
    ASSERT_EQ(sets->GetItems().size(), 3u);
    // The default name is a token and not a literal text, so it is compared by its token. It comes
    // before the skins and takes no part in their sorting.
    EXPECT_EQ(sets->GetItems()[0].GetToken(), gmInterfaceOptionsPage::kDefaultSetName);
    EXPECT_EQ(sets->GetItems()[1].GetText(false).GetView(), u"Crafting");
    EXPECT_EQ(sets->GetItems()[2].GetText(false).GetView(), u"Raid");
    EXPECT_EQ(sets->GetDefault().GetToken(), gmInterfaceOptionsPage::kDefaultSetName);

    // An added entry is put in first, so the check after applying can show that it was cleared.
    manager.AddSetEntry(7);
    // SetCurrent selects the item; running the row's rules is what applies it to the manager.
    sets->SetCurrent(sets->GetItems()[2]);
    sets->RunRules();
    EXPECT_EQ(skins.active, u"Raid");
    EXPECT_TRUE(manager.GetSetEntries().empty()) << "the added entries go first";
    // The first choice emptied the entries, so a new one is needed; without it the next emptiness
    // check would hold no matter what the default name does.
    manager.AddSetEntry(8);
    sets->SetCurrent(sets->GetItems()[0]);
    sets->RunRules();
    EXPECT_TRUE(manager.GetSetEntries().empty());
    EXPECT_TRUE(skins.active.empty()) << "the default name drops the skin and chooses none";
}

TEST_F(InterfaceRows, theFourthSecondSectionRowIsLeftOutInTheModeThatHasNoUseForIt)
{
    // The mode is shared by the whole process, so it is saved here and put back at the end;
    // otherwise later tests would build their pages in the wrong mode.
    const std::int32_t before = GetGameUIMode();
    SetGameUIMode(gmInterfaceOptionsPage::kModeWithoutRow);
    {
        // The page lives in a block of its own and is destroyed before the mode is put back. The
        // checks inside are EXPECTs, which do not leave the test, so the restoring line is reached
        // even when one fails.
        gmInterfaceOptionsPage page(&owner, window, 0x100004D8, true);
        for (const auto& widget : page.GetWidgets())
            EXPECT_NE(widget->GetBoundProperty(), 0x10001634u);
        // One row less than the list and two widgets more for the scale group: 86 - 1 + 2 = 87.
        EXPECT_EQ(page.GetWidgets().size(), kExpected.size() + 1);
    }
    SetGameUIMode(before);
}

TEST_F(InterfaceRows, theChoicesNoticeMovesAChoiceThePlayerGainedIntoTheChoiceRows)
{
    OptionChoiceRecord amber, cobalt;
    amber.value = 1;
    amber.name = EntryTextOf(u"Amber");
    cobalt.value = 2;
    cobalt.name = EntryTextOf(u"Cobalt");
    // Both choices are known from the start, but the player has just the value 1, so the first row
    // begins with "Amber" alone.
    services.choices = {amber, cobalt};
    services.available = {1};
    gmInterfaceOptionsPage page(&owner, window, 0x100004D8, true);
    gmOptionDropDown* first = page.GetWidgets()[0]->AsDropDown();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->GetItems().size(), 1u);
    // The player's choices change before the notice goes out, because the page reads them when it
    // hears it.
    services.available = {1, 2};
    ECM_Game02::SendNotice_10000169();
    ASSERT_EQ(first->GetItems().size(), 2u);
    // The gained choice follows the one already there, so "Amber" keeps its index.
    EXPECT_EQ(first->GetItems()[1].value, 2);
    // With both choices available, none is left waiting among the pending entries.
    EXPECT_EQ(page.GetPendingEntries().Count(), 0u);
}

} // namespace interfacerows_test

namespace interfacerows_test {

// The page on a tree list: the list filter marks the rows it leaves out.
class InterfaceFilteredRows : public controltest::ControlTest {
protected:
    // Definitions are added just for ids that the master table lacks, and not at all without a
    // table. The tree view takes the list's usual id, so the page uses it as its list.
    InterfaceFilteredRows()
    {
        MasterProperty* table = MasterProperty::Get();
        for (auto [id, type] : {std::pair{gmOptionsPage::kRowLabel, PropertyType::StringInfo},
                                std::pair{gmOptionsPage::kHiddenByWorldProperty, PropertyType::Enum},
                                std::pair{gmInterfaceOptionsPage::kFilterProperty, PropertyType::Bool}})
            if (table != nullptr && table->FindDefinition(id) == nullptr)
                table->AddDefinition(proptest::MakeDefinition(id, type));
        window = Plain(600, 600, 0x100004CB);
        UIElement* panel = Plain(300, 300, 0x100004D8, window);
        tree = Make<UIElement_TreeView>(300, 300, gmOptionsPage::kListId, panel);
    }
    NoticeTestSources sources;
    optionstest::FakeOptionsServices services;
    optionstest::OptionsTestSettings settings;
    UIMainFramework owner;
    UIElement* window = nullptr;
    UIElement_TreeView* tree = nullptr;
};

TEST_F(InterfaceFilteredRows, aChangeOfTheWorldPropertyFiltersTheTaggedSectionAgain)
{
    // The filter property has to be false when the page is built, so that the tagged row starts
    // out visible.
    services.world[gmInterfaceOptionsPage::kFilterProperty] = false;
    gmInterfaceOptionsPage page(&owner, window, 0x100004D8, true);
    ASSERT_NE(tree, nullptr);
    // A row of the tagged section (the test's rows have no elements of their own) and a plain one.
    UIElement* tagged = Plain(100, 20, 0x7101, tree);
    // The tag holds the id of a world property: while that property is true in the world, the
    // filter leaves the row out.
    tagged->SetEnumProperty(gmOptionsPage::kHiddenByWorldProperty, gmInterfaceOptionsPage::kFilterProperty);
    UIElement* plain = Plain(100, 20, 0x7102, tree);
    ASSERT_TRUE(tree->AppendItem(tagged));
    ASSERT_TRUE(tree->AppendItem(plain));
    // The rows were appended by hand after the page was built, so the filter has to be run once
    // over them.
    page.RefilterList();
    ASSERT_NE(tree->FindNode(tagged), nullptr);
    EXPECT_FALSE(tree->FindNode(tagged)->filteredOut);
    // The world property turns: the page hears it and filters its list again.
    services.world[gmInterfaceOptionsPage::kFilterProperty] = true;
    // Both values carry the filter property's id, by which the page recognises a change that
    // concerns it.
    PropertyValue before(gmInterfaceOptionsPage::kFilterProperty), now(gmInterfaceOptionsPage::kFilterProperty);
    before.SetBool(false);
    now.SetBool(true);
    // The change is delivered straight to the page's observer interface, with no source object.
    // The world service already has the new value, which is what the filter reads.
    static_cast<PropertyObserver&>(page).OnPropertyChanged(nullptr, before, now);
    EXPECT_TRUE(tree->FindNode(tagged)->filteredOut);
    // The untagged row stays, so the filter goes by the tag and does not hide the whole list.
    EXPECT_FALSE(tree->FindNode(plain)->filteredOut);
    // Another property's change filters nothing anew.
    services.world[gmInterfaceOptionsPage::kFilterProperty] = false;
    PropertyValue other(gmInterfaceOptionsPage::kUnlockA);
    static_cast<PropertyObserver&>(page).OnPropertyChanged(nullptr, other, other);
    EXPECT_TRUE(tree->FindNode(tagged)->filteredOut);
}

} // namespace interfacerows_test
