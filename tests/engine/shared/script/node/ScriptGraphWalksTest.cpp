/*
 * Exercises the walks over a graph of script nodes, which collect nodes, gather parameter and data
 * ids, ask yes-or-no checks and push a word into the descriptions, and the two containers that
 * cache such answers. Tests build graphs with GraphNode and LinkGraph, and include nodes lead to
 * further graphs that the fixture's Scripts object supplies by id. The walks differ in whether
 * they follow includes, pass untraversed ports or stop at the first no. Counters in the stub nodes
 * and in Scripts make these differences visible.
 */
#include "engine/shared/script/node/ScriptGraphWalks.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/shared/script/node/ScriptNodeFixture.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/script/runtime/ScriptGraph.h"
#include "engine/shared/script/runtime/ScriptPort.h"

namespace {

using nodetest::TestNode;

constexpr std::uint32_t kScriptType = 21;

// Stands for a reference to another script: the walks see the include type and the data id built
// from script. Activation just fails, since these tests only walk graphs.
class IncludeNode final : public ScriptNode {
public:
    const ReflectedClass* GetClassDescription() const override { return GetScriptNodeDescription(); }
    std::uint32_t GetTypeId() const override { return kIncludeScriptNodeType; }
    DataID GetReferencedDataId() const override { return DataID::Raw(script, kScriptType); }
    void Activate(HRESULT& result, ScriptRunContext::Holder&, const ScriptNodeContext&, ScriptNodeInstance*&) override
    {
        result = E_FAIL;
    }
    DID script = InvalidDID;
};

// Loaded scripts by DID, and how often each was asked for.
class Scripts final : public ScriptIncludeSource {
public:
    bool LoadScript(DataID script, ScriptGraphRoots& roots, std::vector<DataID>& ownIds) override
    {
        // Counted before the lookup, so a request for a script that doesn't exist shows up as
        // well; the test with 0x7FF relies on that.
        ++loads[script.did];
        auto it = byId.find(script.did);
        if (it == byId.end()) return false;
        roots = it->second;
        // The index operator adds an empty list for a script without ids of its own, so such a
        // script loads normally with nothing extra to visit.
        ownIds = own[script.did];
        return true;
    }
    std::map<DID, ScriptGraphRoots> byId;
    std::map<DID, std::vector<DataID>> own;
    std::map<DID, int> loads;
};

// Accepts by type id, so include nodes are walked through but stay out of the collected result.
struct AcceptsTestNodes final : ScriptGraphTest {
    bool Accepts(const ScriptNodeDefinition& description) const override
    {
        return description.GetTypeId() == nodetest::kTestNodeType;
    }
};

// Adopt takes over the reference that the new node starts with. The description remains the
// caller's, which lets tests pass locals, and null gives a node without a description.
ScriptRef<ScriptGraphNode> GraphNode(ScriptNodeDefinition* description)
{
    ScriptRef<ScriptGraphNode> node;
    node.Adopt(new ScriptGraphNode(description));
    return node;
}

// Each call adds one more port to the parent, with the children in the given order. The port keeps
// its own references to the children and the parent keeps the port, so the local reference may end
// here.
void LinkGraph(ScriptGraphNode& parent, std::initializer_list<ScriptGraphNode*> children, std::uint32_t type = 1)
{
    ScriptRef<ScriptGraphPort> port;
    port.Adopt(new ScriptGraphPort(type));
    for (ScriptGraphNode* child : children)
        port->children.emplace_back(child);
    parent.AddPort(port.Get());
}

class ScriptGraphWalks : public nodetest::NodeWorld {
protected:
    void SetUp() override
    {
        NodeWorld::SetUp();
        // Installs a pointer to a member of the fixture, which is why TearDown clears it before
        // the member is destroyed.
        SetScriptIncludeSource(&scripts);
    }
    void TearDown() override
    {
        SetScriptIncludeSource(nullptr);
        NodeWorld::TearDown();
    }
    Scripts scripts;
};

TEST_F(ScriptGraphWalks, collectFollowsIncludesOncePerIncludingNode)
{
    // Script 0x500: one test node. The main graph includes it from two places, and it is
    // collected once per include; without following includes only the graph's own nodes.
    TestNode included, top, leaf;
    scripts.byId[0x500] = {GraphNode(&included)};
    IncludeNode first, second;
    first.script = second.script = 0x500;
    ScriptRef<ScriptGraphNode> root = GraphNode(&top), a = GraphNode(&first), b = GraphNode(&second),
                               c = GraphNode(&leaf);
    // The graph is top -> {first, second} and second -> {leaf}, where first and second both
    // include script 0x500.
    LinkGraph(*root, {a.Get(), b.Get()});
    LinkGraph(*b, {c.Get()});

    ScriptGraphRoots out;
    CollectScriptGraph(*root, AcceptsTestNodes{}, true, out);
    // The included script's node comes before the children of the include node: top, then included
    // through first, then included through second, then leaf.
    ASSERT_EQ(4u, out.size());
    EXPECT_EQ(root.Get(), out[0].Get());
    EXPECT_EQ(&included, out[1]->GetDescription());
    EXPECT_EQ(&included, out[2]->GetDescription());
    EXPECT_EQ(c.Get(), out[3].Get());
    // Two includes cause two loads, so the walk doesn't keep a loaded script for the next include
    // that names it.
    EXPECT_EQ(2, scripts.loads[0x500]);

    out.clear();
    CollectScriptGraph(*root, AcceptsTestNodes{}, false, out);
    // Only top and leaf remain; the include nodes are passed through to reach leaf, but the filter
    // rejects them.
    EXPECT_EQ(2u, out.size());
}

TEST_F(ScriptGraphWalks, aScriptThatIncludesItselfIsWalkedOnce)
{
    // 0x600 includes 0x601, which includes 0x600 again; a missing script leads nowhere.
    TestNode a, b;
    IncludeNode toB, backToA, missing;
    toB.script = 0x601;
    backToA.script = 0x600;
    missing.script = 0x7FF;
    ScriptRef<ScriptGraphNode> scriptA = GraphNode(&toB), scriptB = GraphNode(&backToA);
    // The temporary nodes live until the end of the statement, and by then the new port holds its
    // own references to them.
    LinkGraph(*scriptA, {GraphNode(&a).Get(), GraphNode(&missing).Get()});
    LinkGraph(*scriptB, {GraphNode(&b).Get()});
    scripts.byId[0x600] = {scriptA};
    scripts.byId[0x601] = {scriptB};

    IncludeNode start;
    start.script = 0x600;
    ScriptRef<ScriptGraphNode> root = GraphNode(&start);
    ScriptGraphRoots out;
    CollectScriptGraph(*root, AcceptsTestNodes{}, true, out);
    // start loads 0x600, whose root loads 0x601, whose root names 0x600 again and is not followed.
    // The walk goes on to that root's child b, returns to the first script for a, and then tries
    // 0x7FF, which fails to load without ending the walk. Hence b comes before a.
    ASSERT_EQ(2u, out.size());
    EXPECT_EQ(&b, out[0]->GetDescription());
    EXPECT_EQ(&a, out[1]->GetDescription());
    EXPECT_EQ(1, scripts.loads[0x600]);
    EXPECT_EQ(1, scripts.loads[0x7FF]);
}

TEST_F(ScriptGraphWalks, scriptletParametersAreGatheredOnceInTheOrderMet)
{
    TestNode top, child, bare;
    // The parameter id is the second argument, the one expected at the front of the result.
    top.ScriptletDrivenProperties().Insert(931u, 0x10000003u);
    top.ScriptletParameters().Add(0x10000004u);
    child.ScriptletParameters().Add(0x10000003u);
    child.ScriptletParameters().Add(0x10000005u);
    ScriptRef<ScriptGraphNode> root = GraphNode(&top), second = GraphNode(&child), empty = GraphNode(nullptr);
    LinkGraph(*root, {empty.Get(), second.Get()});
    Buffer<std::uint32_t> ids;
    // Top gives 0x10000003 from its driven properties and 0x10000004 from its parameters. The node
    // without a description is passed over, child repeats 0x10000003, which is dropped, and adds
    // 0x10000005. The second root has nothing to give.
    CollectScriptletParameterIds(ScriptGraphRoots{root, GraphNode(&bare)}, ids);
    ASSERT_EQ(3u, ids.Count());
    EXPECT_EQ(0x10000003u, ids[0]);
    EXPECT_EQ(0x10000004u, ids[1]);
    EXPECT_EQ(0x10000005u, ids[2]);
}

TEST_F(ScriptGraphWalks, dataIdsOfEveryDescriptionAreVisited)
{
    TestNode top, child;
    top.file = 0x0A000001;
    child.file = 0x0A000002;
    ScriptRef<ScriptGraphNode> root = GraphNode(&top), second = GraphNode(&child);
    LinkGraph(*root, {second.Get()});
    DataIDSet set;
    // The null root is skipped, so the two files of the real graph make up the whole set.
    VisitScriptRootsDataIds(ScriptGraphRoots{root, nullptr}, set);
    EXPECT_EQ(2u, set.Count());
    EXPECT_TRUE(set.Contains(DataID(0x0A000002, 0)));
}

// A port whose transition the walks over a graph leave aside.
class UntraversedPort final : public ScriptPort {
public:
    UntraversedPort() : ScriptPort(1) {}
    bool IsTraversed() const override { return false; }
};

TEST_F(ScriptGraphWalks, theVisitWithAContextSkipsUntraversedPortsButTheDataIdVisitDoesNot)
{
    TestNode top, passed, skipped;
    top.file = 0x0A000001;
    passed.file = 0x0A000002;
    skipped.file = 0x0A000003;
    ScriptRef<ScriptGraphNode> root = GraphNode(&top), second = GraphNode(&passed), third = GraphNode(&skipped);
    LinkGraph(*root, {second.Get()});
    ScriptRef<ScriptGraphPort> aside;
    // This port is built from a port object and not from a type number, so that its IsTraversed
    // answer can be false.
    aside.Adopt(new ScriptGraphPort(new UntraversedPort()));
    aside->children.emplace_back(third.Get());
    root->AddPort(aside.Get());

    DataIDSet visited;
    VisitScriptRootsWith(ScriptGraphRoots{root}, {DataID(0x0A000009, 0)}, nullptr, visited);
    // The three are the script's own id ending in 9, top's file and the file of passed. The one
    // ending in 3 lies behind the port left aside.
    EXPECT_EQ(3u, visited.Count());
    EXPECT_TRUE(visited.Contains(DataID(0x0A000009, 0))) << "the script's own data ids come first";
    EXPECT_TRUE(visited.Contains(DataID(0x0A000002, 0)));
    EXPECT_FALSE(visited.Contains(DataID(0x0A000003, 0)));

    DataIDSet all;
    // The plain data id visit goes through that port too, so a reference there is still found.
    VisitScriptGraphDataIds(*root, all);
    EXPECT_TRUE(all.Contains(DataID(0x0A000003, 0)));
}

TEST_F(ScriptGraphWalks, withAContextAnIncludeVisitsItsScriptOnceOnItsPath)
{
    constexpr DID kSelf = 0x15000001;
    // The address of this value serves as a context that is not null.
    const int context = 0;
    IncludeNode include;
    include.script = kSelf;
    ScriptRef<ScriptGraphNode> root = GraphNode(&include);
    // The script's only root is the very node that includes it, the shortest possible cycle.
    scripts.byId[kSelf] = ScriptGraphRoots{root};
    scripts.own[kSelf] = {DataID(0x0A000007, 0)};

    DataIDSet visited;
    VisitScriptGraphWith(*root, &context, visited);
    // The walk from root loads the script once and visits its own data id. It then reaches the
    // same include again with the script already on its path, and doesn't load it a second time.
    EXPECT_EQ(1, scripts.loads[kSelf]) << "the script met again on its own path is skipped";
    EXPECT_TRUE(visited.Contains(DataID(0x0A000007, 0)));

    DataIDSet without;
    VisitScriptGraphWith(*root, nullptr, without);
    // The counter carries over from the first visit, so a count still at 1 means that this visit
    // loaded nothing.
    EXPECT_EQ(1, scripts.loads[kSelf]) << "without a context the include names nothing to visit";
}

} // namespace

namespace {

TEST_F(ScriptGraphWalks, theChecksAskEveryDescriptionThroughTraversedPortsAndTheWordReachesAll)
{
    // root -> {failing, passing}; root -(untraversed)-> aside. The checks ask root, failing
    // and passing (all of them, although failing answers false first), never aside.
    TestNode top, failing, passing, skipped;
    // This one switch makes the node answer false to both checks, while loads counts the first
    // check and referenceQuestions the second.
    failing.referencesLoad = false;
    ScriptRef<ScriptGraphNode> root = GraphNode(&top), a = GraphNode(&failing), b = GraphNode(&passing),
                               c = GraphNode(&skipped);
    LinkGraph(*root, {a.Get(), b.Get()});
    ScriptRef<ScriptGraphPort> aside;
    aside.Adopt(new ScriptGraphPort(new UntraversedPort()));
    aside->children.emplace_back(c.Get());
    root->AddPort(aside.Get());

    // The null entry in the list has no influence on the answer; the false comes from the failing
    // node alone.
    EXPECT_FALSE(AllScriptRootsFirstCheck(ScriptGraphRoots{root, nullptr}));
    EXPECT_EQ(1, top.loads);
    EXPECT_EQ(1, failing.loads);
    EXPECT_EQ(1, passing.loads) << "asked after the false answer";
    EXPECT_EQ(0, skipped.loads);
    EXPECT_FALSE(AllScriptGraphSecondCheck(*root));
    EXPECT_EQ(1, passing.referenceQuestions);
    EXPECT_EQ(0, skipped.referenceQuestions);
    failing.referencesLoad = true;
    EXPECT_TRUE(AllScriptGraphFirstCheck(*root));

    // A node without a description answers false to the first check; the second skips it
    // below the root.
    ScriptRef<ScriptGraphNode> bare = GraphNode(nullptr);
    LinkGraph(*b, {bare.Get()});
    EXPECT_FALSE(AllScriptGraphFirstCheck(*root));
    EXPECT_TRUE(AllScriptGraphSecondCheck(*root));
    // With no roots there is nothing to refuse, so the answer is true.
    EXPECT_TRUE(AllScriptRootsFirstCheck({}));

    // Unlike the checks, this walk also enters the untraversed port, so skipped receives the word.
    // The node without a description, still hanging below passing, doesn't stop it.
    SetScriptRootsDescriptionWord(ScriptGraphRoots{root}, 0x2A);
    for (const TestNode* node : {&top, &failing, &passing, &skipped})
        EXPECT_EQ(0x2Au, node->GetDescriptionWord()) << "the word goes through every transition";
}

// Answers the any-in-tree question as told, counting how often it was asked.
class TreeNode final : public ScriptNode {
public:
    const ReflectedClass* GetClassDescription() const override { return GetScriptNodeDescription(); }
    std::uint32_t GetTypeId() const override { return nodetest::kTestNodeType; }
    bool AnyInTree() const override
    {
        // The question is a const method, which is why the counter is mutable.
        ++asked;
        return answer;
    }
    void Activate(HRESULT& result, ScriptRunContext::Holder&, const ScriptNodeContext&, ScriptNodeInstance*&) override
    {
        result = E_FAIL;
    }
    bool answer = false;
    mutable int asked = 0;
};

TEST_F(ScriptGraphWalks, aGraphTableAnswersKeysThroughItsIncludesAndCachesTheTreeAnswerPerKey)
{
    TreeNode no, yes, later;
    yes.answer = true;
    ScriptRef<ScriptGraphNode> n = GraphNode(&no), y = GraphNode(&yes), l = GraphNode(&later);
    // The constructor value is the word that the table later pushes into its own graphs. Key 5
    // holds two graphs, key 6 one, and key 9 exists only in the included table.
    ScriptGraphTable own(0x77), included;
    own.Add(5, n.Get());
    own.Add(5, y.Get());
    own.Add(6, n.Get());
    included.Add(9, l.Get());
    own.Include(&included);
    included.Include(&own);

    // Starts as some other id, so the invalid one seen after the lookup must have been written by
    // it.
    DataID found(0x0A000001, 0);
    EXPECT_TRUE(own.Lookup(5, found));
    EXPECT_FALSE(found.IsValid()) << "an own entry answers with the invalid data id";
    EXPECT_TRUE(own.Lookup(9, found));
    EXPECT_FALSE(own.Lookup(10, found)) << "tables that include each other end the search";

    // The cache knows three states: -1 for not asked yet, 0 for no and 1 for yes.
    EXPECT_EQ(-1, own.CachedAnyInTree(5));
    EXPECT_TRUE(own.AnyInTree(5));
    EXPECT_TRUE(own.AnyInTree(5));
    EXPECT_EQ(1, yes.asked) << "the second answer comes from the cache";
    EXPECT_EQ(1, own.CachedAnyInTree(5));
    EXPECT_FALSE(own.AnyInTree(6));
    EXPECT_EQ(0, own.CachedAnyInTree(6));
    EXPECT_FALSE(own.AnyInTree(6));
    // Asked once for key 5, where its no led on to the next graph, and once for key 6. The
    // repeated question for key 6 came from the cache.
    EXPECT_EQ(2, no.asked);
    // Adding a graph must drop the cached 0 of its key, or the new graph's yes would stay hidden.
    own.Add(6, y.Get());
    EXPECT_TRUE(own.AnyInTree(6)) << "a graph filed later is asked";

    own.PushDescriptionWord();
    EXPECT_EQ(0x77u, no.GetDescriptionWord());
    EXPECT_EQ(0u, later.GetDescriptionWord()) << "the included table has its own owner";
    EXPECT_TRUE(own.AllFirstCheck());
    EXPECT_TRUE(ScriptGraphTable().AllFirstCheck());
}

} // namespace

namespace {

// Answers the tree question as told, counting how often it was asked.
class AskingNode final : public ScriptNode {
public:
    const ReflectedClass* GetClassDescription() const override { return GetScriptNodeDescription(); }
    std::uint32_t GetTypeId() const override { return nodetest::kTestNodeType; }
    std::int32_t AskTree() const override
    {
        ++asked;
        return answer;
    }
    void Activate(HRESULT& result, ScriptRunContext::Holder&, const ScriptNodeContext&, ScriptNodeInstance*&) override
    {
        result = E_FAIL;
    }
    std::int32_t answer = 1;
    mutable int asked = 0;
};

TEST_F(ScriptGraphWalks, aRootListCachesBothGraphQuestionsAndPushesItsWord)
{
    AskingNode yes, no, after;
    no.answer = 0;
    ScriptRoots list;
    // The null between the roots is deliberate: both questions and the word have to step over it.
    list.roots = {GraphNode(&yes), nullptr, GraphNode(&no), GraphNode(&after)};
    list.word = 0x31;
    EXPECT_FALSE(list.AskTree());
    EXPECT_EQ(0, after.asked) << "the first no ends the asking";
    EXPECT_FALSE(list.AskTree());
    // The second call is answered from the cache, so this node was asked once in total.
    EXPECT_EQ(1, no.asked);
    EXPECT_FALSE(list.AnyInTree());

    ScriptRoots empty;
    // Both answers follow from having no roots: nothing says no to the first question, and nothing
    // says yes to the second.
    EXPECT_TRUE(empty.AskTree());
    EXPECT_FALSE(empty.AnyInTree());

    list.PushDescriptionWord();
    EXPECT_EQ(0x31u, after.GetDescriptionWord());
    // Index 2 is the refusing root, since the null takes up index 1.
    list.roots.erase(list.roots.begin() + 2);
    // The roots are a plain member, so erasing one doesn't touch the cached no. Without this call
    // the next question would still get the old answer.
    list.Invalidate();
    EXPECT_TRUE(list.AskTree());
}

} // namespace
