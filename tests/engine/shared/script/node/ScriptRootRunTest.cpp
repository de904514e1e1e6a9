/*
 * Runs lists of script roots through RunRootList and checks which roots get activated, from which
 * definition and with what result. The fixture RootRuns builds tree nodes around test definitions
 * and keeps one run context with object id 0x10. Owner receives the started instances and holds
 * them until it is destroyed. A test sets the run kind, follower flag or params on the context,
 * calls RunRootList with a phase number, then reads the owner's roots. Roots come in two shapes, a
 * bare leaf and a collection with a child port, because the phase split depends on that
 * difference.
 */
#include "engine/shared/script/node/ScriptTreeActivation.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/shared/script/node/control/ScriptFlowNodes.h"
#include "engine/shared/script/node/ScriptNodeFixture.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/runtime/ScriptRuntimeFakes.h"

namespace {

using nodetest::NodeWorld;
using nodetest::TestNode;
using scriptruntime_test::RecordingHost;

class Owner final : public ScriptRootRunOwner {
public:
    ~Owner()
    {
        // Pays back the reference taken in AddRootInstance. Stopping here means an owner declared
        // in an inner block ends its roots before the next run starts.
        for (ScriptNodeInstance* root : roots)
            StopAndReleaseInstance(root);
    }
    ScriptNodeHost* GetHost() override { return &host; }
    bool IsSharedObject() const override { return shared; }
    SharedObjectRunNames GetSharedObjectNames() const override
    {
        return {RefString("Crate"), 0x70000001, RefString("Props"), RefString("OnUse")};
    }
    void AddRootInstance(ScriptNodeInstance* instance) override
    {
        // The owner keeps the instance beyond this call, so it takes its own reference.
        instance->AddRef();
        roots.push_back(instance);
    }
    // The definitions the roots were activated from, in order.
    std::vector<const ScriptNodeDefinition*> Activated() const
    {
        std::vector<const ScriptNodeDefinition*> out;
        for (ScriptNodeInstance* root : roots)
            out.push_back(root->GetDescription());
        return out;
    }

    RecordingHost host;
    bool shared = false;
    std::vector<ScriptNodeInstance*> roots;
};

ScriptTreeNode* TreeScriptRoot(ScriptNode* definition)
{
    auto* tree = new ScriptTreeNode();
    tree->SetDefinition(definition);
    return tree;
}

class RootRuns : public NodeWorld {
protected:
    void SetUp() override
    {
        NodeWorld::SetUp();
        // The object id is a valid one, which matters to the shared-object test: the same roots
        // give a different outcome under kInvalidEntityInstanceID.
        ScriptRunContext::Create(run, 0x10u, ScriptRunParams());
        ASSERT_TRUE(nodetest::RegisterTestNodeType());
    }
    void TearDown() override
    {
        for (ScriptTreeNode* root : roots)
            root->Release();
        ResetScriptTypeRegistries();
        NodeWorld::TearDown();
    }
    TestNode* AddTestRoot()
    {
        auto* node = new TestNode();
        roots.push_back(TreeScriptRoot(node));
        return node;
    }
    // A collection holding one running leaf (first-phase root).
    CollectionScriptNode* AddCollectionRoot()
    {
        auto* collection = new CollectionScriptNode();
        ScriptTreeNode* tree = TreeScriptRoot(collection);
        ScriptPort* port = nullptr;
        collection->CreateTransitionPort(kScriptPortFlow, port);
        // The child port makes this root differ from AddTestRoot: it puts the collection in the
        // first phase and keeps it from running for a shared object without an id.
        tree->AddChildPort(kScriptPortFlow, port, {TreeScriptRoot(new TestNode())});
        roots.push_back(tree);
        return collection;
    }

    ScriptRunContext::Holder run;
    std::vector<ScriptTreeNode*> roots;
};

TEST_F(RootRuns, runKindsSplitTheRootsBetweenTheTwoPhases)
{
    TestNode* second = AddTestRoot();
    // Added after the leaf on purpose: the first-phase run must pick the second list entry, so
    // list position cannot explain the result.
    CollectionScriptNode* first = AddCollectionRoot();
    {
        Owner owner;
        run->SetRunKind(ScriptRunContext::kRunFirstPhase);
        // The phase number 2 does not decide here. The run kind does, and the collection still is
        // the one root activated.
        EXPECT_EQ(S_OK, RunRootList(&owner, run, 2, roots));
        EXPECT_EQ((std::vector<const ScriptNodeDefinition*>{first}), owner.Activated());
    }
    {
        Owner owner;
        run->SetRunKind(ScriptRunContext::kRunSecondPhase);
        EXPECT_EQ(S_OK, RunRootList(&owner, run, 1, roots));
        EXPECT_EQ((std::vector<const ScriptNodeDefinition*>{second}), owner.Activated());
    }
    {
        Owner owner;
        run->SetRunKind(ScriptRunContext::kRunAll);
        EXPECT_EQ(S_OK, RunRootList(&owner, run, 1, roots));
        EXPECT_EQ(2u, owner.roots.size());
    }
    EXPECT_EQ(ScriptRunContext::kRunAll, run->GetRunKind()) << "the caller's context is left alone";
    EXPECT_EQ(0u, run->GetPhase());
}

TEST_F(RootRuns, aFollowerRunSkipsRootsThatDoNotRunLocallyOutsidePhaseTwo)
{
    TestNode* remote = AddTestRoot();
    // With the follower flag set, this root is left out in phase 2 while its neighbour still runs,
    // giving 1 root instead of 2.
    remote->local = false;
    AddTestRoot();
    run->SetFollower(true);
    Owner phaseOne;
    EXPECT_EQ(S_OK, RunRootList(&phaseOne, run, 1, roots));
    EXPECT_EQ(2u, phaseOne.roots.size()) << "phase 1 clears the follower flag of its copy";
    Owner phaseTwo;
    EXPECT_EQ(S_OK, RunRootList(&phaseTwo, run, 2, roots));
    EXPECT_EQ(1u, phaseTwo.roots.size());
    EXPECT_EQ(1, remote->activations) << "only phase 1 activated the remote root";
}

TEST_F(RootRuns, aSharedObjectWithoutAnObjectIdRunsOnlyRootsWithoutChildPorts)
{
    AddTestRoot();
    AddCollectionRoot();
    ScriptRunContext::Holder noObject;
    ScriptRunContext::Create(noObject, kInvalidEntityInstanceID, ScriptRunParams());
    Owner owner;
    owner.shared = true;
    EXPECT_EQ(S_OK, RunRootList(&owner, noObject, 1, roots));
    // Of the two roots the leaf has no child ports and runs; the collection does not, and one
    // report is left.
    EXPECT_EQ(1u, owner.roots.size());
    EXPECT_EQ(1u, Reports().size());

    Owner withObject;
    withObject.shared = true;
    EXPECT_EQ(S_OK, RunRootList(&withObject, run, 1, roots));
    EXPECT_EQ(2u, withObject.roots.size());
}

TEST_F(RootRuns, aDrivenRootRunsFromAFreshCopyWithTheCurrentValues)
{
    TestNode* driven = AddTestRoot();
    // Binds the intensity multiplier to the current value of kSpeed. The reader below supplies 0.5
    // for it, so the copy shows 0.5 and the definition keeps 1.0.
    driven->DrivenProperties().Insert(ScriptNode::kIntensityMultiplierProperty, proptest::kSpeed);
    SetScriptDrivingValueReader([](const ScriptRunContext&, std::uint32_t id, PropertyValue& out) {
        if (id != proptest::kSpeed) return false;
        out = PropertyValue(proptest::kSpeed);
        return out.SetFloat(0.5f);
    });
    Owner owner;
    EXPECT_EQ(S_OK, RunRootList(&owner, run, 1, roots));
    // The reader is set through a free function and would outlive this test, so it is cleared
    // before an assertion can end the body early.
    SetScriptDrivingValueReader(nullptr);
    ASSERT_EQ(1u, owner.roots.size());
    const auto* copy = dynamic_cast<const TestNode*>(owner.roots[0]->GetDescription());
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(driven, copy);
    EXPECT_FLOAT_EQ(0.5f, copy->GetIntensityMultiplier());
    EXPECT_FLOAT_EQ(1.0f, driven->GetIntensityMultiplier()) << "the shared definition is untouched";
    EXPECT_EQ(0, driven->activations);
}

TEST_F(RootRuns, refusedRootsGiveTheListResultAndNoOwnerNothing)
{
    TestNode* persistent = AddTestRoot();
    persistent->persistent = true;
    AddTestRoot();
    // Together with the persistent root these flags cause a refusal. The list goes on regardless:
    // one of two roots is handed over and the result is S_FALSE, not an error.
    run->GetParams().flags = 0x2;
    Owner owner;
    EXPECT_EQ(S_FALSE, RunRootList(&owner, run, 1, roots));
    EXPECT_EQ(1u, owner.roots.size());
    EXPECT_EQ(E_UNEXPECTED, RunRootList(nullptr, run, 1, roots));
}

} // namespace
