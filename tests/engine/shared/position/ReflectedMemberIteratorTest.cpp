/*
 * Checks how reflected class descriptions are walked and used. Small structs are described by
 * hand-built ReflectedClass objects, which are function-local statics filled and finalized on the
 * first call and shared by later tests. The iterator tests walk these descriptions, compare name
 * and offset pairs, and write members into an archive. The ReflectedMemberRef tests pair a fresh
 * Thing with the shared fields from Fields() and read or set it by typed calls or from text. The
 * object is passed in at each use, so a test's changes to a Thing do not reach the next test.
 */
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectedFieldTransfer.h"
#include "core/serialize/Archive.h"
#include "engine/shared/position/ReflectedMemberIterator.h"

namespace {

struct Three {
    std::int32_t a = 1;
    std::int32_t b = 2;
    std::int32_t c = 3;
};

// With access false the field gets no transfer or serialize function, yet it stays a named member
// that the iterator stops at. The Access test relies on that difference.
template <class C> ReflectedField* AddInt(ReflectedClass& d, const char* name, std::int32_t C::*member, bool access)
{
    ReflectedField* f = d.NewField();
    f->SetName(RefString(name));
    f->SetMemberKind(4);
    BindMemberAddress(*f, member);
    if (access) f->SetAccessors(&TransferFieldInt32, &SerializeElement32);
    return f;
}

ReflectedClass* ThreeClass()
{
    static ReflectedClass d;
    // The description is static, so this guard keeps a second call from adding the same fields
    // again. Finalize has to close the fill, because it is what turns the guard off.
    if (!d.IsFinalized()) {
        AddInt(d, "a", &Three::a, true);
        AddInt(d, "b", &Three::b, false);
        AddInt(d, "c", &Three::c, true);
        d.Finalize();
    }
    return &d;
}

struct Pair {
    std::int32_t x = 10;
    std::int32_t y = 20;
};

ReflectedClass* PairClass()
{
    static ReflectedClass d;
    if (!d.IsFinalized()) {
        AddInt(d, "x", &Pair::x, true);
        AddInt(d, "y", &Pair::y, true);
        d.Finalize();
    }
    return &d;
}

// A class without members of its own over a part at offset 8.
ReflectedClass* WrapperClass()
{
    static ReflectedClass d;
    if (!d.IsFinalized()) {
        d.AddBase(&PairClass, 8);
        d.Finalize();
    }
    return &d;
}

// A member-less part (offset 4) whose own base part has the members.
ReflectedClass* OuterClass()
{
    static ReflectedClass d;
    if (!d.IsFinalized()) {
        d.AddBase(&WrapperClass, 4);
        d.Finalize();
    }
    return &d;
}

// Collects the name and CurrentOffset at each stop. That offset is the sum of the base part
// offsets on the way to the member; the member's own place inside its struct is not included.
std::vector<std::pair<std::string, std::size_t>> Walk(const ReflectedClass* description)
{
    std::vector<std::pair<std::string, std::size_t>> out;
    for (ReflectedMemberIterator it(description); !it.IsAtEnd(); it.Next())
        out.emplace_back(it.Current()->GetName().CStr(), it.CurrentOffset());
    return out;
}

TEST(ReflectedMemberIterator, shouldVisitOwnMembersThenReachTheEnd)
{
    ReflectedMemberIterator it(ThreeClass());
    // A default-constructed iterator serves as the end marker for Equals.
    const ReflectedMemberIterator end;
    EXPECT_STREQ(it.Current()->GetName().CStr(), "a");
    EXPECT_TRUE(it.Next());
    EXPECT_TRUE(it.Next());
    EXPECT_STREQ(it.Current()->GetName().CStr(), "c");
    EXPECT_FALSE(it.Equals(end));
    // Stepping off the last member still returns true. Next returns false only when the iterator
    // was already at the end, so its result does not say whether Current is valid.
    EXPECT_TRUE(it.Next());
    EXPECT_TRUE(it.Equals(end));
    EXPECT_EQ(it.Current(), nullptr);
    EXPECT_FALSE(it.Next());

    ReflectedMemberIterator copy(ThreeClass());
    copy.Next();
    ReflectedMemberIterator other(ThreeClass());
    // Both iterators walk the same class but stand on different members, "b" and "a", so they must
    // not compare equal until Assign copies the position.
    EXPECT_FALSE(copy.Equals(other));
    other.Assign(copy);
    EXPECT_TRUE(copy.Equals(other));
}

TEST(ReflectedMemberIterator, basePartsShouldAddTheirOffsets)
{
    // Both members report 8 although y lies 4 bytes into Pair, since only the part's offset counts
    // here.
    const std::vector<std::pair<std::string, std::size_t>> wrapper = {{"x", 8}, {"y", 8}};
    EXPECT_EQ(Walk(WrapperClass()), wrapper);
    // Offsets add up through nested parts: 4 for the wrapper plus 8 for the pair gives 12. The two
    // outer classes have no members, so the walk must pass through them without stopping.
    const std::vector<std::pair<std::string, std::size_t>> outer = {{"x", 12}, {"y", 12}};
    EXPECT_EQ(Walk(OuterClass()), outer);
}

// Builds a chain of N + 1 classes by recursion, one static description per N. The base offset of 1
// fits no real layout; that is fine because these classes are walked and never used to access an
// object.
template <int N> ReflectedClass* Level()
{
    static ReflectedClass d;
    if (!d.IsFinalized()) {
        if constexpr (N == 0) {
            AddInt(d, "leaf", &Pair::x, false);
        } else {
            AddInt(d, "level", &Pair::y, false);
            d.AddBase(&Level<N - 1>, 1);
        }
        d.Finalize();
    }
    return &d;
}

TEST(ReflectedMemberIterator, deepNestingShouldGrowTheStack)
{
    const auto walk = Walk(Level<14>());
    ASSERT_EQ(walk.size(), 15u);
    // The leaf comes last because a class's own member is visited before its base part. Its offset
    // is 14 steps of 1.
    EXPECT_EQ(walk.back().first, "leaf");
    EXPECT_EQ(walk.back().second, 14u);
}

TEST(ReflectedMemberIterator, accessShouldRunOnlyMembersWithAnAccessFunction)
{
    Three object;
    object.a = 0x11223344;
    MemoryArchive archive;
    archive.InitForWrite();
    ReflectedMemberIterator it(ThreeClass());
    EXPECT_TRUE(it.Access(&object, archive));
    it.Next();
    EXPECT_FALSE(it.Access(&object, archive)); // "b" has none
    it.Next();
    it.Next();
    EXPECT_FALSE(it.Access(&object, archive)); // at the end
    // Only "a" was written, as one 4-byte integer. The refused calls on "b" and at the end must
    // add no bytes.
    EXPECT_EQ(archive.GetWrittenSlice().GetLength(), 4u);

    // Gives OuterClass a real object to work on: the padding puts the pair at 12, the same 4 + 8
    // that the description adds up. If either side changes, Access would read the wrong bytes.
    struct Holder {
        char pad[12];
        Pair pair;
    } holder{};
    static_assert(offsetof(Holder, pair) == 12);
    MemoryArchive out;
    out.InitForWrite();
    for (ReflectedMemberIterator w(OuterClass()); !w.IsAtEnd(); w.Next())
        EXPECT_TRUE(w.Access(&holder, out));
    const BufferSlice s = out.GetWrittenSlice();
    ASSERT_EQ(s.GetLength(), 8u);
    // Each value is below 256, so the low byte, stored first, is enough to identify x at byte 0
    // and y at byte 4.
    EXPECT_EQ(s.GetData()[0], 10);
    EXPECT_EQ(s.GetData()[4], 20);
}

class Thing {
public:
    float GetOnly() const { return 1.5f; }
    void SetOnly(float v) { stored = v; }
    std::uint16_t GetShort() const { return shortValue; }
    // Stores the value even when it returns false, so a refused 0 still changes shortValue.
    bool SetShort(std::uint16_t v)
    {
        shortValue = v;
        return v != 0;
    }
    void ReadDouble(double& out) const { out = doubleValue; }
    void SetDouble(double v) { doubleValue = v; }

    float stored = 0.0f;
    std::uint16_t shortValue = 7;
    double doubleValue = 0.25;
    Vec3 vector{1.0f, 2.0f, 3.0f};
    float colour[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    std::uint8_t byte = 5;
    std::int16_t signedShort = 0;
};

struct ThingFields {
    ReflectedField* getOnly;
    ReflectedField* setOnly;
    ReflectedField* shortField;
    ReflectedField* doubleField;
    ReflectedField* vector;
    ReflectedField* colour;
    ReflectedField* byte;
    ReflectedField* signedShort;
};

ThingFields& Fields()
{
    static ReflectedClass d;
    static ThingFields f{};
    if (!d.IsFinalized()) {
        f.getOnly = d.NewField();
        BindGetter<float>(*f.getOnly, &Thing::GetOnly);
        f.setOnly = d.NewField();
        BindSetter<float>(*f.setOnly, &Thing::SetOnly);
        f.shortField = d.NewField();
        // The member is 16 bits wide but is bound as a 32-bit value, so GetUInt16 and SetUInt16
        // have to convert on the way.
        BindGetter<std::int32_t>(*f.shortField, &Thing::GetShort);
        BindSetter<std::int32_t>(*f.shortField, &Thing::SetShort, 1);
        f.doubleField = d.NewField();
        BindOutGetter<ReflectValue16>(*f.doubleField, &Thing::ReadDouble);
        BindSetter<ReflectValue16>(*f.doubleField, &Thing::SetDouble);
        // SetFromText picks its converter by this kind, so it must agree with the C++ type of the
        // bound member.
        f.doubleField->SetMemberKind(11);
        f.vector = d.NewField();
        BindMemberAddress(*f.vector, &Thing::vector);
        f.vector->SetMemberKind(12);
        f.colour = d.NewField();
        BindMemberAddress(*f.colour, &Thing::colour);
        f.colour->SetMemberKind(13);
        f.byte = d.NewField();
        BindMemberAddress(*f.byte, &Thing::byte);
        f.byte->SetMemberKind(9);
        f.signedShort = d.NewField();
        BindMemberAddress(*f.signedShort, &Thing::signedShort);
        f.signedShort->SetMemberKind(6);
        d.Finalize();
    }
    return f;
}

TEST(ReflectedMemberRef, accessorsShouldRespectWhatTheMemberOffers)
{
    Thing t;
    ThingFields& f = Fields();
    float value = 0.0f;
    EXPECT_TRUE(ReflectedMemberRef(&t, f.getOnly).GetFloat(value));
    EXPECT_EQ(value, 1.5f);
    EXPECT_FALSE(ReflectedMemberRef(&t, f.getOnly).SetFloat(2.0f));
    EXPECT_FALSE(ReflectedMemberRef(&t, f.setOnly).GetFloat(value));
    EXPECT_TRUE(ReflectedMemberRef(&t, f.setOnly).SetFloat(2.0f));
    EXPECT_EQ(t.stored, 2.0f);
    // A missing object or a missing field makes the call fail instead of being dereferenced.
    EXPECT_FALSE(ReflectedMemberRef(nullptr, f.getOnly).GetFloat(value));
    EXPECT_FALSE(ReflectedMemberRef(&t, nullptr).GetFloat(value));

    std::uint16_t s = 0;
    EXPECT_TRUE(ReflectedMemberRef(&t, f.shortField).GetUInt16(s));
    EXPECT_EQ(s, 7);
    EXPECT_FALSE(ReflectedMemberRef(&t, f.shortField).SetUInt16(0)); // the setter's own answer
    EXPECT_TRUE(ReflectedMemberRef(&t, f.shortField).SetUInt16(9));
    EXPECT_EQ(t.shortValue, 9);

    double d = 0.0;
    EXPECT_TRUE(ReflectedMemberRef(&t, f.doubleField).GetDouble(d));
    EXPECT_EQ(d, 0.25);
    EXPECT_TRUE(ReflectedMemberRef(&t, f.doubleField).SetDouble(-3.5));
    EXPECT_EQ(t.doubleValue, -3.5);

    Vec3 v;
    EXPECT_TRUE(ReflectedMemberRef(&t, f.vector).GetVec3(v));
    EXPECT_EQ(v, Vec3(1.0f, 2.0f, 3.0f));
    float c[4];
    EXPECT_TRUE(ReflectedMemberRef(&t, f.colour).GetFourFloats(c));
    EXPECT_EQ(c[3], 0.4f);
}

TEST(ReflectedMemberRef, setFromTextShouldPickTheConverterByKind)
{
    Thing t;
    ThingFields& f = Fields();
    // 0x18000 needs 17 bits; the low 16 are 0x8000, which is -32768 as a signed short.
    EXPECT_TRUE(ReflectedMemberRef(&t, f.signedShort).SetFromText("0x18000"));
    EXPECT_EQ(t.signedShort, -32768);
    // 300 - 256 = 44: too large a number wraps and still counts as success.
    EXPECT_TRUE(ReflectedMemberRef(&t, f.byte).SetFromText("300"));
    EXPECT_EQ(t.byte, 44);
    EXPECT_FALSE(ReflectedMemberRef(&t, f.byte).SetFromText("abc")); // a typo never zeroes the member
    EXPECT_EQ(t.byte, 44);
    EXPECT_TRUE(ReflectedMemberRef(&t, f.vector).SetFromText("4 5 6"));
    EXPECT_EQ(t.vector, Vec3(4.0f, 5.0f, 6.0f));
    // A single number means grey: it fills the three colour channels, and alpha becomes 1.
    EXPECT_TRUE(ReflectedMemberRef(&t, f.colour).SetFromText("0.5"));
    EXPECT_EQ(t.colour[0], 0.5f);
    EXPECT_EQ(t.colour[3], 1.0f);
    // 1e300 is far outside float range, so this passes only if the text is parsed as a double.
    EXPECT_TRUE(ReflectedMemberRef(&t, f.doubleField).SetFromText("1e300"));
    EXPECT_EQ(t.doubleValue, 1e300);
    // This field has no setter and was given no kind in Fields().
    EXPECT_FALSE(ReflectedMemberRef(&t, f.getOnly).SetFromText("1"));
}

} // namespace
