/*
 * Checks how a game component turns engine events into script calls and how it reports the
 * outcome. Most tests make an entity through the fixture, trigger an event, a request, a hook or a
 * listener notice, and compare the recorded calls with the expected script id and arguments. The
 * answer a script gives comes from statusById when it starts and from continueStatus when a
 * suspended call is continued. Requests from another entity are followed through to the failure
 * message that goes back to the requester. Tests that attach a further component must construct
 * the entity again, because the game component subscribes during construction.
 */
#include <cstdio>

#include <gtest/gtest.h>

#include "GameComponentFixture.h"
#include "core/log/CapturingLogSink.h"
#include "core/log/LogSystem.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/component/game/CallEntityDescription.h"
#include "engine/shared/entity/component/listener/ListenerComponent.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace game_component_test {

using GameComponentTest = GameComponentFixture;

// Bit 31 is set, which RunScriptEvent insists on. The tests of refused ids use 0x00120001, the
// same number without that bit.
constexpr std::uint32_t kEvent = 0x80120001u;

// Two of these origins differ only in the last byte of uniqueId, so they compare equal exactly
// when their tags do. The ownerId matches the requester address that the request tests pass in.
ScriptCallOrigin Requester(std::uint8_t tag)
{
    ScriptCallOrigin origin;
    origin.kind = kOriginKindEntity;
    origin.ownerId = 0x0200000000000077ull;
    origin.uniqueId[15] = tag;
    return origin;
}

std::size_t CountType(const std::vector<SentMessage>& sent, std::uint32_t type)
{
    std::size_t n = 0;
    for (const auto& m : sent) n += m.message->GetTypeId() == type ? 1 : 0;
    return n;
}

TEST_F(GameComponentTest, RunScriptEventPushesThePackageAndTheOwnHandle)
{
    WorldEntity* entity = MakeEntity(0x8100000000000005ull);
    auto* package = new InterpDataPackage({1, 2, 3});
    ScriptCallOrigin origin;
    // Starts as Failed so that Finished below must have been written by the call.
    RunStatus status = RunStatus::Failed;
    Component(entity)->RunScriptEvent(kEvent, package, &origin, &status);
    EXPECT_EQ(status, RunStatus::Finished);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].scriptId, kEvent);
    ASSERT_EQ(calls[0].arguments.size(), 2u);
    // The own handle is 5 for the entity whose instance id ends in 5; other tests here rely on the
    // same relation.
    EXPECT_EQ(calls[0].arguments[1].AsInt(), 5) << "the own handle is pushed last";
    EXPECT_EQ(origin.ownerId, entity->instanceID);
    EXPECT_EQ(closes, std::vector<RunStatus>{RunStatus::Finished});
    package->Release();
}

TEST_F(GameComponentTest, TheTextCallbackGetsTheTextAndTheValueAndNeedsAComponent)
{
    WorldEntity* entity = MakeEntity(0x8100000000000006ull);
    StringInfo text;
    text.SetTokenAndTable(0x0BACE904, 18);
    // The two halves of the value differ, 7 and 8, so swapped or truncated slots would show up in
    // the comparison below.
    EXPECT_TRUE(InvokeEntityTextCallback(entity, text, 0x0000000700000008ull));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].scriptId, 0x00CB0002u);
    ASSERT_EQ(calls[0].arguments.size(), 4u) << "the text, the 64-bit value in two slots, the own handle";
    EXPECT_EQ(calls[0].arguments[0].tag, static_cast<std::uint32_t>(InterpTag::Handle));
    EXPECT_EQ(ReadTwoSlotBits(&calls[0].arguments[1]), 0x0000000700000008ull);

    // The fixture answers Finished for ids that are not listed, so a failing script has to be
    // entered here first.
    statusById[0x00CB0002u] = RunStatus::Failed;
    EXPECT_FALSE(InvokeEntityTextCallback(entity, text, 0)) << "a failed call";
    EXPECT_FALSE(InvokeEntityTextCallback(nullptr, text, 0));
    // Built directly and not through MakeEntity, so it carries no game component.
    WorldEntity bare;
    EXPECT_FALSE(InvokeEntityTextCallback(&bare, text, 0)) << "no game component";
}

TEST_F(GameComponentTest, ObjectCallbackAndValueSetForwarders)
{
    WorldEntity* entity = MakeEntity(0x8100000000000016ull);
    WorldEntity* other = MakeEntity(0x8100000000000017ull);
    EXPECT_TRUE(InvokeEntityObjectCallback(entity, 0x0000000500000006ull, other));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].scriptId, 0x00CB0001u);
    ASSERT_EQ(calls[0].arguments.size(), 4u) << "the entity, the 64-bit value in two slots, the own handle";
    EXPECT_EQ(ReadTwoSlotBits(&calls[0].arguments[1]), 0x0000000500000006ull);
    WorldEntity bare;
    EXPECT_FALSE(InvokeEntityObjectCallback(&bare, 0, other));
    EXPECT_FALSE(InvokeEntityObjectCallback(nullptr, 0, other));

    std::int32_t value = 77;
    EXPECT_FALSE(GetEntityGameValueA(entity, 4, value)) << "no set yet";
    // The first argument picks the set and the second is the key. Set 1 is read by
    // GetEntityGameValueA and set 2 by GetEntityGameValueB, so keys 4 and 5 are each visible
    // through one of them only.
    Component(entity)->SetValueSetEntry(1, 4, 1, 31);
    Component(entity)->SetValueSetEntry(2, 5, 1, 32);
    EXPECT_TRUE(GetEntityGameValueA(entity, 4, value));
    EXPECT_EQ(value, 31);
    EXPECT_FALSE(GetEntityGameValueB(entity, 4, value)) << "the key is in the first set only";
    EXPECT_TRUE(GetEntityGameValueB(entity, 5, value));
    EXPECT_EQ(value, 32);
    EXPECT_FALSE(GetEntityGameValueA(&bare, 4, value));
    EXPECT_FALSE(GetEntityGameValueB(nullptr, 5, value));
    // The two failed lookups before this left the caller's variable alone: it still holds 32 from
    // the last successful read.
    EXPECT_EQ(value, 32);
}

TEST_F(GameComponentTest, EventsWithoutBit31OrPackageRunNoScript)
{
    WorldEntity* entity = MakeEntity(0x8100000000000005ull);
    auto* package = new InterpDataPackage();
    // Starts as Finished so that the refusal has to overwrite it.
    RunStatus status = RunStatus::Finished;
    // A null origin is accepted; the caller then simply does not learn which call was opened.
    Component(entity)->RunScriptEvent(0x00120001u, package, nullptr, &status);
    EXPECT_EQ(status, RunStatus::Failed);
    Component(entity)->RunScriptEvent(kEvent, nullptr, nullptr, &status);
    EXPECT_EQ(status, RunStatus::Failed);
    EXPECT_TRUE(calls.empty());
    package->Release();
}

TEST_F(GameComponentTest, ASuspendedRequestWaitsAndIsSettledOnceWhenItsCallEnds)
{
    // The request is settled silently when its call finishes, and with one failure message when it
    // fails.
    const struct {
        RunStatus end;
        std::size_t failures;
    } cases[] = {{RunStatus::Finished, 0}, {RunStatus::Failed, 1}};
    for (const auto& c : cases) {
        // The failure count also serves as an offset, giving the two rounds the separate ids
        // 0x8100000000000010 and 0x8100000000000011.
        WorldEntity* entity = MakeEntity(0x8100000000000010ull + static_cast<std::uint32_t>(c.failures));
        GameComponent* component = Component(entity);
        auto* package = new InterpDataPackage();
        // Suspended keeps the call open after RunRequestedScript returns, which is what leaves a
        // pending request behind.
        statusById[kEvent] = RunStatus::Suspended;
        component->RunRequestedScript(0x0200000000000077ull, Requester(1), kEvent, package);
        EXPECT_EQ(component->GetPendingRequestCount(), 1u);
        EXPECT_TRUE(sent.empty()) << "a suspended call keeps its request";

        continueStatus = c.end;
        // The result tells that a suspended call was found, not that it succeeded: it is true in
        // the round that ends in Failed as well.
        ASSERT_TRUE(component->ContinueScriptCall(calls.back().origin));
        EXPECT_EQ(component->GetPendingRequestCount(), 0u);
        ASSERT_EQ(sent.size(), c.failures);
        if (c.failures == 1) {
            EXPECT_EQ(sent[0].message->GetTypeId(), kMsgScriptCallFailed);
            // The failure goes to the entity that asked, names this entity as its source and
            // carries the origin of the request, so that the requester can match it to its own
            // call.
            EXPECT_EQ(sent[0].options.destination.address, 0x0200000000000077ull);
            EXPECT_EQ(sent[0].options.source, entity->instanceID);
            EXPECT_EQ(sent[0].options.flags, 1024u);
            EXPECT_EQ(static_cast<ScriptCallFailedMessage*>(sent[0].message)->GetOrigin(), Requester(1));
        }
        EXPECT_FALSE(component->ContinueScriptCall(calls.back().origin)) << "nothing suspended any more";
        ClearSent();
        package->Release();
    }
}

TEST_F(GameComponentTest, ARequestThatCannotRunIsAnsweredWithAFailure)
{
    WorldEntity* entity = MakeEntity(0x8100000000000005ull);
    auto* package = new InterpDataPackage();
    // The id lacks bit 31, so no call starts. The requester must still hear of it, and the failure
    // is sent at once without a pending entry.
    Component(entity)->RunRequestedScript(0x0200000000000077ull, Requester(2), 0x00120001u, package);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(CountType(sent, kMsgScriptCallFailed), 1u);
    package->Release();
}

TEST_F(GameComponentTest, ASecondPendingRequestWithTheSameOriginIsRefused)
{
    WorldEntity* entity = MakeEntity(0x8100000000000005ull);
    EXPECT_TRUE(Component(entity)->AddPendingRequest(Requester(3), {Requester(4), 1}));
    // The first argument is the key. A different record under the key Requester(3) does not
    // replace the one already there, so the count stays at 1.
    EXPECT_FALSE(Component(entity)->AddPendingRequest(Requester(3), {Requester(5), 2}));
    EXPECT_EQ(Component(entity)->GetPendingRequestCount(), 1u);
}

TEST_F(GameComponentTest, DestructionFailsPendingRequestsExceptForReasonFive)
{
    for (const std::int32_t reason : {1, 5}) {
        WorldEntity* entity = MakeEntity(0x8100000000000020ull + static_cast<std::uint32_t>(reason));
        GameComponent* component = Component(entity);
        // Two requests under different keys, so that reason 1 must produce two failures and not
        // one for the whole component.
        component->AddPendingRequest(Requester(6), {Requester(7), 1});
        component->AddPendingRequest(Requester(8), {Requester(9), 1});
        component->OnEntityDestruction(entity, reason);
        EXPECT_EQ(CountType(sent, kMsgScriptCallFailed), reason == 5 ? 0u : 2u) << reason;
        EXPECT_FALSE(component->IsConstructed());
        // CountType looks at everything kept so far, so the two messages of reason 1 must be gone
        // before reason 5 is counted.
        ClearSent();
    }
}

TEST_F(GameComponentTest, HooksGateTheirCalls)
{
    WorldEntity* entity = MakeEntity(0x8100000000000005ull);
    GameComponent* component = Component(entity);
    // A hook that its gate stops still returns true, so the caller carries on as if the script had
    // agreed.
    EXPECT_TRUE(component->RunHook_006B_0010(2));
    EXPECT_TRUE(component->RunHook_006B_0011(1));
    EXPECT_TRUE(calls.empty()) << "kind 2 and a non-zero flag run nothing";

    statusById[0x006B0010] = RunStatus::Suspended;
    // Kind 6 passes the gate that stopped kind 2, so this time the script runs.
    EXPECT_TRUE(component->RunHook_006B_0010(6)) << "a suspended call counts as finished";
    statusById[0x006B0013] = RunStatus::Failed;
    EXPECT_FALSE(component->RunHook_006B_0013());

    EXPECT_TRUE(component->RunHook_006B_0017());
    ASSERT_EQ(calls.back().arguments.size(), 2u);
    // This hook pushes a 1 of its own ahead of the own handle, which explains the two arguments.
    EXPECT_EQ(calls.back().arguments[0].AsInt(), 1);
}

TEST_F(GameComponentTest, WithoutARuntimeEveryCallFails)
{
    WorldEntity* entity = MakeEntity(0x8100000000000005ull, false);
    // The component exists but has no runtime to open a call on, so the hook reports failure and
    // the handle lookup falls back to -1.
    EXPECT_FALSE(Component(entity)->RunHook_006B_000F());
    EXPECT_EQ(GetEntityScriptHandle(entity), -1);
    EXPECT_TRUE(calls.empty());
}

TEST_F(GameComponentTest, EntitiesWithoutAComponentHaveNoScriptHandle)
{
    WorldEntity plain;
    EXPECT_EQ(GetEntityScriptHandle(&plain), -1);
    EXPECT_FALSE(HasGameComponent(&plain));
    EXPECT_EQ(GetEntityScriptHandle(static_cast<const WorldEntity*>(nullptr)), -1);
    EXPECT_TRUE(HasGameComponent(MakeEntity(0x8100000000000009ull)));
}

TEST_F(GameComponentTest, InitScriptRuntimeNeedsAScriptDescription)
{
    // Made by hand and not attached, so that InitScriptRuntime can be called alone. The result
    // starts as S_OK and must be turned into E_FAIL.
    auto* component = new GameComponent();
    EntityConstructionRequest request;
    HRESULT result = S_OK;
    component->InitScriptRuntime(result, request);
    EXPECT_EQ(result, E_FAIL);
    EXPECT_EQ(component->GetScriptRuntime(), nullptr);
    component->Release();
}

namespace {
// Takes the place of the service that makes runtimes and returns none, which forces the path where
// the script object cannot be made.
InterpRuntime* NoRuntime(WorldEntity*, DID, bool)
{
    return nullptr;
}
} // namespace

TEST_F(GameComponentTest, AScriptObjectThatCannotBeMadeIsLoggedWithItsEntityAndData)
{
    testsupport::SinkRef<testsupport::CapturingLogSink> sink{new testsupport::CapturingLogSink()};
    // The log is rebuilt with no sinks so that the capturing sink is the one that was added, and
    // the test can expect exactly one text.
    LogSystem::Destroy();
    LogSystem::CreateEmpty();
    LogAddSink(kLogChannelDefault, sink.get());
    GameComponentServices::Get().createRuntime = &NoRuntime;
    WorldEntity entity;
    entity.instanceID = 0x5000000000000001ull;
    auto* component = new GameComponent();
    EntityConstructionRequest request;
    request.entity = &entity;
    // A registry must be in place before GetBaseDID is asked; one that is already installed is
    // kept.
    if (GetInstalledDataTypeRegistry() == nullptr) InstallDataTypeRegistry(new EngineDataTypeRegistry());
    request.dataID = DataTypeRegistry::GetBaseDID(69) + 1;
    HRESULT result = S_OK;
    component->InitScriptRuntime(result, request);
    component->Release();
    // The texts are copied out before the log is taken down, so the checks below depend on local
    // data only.
    const std::vector<std::string> texts = sink->Texts();
    LogSystem::Destroy();
    EXPECT_EQ(result, E_FAIL);
    ASSERT_EQ(texts.size(), 1u);
    // The text needs 11 bytes: two for 0x, eight digits and the terminator.
    char data[16];
    std::snprintf(data, sizeof data, "0x%08X", request.dataID);
    EXPECT_EQ(texts[0], std::string("GameComponent: entity 0x5000000000000001 has no script object: script data ") +
                            data + " did not load or its class initialiser failed\n");
}

TEST_F(GameComponentTest, CallDescriptionsNameTheNativeEntity)
{
    WorldEntity* entity = MakeEntity(0x8100000000000003ull);
    InterpCallContext* call = OpenCall(entity);
    RefString text;
    EXPECT_EQ(DescribeCallEntity(text, call), RefString("<no entity>")) << "no table entry for the self handle";

    ScriptObject self;
    self.flags = ReferenceTable::kFlagRuntime;
    self.payload = entity;
    std::vector<ScriptObject*> entries(4, nullptr);
    // The entity's id ends in 3 and its self handle is 3, so its object has to sit in slot 3, the
    // last of the four.
    entries[3] = &self;
    ReferenceTable::Instance().AttachEntries(entries.data(), 4);
    EXPECT_EQ(GetCallEntity(call), entity);
    EXPECT_EQ(GetCallEntityInstanceID(call), entity->instanceID);
    DescribeCallEntity(text, call);
    const std::string described(text.CStr());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the position text that follows is not compared.
    EXPECT_EQ(described.rfind("[IID: 0x8100000000000003, WBID: 0x0000000000000000, DID: <INVALID_DID> [0x00000000], POS: ", 0),
              0u)
        << described;

    // The entry still points at the entity, but without the runtime flag the lookup must not treat
    // the payload as one.
    self.flags = 0;
    EXPECT_EQ(DescribeCallEntity(text, call), RefString("<no entity>")) << "not flagged as a native object";
    // The attached array and the object in it are locals of this test, so the table has to let go
    // of them before they end.
    ReferenceTable::Instance().AttachEntries(nullptr, 0);
}


// Constructs the entity again so the component subscribes to what was attached since.
void Reconstruct(WorldEntity* entity)
{
    EntityConstructionRequest request;
    request.entity = entity;
    HRESULT result = E_FAIL;
    FindGameComponent(entity)->OnEntityConstruction(result, entity, request);
    EXPECT_EQ(result, S_OK);
}

TEST_F(GameComponentTest, TheListenerHubsNoticesRunTheHooksInTheirPlaces)
{
    WorldEntity* entity = MakeEntity(0x8100000000000011ull);
    ListenerComponent* hub = nullptr;
    ASSERT_EQ(ListenerComponent::CreateInstance(&hub), S_OK);
    entity->AttachComponent(hub);
    // Drops the creator's reference. The entity keeps the hub alive from here on, and the raw
    // pointer stays usable.
    hub->Release();
    // MakeEntity constructed the entity before the hub was attached, so the component has to go
    // through construction again to subscribe.
    Reconstruct(entity);
    Reconstruct(entity);
    EXPECT_EQ(hub->GetListenerCount(), 1u) << "a second construction does not list the hooks twice";

    struct Case {
        std::function<bool()> notice;
        std::uint32_t scriptId; // 0: no script runs
    };
    // Each notice is expected to succeed. The null object and the non-zero position flag are the
    // gated cases: they return true with no script run.
    const Case cases[] = {
        {[&] { return hub->BroadcastClientNotice(); }, 0x006B000F},
        {[&] { return hub->BroadcastClientObjectNotice(entity); }, 0x006B0010},
        {[&] { return hub->BroadcastClientObjectNotice(nullptr); }, 0},
        {[&] { return hub->BroadcastPositionSet(0); }, 0x006B0011},
        {[&] { return hub->BroadcastPositionSet(1); }, 0},
        {[&] { return hub->BroadcastPlacementNotice(0); }, 0x006B0012},
        {[&] { return hub->BroadcastCellNotice(); }, 0x006B0013},
        {[&] { return hub->BroadcastDataNotice(); }, 0x006B0014},
        {[&] { return hub->BroadcastComponentNotice(); }, 0x006B0015},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that the count of one and calls[0] refer to this notice alone.
        calls.clear();
        EXPECT_TRUE(c.notice());
        if (c.scriptId == 0) {
            EXPECT_TRUE(calls.empty());
        } else {
            ASSERT_EQ(calls.size(), 1u) << std::hex << c.scriptId;
            EXPECT_EQ(calls[0].scriptId, c.scriptId);
        }
    }
    statusById[0x006B0013] = RunStatus::Failed;
    EXPECT_FALSE(hub->BroadcastCellNotice()) << "a failed hook fails the notice";

    entity->DetachComponent(kGameComponentType);
    EXPECT_EQ(hub->GetListenerCount(), 0u) << "a detached component is no longer called";
}

TEST_F(GameComponentTest, AChangeOfCellRunsTheFrameScriptAndContactsNeedProperty829)
{
    WorldEntity* entity = MakeEntity(0x8100000000000012ull);
    auto* physics = new PhysicsComponent();
    entity->AttachComponent(physics);
    physics->Release();
    // The physics component came after the first construction, so the frame and contact listeners
    // are subscribed only now.
    Reconstruct(entity);
    ASSERT_NE(physics->GetAttachments(), nullptr);

    Position place;
    place.SetOutside(1, 10, 20, 0);
    physics->GetAttachments()->PositionChanged(0, place);
    ASSERT_EQ(calls.size(), 1u) << "a new landblock is one change of place";
    EXPECT_EQ(calls[0].scriptId, 0x00970003u);
    EXPECT_EQ(calls[0].arguments.size(), 2u) << "the frame, then the own handle";
    // The same place is reported a second time. The component reacts to a change of place, not to
    // each report, so the count stays at 1.
    physics->GetAttachments()->PositionChanged(0, place);
    EXPECT_EQ(calls.size(), 1u) << "no change, no run";

    calls.clear();
    physics->EnsureContactSet().listeners.NotifyFirst(PhysicsContact());
    EXPECT_TRUE(calls.empty()) << "without property 829 contacts run nothing";

    // Reason 5 holds back failure messages in the test of pending requests, but it does not skip
    // the unsubscribing.
    Component(entity)->OnEntityDestruction(entity, 5);
    EXPECT_EQ(physics->GetAttachments(), nullptr) << "destruction unsubscribes the frame listener";
}

} // namespace game_component_test
