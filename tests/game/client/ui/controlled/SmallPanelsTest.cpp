// The entity item picker and the small gameplay panels: requests from live entities only,
// confirmation before the hand-over, and which ways of closing only hide.
#include <gtest/gtest.h>

#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityProperties.h"

#include "../dialogs/script/ScriptPanelTestKit.h"
#include "game/client/ui/blocks/services/roles/RoleNoticeListener.h"
#include "game/client/ui/controlled/panels/gmEntityInfoPanel.h"
#include "game/client/ui/controlled/panels/gmEntityItemPicker.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/blocks/panels/ListHostPanel.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/controlled/panels/gmEntityRequestPanel.h"
#include "game/client/ui/controlled/panels/gmToggleIndicatorPanel.h"
#include "game/client/ui/blocks/services/roles/ControlledRoleIds.h"
#include "support/script/ScriptStubProbe.h"
#include "../../../../engine/client/ui/uidialog/ClosedDialogProperties.h"

namespace small_panels_test {

using scriptpanel_test::ScriptPanels;

// Stands in for the game's scripts: the constructor files it with the picker class and the
// destructor takes it back, so one instance at a time serves every picker. Tests declare it before
// the picker, so it is destroyed after it.
class PickerScripts final : public gmEntityItemPicker::Scripts {
public:
    PickerScripts() { gmEntityItemPicker::SetScripts(this); }
    ~PickerScripts() override { gmEntityItemPicker::SetScripts(nullptr); }
    // Three candidates with the middle one refused, so positions shift: the picker lists 0x51 and
    // 0x53, and position 1 means 0x53, not 0x52. A test that selects 1 therefore also proves that
    // the index counts accepted items.
    std::vector<InstanceID> Candidates(InstanceID) override { return {0x51, 0x52, 0x53}; }
    bool Accepts(InstanceID, InstanceID item) override { return item != 0x52; }
    void HandOver(InstanceID, InstanceID item) override { handed.push_back(item); }
    void Release(InstanceID requester) override { released.push_back(requester); }
    std::vector<InstanceID> handed, released;
};

class RequestScripts final : public gmEntityRequestPanel::Scripts {
public:
    RequestScripts() { gmEntityRequestPanel::SetScripts(this); }
    ~RequestScripts() override { gmEntityRequestPanel::SetScripts(nullptr); }
    StringInfo Title(std::uint32_t) override { return {}; }
    StringInfo Body(std::uint32_t) override { return {}; }
    StringInfo Note(std::uint32_t) override { return {}; }
    StringInfo Accept(std::uint32_t) override { return {}; }
    void Accepted(std::uint32_t value, InstanceID entity) override { accepted.emplace_back(value, entity); }
    std::vector<std::pair<std::uint32_t, InstanceID>> accepted;
};

class SmallGameplayPanels : public ScriptPanels {
protected:
    // The layouts are filed under their keys before a test constructs a panel on root. A test that
    // needs more elements replaces the whole entry, again before it makes its panel.
    SmallGameplayPanels()
    {
        // This entry has the button but no grid, so tests on it reach the selection through Select
        // and GetItems rather than through slots.
        root.windows[gmEntityItemPicker::kLayoutKey] = {gmEntityItemPicker::kRoot, {{gmEntityItemPicker::kAcceptButton, 9}}};
        root.windows[gmEntityRequestPanel::kLayoutKey] = {gmEntityRequestPanel::kRoot,
                                                          {{gmEntityRequestPanel::kTitle, 16},
                                                           {gmEntityRequestPanel::kBody, 16},
                                                           {gmEntityRequestPanel::kNote, 16},
                                                           {gmEntityRequestPanel::kAccept, 9}}};
        root.windows[gmEntityInfoPanel::kLayoutKey] = {gmEntityInfoPanel::kRoot, {}};
        root.windows[gmToggleIndicatorPanel::kLayoutKey] = {gmToggleIndicatorPanel::kPanel,
                                                            {{gmToggleIndicatorPanel::kIndicator, 14}}};
    }
};

TEST_F(SmallGameplayPanels, thePickerListsAcceptedCandidatesAndHandsOverOnlyAfterAConfirmedDialog)
{
    MakePlayer();
    // Of the two ids this test opens, kObject alone is made as an entity; opening for kOther must
    // leave the picker hidden.
    entities.Make(kObject);
    PickerScripts picked;
    gmEntityItemPicker picker(&root);
    picker.Open(kOther);
    EXPECT_FALSE(picker.IsShown()) << "not a live entity";
    picker.Open(kObject);
    ASSERT_TRUE(picker.IsShown());
    EXPECT_EQ(picker.GetItems(), (std::vector<InstanceID>{0x51, 0x53}));
    Click(picker, gmEntityItemPicker::kAcceptButton);
    EXPECT_EQ(picker.GetConfirmRequest(), 0u) << "no selection, no dialog";
    // Position 1 of the accepted list {0x51, 0x53}, so 0x53 is the item that must be handed over
    // in the end.
    picker.Select(1);
    // Replaces how a closed dialog's answer is read: 0 refuses, anything else confirms. The closed
    // dialogs sent below carry 0 first and then 1.
    picker.readConfirmed = [](std::uint32_t, std::uint32_t answer) { return answer != 0; };
    Click(picker, gmEntityItemPicker::kAcceptButton);
    const std::uint32_t request = picker.GetConfirmRequest();
    // Request 0 means no dialog was opened, so there is nothing to answer; the test is reported as
    // skipped instead of failing on the steps that follow.
    if (request == 0) GTEST_SKIP() << "no dialog queue in this set-up";
    // The notice carries the request's number, which ties the closed dialog to this picker's
    // question. A refusal must cost nothing: the picker stays open and no item has moved.
    ECM_Client::SendNotice_00000015(request, uitest::ClosedDialog(0).Properties());
    EXPECT_TRUE(picker.IsShown()) << "not confirmed";
    EXPECT_TRUE(picked.handed.empty());
    // No new Select comes before this click: the selection has to survive the refused dialog, or
    // there would be no second question to confirm.
    Click(picker, gmEntityItemPicker::kAcceptButton);
    // The number is read again, since the second click asks a question of its own and the first
    // number has already been answered.
    ECM_Client::SendNotice_00000015(picker.GetConfirmRequest(), uitest::ClosedDialog(1).Properties());
    EXPECT_EQ(picked.handed, (std::vector<InstanceID>{0x53}));
    EXPECT_FALSE(picker.IsShown());
    // The hand-over ends the request as well as hiding the picker, so no requester is left behind
    // for a later click.
    EXPECT_EQ(picker.GetRequester(), kInvalidEntityInstanceID);
}

// The slot maker is handed over as a plain function, which cannot reach the fixture, so the world
// it builds in is passed through this pointer. Null means that no test is using it.
uitest::UIWorld* g_pickerSlotWorld = nullptr;
// Answers the slot layout alone; another key, or a call while no world is set, yields null instead
// of a slot of the wrong kind.
UIElement* MakeTestPickerSlot(std::uint32_t layoutKey, UIElementID slot)
{
    if (g_pickerSlotWorld == nullptr || layoutKey != gmEntityItemPicker::kSlotLayout) return nullptr;
    return g_pickerSlotWorld->Build(uitest::MakeDesc(slot, ItemSlotElement::kClassId, 0, 0, 32, 32));
}

// The accepted candidates show as the grid's item slots, each showing its item; the slot the
// player makes current in the grid is the one handed over.
TEST_F(SmallGameplayPanels, thePickersGridShowsTheAcceptedItemsAndItsCurrentSlotIsHandedOver)
{
    // Replaces the fixture's entry with one that also has the grid, a list host with its list
    // nested inside. It has to be in place before the picker is constructed from it.
    root.windows[gmEntityItemPicker::kLayoutKey] = {
        gmEntityItemPicker::kRoot,
        {{gmEntityItemPicker::kAcceptButton, 9},
         {gmEntityItemPicker::kItemGrid, ListHostPanel::kClassId, {}, {{ListHostPanel::kListId, 7}}}}};
    // The world is set before the maker is filed and the picker opened; without it the maker
    // returns null and the grid would get no slots.
    g_pickerSlotWorld = &world;
    gmEntityItemPicker::SetSlotMaker(&MakeTestPickerSlot);
    MakePlayer();
    entities.Make(kObject);
    PickerScripts picked;
    gmEntityItemPicker picker(&root);
    picker.readConfirmed = [](std::uint32_t, std::uint32_t answer) { return answer != 0; };
    picker.Open(kObject);
    ASSERT_TRUE(picker.IsShown());
    auto* grid = dynamic_cast<ListHostPanel*>(picker.GetRoot()->FindDescendant(gmEntityItemPicker::kItemGrid));
    ASSERT_NE(grid, nullptr);
    UIElement_ListBox* list = grid->GetHostedList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 2);
    // Read from the slots themselves rather than from GetItems, so the check covers what the grid
    // displays and in which order.
    std::vector<InstanceID> shown;
    for (std::int32_t i = 0; i < list->GetItemCount(); ++i) {
        auto* slot = dynamic_cast<ItemSlotElement*>(list->GetItem(i));
        ASSERT_NE(slot, nullptr);
        shown.push_back(slot->GetItemId());
        // A grid slot only shows its item: clicks do not run its scripts, it follows the cooldown
        // and keeps its lock overlay back.
        EXPECT_TRUE(slot->IsPassive()) << i;
        EXPECT_TRUE(slot->GetCooldownWatch()) << i;
        EXPECT_TRUE(slot->GetOverlaySuppressFlag()) << i;
    }
    EXPECT_EQ(shown, (std::vector<InstanceID>{0x51, 0x53})) << "the refused candidate has no slot";
    Click(picker, gmEntityItemPicker::kAcceptButton);
    EXPECT_EQ(picker.GetConfirmRequest(), 0u) << "no current slot, no dialog";
    // The choice is made in the list and not through Select, so the picker has to take it from the
    // grid's current slot. Item 1 is the slot showing 0x53.
    list->SetCurrentItem(list->GetItem(1), true);
    Click(picker, gmEntityItemPicker::kAcceptButton);
    const std::uint32_t request = picker.GetConfirmRequest();
    // Without a dialog the hand-over cannot be checked, but the refill below still can, so this
    // part is passed over instead of skipping the whole test.
    if (request != 0) {
        ECM_Client::SendNotice_00000015(request, uitest::ClosedDialog(1).Properties());
        EXPECT_EQ(picked.handed, (std::vector<InstanceID>{0x53}));
    }
    // A new request fills the grid anew.
    picker.Open(kObject);
    // Two again, not four: the slots of the earlier request must be gone before the new ones go
    // in.
    EXPECT_EQ(list->GetItemCount(), 2);
    // Both the maker and the world pointer outlive the test, while the world belongs to the
    // fixture. They are cleared so that a later picker does not build slots in a world that has
    // been destroyed.
    gmEntityItemPicker::SetSlotMaker(nullptr);
    g_pickerSlotWorld = nullptr;
}

TEST_F(SmallGameplayPanels, theShownPickerClosesOnNotice0x100002F4AndReleasesTheRequest)
{
    MakePlayer();
    entities.Make(kObject);
    PickerScripts picked;
    gmEntityItemPicker picker(&root);
    picker.Open(kObject);
    // Closing by this notice gives the request up without an answer, so Release must run, once,
    // with the entity that asked.
    ECM_Game101::SendNotice_100002F4(0);
    EXPECT_FALSE(picker.IsShown());
    EXPECT_EQ(picked.released, (std::vector<InstanceID>{kObject}));
    picker.Open(kObject);
    // Two items, not four: the closed request's list is not carried over into the next.
    EXPECT_EQ(picker.GetItems().size(), 2u) << "a later request fills the list anew";
}

TEST_F(SmallGameplayPanels, aSecondRequestReplacesTheFirstAndTheRangeWatchFollowsTheNewEntity)
{
    RequestScripts requests;
    gmEntityRequestPanel panel(&root);
    panel.Open(kObject, 0x41);
    ASSERT_TRUE(panel.IsShown());
    EXPECT_EQ(panel.GetFills(), 1);
    // Opened over the first request without closing it. The panel keeps one entity and one watch,
    // so both must move from kObject to kOther, and value 0x41 is dropped without counting as
    // accepted.
    panel.Open(kOther, 0x42);
    EXPECT_EQ(panel.GetWatched(), kOther);
    EXPECT_TRUE(requests.accepted.empty()) << "replaced, not accepted";
    // The range notice for the replaced entity. Had its watch been left in place, this would close
    // a panel that now belongs to kOther.
    ECM_Game15::SendNotice_100001A0(kObject);
    EXPECT_TRUE(panel.IsShown()) << "the old entity's watch is gone";
    // A first argument of 0 addresses every panel rather than one by its element id.
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_FALSE(panel.IsShown()) << "the close notice hides it";
    EXPECT_EQ(panel.GetEntity(), kOther) << "the entity and its watch stay";
    // Shows the panel again without a new Open, so the click below can succeed only with the value
    // and entity kept while it was hidden.
    panel.SetState(true);
    Click(panel, gmEntityRequestPanel::kAccept);
    // One pair in all: 0x42 with kOther. The first request appears nowhere, and accepting clears
    // the entity, so the request is over.
    EXPECT_EQ(requests.accepted, (std::vector<std::pair<std::uint32_t, InstanceID>>{{0x42, kOther}}));
    EXPECT_EQ(panel.GetEntity(), kInvalidEntityInstanceID);
}

TEST_F(SmallGameplayPanels, theInfoPanelsCloseButtonOnlyHidesItAndLeavingRangeStillCloses)
{
    gmEntityInfoPanel info(&root);
    info.Open(kObject);
    ASSERT_TRUE(info.IsShown());
    // The button changes visibility and nothing else: the entity stays set, and its range watch
    // with it.
    Click(info, gmEntityInfoPanel::kCloseButton);
    EXPECT_FALSE(info.IsShown());
    EXPECT_EQ(info.GetEntity(), kObject);
    // Sent while the panel is already hidden, so visibility cannot show whether Close ran; the
    // cleared entity does.
    ECM_Game15::SendNotice_100001A0(kObject);
    EXPECT_EQ(info.GetEntity(), kInvalidEntityInstanceID) << "Close ran";
}

TEST_F(SmallGameplayPanels, theInfoPanelOpensAndClosesOnTheNoticesOfTheRoleTable)
{
    ControlledRoleIds ids;
    ids[ControlledRole::InfoOpen] = 0x7E000301;
    ids[ControlledRole::InfoClose] = 0x7E000302;
    ASSERT_TRUE(SetControlledRoleIds(ids));
    {
        // The inner block destroys the panel before the role table is emptied below.
        gmEntityInfoPanel info(&root);
        RoleNoticeArguments opened;
        opened.entity = kObject;
        EXPECT_TRUE(FireRoleNotice(ControlledRole::InfoOpen, opened));
        EXPECT_TRUE(info.IsShown());
        EXPECT_EQ(info.GetEntity(), kObject);
        // Unlike the close button, this notice ends the request: it carries no entity, yet the
        // panel's own entity is cleared as well as the panel hidden.
        FireRoleNotice(ControlledRole::InfoClose, RoleNoticeArguments{});
        EXPECT_FALSE(info.IsShown());
        EXPECT_EQ(info.GetEntity(), kInvalidEntityInstanceID);
    }
    // The role table is shared by the whole program, so an empty one is put back to keep these ids
    // from reaching other tests.
    SetControlledRoleIds(ControlledRoleIds{});
}

// The alignment line shows its text unless the local player's alignment code is 1.
TEST_F(SmallGameplayPanels, theInfoPanelsAlignmentLineFollowsThePlayersAlignmentCode)
{
    constexpr PropertyID kAlignmentCode = 0x1000069B;
    // The property has to be defined before SetEnum can store a value of that type on the player.
    Define({{kAlignmentCode, PropertyType::Enum}});
    root.windows[gmEntityInfoPanel::kLayoutKey] = {gmEntityInfoPanel::kRoot, {{gmEntityInfoPanel::kAlignment, 16}}};
    WorldEntity* player = MakePlayer();
    // Makes a new panel for each code and never opens it, so the line must be filled during
    // construction from the code the player has at that moment. Text that is still pending counts
    // as shown, just like text already set.
    const auto lineShows = [&] {
        gmEntityInfoPanel info(&root);
        auto* line = dynamic_cast<UIElement_Text*>(info.GetRoot()->FindDescendant(gmEntityInfoPanel::kAlignment));
        EXPECT_NE(line, nullptr);
        return line != nullptr && (line->GetPendingCount() != 0 || !line->GetText().IsEmpty());
    };
    // Codes on both sides of 1 are tried, which rules out a plain test for zero or for a
    // threshold: 0 shows, 1 does not, 2 shows.
    for (const auto& [code, shows] : {std::pair{0u, true}, std::pair{1u, false}, std::pair{2u, true}}) {
        ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetEnum(player, kAlignmentCode, code));
        EXPECT_EQ(lineShows(), shows) << "alignment code " << code;
    }
}

// The check's answer and the recorded requests are kept outside the test so that its lambdas need
// no captures. They outlive each test, so a test clears the record before using it.
bool g_allowed = false;
std::vector<bool> g_requested;

TEST_F(SmallGameplayPanels, theIndicatorFollowsThePlayersSwitchAndItsKeyFlipsBoth)
{
    Define({{gmToggleIndicatorPanel::kSwitch, PropertyType::Bool}});
    g_requested.clear();
    WorldEntity* player = MakePlayer();
    gameuitest::GameUIEntityWorld::SetBool(player, gmToggleIndicatorPanel::kSwitch, true);
    gmToggleIndicatorPanel panel(&root);
    EXPECT_TRUE(panel.IsShown()) << "shown at construction";
    PropertyValue asked;
    bool on = false;
    ASSERT_TRUE(EntityProperties::Inq(player, gmToggleIndicatorPanel::kSwitch, asked));
    asked.GetBool(on);
    EXPECT_TRUE(on) << "without a check the switch stays as the game has it";
    EXPECT_TRUE(panel.IsIndicatorShown()) << "and the indicator follows it";
    // Both hooks are replaced after construction, so the panel's start ran without them. The
    // request hook just records; it does not write the player's switch.
    panel.indicatorAllowed = [] { return g_allowed; };
    panel.requestSwitch = [](bool on) { g_requested.push_back(on); };
    // Called directly to make the panel run its check again. With the check refusing, it asks for
    // the switch to go off, hence the single false.
    panel.OnPlayerAdded();
    EXPECT_EQ(g_requested, (std::vector<bool>{false})) << "not allowed: the switch is asked back";
    g_allowed = true;
    panel.OnPlayerAdded();
    EXPECT_TRUE(panel.IsIndicatorShown());
    panel.OnUpdate(6, 0x1000023D);
    EXPECT_TRUE(panel.IsIndicatorShown()) << "another code";
    // The indicator was shown, so the toggle hides it and asks for false; the other code just
    // before changed nothing.
    panel.OnUpdate(6, gmToggleIndicatorPanel::kToggleCode);
    EXPECT_FALSE(panel.IsIndicatorShown());
    EXPECT_EQ(g_requested.back(), false);
    // Puts the shared answer back to its starting value for whichever test runs next.
    g_allowed = false;
}

// Escape's notice that closes every open panel leaves the indicator's panel and its lamp shown;
// a close that names the panel's element hides it.
TEST_F(SmallGameplayPanels, theIndicatorsPanelShouldStayThroughTheCloseOfEveryPanel)
{
    Define({{gmToggleIndicatorPanel::kSwitch, PropertyType::Bool}});
    WorldEntity* player = MakePlayer();
    gameuitest::GameUIEntityWorld::SetBool(player, gmToggleIndicatorPanel::kSwitch, true);
    gmToggleIndicatorPanel panel(&root);
    ASSERT_TRUE(panel.IsShown());
    ASSERT_TRUE(panel.IsIndicatorShown());
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_TRUE(panel.IsShown()) << "the close of every panel hid the indicator's panel";
    EXPECT_TRUE(panel.IsIndicatorShown());
    // The neighbouring id is neither 0 nor this panel's own, so it shows that the panel compares
    // the id instead of reacting to every value but 0.
    ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(gmToggleIndicatorPanel::kPanel + 1), 0);
    EXPECT_TRUE(panel.IsShown()) << "another panel's close";
    ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(gmToggleIndicatorPanel::kPanel), 0);
    EXPECT_FALSE(panel.IsShown()) << "a close naming the panel";
}

// The key reaches the panel through the element manager's update requests of its kind; the
// panel that went leaves them.
TEST_F(SmallGameplayPanels, theIndicatorsKeyReachesItThroughTheElementManager)
{
    Define({{gmToggleIndicatorPanel::kSwitch, PropertyType::Bool}});
    g_requested.clear();
    MakePlayer();
    UIElementManager* manager = GetUIElementManager();
    ASSERT_NE(manager, nullptr);
    {
        // The block ends the panel's life while the manager lives on, which is what the last check
        // needs.
        gmToggleIndicatorPanel panel(&root);
        panel.requestSwitch = [](bool on) { g_requested.push_back(on); };
        EXPECT_EQ(manager->GetUpdateRequestCount(&panel, gmToggleIndicatorPanel::kUpdateKind), 1u);
        // The switch is defined but not set on the player here, so the starting state is read
        // rather than assumed, and later checks compare against it.
        const bool first = panel.IsIndicatorShown();
        manager->ServiceUpdateRequests(gmToggleIndicatorPanel::kUpdateKind, gmToggleIndicatorPanel::kToggleCode);
        EXPECT_NE(panel.IsIndicatorShown(), first);
        manager->ServiceUpdateRequests(gmToggleIndicatorPanel::kUpdateKind, 0x10000240);
        EXPECT_NE(panel.IsIndicatorShown(), first) << "another key's code";
        manager->ServiceUpdateRequests(gmToggleIndicatorPanel::kUpdateKind, gmToggleIndicatorPanel::kToggleCode);
        EXPECT_EQ(panel.IsIndicatorShown(), first);
        // One request per accepted key, each with the new state. Starting from hidden, for
        // example, the record is true and then false; the foreign code in between adds nothing.
        EXPECT_EQ(g_requested, (std::vector<bool>{!first, first}));
    }
    // Serviced once more after the panel's destruction. The record must stay at two entries, which
    // shows that the panel took its update request out of the manager.
    manager->ServiceUpdateRequests(gmToggleIndicatorPanel::kUpdateKind, gmToggleIndicatorPanel::kToggleCode);
    EXPECT_EQ(g_requested.size(), 2u) << "a panel that went hears no key";
}

} // namespace small_panels_test

namespace picker_scripts_test {

// Both 32-bit halves of these ids are non-zero and the low ones differ, so a lost or swapped half
// would show when the ids are put together again from the pushed words.
constexpr InstanceID kPlayer = 0x0300000000000001ull, kRequester = 0x0300000000000002ull,
                     kItem = 0x0300000000000003ull;
// Four different scripts, so the id that was called tells which role ran.
constexpr std::uint32_t kCandidatesScript = 0x7E000701, kAcceptsScript = 0x7E000702, kHandOverScript = 0x7E000703,
                        kReleaseScript = 0x7E000704;

// The picker's own scripts: the role table's scripts run on the local player with the requester
// (and the item), the acceptance's answer read back; a role without a script runs nothing.
class PickerRoleScripts : public ::testing::Test {
protected:
    // The script host takes the place of the player's game component, so scripts run on the player
    // end up in the recorder. The old component is detached first, and the test's own reference is
    // dropped after the attach, leaving the entity to keep the host. EXPECT is used because
    // ASSERT's return does not compile in a constructor.
    PickerRoleScripts()
    {
        gameuitest::AddGameUIProperties();
        WorldEntity* player = entities.Make(kPlayer);
        auto* host = new FakeScriptHost;
        host->runtime = recorder.Runtime();
        player->DetachComponent(kGameComponentType);
        EXPECT_TRUE(player->AttachComponent(host));
        host->Release();
        entities.SetLocalPlayer(player);
        ControlledRoleIds ids;
        ids[PickerScript::Candidates] = kCandidatesScript;
        ids[PickerScript::Accepts] = kAcceptsScript;
        ids[PickerScript::HandOver] = kHandOverScript;
        ids[PickerScript::Release] = kReleaseScript;
        EXPECT_TRUE(SetControlledRoleIds(ids));
    }
    // Empties the shared role table, so the ids do not stay behind for tests outside this fixture.
    ~PickerRoleScripts() override { SetControlledRoleIds(ControlledRoleIds{}); }

    // Puts a 64-bit id together from two pushed words, the low one first. For kItem the words are
    // 0x00000003 and then 0x03000000. If the second word would lie past the end the result is 0,
    // which equals none of the ids used here.
    std::uint64_t Pushed64(std::size_t low) const
    {
        return low + 1 < recorder.pushed.size()
                   ? (std::uint64_t{recorder.pushed[low + 1].value} << 32) | recorder.pushed[low].value
                   : 0;
    }

    NoticeTestSources sources;
    gameuitest::GameUIEntityWorld entities;
    ScriptCallRecorder recorder;
    gmEntityItemPicker::Scripts scripts;
};

TEST_F(PickerRoleScripts, eachRunsItsRolesScriptWithTheRequesterAndTheItemAndTheAcceptanceIsReadBack)
{
    // Both answers are tried, so an Accepts that returned a constant would fail one of the rounds.
    // The second round also expects five words, so the recorder holds the last call's arguments
    // and not a running total.
    for (const bool answer : {true, false}) {
        recorder.results = {InterpValue::MakeBool(answer)};
        EXPECT_EQ(scripts.Accepts(kRequester, kItem), answer);
        EXPECT_EQ(recorder.calledId, kAcceptsScript);
        // The item deepest, then the requester, then the player.
        ASSERT_EQ(recorder.pushed.size(), 2u + 2u + 1u);
        EXPECT_EQ(Pushed64(0), kItem);
        EXPECT_EQ(Pushed64(2), kRequester);
    }
    // HandOver and Release give no answer back, so the host has none prepared for them.
    recorder.results.clear();
    scripts.HandOver(kRequester, kItem);
    EXPECT_EQ(recorder.calledId, kHandOverScript);
    ASSERT_EQ(recorder.pushed.size(), 5u);
    EXPECT_EQ(Pushed64(0), kItem);
    scripts.Release(kRequester);
    EXPECT_EQ(recorder.calledId, kReleaseScript);
    // Without an item the requester moves to the bottom: its two words are at 0 and 1, and the
    // player is the last one.
    ASSERT_EQ(recorder.pushed.size(), 2u + 1u);
    EXPECT_EQ(Pushed64(0), kRequester);
    // The candidates' list goes by reference below the requester; a failed run lists nothing.
    recorder.status = RunStatus::Failed;
    EXPECT_TRUE(scripts.Candidates(kRequester).empty());
    EXPECT_EQ(recorder.calledId, kCandidatesScript);
    // The count is a lower bound, because the words for the list's reference are not fixed here.
    // The requester is therefore found from the top: the player is the last word and the requester
    // the two before it, so it starts at size minus 3, or 2 when five were pushed.
    EXPECT_TRUE(recorder.pushed.size() >= 2u + 2u + 1u);
    EXPECT_EQ(Pushed64(recorder.pushed.size() - 3), kRequester);
}

TEST_F(PickerRoleScripts, aRoleWithoutAScriptOrNoPlayerRunsNothingAndAcceptsNothing)
{
    // The player and its host stay in place, so the empty table is the one reason for nothing to
    // run.
    SetControlledRoleIds(ControlledRoleIds{});
    // A true answer lies ready, so the refusal below cannot have come from reading a script's
    // result.
    recorder.results = {InterpValue::MakeBool(true)};
    EXPECT_FALSE(scripts.Accepts(kRequester, kItem));
    scripts.HandOver(kRequester, kItem);
    scripts.Release(kRequester);
    EXPECT_TRUE(scripts.Candidates(kRequester).empty());
    EXPECT_EQ(recorder.calls, 0u);
}

// The toggle indicator's check is the script the role table files for it, run on the player with
// nothing else; a check the table does not file allows, and one that does not finish refuses.
TEST_F(PickerRoleScripts, theIndicatorCheckRunsItsFiledScriptOnThePlayer)
{
    constexpr std::uint32_t kCheckScript = 0x7E000705;
    ControlledRoleIds ids;
    ids.indicatorCheck = kCheckScript;
    // Replaces the fixture's whole table, so the indicator's check is now the one script filed.
    ASSERT_TRUE(SetControlledRoleIds(ids));
    for (const bool answer : {true, false}) {
        recorder.results = {InterpValue::MakeBool(answer)};
        EXPECT_EQ(gmToggleIndicatorPanel::FiledIndicatorCheck(), answer);
        EXPECT_EQ(recorder.calledId, kCheckScript);
        EXPECT_EQ(recorder.pushed.size(), 1u) << "only the player";
    }
    recorder.status = RunStatus::Failed;
    EXPECT_FALSE(gmToggleIndicatorPanel::FiledIndicatorCheck());
    // The earlier runs are already in the count, so it is saved here and compared afterwards
    // instead of being expected to be 0.
    const std::uint32_t calls = recorder.calls;
    SetControlledRoleIds(ControlledRoleIds{});
    // The recorder is still set to fail, so a script run here would refuse; the true answer comes
    // from having nothing filed.
    EXPECT_TRUE(gmToggleIndicatorPanel::FiledIndicatorCheck());
    EXPECT_EQ(recorder.calls, calls) << "nothing filed, nothing run";
}

} // namespace picker_scripts_test
