/*
 * Builds small script trees from TestNode definitions and checks how tree nodes are copied,
 * searched, checked for errors, serialized and resolved. Leaves are handed to a parent's port,
 * which takes over their references, so a test holds just the root and releasing it frees the
 * tree. The fixture registers the test node type before each test and resets the registries
 * afterwards, because full copies make new definitions through them. Later tests subclass ports or
 * supply a resolver to show which children a walk, a write or a copy leaves out.
 */
#include "engine/shared/script/table/ScriptTreeNode.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/serialize/Archive.h"
#include "core/serialize/StreamBytes.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/property/PropertyType.h"
#include "engine/shared/script/node/ScriptNodeFixture.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/table/MergedScriptTable.h"

namespace {

using nodetest::TestNode;

// Holds one reference to a tree node.
struct HeldTreeNode {
    // Takes over the reference a new node starts with and adds none. Copying is deleted because
    // two holders would release the same reference twice. Null is accepted, since
    // CopyWithFreshDefinition can return it.
    explicit HeldTreeNode(ScriptTreeNode* node = new ScriptTreeNode()) : node(node) {}
    HeldTreeNode(const HeldTreeNode&) = delete;
    HeldTreeNode& operator=(const HeldTreeNode&) = delete;
    ~HeldTreeNode()
    {
        if (node != nullptr) node->Release();
    }
    ScriptTreeNode* operator->() const { return node; }
    ScriptTreeNode* node;
};

// Gives null when the node has no definition or one of another type. Callers borrow the pointer
// and do not release it; they use it unchecked on nodes they built themselves.
TestNode* Definition(const ScriptTreeNode* node)
{
    return dynamic_cast<TestNode*>(node->GetDefinition());
}

// The caller receives the node's one reference and must pass it on, to a port or to a
// HeldTreeNode. The definition is handed over to the node and is not released here.
ScriptTreeNode* LeafScriptTree(std::int32_t runMode = ScriptNode::kRunCompletesItself)
{
    auto* leaf = new ScriptTreeNode();
    auto* definition = new TestNode();
    definition->runMode = runMode;
    leaf->SetDefinition(definition);
    return leaf;
}

// A root of run mode 2 with one port holding the children.
ScriptTreeNode* Parent(std::vector<ScriptTreeNode*> children,
                       std::int32_t runMode = ScriptNode::kRunCompletesWithChildren)
{
    ScriptTreeNode* parent = LeafScriptTree(runMode);
    ScriptPort* port = CreatePlainScriptPort(kScriptPortFlow);
    // Order 2 on the sole port makes the slot count differ from the port count: the copy test
    // expects 3 slots, the order plus one, for 1 port.
    port->order = 2;
    // The children's references go with the moved list. EXPECT is used because a gtest ASSERT
    // returns without a value and so cannot stand in a function that returns a pointer.
    EXPECT_TRUE(parent->AddChildPort(kScriptPortFlow, port, std::move(children)));
    return parent;
}

class ScriptTreeCopy : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(nodetest::RegisterTestNodeType()); }
    // Clears what SetUp registered. One test already resets the registries halfway through, so
    // this must also work on registries that are empty.
    void TearDown() override { ResetScriptTypeRegistries(); }
};

TEST_F(ScriptTreeCopy, modeZeroSharesTheDefinitionAndTheChildren)
{
    HeldTreeNode source(Parent({LeafScriptTree(), LeafScriptTree()}));
    HeldTreeNode copy;
    ASSERT_TRUE(source->CopyInto(*copy.node, ScriptTreeNode::kShareAll));
    EXPECT_EQ(source->GetDefinition(), copy->GetDefinition());
    ASSERT_EQ(1u, copy->GetChildPorts().size());
    const auto& record = copy->GetChildPorts()[0];
    EXPECT_NE(source->GetChildPorts()[0].port, record.port) << "ports are always made anew";
    EXPECT_EQ(2u, record.port->order);
    EXPECT_EQ(3u, copy->GetPortSlotCount());
    ASSERT_EQ(2u, record.children.size());
    // The child pointers are equal, so both trees hold the same nodes. Both holders release their
    // trees at the end, which requires the copy to have taken references of its own.
    EXPECT_EQ(source->GetChildPorts()[0].children[0], record.children[0]);
}

TEST_F(ScriptTreeCopy, modeOneCopiesTheChildrenButSharesTheirDefinitions)
{
    HeldTreeNode source(Parent({LeafScriptTree()}));
    HeldTreeNode copy;
    ASSERT_TRUE(source->CopyInto(*copy.node, ScriptTreeNode::kCopyChildren));
    const ScriptTreeNode* original = source->GetChildPorts()[0].children[0];
    const ScriptTreeNode* child = copy->GetChildPorts()[0].children[0];
    EXPECT_NE(original, child);
    EXPECT_EQ(original->GetDefinition(), child->GetDefinition());
    // The root's definition is shared as well: this mode makes new tree nodes but no new
    // definitions.
    EXPECT_EQ(source->GetDefinition(), copy->GetDefinition());
}

TEST_F(ScriptTreeCopy, modeTwoGivesDefinitionsThatChangeWithoutTouchingTheSource)
{
    HeldTreeNode source(Parent({LeafScriptTree()}));
    Definition(source.node)->SetScriptId(0x42000007);
    Definition(source.node)->SetSourceLine(31);
    Definition(source.node)->SetProbability(0.5f);
    HeldTreeNode copy;
    ASSERT_TRUE(source->CopyInto(*copy.node, ScriptTreeNode::kCopyAll));
    TestNode* root = Definition(copy.node);
    ASSERT_NE(nullptr, root);
    EXPECT_NE(Definition(source.node), root);
    EXPECT_EQ(0x42000007u, root->GetScriptId());
    EXPECT_EQ(31, root->GetSourceLine());
    EXPECT_FLOAT_EQ(0.5f, root->GetProbability());
    // Both levels are changed in the copy, the root to 0.25 and the child to 0.125. The source
    // must still show 0.5, set before the copy, and 1.0, the child's untouched starting value.
    root->SetProbability(0.25f);
    Definition(copy->GetChildPorts()[0].children[0])->SetProbability(0.125f);
    EXPECT_FLOAT_EQ(0.5f, Definition(source.node)->GetProbability());
    EXPECT_FLOAT_EQ(1.0f, Definition(source->GetChildPorts()[0].children[0])->GetProbability());
}

TEST_F(ScriptTreeCopy, aTypeTheRegistryCannotMakeFailsTheFullCopy)
{
    HeldTreeNode source(Parent({LeafScriptTree()}));
    // With the registries empty, TestNode can no longer be made by type. Both copies that need a
    // new definition fail, one with false and one with null, while kCopyChildren still works
    // because it shares definitions.
    ResetScriptTypeRegistries();
    HeldTreeNode copy;
    EXPECT_FALSE(source->CopyInto(*copy.node, ScriptTreeNode::kCopyAll));
    EXPECT_EQ(nullptr, source->CopyWithFreshDefinition());
    HeldTreeNode shared;
    EXPECT_TRUE(source->CopyInto(*shared.node, ScriptTreeNode::kCopyChildren));
}

TEST_F(ScriptTreeCopy, aFreshDefinitionKeepsTheChildrenAndNamesItsOrigin)
{
    HeldTreeNode source(Parent({LeafScriptTree()}));
    TestNode* original = Definition(source.node);
    original->DrivenProperties().Insert(931u, 0x10000003u);
    original->SetIntensityMultiplier(0.75f);
    original->SetScriptId(0x42000002);
    original->SetSourceLine(9);
    // The result may be null, which the holder accepts, so the ASSERT can follow it before the
    // first use.
    HeldTreeNode fresh(source->CopyWithFreshDefinition());
    ASSERT_NE(nullptr, fresh.node);
    EXPECT_EQ(source.node, fresh->GetOrigin());
    TestNode* copy = Definition(fresh.node);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(original, copy);
    EXPECT_FLOAT_EQ(0.75f, copy->GetIntensityMultiplier());
    EXPECT_EQ(1u, copy->DrivenProperties().Count());
    EXPECT_EQ(0x42000002u, copy->GetScriptId());
    EXPECT_EQ(9, copy->GetSourceLine());
    // Just the top node gets a new definition; below it the same child nodes are shared, unlike in
    // a full copy.
    EXPECT_EQ(source->GetChildPorts()[0].children[0], fresh->GetChildPorts()[0].children[0]);
}

TEST_F(ScriptTreeCopy, theCompletionTestFollowsTheRunModes)
{
    HeldTreeNode untilStopped(LeafScriptTree(ScriptNode::kRunUntilStopped));
    EXPECT_FALSE(untilStopped->CompletesByItself());
    // With kRunCompletesItself the answer is true although the child runs until stopped: the
    // children do not count in this mode.
    HeldTreeNode byItself(Parent({LeafScriptTree(ScriptNode::kRunUntilStopped)}, ScriptNode::kRunCompletesItself));
    EXPECT_TRUE(byItself->CompletesByItself());
    HeldTreeNode allComplete(Parent({LeafScriptTree(), Parent({LeafScriptTree()})}));
    EXPECT_TRUE(allComplete->CompletesByItself());
    // The leaf that runs on lies two levels down. Its false passes through the inner parent to the
    // root, even though the first child completes.
    HeldTreeNode oneRunsOn(Parent({LeafScriptTree(), Parent({LeafScriptTree(ScriptNode::kRunUntilStopped)})}));
    EXPECT_FALSE(oneRunsOn->CompletesByItself());
    // Cached: a later change of the run mode is not seen.
    Definition(untilStopped.node)->runMode = ScriptNode::kRunCompletesItself;
    EXPECT_FALSE(untilStopped->CompletesByItself());
    HeldTreeNode noDefinition;
    // Without a definition there is no run mode to follow, and the answer is false.
    EXPECT_FALSE(noDefinition->CompletesByItself());
}

TEST_F(ScriptTreeCopy, matchingNodesAreCollectedDepthFirst)
{
    ScriptTreeNode* first = LeafScriptTree();
    ScriptTreeNode* deep = LeafScriptTree();
    Definition(first)->SetSourceLine(1);
    Definition(deep)->SetSourceLine(2);
    HeldTreeNode root(Parent({first, Parent({deep})}));
    std::vector<ScriptTreeNode*> found;
    // The root and the inner parent keep their default source line, which the filter rejects, so
    // just the two marked leaves are found: first, then deep from inside its sibling.
    root->CollectMatching(
        [](const ScriptNodeDefinition& definition) {
            // The filter is given the base definition type, while the source line belongs to
            // ScriptNode, so a cast and a null check come first.
            const auto* node = dynamic_cast<const ScriptNode*>(&definition);
            return node != nullptr && node->GetSourceLine() > 0;
        },
        found);
    ASSERT_EQ(2u, found.size());
    EXPECT_EQ(first, found[0]);
    EXPECT_EQ(deep, found[1]);
    // Collecting adds a reference to each node found; without these releases the leaves would
    // outlive the root.
    for (ScriptTreeNode* node : found)
        node->Release();
}

TEST_F(ScriptTreeCopy, copiesLeaveNoTreeNodeBehind)
{
    // The count covers the whole process, so the test compares it with its value at the start
    // rather than with zero.
    const std::int32_t before = ScriptTreeNode::LiveCount();
    {
        // The holders go in reverse order at the end of the block. The fresh copy shares children
        // with the source, so its release must drop its own references and leave the source's
        // children alive.
        HeldTreeNode source(Parent({LeafScriptTree(), Parent({LeafScriptTree()})}));
        HeldTreeNode copy;
        ASSERT_TRUE(source->CopyInto(*copy.node, ScriptTreeNode::kCopyAll));
        HeldTreeNode fresh(source->CopyWithFreshDefinition());
    }
    EXPECT_EQ(before, ScriptTreeNode::LiveCount());
}

} // namespace

namespace {

TEST_F(ScriptTreeCopy, theCheckNamesEveryNodeOnThePathOfAPortWithoutChildren)
{
    ScriptTreeNode* inner = LeafScriptTree();
    // A port with an empty child list is accepted when added; it is the later check that reports
    // it.
    inner->AddChildPort(kScriptPortFlow, CreatePlainScriptPort(kScriptPortFlow), {});
    HeldTreeNode root(Parent({LeafScriptTree(), inner}));
    Buffer<RefString> out;
    // Returns true when errors were found. The given path is extended by one name per node from
    // the root to the bad one, hence TestScriptNode twice after "Check > Door". The sibling leaf
    // adds no line.
    EXPECT_TRUE(root->CollectErrors(out, RefString("Check > Door")));
    ASSERT_EQ(2u, out.Count());
    EXPECT_STREQ("  ...Script Error(s) From: Check > Door > TestScriptNode > TestScriptNode", out[0].CStr());
    EXPECT_STREQ("   ...port [] contains no targets!", out[1].CStr());

    Buffer<RefString> clean;
    // A leaf without ports is no error; what gets reported is a port that exists but has no
    // children.
    HeldTreeNode fine(Parent({LeafScriptTree()}));
    EXPECT_FALSE(fine->CollectErrors(clean, RefString("Check")));
    EXPECT_EQ(0u, clean.Count());
}

TEST_F(ScriptTreeCopy, aMergedTableChecksItsOwnScriptsBelowLocal)
{
    ScriptTreeNode* bad = LeafScriptTree();
    bad->AddChildPort(kScriptPortFlow, CreatePlainScriptPort(kScriptPortFlow), {});
    auto* table = new MergedScriptTable();
    // The table takes over the root nodes passed in, so the test releases the table alone.
    table->SetOwnScript(5, {bad}, {});
    table->SetOwnScript(6, {LeafScriptTree()}, {});
    Buffer<RefString> out;
    EXPECT_TRUE(table->CheckErrors(out));
    // Script 5 gives all three lines: a heading for the script, one with the path to its bad root,
    // and a third that is counted without comparing its text. Script 6 adds nothing.
    ASSERT_EQ(3u, out.Count());
    EXPECT_STREQ("  ...Script Error(s) From: <local> > 0x00000005", out[0].CStr());
    EXPECT_STREQ("  ...Script Error(s) From: <local> > 0x00000005 > TestScriptNode", out[1].CStr());
    table->Release();
}

} // namespace

namespace {

// Answers the references it was given nodes for, and nothing else.
class Resolver final : public ScriptTreeReferenceResolver {
public:
    // Notes the question before searching, so references without an answer are counted too. A node
    // found is returned with an added reference for the caller to keep; null says that the
    // reference names nothing here.
    ScriptTreeNode* ResolveTreeReference(const ScriptTreeReference& reference) override
    {
        asked.push_back(reference);
        for (auto& [name, node] : nodes)
            if (name == reference) {
                node->AddRef();
                return node;
            }
        return nullptr;
    }
    // The node pointers are borrowed: the test must keep the nodes alive while the resolver is
    // used.
    std::vector<std::pair<ScriptTreeReference, ScriptTreeNode*>> nodes;
    std::vector<ScriptTreeReference> asked;
};

TEST_F(ScriptTreeCopy, theReferenceFormWritesReferencedChildrenByIdAndResolvesThemAfterTheRead)
{
    const ScriptTreeReference kNamed{0x2A000001, 3}, kOther{0x2A000001, 4}, kOrigin{0x2A000002, 5};
    ScriptTreeNode* named = LeafScriptTree();
    named->SetReference(kNamed);
    ScriptTreeNode* other = LeafScriptTree();
    other->SetReference(kOther);
    // This child has an origin reference but no reference of its own, so it is written in full
    // with its subtree, while named and other are written as references.
    ScriptTreeNode* full = Parent({LeafScriptTree()});
    full->SetOriginReference(kOrigin);
    HeldTreeNode source(Parent({named, full, other}));

    MemoryArchive out;
    out.InitForWrite();
    // The form is chosen by the archive flag, which is not carried over to the reader; the reading
    // archive has to set it again.
    out.SetFlags(kArchiveTreeReferences);
    source->Serialize(out);
    ASSERT_FALSE(out.IsInError());
    const BufferSlice written = out.GetWrittenSlice();
    // Copies the written bytes out of the archive, as they are read twice below.
    const std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength());

    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    in.SetFlags(kArchiveTreeReferences);
    HeldTreeNode back;
    back->Serialize(in);
    ASSERT_FALSE(in.IsInError());
    ASSERT_EQ(1u, back->GetChildPorts().size());
    const auto& children = back->GetChildPorts()[0].children;
    ASSERT_EQ(3u, children.size());
    EXPECT_EQ(nullptr, children[0]->GetDefinition()) << "a reference waits for its resolution";
    EXPECT_EQ(kNamed, children[0]->GetReference());
    ASSERT_NE(nullptr, children[1]->GetDefinition());
    EXPECT_EQ(kOrigin, children[1]->GetOriginReference());
    // The origin is kept apart from the reference: a child written in full must not look like one
    // still waiting to be resolved.
    EXPECT_FALSE(children[1]->GetReference().IsSet());
    EXPECT_EQ(1u, children[1]->GetChildPorts()[0].children.size());

    // The named node takes the reference's place; a reference naming nothing is dropped.
    HeldTreeNode target(LeafScriptTree());
    Resolver resolver;
    resolver.nodes.emplace_back(kNamed, target.node);
    // Returns the number resolved. Two references are asked for: kNamed is found and replaced in
    // its place, kOther is not and its child is removed, so 3 children become 2 and the result is
    // 1.
    EXPECT_EQ(1u, back->ResolveReferences(resolver));
    ASSERT_EQ(2u, back->GetChildPorts()[0].children.size());
    EXPECT_EQ(target.node, back->GetChildPorts()[0].children[0]);
    EXPECT_EQ(2u, resolver.asked.size());
    EXPECT_EQ(0u, back->ResolveReferences(resolver)) << "resolved children are full nodes";
    // Still two questions after the second pass: neither the resolved child nor the full one is
    // asked about again.
    EXPECT_EQ(2u, resolver.asked.size());

    // The normal form does not read what the reference form wrote.
    MemoryArchive plain(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    // Read without the flag, the same bytes must end in an error or leave some unread; the test
    // accepts either outcome.
    HeldTreeNode misread;
    misread->Serialize(plain);
    EXPECT_TRUE(plain.IsInError() || plain.GetBytesLeft() != 0);
}

TEST_F(ScriptTreeCopy, releasingAsksEveryDefinitionAndCollectingGathersEveryDrivingProperty)
{
    ScriptTreeNode* refusing = LeafScriptTree();
    Definition(refusing)->releaseResult = false;
    Definition(refusing)->DrivenProperties().Insert(ScriptNode::kIntensityMultiplierProperty, 0x100);
    ScriptTreeNode* last = LeafScriptTree();
    Definition(last)->DrivenProperties().Insert(ScriptNode::kIntensityMultiplierProperty, 0x200);
    HeldTreeNode root(Parent({refusing, last}));

    // The refusing child comes before the last one. The counts below show that the walk goes on
    // after the false answer and asks each of the three definitions once.
    EXPECT_FALSE(root->ReleaseReferences()) << "one refusal fails the tree";
    EXPECT_EQ(1, Definition(root.node)->releases);
    EXPECT_EQ(1, Definition(refusing)->releases);
    EXPECT_EQ(1, Definition(last)->releases) << "the nodes after a refusal are still asked";
    Definition(refusing)->releaseResult = true;
    EXPECT_TRUE(root->ReleaseReferences());

    PropertyIDSet ids;
    root->CollectPropertyIds(ids);
    // Both leaves drive the same property but by different ids, 0x100 and 0x200. The set gathers
    // the driving ids, so it holds two entries and not one.
    EXPECT_EQ(2u, ids.Count());
    EXPECT_TRUE(ids.Contains(0x100));
    EXPECT_TRUE(ids.Contains(0x200));
}

// A port whose children the checks over a tree leave aside.
class UntraversedPort final : public ScriptPort {
public:
    UntraversedPort() : ScriptPort(kScriptPortFlow) {}
    // Turns the checks away from the children below this port; collecting data ids still enters
    // it.
    bool IsTraversed() const override { return false; }
};

TEST_F(ScriptTreeCopy, theChecksAskEveryDefinitionThroughTraversedPortsAndTheDataIdsComeFromEveryNode)
{
    // root -> {failing, passing}; root -(untraversed)-> aside. The checks ask root, failing
    // and passing (all of them, although failing answers false first), never aside.
    ScriptTreeNode* failing = LeafScriptTree();
    ScriptTreeNode* passing = LeafScriptTree();
    ScriptTreeNode* aside = LeafScriptTree();
    HeldTreeNode root(Parent({failing, passing}));
    // The root now has two flow ports: the traversed one from Parent with two children, and this
    // one holding aside.
    ASSERT_TRUE(root->AddChildPort(kScriptPortFlow, new UntraversedPort(), {aside}));
    Definition(failing)->referencesLoad = false;
    Definition(root.node)->file = 0x0A000001;
    Definition(passing)->file = 0x0A000002;
    Definition(aside)->file = 0x0A000003;

    EXPECT_FALSE(root->LoadReferences());
    EXPECT_EQ(1, Definition(root.node)->loads);
    EXPECT_EQ(1, Definition(failing)->loads);
    EXPECT_EQ(1, Definition(passing)->loads) << "asked after the false answer";
    EXPECT_EQ(0, Definition(aside)->loads);
    // The definition of failing still has its flag off, so this second check is false too, and
    // passing is again asked after it.
    EXPECT_FALSE(root->HasReferences());
    EXPECT_EQ(1, Definition(passing)->referenceQuestions);
    EXPECT_EQ(0, Definition(aside)->referenceQuestions);
    Definition(failing)->referencesLoad = true;
    EXPECT_TRUE(root->LoadReferences());

    // The data ids are loaded ahead for every node, the aside ones too.
    DataIDSet ids;
    root->CollectDataIds(ids);
    // Three of the four nodes were given a file; failing has none set and adds no id. The third id
    // belongs to aside, so its presence shows that the untraversed port was entered.
    EXPECT_EQ(3u, ids.Count());
    EXPECT_TRUE(ids.Contains(DataID(0x0A000003, 0)));

    // A child without a definition is skipped by both checks; a root without one fails them.
    ASSERT_TRUE(passing->AddChildPort(kScriptPortFlow, CreatePlainScriptPort(kScriptPortFlow), {new ScriptTreeNode()}));
    // The new grandchild has no definition. Both checks must step over it and still answer true,
    // whereas the bare root below answers false.
    EXPECT_TRUE(root->LoadReferences());
    EXPECT_TRUE(root->HasReferences());
    HeldTreeNode bare;
    EXPECT_FALSE(bare->LoadReferences());
}

TEST_F(ScriptTreeCopy, nodesReadWhileATableIsReadRecordTheInnermostTable)
{
    HeldTreeNode source(Parent({LeafScriptTree()}));
    MemoryArchive out;
    out.InitForWrite();
    source->Serialize(out);
    ASSERT_FALSE(out.IsInError());
    const BufferSlice written = out.GetWrittenSlice();
    const std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength());
    // Opens a new archive per call, so both reads start at the first byte. The lambda returns
    // nothing, as the ASSERT inside it requires.
    const auto read = [&bytes](HeldTreeNode& into) {
        MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        into->Serialize(in);
        ASSERT_FALSE(in.IsInError());
    };

    EXPECT_EQ(InvalidDID, CurrentScriptTableRead());
    HeldTreeNode back;
    {
        // Scopes nest: the inner table is current during the read, the outer one is current again
        // when the inner scope ends, and none is left after both.
        ScriptTableReadScope outer(0x2A000001);
        {
            ScriptTableReadScope inner(0x2A000002);
            read(back);
        }
        EXPECT_EQ(0x2A000001u, CurrentScriptTableRead());
    }
    EXPECT_EQ(InvalidDID, CurrentScriptTableRead());
    // The nodes keep the table noted at reading time, though both scopes have ended by now. The
    // child carries it as well as the root.
    EXPECT_EQ(0x2A000002u, back->GetSourceTable());
    EXPECT_EQ(0x2A000002u, back->GetChildPorts()[0].children[0]->GetSourceTable());

    HeldTreeNode alone;
    // Reads the same bytes with no scope open. The result differs from the read above, so the
    // source table comes from the open scope and not from the stored form.
    read(alone);
    EXPECT_EQ(InvalidDID, alone->GetSourceTable()) << "outside a table a node names none";
}

} // namespace

namespace {

// A port that lives only while its script runs.
class RunTimePort final : public ScriptPort {
public:
    RunTimePort() : ScriptPort(kScriptPortFlow) {}
    // The answer governs copying as well as writing: a port that says false is left out of both.
    bool IsWrittenWithGraph() const override { return false; }
};

// Writes the node in the normal form, with no archive flags set. A value is returned, so the error
// check is an EXPECT and the bytes come back even when it fails.
std::vector<std::uint8_t> WrittenScriptTree(ScriptTreeNode& node)
{
    MemoryArchive out;
    out.InitForWrite();
    node.Serialize(out);
    EXPECT_FALSE(out.IsInError());
    return serialize_test::WrittenBytes(out);
}

TEST_F(ScriptTreeCopy, portsKeptOutOfTheStoredFormAreNeitherWrittenNorCopied)
{
    HeldTreeNode stored(Parent({LeafScriptTree()}));
    HeldTreeNode both(Parent({LeafScriptTree()}));
    // The run-time port gets two children and the stored one has a single child, so the child
    // count at the end tells which port was copied.
    ASSERT_TRUE(both->AddChildPort(kScriptPortFlow, new RunTimePort(), {LeafScriptTree(), LeafScriptTree()}));
    ASSERT_EQ(2u, both->GetChildPorts().size());
    // Both trees were built alike apart from the run-time port, so equal bytes mean that it left
    // no trace, not even in the port count.
    EXPECT_EQ(WrittenScriptTree(*stored.node), WrittenScriptTree(*both.node)) << "the port count and records leave the run-time port out";

    HeldTreeNode copy;
    ASSERT_TRUE(both->CopyInto(*copy.node, ScriptTreeNode::kCopyChildren));
    ASSERT_EQ(1u, copy->GetChildPorts().size());
    EXPECT_EQ(1u, copy->GetChildPorts()[0].children.size());
}

} // namespace
