/*
 * These tests drive a gmWorldViewHandler whose root element comes from a small host, while a
 * FakeWorldView supplies the player, the objects, the clock, the ground and the marker and records
 * what the handler asks for. Input reaches the handler as update requests, element messages, pick
 * results and notices, some sent through the ECM classes and some handed to its methods directly.
 * Outcomes are read from the fake's records and counters and from the handler's getters. The fake
 * has to be installed before a handler is made and stay installed until that handler is gone,
 * since both making and destroying one use it.
 */
#include <gtest/gtest.h>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "game/client/ui/roots/gameplay/world/gmWorldPickCallback.h"
#include "game/client/ui/roots/gameplay/world/gmWorldViewHandler.h"
#include "WorldViewTestWorld.h"

using namespace uitest;
using namespace worldview_test;

namespace worldviewhandler_test {

// The two ids only have to differ, so that the fake's set of running scripts tells which of them
// the marker is showing.
constexpr std::uint32_t kValidScript = 0x7001, kInvalidScript = 0x7002;

class WorldViewHost : public UIMainFramework {
public:
    explicit WorldViewHost(UIWorld& world) : m_world(world) {}
    // The layout key is ignored, and the element gets whatever id the handler asks for, so the
    // check of the world view's id tests the handler's own request.
    UIElement* CreateElementFromMappedLayout(std::uint32_t, UIElementID id) override
    {
        return m_world.Build(MakeDesc(id, 14, 0, 0, 800, 600));
    }
    // Only clears the caller's slot and counts the release; the element itself is not destroyed
    // here.
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        ++released;
        return 0;
    }
    int released = 0;

private:
    UIWorld& m_world;
};

// Keeps one handler per test in a fixed order: services installed, handler made in SetUp, handler
// destroyed, services removed.
class WorldView : public ::testing::Test {
protected:
    WorldView() { SetWorldViewServices(&services); }
    ~WorldView() override
    {
        // Members are destroyed only after this body has run, so the handler is reset here by
        // hand. Left to the member's own destruction, it would go after the services had been
        // taken away.
        handler.reset();
        SetWorldViewServices(nullptr);
    }
    void SetUp() override { handler = std::make_unique<gmWorldViewHandler>(&host); }
    // Sends one update request per pass and moves no clock. The number of passes matters to the
    // range report, which counts updates.
    void Update(int times = 1)
    {
        for (int i = 0; i < times; ++i) handler->OnUpdateRequest(gmWorldViewHandler::kUpdateKind, 0);
    }
    // Starts ground targeting through the notice rather than by a direct call, so the handler's
    // subscription is tested too. The default range of 2 to 20 is what the distances in the tests
    // are measured against.
    void Begin(float minRange = 2.0f, float maxRange = 20.0f)
    {
        ECM_Game02::SendNotice_10000444(0x0A000042, static_cast<std::int32_t>(kValidScript),
                                        static_cast<std::int32_t>(kInvalidScript), minRange, maxRange, 1.5f, &token);
    }
    // Hands the handler an action message aimed at its world view, with the action number in
    // param1. Type 50 is the message and is unrelated to the action, which may also be 50.
    void ActOnView(std::uint32_t action)
    {
        UIMessage message;
        message.type = 50;
        message.targetId = gmWorldViewHandler::kWorldView;
        message.target = handler->GetWorldView();
        message.param1 = action;
        handler->HandleMessage(message);
    }

    NoticeTestSources sources;
    UIWorld world;
    // Holds a reference to the world, so it has to be declared after it.
    WorldViewHost host{world};
    FakeWorldView services;
    // Held by pointer so that a test can end the handler early and look at what it leaves behind,
    // or make another under different conditions.
    std::unique_ptr<gmWorldViewHandler> handler;
    // Only its address is used: it is the object that is retained while ground targeting runs.
    int token = 0;
};

} // namespace worldviewhandler_test

using namespace worldviewhandler_test;

TEST_F(WorldView, namesItselfAndItsWorldViewUntilItGoes)
{
    EXPECT_EQ(gmWorldViewHandler::GetInstance(), handler.get());
    ASSERT_NE(handler->GetWorldView(), nullptr);
    EXPECT_EQ(handler->GetWorldView()->GetElementID(), gmWorldViewHandler::kWorldView);
    EXPECT_NE(handler->GetWorldView()->GetFlags1() & UIElement::kF1RestMessages, 0u);
    // Exactly one request: none would leave the handler without updates, and a second would make
    // every update count twice.
    EXPECT_EQ(world.Manager().GetUpdateRequestCount(handler.get(), gmWorldViewHandler::kUpdateKind), 1u);
    handler.reset();
    EXPECT_EQ(gmWorldViewHandler::GetInstance(), nullptr);
    EXPECT_EQ(host.released, 1);
    // The query is static and takes null, so callers need not check for a handler first.
    EXPECT_FALSE(gmWorldViewHandler::IsGroundTargeting(nullptr));
}

TEST_F(WorldView, keyActionsSelectThroughTheSelectionScript)
{
    services.objects[9] = FakeObject{Vec3(4.0f, 0.0f, 0.0f)};
    // A started action arrives as an update request whose second argument is the action id.
    handler->OnUpdateRequest(gmWorldViewHandler::kStartedKind, 0x1000000D);
    EXPECT_EQ(services.LastSelected(), 9u);
    EXPECT_EQ(services.calls.back(), (ScriptCall{gmWorldViewHandler::kSelectScript, kViewPlayer, 9}));
    // The fake's first target now decides the outcome, and the action comes by notice instead of
    // by update request. Both ways end in the same selection.
    services.targets.first = 0x55;
    ECM_Game02::SendNotice_10000158(0x10000097);
    EXPECT_EQ(services.LastSelected(), 0x55u);
    // Targeting switched off by the player's property: nothing is selected.
    handler->OnPlayerBoolChanged(gmWorldViewHandler::kTargetingProperty, false);
    services.calls.clear();
    handler->OnTargetAction(0x1000000D);
    EXPECT_TRUE(services.calls.empty());
    // A removed property counts as targeting being on, so only an explicit false switches it off.
    handler->OnPlayerPropertyRemoved(gmWorldViewHandler::kTargetingProperty);
    EXPECT_TRUE(handler->IsTargetingEnabled());
    // Without a player nothing runs at all.
    services.player = 0;
    // Targeting is on again by now, so the missing player alone is what stops this action.
    handler->OnTargetAction(0x1000000D);
    EXPECT_TRUE(services.calls.empty());
}

// Assist selects the target's own target; nothing happens without a target of another, with the
// player as its own target, with targeting off, or when the target's target is gone or unknown.
TEST_F(WorldView, assistSelectsTheTargetsOwnTargetOnlyWhenThereIsOneAlive)
{
    constexpr std::uint32_t kAssist = 0x10000086;
    // Object 0x40 will be the player's target and 0x41 the target of 0x40, so a working assist has
    // to select 0x41.
    services.objects[0x40] = FakeObject{};
    services.objects[0x41] = FakeObject{};
    services.ownTargets[0x40] = 0x41;
    handler->OnUpdateRequest(gmWorldViewHandler::kStartedKind, kAssist);
    EXPECT_TRUE(services.calls.empty()) << "assist with no target";
    // This notice tells the handler what the player's target is now; here it is the player itself.
    handler->RecvNotice_10000113(nullptr, kViewPlayer);
    handler->OnUpdateRequest(gmWorldViewHandler::kStartedKind, kAssist);
    EXPECT_TRUE(services.calls.empty()) << "assist with the player its own target";

    handler->RecvNotice_10000113(nullptr, 0x40);
    handler->OnPlayerBoolChanged(gmWorldViewHandler::kTargetingProperty, false);
    handler->OnUpdateRequest(gmWorldViewHandler::kStartedKind, kAssist);
    EXPECT_TRUE(services.calls.empty()) << "assist with targeting off";
    handler->OnPlayerPropertyRemoved(gmWorldViewHandler::kTargetingProperty);
    // The same request that was just refused now selects 0x41, which shows that the targeting
    // property was all that held it back.
    handler->OnUpdateRequest(gmWorldViewHandler::kStartedKind, kAssist);
    EXPECT_EQ(services.calls.back(), (ScriptCall{gmWorldViewHandler::kSelectScript, kViewPlayer, 0x41}));

    services.calls.clear();
    // First refusal: 0x40 still names 0x41, but that object is no longer live.
    services.objects[0x41].live = false;
    handler->OnUpdateRequest(gmWorldViewHandler::kStartedKind, kAssist);
    // Second refusal: 0x40 has no recorded target any more. The calls are checked once, after both
    // attempts.
    services.ownTargets.erase(0x40);
    handler->OnUpdateRequest(gmWorldViewHandler::kStartedKind, kAssist);
    EXPECT_TRUE(services.calls.empty()) << "assist picked a gone or unknown object";
}

TEST_F(WorldView, selectsItselfOrTheScriptsNearestAndTheAttackerWhenAllowed)
{
    services.nearest = 0x77;
    handler->OnTargetAction(0x10000034); // the player has another target (none): select the player
    EXPECT_EQ(services.LastSelected(), kViewPlayer);
    ECM_Game02::SendNoticeToSource_10000113(services.NoticeEntity(kViewPlayer), kViewPlayer);
    handler->RecvNotice_10000113(nullptr, kViewPlayer);
    handler->OnTargetAction(0x10000034); // already itself: as 0x1000008F
    EXPECT_EQ(services.LastSelected(), 0x77u);
    services.objects[0x31] = FakeObject{};
    // Names 0x31 as the attacker. That alone does not make it selectable: it must also be among
    // the allowed attackers, which is why the first try below selects nothing.
    handler->RecvNotice_0000000A(nullptr, 0, 0x31);
    // Cleared so that the emptiness check sees only the refused action and not the selections made
    // above.
    services.calls.clear();
    handler->OnTargetAction(0x10000012);
    EXPECT_TRUE(services.calls.empty());
    services.targets.attackers.insert(0x31);
    handler->OnTargetAction(0x10000012);
    EXPECT_EQ(services.LastSelected(), 0x31u);
}

TEST_F(WorldView, aPickOfThePlayerHoversTheObjectBehindIt)
{
    services.objects[5] = FakeObject{Vec3(3.0f, 0.0f, 0.0f)};
    // The player comes first in the list, so the handler has to pass over it and take 5.
    const InstanceID both[] = {kViewPlayer, 5};
    handler->OnPickResult(both);
    EXPECT_EQ(handler->GetHoveredObject(), 5u);
    EXPECT_EQ(services.asked.back(), (ScriptCall{0x01150001, 5, 0}));
    const InstanceID alone[] = {kViewPlayer};
    handler->OnPickResult(alone);
    EXPECT_EQ(handler->GetPickedObject(), 0u);
    EXPECT_EQ(handler->GetHoveredObject(), 0u);
    // The script that ends the hover is given the object that was hovered, 5, and not the new
    // value 0.
    EXPECT_EQ(services.calls.back(), (ScriptCall{0x01150003, 5, 0}));
    // An empty pick list is valid input and means that nothing is under the pointer.
    handler->OnPickResult({});
    EXPECT_EQ(handler->GetPickedObject(), 0u);
}

TEST_F(WorldView, theHoverTooltipWaitsForTheDelayAndFarObjectsAreMarked)
{
    services.objects[5] = FakeObject{Vec3(30.0f, 0.0f, 0.0f)};
    // The distance beyond which an object counts as far. The object at 30 is therefore far, and
    // after it moves to 10 it is not.
    services.floats[0x10001B73] = 25.0f;
    const InstanceID pick[] = {5};
    handler->OnPickResult(pick);
    EXPECT_TRUE(handler->IsHoveredFar());
    EXPECT_FALSE(handler->IsTooltipShown());
    // The clock is set by hand. Repeated picks of the same object carry the wait forward: at 0.4
    // the tooltip is still hidden, at 0.6 it is shown.
    services.now = 0.4;
    handler->OnPickResult(pick);
    EXPECT_FALSE(handler->IsTooltipShown());
    services.now = 0.6;
    handler->OnPickResult(pick);
    EXPECT_TRUE(handler->IsTooltipShown());
    // Moving nearer only tells the scripts that the object is no longer far.
    services.objects[5].offset = Vec3(10.0f, 0.0f, 0.0f);
    handler->OnPickResult(pick);
    EXPECT_FALSE(handler->IsHoveredFar());
    EXPECT_EQ(services.calls.back(), (ScriptCall{0x01150002, 1, 0}));
    // A change of range must not hide the tooltip or start its delay again.
    EXPECT_TRUE(handler->IsTooltipShown());
    // While suspended, picks change nothing.
    ECM_Game15::SendNotice_10000225();
    // Suspending clears the hover at once, before another pick arrives.
    EXPECT_EQ(handler->GetHoveredObject(), 0u);
    handler->OnPickResult(pick);
    EXPECT_EQ(handler->GetHoveredObject(), 0u);
    ECM_Game15::SendNotice_10000226();
    // The hover is looked at only after a fresh pick, which shows that picks count again once the
    // suspension ends.
    handler->OnPickResult(pick);
    EXPECT_EQ(handler->GetHoveredObject(), 5u);
}

// The distance goes out as notice 0x10000105 on the player's source, which the shortcut slots
// hear for their range indicators.
TEST_F(WorldView, theTargetsRangeIsReportedOnEveryEighthUpdate)
{
    struct RangeListener final : ECM_Game02 {
        void RecvNotice_10000105(Entity*, std::uint64_t target, float distance) override
        {
            ranges.emplace_back(target, distance);
        }
        std::vector<std::pair<InstanceID, float>> ranges;
    } listener;
    // Subscribes on the player's source, not on that of the target whose distance is reported.
    ASSERT_TRUE(ECM_Game02::SubscribeToSource(services.NoticeEntity(kViewPlayer), ECM_Game02::kId_10000105, &listener));
    // Offset 6 and 8 from the player, so the distance is the square root of 36 + 64, which is 10.
    services.objects[3] = FakeObject{Vec3(6.0f, 8.0f, 0.0f)};
    handler->RecvNotice_10000113(nullptr, 3);
    // Seven updates stay silent and the eighth reports; eight more give exactly one further
    // report.
    Update(7);
    EXPECT_TRUE(listener.ranges.empty());
    Update();
    ASSERT_EQ(listener.ranges.size(), 1u);
    EXPECT_EQ(listener.ranges[0].first, 3u);
    EXPECT_FLOAT_EQ(listener.ranges[0].second, 10.0f);
    Update(8);
    EXPECT_EQ(listener.ranges.size(), 2u);
    // The listener is a local object whose address was subscribed, so it has to be withdrawn
    // before the test returns.
    ECM_Game02::UnsubscribeFromSource(services.NoticeEntity(kViewPlayer), ECM_Game02::kId_10000105, &listener);
}

TEST_F(WorldView, aGoneTargetIsDeselectedAndAGoneHoverCleared)
{
    services.objects[5] = FakeObject{Vec3(3.0f, 0.0f, 0.0f)};
    const InstanceID pick[] = {5};
    handler->OnPickResult(pick);
    handler->RecvNotice_10000113(nullptr, 5);
    // The notice comes from the object's own source. Object 5 is both target and hover here, so
    // this one notice has to undo both.
    handler->RecvNotice_0000001F(services.NoticeEntity(5), 0);
    // Deselecting is recorded as a selection of 0.
    EXPECT_EQ(services.LastSelected(), 0u);
    EXPECT_EQ(handler->GetHoveredObject(), 0u);
}

TEST_F(WorldView, aConfirmingActionOutsideGroundTargetingIsAWorldClick)
{
    const InstanceID pick[] = {0x44};
    handler->OnPickResult(pick);
    // Ground targeting is not active, so action 50 goes to the services as a click together with
    // the object last picked.
    ActOnView(50);
    ASSERT_EQ(services.clicks.size(), 1u);
    EXPECT_EQ(services.clicks[0], (std::pair<std::uint32_t, InstanceID>{50, 0x44}));
}

TEST_F(WorldView, groundTargetingMovesTheMarkerAndConfirmsWhereItStands)
{
    // The player stands at x = 10 and the ground moves along x only, so each distance below is the
    // ground's x minus 10.
    services.playerPosition = OutsideAt(10.0f, 10.0f, 0.0f);
    Begin();
    EXPECT_TRUE(gmWorldViewHandler::IsGroundTargeting(handler.get()));
    EXPECT_EQ(services.retained, 1);
    // No ground under the pointer: the marker is made but stays hidden.
    Update();
    EXPECT_EQ(services.markersMade, 1);
    EXPECT_FALSE(services.markerShown);
    EXPECT_EQ(handler->GetRangeState(), gmWorldViewHandler::kOutOfReach);
    // Distance 5 lies within 2 to 20: the state is 0 and the valid script runs.
    services.ground = OutsideAt(15.0f, 10.0f, 0.0f);
    Update();
    EXPECT_TRUE(services.markerShown);
    EXPECT_EQ(handler->GetRangeState(), 0u);
    EXPECT_EQ(services.running, (std::set<std::uint32_t>{kValidScript}));
    // Distance 30 is beyond 20. The invalid script must replace the valid one, not run beside it.
    services.ground = OutsideAt(40.0f, 10.0f, 0.0f);
    Update();
    EXPECT_EQ(handler->GetRangeState(), gmWorldViewHandler::kTooFar);
    EXPECT_EQ(services.running, (std::set<std::uint32_t>{kInvalidScript}));
    // Distance 1 is under the minimum of 2.
    services.ground = OutsideAt(11.0f, 10.0f, 0.0f);
    Update();
    EXPECT_EQ(handler->GetRangeState(), gmWorldViewHandler::kTooNear);
    // Distance 5 would be in range again, so only the blocked line can give this state.
    services.lineClear = false;
    services.ground = OutsideAt(15.0f, 10.0f, 0.0f);
    Update();
    EXPECT_EQ(handler->GetRangeState(), gmWorldViewHandler::kBlocked);
    services.lineClear = true;
    // The state is worked out during an update, so one more is needed after the line clears;
    // otherwise the confirmation would carry the blocked state.
    Update();
    Position at;
    handler->GetGroundTargetPosition(at);
    EXPECT_TRUE(at == OutsideAt(15.0f, 10.0f, 0.0f));
    // The confirm key's release ends it with the spot and its state; the marker hides.
    handler->OnUpdateRequest(gmWorldViewHandler::kEndedKind, 92);
    ASSERT_EQ(services.confirmed.size(), 1u);
    EXPECT_EQ(services.confirmed[0].second, 0u);
    EXPECT_FALSE(gmWorldViewHandler::IsGroundTargeting(handler.get()));
    EXPECT_FALSE(services.markerShown);
    EXPECT_TRUE(services.running.empty());
    // The object retained at the start is released once the targeting has ended.
    EXPECT_EQ(services.retained, 0);
    EXPECT_EQ(handler->GetGroundTargetResult(), 0);
    handler.reset();
    // Ending the targeting only had to hide the marker; by the time the handler is gone it must be
    // destroyed.
    EXPECT_EQ(services.markersDestroyed, 1);
}

TEST_F(WorldView, otherActionsAndTheCancelNoticeCancel)
{
    Begin();
    Begin(); // ignored while active
    // The ignored second start must not retain the object again, or the single release at the end
    // would leave it held.
    EXPECT_EQ(services.retained, 1);
    // Any action used here other than the confirming 50 would do; 51 cancels and confirms nothing.
    ActOnView(51);
    EXPECT_EQ(services.cancelled, 1);
    EXPECT_TRUE(services.confirmed.empty());
    Begin();
    ECM_Game02::SendNotice_10000443();
    EXPECT_EQ(services.cancelled, 2);
    ECM_Game02::SendNotice_10000443(); // not active: nothing
    EXPECT_EQ(services.cancelled, 2);
    // Two targetings really started and two were cancelled, so the retains and releases balance.
    EXPECT_EQ(services.retained, 0);
}

TEST_F(WorldView, withoutACallbackOrAMarkerTargetingStillEnds)
{
    services.markerFails = true;
    // Called directly so that a null callback can be passed.
    handler->BeginGroundTarget(1, kValidScript, 0, 0.0f, 0.0f, 1.0f, nullptr);
    services.ground = OutsideAt(1.0f, 1.0f, 0.0f);
    Update();
    EXPECT_FALSE(services.markerShown);
    handler->FinishGroundTarget(92);
    // With no callback to receive the spot, finishing records E_POINTER as its result but still
    // leaves ground targeting.
    EXPECT_EQ(handler->GetGroundTargetResult(), static_cast<std::int32_t>(E_POINTER));
    EXPECT_FALSE(gmWorldViewHandler::IsGroundTargeting(handler.get()));
}

TEST_F(WorldView, aHandlerMadeAfterTheLoginFinishedHearsThePlayerAtOnce)
{
    // SetUp made the handler with the player already there: no login notice is still to come.
    EXPECT_EQ(services.targets.binds, 1);
    EXPECT_EQ(services.attached, 1);
    handler->RecvNotice_LoginFinished();
    EXPECT_EQ(services.targets.binds, 1) << "a late login notice binds nothing more";
    EXPECT_EQ(services.attached, 1);
}

TEST_F(WorldView, aPlayerMadeAfterTheLoginFinishedIsHeardFromWhenItIsMade)
{
    handler.reset();
    services.playerMade = false;
    // The handler from SetUp has already bound once, so the count starts again from zero for the
    // new one.
    services.targets.binds = 0;
    handler = std::make_unique<gmWorldViewHandler>(&host);
    EXPECT_EQ(services.targets.binds, 0) << "no player yet";
    handler->RecvNotice_LoginFinished();
    // The login notice alone binds nothing while the player does not exist.
    EXPECT_EQ(services.targets.binds, 0);
    services.playerMade = true;
    // The 64-bit id travels as two 32-bit halves, the high one first, and the handler has to join
    // them to recognise the player.
    handler->RecvNotice_0000001C(static_cast<std::uint32_t>(kViewPlayer >> 32), static_cast<std::uint32_t>(kViewPlayer));
    EXPECT_EQ(services.targets.binds, 1);
    // Another object, or the player made again while bound, binds nothing more.
    handler->RecvNotice_0000001C(0, 0x31);
    handler->RecvNotice_0000001C(static_cast<std::uint32_t>(kViewPlayer >> 32), static_cast<std::uint32_t>(kViewPlayer));
    EXPECT_EQ(services.targets.binds, 1);
}

TEST_F(WorldView, thePickCallbackReachesTheHandlerOnlyWhileItLives)
{
    // Already bound since SetUp, so this notice has to leave both counts at 1.
    handler->RecvNotice_LoginFinished();
    EXPECT_EQ(services.attached, 1);
    EXPECT_EQ(services.targets.binds, 1);
    auto* callback = new gmWorldPickCallback();
    void* asked = nullptr;
    // Each successful query adds a reference: from 1 at creation the count goes to 3, so the two
    // releases below return 2 and 1.
    EXPECT_EQ(callback->QueryInterface(gmWorldPickCallback::InterfaceId, &asked), S_OK);
    EXPECT_EQ(callback->QueryInterface(IID_Base, &asked), S_OK);
    EXPECT_EQ(callback->Release(), 2u);
    EXPECT_EQ(callback->Release(), 1u);
    services.objects[5] = FakeObject{};
    const InstanceID pick[] = {5};
    callback->OnPick(pick);
    EXPECT_EQ(handler->GetHoveredObject(), 5u);
    handler.reset();
    EXPECT_EQ(services.attached, 0);
    // The callback outlives the handler through its own reference, and a pick arriving now must be
    // harmless.
    callback->OnPick(pick);
    // Gives up the last reference, the one held since creation.
    callback->Release();
}
