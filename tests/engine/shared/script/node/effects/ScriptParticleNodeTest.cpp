/*
 * Checks the script node that starts a particle system: its fields and archive form, its texts,
 * when an activation starts, drops or refuses a system, and what the held instance does
 * afterwards. ParticleData stores an endless and a finite description, and that difference decides
 * whether a normal start leaves an instance behind. The ParticleNode fixture registers a recording
 * fake of the particle effects. An endless system gets a handle there and an instance that listens
 * for its events, starts the children behind its flow ports and ends the system on Stop.
 */
#include "engine/shared/script/node/effects/ScriptParticleNode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "core/reflect/ReflectedClass.h"
#include "core/reflect/ReflectedField.h"
#include "core/serialize/Archive.h"
#include "engine/shared/database/support/MemoryFileStore.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/script/desc/PSDescRecord.h"
#include "engine/shared/script/node/ScriptNodeFixture.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/runtime/ScriptRuntimeFakes.h"

namespace {

using scriptruntime_test::RecordingHost;

constexpr InstanceID kEmitting = 0x0300000000000001ull;
constexpr DID kLooping = 0x39000001;
constexpr DID kFinite = 0x39000002;
// Not loaded: a missing object ends by itself.
constexpr DID kFork = 0x39000003;

// The two stored descriptions: one with a physics duration runs until stopped, one whose only
// emitter has a time limit ends by itself.
class ParticleData {
public:
    // In the given store of an installed cache, or in a cache of its own.
    explicit ParticleData(dbtest::MemoryFileStore* shared = nullptr) : m_store(shared != nullptr ? *shared : m_own)
    {
        dbtest::EnsureEngineRegistry();
        if (shared == nullptr) m_cache = new dbtest::TestDBCache(m_own);
        RegisterParticleDescriptionType();
        Put(kLooping, 3.0f, 0.0f);
        Put(kFinite, 0.0f, 1.0f);
    }
    ~ParticleData()
    {
        // A null m_cache means the store was shared; the cache then belongs to someone else and
        // must be left alone.
        if (m_cache == nullptr) return;
        m_cache->ReleaseAll();
        m_cache->ReleaseTypeCaches();
        m_cache->Release();
    }

private:
    void Put(DID did, float physics, float timeLimit)
    {
        auto* record = new PSDescRecord();
        record->SetDID(did);
        record->desc.PhysicsDuration = physics;
        // A limit of 0 adds no emitter at all, so kLooping is stored with an empty emitter list
        // and kFinite with one emitter limited to 1.
        if (timeLimit > 0.0f) {
            PEmitterDesc emitter;
            emitter.TimeLimit = timeLimit;
            record->desc.Emitters.push_back(emitter);
        }
        m_store.Put(did, dbtest::WriteObject(*record));
        // The store was given serialized bytes, not the record, so the record can be released at
        // once.
        record->Release();
    }
    dbtest::MemoryFileStore m_own;
    dbtest::MemoryFileStore& m_store;
    dbtest::TestDBCache* m_cache = nullptr;
};

// Records the requests and hands out handles that count up from 11, as nextHandle starts at 10 and
// is raised before use.
struct FakeParticleEffects final : ScriptParticleEffects {
    HRESULT StartAttached(InstanceID object, const ParticleStartSettings& settings, std::uint32_t& handle) override
    {
        started.push_back({object, settings});
        // The request is logged before it is refused, and handle stays untouched. Bone 0 is
        // exempt, so missingBone affects just the nodes that name a bone.
        if (missingBone && settings.bone != 0) return S_FALSE;
        handle = ++nextHandle;
        return S_OK;
    }
    HRESULT Drop(InstanceID object, const ParticleStartSettings& settings) override
    {
        dropped.push_back({object, settings});
        // The node does not pass this failure on: the test for dropped systems gets S_OK from its
        // activation despite E_FAIL here.
        return E_FAIL;
    }
    HRESULT End(InstanceID, std::uint32_t handle) override
    {
        ended.push_back(handle);
        // Notes at the moment of the end whether a listener is still registered; a look at the map
        // afterwards could not tell which of the two calls came first.
        endedWhileListening.push_back(listeners.count(handle) != 0);
        return S_OK;
    }
    HRESULT ListenForEvents(InstanceID, std::uint32_t handle, ParticleScriptInstance* listener) override
    {
        // A null listener takes the registration off. The map holds plain pointers without a
        // reference, so an instance has to unregister before it is destroyed.
        if (listener == nullptr)
            listeners.erase(handle);
        else
            listeners[handle] = listener;
        return S_OK;
    }
    struct Start {
        InstanceID object;
        ParticleStartSettings settings;
    };
    std::vector<Start> started;
    std::vector<Start> dropped;
    std::vector<std::uint32_t> ended;
    std::vector<bool> endedWhileListening;
    std::map<std::uint32_t, ParticleScriptInstance*> listeners;
    std::uint32_t nextHandle = 10;
    bool missingBone = false;
};

std::vector<std::uint8_t> WriteNode(ParticleScriptNode& node)
{
    MemoryArchive out;
    out.InitForWrite();
    node.Serialize(out);
    // EXPECT is used because gtest's fatal assertions need a function that returns void.
    EXPECT_FALSE(out.IsInError());
    const BufferSlice slice = out.GetWrittenSlice();
    // The bytes are copied because the slice refers to memory of an archive that ends with this
    // function.
    return std::vector<std::uint8_t>(slice.GetData(), slice.GetData() + slice.GetLength());
}

class ParticleNode : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, world.Make(kEmitting));
        ScriptRunContext::Create(run, kEmitting, ScriptRunParams());
        SetScriptParticleEffects(&effects);
    }
    void TearDown() override
    {
        // A test that releases the instance itself has to set it to null, or it would be stopped
        // and released a second time here. The stop comes before the effects are unregistered, so
        // the instance can still end its system through the fake.
        if (instance != nullptr) {
            std::int32_t result = 0;
            instance->Stop(&result, 0);
            instance->Release();
        }
        SetScriptParticleEffects(nullptr);
    }
    // Writes into the fixture's instance without clearing it first, so a test must release a held
    // instance before it activates another, or the old one is lost.
    HRESULT Activate(ParticleScriptNode& node)
    {
        ScriptNodeContext context(nullptr, 0, nullptr, &host);
        context.definition = &node;
        HRESULT result = E_NOTIMPL;
        node.Activate(result, run, context, instance);
        return result;
    }

    // Members are built in the order of declaration, and data writes into this world's store, so
    // world has to come first.
    entitytest::ContainerWorld world;
    // In the store of the entity world's cache.
    ParticleData data{&world.world.properties.store};
    RecordingHost host;
    FakeParticleEffects effects;
    ScriptRunContext::Holder run;
    ScriptNodeInstance* instance = nullptr;
};

TEST(ParticleNodeDescription, aNewNodeHasTheDefaultsAndFifteenFieldsAndNoGameDataLeavesNoRedirect)
{
    ParticleScriptNode::ForgetRedirectDefault();
    const ParticleScriptNode node;
    EXPECT_TRUE(node.shouldFade);
    EXPECT_EQ(40.0f, node.farFadeMinDistance);
    EXPECT_EQ(60.0f, node.farFadeMaxDistance);
    EXPECT_EQ(0.0f, node.closeFadeMinDistance + node.closeFadeMaxDistance);
    EXPECT_FALSE(node.drop || node.removeRotation || node.spawnOnWater || node.immediateDisposal);
    EXPECT_EQ(InvalidDID, node.GetPSDesc());
    EXPECT_EQ(InvalidDID, node.GetForkPSDesc());
    // 255 stands for an endless state that is not known; a node whose description is found to be
    // endless reports 1.
    EXPECT_EQ(255u, node.GetEndless());
    EXPECT_EQ(0u, node.redirectProperty);
    RefString text;
    node.GetDisplayText(text);
    EXPECT_STREQ("[Invalid File]", text.CStr());

    const ReflectedClass* description = ParticleScriptNode::GetDescription();
    EXPECT_STREQ("ParticleScriptNode", description->GetName().CStr());
    // This has to be fatal, since the loop below indexes fifteen fields and would run past a
    // shorter list.
    ASSERT_EQ(15u, description->GetFieldCount());
    // Names and ids are matched with the fields by index, so their order counts. ForkPSDesc
    // directly after PSDesc is also what the archive test relies on when it patches the bytes.
    const char* names[] = {"PSDesc",
                           "ForkPSDesc",
                           "ShouldFade",
                           "FarFadeMinDistance",
                           "FarFadeMaxDistance",
                           "CloseFadeMinDistance",
                           "CloseFadeMaxDistance",
                           "Holding",
                           "Bone",
                           "BoneOffset",
                           "Drop",
                           "RemoveRotation",
                           "SpawnOnWater",
                           "ImmediateDisposal",
                           "RedirectProperty"};
    const std::uint32_t ids[] = {625, 2076, 2096, 2097, 2098, 2099, 2100, 324, 68, 542, 1640, 323, 1410, 929, 2808};
    for (std::uint32_t i = 0; i < 15; ++i) {
        EXPECT_STREQ(names[i], description->GetField(i)->GetName().CStr());
        EXPECT_EQ(ids[i], description->GetField(i)->GetId()) << names[i];
    }
}

TEST(ParticleNodeDescription, theTwoDescriptionsExcludeEachOtherAndForgetTheEndlessState)
{
    SetScriptParticleEffects(nullptr);
    ParticleScriptNode node;
    node.SetForkPSDesc(kFork);
    // Setting a valid id clears the other field: here kLooping replaces kFork, and setting kFork
    // again then removes kLooping.
    node.SetPSDesc(kLooping);
    EXPECT_EQ(InvalidDID, node.GetForkPSDesc());
    EXPECT_EQ(kLooping, node.GetEffectiveDescription().did);
    node.SetForkPSDesc(kFork);
    EXPECT_EQ(InvalidDID, node.GetPSDesc());
    node.SetPSDesc(InvalidDID);
    EXPECT_EQ(kFork, node.GetForkPSDesc()) << "an invalid id clears nothing";
    EXPECT_EQ(kFork, node.GetEffectiveDescription().did);
}

TEST(ParticleNodeDescription, theArchiveCarriesTheEndlessByteAndKeepsOneDescription)
{
    // Makes the description of kLooping loadable, so the node can work out that it is endless and
    // write 1 as its last byte.
    ParticleData data;
    ParticleScriptNode looping;
    looping.SetPSDesc(kLooping);
    looping.drop = true;
    const std::vector<std::uint8_t> bytes = WriteNode(looping);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(1u, bytes.back()) << "the endless state follows the fields";

    ParticleScriptNode back;
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    back.Serialize(in);
    EXPECT_FALSE(in.IsInError());
    EXPECT_EQ(kLooping, back.GetPSDesc());
    EXPECT_TRUE(back.drop);
    EXPECT_EQ(1u, back.GetEndless());

    ParticleScriptNode none;
    EXPECT_EQ(255u, WriteNode(none).back());

    // Both ids stored (written by hand): the reader keeps PSDesc.
    ParticleScriptNode both;
    both.SetPSDesc(kFinite);
    std::vector<std::uint8_t> patched = WriteNode(both);
    // ForkPSDesc is stored right after the four bytes of PSDesc.
    std::size_t at = 0;
    // Finds PSDesc by its value. The eight bytes leave room for that id and for the four after it
    // that get overwritten. If the id is not found, the loop ends with at + 8 past the size, and
    // the assertion stops the test before the copy.
    while (at + 8 <= patched.size() && std::memcmp(patched.data() + at, &kFinite, 4) != 0)
        ++at;
    ASSERT_LE(at + 8, patched.size());
    const DID fork = kFork;
    std::memcpy(patched.data() + at + 4, &fork, 4);
    ParticleScriptNode read;
    MemoryArchive patchedIn(BufferSlice(patched.data(), static_cast<std::uint32_t>(patched.size())));
    read.Serialize(patchedIn);
    EXPECT_EQ(kFinite, read.GetPSDesc());
    EXPECT_EQ(InvalidDID, read.GetForkPSDesc());

    ParticleScriptNode target;
    ASSERT_TRUE(looping.CopyTo(&target));
    EXPECT_EQ(1u, target.GetEndless());
    EXPECT_EQ(kLooping, target.GetPSDesc());

    // A cut archive: the fields fail, the byte is not taken over.
    ParticleScriptNode cut;
    // Three bytes cannot hold even one four-byte id, so reading fails early. The full archive ends
    // in 1, yet the node stays at the 255 it was made with.
    MemoryArchive shortIn(BufferSlice(bytes.data(), 3));
    cut.Serialize(shortIn);
    EXPECT_TRUE(shortIn.IsInError());
    EXPECT_EQ(255u, cut.GetEndless());
}

TEST_F(ParticleNode, displayTextsMarkLoopingAndDroppedSystems)
{
    ParticleScriptNode node;
    node.SetPSDesc(kLooping);
    RefString text;
    node.GetDisplayText(text);
    EXPECT_STREQ("[P] ", text.CStr());
    EXPECT_EQ(ParticleScriptNode::kRunUntilStopped, node.GetRunMode());
    // The description is still the endless one; with drop set its "[P] " prefix goes, in line with
    // an activation that leaves no instance.
    node.drop = true;
    node.GetDisplayText(text);
    EXPECT_TRUE(text.IsEmpty());
    // drop is still true here, so a finite description shows "[L] " on a dropped node as well.
    node.SetPSDesc(kFinite);
    node.GetDisplayText(text);
    EXPECT_STREQ("[L] ", text.CStr());
    EXPECT_EQ(ParticleScriptNode::kRunCompletesItself, node.GetRunMode());
}

TEST_F(ParticleNode, faintOrRestrictedRunsStartNoFiniteSystem)
{
    ParticleScriptNode node;
    // No description at all is a failure, while the S_FALSE answers below mean there is one but
    // this run does not start it.
    EXPECT_EQ(E_FAIL, Activate(node));
    node.SetPSDesc(kFinite);
    // 0.0002 is still too faint and 0.00021 starts, so the limit lies at or just above 0.0002.
    run->SetIntensity(0.0002f);
    EXPECT_EQ(S_FALSE, Activate(node));
    EXPECT_TRUE(effects.started.empty());
    run->SetIntensity(0.00021f);
    EXPECT_EQ(S_OK, Activate(node));
    ASSERT_EQ(1u, effects.started.size());
    EXPECT_EQ(nullptr, instance) << "a finite system keeps no instance";
    EXPECT_FLOAT_EQ(0.00021f, effects.started[0].settings.intensity);
    // Back to full intensity, so the next S_FALSE can come from the flag alone.
    run->SetIntensity(1.0f);
    run->GetParams().flags |= ParticleScriptNode::kRunFlagNoTransients;
    EXPECT_EQ(S_FALSE, Activate(node));

    ParticleScriptNode looping;
    looping.SetPSDesc(kLooping);
    // The flag set above is still on the run, so neither it nor the faint intensity holds an
    // endless system back.
    run->SetIntensity(0.0001f);
    EXPECT_EQ(S_OK, Activate(looping)) << "an endless system starts whatever the intensity";
    EXPECT_NE(nullptr, instance);
}

TEST_F(ParticleNode, aDroppedSystemAnswersOkWithoutAnInstance)
{
    ParticleScriptNode node;
    node.SetPSDesc(kLooping);
    node.drop = true;
    EXPECT_EQ(S_OK, Activate(node));
    EXPECT_EQ(nullptr, instance);
    ASSERT_EQ(1u, effects.dropped.size());
    EXPECT_EQ(kEmitting, effects.dropped[0].object);
    EXPECT_TRUE(effects.started.empty());
}

TEST_F(ParticleNode, anAttachedEndlessSystemIsEndedByItsInstance)
{
    ParticleScriptNode node;
    node.SetPSDesc(kLooping);
    node.bone = 3;
    node.boneOffset = Vec3{0.0f, 1.0f, 0.0f};
    ASSERT_EQ(S_OK, Activate(node));
    auto* held = dynamic_cast<ParticleScriptInstance*>(instance);
    ASSERT_NE(nullptr, held);
    ASSERT_EQ(1u, effects.started.size());
    EXPECT_EQ(kEmitting, effects.started[0].object);
    EXPECT_EQ(3u, effects.started[0].settings.bone);
    EXPECT_EQ(1.0f, effects.started[0].settings.boneOffset.y);
    EXPECT_EQ(kLooping, effects.started[0].settings.description.did);
    std::int32_t result = 0;
    held->Stop(&result, 0);
    ASSERT_EQ(1u, effects.ended.size());
    EXPECT_EQ(held->GetHandle(), effects.ended[0]);
    instance->Release();
    instance = nullptr;

    // The node still names bone 3, so the fake refuses the start; the node passes S_FALSE on and
    // makes no instance.
    effects.missingBone = true;
    EXPECT_EQ(S_FALSE, Activate(node)) << "the model lacks the bone";
    EXPECT_EQ(nullptr, instance);

    SetScriptParticleEffects(nullptr);
    ParticleScriptNode other;
    other.SetPSDesc(kFinite);
    EXPECT_EQ(E_UNEXPECTED, Activate(other)) << "no effect component";
}

namespace {

// A global, because the leaves are given a plain function pointer, which can carry no state of its
// own.
int g_eventChildren = 0;

void CountEventChild(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                     ScriptNodeInstance*& instance)
{
    ++g_eventChildren;
    // A real instance is handed out, so the parent has something to hold and ChildCount can be
    // checked.
    instance = new ScriptNodeInstance(run, context);
    result = S_OK;
}

} // namespace

TEST_F(ParticleNode, anEventOfTheHeldSystemStartsTheChildrenBehindTheFlowPorts)
{
    auto* node = new ParticleScriptNode();
    node->SetPSDesc(kLooping);
    nodetest::Held tree(nodetest::Node(node));
    // The node makes plain ports, as the run-time does for such a kind.
    ASSERT_TRUE(tree.node->AddChildPort(kScriptPortFlow, new ScriptPort(kScriptPortFlow),
                                        {nodetest::Leaf(5, &CountEventChild), nodetest::Leaf(6, &CountEventChild)}));
    ScriptNodeContext context(nullptr, 0, nullptr, &host);
    // The flow ports are reached through the tree node, which the fixture's Activate does not set;
    // hence the context is built by hand here.
    context.treeNode.Assign(tree.node);
    context.definition = node;
    HRESULT result = E_NOTIMPL;
    node->Activate(result, run, context, instance);
    ASSERT_EQ(S_OK, result);
    auto* held = dynamic_cast<ParticleScriptInstance*>(instance);
    ASSERT_NE(nullptr, held);
    EXPECT_TRUE(held->HoldsSystem());
    // Zeroed after the activation, so the count covers events alone: 2 after the first and 4 after
    // the second.
    g_eventChildren = 0;
    // The event count is shared between nodes and tests, so the check below uses the difference.
    const std::uint64_t before = GetParticleNodeCounts().events;
    EXPECT_EQ(S_OK, held->OnParticleEvent());
    EXPECT_EQ(2, g_eventChildren) << "both children of the port start";
    EXPECT_EQ(2u, held->ChildCount());
    EXPECT_EQ(before + 1, GetParticleNodeCounts().events);
    EXPECT_EQ(S_OK, held->OnParticleEvent()) << "every event starts them again";
    EXPECT_EQ(4, g_eventChildren);

    // A stopped instance holds no system: an event that still arrives starts nothing.
    std::int32_t stopped = 0;
    held->Stop(&stopped, 0);
    EXPECT_FALSE(held->HoldsSystem());
    EXPECT_EQ(S_FALSE, held->OnParticleEvent());
    EXPECT_EQ(4, g_eventChildren);
    instance->Release();
    instance = nullptr;

    // Without flow ports an event has nothing to start.
    ParticleScriptNode bare;
    bare.SetPSDesc(kLooping);
    // Activated without a tree node, so there are no ports: the event answers S_FALSE although the
    // system is held.
    ASSERT_EQ(S_OK, Activate(bare));
    auto* alone = dynamic_cast<ParticleScriptInstance*>(instance);
    ASSERT_NE(nullptr, alone);
    EXPECT_EQ(S_FALSE, alone->OnParticleEvent());
}

TEST_F(ParticleNode, aHeldInstanceListensForItsSystemsEventsUntilItStopsOrGoes)
{
    ParticleScriptNode node;
    node.SetPSDesc(kLooping);
    ASSERT_EQ(S_OK, Activate(node));
    auto* held = dynamic_cast<ParticleScriptInstance*>(instance);
    ASSERT_NE(nullptr, held);
    ASSERT_EQ(1u, effects.listeners.size());
    EXPECT_EQ(held, effects.listeners[held->GetHandle()]) << "registered under its system's handle";
    std::int32_t stopped = 0;
    held->Stop(&stopped, 0);
    EXPECT_TRUE(effects.listeners.empty());
    ASSERT_EQ(1u, effects.endedWhileListening.size());
    EXPECT_FALSE(effects.endedWhileListening[0]) << "off the system before it ends";
    instance->Release();
    instance = nullptr;

    // An instance that goes without a stop takes itself off too: the system may outlive it.
    ASSERT_EQ(S_OK, Activate(node));
    ASSERT_EQ(1u, effects.listeners.size());
    // There is no Stop here: giving up the last reference has to unregister the listener by
    // itself, or the effects would keep a pointer to a destroyed instance.
    instance->Release();
    instance = nullptr;
    EXPECT_TRUE(effects.listeners.empty());
}

TEST_F(ParticleNode, anObjectOutsideTheWorldGivesNoSystem)
{
    // Replaces the fixture's run with one for an id that was not made in the world. The node
    // answers E_POINTER without asking the effects for a start.
    ScriptRunContext::Create(run, 0x0300000000000077ull, ScriptRunParams());
    ParticleScriptNode node;
    node.SetPSDesc(kFinite);
    EXPECT_EQ(E_POINTER, Activate(node));
    EXPECT_TRUE(effects.started.empty());
}

TEST(ParticleNodeRegistry, theRegistryMakesTheParticleNode)
{
    RegisterScriptParticleNodeTypes();
    RegisterScriptNodeTypes();
    ScriptNodeDefinition* made = nullptr;
    ASSERT_TRUE(CreateScriptNode(ParticleScriptNode::kTypeId, made));
    EXPECT_NE(nullptr, dynamic_cast<ParticleScriptNode*>(made));
    // The created node belongs to the caller and is deleted directly.
    delete made;
    // Clears the registrations made above, so later tests do not depend on them.
    ResetScriptTypeRegistries();
}

} // namespace
