/*
 * Checks how a single reflected field moves its value between an object, an archive and a
 * PFileNode tree. DescribeSample builds one shared description of the Sample class, and the tests
 * look a field up by name and drive it through Transfer, ReadFromNode or WriteToNode. WriteField
 * and ReadField wrap a MemoryArchive round Transfer, so golden bytes can be compared in both
 * directions, while Node and NamedLeaf own the trees given to the node readers and writers. The
 * enumeration tests also depend on a program-wide name source, which their fixture installs before
 * each test and removes after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/math/Color.h"
#include "core/pfile/MathNodes.h"
#include "core/pfile/PFileNode.h"
#include "core/reflect/EnumNameSource.h"
#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectedClass.h"
#include "core/reflect/ReflectedFieldTransfer.h"
#include "core/serialize/Archive.h"
#include "support/Bytes.h"

namespace {

using testsupport::Bytes;
using testsupport::HexBytes;

// A class described the way describing functions of other subsystems do it, with one field
// per value type and accessor kind.
class Sample {
public:
    std::int32_t GetPriority() const { return m_priority; }
    // Counts its calls, so a test can tell a setter that ran with a zero from one that never ran:
    // the value alone would not show the difference.
    void SetPriority(std::int32_t value)
    {
        m_priority = value;
        ++m_prioritySets;
    }
    bool IsInterruptable() const { return m_interruptable; }
    void SetInterruptable(bool value) { m_interruptable = value; }
    std::int32_t GetLimited() const { return m_limited; }
    // Refuses negative values before touching the member. The refusal only reaches the caller of
    // Transfer or ReadFromNode because DescribeSample binds this setter with option 1.
    bool SetLimited(std::int32_t value)
    {
        if (value < 0) return false;
        m_limited = value;
        return true;
    }
    const Color& GetTint() const { return m_tint; }
    void SetTint(const Color& tint) { m_tint = tint; }
    RefString GetLabel() const { return m_label; }
    void SetLabel(RefString label) { m_label = label; }
    // Leaves its out parameter as it came, so what the caller prepared there is what ends up in
    // the node.
    void ReadNothing(RefString&) const {}

    // Public so that tests can set and check state without going through the accessors under test,
    // and so that DescribeSample can bind the addresses of m_scale, m_big and m_mode.
    std::int32_t m_priority = 0;
    int m_prioritySets = 0;
    bool m_interruptable = false;
    std::int32_t m_limited = 0;
    float m_scale = 0.0f;
    std::int64_t m_big = 0;
    Color m_tint;
    RefString m_label;
    std::uint32_t m_mode = 0;
};

// Writers for the types that have no program-wide node writer.
bool WriteFloatNodeForTest(void*, const void* value, PFileNode* node)
{
    // The value goes into a new child and not into the field's node itself, the same shape that
    // NamedLeaf builds for the readers.
    PFileNode* child = node->CreateChild();
    child->EmplaceValue<FloatValue>(*static_cast<const float*>(value));
    return true;
}
// Adapts the typed WriteColorNode to the untyped writer signature; value must point at a Color.
bool WriteColorNodeForTest(void*, const void* value, PFileNode* node)
{
    return WriteColorNode(node, *static_cast<const Color*>(value));
}
// Reads into a local first, so a node that is refused leaves the destination as it was. The
// destination is untyped storage and must have room for a whole Color.
bool ReadColorNodeForTest(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    Color color;
    if (!ReadColorNode(node, color, true, false)) return false;
    std::memcpy(value, &color, sizeof(color));
    return true;
}
bool WriteStringNodeForTest(void*, const void* value, PFileNode* node)
{
    node->CreateChild()->SetText(*static_cast<const RefString*>(value));
    return true;
}

// Builds the description on the first call and hands out the same one afterwards. The IsFinalized
// check keeps a later call from appending the fields a second time, so Finalize has to stay the
// last step.
ReflectedClass* DescribeSample()
{
    static ReflectedClass description;
    if (description.IsFinalized()) return &description;
    description.SetName(RefString("Sample"));

    ReflectedField* f = description.NewField();
    // The type given to the binders has to agree with the transfer and node functions set below:
    // all of them treat the value as a 32-bit integer.
    BindGetter<std::int32_t>(*f, &Sample::GetPriority);
    BindSetter<std::int32_t>(*f, &Sample::SetPriority);
    f->SetMemberKind(4);
    f->SetAccessors(&TransferFieldInt32, &SerializeElement32);
    f->SetNamedAccessors(RefString("Priority"), &SetFieldInt32, &GetFieldInt32, &ReadInt32Node, &WriteInt32NodeField);

    f = description.NewField();
    // A bool passes through the accessors as one byte, hence uint8 here. The check that an archive
    // byte is 00 or 01 belongs to the archive side, SerializeElementBool.
    BindGetter<std::uint8_t>(*f, &Sample::IsInterruptable);
    BindSetter<std::uint8_t>(*f, &Sample::SetInterruptable);
    f->SetMemberKind(3);
    f->SetAccessors(&TransferFieldByte, &SerializeElementBool);
    f->SetNamedAccessors(RefString("Interruptable"), &SetFieldByte, &GetFieldByte, &ReadBoolNode, &WriteBoolNodeField);

    // The setter's own answer counts (option 1).
    f = description.NewField();
    BindGetter<std::int32_t>(*f, &Sample::GetLimited);
    BindSetter<std::int32_t>(*f, &Sample::SetLimited, 1);
    f->SetAccessors(&TransferFieldInt32, &SerializeElement32);
    f->SetNamedAccessors(RefString("Limited"), &SetFieldInt32, &GetFieldInt32, &ReadInt32Node, &WriteInt32NodeField);

    // No getter or setter: the value-type handler gives the member's address.
    f = description.NewField();
    BindMemberAddress(*f, &Sample::m_scale);
    f->SetAccessors(&TransferFieldFloat, &SerializeElement32);
    f->SetNamedAccessors(RefString("Scale"), &SetFieldFloat, &GetFieldFloat, &ReadFloatNode, &WriteFloatNodeForTest);

    f = description.NewField();
    BindMemberAddress(*f, &Sample::m_big);
    f->SetAccessors(&TransferFieldInt64, &SerializeElement64);
    // Only a name is set and no node functions, so this field can be used with archives but not
    // with nodes.
    f->SetName(RefString("Big"));

    f = description.NewField();
    // A Color is four floats, 16 bytes, and travels as ReflectValue16. The node functions below
    // get that storage as a plain pointer and treat it as a Color again.
    BindValue16Getter(*f, &Sample::GetTint);
    BindSetter<ReflectValue16>(*f, &Sample::SetTint);
    f->SetAccessors(&TransferFieldValue16, &SerializeElement128);
    f->SetNamedAccessors(RefString("Tint"), &SetFieldValue16, &GetFieldValue16, &ReadColorNodeForTest,
                         &WriteColorNodeForTest);

    f = description.NewField();
    BindGetter<RefString>(*f, &Sample::GetLabel);
    BindSetter<RefString>(*f, &Sample::SetLabel);
    f->SetAccessors(&TransferFieldString, &SerializeElementString);
    f->SetNamedAccessors(RefString("Label"), &SetFieldString, &GetFieldString, &ReadStringNode,
                         &WriteStringNodeForTest);

    f = description.NewField();
    BindMemberAddress(*f, &Sample::m_mode);
    f->SetAccessors(&TransferFieldInt32, &SerializeElement32);
    // The archive side stores the number and the node side the name: value 1 becomes the bytes
    // 01000000 in an archive but the text On in a node. The template argument 126 is the
    // enumeration id that is passed to the name source.
    f->SetNamedAccessors(RefString("Mode"), &SetFieldInt32, &GetFieldInt32, &ReadInt32Node, &WriteEnumNodeField<126>);

    // Read through a direct reader that leaves the string alone.
    f = description.NewField();
    BindOutGetter<RefString>(*f, &Sample::ReadNothing);
    // The set function and the reader are null and no archive accessors are set, so this field can
    // only be written to a node.
    f->SetNamedAccessors(RefString("Untouched"), nullptr, &GetFieldString, nullptr, &WriteStringNodeForTest);

    description.Finalize();
    return &description;
}

// Searches the fields in order for an exact name. ADD_FAILURE marks the test as failed but does
// not stop it, so an unknown name still has to return some field, and field 0 is used.
const ReflectedField& FieldNamed(const char* name)
{
    const ReflectedClass* description = DescribeSample();
    for (std::uint32_t i = 0; i < description->GetFieldCount(); ++i) {
        if (std::string(description->GetField(i)->GetName().CStr()) == name) return *description->GetField(i);
    }
    ADD_FAILURE() << "no field " << name;
    return *description->GetField(0);
}

// Holds a node and releases it.
struct Node {
    // Create hands over one reference, which the destructor gives back. Copying is deleted because
    // two owners would release the same reference twice.
    PFileNode* node = PFileNode::Create();
    ~Node() { node->Release(); }
    Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
};

// A node named after a field with one leaf holding text.
struct NamedLeaf : Node {
    explicit NamedLeaf(const char* text)
    {
        // The node's own text is the same whichever field is read; the test picks the field
        // through FieldNamed, and the reader takes its value from the leaf.
        node->SetText(RefString("Name"));
        node->CreateChild()->SetText(RefString(text));
    }
};

// Works on typed children too: an Int32 child of 42 comes back as the text "42". The result is a
// std::string, so it does not depend on the local RefString, and a missing child counts as a test
// failure.
std::string LeafText(PFileNode* node, std::uint32_t index = 0)
{
    RefString text;
    EXPECT_TRUE(node->GetChildText(index, text));
    return text.CStr();
}

// InitForWrite sets the direction: the same Transfer call that fills the object in ReadField takes
// the value out of it here. The bytes are returned as a copy that does not depend on the local
// archive.
Bytes WriteField(const char* name, Sample& object)
{
    MemoryArchive archive;
    archive.InitForWrite();
    EXPECT_TRUE(FieldNamed(name).Transfer(&object, archive));
    EXPECT_FALSE(archive.IsInError());
    const BufferSlice written = archive.GetWrittenSlice();
    return Bytes(written.GetData(), written.GetData() + written.GetLength());
}

// Gives back the field's answer and the archive's error separately, because the two can disagree:
// reading Priority from an empty stream answers true while the archive holds E_FAIL. The caller's
// error becomes S_OK when the archive recorded nothing.
bool ReadField(const char* name, Sample& object, const Bytes& bytes, HRESULT* error = nullptr)
{
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    const bool answer = FieldNamed(name).Transfer(&object, archive);
    if (error != nullptr) *error = archive.IsInError() ? archive.GetError() : S_OK;
    return answer;
}

// ---- Archives, one value type at a time ----------------------------------------------------

TEST(ReflectedFieldTransfer, eachValueTypeShouldWriteItsGoldenBytesAndReadThemBack)
{
    Sample source;
    source.m_priority = -2;
    source.m_interruptable = true;
    // Four different byte values make the order visible: 0x01020304 has to come out as 04 03 02
    // 01, low byte first. In the same way -2 gives feffffff, and 1.5f, which is 0x3fc00000, gives
    // 0000c03f.
    source.m_limited = 0x01020304;
    source.m_scale = 1.5f;
    source.m_big = 0x0102030405060708;
    source.m_tint = Color(1.0f, 0.0f, 0.5f, 2.0f);
    source.m_label = RefString("abc");
    source.m_mode = 3;

    struct Case {
        const char* field;
        const char* golden;
    };
    // The label is a length byte, 03, followed by its three characters without a terminator; the
    // tint is its four floats one after the other.
    const Case cases[] = {
        {"Priority", "feffffff"}, {"Interruptable", "01"},     {"Limited", "04030201"},
        {"Scale", "0000c03f"},    {"Big", "0807060504030201"}, {"Tint", "0000803f 00000000 0000003f 00000040"},
        {"Label", "03 616263"},   {"Mode", "03000000"},
    };
    // All fields are read into one target and its members are checked after the loop, so a
    // transfer that spills into another field's member can be noticed as well.
    Sample target;
    for (const Case& c : cases) {
        const Bytes bytes = WriteField(c.field, source);
        EXPECT_BYTES_EQ(HexBytes(c.golden), bytes);
        HRESULT error = S_OK;
        EXPECT_TRUE(ReadField(c.field, target, bytes, &error)) << c.field;
        EXPECT_EQ(error, S_OK) << c.field;
    }
    EXPECT_EQ(target.m_priority, -2);
    EXPECT_TRUE(target.m_interruptable);
    EXPECT_EQ(target.m_limited, 0x01020304);
    EXPECT_EQ(target.m_scale, 1.5f);
    EXPECT_EQ(target.m_big, 0x0102030405060708);
    EXPECT_EQ(target.m_tint, source.m_tint);
    EXPECT_STREQ(target.m_label.CStr(), "abc");
    EXPECT_EQ(target.m_mode, 3u);
}

TEST(ReflectedFieldTransfer, aSetterThatReportsItsResultShouldMakeRefusalsFail)
{
    Sample object;
    object.m_limited = 5;
    // The four ff bytes are -1, so the archive read itself succeeds and the false comes from the
    // setter.
    EXPECT_FALSE(ReadField("Limited", object, HexBytes("ffffffff")));
    NamedLeaf negative("-1");
    EXPECT_FALSE(FieldNamed("Limited").ReadFromNode(&object, negative.node));
    EXPECT_EQ(object.m_limited, 5);
    NamedLeaf positive("6");
    EXPECT_TRUE(FieldNamed("Limited").ReadFromNode(&object, positive.node));
    EXPECT_EQ(object.m_limited, 6);
}

// An empty stream makes the archive fail before any value exists. The value handed to the setter
// must then be zero or the empty string, not whatever the temporary held.
TEST(ReflectedFieldTransfer, aReadFromAnArchiveInErrorShouldStoreZeroNotGarbage)
{
    Sample object;
    // A start value other than zero is needed here: with 0 a store that never happened would look
    // the same as a stored zero.
    object.m_priority = 99;
    object.m_label = RefString("keep?");
    HRESULT error = S_OK;
    // The setter still runs (the archive's error state tells the caller), with a zero value.
    EXPECT_TRUE(ReadField("Priority", object, Bytes{}, &error));
    EXPECT_EQ(error, E_FAIL);
    EXPECT_EQ(object.m_priority, 0);
    EXPECT_EQ(object.m_prioritySets, 1);
    EXPECT_TRUE(ReadField("Label", object, Bytes{}, &error));
    EXPECT_TRUE(object.m_label.IsEmpty());
}

TEST(ReflectedFieldTransfer, aBoolByteOtherThanZeroOrOneShouldRecordAnError)
{
    Sample object;
    HRESULT error = S_OK;
    // The answer of Transfer is not checked, since the bad byte is reported through the archive's
    // error.
    ReadField("Interruptable", object, HexBytes("02"), &error);
    EXPECT_EQ(error, E_FAIL);
}

// ---- Nodes ---------------------------------------------------------------------------------

TEST(ReflectedFieldTransfer, getFunctionsShouldAddTheValueAsAChild)
{
    Sample object;
    object.m_priority = 42;
    object.m_interruptable = true;
    object.m_scale = 0.25f;
    object.m_tint = Color(1.0f, 0.5f, 0.0f, 1.0f);
    object.m_label = RefString("text");

    Node node;
    // Each call appends one child to the same node, so the child indexes below follow the order of
    // these four calls.
    EXPECT_TRUE(FieldNamed("Priority").WriteToNode(&object, node.node));
    EXPECT_TRUE(FieldNamed("Interruptable").WriteToNode(&object, node.node));
    EXPECT_TRUE(FieldNamed("Scale").WriteToNode(&object, node.node));
    EXPECT_TRUE(FieldNamed("Label").WriteToNode(&object, node.node));
    ASSERT_EQ(node.node->GetChildCount(), 4u);
    // The children keep their own kinds and are not stored as text; LeafText then checks what they
    // look like when asked for as text.
    EXPECT_EQ(node.node->GetChild(0)->GetKind(), kPFileInt32);
    EXPECT_EQ(node.node->GetChild(1)->GetKind(), kPFileBool);
    EXPECT_EQ(LeafText(node.node, 0), "42");
    EXPECT_EQ(LeafText(node.node, 1), "true");
    EXPECT_EQ(LeafText(node.node, 2), "0.25");
    EXPECT_EQ(LeafText(node.node, 3), "text");

    Node tint;
    EXPECT_TRUE(FieldNamed("Tint").WriteToNode(&object, tint.node));
    Color back;
    // Reading the colour back through ReadColorNode, and not child by child, keeps this test
    // independent of how a colour is laid out in nodes.
    ASSERT_TRUE(ReadColorNode(tint.node, back, true, false));
    EXPECT_EQ(back, object.m_tint);
}

TEST(ReflectedFieldTransfer, setFunctionsShouldStoreTheLeafValue)
{
    Sample object;
    // Integer text may be hexadecimal, so 0x10 is stored as 16.
    NamedLeaf priority("0x10");
    EXPECT_TRUE(FieldNamed("Priority").ReadFromNode(&object, priority.node));
    EXPECT_EQ(object.m_priority, 16);
    // The upper-case spelling is accepted although the writer produces "true".
    NamedLeaf yes("TRUE");
    EXPECT_TRUE(FieldNamed("Interruptable").ReadFromNode(&object, yes.node));
    EXPECT_TRUE(object.m_interruptable);
    NamedLeaf label("hello");
    EXPECT_TRUE(FieldNamed("Label").ReadFromNode(&object, label.node));
    EXPECT_STREQ(object.m_label.CStr(), "hello");

    Node tint;
    WriteColorNode(tint.node, Color(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_TRUE(FieldNamed("Tint").ReadFromNode(&object, tint.node));
    EXPECT_EQ(object.m_tint, Color(0.0f, 1.0f, 0.0f, 1.0f));
}

// Covers text that is no number, a node without a child and a null node. That m_prioritySets stays
// 0 proves the setter was not called at all, where m_priority alone could also mean it was called
// with the old 7.
TEST(ReflectedFieldTransfer, readersShouldRefuseMissingLeavesAndValuesThatDoNotConvert)
{
    Sample object;
    object.m_priority = 7;
    NamedLeaf word("seven");
    EXPECT_FALSE(FieldNamed("Priority").ReadFromNode(&object, word.node));
    Node noLeaf;
    EXPECT_FALSE(FieldNamed("Priority").ReadFromNode(&object, noLeaf.node));
    EXPECT_FALSE(FieldNamed("Priority").ReadFromNode(&object, nullptr));
    EXPECT_EQ(object.m_priority, 7);
    EXPECT_EQ(object.m_prioritySets, 0);
}

// No setter stands between the reader and the member, so there is no temporary that could be
// dropped after a failure. ReadFloatNode itself has to leave the 0.5 alone when "half" does not
// convert.
TEST(ReflectedFieldTransfer, aHandlerFieldShouldBeReadStraightIntoTheMember)
{
    Sample object;
    object.m_scale = 3.0f;
    NamedLeaf good("0.5");
    EXPECT_TRUE(FieldNamed("Scale").ReadFromNode(&object, good.node));
    EXPECT_EQ(object.m_scale, 0.5f);
    NamedLeaf bad("half");
    EXPECT_FALSE(FieldNamed("Scale").ReadFromNode(&object, bad.node)); // the reader's answer
    EXPECT_EQ(object.m_scale, 0.5f);
    // The archive path uses the same member address: 00000040 is 0x40000000, which is 2.0f.
    EXPECT_TRUE(ReadField("Scale", object, HexBytes("00000040")));
    EXPECT_EQ(object.m_scale, 2.0f);
}

TEST(ReflectedFieldTransfer, aDirectReaderThatLeavesTheStringAloneShouldHandOverTheEmptyText)
{
    Sample object;
    Node node;
    ASSERT_TRUE(FieldNamed("Untouched").WriteToNode(&object, node.node));
    RefString text;
    ASSERT_TRUE(node.node->GetChildText(0, text));
    EXPECT_TRUE(text.IsEmpty());
    // Compares pointers, not characters. IsEmpty above already covers the contents; this line asks
    // that no separate empty string was made.
    EXPECT_EQ(text.CStr(), RefString().CStr()); // the shared empty block
}

// ---- Missing accessors ----------------------------------------------------------------------

int g_calls = 0;

// This function and the two below record any call in g_calls. The reader and the writer answer
// true, so a false from the functions under test cannot have come from them.
void CountingSerializer(void*, void*, Archive&, void*, const std::uint8_t*)
{
    ++g_calls;
}
bool CountingReader(void*, void*, PFileNode*, void*, const std::uint8_t*)
{
    ++g_calls;
    return true;
}
bool CountingWriter(void*, const void*, PFileNode*)
{
    ++g_calls;
    return true;
}

TEST(ReflectedFieldTransfer, withoutTheNeededAccessorNothingShouldBeCalled)
{
    ReflectedClass owner;
    ReflectedField bare(&owner);
    ReflectedField nullHandler(&owner);
    // The unary plus turns the captureless lambda into a plain function pointer. This field does
    // have a handler, but one that yields a null address, which has to count the same as having no
    // accessor.
    nullHandler.SetDefault(
        nullptr, 0, +[](void*, const std::uint8_t*) -> void* { return nullptr; });
    Sample object;
    g_calls = 0;
    // Each field is tried with archives and with nodes, in both directions, because storing needs
    // a setter and fetching needs a getter, and a handler's address can serve for both.
    for (const ReflectedField* field : {&bare, &nullHandler}) {
        MemoryArchive reader;
        MemoryArchive writer;
        writer.InitForWrite();
        Node node;
        EXPECT_FALSE(TransferFieldInt32(&object, reader, *field, &CountingSerializer));
        EXPECT_FALSE(TransferFieldInt32(&object, writer, *field, &CountingSerializer));
        EXPECT_FALSE(SetFieldInt32(&object, node.node, *field, &CountingReader));
        EXPECT_FALSE(GetFieldInt32(&object, node.node, *field, &CountingWriter));
        EXPECT_FALSE(field->Transfer(&object, writer)); // no accessor pair at all
    }
    EXPECT_EQ(g_calls, 0);
}

// ---- Enumeration names ----------------------------------------------------------------------

class FakeEnumNames : public EnumNameSource {
public:
    // Knows the values 0 and 1 of enumeration 126 and nothing else. A refusal leaves name
    // unchanged; value 5 of 126 fails on the value and value 0 of enumeration 7 fails on the id.
    bool LookupName(std::uint32_t enumId, std::uint32_t value, RefString& name) const override
    {
        if (enumId != 126 || value > 1) return false;
        name = RefString(value == 0 ? "Off" : "On");
        return true;
    }
};

// The program-wide source points at a member of this fixture, so TearDown has to clear it while
// m_names still exists. It would otherwise also stay installed for later tests, such as the one
// that expects no source.
class ReflectedEnumFields : public testing::Test {
protected:
    void SetUp() override { SetEnumNameSource(&m_names); }
    void TearDown() override { SetEnumNameSource(nullptr); }
    FakeEnumNames m_names;
};

TEST_F(ReflectedEnumFields, aNamedValueShouldBeWrittenAsItsName)
{
    Sample object;
    object.m_mode = 1;
    Node node;
    EXPECT_TRUE(FieldNamed("Mode").WriteToNode(&object, node.node));
    EXPECT_EQ(LeafText(node.node), "On");
}

// A refused name must leave no trace. WriteToNode would have added a child, so the count has to
// stay 0; WriteEnumNameNode works on the given node itself, so that node's earlier text has to
// survive.
TEST_F(ReflectedEnumFields, aValueWithoutNameShouldLeaveNoChild)
{
    Sample object;
    object.m_mode = 5;
    Node node;
    EXPECT_FALSE(FieldNamed("Mode").WriteToNode(&object, node.node));
    EXPECT_EQ(node.node->GetChildCount(), 0u);

    Node named;
    named.node->SetText(RefString("before"));
    EXPECT_FALSE(WriteEnumNameNode(named.node, 126, 5));
    EXPECT_FALSE(WriteEnumNameNode(named.node, 7, 0)); // no such enumeration
    RefString text;
    EXPECT_TRUE(named.node->GetText(text));
    EXPECT_STREQ(text.CStr(), "before");
}

// Has a suite name of its own because GoogleTest does not allow TEST and TEST_F under the same
// one, and the fixture would install a source.
TEST(ReflectedEnumFieldsWithoutSource, noValueShouldHaveANameBeforeTheMapperIsInstalled)
{
    Node node;
    EXPECT_FALSE(WriteEnumNameNode(node.node, 126, 0));
    EXPECT_EQ(node.node->GetKind(), kPFileNone);
}

// ---- Text helpers ---------------------------------------------------------------------------

TEST(ReflectedFieldTransfer, isDigitStringShouldAcceptOnlyDigitsAndMinusSigns)
{
    struct Case {
        const char* text;
        bool digits;
    };
    // Only the characters are looked at, not their order: "-" and "1-2" pass, so a true answer
    // does not mean the text converts to a number. The empty string is refused.
    const Case cases[] = {{"", false},   {"-", true},    {"12", true},  {"1-2", true},
                          {"+1", false}, {"1.5", false}, {" 1", false}, {"0x1", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsDigitString(RefString(c.text)), c.digits) << '"' << c.text << '"';
}

// The conversion changes the node as well as the string: its kind goes from Int32 to text, so a
// caller that needs the typed value has to take it first. With a null node the answer is false and
// the string keeps its old text.
TEST(ReflectedFieldTransfer, readNodeTextShouldTurnTheNodeIntoText)
{
    Node node;
    node.node->EmplaceValue<Int32Value>(7);
    RefString text("old");
    EXPECT_TRUE(ReadNodeText(text, node.node));
    EXPECT_STREQ(text.CStr(), "7");
    EXPECT_EQ(node.node->GetKind(), kPFileText);
    RefString untouched("old");
    EXPECT_FALSE(ReadNodeText(untouched, nullptr));
    EXPECT_STREQ(untouched.CStr(), "old");
}

} // namespace
