/*
 * Exercises the way a script node gets activated: the draw and persistence test, the intensity
 * handed to the node, the placeholder on a follower run and the limit on nested activations. A
 * separate check decides whether a root may run on a shared object. MakeRun builds a run context,
 * Activate passes it on with an empty node context, and an Activation collects the result and
 * cleans up the instance. Random numbers come from one shared generator, so tests that draw seed
 * it first to be repeatable.
 */
#include "engine/shared/script/node/ScriptNodeActivation.h"

#include <gtest/gtest.h>

#include "engine/shared/random/Random.h"
#include "engine/shared/script/node/ScriptNodeFixture.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/table/ScriptTreeNode.h"

namespace {

using nodetest::NodeWorld;
using nodetest::TestNode;

ScriptRunContext::Holder MakeRun(float intensity = 1.0f, std::uint32_t flags = ScriptRunParams::kDefaultFlags)
{
    ScriptRunParams params;
    params.intensity = intensity;
    params.flags = flags;
    ScriptRunContext::Holder run;
    ScriptRunContext::Create(run, 0x10u, params);
    return run;
}

// Declared after the node and the run in each test, so it is destroyed first and stops the
// instance while both still exist. Stop comes before Release, because giving up the reference may
// end the instance.
struct Activation {
    HRESULT result = E_FAIL;
    ScriptNodeInstance* instance = nullptr;
    ~Activation()
    {
        if (instance != nullptr) {
            std::int32_t stopped = 0;
            instance->Stop(&stopped, 0);
            instance->Release(); // the activation handed out one reference
        }
    }
};

void Activate(TestNode& node, ScriptRunContext::Holder& run, Activation& out, bool force = false)
{
    const ScriptNodeContext context;
    ActivateScriptNode(node, out.result, run, context, out.instance, force);
}

TEST(ScriptNodeActivation, aProbabilityOfOneNeverDraws)
{
    TestNode node;
    SeedRandom(7);
    const float first = RandomFloatInRange(0.0f, 1.0f);
    // The same seed gives the same first number, so a draw made inside the activation test would
    // shift the sequence and the comparison would fail.
    SeedRandom(7);
    EXPECT_TRUE(PassesActivationTest(node, 0, false));
    EXPECT_FLOAT_EQ(first, RandomFloatInRange(0.0f, 1.0f));
}

TEST(ScriptNodeActivation, aDrawAdmitsWhenNotAboveTheProbability)
{
    // The first argument is the probability and the second the draw, and equality admits. A
    // probability of 0 therefore still passes when the draw is exactly 0.
    EXPECT_TRUE(ProbabilityAdmits(0.0f, 0.0f));
    EXPECT_FALSE(ProbabilityAdmits(0.0f, 0.0001f));
    EXPECT_TRUE(ProbabilityAdmits(0.5f, 0.5f));
    EXPECT_FALSE(ProbabilityAdmits(0.5f, 0.75f));

    TestNode never;
    // Below any draw from 0 to 1, so refusal is certain; a probability of 0 would still admit a
    // draw of exactly 0.
    never.SetProbability(-1.0f);
    SeedRandom(3);
    for (int i = 0; i < 50; ++i)
        EXPECT_FALSE(PassesActivationTest(never, 0, false));
    // Forcing overrides even a probability that can't be met.
    EXPECT_TRUE(PassesActivationTest(never, 0, true));

    TestNode half;
    half.SetProbability(0.5f);
    int admitted = 0;
    for (int i = 0; i < 200; ++i)
        admitted += PassesActivationTest(half, 0, false) ? 1 : 0;
    // About 100 of the 200 draws should pass. The bounds are wide because the test is about a
    // rough half, not about the quality of the generator.
    EXPECT_GT(admitted, 50);
    EXPECT_LT(admitted, 150);
}

TEST(ScriptNodeActivation, aPersistentNodeRunsOnlyWhenTheRunAllowsPersistentNodes)
{
    TestNode node;
    node.persistent = true;
    // Flag 0x8 lets persistent nodes run. With 0x2 alone the node is refused unless it is forced.
    EXPECT_FALSE(PassesActivationTest(node, 0x2, false));
    EXPECT_TRUE(PassesActivationTest(node, 0x8, false));
    EXPECT_TRUE(PassesActivationTest(node, 0x2, true));

    ScriptRunContext::Holder run = MakeRun(1.0f, 0x2);
    Activation refused;
    Activate(node, run, refused);
    // A refusal is S_FALSE, which counts as success in an HRESULT, so callers can tell it from an
    // error. The node's own Activate is not reached.
    EXPECT_EQ(S_FALSE, refused.result);
    EXPECT_EQ(nullptr, refused.instance);
    EXPECT_EQ(0, node.activations);
}

TEST(ScriptNodeActivation, theMultiplierIsClampedOnlyWithAVariance)
{
    TestNode node;
    EXPECT_FLOAT_EQ(0.5f, ComputeNodeIntensity(node, 0.5f));
    node.SetIntensityMultiplier(2.0f);
    EXPECT_FLOAT_EQ(2.0f, ComputeNodeIntensity(node, 1.0f));
    node.SetIntensityMultiplierVariance(0.1f);
    SeedRandom(11);
    // A multiplier of 2.0 varied by 0.1 stays well above 1 whatever is drawn, so the clamp gives
    // exactly 1.0 each time.
    for (int i = 0; i < 20; ++i)
        EXPECT_FLOAT_EQ(1.0f, ComputeNodeIntensity(node, 1.0f));
    node.SetUseParentIntensity(false);
    node.SetIntensityMultiplierVariance(0.0f);
    node.SetIntensityMultiplier(0.25f);
    // The parent's 0.5 is ignored here; multiplied in, it would give 0.125.
    EXPECT_FLOAT_EQ(0.25f, ComputeNodeIntensity(node, 0.5f));
}

TEST(ScriptNodeActivation, aChangedIntensityGoesToACopyOfTheRunContext)
{
    TestNode node;
    node.SetIntensityMultiplier(0.5f);
    ScriptRunContext::Holder run = MakeRun(0.8f);
    // Kept only to compare identities: it shows whether an instance got this context or a copy.
    ScriptRunContext* shared = run.Get();
    Activation activation;
    Activate(node, run, activation);
    EXPECT_EQ(S_OK, activation.result);
    ASSERT_NE(nullptr, activation.instance);
    // 0.8 from the run times 0.5 from the node. The caller's context must keep 0.8, because other
    // nodes use it too, and so the changed value goes into a copy.
    EXPECT_FLOAT_EQ(0.4f, node.seenIntensity);
    EXPECT_EQ(shared, run.Get());
    EXPECT_FLOAT_EQ(0.8f, run->GetIntensity());
    EXPECT_NE(shared, activation.instance->GetRunContext().Get());

    TestNode same;
    Activation unchanged;
    Activate(same, run, unchanged);
    ASSERT_NE(nullptr, unchanged.instance);
    // With a multiplier of 1 the intensity stays the same, so no copy is made and the instance
    // shares the caller's context.
    EXPECT_EQ(shared, unchanged.instance->GetRunContext().Get());
}

TEST(ScriptNodeActivation, aFollowerRunStandsAPlainInstanceInForNodesThatDoNotRunLocally)
{
    TestNode remote;
    remote.local = false;
    ScriptRunContext::Holder run = MakeRun();
    run->SetFollower(true);
    Activation placeholder;
    Activate(remote, run, placeholder);
    EXPECT_EQ(S_OK, placeholder.result);
    ASSERT_NE(nullptr, placeholder.instance);
    // The node itself was not run, yet the caller gets S_OK and an instance without children.
    EXPECT_EQ(0, remote.activations);
    EXPECT_EQ(0u, placeholder.instance->ChildCount());

    TestNode local;
    Activation own;
    Activate(local, run, own);
    EXPECT_EQ(1, local.activations);

    run->SetFollower(false);
    Activation leading;
    Activate(remote, run, leading);
    // The same node does run once the run is no longer a follower, so the placeholder depends on
    // both conditions together.
    EXPECT_EQ(1, remote.activations);
}

TEST(ScriptNodeActivation, withoutARunContextNothingIsActivated)
{
    TestNode node;
    ScriptRunContext::Holder none;
    Activation activation;
    Activate(node, none, activation);
    EXPECT_EQ(E_UNEXPECTED, activation.result);
    EXPECT_EQ(nullptr, activation.instance);
}

// A node that activates itself from its own Activate, as a scriptlet running itself does.
void ActivateAgain(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                   ScriptNodeInstance*& instance);
// The hook is a plain function and can't capture anything, so the test passes its node and
// collects its findings through these globals.
TestNode* g_selfStarting = nullptr;
std::uint32_t g_deepest = 0;
HRESULT g_innermost = S_OK;

// Notes the current depth before going one level deeper, then passes the inner result and instance
// outwards, so a failure at the bottom reaches the outermost call.
void ActivateAgain(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                   ScriptNodeInstance*& instance)
{
    if (CurrentActivationDepth() > g_deepest) g_deepest = CurrentActivationDepth();
    ScriptNodeInstance* inner = nullptr;
    HRESULT innerResult = S_OK;
    ActivateScriptNode(*g_selfStarting, innerResult, run, context, inner);
    if (innerResult == E_FAIL) g_innermost = E_FAIL;
    result = innerResult;
    instance = inner;
}

TEST(ScriptNodeActivation, aNodeActivatingItselfEndsAtTheDepthLimit)
{
    TestNode node;
    node.onActivate = &ActivateAgain;
    g_selfStarting = &node;
    g_deepest = 0;
    g_innermost = S_OK;
    ScriptRunContext::Holder run = MakeRun();
    Activation activation;
    Activate(node, run, activation);
    EXPECT_EQ(E_FAIL, activation.result);
    EXPECT_EQ(nullptr, activation.instance);
    EXPECT_EQ(E_FAIL, g_innermost);
    // The hook still runs at the maximum depth; it is the attempt to go one deeper that fails
    // without calling the node.
    EXPECT_EQ(kMaxActivationDepth, g_deepest);
    // Each level gives its depth back while unwinding. A leftover count would shorten the nesting
    // allowed to later activations.
    EXPECT_EQ(0u, CurrentActivationDepth());
}

using SharedObjectRun = NodeWorld;

TEST_F(SharedObjectRun, aRootWithChildPortsIsSkippedOnASharedObjectWithoutAnObjectId)
{
    TestNode node;
    node.SetScriptId(0x42000001);
    node.SetSourceLine(12);
    ScriptTreeNode* parent = new ScriptTreeNode();
    ASSERT_TRUE(parent->AddChildPort(6, new ScriptPort(6), {new ScriptTreeNode()}));
    ScriptTreeNode* leaf = new ScriptTreeNode();
    SharedObjectRunNames names{RefString("Crate"), 0x70000001, RefString("Props"), RefString("OnUse")};

    // Each of these three calls lifts one of the conditions: not a shared object, an object id
    // present, or a root without child ports. Only when the three conditions meet is the root
    // refused.
    EXPECT_TRUE(MayRunRootOnSharedObject(node, *parent, false, kInvalidEntityInstanceID, names));
    EXPECT_TRUE(MayRunRootOnSharedObject(node, *parent, true, 0x10u, names));
    EXPECT_TRUE(MayRunRootOnSharedObject(node, *leaf, true, kInvalidEntityInstanceID, names));
    EXPECT_TRUE(Reports().empty());

    EXPECT_FALSE(MayRunRootOnSharedObject(node, *parent, true, kInvalidEntityInstanceID, names));
    ASSERT_EQ(1u, Reports().size());
    const std::string& report = Reports()[0];
    // Position 0 means that the report begins with this sentence.
    EXPECT_EQ(0u, report.find("A shared object is trying to run a script with sub-nodes and we did not allow it!"));
    EXPECT_NE(std::string::npos,
              report.find("  Entity: [Crate 0x70000001]\n  Script: [Props 0x42000001], line [12], [OnUse], "
                          "[TestScriptNode]\n"))
        << report;
    parent->Release();
    leaf->Release();
}

} // namespace
