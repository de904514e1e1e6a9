/*
 * Checks the mesh effect node and the spawn object that carries out its work, from activation to
 * the removal of the spawned entity. Some tests activate the node through Run; the life cycle
 * tests drive MeshEffectSpawn by hand, calling Spawn with a start time, then OnEntityCreated with
 * an entity, a result and a later time, and then either advancing the timers or calling Remove.
 * Removals go to a recording function whose list is shared by the fixture's tests and cleared in
 * SetUp. The tests without the fixture cover the node's defaults and text, its creation info, and
 * the appearance list as bytes and as a property.
 */
#include "engine/shared/script/node/effects/ScriptMeshEffectNode.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/object/ClassFactory.h"
#include "core/object/ServiceRegistry.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityHierarchyAccess.h"
#include "engine/shared/entity/access/EntityStartupScripts.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/desc/BufferArchive.h"
#include "engine/shared/script/desc/ScriptContainerFields.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"
#include "engine/shared/script/node/effects/ScriptModelNodes.h"
#include "engine/shared/script/runtime/ScriptRunContext.h"
#include "engine/shared/script/runtime/ScriptRuntimeFakes.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"

namespace {

constexpr InstanceID kSpawner = 0x0200000000000081ull;
constexpr InstanceID kEffect = 0x0200000000000082ull;
constexpr PropertyID kPublished = 4455;

// The recorder below receives nothing but an ID, so the list has to be reachable without the
// fixture. It lives on from one test to the next.
std::vector<InstanceID>& Removed()
{
    static std::vector<InstanceID> removed;
    return removed;
}

// Only notes the ID and leaves the entity in the world, which is why a test can hand the same
// entity to a second spawn after its removal was recorded.
void RecordRemovalScriptMesh(InstanceID id)
{
    Removed().push_back(id);
}

class MeshEffects : public testing::Test {
protected:
    // Defines the properties that the spawn reads and writes, makes both entities and puts the
    // spawner at x 20, y 30, the position the placement test counts from.
    void SetUp() override
    {
        MasterProperty* table = MasterProperty::Get();
        table->AddDefinition(proptest::MakeDefinition(MeshFXScriptNode::kScaleProperty, PropertyType::Vector3));
        table->AddDefinition(proptest::MakeDefinition(MeshFXScriptNode::kOpacityProperty, PropertyType::Float));
        table->AddDefinition(proptest::MakeDefinition(kPublished, PropertyType::InstanceID));
        spawner = world.Make(kSpawner);
        effect = world.Make(kEffect);
        ASSERT_NE(nullptr, spawner);
        ASSERT_NE(nullptr, effect);
        physicstest::PhysicsTestWorld::Physics(spawner)->currentPosition =
            physicstest::PhysicsTestWorld::Outdoor(1, 1, 20.0f, 30.0f);
        Removed().clear();
        SetEntityRemovalPoster(&RecordRemovalScriptMesh);
        // A description that does not load: the spawn gets its node and waits, and the
        // tests hand it the entity as the entity service would.
        node.entity = 0x45000099;
        // Nodes attach by default. Switching it off here lets the tests look at free placement,
        // and those about attachment switch it back on.
        node.attachToParent = false;
    }
    // Runs after each test, whether or not it created a timer queue, so a queue made by one test
    // is not there for the next. Several tests depend on having none.
    void TearDown() override
    {
        SetEntityRemovalPoster(nullptr);
        DestroyScriptTimerQueue();
    }
    // Activates the fixture's node for the spawner. Result and instance are reset first, so that
    // whatever the caller sees was written by this activation. A running effect that comes back is
    // the caller's to stop and release.
    HRESULT Run(ScriptNodeInstance*& instance, std::uint32_t flags = 0)
    {
        ScriptRunParams params;
        params.flags = flags;
        ScriptRunContext::Holder run;
        ScriptRunContext::Create(run, kSpawner, params);
        ScriptNodeContext context(nullptr, 0, nullptr, &host);
        context.definition = &node;
        HRESULT result = E_UNEXPECTED;
        instance = nullptr;
        node.Activate(result, run, context, instance);
        return result;
    }
    physicstest::PhysicsTestWorld world;
    WorldEntity* spawner = nullptr;
    WorldEntity* effect = nullptr;
    MeshFXScriptNode node;
    scriptruntime_test::RecordingHost host;
};

TEST_F(MeshEffects, withoutAnEntityOrInARunWithoutPersistentSubtreesNothingIsSpawned)
{
    node.entity = InvalidDID;
    ScriptNodeInstance* instance = nullptr;
    EXPECT_EQ(S_FALSE, Run(instance));
    EXPECT_EQ(nullptr, instance);
    node.entity = 0x45000099;
    // This description would add a data error if a spawn were tried, so an unchanged count shows
    // that the node gave up before reaching for it.
    const std::uint32_t errors = CountScriptDataErrors();
    EXPECT_EQ(S_FALSE, Run(instance, scriptnode::kRunFlagNoPersistentSubtrees));
    EXPECT_EQ(errors, CountScriptDataErrors());
    // A persistent one spawns all the same, and hands out its running effect.
    node.persistent = true;
    EXPECT_EQ(S_OK, Run(instance, scriptnode::kRunFlagNoPersistentSubtrees));
    ASSERT_NE(nullptr, dynamic_cast<MeshEffectRunning*>(instance));
    StopAndReleaseInstance(instance);
}

// The failed load does not fail the activation: the script gets S_OK and, the effect not being
// persistent, no instance. The counters are not reset between tests, so the test compares them
// with their values from just before.
TEST_F(MeshEffects, aDescriptionThatDoesNotLoadFormsADataErrorRecord)
{
    const std::uint32_t errors = CountScriptDataErrors();
    const std::uint32_t failed = GetMeshEffectCounts().failed;
    ScriptNodeInstance* instance = nullptr;
    EXPECT_EQ(S_OK, Run(instance));
    EXPECT_EQ(nullptr, instance);
    EXPECT_EQ(errors + 1, CountScriptDataErrors());
    EXPECT_EQ(failed + 1, GetMeshEffectCounts().failed);
}

TEST_F(MeshEffects, aCreatedEntityIsPlacedScaledPublishedAndFadedOutAfterItsLife)
{
    // The queue has to exist before the entity is handed over; without it the spawn does not wait
    // but fades and removes at once.
    CreateScriptTimerQueue();
    ScriptTimerQueue* timers = GetScriptTimerQueue();
    ASSERT_NE(nullptr, timers);
    node.lifeTime = 2.0f;
    node.fadeInTime = 0.5f;
    node.scale = Vec3(2.0f, 1.0f, 1.0f);
    node.boneOffset = Vec3(1.0f, 0.0f, 0.0f);
    node.meshIIDTargetProperty = kPublished;
    // The entity already has a scale of its own. The node's scale is multiplied into it component
    // by component: (2, 1, 1) with (1, 3, 1) gives (2, 3, 1).
    world.properties.SetVector(effect, MeshFXScriptNode::kScaleProperty, Vec3(1.0f, 3.0f, 1.0f));
    ScriptRef<MeshEffectSpawn> spawn;
    spawn.Adopt(new MeshEffectSpawn());
    spawn->Spawn(node, kSpawner, 10.0);
    // Created one second after the start: the fade-out is due 1.5 seconds later.
    spawn->OnEntityCreated(effect, S_OK, 11.0);
    EXPECT_EQ(kEffect, spawn->GetCreated());
    EXPECT_FALSE(spawn->IsPending());
    Vec3 scale;
    PropertyValue read;
    ASSERT_TRUE(EntityProperties::InqObject(effect, MeshFXScriptNode::kScaleProperty, read));
    ASSERT_TRUE(read.GetVector3(scale));
    EXPECT_EQ(Vec3(2.0f, 3.0f, 1.0f), scale);
    std::uint64_t published = 0;
    // The new entity's ID is written to the spawner, not to the effect, so other code can find the
    // effect from there.
    ASSERT_TRUE(EntityProperties::InqObject(spawner, kPublished, read));
    ASSERT_TRUE(read.GetInstanceID(published));
    EXPECT_EQ(kEffect, published);
    // Placed beside the spawner by the offset.
    EXPECT_FLOAT_EQ(21.0f, physicstest::PhysicsTestWorld::Physics(effect)->currentPosition.frame.origin.x);
    ASSERT_EQ(1u, timers->QueuedCount());
    // The due time is counted on the queue's own clock. The 10.0 and 11.0 passed to the spawn only
    // serve to work out how much of the life has gone by.
    EXPECT_DOUBLE_EQ(timers->CurrentTime() + 1.5, timers->EntryAt(0).dueTime);
    // The fade takes FadeOutTime, the removal DestroyTime more.
    timers->Advance(timers->CurrentTime() + 1.5);
    EXPECT_TRUE(Removed().empty());
    timers->Advance(timers->CurrentTime() + 0.5);
    EXPECT_EQ(std::vector<InstanceID>{kEffect}, Removed());
}

TEST_F(MeshEffects, anEntityCreatedAfterItsLifeFadesAtOnceAndAPersistentOneOnlyWhenStopped)
{
    ScriptRef<MeshEffectSpawn> late;
    late.Adopt(new MeshEffectSpawn());
    // With the default times the life is over at 10.5, being 10.0 plus 0.25 of fade-in and 0.25 of
    // life. An entity that arrives at 13.0 is long past that.
    late->Spawn(node, kSpawner, 10.0);
    // No script timers: the fade and the removal happen at once.
    late->OnEntityCreated(effect, S_OK, 13.0);
    EXPECT_EQ(std::vector<InstanceID>{kEffect}, Removed());

    Removed().clear();
    node.persistent = true;
    node.meshIIDTargetProperty = kPublished;
    ScriptRef<MeshEffectSpawn> held;
    held.Adopt(new MeshEffectSpawn());
    held->Spawn(node, kSpawner, 10.0);
    // For a persistent effect the age does not count: the entity stays, with no removal recorded,
    // until Remove is called.
    held->OnEntityCreated(effect, S_OK, 10.5);
    EXPECT_TRUE(Removed().empty());
    // Remove takes the entity away, forgets its ID and also resets the property published on the
    // spawner, so nobody is left holding the ID of an entity that has gone.
    held->Remove();
    EXPECT_EQ(std::vector<InstanceID>{kEffect}, Removed());
    EXPECT_EQ(kInvalidEntityInstanceID, held->GetCreated());
    PropertyValue read;
    std::uint64_t published = 1;
    ASSERT_TRUE(EntityProperties::InqObject(spawner, kPublished, read));
    ASSERT_TRUE(read.GetInstanceID(published));
    EXPECT_EQ(kInvalidEntityInstanceID, published);
}

TEST_F(MeshEffects, aFailedCreationOrAFailedAttachmentLeavesNoEntity)
{
    ScriptRef<MeshEffectSpawn> spawn;
    spawn.Adopt(new MeshEffectSpawn());
    spawn->Spawn(node, kSpawner, 10.0);
    // Success without an entity and an entity with a failure code both count as failed creations.
    // Nothing is kept, and in the second case the entity that was passed in is not posted for
    // removal either.
    spawn->OnEntityCreated(nullptr, S_OK, 10.0);
    EXPECT_EQ(kInvalidEntityInstanceID, spawn->GetCreated());
    spawn->OnEntityCreated(effect, E_FAIL, 10.0);
    EXPECT_EQ(kInvalidEntityInstanceID, spawn->GetCreated());
    EXPECT_TRUE(Removed().empty());
    // A spawner that has gone: the made entity is taken away.
    ScriptRef<MeshEffectSpawn> orphan;
    orphan.Adopt(new MeshEffectSpawn());
    // The spawner is looked up again when the entity arrives. Spawn itself is called with an ID
    // that has no entity, and the loss only shows in OnEntityCreated, even though the node does
    // not attach.
    orphan->Spawn(node, 0x0200000000000099ull, 10.0);
    orphan->OnEntityCreated(effect, S_OK, 10.0);
    EXPECT_EQ(kInvalidEntityInstanceID, orphan->GetCreated());
    EXPECT_EQ(std::vector<InstanceID>{kEffect}, Removed());
}

// With attachment on, the effect becomes a child of the spawner in the entity hierarchy. Being
// persistent it also stays there, as no fade is due.
TEST_F(MeshEffects, anAttachedEffectHangsOnTheSpawner)
{
    node.attachToParent = true;
    node.persistent = true;
    ScriptRef<MeshEffectSpawn> spawn;
    spawn.Adopt(new MeshEffectSpawn());
    spawn->Spawn(node, kSpawner, 10.0);
    spawn->OnEntityCreated(effect, S_OK, 10.0);
    EXPECT_EQ(kEffect, spawn->GetCreated());
    EXPECT_EQ(kSpawner, GetParentEntityID(effect));
    EXPECT_TRUE(Removed().empty());
    // The scale flags: UseParticleScale on by default, IgnoreChildScale off.
    EXPECT_NE(0u, effect->stateFlags & MeshFXScriptNode::kUseParticleScaleFlag);
    EXPECT_EQ(0u, effect->stateFlags & MeshFXScriptNode::kIgnoreChildScaleFlag);
}

TEST_F(MeshEffects, theScaleFlagsOfAnAttachedEffectFollowTheNode)
{
    node.attachToParent = true;
    node.persistent = true;
    node.useParticleScale = false;
    node.ignoreChildScale = true;
    // The flag is set beforehand so that the test sees it being cleared. An entity that never had
    // it would pass even if the node left the flags alone.
    effect->stateFlags |= MeshFXScriptNode::kUseParticleScaleFlag;
    ScriptRef<MeshEffectSpawn> spawn;
    spawn.Adopt(new MeshEffectSpawn());
    spawn->Spawn(node, kSpawner, 10.0);
    spawn->OnEntityCreated(effect, S_OK, 10.0);
    EXPECT_EQ(0u, effect->stateFlags & MeshFXScriptNode::kUseParticleScaleFlag);
    EXPECT_NE(0u, effect->stateFlags & MeshFXScriptNode::kIgnoreChildScaleFlag);
}

TEST(MeshEffectNode, defaultsTextDataIdsAndTheAppearanceList)
{
    MeshFXScriptNode node;
    EXPECT_EQ(0.25f, node.fadeInTime);
    EXPECT_EQ(0.25f, node.lifeTime);
    EXPECT_EQ(0.25f, node.fadeOutTime);
    EXPECT_EQ(0.25f, node.destroyTime);
    EXPECT_TRUE(node.attachToParent);
    EXPECT_TRUE(node.useParticleScale);
    EXPECT_EQ(Vec3(1.0f, 1.0f, 1.0f), node.scale);
    EXPECT_EQ(0u, node.appearances.Count());
    EXPECT_EQ(0u, node.meshIIDTargetProperty);
    RefString text;
    node.GetDisplayText(text);
    // Without an entity the text is a fixed notice. With one it is the ID in hex behind a mark,
    // [L] for an effect with a limited life and [P] for a persistent one.
    EXPECT_STREQ("[Invalid File]", text.CStr());
    node.entity = 0x45000001;
    node.GetDisplayText(text);
    EXPECT_STREQ("[L] 0x45000001", text.CStr());
    node.persistent = true;
    node.GetDisplayText(text);
    EXPECT_STREQ("[P] 0x45000001", text.CStr());

    // Gives IDs 0x21000010 to 0x21000012, keys 1 to 3 and mods 0, 0.25 and 0.5. All entries
    // differ, so a copy that mixed up order or members would be noticed.
    for (std::uint32_t i = 0; i < 3; ++i)
        node.appearances.Add(MeshFXScriptNodeAppearance{0x21000010 + i, i + 1, 0.25f * static_cast<float>(i)});
    DataIDSet ids;
    node.CollectDataIds(ids);
    // The appearances count as data the node refers to, along with its entity, so their IDs have
    // to turn up in the collected set.
    EXPECT_TRUE(ids.Contains(DataID(0x21000011, 0)));

    MeshFXScriptNode copy;
    ASSERT_TRUE(node.CopyTo(&copy));
    ASSERT_EQ(3u, copy.appearances.Count());
    EXPECT_EQ(0x21000012u, copy.appearances[2].appearanceId);
    EXPECT_EQ(3u, copy.appearances[2].appearanceKey);
    EXPECT_EQ(0.5f, copy.appearances[2].appearanceMod);
    EXPECT_EQ(0x45000001u, copy.entity);
}

// A count read from data must not be believed before it is held against what is left to read. Here
// it claims 200 entries and no bytes follow, so the reader has to end up in its error state.
TEST(MeshEffectNode, anAppearanceCountBeyondTheBytesLeftIsRefused)
{
    // The count alone, with nothing after it.
    MeshFXAppearanceList list;
    list.Add(MeshFXScriptNodeAppearance{0x21000001, 1, 1.0f});
    BufferArchive writer;
    std::uint32_t count = 200;
    WriteVarUInt(count, writer);
    const BufferSlice written = writer.GetWrittenSlice();
    // The copy holds exactly the bytes written for the count, so the reader's buffer ends right
    // behind it.
    std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength());
    BufferArchive reader;
    reader.BeginRead(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    SerializeElementDescribedList<MeshFXAppearanceList, 12>(nullptr, &list, reader, nullptr, nullptr);
    EXPECT_TRUE(reader.IsInError());
}

// A creation info of a program that starts scripts on new entities: it keeps what it is asked
// to start.
class StartupRecordingCreationInfo final : public EntityCreationInfo, public EntityStartupScripts {
public:
    // The cast picks the base that the caller asked for, since with two bases their pointers need
    // not be the same. As COM requires, the pointer is handed out with a reference added. Other
    // interfaces, and a null out pointer, are left to the base class.
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out != nullptr && iid == EntityStartupScripts::InterfaceId) {
            *out = static_cast<EntityStartupScripts*>(this);
            AddRef();
            return S_OK;
        }
        return EntityCreationInfo::QueryInterface(iid, out);
    }
    // Both interfaces share the base's one reference count, so a reference taken through either
    // keeps the whole object alive.
    std::uint32_t AddRef() override { return EntityCreationInfo::AddRef(); }
    std::uint32_t Release() override { return EntityCreationInfo::Release(); }
    bool AddStartupScript(std::uint32_t key, const ScriptRunParams& params) override
    {
        started.push_back({key, params});
        return true;
    }
    // The tests read the started member directly, so this has no list to offer.
    const EntityStartupScriptList* GetStartupScriptList() const override { return nullptr; }
    std::vector<StartupScriptEntry> started;
};

// Swaps the registered factory for creation infos with one that makes the recording class, so that
// MakeCreationInfo produces an object the test can look into. The factory is global, so the test
// has to put the earlier one back at the end.
TEST(MeshEffectNode, theBehaviorStartsOnTheNewEntityWithTheRunsParametersAtFullIntensity)
{
    proptest::PropertyTestWorld properties;
    MasterProperty::Get()->AddDefinition(
        proptest::MakeDefinition(MeshEffectSpawn::kBehaviorSpawnerProperty, PropertyType::InstanceID));
    ServiceRegistry* registry = ServiceRegistry::Get();
    ASSERT_NE(nullptr, registry);
    auto* factory = new ClassFactoryFor<StartupRecordingCreationInfo>();
    IUnknown* previous = nullptr;
    // Register also hands back the factory it replaces, which is kept for that purpose. An HRESULT
    // of zero or more means success.
    ASSERT_GE(registry->Register(EntityCreationInfo::ClassId, factory, &previous), 0);
    MeshFXScriptNode node;
    node.entity = 0x45000003;
    ScriptRunParams run;
    run.intensity = 0.25f;
    // Two flags go in, 6 in all, and only 0x2 is expected on the started script. The intensity of
    // 0.25 is likewise not passed on but replaced by 1.
    run.flags = 0x4 | 0x2;

    EntityCreationInfo* info = MeshEffectSpawn::MakeCreationInfo(node, kSpawner, run);
    auto* recording = dynamic_cast<StartupRecordingCreationInfo*>(info);
    ASSERT_NE(nullptr, recording) << "made through the program's class of creation info";
    EXPECT_TRUE(recording->started.empty()) << "no Behavior, no script";
    // MakeCreationInfo leaves the caller with a reference, so each info is released before the
    // pointer is used for the next one.
    info->Release();

    node.behavior = 0x77;
    info = MeshEffectSpawn::MakeCreationInfo(node, kSpawner, run);
    recording = dynamic_cast<StartupRecordingCreationInfo*>(info);
    ASSERT_NE(nullptr, recording);
    ASSERT_EQ(1u, recording->started.size());
    const StartupScriptEntry& started = recording->started[0];
    EXPECT_EQ(0x77u, started.key);
    EXPECT_FLOAT_EQ(1.0f, started.params.intensity);
    EXPECT_EQ(0x2u, started.params.flags);
    PropertyValue who;
    std::uint64_t spawner = 0;
    // The started script learns who spawned its entity from a property among its run parameters,
    // so this must be the spawner's ID and not the new entity's.
    ASSERT_TRUE(started.params.properties.Get(MeshEffectSpawn::kBehaviorSpawnerProperty, who));
    ASSERT_TRUE(who.GetInstanceID(spawner));
    EXPECT_EQ(kSpawner, spawner);
    info->Release();

    // The test's factory goes out first, then the earlier one is registered again and the
    // reference received for it is given up. The test's own reference to its factory is dropped
    // last.
    registry->Unregister(EntityCreationInfo::ClassId, factory);
    if (previous != nullptr) {
        registry->Register(EntityCreationInfo::ClassId, previous);
        previous->Release();
    }
    factory->Release();
}

// The creation info has to carry everything the new entity needs from the node: the kind, the
// description's ID, the spawner and the appearances. The definitions come first, because the
// values nested in the info are built by the types given there.
TEST(MeshEffectNode, theCreationInfoCarriesTheSpawnerAndTheAppearances)
{
    proptest::PropertyTestWorld properties;
    MasterProperty* table = MasterProperty::Get();
    ASSERT_NE(nullptr, table);
    table->AddDefinition(proptest::MakeDefinition(MeshEffectSpawn::kSkipProperty, PropertyType::Bool));
    table->AddDefinition(proptest::MakeDefinition(MeshEffectSpawn::kSpawnerProperty, PropertyType::InstanceID));
    table->AddDefinition(proptest::MakeDefinition(MeshEffectSpawn::kAppearanceArrayProperty, PropertyType::Array));
    table->AddDefinition(proptest::MakeDefinition(MeshEffectSpawn::kAppearanceRecordProperty, PropertyType::Struct));
    table->AddDefinition(proptest::MakeDefinition(MeshEffectSpawn::kAppearanceIdProperty, PropertyType::UInt32));
    table->AddDefinition(proptest::MakeDefinition(MeshEffectSpawn::kAppearanceKeyProperty, PropertyType::Enum));
    table->AddDefinition(proptest::MakeDefinition(MeshEffectSpawn::kAppearanceModProperty, PropertyType::Float));
    MeshFXScriptNode node;
    node.entity = 0x45000003;
    EntityCreationInfo* info = MeshEffectSpawn::MakeCreationInfo(node, kSpawner);
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(EntityCreationInfo::kClientOnlyKind, info->kind);
    EXPECT_EQ(0x45000003u, info->dataID);
    PropertyValue value;
    std::uint64_t spawner = 0;
    ASSERT_TRUE(info->initialProperties.Get(MeshEffectSpawn::kSpawnerProperty, value));
    ASSERT_TRUE(value.GetInstanceID(spawner));
    EXPECT_EQ(kSpawner, spawner);
    // No appearances: an empty array all the same.
    std::uint32_t count = 9;
    ASSERT_TRUE(info->initialProperties.Get(MeshEffectSpawn::kAppearanceArrayProperty, value));
    ASSERT_TRUE(value.GetArraySize(count));
    EXPECT_EQ(0u, count);
    info->Release();

    node.appearances.Add(MeshFXScriptNodeAppearance{0x21000005, 2, 0.75f});
    info = MeshEffectSpawn::MakeCreationInfo(node, kSpawner);
    ASSERT_TRUE(info->initialProperties.Get(MeshEffectSpawn::kAppearanceArrayProperty, value));
    ASSERT_TRUE(value.GetArraySize(count));
    ASSERT_EQ(1u, count);
    PropertyValue record;
    // Each array element is a struct value. Its members sit in the payload and are fetched by
    // property ID, not by position.
    ASSERT_TRUE(value.GetArrayElement(0, record));
    PropertyValue member;
    ASSERT_NE(nullptr, record.GetPayload());
    ASSERT_TRUE(record.GetPayload()->GetMember(MeshEffectSpawn::kAppearanceIdProperty, member));
    std::uint32_t id = 0;
    ASSERT_TRUE(member.GetUInt(id));
    EXPECT_EQ(0x21000005u, id);
    ASSERT_TRUE(record.GetPayload()->GetMember(MeshEffectSpawn::kAppearanceModProperty, member));
    float mod = 0.0f;
    ASSERT_TRUE(member.GetFloat(mod));
    EXPECT_EQ(0.75f, mod);
    info->Release();
}

// Takes the list through a property in both directions. ApplyProperty replaces the node's list by
// the records of an array, and ExportProperty builds such an array from the list. The order of the
// first steps matters, as a value takes its type from the definition present when it is made.
TEST(MeshEffectNode, theAppearanceListAsAPropertyIsAnArrayOfRecords)
{
    proptest::PropertyTestWorld properties;
    MasterProperty* table = MasterProperty::Get();
    ASSERT_NE(nullptr, table);
    // Made before the property is an array: a value of no array type.
    PropertyValue single(MeshFXScriptNode::kAppearancesProperty);
    table->AddDefinition(proptest::MakeDefinition(MeshFXScriptNode::kAppearancesProperty, PropertyType::Array));
    // The struct type of the single records. Each element built below is a value of this property.
    table->AddDefinition(proptest::MakeDefinition(2650, PropertyType::Struct));
    table->AddDefinition(proptest::MakeDefinition(MeshFXScriptNode::kAppearanceIdProperty, PropertyType::UInt32));
    table->AddDefinition(proptest::MakeDefinition(MeshFXScriptNode::kAppearanceKeyProperty, PropertyType::Enum));
    table->AddDefinition(proptest::MakeDefinition(MeshFXScriptNode::kAppearanceModProperty, PropertyType::Float));
    MeshFXScriptNode node;
    node.appearances.Add(MeshFXScriptNodeAppearance{0x21000001, 1, 1.0f});
    // Not an array: refused, the list stays.
    EXPECT_FALSE(node.ApplyProperty(single));
    ASSERT_EQ(1u, node.appearances.Count());

    PropertyValue array(MeshFXScriptNode::kAppearancesProperty);
    for (std::uint32_t i = 0; i < 2; ++i) {
        PropertyValue element(2650);
        // Asks for a payload that belongs to this value alone before members are written to it, so
        // that the two records do not end up sharing one.
        PropertyPayload* payload = element.MakePayloadUnique();
        ASSERT_NE(nullptr, payload);
        PropertyValue id(MeshFXScriptNode::kAppearanceIdProperty);
        id.SetUInt(0x21000010 + i);
        payload->SetMember(MeshFXScriptNode::kAppearanceIdProperty, id);
        PropertyValue key(MeshFXScriptNode::kAppearanceKeyProperty);
        key.SetInlineWord(4 + i);
        payload->SetMember(MeshFXScriptNode::kAppearanceKeyProperty, key);
        PropertyValue mod(MeshFXScriptNode::kAppearanceModProperty);
        mod.SetFloat(0.5f);
        payload->SetMember(MeshFXScriptNode::kAppearanceModProperty, mod);
        array.Append(element);
    }
    ASSERT_TRUE(node.ApplyProperty(array));
    ASSERT_EQ(2u, node.appearances.Count());
    // The second record was built with i at 1, so its ID is 0x21000011 and its key 4 + 1 = 5. The
    // single entry that the node had before is gone.
    EXPECT_EQ(0x21000011u, node.appearances[1].appearanceId);
    EXPECT_EQ(5u, node.appearances[1].appearanceKey);
    EXPECT_EQ(0.5f, node.appearances[1].appearanceMod);
    // An element that is not a record ends the read; the ones before it stay.
    PropertyValue broken(MeshFXScriptNode::kAppearancesProperty);
    PropertyValue first;
    ASSERT_TRUE(array.GetArrayElement(0, first));
    broken.Append(first);
    PropertyValue number(MeshFXScriptNode::kAppearanceIdProperty);
    number.SetUInt(7);
    broken.Append(number);
    // False does not mean unchanged here. The two entries from before have been dropped and the
    // one good record read ahead of the number is in their place, unlike the refusal of a value
    // that is no array, which leaves the list as it was.
    EXPECT_FALSE(node.ApplyProperty(broken));
    ASSERT_EQ(1u, node.appearances.Count());
    EXPECT_EQ(0x21000010u, node.appearances[0].appearanceId);
    // Published back as the same array of records.
    node.appearances.Add(MeshFXScriptNodeAppearance{0x21000020, 6, 0.25f});
    PropertyValue exported;
    ASSERT_TRUE(node.ExportProperty(MeshFXScriptNode::kAppearancesProperty, exported));
    MeshFXScriptNode back;
    ASSERT_TRUE(back.ApplyProperty(exported));
    ASSERT_EQ(2u, back.appearances.Count());
    EXPECT_EQ(0x21000020u, back.appearances[1].appearanceId);
    EXPECT_EQ(6u, back.appearances[1].appearanceKey);
    EXPECT_EQ(0.25f, back.appearances[1].appearanceMod);
    PropertyIDMap ids;
    ASSERT_TRUE(node.CollectPropertyIDs(ids));
    EXPECT_TRUE(ids.Contains(MeshFXScriptNode::kAppearancesProperty));
}

} // namespace
