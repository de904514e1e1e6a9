/*
 * Tests the script nodes that play sounds and push sound environments, using a recording fake in
 * place of the real sound manager. The fixture installs the fake globally, activates a node
 * definition through a run context, and then compares the recorded calls with the definition's
 * fields and the run's intensity. Instances that outlive their activation are dropped before the
 * manager is uninstalled, because stopping one calls back into it. The description tests work
 * without the fixture and cover reflected fields, defaults and an archive round trip.
 */
#include "engine/shared/script/node/effects/ScriptSoundNodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/reflect/ReflectedClass.h"
#include "core/reflect/ReflectedField.h"
#include "core/serialize/Archive.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/runtime/ScriptRuntimeFakes.h"

namespace {

using scriptruntime_test::RecordingHost;

constexpr InstanceID kObject = 0x0300000000000001ull;

// Each call is appended to a vector of its own kind, so tests index the vectors by order of
// activation. Handles and sound ids are incremented before use: the first environment handle is
// 101 and the first sound id 501.
struct FakeSoundManager final : ScriptSoundManager {
    std::uint32_t PushEnvironment(std::uint32_t environment, std::int32_t priority, float strength) override
    {
        pushed.push_back({environment, priority, strength});
        return ++nextHandle;
    }
    void RemoveEnvironment(std::uint32_t handle) override { removed.push_back(handle); }
    bool Play(SoundPlayRequest& request, std::uint32_t& soundId) override
    {
        played.push_back(request);
        // A refused play reports id 0 and uses up no id. The request is still recorded, since the
        // push above happens first, so a test of a refusal must not count played as sounds that
        // started.
        soundId = accept ? ++nextSound : 0;
        return accept;
    }
    bool Stop(std::uint32_t soundId) override
    {
        stopped.push_back(soundId);
        return true;
    }
    void AddEndListener(std::uint32_t soundId, SoundEndListener* listener) override
    {
        // The listener pointer is kept because the tests themselves call OnSoundEnded through it,
        // playing the manager's part when a sound ends.
        listeners.push_back({soundId, listener});
    }
    void RemoveEndListener(std::uint32_t soundId, SoundEndListener*) override { unlistened.push_back(soundId); }

    struct Pushed {
        std::uint32_t environment;
        std::int32_t priority;
        float strength;
    };
    // Copies of what was asked (the request's own count is the caller's business).
    struct Played {
        // Not explicit, so played.push_back(request) converts the request on the spot. The values
        // are copied, so later changes the caller makes to its request do not show up in the
        // record.
        Played(const SoundPlayRequest& r)
            : sound(r.sound), volume(r.volume), pitch(r.pitch), rampOut(r.rampOutTime), channel(r.channel),
              fireAndForget(r.fireAndForget), source(r.source)
        {
        }
        DID sound;
        float volume, pitch, rampOut;
        std::uint32_t channel;
        bool fireAndForget;
        SoundSourceSpec source;
    };
    std::vector<Pushed> pushed;
    std::vector<std::uint32_t> removed;
    std::vector<Played> played;
    std::vector<std::uint32_t> stopped;
    std::vector<std::pair<std::uint32_t, SoundEndListener*>> listeners;
    std::vector<std::uint32_t> unlistened;
    std::uint32_t nextHandle = 100;
    std::uint32_t nextSound = 500;
    bool accept = true;
};

// Linear search by name; the result is null when no field matches, so callers assert on it before
// they dereference it.
const ReflectedField* FieldNamed(const ReflectedClass* description, const char* name)
{
    for (std::uint32_t i = 0; i < description->GetFieldCount(); ++i)
        if (description->GetField(i)->GetName() == RefString(name)) return description->GetField(i);
    return nullptr;
}

// Holds up to two live instances, so that overlapping activations can be ended in an order the
// test chooses.
class SoundNodes : public testing::Test {
protected:
    void SetUp() override
    {
        object = world.Make(kObject);
        ASSERT_NE(nullptr, object);
        ScriptRunContext::Create(run, kObject, ScriptRunParams());
        SetScriptSoundManager(&manager);
        // Activation answers E_FAIL for InvalidDID, so each test starts with some other sound id.
        node.sif = 0x0A000010;
    }
    void TearDown() override
    {
        // Instances go before the manager is unset: stopping them removes their end listener or
        // environment handle through it.
        Drop(instance);
        Drop(second);
        SetScriptSoundManager(nullptr);
    }
    // Takes the pointer by reference and nulls it, so a test may drop an instance early and
    // TearDown then skips it. Stop runs before Release because it is the stop that makes the
    // instance undo what it asked of the manager.
    static void Drop(ScriptNodeInstance*& held)
    {
        if (held == nullptr) return;
        std::int32_t result = 0;
        held->Stop(&result, 0);
        held->Release();
        held = nullptr;
    }
    // Calls the definition's Activate directly. Passing withHost as false leaves the context
    // without a host, which provokes the refusal for that case.
    template <class Node> HRESULT Activate(Node& definition, ScriptNodeInstance*& out, bool withHost = true)
    {
        ScriptNodeContext context(nullptr, 0, nullptr, withHost ? &host : nullptr);
        context.definition = &definition;
        // Starts as a failure code, so an activation that forgets to set its result cannot pass
        // for S_OK.
        HRESULT result = E_NOTIMPL;
        definition.Activate(result, run, context, out);
        return result;
    }

    entitytest::ContainerWorld world;
    WorldEntity* object = nullptr;
    RecordingHost host;
    FakeSoundManager manager;
    ScriptRunContext::Holder run;
    SoundScriptNode node;
    ScriptNodeInstance* instance = nullptr;
    ScriptNodeInstance* second = nullptr;
};

TEST(SoundNodeDescriptions, theSoundNodeHasItsElevenFieldsAndDefaults)
{
    const ReflectedClass* description = SoundScriptNode::GetDescription();
    EXPECT_STREQ("SoundScriptNode", description->GetName().CStr());
    ASSERT_EQ(1u, description->GetBaseCount());
    EXPECT_STREQ("ScriptNode", description->GetBase(0, nullptr)->GetName().CStr());
    ASSERT_EQ(11u, description->GetFieldCount());
    const struct {
        const char* name;
        std::uint32_t id;
    } rows[] = {{"sif", 140},
                {"fireandforget", 707},
                {"MoveWithEntity", 467},
                {"UseCameraPosition", 1794},
                {"MinRandomDistance", 706},
                {"MaxRandomDistance", 466},
                {"Offset", 1103},
                {"Channel", 1258},
                {"RampOutTime", 236},
                {"Pitch", 1411},
                {"PitchVariance", 930}};
    // Rows are compared by index, so the order of the fields is checked along with their names and
    // ids. The test i != 0 below relies on sif being the first row.
    for (std::uint32_t i = 0; i < 11; ++i) {
        EXPECT_STREQ(rows[i].name, description->GetField(i)->GetName().CStr()) << i;
        EXPECT_EQ(rows[i].id, description->GetField(i)->GetId()) << rows[i].name;
        const bool optional = (description->GetField(i)->GetFlags() & DescribedClassBuilder::kOptionOptional) != 0;
        EXPECT_EQ(i != 0, optional) << rows[i].name << ": only sif is required";
    }
    const SoundScriptNode fresh;
    EXPECT_TRUE(fresh.fireAndForget);
    EXPECT_TRUE(fresh.moveWithEntity);
    EXPECT_FALSE(fresh.useCameraPosition);
    EXPECT_EQ(InvalidDID, fresh.sif);
    EXPECT_EQ(0u, fresh.channel);
    EXPECT_EQ(0.0f, fresh.minRandomDistance + fresh.maxRandomDistance + fresh.rampOutTime + fresh.pitch +
                        fresh.pitchVariance);
    // The run mode follows fireAndForget, which is true by default; the archive test shows that
    // clearing it gives kRunUntilStopped.
    EXPECT_EQ(SoundScriptNode::kRunCompletesItself, fresh.GetRunMode());
    // Preset to a non-empty text, so the check shows that GetDisplayText clears its argument and
    // does not merely leave it alone.
    RefString text("x");
    fresh.GetDisplayText(text);
    EXPECT_TRUE(text.IsEmpty());
}

TEST(SoundNodeDescriptions, theEnvironmentNodeRequiresBothFieldsAndShowsAnInvalidEnvironment)
{
    const ReflectedClass* description = SoundEnvironmentScriptNode::GetDescription();
    EXPECT_STREQ("SoundEnvironmentScriptNode", description->GetName().CStr());
    ASSERT_EQ(2u, description->GetFieldCount());
    const ReflectedField* environment = FieldNamed(description, "Environment");
    const ReflectedField* priority = FieldNamed(description, "EnvironmentPriority");
    ASSERT_NE(nullptr, environment);
    ASSERT_NE(nullptr, priority);
    EXPECT_EQ(543u, environment->GetId());
    EXPECT_EQ(1009u, priority->GetId());
    EXPECT_EQ(0u, environment->GetFlags() & DescribedClassBuilder::kOptionOptional);
    EXPECT_EQ(0u, priority->GetFlags() & DescribedClassBuilder::kOptionOptional);
    SoundEnvironmentScriptNode fresh;
    // A fresh node holds 26, and its display text is the invalid label checked at the end of this
    // test.
    EXPECT_EQ(26u, fresh.environment);
    EXPECT_EQ(0, fresh.environmentPriority);
    RefString text;
    fresh.GetDisplayText(text);
    EXPECT_STREQ("[Invalid Sound Environment]", text.CStr());
}

TEST(SoundNodeDescriptions, bothNodesTravelThroughTheArchiveAndTheRegistryMakesThem)
{
    RegisterScriptSoundNodeTypes();
    RegisterScriptNodeTypes();
    ScriptNodeDefinition* made = nullptr;
    ASSERT_TRUE(CreateScriptNode(SoundScriptNode::kTypeId, made));
    // The cast confirms that the type id is registered to the matching class, not just that
    // something was created.
    auto* sound = dynamic_cast<SoundScriptNode*>(made);
    ASSERT_NE(nullptr, sound);
    sound->sif = 0x0A000123;
    sound->fireAndForget = false;
    sound->offset = Vec3{1.0f, 2.0f, 3.0f};
    sound->pitchVariance = 0.25f;
    sound->channel = 4;

    MemoryArchive out;
    out.InitForWrite();
    sound->Serialize(out);
    ASSERT_FALSE(out.IsInError());
    const BufferSlice slice = out.GetWrittenSlice();
    // The written bytes are copied out, so the reader works from a buffer of its own and not from
    // the writer's.
    const std::vector<std::uint8_t> bytes(slice.GetData(), slice.GetData() + slice.GetLength());
    SoundScriptNode back;
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    back.Serialize(in);
    EXPECT_FALSE(in.IsInError());
    EXPECT_EQ(0x0A000123u, back.sif);
    EXPECT_FALSE(back.fireAndForget);
    EXPECT_EQ(3.0f, back.offset.z);
    EXPECT_EQ(0.25f, back.pitchVariance);
    EXPECT_EQ(4u, back.channel);
    EXPECT_EQ(SoundScriptNode::kRunUntilStopped, back.GetRunMode());
    // The created definition belongs to the caller, so it is deleted here before the same pointer
    // receives the second type.
    delete made;

    ASSERT_TRUE(CreateScriptNode(SoundEnvironmentScriptNode::kTypeId, made));
    auto* environment = dynamic_cast<SoundEnvironmentScriptNode*>(made);
    ASSERT_NE(nullptr, environment);
    // A negative priority shows that the sign survives the round trip.
    environment->environmentPriority = -5;
    MemoryArchive envOut;
    envOut.InitForWrite();
    environment->Serialize(envOut);
    const BufferSlice envSlice = envOut.GetWrittenSlice();
    const std::vector<std::uint8_t> envBytes(envSlice.GetData(), envSlice.GetData() + envSlice.GetLength());
    SoundEnvironmentScriptNode envBack;
    MemoryArchive envIn(BufferSlice(envBytes.data(), static_cast<std::uint32_t>(envBytes.size())));
    envBack.Serialize(envIn);
    EXPECT_FALSE(envIn.IsInError());
    EXPECT_EQ(-5, envBack.environmentPriority);
    delete made;
    // Registrations are global and this plain TEST has no fixture teardown, so they are reset here
    // for the tests that follow.
    ResetScriptTypeRegistries();
}

TEST_F(SoundNodes, aMaximumBelowTheMinimumPlaysAtTheMaximumAndFixesTheDefinition)
{
    node.minRandomDistance = 5.0f;
    node.maxRandomDistance = 2.0f;
    ASSERT_EQ(S_OK, Activate(node, instance));
    ASSERT_EQ(1u, manager.played.size());
    // Activation writes the corrected minimum back into the definition: a minimum of 5 over a
    // maximum of 2 becomes 2, which leaves 2 as the one possible distance.
    EXPECT_EQ(2.0f, node.minRandomDistance);
    const Vec3 at = manager.played[0].source.position;
    // The length of the position is compared and not its direction, with a small tolerance for
    // rounding.
    EXPECT_NEAR(2.0f, std::sqrt(at.x * at.x + at.y * at.y + at.z * at.z), 1e-4f);
    EXPECT_EQ(kObject, manager.played[0].source.entity);
    EXPECT_TRUE(manager.played[0].source.moveWithEntity);

    // Negative distances are raised to 0, in the definition as well, so the source lies exactly at
    // the offset and z can be compared without a tolerance.
    node.minRandomDistance = -1.0f;
    node.maxRandomDistance = -3.0f;
    node.offset = Vec3{0.0f, 0.0f, 7.0f};
    ASSERT_EQ(S_OK, Activate(node, instance));
    EXPECT_EQ(0.0f, node.minRandomDistance);
    EXPECT_EQ(0.0f, node.maxRandomDistance);
    EXPECT_EQ(7.0f, manager.played[1].source.position.z) << "the offset alone";
}

TEST_F(SoundNodes, pitchIsHalfOfPitchPlusTwoAndFlooredOnlyWithAVariance)
{
    node.pitch = -3.0f;
    EXPECT_FLOAT_EQ(-0.5f, node.ComputePitch(1.0f)) << "no variance, no floor";
    node.pitchVariance = 0.1f;
    // The base is (-3 + 2) / 2 = -0.5, and a variance of 0.1 moves it to -0.6 or -0.4. Both lie
    // below the floor, so both give 0.01.
    EXPECT_FLOAT_EQ(0.01f, node.ComputePitch(-1.0f));
    EXPECT_FLOAT_EQ(0.01f, node.ComputePitch(1.0f));
    node.pitch = 0.0f;
    // The variance is added after the halving: (0 + 2) / 2 + 0.1 * 0.5 = 1.05. Adding it to the
    // pitch first would give 1.025.
    EXPECT_FLOAT_EQ(1.05f, node.ComputePitch(0.5f));
    node.pitchVariance = 0.1f;
    node.pitch = -3.0f;
    ASSERT_EQ(S_OK, Activate(node, instance));
    ASSERT_EQ(1u, manager.played.size());
    // Activation makes its own draw, so the exact pitch is unknown here and the floor alone is
    // checked.
    EXPECT_GE(manager.played[0].pitch, 0.01f);
}

TEST_F(SoundNodes, volumeComesFromTheRunOrTheMultiplierAndIsClamped)
{
    run->SetIntensity(0.4f);
    node.rampOutTime = 1.5f;
    node.channel = 3;
    ASSERT_EQ(S_OK, Activate(node, instance));
    // From here on the volume comes from the node's own multiplier and no longer from the run: 3
    // is clamped to 1 and -2 to 0.
    node.SetUseParentIntensity(false);
    node.SetIntensityMultiplier(3.0f);
    ASSERT_EQ(S_OK, Activate(node, instance));
    node.SetIntensityMultiplier(-2.0f);
    // A fire-and-forget sound at volume 0 would be dropped before reaching the manager. The kept
    // one is requested, and it leaves an instance for TearDown to drop.
    node.fireAndForget = false;
    ASSERT_EQ(S_OK, Activate(node, instance));
    ASSERT_EQ(3u, manager.played.size());
    EXPECT_FLOAT_EQ(0.4f, manager.played[0].volume);
    EXPECT_EQ(1.0f, manager.played[1].volume);
    EXPECT_EQ(0.0f, manager.played[2].volume) << "a kept sound plays even silent";
    EXPECT_EQ(1.5f, manager.played[0].rampOut);
    EXPECT_EQ(3u, manager.played[0].channel);
    EXPECT_EQ(0x0A000010u, manager.played[0].sound);
}

TEST_F(SoundNodes, aQuietFireAndForgetSoundPlaysNothingAndNoneKeepsAnInstance)
{
    // 0.004 and 0.006 lie on either side of the loudness a fire-and-forget sound needs. Being too
    // quiet is no error: the result is S_OK both times.
    run->SetIntensity(0.004f);
    EXPECT_EQ(S_OK, Activate(node, instance));
    EXPECT_TRUE(manager.played.empty());
    EXPECT_EQ(nullptr, instance);
    run->SetIntensity(0.006f);
    EXPECT_EQ(S_OK, Activate(node, instance));
    EXPECT_EQ(1u, manager.played.size());
    EXPECT_EQ(nullptr, instance);
}

TEST_F(SoundNodes, aKeptSoundLivesUntilItsOwnSoundEnds)
{
    node.fireAndForget = false;
    ASSERT_EQ(S_OK, Activate(node, instance));
    auto* kept = dynamic_cast<SoundScriptInstance*>(instance);
    ASSERT_NE(nullptr, kept);
    ASSERT_EQ(1u, manager.listeners.size());
    EXPECT_EQ(kept->GetSoundId(), manager.listeners[0].first);
    // The instance compares the ended id with its own, so 502 must leave the instance of sound 501
    // running.
    manager.listeners[0].second->OnSoundEnded(kept->GetSoundId() + 1);
    EXPECT_FALSE(kept->IsStopped()) << "another sound's end";
    manager.listeners[0].second->OnSoundEnded(kept->GetSoundId());
    EXPECT_TRUE(kept->IsStopped());
    // Stopping the instance asks the manager to stop the sound once, although the manager has just
    // reported its end.
    ASSERT_EQ(1u, manager.stopped.size());
    EXPECT_EQ(S_OK, kept->GetStopResult());
    // Read before Drop, which releases the instance. Drop also stops it a second time, and still
    // just one listener removal is recorded.
    const std::uint32_t id = kept->GetSoundId();
    Drop(instance);
    ASSERT_EQ(1u, manager.unlistened.size());
    EXPECT_EQ(id, manager.unlistened[0]);

    // When the manager refuses, activation still answers S_OK, so callers must look at the
    // instance to know whether a sound is kept.
    manager.accept = false;
    EXPECT_EQ(S_OK, Activate(node, instance));
    EXPECT_EQ(nullptr, instance) << "a refused sound keeps nothing";
}

TEST_F(SoundNodes, refusalsComeBeforeAnythingPlays)
{
    EXPECT_EQ(E_INVALIDARG, Activate(node, instance, false));
    node.sif = InvalidDID;
    EXPECT_EQ(E_FAIL, Activate(node, instance));
    node.sif = 0x0A000010;
    ScriptRunContext::Create(run, 0x0300000000000077ull, ScriptRunParams());
    EXPECT_EQ(E_INVALIDARG, Activate(node, instance)) << "not in the world";
    ScriptRunContext::Create(run, kObject, ScriptRunParams());
    // The flag turns a fire-and-forget node into a no-op answered with S_FALSE, which is not a
    // failure code.
    run->GetParams().flags |= SoundScriptNode::kRunFlagNoOneShots;
    EXPECT_EQ(S_FALSE, Activate(node, instance));
    // A kept sound is not held back by that flag, so activation gets as far as the manager and
    // fails with E_UNEXPECTED because none is installed.
    node.fireAndForget = false;
    SetScriptSoundManager(nullptr);
    EXPECT_EQ(E_UNEXPECTED, Activate(node, instance));
    EXPECT_TRUE(manager.played.empty());
    EXPECT_EQ(nullptr, instance);
}

TEST_F(SoundNodes, overlappingEnvironmentsEachRemoveTheirOwnHandle)
{
    SoundEnvironmentScriptNode cave;
    cave.environment = 8;
    cave.environmentPriority = 2;
    SoundEnvironmentScriptNode hall;
    hall.environment = 4;
    // The run's intensity becomes the strength of the pushed environment.
    run->SetIntensity(0.75f);
    ASSERT_EQ(S_OK, Activate(cave, instance));
    ASSERT_EQ(S_OK, Activate(hall, second));
    ASSERT_EQ(2u, manager.pushed.size());
    EXPECT_EQ(8u, manager.pushed[0].environment);
    EXPECT_EQ(2, manager.pushed[0].priority);
    EXPECT_EQ(0.75f, manager.pushed[0].strength);
    const auto* first = dynamic_cast<SoundEnvironmentInstance*>(instance);
    const auto* other = dynamic_cast<SoundEnvironmentInstance*>(second);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, other);
    const std::uint32_t secondHandle = other->GetHandle();
    // The hall was pushed second and goes first. Its own handle, 102, must be removed while the
    // cave's, 101, stays until the cave's instance is dropped.
    Drop(second);
    ASSERT_EQ(1u, manager.removed.size());
    EXPECT_EQ(secondHandle, manager.removed[0]);
    const std::uint32_t firstHandle = first->GetHandle();
    Drop(instance);
    ASSERT_EQ(2u, manager.removed.size());
    EXPECT_EQ(firstHandle, manager.removed[1]);

    SetScriptSoundManager(nullptr);
    EXPECT_EQ(E_UNEXPECTED, Activate(cave, instance));
    EXPECT_EQ(nullptr, instance);
}

} // namespace
