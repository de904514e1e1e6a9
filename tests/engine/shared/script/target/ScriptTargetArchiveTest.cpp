/*
 * Checks the byte form in which script target trees are stored, alone as well as inside tree nodes
 * and script tables. The round-trip tests build a node with target-port records, write it through
 * a MemoryArchive, release the source and read the bytes into a new object, then look at the tree
 * or start a node instance from it. The refusal tests pass in bytes that are spelled out by hand,
 * changed or cut, and expect an archive error with no tree given back. The fixture registers the
 * target classes and the test node type first and compares the number of live tree nodes
 * afterwards, so a test has to release what it creates.
 */
#include "engine/shared/script/target/ScriptTargetArchive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/script/node/ScriptNodeFixture.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/runtime/ScriptGraph.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/runtime/ScriptRunContext.h"
#include "engine/shared/script/table/DBScriptTable.h"
#include "engine/shared/script/table/ScriptTreeNode.h"
#include "engine/shared/script/target/CombiningScriptTargets.h"
#include "engine/shared/script/target/ScriptTargetBridge.h"
#include "engine/shared/script/target/ScriptTargetTypes.h"
#include "engine/shared/script/target/SimpleScriptTargets.h"

namespace {

using StoredBytes = std::vector<std::uint8_t>;

// A target-port record of the kind carrying the tree (none when null).
ScriptGraphPort* StoredTargetRecord(std::uint32_t kind, std::shared_ptr<ScriptTargetNode> tree)
{
    // The caller gets a raw pointer and passes it on to a tree node; the tests never release a
    // record themselves.
    auto* record = new ScriptGraphPort(CreatePlainScriptPort(kind));
    // The entry lives inside the record, so target is set even when there is no tree. A port
    // without a target is a record whose entry holds no object, not a record with a null target.
    record->target = &record->ownEntry;
    if (tree) record->ownEntry.object.Adopt(new ScriptTargetTreeObject(std::move(tree)));
    return record;
}

// Moves the target into a new node that has no ports yet; callers add those with AddPort. The
// caller's pointer is empty afterwards, so fields such as cap or name have to be set before the
// call.
template <class Target> std::shared_ptr<ScriptTargetNode> StoredTarget(std::unique_ptr<Target> target)
{
    return std::make_shared<ScriptTargetNode>(std::move(target));
}

// A tree node of the test type with the target-port records.
ScriptTreeNode* NodeWithStoredTargets(std::vector<ScriptGraphPort*> records)
{
    auto* node = new ScriptTreeNode();
    node->SetDefinition(new nodetest::TestNode());
    // A refused record is reported as a failure but does not stop the loop, so the caller still
    // gets a node to release.
    for (ScriptGraphPort* record : records)
        EXPECT_TRUE(node->AddTargetPort(record));
    return node;
}

// Works for anything with a Serialize method, here tree nodes and tables. A failed write gives an
// empty vector, and the archive's error code goes out through error when the caller passes one.
template <class Stored> StoredBytes WrittenTargetForm(Stored& stored, HRESULT* error = nullptr)
{
    MemoryArchive archive;
    archive.InitForWrite();
    stored.Serialize(archive);
    // Stored before the early return below, so that a caller learns the code of a failed write
    // too.
    if (error != nullptr) *error = archive.IsInError() ? archive.GetError() : S_OK;
    const BufferSlice slice = archive.GetWrittenSlice();
    if (archive.IsInError() || slice.GetData() == nullptr) return {};
    // Copies the bytes out, because the archive they were written to ends with this call.
    return StoredBytes(slice.GetData(), slice.GetData() + slice.GetLength());
}

// Reads a tree node from the bytes: null (and nothing left behind) when the read fails.
ScriptTreeNode* ReadTargetFormNode(const StoredBytes& bytes, std::uint32_t* bytesLeft = nullptr)
{
    // An archive built over bytes reads, while one prepared with InitForWrite writes; the same
    // Serialize method serves both directions.
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    auto* node = new ScriptTreeNode();
    node->Serialize(archive);
    if (bytesLeft != nullptr) *bytesLeft = archive.GetBytesLeft();
    if (!archive.IsInError()) return node;
    // The node may be half filled at this point. Its release has to free the parts already read,
    // which the live count in TearDown checks for tree nodes.
    node->Release();
    return nullptr;
}

// Gives null alike for a missing record, a missing entry, an entry without an object and an object
// of another class. The pointer is borrowed from the record, so the node that was read must not be
// released while it is in use.
const ScriptTargetNode* TargetTreeOn(const ScriptGraphPort* record)
{
    if (record == nullptr || record->target == nullptr) return nullptr;
    const auto* object = dynamic_cast<const ScriptTargetTreeObject*>(record->target->object.Get());
    return object != nullptr ? object->GetTree().get() : nullptr;
}

} // namespace

class ScriptTargetArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterScriptTargetClasses();
        ASSERT_TRUE(nodetest::RegisterTestNodeType());
        // Taken after the registrations, so that the comparison in TearDown covers just what the
        // test itself adds.
        treeNodesBefore = ScriptTreeNode::LiveCount();
    }
    void TearDown() override
    {
        EXPECT_EQ(treeNodesBefore, ScriptTreeNode::LiveCount()) << "no tree node left behind";
        ResetScriptTypeRegistries();
    }

    std::int32_t treeNodesBefore = 0;
};

// A sequence with ordered ports (one without a target) on one target port, and a second port
// left without a target: everything reads back, and writes again to the same bytes.
TEST_F(ScriptTargetArchiveTest, targetTreesBelowTargetPortsReadBackWhole)
{
    auto sequence = std::make_unique<SequenceScriptTarget>();
    sequence->cap = 3;
    auto sequenceNode = StoredTarget(std::move(sequence));
    auto door = std::make_unique<LinkScriptTarget>();
    door->name = RefString("door");
    // The orders 2, 1 and 7 do not follow the order of adding. The checks below expect the ports
    // as they were added, so neither the write nor the read may sort them by order.
    sequenceNode->AddPort(SequenceScriptTarget::kPortType, StoredTarget(std::make_unique<ThePlayerScriptTarget>()))
        .order = 2;
    sequenceNode->AddPort(SequenceScriptTarget::kPortType, StoredTarget(std::move(door))).order = 1;
    sequenceNode->AddPort(SequenceScriptTarget::kPortType).order = 7;
    ScriptTreeNode* source = NodeWithStoredTargets(
        {StoredTargetRecord(kScriptPortTarget, sequenceNode), StoredTargetRecord(kScriptPortSource, nullptr)});
    const StoredBytes bytes = WrittenTargetForm(*source);
    // Released before the read, so that what the checks find has to come from the bytes.
    source->Release();
    ASSERT_FALSE(bytes.empty());

    // Starts at 1 so that the 0 expected below has to be set by the read.
    std::uint32_t left = 1;
    ScriptTreeNode* read = ReadTargetFormNode(bytes, &left);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(left, 0u);
    ASSERT_EQ(read->GetTargetPorts().size(), 2u);
    EXPECT_EQ(read->GetTargetPorts()[0]->GetType(), kScriptPortTarget);
    EXPECT_EQ(read->GetTargetPorts()[1]->GetType(), kScriptPortSource);
    EXPECT_EQ(TargetTreeOn(read->GetTargetPorts()[1]), nullptr) << "the port without a target stays without one";

    const ScriptTargetNode* tree = TargetTreeOn(read->FindFirstTargetPort(kScriptPortTarget));
    ASSERT_NE(tree, nullptr);
    const auto* readSequence = dynamic_cast<const SequenceScriptTarget*>(tree->GetTarget());
    ASSERT_NE(readSequence, nullptr);
    EXPECT_EQ(readSequence->cap, 3u);
    const std::vector<const ScriptTargetPort*> ports = tree->FindPortsByType(SequenceScriptTarget::kPortType);
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_EQ(ports[0]->order, 2u);
    ASSERT_NE(ports[0]->child, nullptr);
    EXPECT_EQ(ports[0]->child->GetTarget()->GetTypeId(), ThePlayerScriptTarget::kTypeId);
    EXPECT_EQ(ports[1]->order, 1u);
    ASSERT_NE(ports[1]->child, nullptr);
    const auto* link = dynamic_cast<const LinkScriptTarget*>(ports[1]->child->GetTarget());
    ASSERT_NE(link, nullptr);
    EXPECT_STREQ(link->name.CStr(), "door");
    EXPECT_EQ(ports[2]->order, 7u);
    EXPECT_EQ(ports[2]->child, nullptr);

    // The script check sees both holes: the node's port and the sequence's port.
    Buffer<RefString> errors;
    EXPECT_TRUE(read->CollectErrors(errors, RefString("root")));
    std::uint32_t holes = 0;
    for (const RefString& text : errors)
        if (std::string(text.CStr()).find("contains no targets!") != std::string::npos) ++holes;
    EXPECT_EQ(holes, 2u);

    // Comparing the bytes also covers stored data that none of the checks above looks at.
    EXPECT_EQ(WrittenTargetForm(*read), bytes) << "written again the same";
    read->Release();
}

// A node started from a tree node read from its stored form evaluates its target port.
TEST_F(ScriptTargetArchiveTest, aNodeStartedFromAStoredTreeNodeEvaluatesItsTargetPort)
{
    ScriptTreeNode* source = NodeWithStoredTargets(
        {StoredTargetRecord(kScriptPortTarget, StoredTarget(std::make_unique<InitiatorScriptTarget>()))});
    const StoredBytes bytes = WrittenTargetForm(*source);
    source->Release();
    ScriptTreeNode* tree = ReadTargetFormNode(bytes);
    ASSERT_NE(tree, nullptr);

    ScriptRunParams params;
    // The run belongs to entity 0x100 and its initiator is 0x300. The two differ, so an answer of
    // 0x300 shows that the port's target was evaluated and that the instance did not fall back to
    // the run's entity.
    params.target = 0x300;
    ScriptRunContext::Holder run;
    ScriptRunContext::Create(run, 0x100, params);
    {
        // The inner block drops the test's reference to the instance before the tree is released,
        // and so before TearDown counts the live nodes.
        ScriptRef<ScriptNodeInstance> instance;
        instance.Adopt(new ScriptNodeInstance(run, ScriptNodeContext()));
        ASSERT_TRUE(instance->BindTreeEntry(nullptr, tree, tree->GetDefinition()));
        EXPECT_EQ(instance->GetTargetEntityId(), 0x300u) << "the port's target answers, not the run's entity";
        instance->RequestStop(kInvalidEntityInstanceID);
    }
    tree->Release();
}

// A stored table whose script has a target port reads whole (it was refused and emptied), and a
// parameter target read with it names the table it came from, as the scriptlet node asks.
TEST_F(ScriptTargetArchiveTest, aStoredTableKeepsItsTargetPortsAndTheirTargetsKnowTheTable)
{
    constexpr DID kTable = 0x2A000007;
    auto parameter = std::make_unique<ParameterScriptTarget>();
    parameter->parameterName = RefString("victim");
    auto* table = new DBScriptTable(kTable);
    // The table takes over the node: releasing the table is the one thing here that frees it, and
    // the count in TearDown would show a node left behind.
    table->data.FindOrInsert(5)->roots.push_back(
        NodeWithStoredTargets({StoredTargetRecord(kScriptPortTarget, StoredTarget(std::move(parameter)))}));
    const StoredBytes bytes = WrittenTargetForm(*table);
    table->Release();
    ASSERT_FALSE(bytes.empty());

    auto* read = new DBScriptTable(kTable);
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    read->Serialize(archive);
    ASSERT_FALSE(archive.IsInError());
    const auto entry = read->data.Find(5);
    ASSERT_TRUE(entry != read->data.End());
    ASSERT_EQ(entry->value.roots.size(), 1u);
    const ScriptTargetNode* tree = TargetTreeOn(entry->value.roots[0]->FindFirstTargetPort(kScriptPortTarget));
    ASSERT_NE(tree, nullptr);
    const auto* readParameter = dynamic_cast<const ParameterScriptTarget*>(tree->GetTarget());
    ASSERT_NE(readParameter, nullptr);
    EXPECT_STREQ(readParameter->parameterName.CStr(), "victim");
    // The test sets no descriptionId on the target it stores; the id is expected to come from the
    // table.
    EXPECT_EQ(readParameter->descriptionId, kTable);
    read->Release();
}

namespace {

// A this-target: type 13, no fields of its own, then its port count.
const StoredBytes kStoredThisTarget = {0x01, 0x0D, 0x00, 0x00, 0x00, 0x00};

// n this-targets, each below the one before through one port of type 25.
StoredBytes NestedStoredTargets(std::uint32_t n)
{
    // Each round adds 7 bytes: presence 1, type 13, a port count of 1 in four bytes with the low
    // byte first, and port kind 25. The presence byte of the next round is then read as that
    // port's child, and the closing 0 says that the last port has none. For n = 2 this makes 7 + 7
    // + 1 = 15 bytes.
    StoredBytes out;
    for (std::uint32_t i = 0; i < n; ++i)
        for (std::uint8_t b : {0x01, 0x0D, 0x01, 0x00, 0x00, 0x00, 0x19})
            out.push_back(b);
    out.push_back(0x00);
    return out;
}

struct StoredTreeCase {
    const char* what;
    StoredBytes bytes;
    bool reads;
};

} // namespace

// The target tree's form alone: what reads, and what is refused with the archive in error and
// no tree given.
TEST_F(ScriptTargetArchiveTest, malformedTargetTreesAreRefused)
{
    // After its kind byte a port holds a presence byte and, if that is 1, the child in the same
    // form as a whole tree. The form cut after the port kind therefore lacks the presence byte,
    // and the child without a type has presence 1 followed by type 0. Presence bytes other than 0
    // and 1 are expected to fail at both levels.
    const StoredTreeCase cases[] = {
        {"absent", {0x00}, true},
        {"a this-target", kStoredThisTarget, true},
        {"nested within the limit", NestedStoredTargets(200), true},
        {"a presence byte of 2", {0x02}, false},
        {"a type number no target has", {0x01, 0x63, 0x00, 0x00, 0x00, 0x00}, false},
        {"a port count past the bytes left", {0x01, 0x0D, 0xFF, 0xFF, 0xFF, 0xFF}, false},
        {"a port whose presence byte is 2", {0x01, 0x0D, 0x01, 0x00, 0x00, 0x00, 0x19, 0x02}, false},
        {"a port whose child has no type", {0x01, 0x0D, 0x01, 0x00, 0x00, 0x00, 0x19, 0x01, 0x00}, false},
        {"cut after the port kind", {0x01, 0x0D, 0x01, 0x00, 0x00, 0x00, 0x19}, false},
        {"cut in the port count", {0x01, 0x0D, 0x01, 0x00}, false},
        {"nested past the limit", NestedStoredTargets(kMaxTargetTreeDepth + 1), false},
    };
    for (const StoredTreeCase& c : cases) {
        MemoryArchive archive(BufferSlice(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size())));
        // Starts with a real target, so that a refused read has to clear it; with an empty pointer
        // the null check below would hold by itself.
        std::shared_ptr<ScriptTargetNode> tree = StoredTarget(std::make_unique<ThisScriptTarget>());
        SerializeScriptTargetTree(archive, tree);
        EXPECT_EQ(!archive.IsInError(), c.reads) << c.what;
        if (c.reads) {
            // A form that reads must also be used up to its last byte, otherwise data stored after
            // it would be read from the wrong place.
            EXPECT_EQ(archive.GetBytesLeft(), 0u) << c.what;
        } else {
            EXPECT_EQ(tree, nullptr) << c.what;
        }
    }
}

// At the tree node: a record count past the bytes left, every cut of a good form, and trees
// with target ports while no target library is installed, are refused both ways.
TEST_F(ScriptTargetArchiveTest, treeNodesWithMalformedTargetPortsAreRefused)
{
    // Kept until the end of the test, because it is also written once while no archiver is
    // installed.
    ScriptTreeNode* source = NodeWithStoredTargets(
        {StoredTargetRecord(kScriptPortTarget, StoredTarget(std::make_unique<ThisScriptTarget>()))});
    const StoredBytes good = WrittenTargetForm(*source);
    ASSERT_FALSE(good.empty());
    // The subtraction below is unsigned and needs at least 4 + 1 + 6 = 11 bytes, or countAt would
    // wrap round to a huge index.
    ASSERT_GE(good.size(), 1u + 4u + 1u + kStoredThisTarget.size());
    // The record count sits before the record: its kind byte, then the target.
    const std::size_t countAt = good.size() - kStoredThisTarget.size() - 1 - 4;
    // Confirms the assumed layout before single bytes are patched by position; a changed form
    // fails here and not in a misleading way further down.
    ASSERT_EQ(StoredBytes(good.end() - static_cast<std::ptrdiff_t>(kStoredThisTarget.size()), good.end()),
              kStoredThisTarget);
    ASSERT_EQ(good[countAt], 0x01);

    StoredBytes manyRecords = good;
    // The count bytes 01 00 00 00 become FF 00 00 7F, which is 0x7F0000FF with the low byte first.
    // That is still positive as a signed number, so a test for negative counts would not catch it.
    manyRecords[countAt] = 0xFF;
    manyRecords[countAt + 3] = 0x7F;
    EXPECT_EQ(ReadTargetFormNode(manyRecords), nullptr) << "a record count past the bytes left";
    StoredBytes unknownTarget = good;
    // Skips the four count bytes, the record's kind byte and the target's presence byte to reach
    // the type byte, and changes it from 13 to 0x63, which is 99.
    unknownTarget[countAt + 4 + 1 + 1] = 0x63;
    EXPECT_EQ(ReadTargetFormNode(unknownTarget), nullptr) << "a target type no target has";
    // Runs from the empty form up to the form that lacks just its last byte. Each cut must fail
    // and must also leave no half-read node behind.
    for (std::size_t cut = 0; cut < good.size(); ++cut)
        EXPECT_EQ(ReadTargetFormNode(StoredBytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut))),
                  nullptr)
            << "cut at " << cut;

    // Target ports are read and written through this installed function. Without it the node has
    // to fail and not skip the ports, since skipping would lose them unnoticed.
    SetScriptTargetPortArchiver(nullptr);
    EXPECT_EQ(ReadTargetFormNode(good), nullptr) << "read without the target library";
    HRESULT error = S_OK;
    EXPECT_TRUE(WrittenTargetForm(*source, &error).empty()) << "written without the target library";
    EXPECT_EQ(error, E_FAIL);
    // The archiver is state outside the fixture's members, so the test puts it back itself.
    SetScriptTargetPortArchiver(&SerializeScriptTargetPort);
    source->Release();
}

// A target object that is no target tree has no stored form: writing it fails rather than
// dropping it.
TEST_F(ScriptTargetArchiveTest, aTargetObjectWithoutAStoredFormFailsTheWrite)
{
    // Can be evaluated like any target object but is no ScriptTargetTreeObject, so there is no
    // tree to write for it.
    struct OtherObject final : ScriptTargetObject {
        HRESULT GetObjects(ScriptNodeInstance*, std::int32_t, const ScriptTargetContext&, Buffer<InstanceID>&) override
        {
            return S_OK;
        }
    };
    // Made without a tree, which leaves the entry empty for the foreign object adopted next.
    ScriptGraphPort* record = StoredTargetRecord(kScriptPortTarget, nullptr);
    record->ownEntry.object.Adopt(new OtherObject());
    ScriptTreeNode* source = NodeWithStoredTargets({record});
    HRESULT error = S_OK;
    EXPECT_TRUE(WrittenTargetForm(*source, &error).empty());
    EXPECT_EQ(error, E_FAIL);
    source->Release();
}
