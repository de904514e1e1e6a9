// A node with a field of every accessor kind, created through the registry, through its
// archive and text forms and back, and what bad archive bytes do to it.
#include <gtest/gtest.h>

#include <memory>

#include "core/pfile/PFileNode.h"
#include "engine/shared/script/desc/BufferArchive.h"
#include "engine/shared/script/desc/DescribedText.h"
#include "engine/shared/script/desc/support/SampleScriptNode.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "ScriptTextFixture.h"

namespace {

using namespace scriptdesc_sample;

// The constructor registers the node types before a test body runs, because Create looks up the
// sample type in the registry. The destructor resets the registries, so a later test can register
// again.
class DescribedRoundTrip : public scripttext::ScriptTextTest {
protected:
    DescribedRoundTrip()
    {
        RegisterScriptNodeTypes();
        RegisterSampleNodes();
    }
    ~DescribedRoundTrip() override { ResetScriptTypeRegistries(); }

    // The caller owns the new node. The downcast relies on kSampleTypeId being registered for
    // SampleScriptNode; if creation fails, the expectation reports it and the pointer may be
    // empty.
    static std::unique_ptr<SampleScriptNode> Create()
    {
        ScriptNodeDefinition* node = nullptr;
        EXPECT_TRUE(CreateScriptNode(kSampleTypeId, node));
        return std::unique_ptr<SampleScriptNode>(static_cast<SampleScriptNode*>(node));
    }
    // Compares only fields that survive both the archive and the text form. Data ids, ethereal and
    // the include list are left to the tests, because the two forms treat them differently. Offset
    // and constraints are sampled by a single component.
    static void ExpectSame(const SampleScriptNode& a, const SampleScriptNode& b)
    {
        EXPECT_EQ(a.persistent, b.persistent);
        EXPECT_EQ(a.count, b.count);
        EXPECT_EQ(a.priority, b.priority);
        EXPECT_EQ(a.radius, b.radius);
        EXPECT_EQ(a.mode, b.mode);
        EXPECT_EQ(a.property, b.property);
        EXPECT_EQ(a.offset.y, b.offset.y);
        EXPECT_EQ(a.tint.ToPacked(), b.tint.ToPacked());
        EXPECT_STREQ(a.label.CStr(), b.label.CStr());
        EXPECT_EQ(a.constraints[2], b.constraints[2]);
    }
};

TEST_F(DescribedRoundTrip, theArchiveFormReadsBackIntoANodeFromTheRegistry)
{
    SampleScriptNode source;
    FillSample(source);
    BufferArchive writer;
    source.Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    BufferArchive reader;
    reader.BeginRead(writer.GetWrittenSlice());
    std::unique_ptr<SampleScriptNode> read = Create();
    read->Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    // Having no bytes left shows that reading consumed exactly what writing produced, field by
    // field.
    EXPECT_EQ(reader.GetBytesLeft(), 0u);
    ExpectSame(source, *read);
    EXPECT_EQ(read->file, source.file);
    EXPECT_EQ(read->ethereal, 5u);
    ASSERT_EQ(read->includes.Count(), 2u);
    EXPECT_EQ(read->includes[1], 0x2A000002u);
}

TEST_F(DescribedRoundTrip, theTextFormReadsBackEveryFieldThatHasOne)
{
    SampleScriptNode source;
    FillSample(source);
    source.mode = 2;
    PFileNode* tree = PFileNode::Create();
    // A false result does not mean an empty tree: the fields that have a text form are written all
    // the same, and the reads below depend on them.
    EXPECT_FALSE(WriteDescribedText(source, tree)) << "data ids, bit sets and include lists have no text form";
    std::unique_ptr<SampleScriptNode> read = Create();
    const std::uint32_t read_count = ReadDescribedText(*read, tree);
    ExpectSame(source, *read);
    EXPECT_STREQ(read->amount.ToString().CStr(), source.amount.ToString().CStr());
    EXPECT_EQ(read->file, 0u);
    // The include list has no element text form: its one "Include" child gives one empty id.
    ASSERT_EQ(read->includes.Count(), 1u);
    EXPECT_EQ(read->includes[0], 0u);
    EXPECT_EQ(read_count, 12u);
    tree->Release();
}

// The changed byte lies 1 + 2 * 4 = 9 bytes from the end. A hundred ids would need 400 bytes where
// 8 remain, so the count itself is refused before any id is read.
TEST_F(DescribedRoundTrip, aCountBeyondTheBytesLeftFailsWithoutAllocatingAndEmptiesTheList)
{
    SampleScriptNode source;
    FillSample(source);
    BufferArchive writer;
    source.Serialize(writer);
    std::vector<std::uint8_t> bytes(writer.GetWrittenSlice().GetData(),
                                    writer.GetWrittenSlice().GetData() + writer.GetWrittenSlice().GetLength());
    // The include list is last: its count byte, then two ids. Announce 100 ids instead.
    bytes[bytes.size() - 9] = 100;
    BufferArchive reader;
    reader.BeginRead(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    std::unique_ptr<SampleScriptNode> read = Create();
    // This old entry makes the check below meaningful: a refused count has to clear the list, not
    // just leave it alone.
    read->includes.Add(7);
    read->Serialize(reader);
    EXPECT_TRUE(reader.IsInError());
    EXPECT_EQ(read->includes.Count(), 0u);
    EXPECT_EQ(read->count, 12u) << "the fields before the bad one were read";
}

// The first byte is enough for persistent, which keeps its 1. The data then runs out, and what was
// read before the error is not undone.
TEST_F(DescribedRoundTrip, truncatedBytesStopTheWalkWithAnError)
{
    const std::uint8_t bytes[] = {1, 12, 0};
    BufferArchive reader;
    reader.BeginRead(BufferSlice(bytes, sizeof bytes));
    std::unique_ptr<SampleScriptNode> read = Create();
    read->Serialize(reader);
    EXPECT_TRUE(reader.IsInError());
    EXPECT_EQ(read->persistent, 1);
}

} // namespace
