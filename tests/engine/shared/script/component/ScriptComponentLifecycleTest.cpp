// The script component's construction and destruction work: done listeners, restricted and
// marked runs, the current script entity, shared instances per description, the helper and
// links the game layer makes, restored runs, saved node states, and the script-layer
// accessors.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/UpdateClock.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityStartupScripts.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "engine/shared/script/component/ScriptLayerAccessors.h"
#include "engine/shared/script/node/ScriptNodeFixture.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"
#include "engine/shared/script/node/control/ScriptFlowNodes.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"
#include "engine/shared/script/table/MergedScriptTable.h"
#include "engine/shared/script/target/ScriptTargetId.h"

namespace {

// Id of the struct elements inside the links array; the fixture defines it as a struct so that
// Struct can give it members.
constexpr PropertyID kLinkElement = 0x20000002;

// Holds what the activation hook saw. The list outlives a single test, so the fixture's SetUp
// empties it.
std::vector<InstanceID>& SeenEntities()
{
    static std::vector<InstanceID> seen;
    return seen;
}

// Activation hook for the fixture's test nodes. It notes which entity is current at the moment the
// node starts, then hands back a plain instance that does not end by itself, so a run stays active
// until something stops it.
void RecordCurrentEntity(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                         ScriptNodeInstance*& instance)
{
    SeenEntities().push_back(GetCurrentScriptEntity());
    instance = new ScriptNodeInstance(run, context);
    result = S_OK;
}

// Gives every test defined properties, a fresh timer queue and an empty registry of shared
// components. Its helpers build script tables and components; a component made by Component is
// ended by Finish, or by hand where a test checks the destruction itself.
class Lifecycle : public nodetest::NodeWorld {
protected:
    void SetUp() override
    {
        NodeWorld::SetUp();
        // The ids are defined with their types before a test builds values of them, as Struct and
        // Instance work from the bare id.
        Define(kPropertyScriptInstanceLimit, PropertyType::Int, "MaxSimultaneousInstances");
        Define(kPropertyScriptSetsRunFlag, PropertyType::Bool, "SetsRunFlag");
        Define(kPropertyScriptAllowsRestrictedRuns, PropertyType::Bool, "AllowsRestrictedRuns");
        Define(kPropertyHelperEnumA, PropertyType::Enum, "HelperA");
        Define(kPropertyHelperEnumB, PropertyType::Enum, "HelperB");
        Define(kPropertyEntityLinks, PropertyType::Array, "Links");
        Define(kLinkElement, PropertyType::Struct, "Link");
        Define(kPropertyLinkKindMember, PropertyType::Enum, "LinkKind");
        Define(kPropertyLinkFirstIdMember, PropertyType::InstanceID, "First");
        Define(kPropertyLinkSecondIdMember, PropertyType::InstanceID, "Second");
        Define(kPropertyExtraStartupKey, PropertyType::UInt32, "ExtraStartupKey");
        CreateScriptTimerQueue();
        // The registry is reached through static calls and is not part of the fixture, so it is
        // emptied before and after each test. An entry left under a data id would otherwise be
        // found by a later one.
        SharedComponentObjects::ResetForTesting();
        SeenEntities().clear();
    }
    void TearDown() override
    {
        // One test installs an attachments object that lives on its stack; it is unset here, even
        // when that test ends early on a failed assertion.
        SetScriptEntityAttachments(nullptr);
        SharedComponentObjects::ResetForTesting();
        DestroyScriptTimerQueue();
        NodeWorld::TearDown();
    }
    // A table of own scripts, each with the given roots (test nodes that keep running) and
    // properties.
    static MergedScriptTable* Table(const std::vector<std::uint32_t>& ids, const PropertyCollection& props = {},
                                    std::uint32_t roots = 1, bool local = true)
    {
        auto* table = new MergedScriptTable();
        for (std::uint32_t id : ids) {
            std::vector<ScriptTreeNode*> list;
            // Each script gets tree nodes and definitions of its own, so two scripts of one table
            // share no root.
            for (std::uint32_t i = 0; i < roots; ++i) {
                auto* root = new ScriptTreeNode();
                auto* node = new nodetest::TestNode();
                node->onActivate = &RecordCurrentEntity;
                node->local = local;
                root->SetDefinition(node);
                list.push_back(root);
            }
            table->SetOwnScript(id, list, props);
        }
        return table;
    }
    // Takes over the caller's reference to the table: the component holds it after SetScriptTable,
    // and the caller must not release it again. The new component is not constructed yet, so a
    // test goes on with MarkConstructed, OnEntityConstruction or a read from an archive.
    static ScriptComponent* Component(MergedScriptTable* table)
    {
        auto* component = new ScriptComponent();
        component->SetScriptTable(table);
        table->Release();
        return component;
    }
    // Destruction comes before the last release because it stops the runs that are still active
    // and tells their listeners. The entity passed should be the one the component was constructed
    // for, or null if there was none.
    static void Finish(ScriptComponent* component, WorldEntity* entity = nullptr)
    {
        component->OnEntityDestruction(entity, 0);
        component->Release();
    }
    static PropertyValue Struct(PropertyID id, const std::vector<PropertyValue>& members)
    {
        PropertyValue value(id);
        // The payload is made unique before it is written, so that members do not end up in a
        // payload shared with another value.
        PropertyPayload* payload = value.MakePayloadUnique();
        EXPECT_NE(nullptr, payload);
        for (const PropertyValue& member : members)
            payload->SetMember(member.GetPropertyID(), member);
        return value;
    }
    static PropertyValue Instance(PropertyID id, InstanceID value)
    {
        PropertyValue out(id);
        out.SetInstanceID(value);
        return out;
    }
};

// Keeps each call as key, instance id and reason. With removeSelf set it also takes itself off
// that component's list from inside the call, which changes the list while the component is going
// through it.
class RecordingDone final : public ScriptDoneListener {
public:
    void OnScriptInstanceDone(std::uint32_t key, std::uint32_t id, std::uint32_t reason) override
    {
        calls.push_back({key, id, reason});
        if (removeSelf != nullptr) removeSelf->RemoveDoneListener(key, this);
    }
    struct Call {
        std::uint32_t key, id, reason;
    };
    std::vector<Call> calls;
    ScriptComponent* removeSelf = nullptr;
};

// Two keys with one listener each show that a stop reaches the listeners of its own key and passes
// on the caller's reason.
TEST_F(Lifecycle, doneListenersHearStopsOfTheirKeyAndMayLeaveWhileTold)
{
    ScriptComponent* component = Component(Table({0x40, 0x41}));
    component->MarkConstructed(nullptr);
    RecordingDone first;
    RecordingDone other;
    first.removeSelf = component;
    component->AddDoneListener(0x40, &first);
    component->AddDoneListener(0x41, &other);
    ASSERT_EQ(S_OK, component->RunScripts(0x40, ScriptRunParams(), nullptr, 0));
    ASSERT_EQ(S_OK, component->RunScripts(0x41, ScriptRunParams(), nullptr, 0));
    EXPECT_EQ(S_OK, component->StopScripts(0x40, kAnyScriptID, 3));
    ASSERT_EQ(1u, first.calls.size());
    EXPECT_EQ(0x40u, first.calls[0].key);
    // Script 0x40 ran first and so holds the first client id, while 0x41 got a later one.
    EXPECT_EQ(kFirstClientInstanceId, first.calls[0].id);
    EXPECT_EQ(3u, first.calls[0].reason);
    EXPECT_TRUE(other.calls.empty()) << "another key's listener is not told";
    // The first listener took itself out while it was told.
    ASSERT_EQ(S_OK, component->RunScripts(0x40, ScriptRunParams(), nullptr, 0));
    // The count stays at 1 after this second stop, because the listener removed itself during the
    // first.
    component->StopScripts(0x40, kAnyScriptID, 0);
    EXPECT_EQ(1u, first.calls.size());
    Finish(component);
    ASSERT_EQ(1u, other.calls.size()) << "destruction stops the rest";
    // Destruction gives reason 1, unlike the 3 that the explicit stop passed through.
    EXPECT_EQ(1u, other.calls[0].reason);
}

// Covers three scripts: 0x40 without properties, 0x42 with both the permission and the mark, and
// the absent 0x77. A refusal must reach the callback as well as the return value, and must leave
// no instance behind.
TEST_F(Lifecycle, restrictedRunsNeedTheScriptsPermissionAndMarkedScriptsMarkTheirRuns)
{
    PropertyCollection marked;
    marked.SetBool(kPropertyScriptSetsRunFlag, true);
    marked.SetBool(kPropertyScriptAllowsRestrictedRuns, true);
    auto* table = Table({0x40});
    PropertyCollection none;
    table->SetOwnScript(0x41, {}, none);
    {
        auto* root = new ScriptTreeNode();
        root->SetDefinition(new nodetest::TestNode());
        table->SetOwnScript(0x42, {root}, marked);
    }
    ScriptComponent* component = Component(table);
    component->MarkConstructed(nullptr);

    // The object lives on the stack, so its reference calls return fixed numbers and destroy
    // nothing.
    struct Callback final : ScriptRunCallbackInterface {
        HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
        std::uint32_t AddRef() override { return 2; }
        std::uint32_t Release() override { return 1; }
        void OnScriptFinished(WorldEntity*, std::uint32_t, std::int32_t value, std::uint8_t) override
        {
            statuses.push_back(value);
        }
        std::vector<std::int32_t> statuses;
    } callback;
    ScriptRunParams restricted;
    restricted.flags |= kRunFlagRestricted;
    std::int32_t id = 0;
    // The script exists but lacks the permission property. The call fails and the callback hears
    // value 3, the same value as for a script that does not exist.
    EXPECT_EQ(E_FAIL, component->RunScriptEx(0x40, restricted, &callback, id)) << "no property 1795";
    EXPECT_EQ(E_FAIL, component->RunScriptEx(0x77, restricted, &callback, id)) << "no script at all";
    EXPECT_EQ((std::vector<std::int32_t>{3, 3}), callback.statuses);
    EXPECT_EQ(0u, component->CountInstances(0x40));
    ASSERT_EQ(S_OK, component->RunScriptEx(0x42, restricted, &callback, id));
    // The two refused runs used up no instance id: the first run that starts still gets the first
    // client id.
    EXPECT_EQ(static_cast<std::int32_t>(kFirstClientInstanceId), id);

    RunningScript* run = nullptr;
    // The run comes back with a reference for the caller, which is why each successful start here
    // is followed by a Release. A run without the restricted flag needs no permission.
    ASSERT_EQ(S_OK, component->StartScriptInstance(0x40, ScriptRunParams(), nullptr, &run));
    ASSERT_NE(nullptr, run);
    EXPECT_EQ(0u, run->GetContext()->GetParams().flags & kRunFlagScriptMarked);
    run->Release();
    component->StopScripts(0x42, kAnyScriptID, 0);
    ASSERT_EQ(S_OK, component->StartScriptInstance(0x42, ScriptRunParams(), nullptr, &run));
    ASSERT_NE(nullptr, run);
    // The mark comes from the script's own property and not from the caller, whose parameters are
    // the defaults in both starts.
    EXPECT_NE(0u, run->GetContext()->GetParams().flags & kRunFlagScriptMarked);
    run->Release();
    Finish(component);
}

// The current script entity is a global value for the length of a start. The activation hook reads
// it from inside, and the checks around the call read it from outside.
TEST_F(Lifecycle, theCurrentScriptEntityIsSetOnlyWhileARunStarts)
{
    WorldEntity entity;
    entity.instanceID = InstanceID(0x7100);
    ScriptComponent* component = Component(Table({0x40}));
    component->MarkConstructed(&entity);
    EXPECT_EQ(kInvalidEntityInstanceID, GetCurrentScriptEntity());
    ASSERT_EQ(S_OK, component->RunScripts(0x40, ScriptRunParams(), nullptr, 0));
    // One root means one activation, so the list holds exactly the entity 0x7100.
    EXPECT_EQ((std::vector<InstanceID>{InstanceID(0x7100)}), SeenEntities());
    EXPECT_EQ(kInvalidEntityInstanceID, GetCurrentScriptEntity()) << "restored after the start";
    Finish(component, &entity);
}

// Follows one shared component through two entities. The use count goes 1, 2, 1 and 0, and its
// fall to 0 is what stops the scripts and takes the component out of the registry.
TEST_F(Lifecycle, aSharedComponentStartsItsStartupScriptsOnceAndRestartsThemPerEntity)
{
    ScriptComponent* component = Component(Table({kStartupScriptKey}));
    component->MakeShared(0x1234);
    // The registry key is the component type with the data id; 0x1234 has to agree here, in
    // MakeShared and in the request.
    ASSERT_EQ(S_OK, SharedComponentObjects::Register({ScriptComponent::kComponentType, 0x1234},
                                                     static_cast<EntityComponent*>(component)));
    WorldEntity a;
    a.instanceID = InstanceID(0x7201);
    WorldEntity b;
    b.instanceID = InstanceID(0x7202);
    EntityConstructionRequest request;
    request.dataID = 0x1234;
    request.initialProperties.SetUInt(kPropertyExtraStartupKey, 0);
    HRESULT result = E_FAIL;
    component->SetEntity(&a);
    EXPECT_EQ(nullptr, component->GetEntity()) << "a shared instance keeps no entity";
    component->OnEntityConstruction(result, &a, request);
    EXPECT_EQ(S_OK, result);
    EXPECT_EQ(1u, component->CountInstances(kStartupScriptKey)) << "started once, without an entity";
    ASSERT_FALSE(SeenEntities().empty());
    // The first recorded activation had no current entity, so the start-up script belonged to the
    // shared component before entity a got its own restart.
    EXPECT_EQ(kInvalidEntityInstanceID, SeenEntities().front());

    // The second user is counted before its construction. Without this the destruction of a would
    // bring the count to 0 and stop the scripts that b still needs.
    component->AddSharer();
    component->OnEntityConstruction(result, &b, request);
    EXPECT_EQ(S_OK, result);
    // Restarting reuses the instance already filed, so the count stays at 1 and does not grow with
    // each entity.
    EXPECT_EQ(1u, component->CountInstances(kStartupScriptKey)) << "the first instance is restarted for b";
    EXPECT_EQ(2, component->GetUseCount());

    component->OnEntityDestruction(&a, 0);
    EXPECT_EQ(1, component->GetUseCount());
    // One user is left, so the component can still be found for its data id.
    EXPECT_NE(nullptr, SharedComponentObjects::Find({ScriptComponent::kComponentType, 0x1234}));
    component->OnEntityDestruction(&b, 0);
    EXPECT_EQ(0u, component->CountInstances(kStartupScriptKey)) << "the last entity stops everything";
    EXPECT_EQ(nullptr, SharedComponentObjects::Find({ScriptComponent::kComponentType, 0x1234}));
    MemoryArchive archive;
    archive.InitForWrite(BufferSlice());
    EXPECT_FALSE(component->ShouldSerialize(archive)) << "a shared instance is not saved with an entity";
    // Both entities have been through destruction already, so only the creation reference is left
    // to give up and Finish is not used.
    component->Release();
}

// The fixture does not empty this list, so the test that uses it clears it first.
std::vector<InstanceID>& FirstPhaseRuns()
{
    static std::vector<InstanceID> runs;
    return runs;
}

// A root of the first start-up phase (the presentation kinds), recording the object of each run.
class FirstPhaseNode final : public ScriptNode {
public:
    const ReflectedClass* GetClassDescription() const override { return nodetest::TestNode::Description(); }
    std::uint32_t GetTypeId() const override { return nodetest::kTestNodeType; }
    bool IsKindThreeNode() const override { return false; }
    // Takes the object from the run's own context, where the fixture's hook asks for the current
    // script entity instead. The instance it hands back keeps running like the hook's.
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override
    {
        FirstPhaseRuns().push_back(run->GetEntity());
        instance = new ScriptNodeInstance(run, context);
        result = S_OK;
    }
};

// The list must show two activations for one entity: the component's own start without an object,
// then the start for entity 0x7211. An instance count could not show this, as it does not tell on
// which object the root played.
TEST_F(Lifecycle, aSharedComponentRunsTheFirstPhaseOnItsOwnAndAgainForEachEntity)
{
    FirstPhaseRuns().clear();
    auto* table = new MergedScriptTable();
    auto* root = new ScriptTreeNode();
    root->SetDefinition(new FirstPhaseNode());
    table->SetOwnScript(kStartupScriptKey, {root}, {});
    ScriptComponent* component = Component(table);
    component->MakeShared(0x1235);
    ASSERT_EQ(S_OK, SharedComponentObjects::Register({ScriptComponent::kComponentType, 0x1235},
                                                     static_cast<EntityComponent*>(component)));
    WorldEntity a;
    a.instanceID = InstanceID(0x7211);
    EntityConstructionRequest request;
    request.dataID = 0x1235;
    request.initialProperties.SetUInt(kPropertyExtraStartupKey, 0);
    HRESULT result = E_FAIL;
    component->OnEntityConstruction(result, &a, request);
    EXPECT_EQ(S_OK, result);
    // The component's own start has no object; the entity's start plays the root on it.
    EXPECT_EQ((std::vector<InstanceID>{kInvalidEntityInstanceID, InstanceID(0x7211)}), FirstPhaseRuns());
    component->OnEntityDestruction(&a, 0);
    component->Release();
}

// Serves as the game layer's attachments and as the helper it hands out, so one counter shows
// whether the component returns its reference. It lives on the stack, and reaching 0 would not
// delete it.
class RecordingAttachments final : public ScriptEntityAttachments, public IUnknown {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override { return --refs; }
    IUnknown* AttachHelper(WorldEntity*) override
    {
        ++attached;
        // This reference belongs to the component, which must release it when it lets the helper
        // go.
        AddRef();
        return this;
    }
    void DetachHelper(WorldEntity*, IUnknown* helper) override
    {
        // Counts a detach only when the very helper that was attached comes back.
        if (helper == this) ++detached;
    }
    void LinkEntity(WorldEntity*, const EntityLinkRecord& link, std::uint32_t kind) override
    {
        links.push_back(link);
        kinds.push_back(kind);
    }
    std::uint32_t refs = 1;
    int attached = 0;
    int detached = 0;
    std::vector<EntityLinkRecord> links;
    std::vector<std::uint32_t> kinds;
};

TEST_F(Lifecycle, constructionAttachesTheHelperAndHandsOnTheNamedLinks)
{
    RecordingAttachments attachments;
    SetScriptEntityAttachments(&attachments);
    WorldEntity entity;
    entity.instanceID = InstanceID(0x7300);
    ScriptComponent* component = Component(Table({0x40}));
    EntityConstructionRequest request;
    // Setting one of the two helper properties is enough to get a helper; HelperA is left out.
    request.initialProperties.SetEnum(kPropertyHelperEnumB, 2);
    // The first link has kind 9 and first id 0x55 and is passed on. The second has a kind but no
    // id, the third an id but no kind, so neither reaches LinkEntity.
    request.initialProperties.Set(
        Array(kPropertyEntityLinks,
              {Struct(kLinkElement, {Id(kPropertyLinkKindMember, 9), Instance(kPropertyLinkFirstIdMember, 0x55)}),
               Struct(kLinkElement, {Id(kPropertyLinkKindMember, 8)}),
               Struct(kLinkElement, {Instance(kPropertyLinkSecondIdMember, 0x66)})}));
    HRESULT result = E_FAIL;
    component->OnEntityConstruction(result, &entity, request);
    EXPECT_EQ(S_OK, result);
    EXPECT_EQ(1, attachments.attached);
    EXPECT_EQ(&attachments, component->GetAttachedHelper());
    ASSERT_EQ(1u, attachments.links.size()) << "entries without a kind or without an id are skipped";
    // The link data names no owner; the component fills in the entity under construction.
    EXPECT_EQ(InstanceID(0x7300), attachments.links[0].entity);
    EXPECT_EQ(InstanceID(0x55), attachments.links[0].first);
    EXPECT_EQ(9u, attachments.kinds[0]);
    component->OnEntityDestruction(&entity, 0);
    EXPECT_EQ(1, attachments.detached);
    EXPECT_EQ(nullptr, component->GetAttachedHelper());
    // The count went from 1 to 2 with the attach and is back at 1 after destruction.
    EXPECT_EQ(1u, attachments.refs) << "the helper's reference is let go";
    component->Release();
}

// Saves a component with one run of 0x40, reads it into a second component and then constructs
// that one in restored mode. The start-up script is in both tables, so its absence afterwards
// comes from the mode and not from a missing script.
TEST_F(Lifecycle, aRestoredEntityReattachesItsRunsInsteadOfStartingItsStartupScripts)
{
    // Reading a run back makes its nodes and instances by registered type, so the type and the
    // node runtime are set up before the archive is used.
    nodetest::RegisterTestNodeType();
    InstallScriptNodeRuntime();
    ScriptComponent* saved = Component(Table({kStartupScriptKey, 0x40}));
    // MarkConstructed opens the component for runs without going through entity construction, so
    // the start-up script is not started on this side either.
    saved->MarkConstructed(nullptr);
    ASSERT_EQ(S_OK, saved->RunScripts(0x40, ScriptRunParams(), nullptr, 0));
    MemoryArchive writer;
    writer.InitForWrite(BufferSlice());
    saved->Serialize(writer);
    ASSERT_FALSE(writer.IsInError());

    ScriptComponent* restored = Component(Table({kStartupScriptKey, 0x40}));
    MemoryArchive reader(writer.GetWrittenSlice());
    // The saved runs are read before OnEntityConstruction, which then finds them and gives them
    // back their owner.
    restored->Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    EntityConstructionRequest request;
    request.constructionMode = kRestoredArchive;
    HRESULT result = E_FAIL;
    // The counts are kept globally across components, so the test compares with a snapshot and not
    // with a fixed number.
    const std::uint32_t startedBefore = GetScriptComponentCounts().startupScriptsStarted;
    restored->OnEntityConstruction(result, nullptr, request);
    EXPECT_EQ(S_OK, result);
    EXPECT_EQ(startedBefore, GetScriptComponentCounts().startupScriptsStarted);
    EXPECT_EQ(0u, restored->CountInstances(kStartupScriptKey));
    EXPECT_TRUE(restored->IsInstanceRunning(0x40, kFirstClientInstanceId));
    EXPECT_EQ(1u, restored->GetScriptCount(0x40));
    // The restored run has its owner again: stopping it unfiles it.
    EXPECT_EQ(S_OK, restored->StopScripts(0x40, kAnyScriptID, 0));
    EXPECT_EQ(0u, restored->CountInstances(0x40));
    Finish(saved);
    Finish(restored);
}

// The first character is the first root's bit: "01" leaves the first root clear and sets the
// second.
BitSet BitsScriptComponent(std::string_view text)
{
    BitSet bits;
    bits.FromBitString(text);
    return bits;
}

// Uses runs made directly with RunningScript::Create, so that saved states can be applied without
// an archive. The number of active instances tells after each step how many roots the bits left
// running.
TEST_F(Lifecycle, savedNodeStatesChooseTheRootsThatRun)
{
    // Nodes whose decisions the saved states carry (they do not run locally).
    ScriptComponent* component = Component(Table({0x40}, {}, 2, false));
    component->MarkConstructed(nullptr);

    // A run that takes saved states over starts only the roots whose bit is set; a short set
    // reads as clear.
    RunningScript* run = RunningScript::Create(component, 0x40);
    ScriptRunContext::Holder context;
    ScriptRunContext::Create(context, InstanceID(0x7400), ScriptRunParams());
    ASSERT_EQ(S_OK, run->RunWithSavedState(0x40, context, BitsScriptComponent("01")));
    EXPECT_EQ(RunningScript::kRunning, run->GetState());
    EXPECT_EQ(1u, run->ActiveInstanceCount());
    // The states were used up by the start and are not kept for a later one.
    EXPECT_FALSE(run->HasSavedStates());

    // Applied to the running run: the first root starts, the second stops.
    EXPECT_EQ(S_OK, run->ApplySavedState(BitsScriptComponent("1")));
    EXPECT_EQ(1u, run->ActiveInstanceCount());
    EXPECT_EQ(S_OK, run->ApplySavedState(BitsScriptComponent("11")));
    EXPECT_EQ(2u, run->ActiveInstanceCount());
    EXPECT_EQ(S_OK, run->ApplySavedState(BitsScriptComponent("00")));
    EXPECT_EQ(0u, run->ActiveInstanceCount());

    // A follower run waits for the states' time on a -254 trigger.
    EXPECT_EQ(S_OK, run->ApplySavedState(BitsScriptComponent("1")));
    run->GetContext()->SetFollower(true);
    // S_FALSE means put off: the states are for time 5, which the queue has not reached, so a
    // trigger is filed and the one active root stays as it is.
    EXPECT_EQ(S_FALSE, run->ApplySavedStateAt(BitsScriptComponent("11"), 5.0));
    EXPECT_EQ(1u, run->PendingTriggers());
    EXPECT_EQ(1u, run->ActiveInstanceCount());
    ScriptTimerQueue* queue = GetScriptTimerQueue();
    // Adding 10 to the queue's present time moves it past 5 wherever it stood. The trigger fires,
    // and "11" brings the second root in.
    queue->Advance(queue->CurrentTime() + 10.0);
    EXPECT_EQ(0u, run->PendingTriggers());
    EXPECT_EQ(2u, run->ActiveInstanceCount());

    // A run that is not running keeps the states for its start.
    RunningScript* waiting = RunningScript::Create(component, 0x40);
    // This run was never started, so applying states succeeds but only stores them.
    EXPECT_EQ(S_OK, waiting->ApplySavedState(BitsScriptComponent("1")));
    EXPECT_TRUE(waiting->HasSavedStates());
    waiting->Release();

    // The test made this run and owns it, so it stops and releases it before the component ends.
    run->Stop(0);
    run->Release();
    RunningScript* orphan = RunningScript::Create(nullptr, 0x40);
    // A run without a component has nowhere to take the script from, so the start fails even
    // though context and states are valid.
    EXPECT_EQ(E_FAIL, orphan->RunWithSavedState(0x40, context, BitsScriptComponent("1")));
    orphan->Release();
    Finish(component);
}

// Reading an archive brings back instances, but their link to the script tree has to be made again
// during construction. The test restores the same bytes against a table of equal shape and against
// a shorter one.
TEST_F(Lifecycle, restoredNodeInstancesAreBoundToTheirTreeEntriesAgain)
{
    nodetest::RegisterTestNodeType();
    InstallScriptNodeRuntime();
    ScriptComponent* saved = Component(Table({kStartupScriptKey, 0x40}, {}, 2));
    saved->MarkConstructed(nullptr);
    ASSERT_EQ(S_OK, saved->RunScripts(0x40, ScriptRunParams(), nullptr, 0));
    ASSERT_EQ(2u, saved->FindRun(0x40, kFirstClientInstanceId)->ActiveInstanceCount());
    MemoryArchive writer;
    writer.InitForWrite(BufferSlice());
    saved->Serialize(writer);
    ASSERT_FALSE(writer.IsInError());

    // Each call opens a new reader over the same written bytes, so the two restores do not affect
    // one another. The caller must end the component it gets back with Finish.
    const auto restore = [&writer](MergedScriptTable* table) {
        ScriptComponent* restored = Component(table);
        MemoryArchive reader(writer.GetWrittenSlice());
        restored->Serialize(reader);
        EXPECT_FALSE(reader.IsInError());
        EntityConstructionRequest request;
        request.constructionMode = kRestoredArchive;
        HRESULT result = E_FAIL;
        restored->OnEntityConstruction(result, nullptr, request);
        EXPECT_EQ(S_OK, result);
        return restored;
    };

    // Each root instance names its entry by the script and its place in walk order; the
    // restored ones get their nodes back and the walk finds them.
    const std::uint32_t boundBefore = GetScriptComponentCounts().reboundInstances;
    ScriptComponent* restored = restore(Table({kStartupScriptKey, 0x40}, {}, 2));
    EXPECT_EQ(boundBefore + 2, GetScriptComponentCounts().reboundInstances);
    RunningScript* run = restored->FindRun(0x40, kFirstClientInstanceId);
    ASSERT_NE(nullptr, run);
    ASSERT_EQ(2u, run->ActiveInstanceCount());
    // Instance ids inside a run follow the start order, so 1 is the first root and 2 the second.
    ScriptNodeInstance* first = run->FindInstance(1);
    ASSERT_NE(nullptr, first);
    EXPECT_NE(nullptr, first->GetDescription());
    EXPECT_NE(nullptr, GetContextTreeNode(first->GetNodeContext()));
    // States that clear the first root stop exactly that restored instance.
    EXPECT_EQ(S_OK, run->ApplySavedState(BitsScriptComponent("01")));
    EXPECT_EQ(1u, run->ActiveInstanceCount());
    EXPECT_EQ(nullptr, run->FindInstance(1));
    EXPECT_NE(nullptr, run->FindInstance(2));

    // A script with fewer entries than the saved places binds only the ones it has.
    ScriptComponent* shorter = restore(Table({kStartupScriptKey, 0x40}, {}, 1));
    EXPECT_EQ(boundBefore + 3, GetScriptComponentCounts().reboundInstances);
    RunningScript* shortRun = shorter->FindRun(0x40, kFirstClientInstanceId);
    ASSERT_NE(nullptr, shortRun);
    // The saved instance for the second place is still there, but the shorter script has no entry
    // to bind it to, so it stays without a description.
    ASSERT_NE(nullptr, shortRun->FindInstance(2));
    EXPECT_EQ(nullptr, shortRun->FindInstance(2)->GetDescription());
    Finish(saved);
    Finish(restored);
    Finish(shorter);
}

// A script 0x40 whose root is a sequence of two ports, each with a test node that keeps running.
MergedScriptTable* SequenceTable()
{
    auto* sequence = new SequenceScriptNode();
    ScriptTreeNode* root = nodetest::Node(sequence);
    for (std::int32_t order = 1; order <= 2; ++order) {
        ScriptPort* port = nodetest::AddPort(root, {nodetest::Node(new nodetest::TestNode())});
        // The step order is a field of the sequence's own port type, so it can be set only if the
        // port really is one. The two ports get 1 and 2.
        if (auto* ordered = dynamic_cast<SequenceScriptPort*>(port))
            ordered->sequence = static_cast<std::uint32_t>(order);
    }
    auto* table = new MergedScriptTable();
    table->SetOwnScript(0x40, {root}, PropertyCollection());
    return table;
}

// A component running the sequence script, with the node types saved state makes them by.
ScriptComponent* RunningSequenceComponent()
{
    nodetest::RegisterTestNodeType();
    RegisterScriptFlowNodeTypes();
    InstallScriptNodeRuntime();
    MergedScriptTable* table = SequenceTable();
    auto* component = new ScriptComponent();
    component->SetScriptTable(table);
    table->Release();
    component->MarkConstructed(nullptr);
    EXPECT_EQ(S_OK, component->RunScripts(0x40, ScriptRunParams(), nullptr, 0));
    return component;
}

// A clock that a test moves by hand. The tests install a pointer to one on their stack and must
// unset it before they return.
struct SequenceRestoreClock final : ScriptGameClock {
    double now = 10.0;
    double GetCurrentTime() const override { return now; }
};

// A sequence read back with its entity waits for the step it was on, then steps on.
TEST_F(Lifecycle, aRestoredSequenceWaitsForTheStepItWasOnAndThenStepsOn)
{
    SequenceRestoreClock clock;
    SetScriptGameClocks(&clock, &clock);
    ScriptComponent* saved = RunningSequenceComponent();
    const auto* running =
        dynamic_cast<SequenceInstance*>(saved->FindRun(0x40, kFirstClientInstanceId)->FindInstance(1));
    ASSERT_NE(nullptr, running);
    ASSERT_EQ(1u, running->CurrentStepCount());
    MemoryArchive writer;
    writer.InitForWrite(BufferSlice());
    saved->Serialize(writer);
    ASSERT_FALSE(writer.IsInError());

    ScriptComponent* restored = Component(SequenceTable());
    MemoryArchive reader(writer.GetWrittenSlice());
    restored->Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    // The reader must use up exactly what the writer produced; bytes left over would mean that the
    // two sides disagree about the layout.
    EXPECT_EQ(0u, reader.GetBytesLeft());
    EntityConstructionRequest request;
    request.constructionMode = kRestoredArchive;
    HRESULT result = E_FAIL;
    restored->OnEntityConstruction(result, nullptr, request);
    ASSERT_EQ(S_OK, result);
    auto* sequence = dynamic_cast<SequenceInstance*>(restored->FindRun(0x40, kFirstClientInstanceId)->FindInstance(1));
    ASSERT_NE(nullptr, sequence);
    ASSERT_EQ(1u, sequence->ChildCount());
    ASSERT_EQ(1u, sequence->objects.Count()) << "the step it was on, found among its restored children";
    // The waiting list must name the restored child itself and not a second object for the same
    // step.
    EXPECT_EQ(sequence->ChildAt(0), sequence->objects[0]);
    EXPECT_TRUE(sequence->IsWaitingForTimer());

    // Its timer comes, a tenth of a second after the saved pass's start, while that step still
    // runs: nothing new starts.
    ScriptTimerQueue* queue = GetScriptTimerQueue();
    // The saved pass began at 10.0, so its timer is due at 10.1; moving the clock and the queue to
    // 10.2 passes it.
    clock.now += 0.2;
    queue->Advance(clock.now);
    EXPECT_FALSE(sequence->IsWaitingForTimer());
    // The current step is done with as far as its timer goes, yet the child still runs and remains
    // in the list of objects waited for.
    EXPECT_EQ(0u, sequence->CurrentStepCount());
    EXPECT_EQ(1u, sequence->ChildCount());
    // The step ends and tells the sequence, which starts its next step.
    sequence->objects[0]->RequestStop(kInvalidEntityInstanceID);
    EXPECT_TRUE(sequence->objects.IsEmpty());
    EXPECT_EQ(1u, sequence->CurrentStepCount());
    EXPECT_EQ(1u, sequence->ChildCount());
    Finish(saved);
    Finish(restored);
    // The clock is a local variable, so its pointers are withdrawn before it goes out of scope.
    SetScriptGameClocks(nullptr, nullptr);
    ResetScriptTypeRegistries();
    SequenceInstance::ReleaseFreeBlocks();
}

// A run's instances read the run's timer service: the script clock, unless run flag 0x20 asks
// for the owner's timer and the component keeps a queue of its own; a run its owner let go of
// reads the script clock again.
TEST_F(Lifecycle, aRunReadsItsComponentsOwnQueueOnlyWithTheOwnerTimerFlag)
{
    SequenceRestoreClock service;
    service.now = 7.0;
    SetScriptGameClocks(nullptr, &service);
    ScriptComponent* component = RunningSequenceComponent();
    RunningScript* run = component->FindRun(0x40, kFirstClientInstanceId);
    ASSERT_NE(nullptr, run);
    // The run and its instance are read after the component is gone, so the test holds references
    // of its own to both.
    run->AddRef();
    ScriptNodeInstance* instance = run->FindInstance(1);
    ASSERT_NE(nullptr, instance);
    instance->AddRef();
    // A reference into the live run context: changing the flag here takes effect at the instance's
    // next time query.
    ScriptRunParams& params = instance->GetRunContext()->GetParams();
    EXPECT_EQ(nullptr, component->GetOwnTimerQueue());
    struct Case {
        const char* what;
        bool ownQueue;
        bool flag;
        double expected;
    };
    // The order matters. The component's queue is created at the third case and stays, so the
    // cases without a queue have to come first.
    const Case cases[] = {
        {"no own queue, flag clear", false, false, 7.0},
        {"no own queue, flag set", false, true, 7.0},
        {"an own queue, flag clear", true, false, 7.0},
        {"an own queue, flag set", true, true, 55.0},
    };
    for (const Case& c : cases) {
        if (c.ownQueue && component->GetOwnTimerQueue() == nullptr) {
            ScriptTimerQueue* own = component->CreateOwnTimerQueue();
            ASSERT_NE(nullptr, own);
            // A new queue starts at 0 and is moved to 55 once, when it is made.
            EXPECT_EQ(0.0, own->CurrentTime());
            own->Advance(55.0);
        }
        // The flag is set or cleared in every case, because the parameters carry over from one
        // case to the next.
        if (c.flag)
            params.flags |= kRunFlagOwnerTimer;
        else
            params.flags &= ~kRunFlagOwnerTimer;
        EXPECT_EQ(c.expected, instance->GetTime()) << c.what;
    }

    // The component cannot save the queue in a form of its own, so the write says it failed.
    MemoryArchive writer;
    writer.InitForWrite(BufferSlice());
    component->Serialize(writer);
    EXPECT_TRUE(writer.IsInError());

    Finish(component);
    // The owner timer flag is still set from the last case, but there is no owner left whose queue
    // could be read, so the time is 7 again.
    EXPECT_EQ(nullptr, run->GetOwner());
    EXPECT_EQ(7.0, instance->GetTime()) << "a run without an owner reads the default timer service";
    instance->Release();
    run->Release();
    SetScriptGameClocks(nullptr, nullptr);
    ResetScriptTypeRegistries();
    SequenceInstance::ReleaseFreeBlocks();
}

// A sequence's saved state that is cut, or names more steps than bytes follow, or a start time
// that is not a number, fails the read.
TEST_F(Lifecycle, aSequencesDamagedSavedStateFailsTheRead)
{
    ScriptComponent* saved = RunningSequenceComponent();
    MemoryArchive writer;
    writer.InitForWrite(BufferSlice());
    saved->Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    const BufferSlice written = writer.GetWrittenSlice();
    const std::vector<std::uint8_t> good(written.GetData(), written.GetData() + written.GetLength());
    // The sequence's own part ends the sequence's state: its step count, one handle, the start
    // time and the waiting byte; the child's state and the component's lists come before and
    // after. Find the start time by the handle of the running step.
    const auto* running =
        dynamic_cast<SequenceInstance*>(saved->FindRun(0x40, kFirstClientInstanceId)->FindInstance(1));
    ASSERT_NE(nullptr, running);
    const ScriptNodeInstance* step = running->ChildAt(0);
    // A step count of 1 in little-endian order. The two words of the step's handle follow, lowest
    // byte first, which makes a pattern of 12 bytes to search for.
    std::vector<std::uint8_t> ownPart = {0x01, 0x00, 0x00, 0x00};
    for (std::uint32_t word : {step->id, step->idWord})
        for (int b = 0; b < 4; ++b)
            ownPart.push_back(static_cast<std::uint8_t>(word >> (8 * b)));
    const auto at = std::search(good.begin(), good.end(), ownPart.begin(), ownPart.end());
    ASSERT_NE(good.end(), at);
    // Offsets from here: the count at 0, the handle at 4, the start time of eight bytes at 12.
    const std::size_t countAt = static_cast<std::size_t>(at - good.begin());
    // Reads into a new component each time and ends it even after a failed read, so one damaged
    // input leaves nothing for the next.
    const auto readFails = [](const std::vector<std::uint8_t>& bytes) {
        ScriptComponent* restored = Component(SequenceTable());
        MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        restored->Serialize(reader);
        const bool failed = reader.IsInError();
        Finish(restored);
        return failed;
    };
    // The untouched bytes must read well first; otherwise the failures below would prove nothing
    // about the damage.
    ASSERT_FALSE(readFails(good));
    std::vector<std::uint8_t> manySteps = good;
    // Byte 3 is the highest of the count, so 1 becomes 0x7F000001, over two thousand million steps
    // with only a few bytes behind them.
    manySteps[countAt + 3] = 0x7F;
    EXPECT_TRUE(readFails(manySteps)) << "a step count past the bytes left";
    std::vector<std::uint8_t> notANumber = good;
    // Eight bytes of 0xFF form a double with all exponent bits and a nonzero fraction, which is a
    // NaN.
    for (std::size_t b = 0; b < 8; ++b)
        notANumber[countAt + 12 + b] = 0xFF;
    EXPECT_TRUE(readFails(notANumber)) << "a start time that is not a number";
    EXPECT_TRUE(
        readFails(std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(countAt + 14))))
        << "cut in the start time";
    Finish(saved);
    ResetScriptTypeRegistries();
    SequenceInstance::ReleaseFreeBlocks();
}

// Activation hook for a node that needs children below it. It starts none itself, so any child
// seen later was started by the walk.
void StartParent(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                 ScriptNodeInstance*& instance)
{
    instance = new ScriptParentInstance(run, context);
    result = S_OK;
}

// Checks two duties of the walk over saved states: it starts and stops entries reached through
// links, and it ends a parent that has finished and waits for nothing more.
TEST_F(Lifecycle, theWalkFollowsLinkedEntriesAndEndsFinishedParentsWithoutPendingWork)
{
    // One root that links to a second entry; neither runs locally, so saved states decide.
    MergedScriptTable* table = Table({0x40}, {}, 1, false);
    // GetScript hands out a reference, given back below once the root has its hook and its link.
    // The root stays alive through the table that the component holds.
    MergedScriptRecord* record = table->GetScript(0x40);
    ASSERT_NE(nullptr, record);
    ASSERT_EQ(1u, record->kind2.size());
    auto* rootNode = static_cast<nodetest::TestNode*>(record->kind2[0]->GetDefinition());
    rootNode->onActivate = &StartParent;
    auto* linked = new ScriptTreeNode();
    auto* linkedNode = new nodetest::TestNode();
    linkedNode->local = false;
    linked->SetDefinition(linkedNode);
    // The test keeps its own reference to the linked entry and takes the link out again by hand at
    // the end.
    rootNode->links.push_back(linked);
    record->Release();
    ScriptComponent* component = Component(table);
    component->MarkConstructed(nullptr);

    RunningScript* run = RunningScript::Create(component, 0x40);
    ScriptRunContext::Holder context;
    ScriptRunContext::Create(context, InstanceID(0x7400), ScriptRunParams());
    // The set has one bit, for the root. The linked entry's bit is past the end and reads as
    // clear, so the parent starts without a child.
    ASSERT_EQ(S_OK, run->RunWithSavedState(0x40, context, BitsScriptComponent("1")));
    ASSERT_EQ(1u, run->ActiveInstanceCount());
    auto* parent = dynamic_cast<ScriptParentInstance*>(run->FindInstance(1));
    ASSERT_NE(nullptr, parent);
    // Needed because the parent is still asked for its state after the walk has stopped it and the
    // run no longer lists it.
    parent->AddRef();
    EXPECT_EQ(0u, parent->ChildCount());

    // The linked entry's bit follows the root's: set, it starts below the root; clear, it stops.
    EXPECT_EQ(S_OK, run->ApplySavedState(BitsScriptComponent("11")));
    ASSERT_EQ(1u, parent->ChildCount());
    EXPECT_EQ(linked, GetContextTreeNode(parent->ChildAt(0)->GetNodeContext()));
    EXPECT_EQ(S_OK, run->ApplySavedState(BitsScriptComponent("10")));
    // The stopped child may have left the parent's list already or still be in it; either is
    // accepted.
    EXPECT_TRUE(parent->ChildCount() == 0 || parent->ChildAt(0)->IsStopped());
    EXPECT_FALSE(parent->IsStopped()) << "an unfinished parent keeps running";

    // A finished parent waiting on an object stays; once nothing is pending the walk ends it.
    EXPECT_FALSE(parent->AddOutstandingObject(kInvalidEntityInstanceID));
    EXPECT_TRUE(parent->AddOutstandingObject(InstanceID(0x7401)));
    EXPECT_TRUE(parent->HasPendingWork());
    // Finishing does not stop the parent at once. The object 0x7401 is still outstanding, and the
    // next walk must respect that too.
    parent->MarkActivationFinished(true);
    EXPECT_FALSE(parent->IsStopped());
    EXPECT_EQ(S_OK, run->ApplySavedState(BitsScriptComponent("10")));
    EXPECT_FALSE(parent->IsStopped());
    EXPECT_TRUE(parent->RemoveOutstandingObject(InstanceID(0x7401)));
    EXPECT_FALSE(parent->HasPendingWork());
    // The same bits as before now end the parent. Its bit is still set, so the stop comes from its
    // having finished with nothing pending.
    EXPECT_EQ(S_OK, run->ApplySavedState(BitsScriptComponent("10")));
    EXPECT_TRUE(parent->IsStopped());
    EXPECT_EQ(0u, run->ActiveInstanceCount());
    parent->Release();

    run->Stop(0);
    run->Release();
    // The link is removed before its entry is released, so the root, which lives on until the
    // component ends, does not point to an entry that is gone.
    rootNode->links.clear();
    linked->Release();
    Finish(component);
}

// A creation info that hands its entity start-up scripts of its own.
class HandingCreationInfo final : public EntityCreationInfo, public EntityStartupScripts {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out != nullptr && iid == EntityStartupScripts::InterfaceId) {
            *out = static_cast<EntityStartupScripts*>(this);
            AddRef();
            return S_OK;
        }
        return EntityCreationInfo::QueryInterface(iid, out);
    }
    std::uint32_t AddRef() override { return EntityCreationInfo::AddRef(); }
    std::uint32_t Release() override { return EntityCreationInfo::Release(); }
    bool AddStartupScript(std::uint32_t key, const ScriptRunParams& params) override
    {
        // The list is made with the first script, so an info that was given none reports null and
        // not an empty list. Entries are appended without a check for repeats.
        if (list == nullptr) list = new EntityStartupScriptList();
        list->entries.push_back({key, params});
        return true;
    }
    const EntityStartupScriptList* GetStartupScriptList() const override { return list; }
    EntityStartupScriptList* list = nullptr;

private:
    // Private, so the object ends through Release and not through delete or on the stack.
    ~HandingCreationInfo() override
    {
        if (list != nullptr) list->Release();
    }
};

// Start-up scripts can also come with the creation info. They must keep their own parameters and
// run once each, next to the table's own start-up script.
TEST_F(Lifecycle, startupScriptsHandedOverByTheCreationInfoRunWithTheirOwnParameters)
{
    ScriptComponent* component = Component(Table({kStartupScriptKey, 0x41, 0x42}));
    auto* info = new HandingCreationInfo();
    ScriptRunParams params;
    params.intensity = 0.5f;
    params.target = InstanceID(0x7410);
    info->AddStartupScript(0x41, params);
    info->AddStartupScript(0x42, ScriptRunParams());
    // Listed twice: it runs once.
    info->AddStartupScript(0x41, params);
    EntityConstructionRequest request;
    request.creationInfo = info;
    // The request holds the info from here on.
    info->Release();

    const ScriptComponentCounts before = GetScriptComponentCounts();
    HRESULT result = E_FAIL;
    component->OnEntityConstruction(result, nullptr, request);
    EXPECT_EQ(S_OK, result);
    // Three starts: the table's start-up script, 0x41 and 0x42. The handed count rises by 2, as
    // the second entry for 0x41 is dropped.
    EXPECT_EQ(before.startupScriptsStarted + 3, GetScriptComponentCounts().startupScriptsStarted);
    EXPECT_EQ(before.handedStartupScripts + 2, GetScriptComponentCounts().handedStartupScripts);
    EXPECT_EQ(1u, component->CountInstances(0x41));
    EXPECT_EQ(1u, component->CountInstances(0x42));
    // The start-up script ran first and took the first client id, so 0x41 has the next one.
    RunningScript* handed = component->FindRun(0x41, kFirstClientInstanceId + 1);
    ASSERT_NE(nullptr, handed);
    EXPECT_FLOAT_EQ(0.5f, handed->GetContext()->GetParams().intensity);
    EXPECT_EQ(InstanceID(0x7410), handed->GetContext()->GetParams().target);

    // A creation info without the interface hands nothing over.
    ScriptComponent* plain = Component(Table({kStartupScriptKey, 0x41}));
    EntityConstructionRequest plainRequest;
    auto* plainInfo = new EntityCreationInfo();
    plainRequest.creationInfo = plainInfo;
    plainInfo->Release();
    // The table does contain 0x41 here, so its count of 0 shows that being in the table is not
    // enough to start it.
    plain->OnEntityConstruction(result, nullptr, plainRequest);
    EXPECT_EQ(S_OK, result);
    EXPECT_EQ(0u, plain->CountInstances(0x41));
    Finish(component);
    Finish(plain);
}

// Checks the small free functions of the script layer one after another: event routing, the test
// whether a node may run for an entity, target ids and the script clock.
TEST_F(Lifecycle, accessorsRouteEventsAndAnswerRunTestsAndTargetIds)
{
    // Keeps the two routes apart: events owned by the local player, and those of another entity
    // together with its id.
    struct Router final : ScriptEventRouter {
        void OnLocalPlayerEvent(std::uint32_t kind, IUnknown*, double) override { local.push_back(kind); }
        void OnEntityEvent(InstanceID entity, std::uint32_t kind, IUnknown*) override
        {
            others.push_back({entity, kind});
        }
        std::vector<std::uint32_t> local;
        std::vector<std::pair<InstanceID, std::uint32_t>> others;
    } router;
    // An event whose answers are plain fields. Its defaults are reportable except for the missing
    // owner, so a case decides the outcome by what it changes.
    struct Event final : ScriptEventView {
        bool IsHandled() override { return handled; }
        WorldEntity* GetOwnerEntity() override { return owner; }
        bool IsDefinitionBlocked() override { return blocked; }
        std::uint32_t CountEntries() override { return entries; }
        std::uint8_t GetDefinitionFlags() override { return flags; }
        std::uint32_t GetKind() override { return 17; }
        IUnknown* GetDefinition() override { return nullptr; }
        void Reset(std::uint32_t) override { ++resets; }
        bool handled = false;
        WorldEntity* owner = nullptr;
        bool blocked = false;
        std::uint32_t entries = 1;
        std::uint8_t flags = kScriptEventReportable | kScriptEventNotify;
        int resets = 0;
    };
    SetScriptEventRouter(&router);
    WorldEntity player;
    player.instanceID = InstanceID(0x7500);
    WorldEntity other;
    other.instanceID = InstanceID(0x7501);
    SetLocalPlayerID(player.instanceID);
    struct Case {
        WorldEntity* owner;
        bool handled;
        bool blocked;
        std::uint32_t entries;
        std::uint8_t flags;
        bool reported;
    };
    // The first two cases go out, one by each route. Each later one breaks a single condition: no
    // owner, already handled, blocked definition, no entries, then either flag missing. Both flags
    // are therefore required together.
    const Case cases[] = {
        {&player, false, false, 1, kScriptEventReportable | kScriptEventNotify, true},
        {&other, false, false, 1, kScriptEventReportable | kScriptEventNotify, true},
        {nullptr, false, false, 1, kScriptEventReportable | kScriptEventNotify, false},
        {&other, true, false, 1, kScriptEventReportable | kScriptEventNotify, false},
        {&other, false, true, 1, kScriptEventReportable | kScriptEventNotify, false},
        {&other, false, false, 0, kScriptEventReportable | kScriptEventNotify, false},
        {&other, false, false, 1, kScriptEventNotify, false},
        {&other, false, false, 1, kScriptEventReportable, false},
    };
    std::size_t reported = 0;
    for (const Case& c : cases) {
        Event event;
        event.owner = c.owner;
        event.handled = c.handled;
        event.blocked = c.blocked;
        event.entries = c.entries;
        event.flags = c.flags;
        RouteScriptEvent(event);
        EXPECT_EQ(1, event.resets) << "every event is reset";
        if (c.reported) ++reported;
        // Compares running totals after every case, so an event routed wrongly is noticed at its
        // own row and not at the end.
        EXPECT_EQ(reported, router.local.size() + router.others.size());
    }
    EXPECT_EQ((std::vector<std::uint32_t>{17}), router.local);
    ASSERT_EQ(1u, router.others.size());
    EXPECT_EQ(InstanceID(0x7501), router.others[0].first);
    // The router and the player are locals, so the global settings are withdrawn before the test
    // ends.
    SetScriptEventRouter(nullptr);
    SetLocalPlayerID(kInvalidEntityInstanceID);

    struct Object final : ScriptBlockingObject {
        bool IsBlocking() const override { return blocking; }
        bool blocking = false;
    } object;
    struct Node final : ScriptNodeRunTest {
        bool RunsWhileBlocked() const override { return runs; }
        bool runs = false;
    } node;
    // The node does not run while blocked, but neither an object that is not blocking nor a
    // missing object holds it back.
    EXPECT_TRUE(CanRunForEntity(&object, node));
    EXPECT_TRUE(CanRunForEntity(nullptr, node));
    object.blocking = true;
    EXPECT_FALSE(CanRunForEntity(&object, node));
    // With the object still blocking, the node's own permission is what turns the answer.
    node.runs = true;
    EXPECT_TRUE(CanRunForEntity(&object, node));

    ScriptTargetIdentity target;
    // Starts from a value that is not the invalid id, so the check shows that an unset target
    // writes its answer and does not leave the variable alone.
    InstanceID id = 5;
    target.GetTargetID(id);
    EXPECT_EQ(kInvalidEntityInstanceID, id);
    target.hasId = true;
    target.storedId = InstanceID(0x42);
    target.GetTargetID(id);
    EXPECT_EQ(InstanceID(0x42), id);
    // The stored id 0x42 is still set, so the answer 0x7501 shows the order: bound object first,
    // stored id second, invalid id last.
    target.boundObject = &other;
    target.GetTargetID(id);
    EXPECT_EQ(InstanceID(0x7501), id) << "a bound object wins";
    EXPECT_EQ(GetScriptTimerQueue(), GetScriptClock());
    EXPECT_DOUBLE_EQ(GetScriptTimerQueue()->CurrentTime(), GetScriptTime());
}

} // namespace
