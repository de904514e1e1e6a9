/*
 * Checks the camera shake and cinematic camera nodes against a fake camera set and a fake user
 * interface that log what they are told. The fixture places one entity, puts the camera at a
 * chosen distance from it and activates a node in a run with a given intensity and flags. Shakes
 * are judged by their strength, their envelope and the balance of references taken and given back.
 * Cinematic cameras are judged by the pairing of push with pop and of hiding the interface with
 * showing it again. Two tests without the fixture cover defaults, display text and copying.
 */
#include "engine/shared/script/node/effects/ScriptCameraNodes.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/pfile/PFileNode.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/script/desc/BufferArchive.h"
#include "engine/shared/script/desc/DescribedText.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"
#include "engine/shared/script/runtime/ScriptRunContext.h"
#include "engine/shared/script/runtime/ScriptRuntimeFakes.h"

namespace {

constexpr InstanceID kShaker = 0x0200000000000051ull;

// Stands in for the game's cameras. The three switches let a test take away the active camera or
// make a push or pop fail, and the lists keep each request in order.
class FakeCameras final : public ScriptCameraSet {
public:
    bool GetActiveCameraPosition(Position& out) override
    {
        if (!active) return false;
        out = camera;
        return true;
    }
    // Adding a shake hands the caller a reference that must be given back through ReleaseShake.
    // The handle is the new list size, so the first one is 1.
    Handle AddShake(const ScriptCameraShake& shake) override
    {
        shakes.push_back(shake);
        ++live;
        ++references;
        return shakes.size();
    }
    // Removing a shake and giving up the reference are separate calls, so a test can tell a shake
    // that was cut off from one merely let go.
    void RemoveShake(Handle shake) override { removed.push_back(shake); }
    void ReleaseShake(Handle) override { --references; }
    std::int32_t PushCameraState(const CameraStateParams& state) override
    {
        // State ids start at 1, which lets 0 report a failed push. Nothing is recorded in that
        // case.
        if (!pushWorks) return 0;
        pushed.push_back(state);
        return static_cast<std::int32_t>(pushed.size());
    }
    bool PopCameraState(std::int32_t state) override
    {
        // The request is logged even when it is about to fail, so a test can see that the pop was
        // tried.
        popped.push_back(state);
        return popWorks;
    }
    bool active = true;
    bool pushWorks = true;
    bool popWorks = true;
    Position camera;
    std::vector<ScriptCameraShake> shakes;
    std::vector<Handle> removed;
    int live = 0;
    int references = 0;
    std::vector<CameraStateParams> pushed;
    std::vector<std::int32_t> popped;
};

class FakeInterface final : public ScriptUserInterface {
public:
    // Keeps the arguments in order: false for a request to hide, true for a request to show.
    void ShowUserInterface(bool show) override { calls.push_back(show); }
    std::vector<bool> calls;
};

class CameraNodes : public testing::Test {
protected:
    void SetUp() override
    {
        entity = world.Make(kShaker);
        ASSERT_NE(nullptr, entity);
        // A fixed spot at (10, 10) in block (1, 1), from which CameraAt measures its distances.
        physicstest::PhysicsTestWorld::Physics(entity)->currentPosition =
            physicstest::PhysicsTestWorld::Outdoor(1, 1, 10.0f, 10.0f);
        SetScriptCameraSet(&cameras);
        SetScriptUserInterface(&ui);
    }
    void TearDown() override
    {
        // Both services hold plain pointers to fixture members and must let go of them before
        // those are destroyed.
        SetScriptCameraSet(nullptr);
        SetScriptUserInterface(nullptr);
    }
    // The camera this far east of the entity.
    void CameraAt(float distance)
    {
        // Only the x coordinate moves, so the distance between camera and entity is exactly the
        // argument: 25 puts the camera at x = 35, with y still 10.
        cameras.camera = physicstest::PhysicsTestWorld::Outdoor(1, 1, 10.0f + distance, 10.0f);
    }
    // The result starts as E_FAIL, a code that none of these tests expects, so the S_OK, S_FALSE
    // and E_UNEXPECTED they check must come from Activate. An instance handed back belongs to the
    // caller.
    HRESULT Run(ScriptNode& node, ScriptNodeInstance*& instance, float intensity = 1.0f, std::uint32_t flags = 0)
    {
        ScriptRunParams params;
        params.intensity = intensity;
        params.flags = flags;
        ScriptRunContext::Holder run;
        ScriptRunContext::Create(run, kShaker, params);
        ScriptNodeContext context(nullptr, 0, nullptr, &host);
        context.definition = &node;
        HRESULT result = E_FAIL;
        instance = nullptr;
        node.Activate(result, run, context, instance);
        return result;
    }
    physicstest::PhysicsTestWorld world;
    WorldEntity* entity = nullptr;
    FakeCameras cameras;
    FakeInterface ui;
    scriptruntime_test::RecordingHost host;
};

// Strength is the run's intensity times (max - distance) / (max - min), held at full strength
// inside the minimum. At 25 with intensity 2 that is 2 * (40 - 25) / (40 - 10) = 1.
TEST_F(CameraNodes, aShakeWeakensWithTheCamerasDistance)
{
    CameraShakeScriptNode shake;
    struct Case {
        float distance;
        float intensity;
        bool made;
        float strength;
    };
    const Case cases[] = {
        {25.0f, 2.0f, true, 1.0f},   // halfway between 10 and 40: half of the run's intensity
        {10.0f, 1.0f, true, 1.0f},   // at MinDistance: full strength
        {3.0f, 0.5f, true, 0.5f},    // inside it as well
        {40.0f, 1.0f, true, 0.0f},   // at MaxDistance: made, at no strength
        {40.01f, 1.0f, false, 0.0f}, // beyond: nothing, and still S_OK
    };
    for (const Case& c : cases) {
        // Each case starts with an empty list, so its shake is always at index 0 and the size says
        // whether one was made.
        cameras.shakes.clear();
        CameraAt(c.distance);
        ScriptNodeInstance* instance = nullptr;
        EXPECT_EQ(S_OK, Run(shake, instance, c.intensity)) << c.distance;
        // A transient shake runs out by itself, so no instance is needed to end it.
        EXPECT_EQ(nullptr, instance);
        ASSERT_EQ(c.made ? 1u : 0u, cameras.shakes.size()) << c.distance;
        if (c.made) {
            EXPECT_NEAR(c.strength, cameras.shakes[0].strength, 1e-3f) << c.distance;
        }
    }
    // A transient shake is left to the list: the node kept no reference.
    EXPECT_EQ(0, cameras.references);
}

// The node's settings must reach the shake unchanged. Only the y waveform is replaced, so x still
// shows the default noise, which proves the axes are passed separately.
TEST_F(CameraNodes, aShakeCarriesTheNodesEnvelopeAndOffsets)
{
    CameraShakeScriptNode shake;
    shake.fadeInTime = 0.5f;
    shake.lifeTime = 2.0f;
    shake.fadeOutTime = 0.75f;
    shake.offsetY.Set(Waveform::Sine, 0.0f, 0.3f, 0.0f, 2.0f);
    // Inside the minimum distance, so falloff plays no part.
    CameraAt(0.0f);
    ScriptNodeInstance* instance = nullptr;
    ASSERT_EQ(S_OK, Run(shake, instance));
    ASSERT_EQ(1u, cameras.shakes.size());
    const ScriptCameraShake& made = cameras.shakes[0];
    EXPECT_EQ(0.5f, made.fadeInTime);
    EXPECT_EQ(2.0f, made.lifeTime);
    EXPECT_EQ(0.75f, made.fadeOutTime);
    EXPECT_EQ(Waveform::Noise, made.x.type);
    EXPECT_EQ(Waveform::Sine, made.y.type);
    EXPECT_EQ(0.3f, made.y.amplitude);
}

// Such a run skips transient shakes and answers S_FALSE, which is still a success code, so callers
// can tell a skip from an error.
TEST_F(CameraNodes, aTransientShakeInARunWithoutPersistentSubtreesTouchesNothing)
{
    CameraShakeScriptNode shake;
    CameraAt(0.0f);
    ScriptNodeInstance* instance = nullptr;
    EXPECT_EQ(S_FALSE, Run(shake, instance, 1.0f, scriptnode::kRunFlagNoPersistentSubtrees));
    EXPECT_TRUE(cameras.shakes.empty());
    // A persistent one still shakes.
    shake.persistent = true;
    EXPECT_EQ(S_OK, Run(shake, instance, 1.0f, scriptnode::kRunFlagNoPersistentSubtrees));
    EXPECT_EQ(1u, cameras.shakes.size());
    // The persistent shake came with an instance that holds a reference, so it has to be stopped
    // here.
    StopAndReleaseInstance(instance);
}

// Unlike a transient shake, this one stays referenced while its instance runs. Stopping both
// removes handle 1 and gives up the reference; doing only one of these would leave the shake
// playing or its count at 1.
TEST_F(CameraNodes, aPersistentShakeIsHeldUntilItsInstanceStops)
{
    CameraShakeScriptNode shake;
    shake.persistent = true;
    CameraAt(0.0f);
    ScriptNodeInstance* instance = nullptr;
    ASSERT_EQ(S_OK, Run(shake, instance));
    ASSERT_NE(nullptr, instance);
    EXPECT_EQ(1, cameras.references);
    EXPECT_TRUE(cameras.removed.empty());
    StopAndReleaseInstance(instance);
    ASSERT_EQ(1u, cameras.removed.size());
    EXPECT_EQ(1u, cameras.removed[0]);
    EXPECT_EQ(0, cameras.references);
}

// Distance cannot be measured without an active camera, and there is nowhere to add a shake
// without a camera set. Both cases answer E_UNEXPECTED and leave no instance.
TEST_F(CameraNodes, withoutAnEntityOrAnActiveCameraNothingShakes)
{
    CameraShakeScriptNode shake;
    cameras.active = false;
    ScriptNodeInstance* instance = nullptr;
    EXPECT_EQ(E_UNEXPECTED, Run(shake, instance));
    cameras.active = true;
    SetScriptCameraSet(nullptr);
    EXPECT_EQ(E_UNEXPECTED, Run(shake, instance));
    EXPECT_TRUE(cameras.shakes.empty());
    EXPECT_EQ(nullptr, instance);
}

TEST_F(CameraNodes, aCinematicCameraLooksAtTheEntityAndPopsWhenItStops)
{
    CinematicCameraScriptNode cinematic;
    cinematic.state.camera = 0x0D000003;
    cinematic.state.fadeIn = 0.5f;
    cinematic.state.targetInfo.target = 0x77;
    ScriptNodeInstance* instance = nullptr;
    ASSERT_EQ(S_OK, Run(cinematic, instance));
    ASSERT_NE(nullptr, instance);
    ASSERT_EQ(1u, cameras.pushed.size());
    // The target stored in the node is replaced by the entity that runs it, while the other
    // settings pass through.
    EXPECT_EQ(kShaker, cameras.pushed[0].targetInfo.target);
    EXPECT_EQ(0x0D000003u, cameras.pushed[0].camera);
    EXPECT_EQ(0.5f, cameras.pushed[0].fadeIn);
    // The node's own state keeps its target.
    EXPECT_EQ(0x77u, cinematic.state.targetInfo.target);
    EXPECT_EQ(std::vector<bool>{false}, ui.calls);
    StopAndReleaseInstance(instance);
    EXPECT_EQ(std::vector<std::int32_t>{1}, cameras.popped);
    // The order matters: hidden on start, shown after the pop. The extra parentheses keep the
    // comma between the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<bool>{false, true}), ui.calls);
}

// Showing the interface depends on the pop and not on hideUI. With hideUI off nothing is called at
// the start, yet the stop still sends one request to show.
TEST_F(CameraNodes, stoppingACinematicCameraShowsTheInterfaceEvenWhenItWasNotHidden)
{
    CinematicCameraScriptNode cinematic;
    cinematic.state.hideUI = false;
    ScriptNodeInstance* instance = nullptr;
    ASSERT_EQ(S_OK, Run(cinematic, instance));
    EXPECT_TRUE(ui.calls.empty());
    StopAndReleaseInstance(instance);
    EXPECT_EQ(std::vector<bool>{true}, ui.calls);
}

// The interface is touched only after the camera call has worked. Hiding it before a failed push
// would leave it hidden with no instance to bring it back.
TEST_F(CameraNodes, aFailedPushLeavesTheInterfaceAsItWasAndAFailedPopIsUnexpected)
{
    CinematicCameraScriptNode cinematic;
    cameras.pushWorks = false;
    ScriptNodeInstance* instance = nullptr;
    EXPECT_EQ(E_UNEXPECTED, Run(cinematic, instance));
    EXPECT_EQ(nullptr, instance);
    EXPECT_TRUE(ui.calls.empty());
    cameras.pushWorks = true;
    ASSERT_EQ(S_OK, Run(cinematic, instance));
    cameras.popWorks = false;
    std::int32_t result = 0;
    // The holder takes its own reference and the one from activation is then dropped, which leaves
    // the holder as sole owner. Stop can be called directly this way, and the instance lives until
    // the end of the test.
    ScriptRef<ScriptNodeInstance> hold(instance);
    instance->Release();
    hold->Stop(&result, ScriptNodeInstance::kReasonStop);
    // The interface stays hidden when the camera could not be popped.
    EXPECT_EQ(std::vector<bool>{false}, ui.calls);
}

TEST(CameraShakeNode, defaultsTextAndArchive)
{
    CameraShakeScriptNode shake;
    EXPECT_EQ(0.1f, shake.fadeInTime);
    EXPECT_EQ(0.25f, shake.lifeTime);
    EXPECT_EQ(0.1f, shake.fadeOutTime);
    EXPECT_EQ(10.0f, shake.minDistance);
    EXPECT_EQ(40.0f, shake.maxDistance);
    EXPECT_FALSE(shake.persistent);
    for (const Waveform* axis : {&shake.offsetX, &shake.offsetY, &shake.offsetZ}) {
        // Sampling works on a copy, so the node's own waveforms stay as they were for the checks
        // that follow.
        Waveform wave = *axis;
        EXPECT_EQ(Waveform::Noise, wave.type);
        for (const double t : {0.0, 0.3, 1.7, 12.0})
            EXPECT_LE(std::abs(wave.ValueAt(t)), 0.05f + 1e-6f);
    }
    RefString text;
    shake.GetDisplayText(text);
    // Numbers are printed with three decimals. The text begins with a space of its own, which is
    // why the persistent form below has two after its prefix.
    EXPECT_STREQ(" Min[10.000] Max[40.000] In[0.100] Life[0.250] Out[0.100]", text.CStr());
    shake.persistent = true;
    shake.GetDisplayText(text);
    EXPECT_STREQ("[P]  Min[10.000] Max[40.000] In[0.100] Life[0.250] Out[0.100]", text.CStr());

    shake.offsetY.Set(Waveform::Sine, 1.0f, 0.5f, 0.0f, 3.0f);
    shake.maxDistance = 55.0f;
    CameraShakeScriptNode copy;
    ASSERT_TRUE(shake.CopyTo(&copy));
    EXPECT_EQ(Waveform::Sine, copy.offsetY.type);
    EXPECT_EQ(3.0f, copy.offsetY.frequency);
    EXPECT_EQ(Waveform::Noise, copy.offsetX.type);
    EXPECT_EQ(55.0f, copy.maxDistance);
    EXPECT_TRUE(copy.persistent);
}

// Compares the two ways a node's settings travel: CopyTo carries all the fields checked here,
// including the camera id, while the text form leaves that id behind.
TEST(CinematicCameraNode, defaultsTextAndCopy)
{
    CinematicCameraScriptNode cinematic;
    EXPECT_TRUE(cinematic.state.hideUI);
    EXPECT_FALSE(cinematic.state.overrideInitialDistance);
    EXPECT_FALSE(cinematic.state.overrideInitialYaw);
    EXPECT_EQ(InvalidDID, cinematic.state.camera);
    RefString text;
    cinematic.GetDisplayText(text);
    EXPECT_STREQ("[Invalid File]", text.CStr());
    cinematic.state.camera = 0x0D00000A;
    cinematic.state.fadeIn = 1.5f;
    cinematic.state.targetInfo.pitch = 0.25f;
    cinematic.state.overrideInitialYaw = true;
    cinematic.state.initialYaw = 90.0f;
    cinematic.GetDisplayText(text);
    EXPECT_STREQ("0x0D00000A", text.CStr());
    CinematicCameraScriptNode copy;
    ASSERT_TRUE(cinematic.CopyTo(&copy));
    EXPECT_EQ(0x0D00000Au, copy.state.camera);
    EXPECT_EQ(1.5f, copy.state.fadeIn);
    EXPECT_EQ(0.25f, copy.state.targetInfo.pitch);
    EXPECT_TRUE(copy.state.overrideInitialYaw);
    EXPECT_EQ(90.0f, copy.state.initialYaw);
    EXPECT_TRUE(copy.state.hideUI);

    // Through the text form the camera id does not travel (it has none); what the text gives
    // is read and the rest keeps its defaults.
    PFileNode* root = PFileNode::Create();
    // The root must live until the second node has been read from it, and is released only then.
    WriteDescribedText(cinematic, root);
    CinematicCameraScriptNode fromText;
    ReadDescribedText(fromText, root);
    root->Release();
    EXPECT_EQ(InvalidDID, fromText.state.camera);
    EXPECT_EQ(1.5f, fromText.state.fadeIn);
    EXPECT_EQ(0.25f, fromText.state.targetInfo.pitch);
    // Never changed on the source node, so it is still at its default after the trip, as are
    // hideUI and the target.
    EXPECT_EQ(0.0f, fromText.state.fadeOut);
    EXPECT_TRUE(fromText.state.hideUI);
    EXPECT_EQ(0u, fromText.state.targetInfo.target);
}

} // namespace
