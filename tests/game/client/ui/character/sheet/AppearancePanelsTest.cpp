/*
 * Drives the two appearance panels of the character sheet through a built element tree and checks
 * what they ask of their surroundings. The fixture builds a panel from descriptions, a player then
 * enters the world, and the panel reaches its services and model views, which are fakes that
 * record calls and give prepared answers. Tests therefore set the fake's answers before the step
 * that reads them, usually the player's arrival, and compare the records afterwards. Further tests
 * delete a panel and change the properties it watched, to show that nothing reaches it any more.
 * The last test leaves the fakes aside and checks which scripts the real services call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "CharacterUITestWorld.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/eventmsg/AccountPropertyProvider.h"
#include "game/client/ui/blocks/services/AppearancePanelServices.h"
#include "game/client/ui/character/sheet/appearance/AppearanceSetPanel.h"
#include "game/client/ui/character/sheet/appearance/PlayerAppearancePanel.h"
#include "game/client/ui/blocks/stats/StatTreePanel.h"
#include "support/script/ScriptStubProbe.h"
#include "game/client/ui/blocks/services/CharacterInstancePanel.h"

namespace appearance_panels_test {

using namespace characteruitest;
using PAP = PlayerAppearancePanel;
using ASP = AppearanceSetPanel;

// A player id of kind 2 with flag 0 in its flag byte.
constexpr InstanceID kFlaggedPlayer = kCharacterPlayer | (InstanceID{1} << 40);
constexpr PropertyID kTemplateEntry = 0x7C50;
// These two ids tie a list to its rows: RowList writes one into the list's template, and SetUp
// stores the row description under the same id. If they differed, the list would name a layout
// that the table does not hold.
constexpr DID kRowLayout = 0x21000BD3, kTierLayout = 0x21000BD5;

// A list whose one template makes the rows of the layout.
ElementDesc RowList(UIElementID holder, DID layout, UIElementID row)
{
    // The list is a child of the holder and takes the holder's id plus 0x100. ListOf relies on the
    // same offset, so the two must change together.
    ElementDesc desc = uitest::MakeDesc(holder, 14, 0, 0, 100, 100);
    ElementDesc list = uitest::MakeDesc(holder + 0x100, 7, 0, 0, 100, 100);
    PropertyValue templates(listprop::kTemplates);
    // The template property is an array holding one struct, and the struct names the layout and
    // the element id of the row inside it. The struct is filled before it is appended, and the
    // array is complete before it is set on the list.
    PropertyValue entry(kTemplateEntry);
    PropertyPayload* fields = entry.MakePayloadUnique();
    PropertyValue layoutValue(listprop::kTemplateLayout);
    layoutValue.SetUInt(layout);
    PropertyValue keyValue(listprop::kTemplateId);
    keyValue.SetEnum(row);
    fields->SetMember(listprop::kTemplateLayout, layoutValue);
    fields->SetMember(listprop::kTemplateId, keyValue);
    templates.Append(entry);
    list.properties.Set(templates);
    desc.AddChild(list);
    return desc;
}

// Stands in for a model view and writes down what a panel tells it, so a test can check the calls
// without a model being drawn. It keeps the entity pointers as given and does not own them.
class RecordedView final : public AppearanceModelView {
public:
    // Counts repeated loads of the same entity too. Tests compare the count before and after a
    // change, which the pointer alone could not show.
    void ShowEntityAppearance(WorldEntity* entity, bool) override { shownEntity = entity, ++loads; }
    void SetItemFilter(AppearanceItemFilter f) override { filter = f; }
    void ShowSlotItem(std::uint32_t slot, bool show) override { slots.push_back({slot, show}); }
    void ShowItemEntity(WorldEntity* e, bool show) override { entities.push_back({e, show}); }
    void ShowSetAppearance(WorldEntity*, const std::vector<PropertyValue>& items) override
    {
        // Keeps the size of the list and not its items, one entry per call, so back() tells what
        // the view was last given.
        setItemCounts.push_back(items.size());
    }
    std::uint32_t SlotBitOf(const UIElement* element) const override
    {
        // An element that no test has put into bits answers 0, meaning no slot. The drop test
        // depends on this to tell a slot from the child inside it.
        const auto it = bits.find(element);
        return it != bits.end() ? it->second : 0;
    }
    WorldEntity* shownEntity = nullptr;
    int loads = 0;
    AppearanceItemFilter filter = nullptr;
    std::vector<std::pair<std::uint32_t, bool>> slots;
    std::vector<std::pair<WorldEntity*, bool>> entities;
    std::vector<std::size_t> setItemCounts;
    std::map<const UIElement*, std::uint32_t> bits;
};

// Replaces the panel services for the lifetime of the object: the constructor registers it and the
// destructor takes it out again. As a fixture member it is destroyed before the CharacterUIWorld
// base, so the registration never outlives the fake. The public fields are either answers a test
// sets in advance or records it reads later.
class FakeAppearanceServices final : public AppearancePanelServices {
public:
    FakeAppearanceServices() { SetAppearancePanelServices(this); }
    ~FakeAppearanceServices() override { SetAppearancePanelServices(nullptr); }
    bool ButtonsEnabled() override { return gate; }
    std::int32_t ButtonCount(const WorldEntity*) override { return count; }
    void DropItem(const WorldEntity*, InstanceID item) override { dropped.push_back(item); }
    std::uint32_t SlotWord(WorldEntity*) override { return word; }
    bool GetSetCount(std::int32_t& c, std::int32_t&) override
    {
        // Counts the questions so that a test can see the panel refresh even when the count stays
        // the same. The second output is left as the caller had it.
        ++setCountAsked;
        c = setCount;
        return true;
    }
    std::int32_t CurrentSet(const WorldEntity*) override { return current; }
    void MakeCurrent(const WorldEntity*, std::int32_t set) override { current = set; }
    // Set 2 holds two items, the others none.
    bool SetItemList(const WorldEntity*, std::int32_t set, std::vector<PropertyValue>& items) override
    {
        // Gives set 2 two default values and empties the list for another set, whatever it held
        // before. A size of 2 in a view's record therefore shows that set 2 was asked for.
        items.assign(set == 2 ? 2 : 0, PropertyValue());
        return set == 2;
    }
    void ClearSlot(std::int32_t set, std::uint32_t slot) override { cleared.push_back({set, slot}); }
    void RunMessage(std::int32_t message) override { messages.push_back(message); }
    AppearanceModelView* ViewOf(UIElement* child) override
    {
        // Finds the recorder by the element's id, so the lookup works for each panel built with
        // the ids that SetUp registers. An unregistered id gives null.
        const auto it = views.find(child->GetElementID());
        return it != views.end() ? it->second : nullptr;
    }
    bool gate = true;
    std::int32_t count = 0, setCount = 3, current = 0;
    int setCountAsked = 0;
    std::uint32_t word = 0;
    std::vector<InstanceID> dropped;
    std::vector<std::pair<std::int32_t, std::uint32_t>> cleared;
    std::vector<std::int32_t> messages;
    std::map<UIElementID, AppearanceModelView*> views;
};

// Fixture for both panels. It adds their property definitions and row layouts to the character
// world, links the three model view ids to recorders, and offers builders for a player panel and a
// set panel. It sends no player in by itself, so a test can look at a panel before and after
// PlayerEnters.
class AppearancePanels : public CharacterUIWorld {
protected:
    void SetUp() override
    {
        // The base goes first, since it sets up the world that the definitions below are added to.
        CharacterUIWorld::SetUp();
        for (PropertyID id : {PAP::kLook, ASP::kLevel, ASP::kSetState}) DefineProperty(id, PropertyType::Int);
        DefineProperty(PAP::kEnabled, PropertyType::Bool);
        for (PropertyID id : {ASP::kSlotList, ASP::kMarkerList, ASP::kSetList}) DefineProperty(id, PropertyType::Array);
        for (PropertyID id : {ASP::kSetNumber, ASP::kSetKind}) DefineProperty(id, PropertyType::Enum);
        DefineProperty(ASP::kSetIcon, PropertyType::UInt32);
        DefineProperty(ASP::kSetName, PropertyType::StringInfo);
        DefineProperty(kEntryRecord, PropertyType::Struct);
        DefineProperty(ASP::kDraggedEntity, PropertyType::InstanceID);
        DefineProperty(ASP::kAnswer, PropertyType::Bool);
        DefineProperty(listprop::kTemplates, PropertyType::Array);
        DefineProperty(listprop::kTemplateLayout, PropertyType::UInt32);
        DefineProperty(listprop::kTemplateId, PropertyType::Enum);
        DefineProperty(kTemplateEntry, PropertyType::Struct);
        DefineProperty(ASP::kRowDisabled, PropertyType::Bool);
        // Each row layout gets the two states and the mark that the row test reads back: the state
        // tells the current set from the others, and the mark is shown on the current one.
        for (UIElementID id : {ASP::kRow, ASP::kTierRow}) {
            ElementDesc row = uitest::MakeDesc(id, 14, 0, 0, 100, 10);
            uitest::AddStates(row, {ASP::kCurrentState, ASP::kOtherState});
            row.AddChild(uitest::MakeDesc(ASP::kActiveMark, 14, 0, 0, 5, 5));
            layouts.Add(id == ASP::kRow ? kRowLayout : kTierLayout)->AddElement(row);
        }
        // The recorders are fixture members and are registered by address. They must be in the map
        // before a panel is built or a player enters, or the panel would be handed no view.
        services.views[PAP::kModelView] = &playerView;
        services.views[ASP::kBaseView] = &baseView;
        services.views[ASP::kSetView] = &setView;
    }
    // The id is left to the caller because it decides which players the panel accepts, as the
    // parameterised cases show.
    PAP* MakePlayerPanel(UIElementID id)
    {
        ElementDesc desc = Desc(id, PAP::kClassId, 200, 200);
        desc.AddChild(Desc(PAP::kModelView, PAP::kModelViewClass, 100, 100));
        desc.AddChild(Desc(PAP::kFirstButton, 14));
        desc.AddChild(Desc(PAP::kSecondButton, 14));
        return Build<PAP>(desc);
    }
    static PropertyValue EnumItem(PropertyID list, std::uint32_t value)
    {
        PropertyValue item(ASP::kSetNumber);
        item.SetEnum(value);
        (void)list;
        return item;
    }
    // Builds one set record for the configuration. With complete false it lacks just the name,
    // which is enough for the panel not to keep it. The icon id follows the number, so set 2 gets
    // 0x06000102.
    static PropertyValue SetRecord(std::uint32_t number, bool complete)
    {
        PropertyValue record(kEntryRecord);
        PropertyCollection* f = record.GetWritableSubCollection();
        f->SetEnum(ASP::kSetNumber, number);
        f->SetUInt(ASP::kSetIcon, 0x06000100 + number);
        f->SetEnum(ASP::kSetKind, 1);
        if (complete) f->SetStringInfo(ASP::kSetName, EntityText(u"Set"));
        return record;
    }
    // Builds a set panel with a base view, a set view, a configuration, one marker, both lists and
    // one slot. The configuration refers to the marker 0xBC2 and the slot 0xBB1 by id, so these
    // numbers must match the elements added further down. Records exist for sets 2 and 3, and
    // completeRecords affects set 3 alone.
    ASP* MakeSetPanel(bool completeRecords = true)
    {
        ElementDesc desc = Desc(0xBA0, ASP::kClassId, 300, 300);
        desc.AddChild(Desc(ASP::kBaseView, ASP::kModelViewClass, 100, 100));
        desc.AddChild(Desc(ASP::kSetView, ASP::kModelViewClass, 100, 100));
        ElementDesc config = Desc(ASP::kConfiguration, 14);
        PropertyValue slots(ASP::kSlotList);
        slots.Append(EnumItem(ASP::kSlotList, 0xBB1));
        // A zero id stands behind the real one, so the configuration test reads a slot list that
        // is not made up of element ids alone.
        slots.Append(EnumItem(ASP::kSlotList, 0));
        config.properties.Set(slots);
        PropertyValue markers(ASP::kMarkerList);
        markers.Append(EnumItem(ASP::kMarkerList, 0xBC2));
        config.properties.Set(markers);
        PropertyValue sets(ASP::kSetList);
        sets.Append(SetRecord(2, true));
        sets.Append(SetRecord(3, completeRecords));
        config.properties.Set(sets);
        desc.AddChild(config);
        ElementDesc marker = Desc(0xBC2, 14);
        // The marker carries the number of its set, so it is visible while set 2 is shown and
        // hidden for set 0.
        DescEnum(marker, ASP::kSetNumber, 2);
        desc.AddChild(marker);
        desc.AddChild(RowList(ASP::kRowList, kRowLayout, ASP::kRow));
        desc.AddChild(RowList(ASP::kTierList, kTierLayout, ASP::kTierRow));
        ElementDesc slot = Desc(0xBB1, 14);
        // The slot has a child so that a drop can land on an element inside the slot instead of on
        // the slot itself.
        ElementDesc slotChild = Desc(0xBB2, 14);
        slot.AddChild(slotChild);
        desc.AddChild(slot);
        return Build<ASP>(desc);
    }
    // Hands the message straight to the panel, with the target as the element it concerns. The
    // target may be a descendant at some depth, and a null target gets the id 0.
    static void Send(UIElement* panel, std::uint32_t type, UIElement* target, std::uintptr_t param1 = 0)
    {
        UIMessage message;
        message.type = type;
        message.target = target;
        message.targetId = target != nullptr ? target->GetElementID() : 0;
        message.param1 = param1;
        panel->HandleMessage(message);
    }

    static UIElement_ListBox* ListOf(UIElement* panel, UIElementID holder)
    {
        // The cast is unchecked and depends on RowList having made the element a list box. If the
        // element is not found the result is null, so a caller should test it before use.
        return static_cast<UIElement_ListBox*>(panel->FindDescendant(holder + 0x100));
    }

    uitest::LayoutTable layouts;
    FakeAppearanceServices services;
    RecordedView playerView, baseView, setView;
};

// One combination of panel id and entering player, with the expected outcome: true means that the
// panel stays and loads the player.
struct ApplicableCase {
    UIElementID layoutId;
    InstanceID player;
    bool applicable;
};

class PlayerPanelIds : public AppearancePanels, public testing::WithParamInterface<ApplicableCase> {};

TEST_P(PlayerPanelIds, aPanelUnderAKindsElementIdDestroysItselfForOtherPlayers)
{
    const ApplicableCase c = GetParam();
    PAP* panel = MakePlayerPanel(c.layoutId);
    ASSERT_NE(panel, nullptr);
    PlayerEnters(c.player);
    // The panel is asked about by pointer, which works because a refused player leaves it pending
    // destruction and not yet deleted. The load count adds that a refusing panel does not touch
    // its view first, while an accepting one loads exactly once.
    EXPECT_EQ(GetUIElementManager()->IsDestroyPending(panel), !c.applicable);
    EXPECT_EQ(playerView.loads, c.applicable ? 1 : 0);
}

// The same two players are tried under both special ids with opposite results: kFlag0Id keeps the
// flagged player, and kAnyPlayerId, in spite of its name, turns that one away and keeps the plain
// one. The ordinary id 0xBA1 accepts the flagged player as well.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerPanelIds,
                         testing::Values(ApplicableCase{PAP::kFlag0Id, kCharacterPlayer, false},
                                         ApplicableCase{PAP::kFlag0Id, kFlaggedPlayer, true},
                                         ApplicableCase{PAP::kAnyPlayerId, kFlaggedPlayer, false},
                                         ApplicableCase{PAP::kAnyPlayerId, kCharacterPlayer, true},
                                         ApplicableCase{0xBA1, kFlaggedPlayer, true}));

TEST_F(AppearancePanels, thePlayerPanelLoadsThePlayerAndFollowsTheButtonCount)
{
    PAP* panel = MakePlayerPanel(0xBA1);
    // Set before the player enters, since the arrival updates the buttons from this count. With a
    // count of 2 the first button is enabled and the second is not.
    services.count = 2;
    WorldEntity* player = PlayerEnters(kCharacterPlayer);
    EXPECT_EQ(playerView.shownEntity, player);
    EXPECT_EQ(playerView.filter, &AppearanceItemFilterAccepts);
    // Both start with the opposite of the expected value, so a read that wrote nothing would fail
    // the checks below.
    bool first = false, second = true;
    EXPECT_TRUE(panel->FindDescendant(PAP::kFirstButton)->GetBoolProperty(PAP::kEnabled, first));
    EXPECT_TRUE(panel->FindDescendant(PAP::kSecondButton)->GetBoolProperty(PAP::kEnabled, second));
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    // With the gate closed and the count still 2, the first button stays enabled.
    services.gate = false;
    panel->UpdateButtons();
    EXPECT_TRUE(panel->FindDescendant(PAP::kFirstButton)->GetBoolProperty(PAP::kEnabled, first));
    EXPECT_TRUE(first);

    WorldEntity* item = entities->Make(0x0200000000000099ull);
    // The slot word chooses the path. With 0x10005 the view is told to show that whole word as a
    // slot. With 0, used for the refresh, the item entity itself is hidden and shown again. The
    // sizes checked below prove that neither call also took the other path.
    services.word = 0x10005;
    panel->OnItemChanged(item->instanceID, true);
    services.word = 0;
    panel->OnItemRefreshed(item->instanceID);
    ASSERT_EQ(playerView.slots.size(), 1u);
    EXPECT_EQ(playerView.slots[0], (std::pair<std::uint32_t, bool>{0x10005, true}));
    ASSERT_EQ(playerView.entities.size(), 2u);
    EXPECT_FALSE(playerView.entities[0].second) << "a refresh drops the item, then shows it";
    EXPECT_TRUE(playerView.entities[1].second);
}

// The player's arrival initialises the stat tree panel the player panel holds, however deep: the
// stat panel then holds its "show all stats" console variable.
TEST_F(AppearancePanels, thePlayerArrivingInitialisesTheStatTreePanelItHolds)
{
    ElementDesc desc = Desc(0xBA1, PAP::kClassId, 200, 200);
    desc.AddChild(Desc(PAP::kModelView, PAP::kModelViewClass, 100, 100));
    // An element between the panel and the stat tree makes the latter a grandchild, which a search
    // through direct children would miss.
    ElementDesc holder = Desc(0xBA7, 14, 100, 100);
    holder.AddChild(Desc(0xBA8, StatTreePanel::kClassId, 50, 50));
    desc.AddChild(holder);
    PAP* panel = Build<PAP>(desc);
    ASSERT_NE(panel, nullptr);
    auto* stats = dynamic_cast<StatTreePanel*>(panel->FindDescendant(0xBA8));
    ASSERT_NE(stats, nullptr);
    // Checked before the player enters, so that the later true can be put down to the arrival.
    EXPECT_FALSE(stats->HoldsVariable());
    PlayerEnters(kCharacterPlayer);
    EXPECT_TRUE(stats->HoldsVariable()) << "the player's arrival did not initialise the stat tree panel";
}

// The second button opens the character instance panel for the local player, with no text; the
// first panel to ask owns it. Before the player arrives a press opens nothing.
TEST_F(AppearancePanels, thePlayerPanelsSecondButtonOpensTheCharacterInstancePanelForThePlayer)
{
    // The instance panel is found through a static function, so one left by another test would be
    // found here too. The reset at the end does the same for the tests that follow.
    CharacterInstancePanel::ResetForTesting();
    PAP* panel = MakePlayerPanel(0xBA1);
    Send(panel, PAP::kPressed, panel->FindDescendant(PAP::kSecondButton));
    EXPECT_EQ(CharacterInstancePanel::Find(), nullptr) << "no player yet";
    PlayerEnters(kCharacterPlayer);
    Send(panel, PAP::kPressed, panel->FindDescendant(PAP::kFirstButton));
    EXPECT_EQ(CharacterInstancePanel::Find(), nullptr) << "the first button opens nothing";
    Send(panel, PAP::kPressed, panel->FindDescendant(PAP::kSecondButton));
    CharacterInstancePanel* opened = CharacterInstancePanel::Find();
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->IsOpen());
    // The owner and the character are checked apart: the panel that was pressed owns the window,
    // while the character is the player who entered.
    EXPECT_EQ(opened->GetCharacter(), kCharacterPlayer);
    EXPECT_TRUE(opened->GetText().IsEmpty());
    EXPECT_EQ(opened->GetOwner(), panel);
    CharacterInstancePanel::ResetForTesting();
}

TEST_F(AppearancePanels, aDestroyedPlayerPanelHearsNoneOfThePlayersProperties)
{
    PAP* panel = MakePlayerPanel(0xBA1);
    WorldEntity* player = PlayerEnters(kFlaggedPlayer);
    // The conversion to the observer base is made while the panel is alive, because it may not be
    // done on a deleted object. After the delete the pointer just names the address to look for
    // among the listeners.
    PropertyObserver* observer = panel;
    EXPECT_TRUE(EntityProperties::IsListening(player, observer, PAP::kLook));
    const int loads = playerView.loads;
    ASSERT_TRUE(entities->SetInt(player, PAP::kLook, 5));
    EXPECT_EQ(playerView.loads, loads + 1);
    delete panel;
    EXPECT_FALSE(EntityProperties::IsListening(player, observer, PAP::kLook));
    // The value 6 differs from the 5 written before, so this is a real change. A listener left
    // behind would be called here on a deleted panel, and the load count shows that the view heard
    // nothing.
    EXPECT_TRUE(entities->SetInt(player, PAP::kLook, 6));
    EXPECT_EQ(playerView.loads, loads + 1);
}

TEST_F(AppearancePanels, withNoSetShownOnlyTheBaseViewShowsAndSelectingSetTwoSwapsToTheSetView)
{
    ASP* panel = MakeSetPanel();
    ASSERT_NE(panel, nullptr);
    PlayerEnters(kCharacterPlayer);
    // Set 0 stands for no set, and the fake reports it as current at the start. The base view then
    // shows, and the marker of set 2 is hidden.
    EXPECT_EQ(panel->GetCurrentSet(), 0);
    EXPECT_TRUE(panel->GetBaseViewElement()->IsVisible());
    EXPECT_FALSE(panel->GetSetViewElement()->IsVisible());
    EXPECT_FALSE(panel->FindDescendant(0xBC2)->IsVisible());
    panel->ShowSet(2);
    panel->SelectSet(2);
    EXPECT_EQ(panel->GetCurrentSet(), 2);
    EXPECT_FALSE(panel->GetBaseViewElement()->IsVisible());
    EXPECT_TRUE(panel->GetSetViewElement()->IsVisible());
    EXPECT_TRUE(panel->FindDescendant(0xBC2)->IsVisible()) << "the marker of the set shown";
    EXPECT_EQ(services.current, 2);
    // Only the last entry counts, since the view may be given a list more than once on the way to
    // set 2.
    ASSERT_FALSE(setView.setItemCounts.empty());
    EXPECT_EQ(setView.setItemCounts.back(), 2u) << "the set view wears the set's own items";
    panel->ShowSet(0);
    EXPECT_TRUE(panel->GetBaseViewElement()->IsVisible());
    EXPECT_FALSE(panel->FindDescendant(0xBC2)->IsVisible());
}

TEST_F(AppearancePanels, theConfigurationKeepsCompleteSetRecordsAndNamedSlots)
{
    ASP* panel = MakeSetPanel(false);
    EXPECT_NE(panel->FindSetRecord(2), nullptr);
    EXPECT_EQ(panel->FindSetRecord(3), nullptr) << "a record without its name is not kept";
    // Run again on this configuration, whose second record has no name, the load answers false.
    // The slot list still begins with 0xBB1 afterwards.
    EXPECT_FALSE(panel->LoadConfiguration(panel->FindDescendant(ASP::kConfiguration)));
    EXPECT_EQ(panel->GetSlotElements().front(), 0xBB1u);
}

TEST_F(AppearancePanels, theScriptsSetCountIsKeptWithinZeroToSeven)
{
    ASP* panel = MakeSetPanel();
    // Until a player enters, the panel holds its own initial count. The arrival replaces it with
    // the 3 that the fake answers by default.
    EXPECT_EQ(panel->GetSetCount(), ASP::kInitialSetCount);
    PlayerEnters(kCharacterPlayer);
    EXPECT_EQ(panel->GetSetCount(), 3);
    // Covers a value beyond each end and both ends themselves: 12 becomes 7, -4 becomes 0, and 7
    // and 0 stay. The free function and the panel are both checked, and ShowTierRows is what makes
    // the panel ask for the count again.
    for (const auto& [given, kept] : {std::pair{12, 7}, std::pair{-4, 0}, std::pair{7, 7}, std::pair{0, 0}}) {
        EXPECT_EQ(ClampAppearanceSetCount(given), kept);
        services.setCount = given;
        panel->ShowTierRows();
        EXPECT_EQ(panel->GetSetCount(), kept);
    }
}

TEST_F(AppearancePanels, aDropWhileNoSetIsShownRunsTheScriptMessageInsteadOfChangingASet)
{
    ASP* panel = MakeSetPanel();
    PlayerEnters(kCharacterPlayer);
    UIElement* slot = panel->FindDescendant(0xBB1);
    // The fake's current set is still 0, so there is no set whose slot could be cleared. The panel
    // runs the message and opens no dialog, which a pending request of 0 shows.
    Send(panel, ASP::kDropped, slot);
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0], static_cast<std::int32_t>(ASP::kNoSetMessage));
    EXPECT_EQ(panel->GetPendingDialog(), 0u);
}

TEST_F(AppearancePanels, onlyTheAnswerToItsOwnDialogClearsTheSlot)
{
    ASP* panel = MakeSetPanel();
    PlayerEnters(kCharacterPlayer);
    panel->ShowSet(2);
    // The bit belongs to the slot 0xBB1, but the drop below lands on its child 0xBB2, for which
    // the view answers 0. A pending slot of 0x8 thus means that the panel climbed from the target
    // to its parent.
    setView.bits[panel->FindDescendant(0xBB1)] = 0x8;
    Send(panel, ASP::kDropped, panel->FindDescendant(0xBB2));
    const std::uint32_t request = panel->GetPendingDialog();
    // Zero means that no dialog is pending, so without this check the comparisons below could pass
    // with no dialog opened.
    ASSERT_NE(request, 0u);
    EXPECT_EQ(panel->GetPendingSlot(), 0x8u);
    PropertyCollection yes;
    yes.SetBool(ASP::kAnswer, true);
    // The answer is yes but the request number is off by one. The pending request must survive it,
    // or the real answer would find nothing to act on.
    panel->OnDialogResult(request + 1, yes);
    EXPECT_EQ(panel->GetPendingDialog(), request) << "another request changes nothing";
    EXPECT_TRUE(services.cleared.empty());
    panel->OnDialogResult(request, yes);
    ASSERT_EQ(services.cleared.size(), 1u);
    EXPECT_EQ(services.cleared[0], (std::pair<std::int32_t, std::uint32_t>{2, 0x8u}));
    EXPECT_EQ(panel->GetPendingDialog(), 0u);
    EXPECT_EQ(panel->GetPendingSlot(), 0u);
}

TEST_F(AppearancePanels, aDestroyedSetPanelHearsNoneOfThePropertiesItWatched)
{
    ASP* panel = MakeSetPanel();
    WorldEntity* player = PlayerEnters(kFlaggedPlayer);
    PropertyObserver* observer = panel;
    for (PropertyID id : {ASP::kLevel, ASP::kSetState, ASP::kLook})
        EXPECT_TRUE(EntityProperties::IsListening(player, observer, id));
    delete panel;
    for (PropertyID id : {ASP::kLevel, ASP::kSetState, ASP::kLook}) {
        EXPECT_FALSE(EntityProperties::IsListening(player, observer, id));
        // The write goes out after the panel is gone, so a registration left behind would lead to
        // a call into a deleted object.
        EXPECT_TRUE(entities->SetInt(player, id, 3));
    }
}

TEST_F(AppearancePanels, theRowsListSetZeroToTheSetCountAndTheTierRowsTheRestUpToSeven)
{
    // The count and the current set are given before the player enters, because the arrival reads
    // them. With a count of 3 the rows are sets 0 to 3, four in number, and the tier rows are sets
    // 4 to 7.
    services.setCount = 3;
    services.current = 2;
    ASP* panel = MakeSetPanel();
    PlayerEnters(kCharacterPlayer);
    panel->ShowSet(2);
    UIElement_ListBox* rows = ListOf(panel, ASP::kRowList);
    UIElement_ListBox* tiers = ListOf(panel, ASP::kTierList);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->GetItemCount(), 4);
    EXPECT_EQ(tiers->GetItemCount(), 4) << "sets 4 to 7";
    // Row 0 is the row for no set, so the index of a row equals its set number, and item 2 is the
    // third row.
    UIElement* second = rows->GetItem(2);
    ASSERT_NE(second, nullptr);
    std::uint32_t number = 0;
    EXPECT_TRUE(second->GetEnumProperty(ASP::kSetNumber, number));
    EXPECT_EQ(number, 2u);
    EXPECT_EQ(second->GetState(), ASP::kCurrentState);
    EXPECT_EQ(rows->GetItem(1)->GetState(), ASP::kOtherState);
    EXPECT_TRUE(second->FindDescendant(ASP::kActiveMark)->IsVisible());
    EXPECT_FALSE(rows->GetItem(1)->FindDescendant(ASP::kActiveMark)->IsVisible());
    services.setCount = 12;
    // The count is asked for again first, and the controls are updated after that. The answer 12
    // is cut to 7, so the rows run from 0 to 7 and no set is left for the tier list.
    panel->ShowTierRows();
    panel->UpdateControls();
    EXPECT_EQ(rows->GetItemCount(), 8) << "never more than the seven sets and the none row";
    EXPECT_EQ(tiers->GetItemCount(), 0);
}

// The account's properties the set panel watches stay watched by a live panel only: once it is
// gone, changing them reaches nobody (removing the player's listeners alone would leave them).
TEST_F(AppearancePanels, aDestroyedSetPanelHearsNoneOfTheAccountsProperties)
{
    ASSERT_TRUE(CreateAccountPropertyProvider());
    for (PropertyID id : {ASP::kAccountA, ASP::kAccountB}) {
        // A definition already present under the id is taken out first, so that the one added
        // here, with its own type and source kind, is the one in force.
        MasterProperty::Get()->RemoveDefinition(id);
        PropertyDefinition* definition = proptest::MakeDefinition(id, PropertyType::Int);
        definition->sourceKind = 7;
        MasterProperty::Get()->AddDefinition(definition);
    }
    {
        // The holder lives in an inner block so that its reference to the store is given up before
        // the provider is released at the end of the test.
        InterfaceHolder<IAccountPropertyStore> store = GetAccountPropertyStore();
        ASSERT_TRUE(store);
        ASP* panel = MakeSetPanel();
        PlayerEnters(kCharacterPlayer);
        // Changed after the arrival has already read 3, so the 5 found later can only have come
        // from a refresh caused by an account change.
        services.setCount = 5;
        for (PropertyID id : {ASP::kAccountA, ASP::kAccountB}) {
            const int asked = services.setCountAsked;
            EXPECT_TRUE(store->SetProperty(proptest::IntValue(id, 1)));
            EXPECT_EQ(services.setCountAsked, asked + 1) << "an account change shows the tier rows again";
        }
        EXPECT_EQ(panel->GetSetCount(), 5);
        delete panel;
        const int asked = services.setCountAsked;
        for (PropertyID id : {ASP::kAccountA, ASP::kAccountB}) EXPECT_TRUE(store->SetProperty(proptest::IntValue(id, 2)));
        EXPECT_EQ(services.setCountAsked, asked) << "nothing reaches the destroyed panel";
    }
    ReleaseAccountPropertyProvider();
}

// The program's appearance sets are the player's modes: the current set is the mode the player's
// script reports, a set is made current through the mode's setter, and the count of usable sets
// and the stat-tree value are the mode limit's answer to its query (2 and the invalid object).
TEST(AppearanceSetScripts, theSetsAreThePlayersModesAndTheirCountTheModeLimit)
{
    ScriptCallRecorder recorder;
    HostedEntity hosted(recorder.Runtime());
    // The base class is used directly here, so its own calls run through the recorder's runtime
    // and not through a fake. The recorder is declared first and so outlives the entity that uses
    // its runtime.
    AppearancePanelServices services;
    recorder.results = {InterpValue::MakeInt(3)};
    EXPECT_EQ(services.CurrentSet(hosted.entity.get()), 3);
    EXPECT_EQ(recorder.calledId, 0x08190011u);

    recorder.results = {};
    services.MakeCurrent(hosted.entity.get(), 5);
    EXPECT_EQ(recorder.calledId, 0x08190010u);
    ASSERT_FALSE(recorder.pushed.empty());
    EXPECT_EQ(recorder.pushed.front().value, 5u) << "the set, the last argument, goes first";

    recorder.variableSlots = 2;
    std::vector<std::uint32_t> asked;
    // The variables lie last argument first: the stat-tree value, then the count.
    recorder.editVariables = [&asked](InterpValue* variables) {
        // The values passed in are saved before they are overwritten. The count slot comes in as 2
        // and leaves as 4, and the stat-tree slot comes in as 0 and leaves as 0x77.
        asked = {variables[1].value, variables[0].value};
        variables[1] = InterpValue::MakeInt(4);
        variables[0] = InterpValue::MakeInt(0x77);
    };
    std::int32_t count = 0, statTree = 0;
    ASSERT_TRUE(services.GetSetCount(count, statTree));
    EXPECT_EQ(recorder.calledId, 0x08190067u);
    EXPECT_EQ(asked, (std::vector<std::uint32_t>{2, 0}));
    EXPECT_EQ(count, 4);
    EXPECT_EQ(statTree, 0x77);
    // The hook still writes its values, but a failed run must make the call answer false
    // regardless.
    recorder.status = RunStatus::Failed;
    EXPECT_FALSE(services.GetSetCount(count, statTree));

    // A set's items are the player's equipped item list of that mode.
    recorder.status = RunStatus::Finished;
    recorder.variableSlots = 0;
    // The hook indexes two variables, so it has to go once the script is given no variable slots.
    recorder.editVariables = nullptr;
    recorder.results = {InterpValue::MakeInt(1)};
    // The list starts with three entries, so finding it empty at the end shows that SetItemList
    // emptied it.
    std::vector<PropertyValue> items(3);
    (void)services.SetItemList(hosted.entity.get(), 4, items);
    EXPECT_EQ(recorder.calledId, 0x08190021u);
    // Searches all the pushed values, because the test fixes that the set number is passed and not
    // its place among the arguments.
    EXPECT_TRUE(std::find_if(recorder.pushed.begin(), recorder.pushed.end(),
                             [](const InterpValue& slot) { return slot.value == 4; }) != recorder.pushed.end())
        << "the set number reaches the script";

    // Without a player nothing is asked.
    const std::uint32_t calls = recorder.calls;
    // With a null player the services answer 0, do nothing, or return false with an empty list.
    // The unchanged call count proves that no script ran for any of the three.
    EXPECT_EQ(services.CurrentSet(nullptr), 0);
    services.MakeCurrent(nullptr, 2);
    EXPECT_FALSE(services.SetItemList(nullptr, 2, items));
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(recorder.calls, calls);
}

} // namespace appearance_panels_test
