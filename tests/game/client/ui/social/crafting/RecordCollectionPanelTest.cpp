// The record collection panel: its elements and filter toggles from the hosted window, the
// selection driving the preview and the buttons, the show-all switch over the filter toggles,
// readiness and the counter, an announced record selected, and the hosted window making it.
#include "game/client/ui/social/crafting/RecordCollectionPanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "CraftingTestWorld.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/records/loglist/RecordLogList.h"
#include "game/client/ui/records/details/RecordDetailsList.h"
#include "game/client/ui/records/details/RecordPopup.h"
#include "game/client/ui/records/details/RecordViewServices.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/social/crafting/CraftingWindowRegistration.h"
#include "game/client/ui/social/panels/HostedPanelWindowController.h"

namespace record_collection_panel_test {

using RCP = RecordCollectionPanel;
// The third toggle sits in the filter host's id array like the other two but is built with a
// filter bit of 0, so it shows that a listed id alone does not make a filter toggle.
constexpr UIElementID kToggleA = 0x10600010, kToggleB = 0x10600011, kToggleNoBit = 0x10600012;
// The enumerated type of the list's entries.
constexpr PropertyID kToggleIdEntry = 0x10601DCA;

// The player's two records, one row each under one category header.
class TwoRecords final : public RecordLogServices {
public:
    // Only a reference is kept, so the element world has to outlive this object; the fixture
    // declares its world first for that reason.
    explicit TwoRecords(uitest::UIWorld& world) : m_world(world) {}
    bool HasLocalPlayer() override { return true; }
    void PlayerRecords(std::uint32_t kind, std::vector<DID>& out) override
    {
        // The asked kinds are kept in call order, so a test reads the kind of the latest rebuild
        // with kinds.back().
        kinds.push_back(kind);
        // Assignment replaces whatever the caller's vector held, so a repeated rebuild gets two
        // records again and not four.
        out = {0x69000001u, 0x69000002u};
    }
    // Both records report the same category and level and differ in name alone. Any id other than
    // 0x69000001 is answered as "beta", and no record is refused.
    bool Facts(DID record, RecordLogFacts& out) override
    {
        out.level = 1;
        out.name = RefWString(record == 0x69000001u ? u"alpha" : u"beta");
        out.category = 1;
        return true;
    }
    float RemainingTime(DID) override { return 0.0f; }
    UIElement* CreateFromTemplate(UIElement* list, std::uint32_t) override
    {
        // The template id is ignored: a header and a row are the same plain element here. The
        // counter gives each one a fresh id, so a lookup by id in the window cannot hit two of
        // them.
        return m_world.Build(uitest::MakeDesc(m_nextId++, 14, 0, 0, 100, 12), list);
    }
    std::vector<std::uint32_t> kinds;

private:
    uitest::UIWorld& m_world;
    UIElementID m_nextId = 0x10600100;
};

class CollectionRoot : public craftingtest::TestLayoutRoot {
public:
    using TestLayoutRoot::TestLayoutRoot;
    // Answers for the side layout key alone and returns null for any other. Under that key the
    // side window's id gives the small side window, and any other id gives the full panel window,
    // which lets a hosted window be built from the same root.
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        if (layoutKey != RCP::kSideLayoutKey) return nullptr;
        if (id == RCP::kSideWindow && popupSide) {
            // The layout's side window: a record popup around its details list.
            ElementDesc popup = uitest::MakeDesc(id, RecordPopup::kClassId, 0, 0, 100, 100);
            popup.AddChild(uitest::MakeDesc(RecordPopup::kDetails, RecordDetailsList::kClassId, 0, 0, 90, 90));
            return m_world.Build(popup);
        }
        // Without popupSide the side window is a plain element, so the tests that only show and
        // hide it do not depend on a record popup.
        if (id == RCP::kSideWindow) return m_world.Build(uitest::MakeDesc(id, 14, 0, 0, 100, 100));
        return BuildWindow(id);
    }
    // Called by the fixture directly and by the layout lookup above. It needs the properties
    // defined and the factories registered beforehand, because it sets array and integer
    // properties and builds a RecordLogList by its class id.
    UIElement* BuildWindow(UIElementID id)
    {
        UIElement* window = m_world.Build(uitest::MakeDesc(id, 14, 0, 0, 300, 200));
        m_world.Build(uitest::MakeDesc(RCP::kRecordList, RecordLogList::kClassId, 0, 0, 200, 150), window);
        m_world.Build(uitest::MakeDesc(RCP::kPreview, 14, 0, 0, 40, 40), window);
        for (UIElementID button : {RCP::kButton32, RCP::kButton33, RCP::kButton34, RCP::kButton35, RCP::kCurrentButton,
                                   RCP::kOptionToggle, RCP::kOptionOff, RCP::kOptionOn, RCP::kScriptButton})
            m_world.Build(uitest::MakeDesc(button, 14, 0, 0, 10, 10), window);
        m_world.Build(uitest::MakeDesc(RCP::kCounter, 16, 0, 0, 60, 12), window);
        ElementDesc showAll = uitest::MakeDesc(RCP::kShowAll, 14, 0, 0, 10, 10);
        // The show-all element gets kOffState as its one added state; the tests switch it through
        // its kChecked property and a click, not through its state.
        uitest::AddStates(showAll, {RCP::kOffState});
        m_world.Build(showAll, window);
        UIElement* filters = m_world.Build(uitest::MakeDesc(RCP::kFilterHost, 14, 0, 0, 100, 20), window);
        // The host names its toggles by id in an array property, one enumerated entry for each.
        // The ids are set before the toggles are built, so the panel has to look the elements up
        // when it is made.
        PropertyValue ids(RCP::kFilterIds);
        for (UIElementID toggle : {kToggleA, kToggleB, kToggleNoBit}) {
            PropertyValue entry(kToggleIdEntry);
            entry.SetInlineWord(toggle);
            ids.Append(entry);
        }
        filters->SetProperty(ids);
        // The bits are 1, 4 and 0. With 1 and 4 apart, a test can clear one and see that the other
        // stays set.
        for (auto [toggle, bit] : {std::pair{kToggleA, 1}, std::pair{kToggleB, 4}, std::pair{kToggleNoBit, 0}}) {
            ElementDesc desc = uitest::MakeDesc(toggle, 14, 0, 0, 10, 10);
            // These are the three states the panel moves a toggle between: checked, blocked by
            // show-all, and unchecked.
            uitest::AddStates(desc, {RCP::kOnState, RCP::kBlockedState, RCP::kUncheckedState});
            UIElement* element = m_world.Build(desc, filters);
            element->SetIntProperty(RCP::kFilterBit, bit);
        }
        return window;
    }
    // Has to be set before the panel is made, since the panel already holds its side window when
    // its constructor returns.
    bool popupSide = false;
};

class RecordCollection : public ::testing::Test {
protected:
    // The order matters: the properties come first because the window sets them, then the
    // factories because the list is built by class id, then the player, and the window last. Each
    // test makes its own panel afterwards, so it can still change the root, the player or the
    // elements first.
    RecordCollection()
    {
        craftingtest::DefineMissingProperties(
            {std::pair{RCP::kFilterIds, PropertyType::Array}, std::pair{RCP::kFilterBit, PropertyType::Int},
             std::pair{RCP::kFilterAlignment, PropertyType::Int},
             std::pair{RecordLogList::kRowRecord, PropertyType::UInt32},
             std::pair{RecordLogList::kRowLevel, PropertyType::Int},
             std::pair{RecordLogList::kRowName, PropertyType::StringInfo},
             std::pair{RecordLogList::kRowFlags, PropertyType::UInt32},
             std::pair{RecordLogList::kHeaderCategory, PropertyType::Enum},
             std::pair{RCP::kPreviewRecord, PropertyType::UInt32}, std::pair{RCP::kDisabled, PropertyType::Bool},
             std::pair{kToggleIdEntry, PropertyType::Enum}, std::pair{RCP::kChecked, PropertyType::Bool}});
        RegisterGameUIFactories(&elements.World().Manager());
        entities.SetLocalPlayer(entities.Make(0x50000002));
        root.SetState(true);
        window = root.BuildWindow(0x1000092C);
        // The cast gives null when the factory did not make a RecordLogList. The guard below keeps
        // the constructor from crashing, and the first test turns that case into a clear failure.
        list = dynamic_cast<RecordLogList*>(window->FindDescendant(RCP::kRecordList));
        if (list != nullptr) {
            list->SetServices(&records);
            // The rows come from the services, so the list is rebuilt once they are in place.
            list->Rebuild();
        }
    }
    UIElement* Find(UIElementID id) { return window->FindDescendant(id); }
    // Sets the list's current row first and then delivers the kSelected message by hand. The
    // message carries the list and no record, so the panel has to read the selection from the
    // list, and the row must be current by then.
    void Select(RCP& panel, DID record)
    {
        list->SetCurrentItem(list->FindRow(record), false);
        world.Message(panel, RCP::kSelected, list);
    }

    // Declaration order is part of the setup: elements refers into world, and root and records are
    // built from elements, so these members cannot be moved above it.
    craftingtest::CraftingWorld world;
    gameuitest::GameUIElementWorld& elements = world.elements;
    gameuitest::ScriptAnswersById scripts;
    gameuitest::GameUIEntityWorld entities;
    CollectionRoot root{elements.World()};
    TwoRecords records{elements.World()};
    UIElement* window = nullptr;
    RecordLogList* list = nullptr;
};

TEST_F(RecordCollection, theSelectionShowsInThePreviewAndTheButtonsWaitForReadiness)
{
    ASSERT_NE(list, nullptr);
    // One row for each record; the category header above them is not counted.
    ASSERT_EQ(list->GetRowCount(), 2u);
    RCP panel(&root, window);
    ASSERT_NE(panel.GetList(), nullptr);
    // The panel's list wraps the element already in the window and does not build a second one.
    EXPECT_EQ(&panel.GetList()->GetLogList(), list);
    ASSERT_NE(panel.GetSideWindow(), nullptr);
    // The side window is made together with the panel but stays hidden until its button is
    // clicked.
    EXPECT_FALSE(panel.GetSideWindow()->IsVisible());
    // Toggles without a bit are not filter toggles.
    EXPECT_EQ(panel.GetFilterToggles().size(), 2u);

    Select(panel, 0x69000002u);
    DataID shown;
    // The preview receives the record as a property on its element, so the check reads that
    // property and not a member of the panel.
    ASSERT_TRUE(Find(RCP::kPreview)->GetDataIDProperty(RCP::kPreviewRecord, shown));
    EXPECT_EQ(shown.did, 0x69000002u);
    // Not ready yet: the first two buttons keep the layout's state.
    EXPECT_FALSE(IsElementDisabled(Find(RCP::kButton32)));
    EXPECT_FALSE(IsElementDisabled(Find(RCP::kButton33)));

    // The answer is put in place before the notice, because the notice makes the panel ready and
    // fetches the maximum, 40, from this script.
    scripts.Answer(0x011F0015, 40);
    ECM_Game11::SendNotice_100001B5();
    EXPECT_TRUE(panel.IsReady());
    EXPECT_EQ(panel.GetMaxCount(), 40u);
    // This notice carries the maximum itself: 55 replaces the 40 from the script without a new
    // question.
    ECM_Game11::SendNotice_100002E8(55);
    EXPECT_EQ(panel.GetMaxCount(), 55u);
    // Ready and without a selection, the first button is disabled; a record whose data does not
    // load leaves it as it was.
    list->SetCurrentItem(nullptr, false);
    // An empty selection is announced by the same message as a chosen row, so the handler has to
    // cope with a list that has no current item.
    world.Message(panel, RCP::kSelected, list);
    EXPECT_TRUE(IsElementDisabled(Find(RCP::kButton32)));
    Select(panel, 0x69000001u);
    EXPECT_TRUE(IsElementDisabled(Find(RCP::kButton32)));
    // The side window's button shows it; the panel hidden with its host, the side window goes.
    world.Click(panel, Find(RCP::kButton34));
    EXPECT_TRUE(panel.GetSideWindow()->IsVisible());
    root.SetState(false);
    panel.SetState(false);
    EXPECT_FALSE(panel.GetSideWindow()->IsVisible());
}

TEST_F(RecordCollection, showAllBlocksEveryFilterToggleAndTogglesSetTheListsFilterBits)
{
    RCP panel(&root, window);
    RecordCollectionList* collection = panel.GetList();
    ASSERT_NE(collection, nullptr);
    UIElement* a = Find(kToggleA);
    UIElement* b = Find(kToggleB);
    // The list starts with every bit, so both toggles start checked.
    EXPECT_TRUE(a->IsPropertyTrue(RCP::kChecked));
    EXPECT_TRUE(b->IsPropertyTrue(RCP::kChecked));
    // The click leaves the toggle's kChecked as it was, here true, and the panel copies that value
    // into the list. Bit 1 therefore stays set.
    world.Click(panel, a);
    EXPECT_TRUE(collection->HasFilterBit(1));
    // The property is changed by hand before the click, as the click alone does not flip it. The
    // panel then clears bit 4 and leaves bit 1 as it was.
    b->SetBoolProperty(RCP::kChecked, false);
    world.Click(panel, b);
    EXPECT_TRUE(collection->HasFilterBit(1));
    EXPECT_FALSE(collection->HasFilterBit(4));

    Find(RCP::kShowAll)->SetBoolProperty(RCP::kChecked, true);
    world.Click(panel, Find(RCP::kShowAll));
    EXPECT_TRUE(collection->IsShowingAll());
    // Switching show-all rebuilds the list, and the rebuild asks the services for kFullKind, which
    // is the last entry in the recorded kinds.
    EXPECT_EQ(records.kinds.back(), RecordLogList::kFullKind) << "show-all lists the other kind";
    // Toggle a is checked and b is not, yet both show the blocked state: while show-all is on, the
    // checked value does not decide the state.
    EXPECT_EQ(a->GetState(), RCP::kBlockedState);
    EXPECT_EQ(b->GetState(), RCP::kBlockedState);
    Find(RCP::kShowAll)->SetBoolProperty(RCP::kChecked, false);
    world.Click(panel, Find(RCP::kShowAll));
    // Blocking did not touch kChecked, so each toggle gets its earlier state back: a is still true
    // and shows kOnState, b is still false and shows kUncheckedState.
    EXPECT_EQ(a->GetState(), RCP::kOnState);
    EXPECT_EQ(b->GetState(), RCP::kUncheckedState);

    // An announced record is selected, and show-all is switched off for it.
    Find(RCP::kShowAll)->SetBoolProperty(RCP::kChecked, true);
    world.Click(panel, Find(RCP::kShowAll));
    // The notice arrives while show-all is on. The panel clears the switch's kChecked itself, and
    // the toggles are unblocked as they are after a click.
    ECM_Game11::SendNotice_10000058(0x69000002);
    EXPECT_EQ(panel.GetList()->GetSelected(), 0x69000002u);
    EXPECT_FALSE(Find(RCP::kShowAll)->IsPropertyTrue(RCP::kChecked));
    EXPECT_FALSE(collection->IsShowingAll());
    EXPECT_EQ(a->GetState(), RCP::kOnState);
}

// Counter keys 5 and 6; only 5 lives in a property of the player.
constexpr PropertyID kCounterProperty = 0x10602001, kRowEntry = 0x10602000;
constexpr UIElementID kRowText = 0x10602010, kRowFull = 0x10602011, kRowLimit = 0x10602012, kOtherText = 0x10602013;
// The script callbacks below capture nothing, so the values they answer with live here, where a
// test can change them between two refreshes of the same panel.
std::int32_t g_maximum = 10, g_cap = 20;
bool g_readerAnswers = false;

// Builds one entry of the counter row array. An id of 0 for the full or the limit mark leaves that
// member out, so the entry describes a row without the mark.
PropertyValue CounterRowEntry(std::int32_t key, UIElementID text, UIElementID full, UIElementID limit)
{
    PropertyValue entry(kRowEntry);
    auto member = [&](PropertyID id, std::uint32_t word) {
        PropertyValue value(id);
        // The row key is defined as a signed integer and the element ids as unsigned ones, so the
        // value is set by the type its property was defined with.
        if (id == RCP::kRowKey) value.SetInt(static_cast<std::int32_t>(word));
        else value.SetUInt(word);
        entry.MakePayloadUnique()->SetMember(id, value);
    };
    member(RCP::kRowKey, static_cast<std::uint32_t>(key));
    member(RCP::kRowText, text);
    if (full != 0) member(RCP::kRowFull, full);
    if (limit != 0) member(RCP::kRowLimit, limit);
    return entry;
}

TEST_F(RecordCollection, counterRowsShowTheirCountersAgainstTheMaximumFullAndBelowTheCap)
{
    craftingtest::DefineMissingProperties(
        {std::pair{RCP::kCounterRows, PropertyType::Array}, std::pair{kRowEntry, PropertyType::Struct},
         std::pair{RCP::kRowKey, PropertyType::Int}, std::pair{RCP::kRowText, PropertyType::UInt32},
         std::pair{RCP::kRowFull, PropertyType::UInt32}, std::pair{RCP::kRowLimit, PropertyType::UInt32},
         std::pair{RCP::kCounterExpiry, PropertyType::Int}, std::pair{kCounterProperty, PropertyType::Int}});
    for (UIElementID id : {kRowText, kOtherText}) elements.World().Build(uitest::MakeDesc(id, 16, 0, 0, 40, 12), window);
    for (UIElementID id : {kRowFull, kRowLimit}) elements.World().Build(uitest::MakeDesc(id, 14, 0, 0, 8, 8), window);
    // The rows are read from a property of the window when the panel is made, so the array has to
    // be complete before that.
    PropertyValue rows(RCP::kCounterRows);
    rows.Append(CounterRowEntry(5, kRowText, kRowFull, kRowLimit));
    rows.Append(CounterRowEntry(6, kOtherText, 0, 0));
    window->SetProperty(rows);
    // Both marks start hidden, so finding them visible later proves that the panel showed them.
    Find(kRowFull)->SetVisible(false);
    Find(kRowLimit)->SetVisible(false);
    g_maximum = 10;
    g_cap = 20;
    g_readerAnswers = false;
    // The scripts are shared by every panel. The previous set is kept and put back at the end, so
    // that later tests do not meet these answers.
    const RCP::CounterScripts previous = RCP::SetCounterScripts(
        {[](std::int32_t key, std::int32_t& out) {
             out = static_cast<std::int32_t>(kCounterProperty);
             // The property id is written for key 6 as well, but the answer is false. The second
             // row must therefore go by the result and not by the written value, which is why its
             // property is 0.
             return key == 5;
         },
         [](std::int32_t, std::int32_t& out) {
             out = g_maximum;
             return true;
         },
         [](std::int32_t, std::int32_t& out) {
             out = g_cap;
             return true;
         }});
    // The reader fills in 3 of 5 even when it answers false. The row shows full at first, which
    // proves that the refused values are not used: 3 of 5 would not be full.
    RCP::SetCounterReader([](WorldEntity*, PropertyID, RCP::CounterValues& out) {
        out.current = 3;
        out.maximum = 5;
        return g_readerAnswers;
    });
    WorldEntity* player = entities.Make(0x50000003);
    entities.SetLocalPlayer(player);
    // Set before the panel is made, so its first refresh already counts 10.
    gameuitest::GameUIEntityWorld::SetInt(player, kCounterProperty, 10);
    {
        RCP panel(&root, window);
        ASSERT_EQ(panel.GetCounterRowCount(), 2u);
        EXPECT_EQ(panel.GetCounterRowProperty(0), kCounterProperty);
        EXPECT_EQ(panel.GetCounterRowProperty(1), 0u) << "a key without a property stays unbound";
        // 10 of 10: full; a maximum of 10 is below the cap of 20.
        EXPECT_TRUE(Find(kRowFull)->IsVisible());
        EXPECT_TRUE(Find(kRowLimit)->IsVisible());
        // A counter whose time ran out counts nothing; at the cap the limit mark goes.
        gameuitest::GameUIEntityWorld::SetInt(player, RCP::kCounterExpiry, 1000);
        g_cap = 10;
        PropertyValue counter(kCounterProperty);
        // The old and new value passed are the same object: the refresh follows from which
        // property changed, not from a difference. The count is now 0 of 10, so not full, and a
        // maximum of 10 is no longer below the cap of 10.
        panel.OnPropertyChanged(player, counter, counter);
        EXPECT_FALSE(Find(kRowFull)->IsVisible());
        EXPECT_FALSE(Find(kRowLimit)->IsVisible());
        // The counter's own values win over the scripts' when its owner answers; a notice
        // refreshes every row.
        gameuitest::GameUIEntityWorld::SetInt(player, RCP::kCounterExpiry, 0x7FFFFFF0);
        g_readerAnswers = true;
        g_cap = 6;
        // The refresh needs nothing from the notice's argument, so null will do. The counter's own
        // 3 of 5 now replaces the player's 10 of 10.
        panel.RecvNotice_100003D9(nullptr);
        EXPECT_FALSE(Find(kRowFull)->IsVisible()) << "3 of 5";
        EXPECT_TRUE(Find(kRowLimit)->IsVisible()) << "5 below 6";
        // The player leaving the world takes the panel's listeners with it.
        EXPECT_TRUE(EntityProperties::IsListening(player, &panel, kCounterProperty));
        // The player is only announced as leaving; the entity itself still exists, so the listener
        // can be asked for afterwards.
        ECM_Physics::SendNoticeToSource_0000001F(AsNoticeEntity(player), 0);
        EXPECT_FALSE(EntityProperties::IsListening(player, &panel, kCounterProperty));
    }
    // The panel is already gone here, at the end of the inner block, so none of its refreshes can
    // run while the reader and scripts are being exchanged.
    RCP::SetCounterReader(nullptr);
    RCP::SetCounterScripts(previous);
}

TEST_F(RecordCollection, theSideWindowsButtonShowsTheSelectedRecordsDetailsInThePopup)
{
    root.popupSide = true;
    RCP panel(&root, window);
    auto* popup = dynamic_cast<RecordPopup*>(panel.GetSideWindow());
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetDetails(), nullptr);
    // The selection comes before the click, because the button passes on the record that is
    // selected at that moment.
    Select(panel, 0x69000002u);
    world.Click(panel, Find(RCP::kButton34));
    DataID shown;
    ASSERT_TRUE(popup->GetDetails()->GetDataIDProperty(RecordViewIds::kRecord, shown));
    EXPECT_EQ(shown.did, 0x69000002u);
    EXPECT_TRUE(popup->IsVisible());
}

TEST_F(RecordCollection, theCounterIconHearsThePointerRestingOnItAndKeepsNoPlacement)
{
    UIElement* icon = Find(RCP::kCounter);
    ASSERT_NE(icon, nullptr);
    // Both flags start as the opposite of what is expected, so the checks below pass only if
    // making the panel changed them: one cleared, one set.
    icon->SetFlags1(UIElement::kF1SaveVisibility, true);
    icon->SetFlags1(UIElement::kF1RestMessages, false);
    RCP panel(&root, window);
    EXPECT_EQ(icon->GetFlags1() & UIElement::kF1SaveVisibility, 0u);
    EXPECT_NE(icon->GetFlags1() & UIElement::kF1RestMessages, 0u);
}

TEST_F(RecordCollection, withoutARootThePanelHasNothingAndHandlesEverything)
{
    // The player is taken away as well, so the panel has neither elements nor an entity to work
    // with.
    entities.SetLocalPlayer(nullptr);
    RCP panel(&root, nullptr);
    EXPECT_EQ(panel.GetList(), nullptr);
    ECM_Game11::SendNotice_100001B5();
    ECM_Game11::SendNotice_10000058(0x69000001);
    // The show-all element and the list belong to the fixture's window, which this panel was not
    // given. Messages from them must be harmless too.
    world.Click(panel, Find(RCP::kShowAll));
    world.Message(panel, RCP::kSelected, list);
    // Readiness comes from the notice alone and does not depend on a window, a list or a player.
    EXPECT_TRUE(panel.IsReady());
}

TEST_F(RecordCollection, theHostedWindowMakesThePanelOnceRegistered)
{
    RegisterCraftingAndRecordWindows();
    {
        // The block ends the hosted window before the registration is withdrawn.
        HostedPanelWindowController hosted(&root);
        EXPECT_NE(dynamic_cast<RCP*>(hosted.GetPanel()), nullptr);
    }
    UnregisterCraftingAndRecordWindows();
    // Without the registration the hosting controller can still be made; it just has no panel, so
    // callers have to expect null.
    HostedPanelWindowController bare(&root);
    EXPECT_EQ(bare.GetPanel(), nullptr);
}

} // namespace record_collection_panel_test
