/*
 * Runs a TargetActionPanel against stub services and checks which actions it places, which entity
 * it offers as the next target and when it is visible. The stubs take their answers from g_target
 * and the query globals and record there what the panel asks them to do. The fixture installs the
 * stubs and the local player before a panel is built. A test then feeds the panel a kind, targets
 * and candidates, either by direct calls or through notices and the entity query, and reads back
 * the panel's state or the recorded calls.
 */
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/records/QueryRecords.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/panels/TargetActionPanel.h"
#include "game/client/ui/blocks/services/element/GameUIPropertyIds.h"
#include "game/client/ui/blocks/shortcuts/ShortcutSlotElement.h"
#include "support/gameui/GameUITestKit.h"

namespace targetaction_test {

constexpr UIElementID kHostA = 0x6A01, kHostB = 0x6A02;
constexpr PropertyID kHostEntry = 0x7E01;
constexpr std::uint32_t kActionA = 0x7B000001, kActionB = 0x7B000002;

// actions, numbers and useValue are answers a test sets up beforehand; sent, used and messages
// collect what the panel passed to the services, in call order.
struct TargetScripts {
    std::vector<std::uint32_t> actions;
    std::map<std::uint32_t, std::int32_t> numbers;
    std::vector<InstanceID> sent;
    std::vector<std::uint32_t> used;
    std::vector<std::int32_t> messages;
    std::int32_t useValue = 0;
};
// The stubs are free functions without a context argument, so their state has to be global. The
// fixture's constructor replaces it, which keeps recordings of one test out of the next.
TargetScripts g_target;

bool TargetActions(std::vector<std::uint32_t>& out)
{
    out = g_target.actions;
    return true;
}
// An id without an entry fails and leaves number untouched, so an action gets a number only if the
// test lists one.
bool TargetNumber(std::uint32_t id, std::int32_t& number)
{
    const auto found = g_target.numbers.find(id);
    if (found == g_target.numbers.end()) return false;
    number = found->second;
    return true;
}
void TargetUse(WorldEntity*, std::uint32_t id)
{
    g_target.used.push_back(id);
}
// The answer is the same for every action id. It starts at 0, and a test sets another value to
// have the panel pass that value to TargetMessage.
std::int32_t TargetUseValue(std::uint32_t)
{
    return g_target.useValue;
}
void TargetMessage(std::int32_t value)
{
    g_target.messages.push_back(value);
}
void TargetSend(WorldEntity*, InstanceID id)
{
    g_target.sent.push_back(id);
}
// Both arguments are ignored, so this service never holds the panel back in these tests.
bool TargetAlways(WorldEntity*, InstanceID)
{
    return true;
}
// Each call creates a new slot element of the hosts' size, 32 by 32. It goes through the global
// element manager, so it can only be called while the fixture's ui world exists.
UIElement* TargetSlot()
{
    return GetUIElementManager()->InstantiateElement(
        nullptr, nullptr, uitest::MakeDesc(TargetActionPanel::kSlotElement, ShortcutSlotElement::kClassId, 0, 0, 32, 32));
}

class TargetActionPanels : public ::testing::Test {
protected:
    TargetActionPanels()
    {
        // The types are defined before a panel or entity gets values for these properties.
        // kHostEntry is the type of a single entry inside the kSlotHosts array.
        const std::pair<PropertyID, PropertyType> defs[] = {
            {TargetActionPanel::kSlotHosts, PropertyType::Array}, {kHostEntry, PropertyType::Enum},
            {TargetActionPanel::kHostIndex, PropertyType::Int},   {TargetActionPanel::kSlotAction, PropertyType::UInt32},
            {TargetActionPanel::kCommand, PropertyType::Enum},    {TargetActionPanel::kPlayerMode, PropertyType::Enum},
            {TargetActionPanel::kAcceptance, PropertyType::Enum}, {gameuiprop::kShownDataId, PropertyType::UInt32},
            {kIntAcceptance, PropertyType::Int}};
        for (const auto& [id, type] : defs) MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        RegisterGameUIFactories(&ui.World().Manager());
        g_target = TargetScripts();
        // The replaced table is kept for the destructor. The last two services, the entity query
        // and its count test, stay null here; tests that need them install a full table of their
        // own.
        previous = SetTargetActionServices({&TargetActions, &TargetNumber, &TargetUse, &TargetUseValue, &TargetMessage,
                                            &TargetSend, &TargetAlways, &TargetSlot, nullptr, nullptr});
        // The player becomes the local player before any test builds a panel, so a panel from
        // Build finds it there unless the test takes it away first.
        player = entities.Make(0x50000201);
        entities.SetLocalPlayer(player);
        gameuitest::GameUIEntityWorld::SetEnum(player, TargetActionPanel::kPlayerMode, 4);
    }
    ~TargetActionPanels() override { SetTargetActionServices(previous); }

    // Lays out a next-target button beside a container with two hosts. The kSlotHosts array names
    // the hosts in order, so slot 0 belongs to kHostA and slot 1 to kHostB.
    TargetActionPanel* Build()
    {
        ElementDesc desc = uitest::MakeDesc(0x6A00, TargetActionPanel::kClassId, 0, 0, 200, 40);
        PropertyValue hosts(TargetActionPanel::kSlotHosts);
        for (UIElementID id : {kHostA, kHostB}) {
            PropertyValue entry(kHostEntry);
            entry.SetEnum(id);
            hosts.Append(entry);
        }
        desc.properties.Set(hosts);
        desc.AddChild(uitest::MakeDesc(TargetActionPanel::kNextTargetButton, 9, 0, 0, 16, 16));
        ElementDesc container = uitest::MakeDesc(TargetActionPanel::kActionContainer, 14, 20, 0, 80, 40);
        container.AddChild(uitest::MakeDesc(kHostA, 14, 0, 0, 32, 32));
        container.AddChild(uitest::MakeDesc(kHostB, 14, 40, 0, 32, 32));
        desc.AddChild(container);
        auto* panel = dynamic_cast<TargetActionPanel*>(ui.World().Build(desc));
        // If building left the panel without slots, the host array is applied directly, so the
        // tests get their two slots either way.
        if (panel != nullptr && panel->GetSlots().empty()) panel->ApplyProperty(hosts);
        return panel;
    }
    // A panel with a target, three entities that took it, both candidate sets full and two actions.
    TargetActionPanel* ReadyPanel()
    {
        TargetActionPanel* panel = Build();
        g_target.actions = {kActionA, kActionB};
        g_target.numbers = {{kActionA, 1}, {kActionB, 2}};
        // The actions and numbers are filled in before this call because moving from kind 0 to
        // kind 2 enters the kinds that hold actions.
        panel->KindGroupChanged(0, 2);
        panel->SetTargets(kTarget, kInvalidEntityInstanceID);
        for (InstanceID id : {kFirst, kSecond, kThird}) {
            WorldEntity* entity = entities.Make(id);
            // Going from no target to kTarget puts the entity into the cycle. The loop's order is
            // therefore the order of the cycle: kFirst, kSecond, kThird.
            panel->TrackTargeter(entity, kInvalidEntityInstanceID, kTarget);
            panel->OnCandidate(id, false);
        }
        // Makes kFirst the current entity, so the next target offered is kSecond.
        panel->SetTargets(kTarget, kFirst);
        return panel;
    }

    static constexpr PropertyID kIntAcceptance = 0x7E02;
    static constexpr InstanceID kTarget = 0x50000300, kFirst = 0x50000301, kSecond = 0x50000302, kThird = 0x50000303;
    // The global notices and the entities' own (the player's group notices come from the player).
    NoticeTestSources sources;
    // Members are destroyed in reverse order, so the ui world goes before the entities, and both
    // go before the notice sources.
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    TargetActionServices previous{};
    WorldEntity* player = nullptr;
};

} // namespace targetaction_test

using namespace targetaction_test;

TEST_F(TargetActionPanels, withOneCandidateNeitherSlotsNorButtonAppearAndThePanelStaysHidden)
{
    TargetActionPanel* panel = Build();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetSlots().size(), 2u);
    g_target.actions = {kActionA};
    g_target.numbers = {{kActionA, 1}};
    panel->KindGroupChanged(0, 2);
    panel->SetTargets(kTarget, kFirst);
    entities.Make(kFirst);
    // kFirst is both the current entity and the only candidate, so there is nobody to switch to.
    // An action, a kind that holds actions and a target are not enough to make the panel ready.
    panel->OnCandidate(kFirst, false);
    EXPECT_FALSE(panel->IsReady());
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_FALSE(panel->ShowsSlots());
    EXPECT_FALSE(panel->ShowsNextButton());
    EXPECT_FALSE(panel->GetActionContainer()->IsVisible());
    EXPECT_FALSE(panel->GetNextTargetButton()->IsVisible());
}

TEST_F(TargetActionPanels, aReadyPanelPlacesTheActionsInTheirSlotsAndOffersTheNextTarget)
{
    TargetActionPanel* panel = ReadyPanel();
    EXPECT_TRUE(panel->ShowsSlots());
    EXPECT_TRUE(panel->ShowsNextButton());
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_TRUE(panel->GetActionContainer()->IsVisible());
    DataID placed;
    // An action's number counts from 1 and the slots from 0: kActionB has number 2 and so lands in
    // slot 1, whose host is kHostB.
    ASSERT_TRUE(panel->GetSlots()[1]->GetDataIDProperty(TargetActionPanel::kSlotAction, placed));
    EXPECT_EQ(placed.did, kActionB);
    EXPECT_TRUE(panel->FindDescendant(kHostB)->IsVisible());
    // The host's drag payload names the action placed on its slot, and a cleared slot's host none.
    DataID payload;
    ASSERT_TRUE(panel->FindDescendant(kHostB)->GetDataIDProperty(gameuiprop::kShownDataId, payload));
    EXPECT_EQ(payload.did, kActionB);
    // The kinds that hold no actions take them away again.
    panel->KindGroupChanged(2, 6);
    panel->Update();
    EXPECT_FALSE(panel->ShowsSlots());
    EXPECT_FALSE(panel->FindDescendant(kHostA)->IsVisible());
    EXPECT_FALSE(panel->IsVisible());
    // Starts out valid, so the check below passes only if reading the property replaced it with an
    // invalid id.
    DataID cleared{kActionB};
    panel->FindDescendant(kHostB)->GetDataIDProperty(gameuiprop::kShownDataId, cleared);
    EXPECT_FALSE(cleared.IsValid());
}

TEST_F(TargetActionPanels, theNextTargetFollowsTheOrderTheTargetWasTakenAndWraps)
{
    TargetActionPanel* panel = ReadyPanel();
    EXPECT_EQ(panel->GetSortedCandidates(), (std::vector<InstanceID>{kFirst, kSecond, kThird}));
    // Each pair is the current entity and the one expected after it. The last entity wraps to the
    // first, and an id outside the cycle or no id at all also starts at the first.
    const std::pair<InstanceID, InstanceID> steps[] = {
        {kFirst, kSecond}, {kSecond, kThird}, {kThird, kFirst}, {0x5000FFFF, kFirst}, {kInvalidEntityInstanceID, kFirst}};
    for (const auto& [current, next] : steps) {
        panel->SetTargets(kTarget, current);
        EXPECT_EQ(panel->NextTarget(), next) << std::hex << current;
    }
    // An entity that leaves the target leaves the cycle, the others keep their order.
    EXPECT_TRUE(panel->TrackTargeter(GetEntityByInstanceID(kSecond), kTarget, 0x50000999));
    EXPECT_EQ(panel->GetSortedCandidates(), (std::vector<InstanceID>{kFirst, kThird}));
    EXPECT_FALSE(panel->TrackTargeter(GetEntityByInstanceID(kSecond), 0x50000999, 0x50000998));
    EXPECT_FALSE(panel->TrackTargeter(GetEntityByInstanceID(kFirst), kTarget, kTarget));
    EXPECT_FALSE(panel->TrackTargeter(nullptr, kInvalidEntityInstanceID, kTarget));
}

TEST_F(TargetActionPanels, keyCommandsAndClicksActOnlyWhileThePanelIsOnScreen)
{
    TargetActionPanel* panel = ReadyPanel();
    UIElement* hostA = panel->FindDescendant(kHostA);
    // A command request is matched against the kCommand property of the hosts and the button, so
    // each gets a value of its own.
    hostA->SetEnumProperty(TargetActionPanel::kCommand, 0x10000099);
    panel->GetNextTargetButton()->SetEnumProperty(TargetActionPanel::kCommand, 0x100000E6);
    panel->OnUpdateRequest(TargetActionPanel::kCommandRequest, 0x10000099);
    panel->OnUpdateRequest(TargetActionPanel::kCommandRequest, 0x100000E6);
    // Only the slot's recordings are summed. The second request did reach the button and sent
    // kSecond, which the check on sent further down takes into account.
    EXPECT_EQ(g_target.messages.size() + g_target.used.size(), 0u) << "the slot's use test failed, its value is 0";
    g_target.useValue = 0x1000015C;
    panel->OnUpdateRequest(TargetActionPanel::kCommandRequest, 0x10000099);
    EXPECT_EQ(g_target.messages, std::vector<std::int32_t>{0x1000015C});
    EXPECT_EQ(g_target.sent, std::vector<InstanceID>{kSecond});
    // The click sends kThird although the stub only recorded kSecond, so the panel itself has
    // moved its current entity on after the first send.
    EXPECT_EQ(uitest::SendUIMessage(*panel, 24, panel->GetNextTargetButton()), 2);
    EXPECT_EQ(g_target.sent, (std::vector<InstanceID>{kSecond, kThird}));
    // Hidden, nothing answers.
    ui.World().Root()->SetVisible(false);
    panel->OnUpdateRequest(TargetActionPanel::kCommandRequest, 0x10000099);
    panel->OnUpdateRequest(TargetActionPanel::kCommandRequest, 0x100000E6);
    uitest::SendUIMessage(*panel, 24, panel->GetNextTargetButton());
    uitest::SendUIMessage(*panel, 53, hostA);
    EXPECT_EQ(g_target.messages.size(), 1u);
    EXPECT_EQ(g_target.sent.size(), 2u);
    ui.World().Root()->SetVisible(true);
}

TEST_F(TargetActionPanels, anEntityIsAcceptedOnlyWithTheLowFourBitsOfAnEnumeratedValueSet)
{
    // All four low bits are needed and higher bits are ignored: 0x1F & 0xF is 0xF and passes,
    // while 0x7 lacks the fourth bit and 0xE the first.
    const std::pair<std::uint32_t, bool> cases[] = {{0xF, true}, {0x1F, true}, {0x7, false}, {0xE, false}, {0, false}};
    InstanceID id = 0x50000400;
    for (const auto& [bits, accepted] : cases) {
        WorldEntity* entity = entities.Make(++id);
        gameuitest::GameUIEntityWorld::SetEnum(entity, TargetActionPanel::kAcceptance, bits);
        EXPECT_EQ(TargetActionPanel::AcceptsEntity(entity), accepted) << bits;
    }
    EXPECT_FALSE(TargetActionPanel::AcceptsEntity(entities.Make(++id))) << "without the property";
    EXPECT_FALSE(TargetActionPanel::AcceptsEntity(nullptr));
}

TEST(TargetActionKinds, aKindGroupChangesWhenExactlyOneKindIsOfAGroup)
{
    // The rows put kinds 1, 2, 3 and 5 on one side and 0, 6, 7 and 8 on the other. Crossing over
    // counts as a change in both directions, as in 0 to 2 and 2 to 7; staying on one side does
    // not, as in 1 to 3 and 6 to 8.
    const std::tuple<std::uint32_t, std::uint32_t, bool> cases[] = {
        {0, 2, true}, {2, 7, true}, {2, 2, false}, {7, 1, true}, {6, 8, false}, {5, 6, true}, {1, 3, false}, {8, 2, true}};
    for (const auto& [before, after, changed] : cases) {
        ElementDesc desc = uitest::MakeDesc(0x6B00, TargetActionPanel::kClassId, 0, 0, 10, 10);
        // Declared before the panel, so that the world whose layout the panel was constructed with
        // outlives it.
        gameuitest::GameUIElementWorld world;
        TargetActionPanel panel(world.World().Layout(), desc);
        EXPECT_EQ(panel.KindGroupChanged(before, after), changed) << before << " " << after;
        // The new kind is stored even when the group stays the same and the call returned false.
        EXPECT_EQ(panel.GetTargetKind(), after);
    }
}

namespace targetaction_test {

// The entities the query names, by whether they count and whether their entry's flag is set.
struct QueriedEntity {
    InstanceID id;
    bool counts;
    bool flagged;
};
// The fixture does not reset this owner or the list below, so the tests that set them clear them
// again at their end.
InstanceID g_queryOwner = kInvalidEntityInstanceID;
std::vector<QueriedEntity> g_queried;

// Succeeds even when the owner is invalid, which leaves it to the panel to check the owner before
// it uses the entries.
bool TargetQuery(WorldEntity*, ScriptQueryResult& out)
{
    out.owner = g_queryOwner;
    for (const QueriedEntity& entity : g_queried) {
        NamedLocation location;
        location.flag1 = entity.flagged;
        out.AddEntry(entity.id, location);
    }
    return true;
}
// An id that is not in the query's list does not count.
bool TargetCounts(WorldEntity*, InstanceID id)
{
    for (const QueriedEntity& entity : g_queried)
        if (entity.id == id) return entity.counts;
    return false;
}

} // namespace targetaction_test

TEST_F(TargetActionPanels, theEntityQueryNamesTheTargetItsCandidatesAndTheEntitiesThatTookIt)
{
    const TargetActionServices services = {&TargetActions, &TargetNumber, &TargetUse, &TargetUseValue, &TargetMessage, &TargetSend,
                &TargetAlways,  &TargetSlot,   &TargetQuery, &TargetCounts};
    // The returned table can be dropped: the fixture's destructor puts back the one that was in
    // place before its own, which undoes this change too.
    SetTargetActionServices(services);
    gameuitest::CountingListenerHost host;
    TargetActionPanel* panel = Build();
    ASSERT_NE(panel, nullptr);
    const PropertyID targetOf = TargetActionPanel::kTargetOf;
    // MasterProperty is shared beyond this test, so the definition is added only if there is none
    // yet.
    if (MasterProperty::Get()->FindDefinition(targetOf) == nullptr)
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(targetOf, PropertyType::InstanceID));
    for (InstanceID id : {kFirst, kSecond, kThird}) {
        WorldEntity* entity = entities.Make(id);
        host.entities.push_back(entity);
        // kThird exists but has no target, so it must stay out of the cycle.
        if (id != kThird) gameuitest::GameUIEntityWorld::SetInstance(entity, targetOf, kTarget);
    }
    // The entries differ in one condition each: kFirst meets them all, kSecond is flagged, kThird
    // does not count, and no entity is made for 0x50000399. The flag keeps kSecond from being a
    // candidate but not out of the cycle, which follows the entities' own target property.
    g_queried = {{kFirst, true, false}, {kSecond, true, true}, {kThird, false, false}, {0x50000399, true, false}};

    g_queryOwner = kInvalidEntityInstanceID;
    panel->RefreshEntityList();
    EXPECT_EQ(panel->GetCandidateCount(false), 0u) << "a query without owner changes nothing";
    EXPECT_TRUE(panel->GetSortedCandidates().empty());

    g_queryOwner = kTarget;
    panel->RefreshEntityList();
    EXPECT_EQ(panel->GetCandidateCount(false), 2u) << "the first and the absent entity count; the flagged one does not";
    EXPECT_EQ(panel->GetCandidateCount(true), 1u) << "only the first is present";
    EXPECT_EQ(panel->GetSortedCandidates(), (std::vector<InstanceID>{kFirst, kSecond}))
        << "the entities whose target is the owner, in the service's order";
    g_queried = {};
    g_queryOwner = kInvalidEntityInstanceID;
}

// Once the player is there the panel hears every entity come and go: an accepted arrival joins
// the candidates, a departure leaves them and the cycle, and a departed target ends the panel.
TEST_F(TargetActionPanels, entitiesComingAndGoingReachThePanelThroughTheEntityNotices)
{
    TargetActionPanel* panel = ReadyPanel();
    // ReadyPanel uses only the target's id, so the entity is made here for its departure to be
    // announced later.
    WorldEntity* target = entities.Make(kTarget);
    panel->OnPlayerAvailable(player);
    EntityNoticeFanout& fanout = EntityNoticeFanout::Get();
    ASSERT_TRUE(fanout.HasClient(panel));
    const std::size_t before = panel->GetCandidateCount(false);

    WorldEntity* arrival = entities.Make(0x50000304);
    arrival->creationType = 1;
    // 0xF has the low four bits set that AcceptsEntity asks for; without them the arrival would
    // not join the candidates.
    gameuitest::GameUIEntityWorld::SetEnum(arrival, TargetActionPanel::kAcceptance, 0xF);
    fanout.OnEntityConstructed(arrival, 0);
    EXPECT_EQ(panel->GetCandidateCount(false), before + 1);

    WorldEntity* second = GetEntityByInstanceID(kSecond);
    second->creationType = 1;
    fanout.OnEntityDestroyed(second, 0);
    // The arrival is missing from the cycle as well: it became a candidate but never took the
    // target.
    EXPECT_EQ(panel->GetSortedCandidates(), (std::vector<InstanceID>{kFirst, kThird}));
    // One arrival and one departure cancel out, so the count is back where it started.
    EXPECT_EQ(panel->GetCandidateCount(false), before);
    EXPECT_TRUE(panel->IsReady());

    target->creationType = 1;
    fanout.OnEntityDestroyed(target, 0);
    EXPECT_FALSE(panel->IsReady()) << "the target is gone";
    // The panel's destructor has to take it out of the fanout, which would otherwise keep a
    // pointer to a deleted client.
    delete panel;
    EXPECT_FALSE(fanout.HasClient(panel));
}

// The player's group notices (0x10000072 and 0x100001B3) have the panel ask the scripts' query
// again once the player is there; the same notices from another entity, or before the player is
// bound, change nothing.
TEST_F(TargetActionPanels, thePlayersGroupNoticesAskTheEntityQueryAgain)
{
    const TargetActionServices services = {&TargetActions, &TargetNumber, &TargetUse, &TargetUseValue, &TargetMessage,
                                           &TargetSend,    &TargetAlways, &TargetSlot, &TargetQuery,    &TargetCounts};
    SetTargetActionServices(services);
    // Built before the player is there: it waits for the session to name the player.
    entities.SetLocalPlayer(nullptr);
    TargetActionPanel* panel = Build();
    entities.SetLocalPlayer(player);
    ASSERT_NE(panel, nullptr);
    WorldEntity* other = entities.Make(0x50000299);
    for (InstanceID id : {kFirst, kSecond}) entities.Make(id);
    g_queryOwner = kTarget;
    g_queried = {{kFirst, true, false}, {kSecond, true, false}};
    // Sends one of the two notices with source as its sender, so the same call serves both for the
    // player and for the other entity.
    const auto fire = [&](WorldEntity* source, bool group12) {
        if (group12)
            ECM_Game12::SendNoticeToSource_100001B3(AsNoticeEntity(source), nullptr);
        else
            ECM_Game03::SendNoticeToSource_10000072(AsNoticeEntity(source), nullptr);
    };
    fire(player, false);
    EXPECT_EQ(panel->GetCandidateCount(false), 0u) << "the panel heard the player before it was bound";
    panel->OnPlayerAvailable(player);
    // Binding to the player does not run the query by itself. The count is still 0 although the
    // query already has two entries to give.
    ASSERT_EQ(panel->GetCandidateCount(false), 0u);
    std::size_t listed = 0;
    for (bool group12 : {false, true}) {
        SCOPED_TRACE(group12 ? "0x100001B3" : "0x10000072");
        // One more entry per round makes a repeated query visible as a new count: the list grows
        // from 2 to 3, then to 4. The other entity's notice must leave the count at its earlier
        // value, 0 in the first round and 3 in the second.
        g_queried.push_back({0x50000310u + (group12 ? 1u : 0u), true, false});
        fire(other, group12);
        EXPECT_EQ(panel->GetCandidateCount(false), listed) << "another entity's notice was heard";
        fire(player, group12);
        listed = g_queried.size();
        EXPECT_EQ(panel->GetCandidateCount(false), listed) << "the query was not asked again";
    }
    // None of these entities has kTarget as its own target, so the query gives candidates but no
    // cycle.
    EXPECT_EQ(panel->GetSortedCandidates().size(), 0u);
    g_queried = {};
    g_queryOwner = kInvalidEntityInstanceID;
    delete panel;
}

// A panel built once the player is there (a window opened in the world) binds to the player as
// its children are built: the session's notice it would wait for has gone by.
TEST_F(TargetActionPanels, aPanelBuiltAfterThePlayerArrivedHearsThePlayersGroupNotices)
{
    const TargetActionServices services = {&TargetActions, &TargetNumber, &TargetUse, &TargetUseValue, &TargetMessage,
                                           &TargetSend,    &TargetAlways, &TargetSlot, &TargetQuery,    &TargetCounts};
    SetTargetActionServices(services);
    TargetActionPanel* panel = Build();
    ASSERT_NE(panel, nullptr);
    entities.Make(kFirst);
    g_queryOwner = kTarget;
    g_queried = {{kFirst, true, false}};
    // OnPlayerAvailable is not called in this test, so the notice is heard only if the panel bound
    // itself to the player while it was built.
    ECM_Game03::SendNoticeToSource_10000072(AsNoticeEntity(player), nullptr);
    EXPECT_EQ(panel->GetCandidateCount(false), 1u) << "the panel did not hear the player it was built with";
    g_queried = {};
    g_queryOwner = kInvalidEntityInstanceID;
    delete panel;
}
