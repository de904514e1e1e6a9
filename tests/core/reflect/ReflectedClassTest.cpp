#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/reflect/ReflectedClass.h"
#include "core/serialize/Archive.h"

namespace {

// Descriptions built by hand: fields only need names and ids here; offsets are given
// directly so the walk's arithmetic is visible.
struct Description {
    ReflectedClass description;
    Description(const char* name, std::vector<const char*> fields)
    {
        description.SetName(RefString(name));
        for (const char* field : fields)
            description.NewField()->SetName(RefString(field));
    }
};

// Walks a finalised description: (field name, offset) in member order.
std::vector<std::pair<std::string, std::size_t>> Walk(const ReflectedClass& description)
{
    std::vector<std::pair<std::string, std::size_t>> members;
    MemberIteratorState state = description.GetStartState();
    for (int guard = 0; !state.Equals(description.GetEndState()) && guard < 1000; ++guard) {
        members.emplace_back(state.GetField()->GetName().CStr(), state.GetOffset());
        EXPECT_TRUE(state.Next());
    }
    EXPECT_FALSE(state.Next()); // already at the end
    return members;
}

using Members = std::vector<std::pair<std::string, std::size_t>>;

// C <- B <- Derived, A <- Derived; E has no fields, its base F neither.
ReflectedClass* DescribeC()
{
    static Description d("C", {"c1"});
    return &d.description;
}
ReflectedClass* DescribeB()
{
    static Description d("B", {"b1"});
    static bool built = false;
    if (!built) {
        d.description.AddBase(&DescribeC, 8);
        built = true;
    }
    return &d.description;
}
ReflectedClass* DescribeA()
{
    static Description d("A", {"a1", "a2"});
    return &d.description;
}
ReflectedClass* DescribeEmpty()
{
    static Description d("Empty", {});
    return &d.description;
}

TEST(ReflectedClass, newDescriptionsShouldCarryTheirPlaceholders)
{
    ReflectedClass description;
    EXPECT_STREQ(description.GetName().CStr(), "!!Undefined!!");
    EXPECT_FALSE(description.IsFinalized());
    ReflectedField field(&description);
    EXPECT_STREQ(field.GetName().CStr(), "__UNNAMED__");
    EXPECT_EQ(field.GetOwner(), &description);
    EXPECT_EQ(field.GetFlags(), 0u);
    EXPECT_EQ(field.GetId(), 0u);
    EXPECT_EQ(field.GetReadKind(), 0);
    EXPECT_EQ(field.GetWriteKind(), 0);
    EXPECT_EQ(field.GetAccessMask(), 0u);
}

TEST(ReflectedClass, membersShouldBeWalkedOwnFieldsFirstThenBasesInOrder)
{
    Description derived("Derived", {"d1", "d2"});
    derived.description.AddBase(&DescribeA, 16);
    derived.description.AddBase(&DescribeB, 40);
    derived.description.Finalize();
    EXPECT_TRUE(derived.description.IsFinalized());
    EXPECT_EQ(derived.description.CountFields(), 6u);
    EXPECT_EQ(Walk(derived.description),
              (Members{{"d1", 0}, {"d2", 0}, {"a1", 16}, {"a2", 16}, {"b1", 40}, {"c1", 48}}));
}

TEST(ReflectedClass, aClassWithoutFieldsShouldStartAtItsBasesFirstFieldWithTheBaseOffset)
{
    Description derived("Derived", {});
    derived.description.AddBase(&DescribeEmpty, 4);
    derived.description.AddBase(&DescribeA, 24);
    derived.description.Finalize();
    const MemberIteratorState& start = derived.description.GetStartState();
    ASSERT_FALSE(start.IsAtEnd());
    EXPECT_STREQ(start.GetField()->GetName().CStr(), "a1");
    EXPECT_EQ(start.GetOffset(), 24u);
    EXPECT_EQ(start.GetClass(), DescribeA());
    EXPECT_EQ(Walk(derived.description), (Members{{"a1", 24}, {"a2", 24}}));
}

TEST(ReflectedClass, offsetsShouldAddUpWhenTheFirstFieldIsSeveralBasesDeep)
{
    // Derived (no fields) -> Middle at 16 (no fields) -> A at 8: a1 lies at 24.
    static Description middle("Middle", {});
    static bool built = false;
    if (!built) {
        middle.description.AddBase(&DescribeA, 8);
        built = true;
    }
    Description derived("Derived", {});
    derived.description.AddBase([]() -> ReflectedClass* { return &middle.description; }, 16);
    derived.description.Finalize();
    EXPECT_EQ(Walk(derived.description), (Members{{"a1", 24}, {"a2", 24}}));
}

TEST(ReflectedClass, aClassAndBasesWithoutFieldsShouldHaveAnEmptyWalk)
{
    Description derived("Derived", {});
    derived.description.AddBase(&DescribeEmpty, 0);
    derived.description.AddBase(nullptr, 0); // a missing function is skipped
    derived.description.Finalize();
    EXPECT_EQ(derived.description.CountFields(), 0u);
    EXPECT_TRUE(derived.description.GetStartState().Equals(derived.description.GetEndState()));
    EXPECT_TRUE(Walk(derived.description).empty());
    std::size_t offset = 99;
    EXPECT_EQ(derived.description.GetBase(1, &offset), nullptr);
    EXPECT_EQ(derived.description.GetBase(2, &offset), nullptr);
    EXPECT_EQ(offset, 99u);
}

TEST(ReflectedClass, findMemberShouldReturnTheFirstIndexedFieldOfAnIdInMemberOrder)
{
    static Description base("Base", {"b1", "b2"});
    static bool built = false;
    if (!built) {
        base.description.GetField(0)->SetId(7);
        base.description.GetField(0)->SetFlags(ReflectedField::kFlagIndexed);
        base.description.GetField(1)->SetId(9);
        base.description.GetField(1)->SetFlags(ReflectedField::kFlagIndexed);
        built = true;
    }
    Description derived("Derived", {"d1", "d2"});
    derived.description.GetField(0)->SetId(9); // not indexed: ignored
    derived.description.GetField(1)->SetId(7);
    derived.description.GetField(1)->SetFlags(ReflectedField::kFlagIndexed);
    derived.description.AddBase([]() -> ReflectedClass* { return &base.description; }, 32);
    derived.description.Finalize();

    const MemberIteratorState& seven = derived.description.FindMember(7);
    ASSERT_FALSE(seven.IsAtEnd());
    EXPECT_STREQ(seven.GetField()->GetName().CStr(), "d2");
    const MemberIteratorState& nine = derived.description.FindMember(9);
    ASSERT_FALSE(nine.IsAtEnd());
    EXPECT_STREQ(nine.GetField()->GetName().CStr(), "b2");
    EXPECT_EQ(nine.GetOffset(), 32u);
    EXPECT_TRUE(derived.description.FindMember(8).Equals(derived.description.GetEndState()));

    // A found state walks on from there.
    MemberIteratorState state = derived.description.FindMember(7);
    ASSERT_TRUE(state.Next());
    EXPECT_STREQ(state.GetField()->GetName().CStr(), "b1");
}

// Level N has one field "fN" and level N + 1 as its base at offset 4.
constexpr int kLevels = 14;
template <int N> ReflectedClass* Level()
{
    static Description d(("L" + std::to_string(N)).c_str(), {("f" + std::to_string(N)).c_str()});
    static bool built = false;
    if constexpr (N + 1 < kLevels) {
        if (!built) d.description.AddBase(&Level<N + 1>, 4);
    }
    built = true;
    return &d.description;
}

TEST(ReflectedClass, aDeepHierarchyShouldWalkBeyondTheInlineFrames)
{
    ReflectedClass& top = *Level<0>();
    top.Finalize();
    const Members members = Walk(top);
    ASSERT_EQ(members.size(), static_cast<std::size_t>(kLevels));
    EXPECT_EQ(members.back(), (std::pair<std::string, std::size_t>{"f13", 52}));

    MemberIteratorState copy;
    copy.Assign(top.GetStartState());
    for (int i = 0; i < kLevels - 1; ++i)
        copy.Next();
    EXPECT_EQ(copy.GetDepth(), static_cast<std::uint32_t>(kLevels));
    EXPECT_EQ(copy.GetFrame(kLevels - 1).offset, 52u);
    copy.Next();
    EXPECT_TRUE(copy.IsAtEnd());
}

TEST(ReflectedField, readAndWriteKindsShouldFollowTheAccessorsPresent)
{
    struct Case {
        bool direct, member, method, handler;
        int readKind, writeKind;
        std::uint32_t mask;
    };
    const Case cases[] = {
        {false, false, false, false, 0, 0, 0}, {true, true, false, true, 2, 2, 3},
        {false, true, false, false, 1, 0, 1},  {false, true, true, true, 1, 1, 3},
        {false, false, false, true, 3, 2, 3},  {false, false, true, false, 0, 1, 2},
    };
    const auto anyFunction = reinterpret_cast<ReflectGenericFunction>(+[] {});
    for (const Case& c : cases) {
        ReflectedClass owner;
        ReflectedField field(&owner);
        if (c.direct) field.SetDirectReader(+[](void*, const std::uint8_t*, void*) {});
        if (c.member) field.SetMemberPointer(nullptr, 0, anyFunction);
        if (c.method) field.SetMethodPointers(nullptr, 0, anyFunction, 0);
        if (c.handler)
            field.SetDefault(
                nullptr, 0, +[](void*, const std::uint8_t*) -> void* { return nullptr; });
        EXPECT_EQ(field.GetReadKind(), c.readKind);
        EXPECT_EQ(field.GetWriteKind(), c.writeKind);
        EXPECT_EQ(field.GetAccessMask(), c.mask);
    }
}

TEST(ReflectedField, accessorSettersShouldSetTheirFlags)
{
    ReflectedClass owner;
    ReflectedField field(&owner);
    field.SetAccessors(nullptr, nullptr);
    EXPECT_EQ(field.GetFlags(), ReflectedField::kFlagAccessors);
    field.SetNamedAccessors(RefString("Priority"), nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(field.GetFlags(), ReflectedField::kFlagAccessors | ReflectedField::kFlagNamedAccessors);
    EXPECT_STREQ(field.GetName().CStr(), "Priority");
}

TEST(ReflectedField, aFlaggedFieldShouldBeLeftOutOfFlaggedArchivesOnly)
{
    ReflectedClass owner;
    ReflectedField plain(&owner);
    ReflectedField skipped(&owner);
    skipped.SetFlags(ReflectedField::kFlagSkipInFlaggedArchives);
    MemoryArchive archive;
    EXPECT_TRUE(plain.IsSerialized(archive));
    EXPECT_TRUE(skipped.IsSerialized(archive));
    archive.SetFlags(Archive::kFlag2000);
    EXPECT_TRUE(plain.IsSerialized(archive));
    EXPECT_FALSE(skipped.IsSerialized(archive));
}

TEST(ReflectedField, pointerBytesShouldBeKeptUpToTheirRoom)
{
    ReflectedClass owner;
    ReflectedField field(&owner);
    std::uint8_t bytes[20];
    for (std::uint8_t i = 0; i < 20; ++i)
        bytes[i] = static_cast<std::uint8_t>(i + 1);
    field.SetMemberPointer(bytes, 20, nullptr);
    field.SetDefault(bytes, 20, nullptr);
    EXPECT_EQ(field.GetMemberPointer()[ReflectedField::kPointerBytes - 1], ReflectedField::kPointerBytes);
    EXPECT_EQ(field.GetValueData()[ReflectedField::kValueDataBytes - 1], ReflectedField::kValueDataBytes);
}

struct PartA {
    int a = 0;
    virtual ~PartA() = default;
};
struct PartB {
    double b = 0.0;
};
struct Whole : PartA, PartB {
    int c = 0;
};

TEST(ReflectedClass, baseOffsetsShouldMatchTheCompilersLayout)
{
    Whole whole;
    EXPECT_EQ((ReflectBaseOffset<Whole, PartA>()), 0u);
    EXPECT_EQ((ReflectBaseOffset<Whole, PartB>()),
              static_cast<std::size_t>(reinterpret_cast<char*>(static_cast<PartB*>(&whole)) -
                                       reinterpret_cast<char*>(&whole)));
    EXPECT_NE((ReflectBaseOffset<Whole, PartB>()), 0u);
}

} // namespace
