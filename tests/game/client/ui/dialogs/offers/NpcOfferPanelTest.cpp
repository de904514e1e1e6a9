// The NPC offer panel as a handler: its two modes, reopening for a second NPC, the category lists'
// categories, selecting and acquiring entries by message, the acquisition script per list, the
// status with a link in place of the acquire button, the third list's watched entries and the
// option button.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "shell/client/TriggerScheduler.h"
#include "game/client/ui/blocks/shortcuts/ShortcutSlotElement.h"
#include "game/client/ui/dialogs/offers/NpcOfferPanel.h"
#include "game/client/ui/items/panels/ScriptRecordText.h"
#include "game/client/ui/blocks/records/slots/InfoBlockSlotElement.h"
#include "support/gameui/GameUITestKit.h"

namespace npcofferpanel_test {

using P = ::NpcOfferPanel;

// Plays the framework that the panel asks for its layout. It builds the element tree from
// descriptions in the test's UI world, using the panel's own id constants so that the panel's
// lookups succeed.
class PanelHost final : public UIMainFramework {
public:
    explicit PanelHost(uitest::UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        // Only the panel's own pair of layout key and root id is answered; other requests get
        // null.
        if (layoutKey != P::kLayoutKey || id != P::kRoot) return nullptr;
        ElementDesc root = uitest::MakeDesc(id, 14, 0, 0, 400, 400);
        for (UIElementID list : P::kLists) root.AddChild(uitest::MakeDesc(list, UIElement_TreeView::kClassNumber, 0, 0, 300, 300));
        for (UIElementID tab : P::kTabs) root.AddChild(uitest::MakeDesc(tab, 9, 0, 0, 40, 20));
        // The loop variable hides the id parameter, which is harmless because the root was already
        // described with the parameter above.
        for (UIElementID id : {P::kAcquire, P::kOption, P::kFilterBox, P::kClose}) {
            ElementDesc button = uitest::MakeDesc(id, 9, 0, 0, 60, 20);
            // All four buttons get the same three states, although the tests read the available
            // pair on the acquire button and the ticked state on the option button.
            uitest::AddStates(button, {P::kTicked, P::kAvailableState, P::kUnavailableState});
            root.AddChild(button);
        }
        root.AddChild(uitest::MakeDesc(P::kDisplay, 14, 0, 0, 60, 20));
        root.AddChild(uitest::MakeDesc(P::kLinkElement, 0x10000187, 0, 0, 60, 20));
        // The panel item's number and the text it writes.
        ElementDesc number = uitest::MakeDesc(P::kPanelItemNumber, ScriptRecordText::kClassId, 0, 0, 60, 20);
        // The number element finds its text through this property, so the value must equal the id
        // of the child added next. With another id GetText would have no element to return.
        number.properties.SetEnum(ScriptRecordText::kTextChild, kPanelItemNumberText);
        number.AddChild(uitest::MakeDesc(kPanelItemNumberText, 16, 0, 0, 60, 20));
        root.AddChild(number);
        return m_world.Build(root);
    }
    // Clears the caller's pointer and reports 0, but frees nothing here.
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }

    static constexpr UIElementID kPanelItemNumberText = 0x6602;

private:
    // The host only borrows the world, so the fixture must declare the UI world before the host.
    uitest::UIWorld& m_world;
};

// Takes the place of the script layer by installing itself globally, so just one may exist at a
// time. A test fills the record lists, marks, count, limit and link flag before it sends a notice,
// and afterwards reads what was reported, acquired, fetched or set as an option.
struct FakeScripts final : NpcOfferScripts {
    FakeScripts() { NpcOfferScripts::Set(this); }
    // Taking itself out leaves no global pointer to a dead object. The fixture declares the panel
    // after the scripts, so the panel is destroyed first.
    ~FakeScripts() override { NpcOfferScripts::Set(nullptr); }
    // Records are handed out by value: changing main afterwards shows in the panel only once it
    // asks again.
    std::vector<OfferRecord> MainRecords() override { return main; }
    std::vector<OfferRecord> ThirdRecords() override { return {}; }
    std::vector<OfferRecord> WatchedThirdRecords() override { return watched; }
    std::vector<OfferRecord> FourthRecords() override { return fourth; }
    std::vector<OfferRecord> CategoryRecords(std::uint32_t) override { return {}; }
    bool FourthRecord(std::uint32_t, OfferRecord&) override { return false; }
    // Accepts whatever id it is asked for and fills in the id alone, leaving the other fields as
    // the caller passed them. The counter lets a test see how often the panel fetches a single
    // record.
    bool WatchedThirdRecord(std::uint32_t id, OfferRecord& out) override
    {
        ++watchedFetches;
        out.recordID = id;
        return true;
    }
    bool CategoryRecord(std::uint32_t, OfferRecord&) override { return false; }
    // The record id's low byte picks the property: 0x5101 & 0xFF is 1, which gives 0x10007001.
    bool WatchedProperty(std::uint32_t id, PropertyID& out) override
    {
        out = kWatchedBase + (id & 0xFF);
        return true;
    }
    // The count comes first and the limit second; both are signed and swap unnoticed if the order
    // is changed.
    void EntryCount(std::uint32_t, std::int32_t& c, std::int32_t& l) override
    {
        c = count;
        l = limit;
    }
    // Reverses WatchedProperty: 0x10007001 minus the base is 1, and 0x5100 | 1 is 0x5101. The
    // round trip works only for record ids of the form 0x51xx, so a watched test record has to use
    // one.
    bool EntryDependingOn(WorldEntity*, PropertyID id, std::uint32_t& out) override
    {
        out = 0x5100 | (id - kWatchedBase);
        return true;
    }
    std::uint32_t UnlockedLevel(std::uint32_t) override { return 0; }
    bool ThirdListWatched(std::uint32_t) override { return false; }
    // Prerequisites count as met throughout, so an entry that is unavailable in these tests is so
    // because of its level requirement or its cost.
    bool MainPrerequisite(std::uint32_t) override { return true; }
    bool ThirdPrerequisite(std::uint32_t) override { return true; }
    bool SecondTabShown() override { return false; }
    bool MarksSlot(std::uint32_t id) override { return marked.count(id) != 0; }
    bool CategoryLocked(std::uint32_t) override { return true; }
    std::int32_t ItemCount(std::uint32_t) override { return 0; }
    bool LinkShown() override { return linkShown; }
    std::int32_t CategoryCount(std::int32_t&, std::int32_t&) override { return 0; }
    bool ReasonText(std::uint32_t, StringInfo&) override { return false; }
    void ReportReason(std::uint32_t reason) override { reported.push_back(reason); }
    // Reports success but changes neither the balance nor the lists, so a test can acquire several
    // entries in a row without setting up again.
    bool Acquire(std::uint32_t script, InstanceID npc, std::uint32_t id) override
    {
        acquired.push_back({script, npc, id});
        return true;
    }
    // Only the requested value is recorded. The player's property stays as it was, so a test that
    // wants to see the button follow has to set the property itself.
    void SetOption(WorldEntity*, const PropertyValue& value) override
    {
        bool on = false;
        value.GetBool(on);
        options.push_back(on);
    }
    // The fixture defines four Int properties from here on, which covers record ids whose low byte
    // is 0 to 3.
    static constexpr PropertyID kWatchedBase = 0x10007000;
    struct Acquisition {
        std::uint32_t script;
        InstanceID npc;
        std::uint32_t id;
    };
    std::vector<OfferRecord> main, watched, fourth;
    std::set<std::uint32_t> marked;
    std::int32_t count = 0, limit = 0;
    std::uint32_t watchedFetches = 0;
    bool linkShown = false;
    std::vector<std::uint32_t> reported;
    std::vector<Acquisition> acquired;
    std::vector<bool> options;
};

// Entries of the three entry ids, each a plain element with the entry's children.
class TestPanel final : public P {
public:
    // The UI world is borrowed and is the same one the host builds in, so the entries and the
    // panel's lists share one element manager.
    TestPanel(UIMessageHandlerBase* host, gameuitest::GameUIElementWorld& ui) : P(host), m_ui(ui) {}

protected:
    // Builds a row the panel asks for: a header with its text, or an entry with the lock mark,
    // requirement and cost as text children. An id outside these four gives null.
    UIElement* CreateEntry(UIElementID id) override
    {
        if (id == kHeader) {
            ElementDesc header = uitest::MakeDesc(id, 14, 0, 0, 200, 18);
            header.AddChild(uitest::MakeDesc(kHeaderText, 16, 0, 0, 200, 18));
            return m_ui.World().Build(header);
        }
        if (id != kRecordEntry && id != kSecondEntry && id != kThirdEntry) return nullptr;
        ElementDesc desc = uitest::MakeDesc(id, 14, 0, 0, 200, 18);
        // The tests read the available and unavailable states back from the entry, so the
        // description has to declare them.
        uitest::AddStates(desc, {kAvailableState, kUnavailableState});
        for (UIElementID child : {kLockMark, kRequirementText, kCostText}) desc.AddChild(uitest::MakeDesc(child, 16, 0, 0, 50, 18));
        // The third list's entries hold an info block slot. The first two kinds hold a shortcut
        // slot with an icon child, which is where the requirement is shown.
        if (id == kThirdEntry) desc.AddChild(uitest::MakeDesc(kThirdSlot, InfoBlockSlotElement::kClassId, 0, 0, 18, 18));
        else {
            ElementDesc slot = uitest::MakeDesc(kRecordSlot, ShortcutSlotElement::kClassId, 0, 0, 18, 18);
            slot.AddChild(uitest::MakeDesc(kSlotIcon, 14, 0, 0, 18, 18));
            desc.AddChild(slot);
        }
        // The binding below needs the finished tree, because the slot looks for the icon among its
        // existing children.
        UIElement* entry = m_ui.World().Build(desc);
        // The slot's layout record names its icon, which shows the requirement.
        if (auto* slot = entry != nullptr ? dynamic_cast<ShortcutSlotElement*>(entry->FindDescendant(kRecordSlot)) : nullptr) {
            // The binding is a nested collection in which the key kSlotIconKey gives the element
            // id kSlotIcon. Without it the slot would not know which child carries the count.
            PropertyValue record(ShortcutSlotElement::kBindings);
            record.GetWritableSubCollection()->SetEnum(kSlotIconKey, kSlotIcon);
            slot->BindChildren(record);
        }
        return entry;
    }

public:
    // Public because the slot test reads the icon's count by this id, and the fixture needs the
    // key below to define its property.
    static constexpr UIElementID kSlotIcon = 0x6601;
    static constexpr PropertyID kSlotIconKey = 0x10000B48;

private:
    gameuitest::GameUIElementWorld& m_ui;
};

// The requirement goes into word1, the cost into word2 and the list choice into flag2.
// Record(0x4002, 1, 20) thus needs level 1 and costs 20, and passing true as the last argument
// puts the record into the second list.
OfferRecord Record(std::uint32_t id, std::int32_t requirement, std::int32_t cost, bool second = false)
{
    OfferRecord record;
    record.recordID = id;
    record.word1 = static_cast<std::uint32_t>(requirement);
    record.word2 = static_cast<std::uint32_t>(cost);
    record.flag2 = second;
    return record;
}

// The actions the entries' slots show: a name for some of them.
std::map<std::uint32_t, PropertyCollection> g_slotActions;
// An id that no test has entered fails to load, and out stays untouched. The slot is then left
// without a name, which the slot test expects for 0x4002.
bool LoadSlotAction(std::uint32_t id, PropertyCollection& out)
{
    const auto found = g_slotActions.find(id);
    if (found == g_slotActions.end()) return false;
    out = found->second;
    return true;
}
// Serves as both use checks: each id passes, and the event is set to 0 so that the caller does not
// read an old value.
bool SlotUseCheck(std::uint32_t, std::int32_t& event)
{
    event = 0;
    return true;
}
bool SlotNo(std::uint32_t)
{
    return false;
}
float SlotNoRange(std::uint32_t)
{
    return 0.0f;
}
// The two output values are not written, so a caller has to go by the false result.
bool SlotNoCooldown(std::uint32_t, double&, float&)
{
    return false;
}
// Maps an id to itself, so a slot keeps the record's id as its action id and a test can compare
// the two directly.
std::uint32_t SlotSame(std::uint32_t id)
{
    return id;
}
// Time stands still, so nothing in a slot can change merely because a test runs slowly.
double SlotNow()
{
    return 0.0;
}

// Starts with a player of level 10 and balance 100 and two NPCs, of which only the second has a
// category context. The lists stay empty until a test fills the scripts' records and sends the
// rebuild notice 10000169.
class NpcOfferPanelFixture : public ::testing::Test {
protected:
    NpcOfferPanelFixture()
    {
        const std::pair<PropertyID, PropertyType> defs[] = {
            {P::kId, PropertyType::UInt32},         {P::kSecondCost, PropertyType::Int},
            {P::kRequirement, PropertyType::Int},   {P::kCost, PropertyType::Int},
            {P::kEnabled, PropertyType::Bool},      {P::kAlternate, PropertyType::Bool},
            {P::kSecondCostItem, PropertyType::UInt32}, {P::kLink, PropertyType::UInt32},
            {P::kReason, PropertyType::Enum},       {P::kFourthList, PropertyType::Bool},
            {P::kName, PropertyType::StringInfo},   {P::kHeaderName, PropertyType::StringInfo},
            {P::kGroupValue, PropertyType::Enum},   {P::kHiddenByList, PropertyType::Bool},
            {P::kLevel, PropertyType::Int},         {P::kBalance, PropertyType::Int},
            {P::kAlternateValue, PropertyType::Int}, {P::kHideCapped, PropertyType::Bool},
            {P::kNpcCap, PropertyType::Int},        {P::kNpcCategoryContext, PropertyType::UInt32},
            {P::kPlayerSecondBalance, PropertyType::Int}, {ShortcutSlotElement::kBindings, PropertyType::Struct},
            {TestPanel::kSlotIconKey, PropertyType::Enum}, {ShortcutSlotElement::kIconCount, PropertyType::Int},
            {ShortcutSlotElement::kName, PropertyType::StringInfo}};
        // The registry outlives a single test, so a definition added by an earlier one is kept and
        // not added again.
        for (const auto& [id, type] : defs)
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        // One Int property for each low byte that WatchedProperty can be asked for here,
        // 0x10007000 to 0x10007003.
        for (PropertyID id = FakeScripts::kWatchedBase; id < FakeScripts::kWatchedBase + 4; ++id)
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, PropertyType::Int));
        for (const auto& [id, type] : {std::pair{ScriptRecordText::kTextChild, PropertyType::Enum},
                                       std::pair{kPanelItemProperty, PropertyType::UInt32}})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        // The game's global item names the panel's item.
        const DID global = DataTypeRegistry::GetBaseDID(69) + 0x7E70;
        // The panel finds its item in steps: the key in map 10 gives the global item, that item's
        // property object holds kPanelItemProperty, and its value is kPanelItem. All of it must be
        // stored before the panel is built.
        dbtest::DIDMapContent map10;
        map10.dids1 = {{kGlobalItemKey, global}};
        entities.PutStored(proptest::kMap10, dbtest::WriteDIDMap(proptest::kMap10, map10));
        PropertyCollection globalItem;
        globalItem.SetUInt(kPanelItemProperty, kPanelItem);
        // A template's property object is stored one block past the data objects' base.
        entities.PutDataObject(DataTypeRegistry::GetBaseDID(50) + 0x7E70 + 0x01000000, globalItem);
        RegisterGameUIFactories(&ui.World().Manager());
        // The map is global, so names entered by an earlier test have to go before any slot loads
        // its action.
        g_slotActions.clear();
        // The ten functions are matched by position, which is why the ones that fit several places
        // appear more than once. The services in use until now are kept for the destructor.
        previousSlotServices = SetShortcutSlotServices({&LoadSlotAction, &SlotUseCheck, &SlotUseCheck, &SlotNo,
                                                        &SlotNoRange, &SlotNoCooldown, &SlotSame, &SlotNo, &SlotSame,
                                                        &SlotNow});
        player = entities.Make(kPlayer);
        entities.SetLocalPlayer(player);
        // Level 10 fails a requirement of 12 or more, and a balance of 100 covers the costs of 5
        // to 30 used below until a test lowers it.
        gameuitest::GameUIEntityWorld::SetInt(player, P::kLevel, 10);
        gameuitest::GameUIEntityWorld::SetInt(player, P::kBalance, 100);
        recordNpc = entities.Make(kRecordNpc);
        categoryNpc = entities.Make(kCategoryNpc);
        PropertyValue context(P::kNpcCategoryContext);
        // Having this property at all is what sets this NPC apart from the record NPC, for which
        // it is not set.
        context.SetUInt(0x0E000010);
        EntityProperties::Set(categoryNpc, context);
        // Built only now because the definitions, factories, slot services, player and stored item
        // above have to be in place.
        panel = std::make_unique<TestPanel>(&host, ui);
        // Sent last, when the panel exists to receive it and the local player is already known.
        ECM_Session::SendNotice_LoginFinished();
    }
    // A destructor's body runs before the members are destroyed, so the panel and its slots are
    // torn down with the previous services back in place.
    ~NpcOfferPanelFixture() override { SetShortcutSlotServices(previousSlotServices); }
    // Passes one message to the panel. The target id is the id argument if it is not 0, otherwise
    // the element's own, or 0 without an element. For type 50 the action code goes into param:
    // Send(50, costText, 0, 76) reports code 76 on the cost text.
    void Send(std::uint32_t type, UIElement* element, UIElementID id = 0, std::uintptr_t param = 0)
    {
        UIMessage message;
        message.type = type;
        message.target = element;
        message.targetId = id != 0 ? id : (element != nullptr ? element->GetElementID() : 0);
        message.param1 = param;
        panel->HandleMessage(message);
    }
    // The global item's key in map 10 and its property naming the panel's item.
    static constexpr std::uint32_t kGlobalItemKey = 0x100000F6, kPanelItemProperty = 0x10002C4F, kPanelItem = 0x7E71;
    static constexpr InstanceID kPlayer = 0x0200000000000051ull, kRecordNpc = 0x0300000000000021ull,
                                kCategoryNpc = 0x0300000000000022ull;
    class Source final : public GlobalNoticeSource {};
    // Declared first, so it exists before the panel and is destroyed after it.
    Source source;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    // Has to stand before the panel: the panel may ask the scripts as long as it lives.
    FakeScripts scripts;
    PanelHost host{ui.World()};
    WorldEntity* player = nullptr;
    WorldEntity* recordNpc = nullptr;
    WorldEntity* categoryNpc = nullptr;
    std::unique_ptr<TestPanel> panel;
    ShortcutSlotServices previousSlotServices{};
};

// The panel item's number keeps the item's record: it shows the scripts' count for it again on
// the count notice, and nothing for a count of 0.
TEST_F(NpcOfferPanelFixture, thePanelItemsNumberKeepsTheItemsRecordAndShowsNothingForZero)
{
    ASSERT_NE(panel->GetRoot(), nullptr);
    auto* number = dynamic_cast<ScriptRecordText*>(panel->GetRoot()->FindDescendant(P::kPanelItemNumber));
    ASSERT_NE(number, nullptr);
    ASSERT_NE(number->GetText(), nullptr);
    // This id reached the element through the chain of stored objects set up in the fixture, so a
    // break anywhere in that chain shows up here.
    EXPECT_EQ(number->GetRecord(), DID{kPanelItem});
    gameuitest::ScriptAnswersById answers;
    // Changing the answer does not touch the text by itself; the element asks for the count again
    // when the notice arrives.
    answers.Answer(0x092E0007, 7);
    ECM_Game08::SendNotice_100003C2(0, 0, 0);
    EXPECT_EQ(number->GetText()->GetText().GetView(), u"7");
    // Going from 7 to 0 makes the empty text a real change and not just the state the element
    // started in.
    answers.Answer(0x092E0007, 0);
    ECM_Game08::SendNotice_100003C2(0, 0, 0);
    EXPECT_TRUE(number->GetText()->GetText().GetView().empty()) << "a count of 0 shows as nothing";
}

// Opening for an NPC starts the use-range watch on it (walking away raises the notice that
// closes the panel); opening for another NPC moves the one watch, closing cancels it.
TEST_F(NpcOfferPanelFixture, theNpcIsWatchedForRangeWhileThePanelIsOpenForIt)
{
    // The fixture has no scheduler, so the test creates one before the panel opens and destroys it
    // at the end.
    ASSERT_TRUE(TriggerScheduler::Create());
    ECM_Game18::SendNotice_10000146(kRecordNpc);
    EXPECT_EQ(TriggerScheduler::Get()->GetCount(), 1u);
    ECM_Game18::SendNotice_10000146(kCategoryNpc);
    // A count of 2 would mean that the first NPC's watch was left running, and walking away from
    // that NPC could still raise a notice.
    EXPECT_EQ(TriggerScheduler::Get()->GetCount(), 1u);
    ECM_Game15::SendNotice_100001A0(kCategoryNpc);
    EXPECT_FALSE(panel->IsShown());
    EXPECT_EQ(TriggerScheduler::Get()->GetCount(), 0u);
    // Comes after the count has reached 0, so no watch is pending when the scheduler goes.
    TriggerScheduler::Destroy();
}

TEST_F(NpcOfferPanelFixture, theNpcsCategoryContextChoosesTheModeAndASecondNpcClosesTheFirst)
{
    ASSERT_NE(panel->GetRoot(), nullptr);
    EXPECT_FALSE(panel->IsShown());
    EXPECT_FALSE(panel->GetRoot()->IsVisible());
    // The seventh list holds category 11 and the eighth category 10.
    EXPECT_EQ(panel->GetCategoryList(8), panel->GetList(4));
    EXPECT_EQ(panel->GetCategoryList(9), panel->GetList(5));
    // Categories 8 and 9 lie in lists 4 and 5, but the last two are swapped: 11 is in list 6 and
    // 10 in list 7. The list index therefore cannot be computed from the category number.
    EXPECT_EQ(panel->GetCategoryList(11), panel->GetList(6));
    EXPECT_EQ(panel->GetCategoryList(10), panel->GetList(7));

    // An NPC without a category context opens the panel in record mode, starting at the first
    // list, with the option button shown and the filter box hidden.
    ECM_Game18::SendNotice_10000146(kRecordNpc);
    EXPECT_TRUE(panel->IsShown());
    EXPECT_FALSE(panel->IsCategoryMode());
    EXPECT_EQ(panel->GetCurrentList(), panel->GetList(0));
    EXPECT_TRUE(panel->GetOptionButton()->IsVisible());
    EXPECT_FALSE(panel->GetFilterBox()->IsVisible());

    // Sent while the panel is still open for the first NPC. It has to switch in one step: new NPC,
    // category mode, list 4 as the current one, and the filter box in place of the option button.
    ECM_Game18::SendNotice_10000146(kCategoryNpc);
    EXPECT_EQ(panel->GetNpc(), kCategoryNpc);
    EXPECT_TRUE(panel->IsCategoryMode());
    EXPECT_EQ(panel->GetCurrentList(), panel->GetList(4));
    EXPECT_FALSE(panel->GetOptionButton()->IsVisible());
    EXPECT_TRUE(panel->GetFilterBox()->IsVisible());
    // The proximity report of the first NPC no longer closes; the second's does.
    ECM_Game15::SendNotice_100001A0(kRecordNpc);
    EXPECT_TRUE(panel->IsShown());
    ECM_Game15::SendNotice_100001A0(kCategoryNpc);
    EXPECT_FALSE(panel->IsShown());
    // Closing also forgets the NPC, so a late proximity report for it has nothing left to match.
    EXPECT_EQ(panel->GetNpc(), kInvalidEntityInstanceID);
    // A close notice for another window leaves it; 0 closes whatever is open.
    ECM_Game18::SendNotice_10000146(kRecordNpc);
    ECM_Game06::SendNotice_1000004D(0x12345, 0);
    EXPECT_TRUE(panel->IsShown());
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_FALSE(panel->IsShown());
}

TEST_F(NpcOfferPanelFixture, codeFiftyOneAcquiresTheSelectionAndSeventySixSelectsTheClickedEntryFirst)
{
    // At level 10 and balance 100 all of these entries can be acquired. The third record has the
    // second-list flag set and must show up only there.
    scripts.main = {Record(0x4001, 1, 10), Record(0x4002, 1, 20), Record(0x4003, 1, 30, true)};
    scripts.fourth = {Record(0x4101, 1, 5)};
    // This notice makes the panel rebuild its lists from the scripts' records, so the records have
    // to be assigned before it.
    ECM_Game02::SendNotice_10000169();
    const OfferList& first = panel->GetRecordList(0);
    ASSERT_NE(first.FindEntry(0x4001), nullptr);
    ASSERT_NE(first.FindEntry(0x4002), nullptr);
    EXPECT_EQ(first.FindEntry(0x4003), nullptr) << "a second-list record stays out of the first list";
    EXPECT_NE(panel->GetRecordList(1).FindEntry(0x4003), nullptr);
    ECM_Game18::SendNotice_10000146(kRecordNpc);
    // The selection is set to 0x4001 while the messages below target 0x4002, so the two codes give
    // different results.
    panel->GetList(0)->SetCurrentItem(first.FindEntry(0x4001), false);

    // The click lands on a child of the entry, so the panel has to climb from the cost text to the
    // entry that contains it.
    UIElement* costText = first.FindEntry(0x4002)->FindChild(P::kCostText);
    // Code 51 acts on the selection: 0x4001 is acquired although the clicked text belongs to
    // 0x4002.
    Send(50, costText, 0, 51);
    ASSERT_EQ(scripts.acquired.size(), 1u);
    EXPECT_EQ(scripts.acquired[0].id, 0x4001u) << "51 keeps the selection";
    EXPECT_EQ(scripts.acquired[0].script, P::kAcquireMain);
    EXPECT_EQ(scripts.acquired[0].npc, kRecordNpc);
    Send(50, costText, 0, 76);
    ASSERT_EQ(scripts.acquired.size(), 2u);
    EXPECT_EQ(scripts.acquired[1].id, 0x4002u) << "76 selects the clicked entry first";

    // On the fourth tab a fourth-list entry goes to its own script, selected in the fourth list.
    UIElement* fourth = panel->GetRecordList(3).FindEntry(0x4101);
    ASSERT_NE(fourth, nullptr);
    // Message type 53 on a tab makes that tab's list the current one; the fourth tab has index 3.
    Send(53, panel->GetTab(3));
    EXPECT_EQ(panel->GetCurrentList(), panel->GetList(3));
    Send(50, fourth, 0, 76);
    ASSERT_EQ(scripts.acquired.size(), 3u);
    // The script for entries of the fourth list is kAcquireThird, so the constant's name does not
    // match the list's position.
    EXPECT_EQ(scripts.acquired[2].script, P::kAcquireThird);
    EXPECT_EQ(scripts.acquired[2].id, 0x4101u);

    // An entry the player cannot pay for reports its reason and sends nothing.
    gameuitest::GameUIEntityWorld::SetInt(player, P::kBalance, 15);
    Send(53, panel->GetTab(0));
    // Entry 0x4002 costs 20 and the balance is now 15, so the entry is short by 5 while its level
    // requirement of 1 is still met.
    panel->GetList(0)->SetCurrentItem(first.FindEntry(0x4002), false);
    Send(53, panel->GetAcquireButton());
    // The count stays at 3: the cost is checked before the script is called, and the reason is
    // reported instead.
    EXPECT_EQ(scripts.acquired.size(), 3u);
    ASSERT_FALSE(scripts.reported.empty());
    EXPECT_EQ(scripts.reported.back(), P::kCostNotMet);
}

TEST_F(NpcOfferPanelFixture, aFailingEntryWithALinkShowsTheLinkInPlaceOfTheAcquireButton)
{
    // A requirement of 50 against the player's level of 10 makes the entry fail, while its cost of
    // 10 is covered by the balance.
    scripts.main = {Record(0x4001, 50, 10)};
    ECM_Game02::SendNotice_10000169();
    ECM_Game18::SendNotice_10000146(kRecordNpc);
    UIElement* entry = panel->GetRecordList(0).FindEntry(0x4001);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetState(), P::kUnavailableState) << "the level is below the requirement";
    entry->SetDataIDProperty(P::kLink, DataID(0x2B000001));
    panel->GetList(0)->SetCurrentItem(entry, false);
    ASSERT_NE(panel->GetLinkElement(), nullptr);
    // The entry's link property is set in both cases, so only the scripts' flag differs. The link
    // takes the button's place when the entry fails, has a link and the scripts allow it.
    const struct {
        bool linkShown;
        bool linkVisible;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        scripts.linkShown = c.linkShown;
        // Changing the flag in the scripts raises no notice, so the status has to be refreshed by
        // hand.
        panel->UpdateStatus();
        // (The store's link element itself stays hidden while no store is there.)
        if (!c.linkVisible) {
            EXPECT_FALSE(panel->GetLinkElement()->IsVisible());
        }
        EXPECT_EQ(panel->GetAcquireButton()->IsVisible(), !c.linkVisible) << c.linkShown;
        // The state is unavailable in both cases, even while the button is hidden, so visibility
        // and state are kept separately.
        EXPECT_EQ(panel->GetAcquireButton()->GetState(), P::kUnavailableState);
    }
    // Reaching the requirement makes it acquirable: the button comes back, the link goes.
    gameuitest::GameUIEntityWorld::SetInt(player, P::kLevel, 50);
    // Level 50 against a requirement of 50: being equal is enough to meet it.
    panel->UpdateStatus();
    EXPECT_TRUE(panel->GetAcquireButton()->IsVisible());
    EXPECT_FALSE(panel->GetLinkElement()->IsVisible());
    EXPECT_EQ(panel->GetAcquireButton()->GetState(), P::kAvailableState);
}

TEST_F(NpcOfferPanelFixture, aWatchedThirdListEntryIsReaddedOnlyWhileItsCountIsBelowItsLimit)
{
    // ThirdRecords is empty in the fake, so the third list's only entry comes from the watched
    // records. Its low byte 01 leads to the property base + 1 checked below.
    scripts.watched = {Record(0x5101, 0, 5)};
    ECM_Game02::SendNotice_10000169();
    const OfferList& third = panel->GetRecordList(2);
    ASSERT_NE(third.FindEntry(0x5101), nullptr);
    const PropertyID watched = FakeScripts::kWatchedBase + 1;
    EXPECT_EQ(panel->GetThirdWatched().count(watched), 1u);
    // With 3 of 3 the limit is reached and the entry leaves the list; with 1 of 3 it is below the
    // limit and comes back. The order matters, because an entry can only be added again after it
    // was removed.
    const struct {
        std::int32_t count, limit;
        bool listed;
    } cases[] = {{3, 3, false}, {1, 3, true}};
    for (const auto& c : cases) {
        // The scripts' numbers must be set before the player's property, since the change of the
        // property is what makes the panel look at the entry again.
        scripts.count = c.count;
        scripts.limit = c.limit;
        gameuitest::GameUIEntityWorld::SetInt(player, watched, c.count);
        EXPECT_EQ(third.FindEntry(0x5101) != nullptr, c.listed) << c.count << " of " << c.limit;
    }
    // Only the return of the entry fetches its record. The rebuild took it from the watched list,
    // and the removal needs no record, so two passes make one fetch.
    EXPECT_EQ(scripts.watchedFetches, 1u);
}

TEST_F(NpcOfferPanelFixture, theOptionButtonFollowsThePlayersPropertyAndTogglingAsksTheScripts)
{
    // The button takes its state from the player's property, not from being pressed: setting the
    // property alone ticks it.
    gameuitest::GameUIEntityWorld::SetBool(player, P::kHideCapped, true);
    EXPECT_EQ(panel->GetOptionButton()->GetState(), P::kTicked);
    // A press passes on the button's state at that moment: true while it is ticked, false after
    // the property has unticked it.
    Send(53, panel->GetOptionButton());
    gameuitest::GameUIEntityWorld::SetBool(player, P::kHideCapped, false);
    EXPECT_EQ(panel->GetOptionButton()->GetState(), P::kUnticked);
    Send(53, panel->GetOptionButton());
    EXPECT_EQ(scripts.options, (std::vector<bool>{true, false}));
}

// A new filter drops the selection only when the filter hides the selected entry.
TEST_F(NpcOfferPanelFixture, aSelectedEntryTheFilterHidesStopsBeingTheSelection)
{
    scripts.main = {Record(0x4001, 1, 10), Record(0x4002, 1, 20)};
    ECM_Game02::SendNotice_10000169();
    ECM_Game18::SendNotice_10000146(kRecordNpc);
    const OfferList& first = panel->GetRecordList(0);
    UIElement* kept = first.FindEntry(0x4001);
    UIElement* flagged = first.FindEntry(0x4002);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(flagged, nullptr);
    // The flag alone does not hide the entry; it takes effect only while the player's kHideCapped
    // is on.
    flagged->SetBoolProperty(P::kHiddenByList, true);
    // The tree leaves hidden rows out of its shown items once the property is known.
    if (MasterProperty::Get()->FindDefinition(listprop::kVisibleOnly) == nullptr)
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(listprop::kVisibleOnly, PropertyType::Bool));
    panel->GetList(0)->SetBoolProperty(listprop::kVisibleOnly, true);
    // The unflagged entry is selected first, so turning the option on filters the list without
    // touching the selection.
    panel->GetList(0)->SetCurrentItem(kept, false);
    gameuitest::GameUIEntityWorld::SetBool(player, P::kHideCapped, true);
    EXPECT_EQ(panel->GetList(0)->GetCurrentItem(), kept) << "a shown entry keeps the selection";
    EXPECT_TRUE(kept->IsVisible());
    // The option has to go off again so that the flagged entry is shown and can be selected before
    // the filter returns.
    gameuitest::GameUIEntityWorld::SetBool(player, P::kHideCapped, false);
    panel->GetList(0)->SetCurrentItem(flagged, false);
    gameuitest::GameUIEntityWorld::SetBool(player, P::kHideCapped, true);
    EXPECT_FALSE(flagged->IsVisible()) << "the flagged entry is hidden while the player's option is on";
    EXPECT_EQ(panel->GetList(0)->GetCurrentItem(), nullptr) << "the filter hides the selected entry";
}

// The panel keeps one header for the plain and one for the alternate group. It hands out the same
// element again as long as the list still contains it.
TEST_F(NpcOfferPanelFixture, theFirstListsTopHeadersAreKeptWhileTheListHoldsThemAndRemadeAfterARebuild)
{
    UIElement* plain = panel->GetTopHeader(false);
    UIElement* alternate = panel->GetTopHeader(true);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(alternate, nullptr);
    EXPECT_NE(plain, alternate);
    EXPECT_EQ(panel->GetTopHeader(false), plain);
    EXPECT_TRUE(panel->GetList(0)->ContainsItem(alternate));
    StringInfo name;
    ASSERT_TRUE(alternate->GetStringInfoProperty(P::kHeaderName, name));
    EXPECT_EQ(name.GetToken(), 0x0ECC0729u);
    // A rebuild clears the list: the next request makes a new header.
    ECM_Game02::SendNotice_10000169();
    UIElement* again = panel->GetTopHeader(false);
    ASSERT_NE(again, nullptr);
    // The test checks membership in the list and not that the address differs from the old
    // header's, because a new element may be placed where a freed one was.
    EXPECT_TRUE(panel->GetList(0)->ContainsItem(again));
}


TEST_F(NpcOfferPanelFixture, firstAndSecondListSlotsAreMarkedShowTheRequirementUntilItIsMetAndNameTheirEntries)
{
    // Stores an action that has a name and nothing else. 0x4002 gets none on purpose, to show an
    // entry whose action cannot be loaded.
    const auto named = [](std::uint32_t id, std::uint32_t token) {
        PropertyCollection data;
        data.SetStringInfo(ShortcutSlotElement::kName, StringInfo(token));
        g_slotActions[id] = data;
    };
    named(0x4001, 0x0A000001);
    named(0x4003, 0x0A000003);
    // Only 0x4001 is marked, so the other two slots show that a mark comes from the scripts'
    // answer for that id.
    scripts.marked = {0x4001};
    // Level 10: the first entry is met, the second (12) and the second-list one (15) are not.
    scripts.main = {Record(0x4001, 5, 10), Record(0x4002, 12, 10), Record(0x4003, 15, 10, true)};
    ECM_Game02::SendNotice_10000169();
    struct Case {
        std::uint32_t list, id;
        bool marked;
        std::int32_t shown; // the icon's count (the refresh after the rebuild clears a met one)
        std::uint32_t nameToken;
    };
    // At level 10 the requirement of 5 is met and shows as 0, while 12 and 15 are not met and show
    // as themselves. The name token of 0x4002 is 0 because its action does not load.
    const Case cases[] = {{0, 0x4001, true, 0, 0x0A000001}, {0, 0x4002, false, 12, 0}, {1, 0x4003, false, 15, 0x0A000003}};
    // Looks the slot up anew on each call and gives null if the entry is not listed or holds no
    // shortcut slot.
    const auto slotOf = [&](const Case& c) {
        UIElement* entry = panel->GetRecordList(c.list).FindEntry(c.id);
        return entry != nullptr ? dynamic_cast<ShortcutSlotElement*>(entry->FindDescendant(P::kRecordSlot)) : nullptr;
    };
    const auto countOf = [](ShortcutSlotElement* slot) {
        // Starts at -1, which no case expects, so a count that was not set cannot pass for one
        // cleared to 0.
        std::int32_t count = -1;
        slot->FindDescendant(TestPanel::kSlotIcon)->GetIntProperty(ShortcutSlotElement::kIconCount, count);
        return count;
    };
    for (const Case& c : cases) {
        ShortcutSlotElement* slot = slotOf(c);
        ASSERT_NE(slot, nullptr) << std::hex << c.id;
        EXPECT_EQ(slot->GetActionId(), c.id);
        EXPECT_EQ(slot->IsMarked(), c.marked) << std::hex << c.id;
        EXPECT_EQ(countOf(slot), c.shown) << std::hex << c.id;
        StringInfo name;
        ASSERT_TRUE(panel->GetRecordList(c.list).FindEntry(c.id)->GetStringInfoProperty(P::kName, name));
        EXPECT_EQ(name.GetToken(), c.nameToken) << std::hex << c.id;
    }
    // Reaching 12 clears the second entry's requirement; the second-list entry still shows 15.
    gameuitest::GameUIEntityWorld::SetInt(player, P::kLevel, 12);
    EXPECT_EQ(countOf(slotOf(cases[0])), 0);
    // Level 12 meets a requirement of exactly 12, so the count is cleared and the entry's state
    // follows, without a rebuild of the list.
    EXPECT_EQ(countOf(slotOf(cases[1])), 0);
    EXPECT_EQ(countOf(slotOf(cases[2])), 15);
    EXPECT_EQ(panel->GetRecordList(0).FindEntry(0x4002)->GetState(), P::kAvailableState);
    EXPECT_EQ(panel->GetRecordList(1).FindEntry(0x4003)->GetState(), P::kUnavailableState);
    // Falling back shows it again.
    gameuitest::GameUIEntityWorld::SetInt(player, P::kLevel, 3);
    // At level 3 even the first entry's requirement of 5 is not met. Its count was 0 until now, so
    // the slot has to get the requirement from the entry again and not from what it last showed.
    EXPECT_EQ(countOf(slotOf(cases[0])), 5);
    EXPECT_EQ(countOf(slotOf(cases[1])), 12);
}

} // namespace npcofferpanel_test
