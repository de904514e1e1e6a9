/*
 * Checks PFileNode as a serialized tree, as an editable tree and as the source of error reports.
 * In the binary form a node is a kind byte, its value, a child count and then the children, depth
 * first; the tests compare it with fixed bytes and feed in malformed ones. Nodes are reference
 * counted and a parent holds one reference to each child, so releasing a root frees its tree. The
 * count of live nodes is used to prove this, after failed reads and after work on several threads.
 * The document with file name and error counts hangs on the root, and children reach it through
 * their parents.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/pfile/PFileNode.h"
#include "core/serialize/Archive.h"
#include "support/Bytes.h"

namespace {

using testsupport::Bytes;
using testsupport::HexBytes;

// Holds one reference to a node and releases it at the end of the test.
struct NodeRef {
    PFileNode* node;
    // Takes over the caller's reference without adding one; Create hands out a node whose count is
    // already 1.
    explicit NodeRef(PFileNode* n = PFileNode::Create()) : node(n) {}
    ~NodeRef()
    {
        if (node != nullptr) node->Release();
    }
    // A copy would release the same reference twice.
    NodeRef(const NodeRef&) = delete;
    NodeRef& operator=(const NodeRef&) = delete;
    PFileNode* operator->() const { return node; }
};

// The result is borrowed: the parent holds the reference, so callers must not release it or use it
// after the parent is gone.
PFileNode* AddText(PFileNode* parent, const char* text)
{
    PFileNode* child = parent->CreateChild();
    child->SetText(RefString(text));
    return child;
}

// GetText turns the stored value into a text, so a test that cares about the node's kind has to
// check it before calling this.
std::string TextOf(PFileNode* node)
{
    RefString text;
    EXPECT_TRUE(node->GetText(text));
    return text.CStr();
}

Bytes WritePFile(PFileNode* node)
{
    MemoryArchive archive;
    archive.InitForWrite();
    node->Serialize(archive);
    EXPECT_FALSE(archive.IsInError());
    const BufferSlice written = archive.GetWrittenSlice();
    // Copies the bytes while the archive that holds them still exists.
    return Bytes(written.GetData(), written.GetData() + written.GetLength());
}

// Reads bytes into node; the archive's error code.
HRESULT ReadPFile(PFileNode* node, const Bytes& bytes)
{
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    node->Serialize(archive);
    return archive.IsInError() ? archive.GetError() : S_OK;
}

// ---- Binary form ---------------------------------------------------------------------------

struct KindCase {
    const char* name;
    std::uint32_t kind;     // the value set before writing
    const char* text;       // parsed into that kind (short texts are set directly)
    // Spaces only separate the fields. "01 04030201 00" is kind 1, the value 0x01020304 with its
    // lowest byte first, and no children.
    const char* golden;     // kind byte, value, child count
    std::uint32_t readKind; // the kind it reads back as
};

class PFileNodeKinds : public testing::TestWithParam<KindCase> {};

TEST_P(PFileNodeKinds, eachKindShouldWriteItsGoldenBytesAndReadBackEqual)
{
    const KindCase& c = GetParam();
    NodeRef node;
    if (c.kind == kPFileShortText) {
        node->EmplaceValue<ShortTextValue>()->Set(c.text, static_cast<std::uint32_t>(std::strlen(c.text)));
    } else {
        ASSERT_TRUE(node->ResetValue(c.kind));
        ASSERT_TRUE(node->GetValue()->ParseText(RefString(c.text)));
    }
    // Writing is compared with fixed bytes, and reading starts from those bytes instead of the
    // written ones. A mistake made alike in both directions would otherwise cancel itself out.
    EXPECT_BYTES_EQ(HexBytes(c.golden), WritePFile(node.node));

    NodeRef back;
    ASSERT_EQ(ReadPFile(back.node, HexBytes(c.golden)), S_OK);
    EXPECT_EQ(back->GetKind(), c.readKind);
    EXPECT_TRUE(back->GetValue()->Equals(*node->GetValue()));
    EXPECT_EQ(back->GetValue()->ToText(), node->GetValue()->ToText());
}

// Numbers are stored lowest byte first. A text has a compact length, here one byte, while a blob
// has a four-byte one. The first three parts of a guid are byte-swapped and its last eight bytes
// keep their order. The first row has 16 characters because a text of 15 or fewer would read back
// as a short text.
const KindCase kKindCases[] = {
    {"text16", kPFileText, "abcdefghijklmnop", "00 10 6162636465666768696a6b6c6d6e6f70 00", kPFileText},
    {"uint32", kPFileUInt32, "0x01020304", "01 04030201 00", kPFileUInt32},
    {"int32", kPFileInt32, "-2", "02 feffffff 00", kPFileInt32},
    {"double", kPFileDouble, "1.5", "03 000000000000f83f 00", kPFileDouble},
    {"float", kPFileFloat, "1.5", "04 0000c03f 00", kPFileFloat},
    {"uint16", kPFileUInt16, "0xABCD", "05 cdab 00", kPFileUInt16},
    {"hex64", kPFileHex64, "0x0102030405060708", "06 0807060504030201 00", kPFileHex64},
    {"bool", kPFileBool, "true", "07 01 00", kPFileBool},
    {"hex32", kPFileHex32, "0xDEADBEEF", "08 efbeadde 00", kPFileHex32},
    {"blob", kPFileBlob, "AABB", "09 02000000 aabb 00", kPFileBlob},
    {"uint64", kPFileUInt64, "5", "0b 0500000000000000 00", kPFileUInt64},
    {"int64", kPFileInt64, "-1", "0c ffffffffffffffff 00", kPFileInt64},
    {"hexuint64", kPFileHexUInt64, "0x1122", "0d 2211000000000000 00", kPFileHexUInt64},
    {"guid", kPFileGuid, "01020304-0506-0708-090A-0B0C0D0E0F10", "0e 04030201 0605 0807 090a0b0c0d0e0f10 00",
     kPFileGuid},
    // A short text is written as a text and read back as a short text.
    {"shorttext", kPFileShortText, "abc", "00 03 616263 00", kPFileShortText},
    {"none", kPFileNone, "", "ff 00", kPFileNone},
};

// The row names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(AllSixteen, PFileNodeKinds, testing::ValuesIn(kKindCases),
                         [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST(PFileNode, textsOfUpToFifteenCharactersShouldReadBackAsShortTexts)
{
    NodeRef fifteen;
    // Fifteen characters is the longest short text. The bytes carry the ordinary text kind, so the
    // reader decides by length.
    fifteen->SetText(RefString("abcdefghijklmno"));
    NodeRef back;
    ASSERT_EQ(ReadPFile(back.node, WritePFile(fifteen.node)), S_OK);
    EXPECT_EQ(back->GetKind(), kPFileShortText);
    EXPECT_TRUE(back->IsNamed("ABCDEFGHIJKLMNO"));

    NodeRef empty;
    empty->SetText(RefString());
    // Kind, length and child count are all zero; an empty text is still a text and differs from a
    // node without a value, which writes ff.
    EXPECT_BYTES_EQ(HexBytes("00 00 00"), WritePFile(empty.node));
    ASSERT_EQ(ReadPFile(back.node, HexBytes("00 00 00")), S_OK);
    EXPECT_EQ(back->GetKind(), kPFileShortText);
}

TEST(PFileNode, aTreeShouldWriteDepthFirstAndReadBackWithParents)
{
    NodeRef root;
    root->SetText(RefString("Name"));
    root->CreateChild()->EmplaceValue<Int32Value>(5);
    PFileNode* sub = AddText(root.node, "Sub");
    sub->CreateChild()->EmplaceValue<BoolValue>(true);

    // The root is a text of length 4 with 2 children. The number 5 comes next with no children,
    // then "Sub" with 1, and its child follows at once. A count stands before the children it
    // covers.
    const Bytes golden = HexBytes("00 04 4e616d65 02"
                                  "02 05000000 00"
                                  "00 03 537562 01"
                                  "07 01 00");
    EXPECT_BYTES_EQ(golden, WritePFile(root.node));

    NodeRef back;
    ASSERT_EQ(ReadPFile(back.node, golden), S_OK);
    ASSERT_EQ(back->GetChildCount(), 2u);
    EXPECT_TRUE(back->IsNamed("name"));
    EXPECT_EQ(back->GetChild(0)->GetKind(), kPFileInt32);
    // Parents are not part of the bytes, so reading has to set these links itself.
    EXPECT_EQ(back->GetChild(0)->GetParent(), back.node);
    PFileNode* backSub = back->GetChild(1);
    EXPECT_EQ(backSub->GetParent(), back.node);
    ASSERT_EQ(backSub->GetChildCount(), 1u);
    EXPECT_EQ(backSub->GetChild(0)->GetParent(), backSub);
    EXPECT_EQ(TextOf(backSub->GetChild(0)), "true");
}

TEST(PFileNode, aChildCountAbove127ShouldUseTheTwoByteForm)
{
    NodeRef root;
    for (int i = 0; i < 130; ++i)
        root->CreateChild();
    // Counts up to 127 take one byte. 130 is 0x82, and the two-byte form sets the top bit: 0x8000
    // + 0x82 = 0x8082, stored highest byte first, unlike the values.
    Bytes golden = HexBytes("ff 8082");
    for (int i = 0; i < 130; ++i) {
        golden.push_back(0xFF);
        golden.push_back(0x00);
    }
    EXPECT_BYTES_EQ(golden, WritePFile(root.node));
    NodeRef back;
    ASSERT_EQ(ReadPFile(back.node, golden), S_OK);
    EXPECT_EQ(back->GetChildCount(), 130u);
}

TEST(PFileNode, readingShouldReplaceWhatTheNodeHeld)
{
    NodeRef node;
    AddText(node.node, "old child");
    node->SetFileName(RefString("old.txt"));
    node->AppendComment(RefString("old"));
    // These bytes hold only the value false and no children. The old child, document and comment
    // must go as well, although the binary form has no place for a comment or file name.
    ASSERT_EQ(ReadPFile(node.node, HexBytes("07 00 00")), S_OK);
    EXPECT_EQ(node->GetKind(), kPFileBool);
    EXPECT_EQ(node->GetChildCount(), 0u);
    EXPECT_EQ(node->GetDocument(), nullptr);
    EXPECT_TRUE(node->GetComment().IsEmpty());
}

struct MalformedCase {
    const char* name;
    const char* bytes;
};

class PFileNodeMalformed : public testing::TestWithParam<MalformedCase> {};

TEST_P(PFileNodeMalformed, shouldFailWithEFailAndLeakNoNodes)
{
    // Taken before the inner scope, whose end releases the top node. A child left over from a
    // failed read would make the later count higher.
    const std::uint32_t before = PFileNode::LiveNodeCount();
    {
        NodeRef node;
        EXPECT_EQ(ReadPFile(node.node, HexBytes(GetParam().bytes)), E_FAIL);
        // A node whose children failed keeps no children.
        EXPECT_EQ(node->GetChildCount(), 0u);
    }
    EXPECT_EQ(PFileNode::LiveNodeCount(), before);
}

// Some rows simply stop too early, the others claim too much. "00 20 6162" promises 32 characters
// and has 2. "ff 05 ff00" promises five children with two bytes left, though even the smallest
// node takes two. A bool byte must be 0 or 1, and no value class exists for kind 0a.
const MalformedCase kMalformedCases[] = {
    {"empty", ""},
    {"truncatedValue", "01 0403"},
    {"missingChildCount", "01 04030201"},
    {"kindTenHasNoClass", "0a 00"},
    {"unknownKind", "20 00"},
    {"textLongerThanTheBytes", "00 20 6162"},
    {"boolByteTwo", "07 02 00"},
    {"countBeyondTheBytesLeft", "ff 05 ff00"},
    {"hugeFourByteCount", "ff c0ffffff ff00"},
    {"secondChildTruncated", "ff 02 ff00 01 0102"},
    {"grandchildCountBeyondTheBytes", "ff 01 ff 7f ff00"},
    {"blobLengthBeyondTheBytes", "09 ffffff7f 00"},
};

INSTANTIATE_TEST_SUITE_P(Trees, PFileNodeMalformed, testing::ValuesIn(kMalformedCases),
                         [](const testing::TestParamInfo<MalformedCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(PFileNode, aFailedReadShouldKeepTheValueOfTheNodeWhoseChildrenFailed)
{
    NodeRef node;
    // An Int32 with value 7 that promises two children: the first is complete, the second has two
    // of its four value bytes. The value was read before the children and stays, but the finished
    // first child is dropped too.
    EXPECT_EQ(ReadPFile(node.node, HexBytes("02 07000000 02 ff00 01 0102")), E_FAIL);
    // Checked before TextOf, which changes the kind to text.
    EXPECT_EQ(node->GetKind(), kPFileInt32);
    EXPECT_EQ(TextOf(node.node), "7");
    EXPECT_EQ(node->GetChildCount(), 0u);
}

// Builds a chain of nodes without values. Every level but the last has one child, so 3 levels give
// ff 01 ff 01 ff 00.
Bytes NestedChain(std::uint32_t levels)
{
    Bytes bytes;
    for (std::uint32_t i = 1; i < levels; ++i) {
        bytes.push_back(0xFF);
        bytes.push_back(0x01);
    }
    bytes.push_back(0xFF);
    bytes.push_back(0x00);
    return bytes;
}

TEST(PFileNode, nestingShouldBeLimitedToTheMaximumDepth)
{
    const std::uint32_t before = PFileNode::LiveNodeCount();
    {
        NodeRef deepest;
        // The top node counts as level 1, so a chain of exactly kMaxPFileDepth levels must still
        // be read.
        EXPECT_EQ(ReadPFile(deepest.node, NestedChain(kMaxPFileDepth)), S_OK);
        PFileNode* node = deepest.node;
        std::uint32_t depth = 1;
        // Ends with node at the deepest level, where the extra child is added further down.
        while (node->GetChildCount() == 1) {
            node = node->GetChild(0);
            ++depth;
        }
        EXPECT_EQ(depth, kMaxPFileDepth);

        // The same tree written back comes out the same; one level more is refused both ways.
        EXPECT_BYTES_EQ(NestedChain(kMaxPFileDepth), WritePFile(deepest.node));
        // The tree itself may grow past the limit; writing it is what fails. Otherwise the writer
        // could produce bytes that the reader refuses.
        node->CreateChild();
        MemoryArchive writer;
        writer.InitForWrite();
        deepest->Serialize(writer);
        EXPECT_EQ(writer.GetError(), E_FAIL);

        NodeRef tooDeep;
        EXPECT_EQ(ReadPFile(tooDeep.node, NestedChain(kMaxPFileDepth + 1)), E_FAIL);
        EXPECT_EQ(tooDeep->GetChildCount(), 0u);
    }
    EXPECT_EQ(PFileNode::LiveNodeCount(), before);
}

// ---- Tree operations ----------------------------------------------------------------------

TEST(PFileNode, aNewNodeShouldBeEmpty)
{
    NodeRef node;
    EXPECT_EQ(node->GetRefCount(), 1);
    EXPECT_EQ(node->GetKind(), kPFileNone);
    EXPECT_EQ(node->GetLine(), 0);
    EXPECT_EQ(node->GetColumn(), 0);
    EXPECT_TRUE(node->GetComment().IsEmpty());
    EXPECT_EQ(node->GetChildCount(), 0u);
    EXPECT_EQ(node->GetParent(), nullptr);
    EXPECT_EQ(node->GetDocument(), nullptr);
    EXPECT_EQ(node->GetChild(0), nullptr);
}

TEST(PFileNode, leafValueShouldBeTheOnlyChildWithoutChildren)
{
    NodeRef name;
    name->SetText(RefString("Name"));
    PFileNode* five = name->CreateChild();
    five->EmplaceValue<Int32Value>(5);
    // Both calls find the same node as long as it is a single child without children. A child of
    // its own ends the leaf value but not the only child, and a second child under name ends both.
    EXPECT_EQ(name->GetLeafValue(), five);
    EXPECT_EQ(name->GetOnlyChild(), five);
    RefString text;
    EXPECT_TRUE(name->GetLeafText(text));
    EXPECT_STREQ(text.CStr(), "5");

    five->CreateChild();
    EXPECT_EQ(name->GetLeafValue(), nullptr);
    EXPECT_EQ(name->GetOnlyChild(), five);

    name->CreateChild();
    EXPECT_EQ(name->GetLeafValue(), nullptr);
    EXPECT_EQ(name->GetOnlyChild(), nullptr);
    EXPECT_FALSE(name->GetLeafText(text));
}

TEST(PFileNode, childrenShouldBeAddedDetachedAndRemovedWithTheirReferences)
{
    NodeRef parent;
    PFileNode* child = PFileNode::Create();
    // AddChildRef adds a reference for the tree, so the test keeps its own and the count is 2.
    // AddChild, used below, takes over the caller's reference instead.
    parent->AddChildRef(child);
    EXPECT_EQ(child->GetRefCount(), 2);
    EXPECT_EQ(child->GetParent(), parent.node);
    // A null child is ignored and adds no empty slot.
    parent->AddChild(nullptr);
    EXPECT_EQ(parent->GetChildCount(), 1u);

    // The index equals the child count, so it is just out of range and nothing is detached.
    EXPECT_EQ(parent->DetachChildAt(1), nullptr);
    PFileNode* detached = parent->DetachChildAt(0);
    EXPECT_EQ(detached, child);
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(child->GetRefCount(), 2); // the tree's reference went to the caller
    // Gives back the reference that came from the tree; the test still holds its own.
    detached->Release();

    parent->AddChild(child); // hands over our last reference
    EXPECT_TRUE(parent->RemoveChild(child));
    EXPECT_FALSE(parent->RemoveChild(child));
    EXPECT_EQ(parent->GetChildCount(), 0u);
}

TEST(PFileNode, getTextShouldTurnOtherValuesIntoText)
{
    NodeRef node;
    // Asking for the text replaces the number by a text in the node itself. A node without a value
    // becomes an empty text the same way.
    node->EmplaceValue<Int32Value>(7);
    EXPECT_EQ(TextOf(node.node), "7");
    EXPECT_EQ(node->GetKind(), kPFileText);

    NodeRef none;
    EXPECT_EQ(TextOf(none.node), "");
    EXPECT_EQ(none->GetKind(), kPFileText);
}

TEST(PFileNode, sortChildrenShouldOrderByTextIgnoringCase)
{
    NodeRef node;
    AddText(node.node, "beta");
    AddText(node.node, "Alpha");
    // The number takes part in the sort with its text "12", and digits come before letters.
    node->CreateChild()->EmplaceValue<Int32Value>(12);
    // Differs from "Alpha" in case and in the last letter. Ignoring case, a comes before b; a
    // plain byte comparison would put "ALPHB" first, since capital L is below small l.
    AddText(node.node, "ALPHB");
    node->SortChildren();
    std::vector<std::string> order;
    for (PFileNodeIterator it(node.node); it.Current() != nullptr; it.Next())
        order.push_back(TextOf(it.Current()));
    EXPECT_EQ(order, (std::vector<std::string>{"12", "Alpha", "ALPHB", "beta"}));
    EXPECT_EQ(node->GetChild(0)->GetKind(), kPFileText);
}

TEST(PFileNode, iteratorShouldStepThroughTheChildren)
{
    NodeRef node;
    PFileNode* a = AddText(node.node, "a");
    PFileNode* b = AddText(node.node, "b");
    PFileNodeIterator it(node.node);
    EXPECT_EQ(it.Current(), a);
    EXPECT_EQ(it.Next(), b);
    EXPECT_EQ(it.Next(), nullptr);
    // Stepping again past the end stays there: the result is null and the index remains at the
    // child count, 2.
    EXPECT_EQ(it.Next(), nullptr);
    EXPECT_EQ(it.GetIndex(), 2u);
}

TEST(PFileNode, clearShouldResetEverythingButTheParent)
{
    NodeRef parent;
    PFileNode* node = AddText(parent.node, "x");
    AddText(node, "child");
    node->SetLine(3);
    node->SetColumn(4);
    node->AppendComment(RefString("note"));
    node->SetFileName(RefString("a.txt"));
    // The node is emptied in place and keeps its link to the parent, so it can be filled again
    // without being added anew.
    node->Clear();
    EXPECT_EQ(node->GetKind(), kPFileNone);
    EXPECT_EQ(node->GetChildCount(), 0u);
    EXPECT_EQ(node->GetLine(), 0);
    EXPECT_EQ(node->GetColumn(), 0);
    EXPECT_TRUE(node->GetComment().IsEmpty());
    EXPECT_EQ(node->GetDocument(), nullptr);
    EXPECT_EQ(node->GetParent(), parent.node);
}

TEST(PFileNode, commentsShouldEndInNewlinesAndClearRecursively)
{
    NodeRef node;
    // An empty comment adds nothing, not even a newline. "one" gets the newline it lacks, and
    // "two" keeps the one it has.
    node->AppendComment(RefString());
    EXPECT_TRUE(node->GetComment().IsEmpty());
    node->AppendComment(RefString("one"));
    node->AppendComment(RefString("two\n"));
    EXPECT_STREQ(node->GetComment().CStr(), "one\ntwo\n");

    PFileNode* child = AddText(node.node, "c");
    child->AppendComment(RefString("child"));
    PFileNode* grandchild = AddText(child, "g");
    grandchild->AppendComment(RefString("grandchild"));
    EXPECT_TRUE(node->ClearComments(false));
    EXPECT_TRUE(node->GetComment().IsEmpty());
    EXPECT_FALSE(child->GetComment().IsEmpty());
    // The node's own comment is already empty here, yet the call must still go down to the child
    // and grandchild.
    EXPECT_TRUE(node->ClearComments(true));
    EXPECT_TRUE(child->GetComment().IsEmpty());
    EXPECT_TRUE(grandchild->GetComment().IsEmpty());
}

TEST(PFileNode, isNamedShouldIgnoreCaseForEveryKind)
{
    NodeRef shortText;
    shortText->EmplaceValue<ShortTextValue>()->Set("Name", 4);
    EXPECT_TRUE(shortText->IsNamed("NAME"));
    EXPECT_EQ(shortText->GetKind(), kPFileShortText); // compared in place
    EXPECT_TRUE(shortText->IsNamed(u"name"));
    // The whole name has to match; a stored name that is only the beginning of the argument does
    // not.
    EXPECT_FALSE(shortText->IsNamed("Names"));

    NodeRef number;
    number->EmplaceValue<UInt32Value>(12);
    // A number is compared through its text.
    EXPECT_TRUE(number->IsNamed("12"));
    // The cast picks the char overload, as a bare nullptr would fit the char16_t one equally well.
    // A null name matches nothing.
    EXPECT_FALSE(number->IsNamed(static_cast<const char*>(nullptr)));
}

TEST(PFileNode, fileNamesShouldComeFromTheNodeOrTheRootsDocument)
{
    NodeRef root;
    PFileNode* child = AddText(root.node, "child");
    // Without a document one call returns a placeholder fit for display, and the other returns an
    // empty name that callers can test for.
    EXPECT_STREQ(child->GetDocumentFileName().CStr(), "<unknown>");
    EXPECT_TRUE(child->GetFileName().IsEmpty());

    root->SetFileName(RefString("a.txt"));
    EXPECT_EQ(child->GetDocument(), root->GetDocument());
    EXPECT_STREQ(child->GetFileName().CStr(), "a.txt");
    EXPECT_STREQ(child->GetDocumentFileName().CStr(), "a.txt");

    // The node's own name wins in GetFileName, while GetDocumentFileName still answers with the
    // root's document.
    child->SetOwnFileName(RefString("included.txt"));
    EXPECT_STREQ(child->GetFileName().CStr(), "included.txt");
    EXPECT_STREQ(child->GetDocumentFileName().CStr(), "a.txt");
}

// ---- Reports ----------------------------------------------------------------------------------

std::vector<PFileReport> g_reports;

// Stores a copy, so tests can look at the report after the reporting call has returned.
void CaptureReport(const PFileReport& report)
{
    g_reports.push_back(report);
}

class PFileNodeReports : public testing::Test {
protected:
    void SetUp() override
    {
        g_reports.clear();
        SetPFileReportSink(&CaptureReport);
    }
    // The sink is global, so it is removed again to keep reports of other tests out of the vector.
    void TearDown() override { SetPFileReportSink(nullptr); }
};

TEST_F(PFileNodeReports, anErrorShouldNameTheNodeAndCountOnTheDocument)
{
    NodeRef root;
    root->SetFileName(RefString("a.txt"));
    PFileNode* name = AddText(root.node, "Name");
    name->SetLine(12);
    name->SetColumn(3);
    // Line and column come from this node, the file name from the root's document, which also
    // counts the error.
    name->ReportError(RefString("bad value"));

    ASSERT_EQ(g_reports.size(), 1u);
    const PFileReport& report = g_reports[0];
    EXPECT_EQ(report.severity, 1);
    EXPECT_EQ(report.channel, 0x0C4CBC72u);
    EXPECT_STREQ(report.fileName.CStr(), "a.txt");
    EXPECT_EQ(report.line, 12);
    EXPECT_EQ(report.column, 3);
    EXPECT_STREQ(report.text.CStr(), "Near 'Name': bad value");
    EXPECT_EQ(root->GetDocument()->GetErrorCount(), 1);
    EXPECT_EQ(root->GetDocument()->GetWarningCount(), 0);
    EXPECT_STREQ(FormatPFileReport(report).CStr(), "a.txt(12,3): error: Near 'Name': bad value");
}

TEST_F(PFileNodeReports, wideWarningsShouldBeFormattedAndConvertedToUtf8)
{
    NodeRef root;
    root->SetFileName(RefString("dir/b.txt"));
    root->SetText(RefString("Key"));
    // The format and its string argument are UTF-16. The character U+00FC becomes the two bytes C3
    // BC in the stored text.
    root->ReportWarningW(u"%d items in %s", 3, u"f\u00fcr");
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].severity, 2);
    EXPECT_STREQ(g_reports[0].text.CStr(), "Near 'Key': 3 items in f\xC3\xBCr");
    EXPECT_EQ(root->GetDocument()->GetWarningCount(), 1);
    // Line and column were never set, so the brackets are left out. Slashes in the file name are
    // printed as backslashes.
    EXPECT_STREQ(FormatPFileReport(g_reports[0]).CStr(), "dir\\b.txt: warning: Near 'Key': 3 items in f\xC3\xBCr");
}

TEST_F(PFileNodeReports, aReportWithoutDocumentShouldStillBeSent)
{
    NodeRef node;
    node->SetText(RefString("X"));
    // With no document there is nothing to count on and no file name to print, so the formatted
    // line begins with the severity.
    node->ReportError(RefString("m"));
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_STREQ(FormatPFileReport(g_reports[0]).CStr(), "error: Near 'X': m");
}

TEST(PFileDocument, countsShouldStopAtTheirMaximumInsteadOfWrapping)
{
    NodeRef root;
    root->SetFileName(RefString("a.txt"));
    PFileDocument* document = root->GetDocument();
    // 0x10001 is 65537, two more than the maximum of 65535. A 16-bit count that wrapped would end
    // at 1.
    for (int i = 0; i < 0x10001; ++i)
        document->CountError();
    EXPECT_EQ(document->GetErrorCount(), 0xFFFF);
}

// ---- Pool -------------------------------------------------------------------------------------

TEST(PFileNodePool, aRequestLargerThanAnItemShouldGetNull)
{
    // The operator is called directly to see its result: an oversized request returns null instead
    // of throwing, and exactly one item size still succeeds.
    EXPECT_EQ(PFileNode::operator new(PFileNode::PoolItemSize() + 1), nullptr);
    void* item = PFileNode::operator new(PFileNode::PoolItemSize());
    EXPECT_NE(item, nullptr);
    // No node was constructed in this memory, so it goes straight back to the pool and not through
    // Release.
    PFileNode::operator delete(item);
}

TEST(PFileNodePool, nodesShouldBeCreatedAndReleasedFromManyThreads)
{
    const std::uint32_t before = PFileNode::LiveNodeCount();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Every thread builds trees of its own, so the threads meet only in the shared node pool
        // and its live count. Together they create 4 * 50 * 101 = 20200 nodes.
        threads.emplace_back([] {
            for (int round = 0; round < 50; ++round) {
                PFileNode* root = PFileNode::Create();
                for (int i = 0; i < 100; ++i)
                    root->CreateChild()->EmplaceValue<Int32Value>(i);
                // Releasing the root must also free its 100 children, which nobody else holds.
                root->Release();
            }
        });
    }
    // The live count is compared only after the threads have ended; before that it would include
    // nodes still in use.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(PFileNode::LiveNodeCount(), before);
}

} // namespace
