/*
 * Builds small node classes with hand-written field descriptions and checks that serializing,
 * copying and validating all follow those descriptions. Each class has a static Description that
 * fills a function-local ReflectedClass on its first call, and the virtual GetClassDescription
 * hands it to the shared DescribedObject code. Values move through the member address or the
 * getter and setter bound to each field, own fields first and base fields after them. A
 * description has to be finished before use, and each field has to be bound between its BeginField
 * and EndField.
 */
#include "engine/shared/script/desc/DescribedObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/math/Color.h"
#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectStorageKind.h"
#include "core/reflect/ReflectedClass.h"
#include "core/serialize/Archive.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"

namespace {

// A base with a data-id field and a bounded integer, and a derived class with three own
// fields reached three ways (member address, copy-out getter with setter, getter with a
// refusing setter) plus one field left out of 0x2000 archives.
class TestNodeBase : public DescribedObject {
public:
    static ReflectedClass* Description();
    const ReflectedClass* GetClassDescription() const override { return Description(); }

    std::uint32_t file = 0;
    std::int32_t health = 0;
};

class TestColorNode final : public TestNodeBase {
public:
    static ReflectedClass* Description();
    const ReflectedClass* GetClassDescription() const override { return Description(); }

    void ReadColor(Color& out) const { out = m_color; }
    void SetColor(Color value) { m_color = value; }
    float GetDuration() const { return m_duration; }
    // A negative value is refused and the old duration stays. The bool result is how the refusal
    // gets back to the description walk, where it makes a copy fail.
    bool SetDuration(float value)
    {
        if (value < 0.0f) return false;
        m_duration = value;
        return true;
    }

    std::uint8_t fade = 0;
    Color m_color;
    float m_duration = 0.0f;
    std::uint32_t skipped = 0;
    // No field is bound to this member, so archives and copies pass it by. The copy test expects
    // it to stay 0 in the target although the source holds 99.
    std::uint32_t undescribed = 0;
};

// The static object is filled on the first call; later calls find it finalized and return the same
// pointer. Without the IsFinalized check each call would run the builder over the same description
// again.
ReflectedClass* TestNodeBase::Description()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "TestNodeBase");
        // The pointer refers to the field being built. The binding, the accessors, the property
        // and the options all belong to that field until EndField closes it.
        ReflectedField* f = builder.BeginField(ReflectStorageKind::kDataId);
        BindMemberAddress(*f, &TestNodeBase::file);
        SetNoTextFieldAccessors(*f, "File");
        builder.BindProperty(proptest::kFile, 20);
        builder.EndField();
        f = builder.BeginField(ReflectStorageKind::kInt);
        BindMemberAddress(*f, &TestNodeBase::health);
        SetSignedIntFieldAccessors(*f, "Health");
        builder.BindProperty(proptest::kHealth, 15);
        // Applies to the field still open, health. File above gets no such option, which is why
        // validation demands a value for it.
        builder.AddOptions(DescribedClassBuilder::kOptionOptional);
        builder.EndField();
        builder.Finish();
    }
    return &description;
}

ReflectedClass* TestColorNode::Description()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "TestColorNode");
        // The base is passed as a function, not as a finished object, so its description can be
        // built on demand. The offset leads from a TestColorNode to its TestNodeBase part, where
        // the addresses of file and health apply.
        builder.AddBase(&TestNodeBase::Description, ReflectBaseOffset<TestColorNode, TestNodeBase>());
        ReflectedField* f = builder.BeginField(ReflectStorageKind::kBool);
        BindMemberAddress(*f, &TestColorNode::fade);
        SetBoolFieldAccessors(*f, "Fade");
        builder.EndField();
        f = builder.BeginField(ReflectStorageKind::kColor);
        BindOutGetter<ReflectValue16>(*f, &TestColorNode::ReadColor);
        BindSetter<ReflectValue16>(*f, &TestColorNode::SetColor);
        SetColorFieldAccessors(*f, "Color");
        builder.EndField();
        f = builder.BeginField(ReflectStorageKind::kFloat);
        BindGetter<float>(*f, &TestColorNode::GetDuration);
        BindSetter<float>(*f, &TestColorNode::SetDuration, 1);
        SetFloatFieldAccessors(*f, "Duration");
        builder.EndField();
        f = builder.BeginField(ReflectStorageKind::kUInt);
        BindMemberAddress(*f, &TestColorNode::skipped);
        SetIntFieldAccessors(*f, "Skipped");
        // The mark takes effect only for archives that carry kFlag2000. Plain archives and copies
        // still include the field.
        builder.AddOptions(DescribedClassBuilder::kOptionSkipFlagged);
        builder.EndField();
        builder.Finish();
    }
    return &description;
}

// The values differ from the member defaults, so a field that was not transferred shows up in a
// comparison. Negative health also exercises the sign, and undescribed is set to prove that it
// does not travel.
void FillSampleDescribed(TestColorNode& node)
{
    node.fade = 1;
    node.SetColor(Color(1.0f, 0.5f, 0.0f, 1.0f));
    node.SetDuration(2.5f);
    node.skipped = 7;
    node.file = 0x12345678;
    node.health = -3;
    node.undescribed = 99;
}

// Copies the bytes into a vector of its own, so the result can be compared after the archive has
// changed or gone.
std::vector<std::uint8_t> WrittenDescribed(const Archive& archive)
{
    const BufferSlice slice = archive.GetWrittenSlice();
    return std::vector<std::uint8_t>(slice.GetData(), slice.GetData() + slice.GetLength());
}

TEST(DescribedClass, buildingTwiceReturnsTheSameDescriptionWithoutAddingFields)
{
    const ReflectedClass* first = TestColorNode::Description();
    EXPECT_EQ(TestColorNode::Description(), first);
    // GetFieldCount covers the 4 fields declared by the class itself, while CountFields adds the 2
    // of the base and gives 6.
    EXPECT_EQ(first->GetFieldCount(), 4u);
    EXPECT_EQ(first->CountFields(), 6u);
    EXPECT_STREQ(first->GetName().CStr(), "TestColorNode");
}

// The bytes add up to 1 + 4 + 4 + 4 + 4 + 4 = 21. Words are little-endian: the colour 0xFFFF7F00
// starts with 00 7F, 2.5 is 0x40200000, and health -3 ends the data as FD FF FF FF. Reordering
// fields in either Description changes this form.
TEST(DescribedClass, archiveFormIsOwnFieldsThenBaseFieldsWithoutTags)
{
    TestColorNode node;
    FillSampleDescribed(node);
    MemoryArchive archive;
    archive.InitForWrite();
    node.Serialize(archive);
    ASSERT_FALSE(archive.IsInError());
    // bool, packed colour 0xAARRGGBB, float 2.5, skipped, then the base: file, health.
    const std::vector<std::uint8_t> expected = {0x01, 0x00, 0x7F, 0xFF, 0xFF, 0x00, 0x00, 0x20, 0x40,
                                                0x07, 0x00, 0x00, 0x00, 0x78, 0x56, 0x34, 0x12, 0xFD,
                                                0xFF, 0xFF, 0xFF};
    EXPECT_EQ(WrittenDescribed(archive), expected);
}

TEST(DescribedClass, archiveWithFlag2000LeavesOutMarkedFieldsButCopiesKeepThem)
{
    TestColorNode node;
    FillSampleDescribed(node);
    MemoryArchive archive;
    archive.InitForWrite();
    archive.SetFlags(Archive::kFlag2000);
    node.Serialize(archive);
    // The full form has 21 bytes; leaving out the four bytes of skipped gives 17.
    EXPECT_EQ(WrittenDescribed(archive).size(), 17u);

    TestColorNode copy;
    ASSERT_TRUE(node.CopyTo(&copy));
    EXPECT_EQ(copy.skipped, 7u);
    EXPECT_EQ(copy.fade, 1);
    EXPECT_FLOAT_EQ(copy.GetDuration(), 2.5f);
    EXPECT_EQ(copy.file, 0x12345678u);
    EXPECT_EQ(copy.health, -3);
    EXPECT_EQ(copy.undescribed, 0u) << "members without a field keep their values";
}

TEST(DescribedClass, readingBackRestoresEveryField)
{
    TestColorNode node;
    FillSampleDescribed(node);
    MemoryArchive writer;
    writer.InitForWrite();
    node.Serialize(writer);
    MemoryArchive reader(writer.GetWrittenSlice());
    TestColorNode read;
    read.Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    EXPECT_EQ(read.fade, 1);
    Color color;
    read.ReadColor(color);
    // The colour passes through a packed word, so green 0.5 comes back as 0x7F, or 127/255, and
    // not as exactly 0.5. Comparing packed values avoids that rounding.
    EXPECT_EQ(color.ToPacked(), 0xFFFF7F00u);
    EXPECT_EQ(read.file, 0x12345678u);
}

// Fade is the first field and a bool must be 0 or 1, so the 2 stops the walk at once. File comes
// last but one, in the base, and therefore keeps its 5.
TEST(DescribedClass, aBadBoolByteRecordsAnErrorAndLaterMembersKeepTheirValues)
{
    const std::uint8_t bytes[] = {0x02, 0, 0, 0, 0};
    MemoryArchive reader(BufferSlice(bytes, sizeof bytes));
    TestColorNode read;
    read.file = 5;
    read.Serialize(reader);
    EXPECT_TRUE(reader.IsInError());
    EXPECT_EQ(read.file, 5u);
}

TEST(DescribedClass, aRefusingSetterFailsTheCopy)
{
    TestColorNode source;
    FillSampleDescribed(source);
    // Copying reads -1 from the source through the getter without complaint. The failure comes on
    // the target side, where SetDuration returns false.
    source.m_duration = -1.0f; // bypasses the setter's check
    TestColorNode target;
    EXPECT_FALSE(source.CopyTo(&target));
}

// Null is refused in two ways: serializing does nothing, leaving no error and no bytes, while
// copying and validating return false.
TEST(DescribedClass, nullObjectsAreRefused)
{
    MemoryArchive archive;
    archive.InitForWrite();
    SerializeByDescription(nullptr, TestColorNode::Description(), archive);
    EXPECT_FALSE(archive.IsInError());
    EXPECT_EQ(archive.GetWrittenSlice().GetLength(), 0u);
    TestColorNode node;
    EXPECT_FALSE(CopyByDescription(&node, nullptr, TestColorNode::Description()));
    EXPECT_FALSE(CopyByDescription(nullptr, &node, TestColorNode::Description()));
    EXPECT_FALSE(node.CopyTo(nullptr));
    Buffer<RefString> messages;
    EXPECT_FALSE(ValidateByDescription(nullptr, TestColorNode::Description(), messages, RefString("x")));
}

// A class whose setter copies another described object while its own copy is being read
// back: copies must not share one archive.
class NestingNode final : public DescribedObject {
public:
    static ReflectedClass* Description();
    const ReflectedClass* GetClassDescription() const override { return Description(); }
    std::int32_t GetValue() const { return value; }
    // Runs a complete second copy while the outer one is between its two fields. The result is
    // recorded in innerCopied, so the test can tell that the inner copy happened and was correct.
    void SetValue(std::int32_t v)
    {
        value = v;
        TestColorNode inner;
        FillSampleDescribed(inner);
        TestColorNode innerCopy;
        innerCopied = inner.CopyTo(&innerCopy) && innerCopy.file == inner.file;
    }
    std::int32_t value = 0;
    std::int32_t second = 0;
    bool innerCopied = false;
};

ReflectedClass* NestingNode::Description()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "NestingNode");
        ReflectedField* f = builder.BeginField(ReflectStorageKind::kInt);
        BindGetter<std::int32_t>(*f, &NestingNode::GetValue);
        BindSetter<std::int32_t>(*f, &NestingNode::SetValue);
        SetSignedIntFieldAccessors(*f, "Value");
        builder.EndField();
        f = builder.BeginField(ReflectStorageKind::kInt);
        BindMemberAddress(*f, &NestingNode::second);
        SetSignedIntFieldAccessors(*f, "Second");
        builder.EndField();
        builder.Finish();
    }
    return &description;
}

TEST(DescribedClass, aCopyMadeInsideAnotherCopyLeavesTheOuterCopyIntact)
{
    NestingNode source;
    // Assigned directly, not through SetValue, so innerCopied stays false in the source. It can
    // become true in the target only by the setter call made during CopyTo.
    source.value = 11;
    source.second = 22;
    NestingNode target;
    ASSERT_TRUE(source.CopyTo(&target));
    EXPECT_TRUE(target.innerCopied);
    EXPECT_EQ(target.value, 11);
    // Second is read after the setter of value has run the inner copy, so it is the field that
    // would come out wrong if both copies used the same archive.
    EXPECT_EQ(target.second, 22);
}

// A description asked for while another is being built gets its own fields only.
class OuterNode final : public DescribedObject {
public:
    static ReflectedClass* Description();
    const ReflectedClass* GetClassDescription() const override { return Description(); }
    std::int32_t a = 0;
};

ReflectedClass* OuterNode::Description()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "OuterNode");
        ReflectedField* f = builder.BeginField(ReflectStorageKind::kInt);
        // The outer field is open but not yet bound here. The pointer f and the state of the outer
        // builder must survive a whole nested build, since the next lines still use them.
        NestingNode::Description(); // built in the middle of this field
        BindMemberAddress(*f, &OuterNode::a);
        SetSignedIntFieldAccessors(*f, "A");
        builder.EndField();
        builder.Finish();
    }
    return &description;
}

// If the builders shared their state, the fields of one class would end up in the other. The outer
// class must have just its 1 field and the nested class its 2, whichever was asked for first.
TEST(DescribedClass, buildingOneDescriptionInsideAnotherKeepsTheirFieldsApart)
{
    EXPECT_EQ(OuterNode::Description()->GetFieldCount(), 1u);
    EXPECT_EQ(NestingNode::Description()->GetFieldCount(), 2u);
}

class DescribedValidation : public testing::Test {
protected:
    proptest::PropertyTestWorld world;
};

// Validate returns true when it has found something to report. Lines come in field order, file
// before health, and carry the name of the object's own class although both fields belong to the
// base.
TEST_F(DescribedValidation, anEmptyDataFileAndAnOutOfRangeValueEachAddOneLine)
{
    TestColorNode node;
    FillSampleDescribed(node);
    node.file = 0;
    node.health = 1500;
    Buffer<RefString> messages;
    EXPECT_TRUE(node.Validate(messages));
    ASSERT_EQ(messages.Count(), 2u);
    EXPECT_STREQ(messages[0].CStr(), "   ... [TestColorNode] [File] valid DataFile required.");
    EXPECT_STREQ(messages[1].CStr(), "   ... [TestColorNode] [Health] 1500 is not a valid value.");
}

// The upper bound counts as valid: 1000 adds no line, while 1500 in the test above does. With
// nothing to report, Validate returns false.
TEST_F(DescribedValidation, optionalFieldsMayBeEmptyAndBoundsThemselvesAreValid)
{
    TestColorNode node;
    FillSampleDescribed(node);
    node.health = 1000;
    Buffer<RefString> messages;
    EXPECT_FALSE(node.Validate(messages));
    EXPECT_EQ(messages.Count(), 0u);
}

} // namespace
