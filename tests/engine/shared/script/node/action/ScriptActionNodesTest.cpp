/*
 * Activates story hook, missile and animation nodes on small worlds of entities and checks their
 * results, counters and the requests they pass on. The fixture ActionNodes supplies four entities,
 * a timer queue, a run context for kActor and a helper that activates a node directly.
 * AnimationNodes adds an animation node in a tree and a recorder for play, time, opacity and stop
 * calls. Handlers, recorders, counters and the process mode are reached through free functions, so
 * tests install or change them and put them back. Missile creation and launch are also checked
 * separately, through MakeCreationInfo and MakeLaunchRecord.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "core/reflect/ReflectedClass.h"
#include "core/util/ProcessMode.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/creation/EntityCreationTypes.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/physics/aimove/ProjectileComponent.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/node/ScriptNodeFixture.h"
#include "engine/shared/script/node/action/ScriptActionNodeTypes.h"
#include "engine/shared/script/node/action/ScriptAnimationNode.h"
#include "engine/shared/script/node/action/ScriptFireMissileNode.h"
#include "engine/shared/script/node/action/ScriptStoryHookNode.h"
#include "engine/shared/script/runtime/ScriptGraph.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"
#include "engine/shared/script/runtime/ScriptRuntimeFakes.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"

namespace actionnodes_test {

using physicstest::PhysicsTestWorld;

constexpr InstanceID kActor = 0x0300000000000081ull;
constexpr InstanceID kTarget = 0x0300000000000082ull;
constexpr InstanceID kOther = 0x0300000000000083ull;
// The hook and animation recorders below turn this entity away, which gives tests an object that
// exists but has no taker.
constexpr InstanceID kStill = 0x0300000000000084ull;

class ActionNodes : public testing::Test {
protected:
    void SetUp() override
    {
        // Made before any node runs because timed plays need the queue; TearDown destroys it
        // again.
        CreateScriptTimerQueue();
        for (const InstanceID id : {kActor, kTarget, kOther, kStill})
            ASSERT_NE(nullptr, world.Make(id));
        // Gives the launcher a known place: the x of 20 is read back later from the missile's
        // start position.
        PhysicsTestWorld::Physics(GetEntityByInstanceID(kActor))->currentPosition =
            PhysicsTestWorld::Outdoor(1, 1, 20.0f, 30.0f);
        // The counts live outside the fixture, so they start from zero for each test.
        ResetScriptActionNodeCounts();
        ScriptRunContext::Create(run, kActor, ScriptRunParams());
    }
    void TearDown() override { DestroyScriptTimerQueue(); }
    HRESULT Run(ScriptNode& node, ScriptNodeInstance*& instance, ScriptGraphNode* graph = nullptr)
    {
        ScriptNodeContext context(nullptr, 0, graph, &host);
        context.definition = &node;
        // Preset to a failure, so an Activate that leaves the result unwritten cannot pass for a
        // success.
        HRESULT result = E_UNEXPECTED;
        instance = nullptr;
        node.Activate(result, run, context, instance);
        return result;
    }
    HRESULT Run(ScriptNode& node, ScriptGraphNode* graph = nullptr)
    {
        ScriptNodeInstance* instance = nullptr;
        const HRESULT result = Run(node, instance, graph);
        // For nodes that finish inside their activation: no instance may be handed out, so there
        // is none to release here.
        EXPECT_EQ(nullptr, instance);
        return result;
    }
    static void Define(PropertyID id, PropertyType type, const char* name)
    {
        MasterProperty* table = MasterProperty::Get();
        // The type and the name are both entered, since validation messages spell a property by
        // its name, as in "[Asset]".
        table->AddDefinition(proptest::MakeDefinition(id, type));
        table->Names().SetName(id, RefString(name));
    }

    PhysicsTestWorld world;
    scriptruntime_test::RecordingHost host;
    ScriptRunContext::Holder run;
};

// ---- story hooks

class RecordingHooks final : public StoryHookHandler {
public:
    bool HandleStoryHook(WorldEntity* entity, std::uint32_t type, const ScriptRunParams& params) override
    {
        // Declining leaves nothing recorded, so the node counts the hook without counting it as
        // handled.
        if (entity->instanceID == kStill) return false;
        hooks.push_back({entity->instanceID, type, params.intensity});
        return true;
    }
    struct Hook {
        InstanceID entity;
        std::uint32_t type;
        float intensity;
    };
    std::vector<Hook> hooks;
};

TEST_F(ActionNodes, aStoryHookReachesTheObjectsHandlerAndIsDoneWithoutOne)
{
    StoryHookScriptNode node;
    node.type = 5;
    // No handler is installed yet, and the node still succeeds.
    EXPECT_EQ(S_OK, Run(node));
    RecordingHooks hooks;
    SetStoryHookHandler(&hooks);
    // Set on the run context and not on the node, to show that the run's params reach the handler.
    run->GetParams().intensity = 0.25f;
    EXPECT_EQ(S_OK, Run(node));
    ASSERT_EQ(1u, hooks.hooks.size());
    EXPECT_EQ(kActor, hooks.hooks[0].entity);
    EXPECT_EQ(5u, hooks.hooks[0].type);
    EXPECT_EQ(0.25f, hooks.hooks[0].intensity);
    run->SetEntity(kStill);
    EXPECT_EQ(S_OK, Run(node));
    // No entity was made with this id. The node still reports S_OK and the handler sees nothing.
    run->SetEntity(0x03000000000000FFull);
    EXPECT_EQ(S_OK, Run(node));
    // The handler is a local of this test, so the pointer to it must be cleared before the body
    // ends.
    SetStoryHookHandler(nullptr);
    EXPECT_EQ(1u, hooks.hooks.size());
    // Four activations count: without a handler, for kActor, for kStill and for the unknown id.
    // Just the one for kActor was handled.
    EXPECT_EQ(4u, GetScriptActionNodeCounts().storyHooks);
    EXPECT_EQ(1u, GetScriptActionNodeCounts().storyHooksHandled);
}

TEST(StoryHookNodeTexts, theTypesNameOrNone)
{
    StoryHookScriptNode node;
    RefString text;
    node.GetDisplayText(text);
    // Type 0 has no name here, so the brackets stay empty.
    EXPECT_STREQ("StoryHook []", text.CStr());
    EXPECT_EQ(0u, node.type);
}

// ---- missiles

TEST(FireMissileFlight, theRangeAtTheSpeedOrTheLifetime)
{
    struct Case {
        float range, speed, lifetime, flight;
    };
    // Range over speed gives 30 / 10 = 3 and 100 / 20 = 5. A range of -1 means no limit, and a
    // speed of 0 cannot divide, so both of those fall back to the lifetime, 7 and 4.
    for (const Case c : {Case{30, 10, 7, 3}, Case{100, 20, 10, 5}, Case{-1, 10, 7, 7}, Case{30, 0, 4, 4}}) {
        FireMissileScriptNode node;
        node.maxRange = c.range;
        node.initialSpeed = c.speed;
        node.lifetime = c.lifetime;
        EXPECT_FLOAT_EQ(c.flight, node.GetFlightTime()) << c.range << " at " << c.speed;
    }
}

TEST(FireMissileDefaults, aFreshNodeAndItsTexts)
{
    FireMissileScriptNode node;
    EXPECT_EQ(Vec3(0.0f, 0.0f, 0.5f), node.initialOffset);
    EXPECT_EQ(30.0f, node.initialPitch);
    EXPECT_EQ(20.0f, node.initialSpeed);
    EXPECT_EQ(-1.0f, node.maxRange);
    EXPECT_EQ(10.0f, node.lifetime);
    EXPECT_TRUE(node.affectedByGravity);
    EXPECT_FALSE(node.sticky);
    // The default range of -1 leaves the default lifetime of 10 as the flight time.
    EXPECT_EQ(10.0f, node.GetFlightTime());
    RefString text;
    node.GetDisplayText(text);
    EXPECT_STREQ("[Invalid File]", text.CStr());
    node.missileDID = 0x70000001;
    node.GetDisplayText(text);
    EXPECT_STREQ("", text.CStr());
}

TEST_F(ActionNodes, aMissileIsRefusedBeforeAnythingIsMadeWithoutAFileOrInTheRoleThatFiresNone)
{
    FireMissileScriptNode node;
    // The file is still unset. With it set, the next refusals come from the role and then from the
    // launcher.
    EXPECT_EQ(E_FAIL, Run(node));
    node.missileDID = 0x70000001;
    // The role is process-wide, so the old word is kept and put back; otherwise the next Run would
    // be refused with S_FALSE too.
    const std::uint32_t role = GetProcessModeWord();
    SetProcessModeWord(FireMissileScriptNode::kNoFireRole);
    EXPECT_EQ(S_FALSE, Run(node));
    SetProcessModeWord(role);
    // The role now permits firing, but no entity has this id, so the launcher is what fails.
    run->SetEntity(0x03000000000000FFull);
    EXPECT_EQ(E_INVALIDARG, Run(node));
    EXPECT_EQ(0u, GetScriptActionNodeCounts().missilesFired);
}

TEST_F(ActionNodes, aMissileNodeAnswersAndPublishesItsDrivenPropertiesUnder2782)
{
    constexpr PropertyID kDrivenElement = 5201;
    Define(FireMissileScriptNode::kArcherDrivenProperty, PropertyType::Array, "ArcherDrivenProperties");
    Define(kDrivenElement, PropertyType::Struct, "ArcherDrivenElement");
    Define(FireMissileScriptNode::kArcherTargetMember, PropertyType::PropertyName, "ArcherTarget");
    Define(FireMissileScriptNode::kLauncherProperty, PropertyType::InstanceID, "Launcher");
    // Declares the struct as a member of the array property, so that the array can take elements
    // of that type.
    MasterProperty::Get()
        ->FindDefinition(FireMissileScriptNode::kArcherDrivenProperty)
        ->memberMap.Insert(kDrivenElement, 0u);
    // Built from the inside out: an array holds one struct, whose ArcherTarget member names the
    // launcher property.
    PropertyValue given(FireMissileScriptNode::kArcherDrivenProperty);
    PropertyValue element(kDrivenElement);
    PropertyPayload* payload = element.MakePayloadUnique();
    ASSERT_NE(nullptr, payload);
    PropertyValue target(FireMissileScriptNode::kArcherTargetMember);
    // A property name is stored as the bare id in the value's inline word.
    ASSERT_TRUE(target.SetInlineWord(FireMissileScriptNode::kLauncherProperty));
    payload->SetMember(FireMissileScriptNode::kArcherTargetMember, target);
    ASSERT_TRUE(given.Append(element));
    FireMissileScriptNode node;
    // A round trip: the array goes in through ApplyProperty and must come back from ExportProperty
    // with its one element, then appear among the published properties.
    ASSERT_TRUE(node.ApplyProperty(given));
    PropertyValue answered;
    ASSERT_TRUE(node.ExportProperty(FireMissileScriptNode::kArcherDrivenProperty, answered));
    std::uint32_t count = 0;
    ASSERT_TRUE(answered.GetArraySize(count));
    EXPECT_EQ(1u, count);
    PropertyCollection published;
    node.ExportProperties(published);
    EXPECT_TRUE(published.Contains(FireMissileScriptNode::kArcherDrivenProperty));
}

TEST_F(ActionNodes, aMissileWhoseEntityCannotBeMadeLaunchesNothing)
{
    FireMissileScriptNode node;
    // No such description: the factory makes nothing.
    node.missileDID = 0x70000099;
    // The result is E_POINTER, unlike the E_FAIL of a node without a file, and it counts as
    // refused.
    EXPECT_EQ(E_POINTER, Run(node));
    EXPECT_EQ(1u, GetScriptActionNodeCounts().missilesRefused);
    EXPECT_EQ(0u, GetScriptActionNodeCounts().missilesFired);
}

TEST_F(ActionNodes, theMissilesCreationCarriesTheLauncherTargetAndDrivenProperties)
{
    Define(FireMissileScriptNode::kLauncherProperty, PropertyType::InstanceID, "Launcher");
    Define(FireMissileScriptNode::kTargetProperty, PropertyType::InstanceID, "MissileTarget");
    Define(FireMissileScriptNode::kHomingProperty, PropertyType::Float, "HomingDegrees");
    Define(FireMissileScriptNode::kStartPositionProperty, PropertyType::Position, "StartPosition");
    Define(FireMissileScriptNode::kEtherealProperty, PropertyType::Bitfield32, "Ethereal");
    Define(FireMissileScriptNode::kEtherealSecondProperty, PropertyType::Bitfield32, "EtherealToo");
    Define(kPropertyCreationType, PropertyType::Enum, "CreationType");
    FireMissileScriptNode node;
    node.missileDID = 0x70000001;
    // Set before both creations. The first has no target and must leave homing out, so the setting
    // alone is not enough.
    node.maxHomingDegrees = 15.0f;
    WorldEntity* launcher = GetEntityByInstanceID(kActor);
    PropertyCollection none;
    // The caller gets a reference with the result and releases it after each of the two checks.
    EntityCreationInfo* info = node.MakeCreationInfo(launcher, kInvalidEntityInstanceID, none);
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(0x70000001u, info->dataID);
    EXPECT_EQ(EntityCreationInfo::kClientOnlyKind, info->kind);
    EXPECT_NE(0u, info->flags & FireMissileScriptNode::kMissileCreationFlag);
    std::uint32_t type = 0;
    EXPECT_TRUE(info->initialProperties.GetEnum(kPropertyCreationType, type));
    EXPECT_EQ(static_cast<std::uint32_t>(kCreationTypeUniqueDynamicMobile), type);
    std::uint64_t id = 0;
    EXPECT_TRUE(info->initialProperties.GetInstanceID(FireMissileScriptNode::kLauncherProperty, id));
    EXPECT_EQ(kActor, id);
    // No target: no target and no homing; no ethereal bits anywhere: neither bit property.
    EXPECT_FALSE(info->initialProperties.Contains(FireMissileScriptNode::kTargetProperty));
    EXPECT_FALSE(info->initialProperties.Contains(FireMissileScriptNode::kHomingProperty));
    EXPECT_FALSE(info->initialProperties.Contains(FireMissileScriptNode::kEtherealProperty));
    EXPECT_FALSE(info->initialProperties.Contains(FireMissileScriptNode::kEtherealSecondProperty));
    Position start;
    EXPECT_TRUE(info->initialProperties.GetPosition(FireMissileScriptNode::kStartPositionProperty, start));
    // This is kActor's x from SetUp. The node's default offset is (0, 0, 0.5), which leaves x at
    // 20.
    EXPECT_FLOAT_EQ(20.0f, start.frame.origin.x);
    info->Release();

    // A target, the node's ethereal bits, and a driven launcher that wins.
    node.etherealTo = 0x6;
    PropertyCollection driven;
    // The launcher passed in is still kActor. The driven collection names kOther, and its entry
    // replaces the default one.
    driven.SetInstanceID(FireMissileScriptNode::kLauncherProperty, kOther);
    info = node.MakeCreationInfo(launcher, kTarget, driven);
    ASSERT_NE(nullptr, info);
    EXPECT_TRUE(info->initialProperties.GetInstanceID(FireMissileScriptNode::kLauncherProperty, id));
    EXPECT_EQ(kOther, id);
    EXPECT_TRUE(info->initialProperties.GetInstanceID(FireMissileScriptNode::kTargetProperty, id));
    EXPECT_EQ(kTarget, id);
    float homing = 0.0f;
    EXPECT_TRUE(info->initialProperties.GetFloat(FireMissileScriptNode::kHomingProperty, homing));
    EXPECT_EQ(15.0f, homing);
    std::uint32_t bits = 0;
    // The bits come from the node's etherealTo. In the first creation they were zero and the
    // property was absent, not stored as 0.
    EXPECT_TRUE(info->initialProperties.GetBitfield32(FireMissileScriptNode::kEtherealSecondProperty, bits));
    EXPECT_EQ(0x6u, bits);
    info->Release();
}

TEST_F(ActionNodes, theLaunchRecordFliesTheRangeAtTheSpeedOnTheProjectileComponent)
{
    // Has to come before the launch, which puts a projectile component on the missile.
    RegisterProjectileClasses();
    FireMissileScriptNode node;
    node.missileDID = 0x70000001;
    node.maxRange = 30.0f;
    node.initialSpeed = 10.0f;
    node.initialPitch = 12.0f;
    node.missileHeadingOffset = 90.0f;
    node.sticky = true;
    node.affectedByGravity = false;
    // An entity already in the world serves as the missile, so the launch is tested without the
    // creation step.
    WorldEntity* missile = GetEntityByInstanceID(kOther);
    LaunchProjectile(missile, node.MakeLaunchRecord(kActor, kTarget));
    ProjectileComponent* projectile = GetProjectileComponent(missile);
    ASSERT_NE(nullptr, projectile);
    const ProjectileParams& params = projectile->GetParams();
    // 30 at a speed of 10 is 3 s; the default lifetime of 10 is not used because the range is set.
    EXPECT_EQ(3.0f, params.lifetime);
    EXPECT_EQ(10.0f, params.speed);
    EXPECT_EQ(12.0f, params.launchPitch);
    EXPECT_EQ(kActor, params.source);
    EXPECT_EQ(kTarget, params.target);
    EXPECT_EQ(90.0f, params.heading.GetDegrees());
    // Gravity off gives ballistic 0, and sticky gives the first option the value 1.
    EXPECT_EQ(0, params.ballistic);
    EXPECT_EQ(1, params.options[0]);
    EXPECT_EQ(Vec3(0.0f, 0.0f, 0.5f), params.landingOffset);
    EXPECT_FALSE(params.attachToSource);
}

// A target that fires the same node again the first time it is asked: the inner resolution
// names another object, and the outer one must still get its own.
struct ReenteringTarget : ScriptTargetObject {
    HRESULT GetObjects(ScriptNodeInstance*, std::int32_t, const ScriptTargetContext&, Buffer<InstanceID>& out) override
    {
        ++depth;
        // Runs before this call has added its own entry. The nested call arrives at depth 2, adds
        // kOther and returns; then the outer one, back at depth 1, adds kTarget. With one shared
        // list the outer resolution would find kOther first.
        if (depth == 1 && context != nullptr) inner = FireMissileScriptNode::ResolveTarget(run, *context);
        out.Add(depth == 1 ? kTarget : kOther);
        --depth;
        return 0;
    }
    int depth = 0;
    InstanceID inner = 0;
    // Both pointers are borrowed and set by the test before it resolves. While context is null the
    // object does not re-enter.
    ScriptRunContext* run = nullptr;
    const ScriptNodeContext* context = nullptr;
};

struct ReenteringPort : ScriptGraphPort {
    ScriptTargetEntry entry;
    ReenteringTarget* reentering;
    ReenteringPort() : ScriptGraphPort(kScriptPortTarget), reentering(new ReenteringTarget())
    {
        // The entry takes over the reference from new. The plain pointer beside it is borrowed and
        // lasts as long as the entry does.
        entry.object.Adopt(reentering);
        // Points into this same port, so the entry lives exactly as long as the port.
        target = &entry;
    }
};

TEST_F(ActionNodes, theMissileTargetListIsEachResolutionsOwn)
{
    FireMissileScriptNode node;
    ScriptRef<ScriptGraphNode> graph;
    graph.Adopt(new ScriptGraphNode(&node));
    auto* port = new ReenteringPort();
    ReenteringTarget* target = port->reentering;
    graph->AddPort(port);
    // Gives up the reference from new. The graph holds the port from here on, and through it the
    // target used below.
    port->Release();
    ScriptNodeContext context(nullptr, 0, graph.Get(), &host);
    context.definition = &node;
    target->run = run.Get();
    target->context = &context;
    // The outer call must answer with the kTarget it added itself, although the nested call
    // resolved kOther in the middle of it.
    EXPECT_EQ(kTarget, FireMissileScriptNode::ResolveTarget(run.Get(), context));
    EXPECT_EQ(kOther, target->inner);
    // Without a port the missile has no target.
    ScriptNodeContext bare(nullptr, 0, nullptr, &host);
    bare.definition = &node;
    EXPECT_EQ(kInvalidEntityInstanceID, FireMissileScriptNode::ResolveTarget(run.Get(), bare));
}

// ---- animations

class RecordingAnimations final : public ScriptAnimations {
public:
    bool HasAnimations(WorldEntity* entity) override { return entity->instanceID != kStill; }
    std::uint32_t Play(WorldEntity*, const ScriptAnimationRequest& request) override
    {
        played.push_back(request);
        return answer;
    }
    void SetTime(WorldEntity*, std::uint32_t handle, float time) override { placed.push_back({handle, time}); }
    void Stop(WorldEntity*, std::uint32_t handle, float rampOut) override { stopped.push_back({handle, rampOut}); }
    void SetBoneOpacity(WorldEntity*, std::uint32_t handle, bool use, float blendTime) override
    {
        opacities.push_back({handle, use, blendTime});
    }
    float GetDuration(DID asset) override
    {
        ++durationAsks;
        // One asset has a length. For others -1 reports that no duration is known, and every ask
        // is counted so that tests can see whether the node remembers it.
        return asset == 0x03000001 ? duration : -1.0f;
    }
    // The handle that Play returns; a test sets it to 0 to refuse the play.
    std::uint32_t answer = 9;
    float duration = 2.0f;
    int durationAsks = 0;
    std::vector<ScriptAnimationRequest> played;
    std::vector<std::pair<std::uint32_t, float>> stopped;
    std::vector<std::pair<std::uint32_t, float>> placed;
    struct Opacity {
        std::uint32_t handle;
        bool use;
        float blendTime;
    };
    std::vector<Opacity> opacities;
};

class AnimationNodes : public ActionNodes {
protected:
    void SetUp() override
    {
        // The base comes first, as it makes the entities and the timer queue that a play relies
        // on.
        ActionNodes::SetUp();
        SetScriptAnimations(&animations);
        node = new AnimationScriptNode();
        node->asset = 0x03000001;
        // The tree takes the definition over, which is why TearDown releases the tree and not the
        // node.
        tree = nodetest::Node(node);
    }
    void TearDown() override
    {
        // The order matters: a running instance is stopped while its definition, the recorder and
        // the timer queue still exist.
        nodetest::StopHeld(instance);
        tree->Release();
        SetScriptAnimations(nullptr);
        ActionNodes::TearDown();
    }
    HRESULT Play() { return nodetest::ActivateTree(tree, &host, run, instance); }
    // Gives null when nothing is held or the instance is of another class, so tests assert on it
    // before use.
    AnimationScriptInstance* Playing() const { return dynamic_cast<AnimationScriptInstance*>(instance); }

    RecordingAnimations animations;
    AnimationScriptNode* node = nullptr;
    ScriptTreeNode* tree = nullptr;
    ScriptNodeInstance* instance = nullptr;
};

TEST_F(AnimationNodes, itPlaysForItsPassesOnTheTimerAndRampsOutWhenItEnds)
{
    node->speed = 2.0f;
    node->loopCount = 2;
    node->layer = 4;
    node->rampOut = 0.3f;
    ASSERT_EQ(S_OK, Play());
    ASSERT_NE(nullptr, Playing());
    EXPECT_TRUE(Playing()->IsPlaying());
    EXPECT_EQ(9u, Playing()->GetHandle());
    ASSERT_EQ(1u, animations.played.size());
    EXPECT_EQ(2.0f, animations.played[0].speed);
    EXPECT_EQ(4u, animations.played[0].layer);
    EXPECT_EQ(2u, animations.played[0].loopCount);
    // Two passes of 2 s at speed 2: the time line ends after 2 s.
    GetScriptTimerQueue()->Advance(GetScriptTimerQueue()->CurrentTime() + 1.5);
    // At 1.5 s the 2 s time line is still running.
    EXPECT_FALSE(Playing()->IsStopped());
    // Brings the time to 2.5 s, beyond the end, so both passes are counted.
    GetScriptTimerQueue()->Advance(GetScriptTimerQueue()->CurrentTime() + 1.0);
    EXPECT_EQ(2u, Playing()->GetPasses());
    nodetest::StopHeld(instance);
    ASSERT_EQ(1u, animations.stopped.size());
    EXPECT_EQ(9u, animations.stopped[0].first);
    // The node's rampOut travels with the stop call, together with the handle that Play returned.
    EXPECT_EQ(0.3f, animations.stopped[0].second);
    // The duration was asked once and remembered.
    EXPECT_EQ(1, animations.durationAsks);
    EXPECT_EQ(1u, GetScriptActionNodeCounts().animationsPlayed);
}

TEST_F(AnimationNodes, aRunAskedToStartAtOnceHasNoRampIn)
{
    node->rampIn = 0.4f;
    for (const bool immediate : {false, true}) {
        host.immediate = immediate;
        ASSERT_EQ(S_OK, Play());
        ASSERT_FALSE(animations.played.empty());
        // The node's rampIn stays 0.4 in both rounds; the immediate run sends 0 in the request
        // instead.
        EXPECT_EQ(immediate ? 0.0f : 0.4f, animations.played.back().rampIn) << "immediate " << immediate;
        // Ends the play so that the next round starts with no instance held.
        nodetest::StopHeld(instance);
    }
}

TEST_F(AnimationNodes, aPlayIsScheduledAndPutAtItsPlaceInThePassEachUpdateUntilItStops)
{
    // The asset's 2 s at speed 2: a pass of 1 s, from the start time 0.2 to the end time 0.6.
    node->speed = 2.0f;
    node->startTime = 0.2f;
    node->endTime = 0.6f;
    ASSERT_EQ(S_OK, Play());
    ASSERT_NE(nullptr, Playing());
    EXPECT_EQ(1, std::count(host.calls.begin(), host.calls.end(), "schedule"));
    const double base = Playing()->GetBaseTime();
    // Half of the 1 s pass: 0.2 + 0.5 * (0.6 - 0.2) = 0.4. At 3 s the single pass is long over and
    // the position stays at the end time 0.6.
    Playing()->Update(base + 0.5);
    Playing()->Update(base + 3.0);
    ASSERT_EQ(2u, animations.placed.size());
    EXPECT_EQ(9u, animations.placed[0].first);
    EXPECT_FLOAT_EQ(0.4f, animations.placed[0].second);
    EXPECT_FLOAT_EQ(0.6f, animations.placed[1].second);
    // Each update also hands the play the node's bone-opacity choice, blended over 0.2 s.
    ASSERT_EQ(2u, animations.opacities.size());
    EXPECT_EQ(9u, animations.opacities[0].handle);
    EXPECT_TRUE(animations.opacities[0].use);
    EXPECT_FLOAT_EQ(0.2f, animations.opacities[0].blendTime);
    // With ManualUpdate the play stands where the node's ManualTime says.
    node->manualUpdate = true;
    node->manualTime = 0.75f;
    node->useBoneOpacity = false;
    Playing()->Update(base + 0.1);
    ASSERT_EQ(3u, animations.placed.size());
    EXPECT_FLOAT_EQ(0.75f, animations.placed[2].second);
    ASSERT_EQ(3u, animations.opacities.size());
    EXPECT_FALSE(animations.opacities[2].use);
    ScriptNodeInstance* held = instance;
    // An extra reference keeps the instance alive past StopHeld, so that it can be updated once
    // more after its stop.
    held->AddRef();
    nodetest::StopHeld(instance);
    EXPECT_EQ(1, std::count(host.calls.begin(), host.calls.end(), "unschedule"));
    static_cast<AnimationScriptInstance*>(held)->Update(base + 0.2);
    // An update after the stop places nothing: the count remains 3.
    EXPECT_EQ(3u, animations.placed.size());
    held->Release();
}

TEST_F(AnimationNodes, aRefusedPlayOrAnObjectWithoutAnimationsHandsOutNothing)
{
    // Handle 0 means the play was refused, so the activation fails and there is no instance to
    // stop later.
    animations.answer = 0;
    EXPECT_EQ(E_FAIL, Play());
    EXPECT_EQ(nullptr, instance);
    run->SetEntity(kStill);
    // A good handle again, so the second failure is due to kStill having no animations.
    animations.answer = 9;
    EXPECT_EQ(E_UNEXPECTED, Play());
    EXPECT_EQ(nullptr, instance);
    EXPECT_TRUE(animations.stopped.empty());
    // Two activations failed, but one is counted as refused.
    EXPECT_EQ(1u, GetScriptActionNodeCounts().animationsRefused);
}

TEST_F(AnimationNodes, anUnloadableAssetLastsNothingAndIsAskedAgain)
{
    node->asset = 0x03000002;
    // The recorder answers -1 for this asset, and the node turns that into a length of 0. It does
    // not remember the failure, so the second call asks again.
    EXPECT_EQ(0.0f, node->GetTimerDuration());
    EXPECT_EQ(0.0f, node->GetTimerDuration());
    EXPECT_EQ(2, animations.durationAsks);
    // Without a valid id there is nothing to look up: the length is 0 and the ask count stays at
    // 2.
    node->asset = InvalidDID;
    EXPECT_EQ(0.0f, node->GetTimerDuration());
    EXPECT_EQ(2, animations.durationAsks);
}

TEST_F(AnimationNodes, aRandomStartBetweenEqualTimesStartsThere)
{
    node->randomizeStartTime = true;
    node->startTime = 0.4f;
    // Leaves an interval of zero width, from which the random start must come out as exactly 0.4.
    node->endTime = 0.4f;
    ASSERT_EQ(S_OK, Play());
    ASSERT_EQ(1u, animations.played.size());
    EXPECT_EQ(0.4f, animations.played[0].startTime);
    node->endTime = 0.9f;
    // The draw is random, so repeated requests check its bounds, both ends included. MakeRequest
    // is called directly and starts no play.
    for (int i = 0; i < 20; ++i) {
        const float start = node->MakeRequest(run.Get(), 0.0).startTime;
        EXPECT_GE(start, 0.4f);
        EXPECT_LE(start, 0.9f);
    }
}

TEST_F(ActionNodes, freshAnimationAndStoryHookNodesAskForTheirRequiredFields)
{
    Define(533, PropertyType::UInt32, "Asset");
    Define(998, PropertyType::Enum, "Layer");
    Define(StoryHookScriptNode::kTypeProperty, PropertyType::Enum, "Type");
    // Joins all messages into one string, a line each, so that a test can search for a text
    // whatever the order of the messages.
    const auto problems = [](ScriptNode& node) {
        Buffer<RefString> messages;
        node.Validate(messages);
        std::string all;
        for (const RefString& m : messages)
            all += std::string(m.CStr()) + "\n";
        return all;
    };
    AnimationScriptNode animation;
    const std::string animationProblems = problems(animation);
    EXPECT_NE(std::string::npos, animationProblems.find("[Asset] valid DataFile required.")) << animationProblems;
    EXPECT_NE(std::string::npos, animationProblems.find("[Layer] valid enum required.")) << animationProblems;
    StoryHookScriptNode hook;
    const std::string hookProblems = problems(hook);
    EXPECT_NE(std::string::npos, hookProblems.find("[Type] valid enum required.")) << hookProblems;
    animation.asset = 0x03000001;
    animation.layer = 2;
    // With the asset and layer set, no message asks for a required field any more.
    EXPECT_EQ(std::string::npos, problems(animation).find("required")) << problems(animation);
}

TEST(AnimationNodeDefaults, aFreshNodeItsTextsAndItsEighteenFields)
{
    AnimationScriptNode node;
    EXPECT_EQ(1, node.loopCount);
    EXPECT_EQ(0.1f, node.rampIn);
    EXPECT_EQ(0.1f, node.rampOut);
    EXPECT_EQ(1.0f, node.endTime);
    EXPECT_EQ(1.0f, node.speed);
    EXPECT_EQ(1.0f, node.speedMultiplier);
    EXPECT_TRUE(node.useBoneOpacity);
    EXPECT_TRUE(node.synchronizeTiming);
    EXPECT_TRUE(node.autonomous);
    EXPECT_FALSE(node.loopForever || node.manualUpdate || node.randomizeStartTime || node.detachOnRampOut ||
                 node.requiresUpdatingEvenWhenCulled);
    EXPECT_STREQ("AnimationScriptNode", node.GetClassDescription()->GetName().CStr());
    // Counts the reflected fields, so adding or removing one in the class description changes this
    // number.
    EXPECT_EQ(18u, node.GetClassDescription()->GetFieldCount());
    RefString text;
    node.GetDisplayText(text);
    EXPECT_STREQ("[Invalid File]", text.CStr());
    node.asset = 0x03000001;
    node.GetDisplayText(text);
    // A counted play shows "[L] " and one that loops forever "[P] ". Nothing follows the prefix
    // for this asset.
    EXPECT_STREQ("[L] ", text.CStr());
    node.loopForever = true;
    node.GetDisplayText(text);
    EXPECT_STREQ("[P] ", text.CStr());
}

} // namespace actionnodes_test
