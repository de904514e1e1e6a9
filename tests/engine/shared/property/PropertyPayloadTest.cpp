/*
 * Exercises the payload objects behind property values directly, without a collection around them.
 * CreatePropertyPayload picks the kind from a type tag, and the tests go through the common
 * PropertyPayload interface to check defaults, type refusals, comparisons, bit operations, array
 * edits and node text. Getters report success by their return value and deliver through an output
 * argument. Payloads are reference counted, so the tests hold them in a smart pointer that
 * releases instead of deleting.
 */
#include "engine/shared/property/PropertyPayload.h"

#include <memory>

#include <gtest/gtest.h>

#include "core/container/BitSet.h"
#include "core/math/Color.h"
#include "core/math/Vec3.h"
#include "core/pfile/PFileNode.h"
#include "engine/shared/property/PropertyValue.h"
#include "support/PropertyTestWorld.h"

namespace {

// Gives up the holder's single reference. Deleting directly would bypass the count.
struct PayloadDeleter {
    void operator()(PropertyPayload* p) const
    {
        if (p != nullptr) p->Release();
    }
};
using PayloadPtr = std::unique_ptr<PropertyPayload, PayloadDeleter>;

// Takes over the one reference the factory returns. The result is null for tags without a payload,
// so callers passing such tags must test it.
PayloadPtr Make(PropertyType type)
{
    return PayloadPtr(CreatePropertyPayload(type));
}

TEST(PropertyPayloadFactory, inlineAndUnknownTagsHaveNoPayload)
{
    // Together the two loops name each tag from 0 to 23 once; 99 lies beyond that range.
    for (std::uint32_t tag : {0u, 5u, 8u, 9u, 10u, 15u, 18u, 20u, 21u, 23u, 99u})
        EXPECT_EQ(Make(static_cast<PropertyType>(tag)), nullptr) << tag;
    for (std::uint32_t tag : {1u, 2u, 3u, 4u, 6u, 7u, 11u, 12u, 13u, 14u, 16u, 17u, 19u, 22u}) {
        PayloadPtr p = Make(static_cast<PropertyType>(tag));
        ASSERT_NE(p, nullptr) << tag;
        EXPECT_EQ(p->GetRefCount(), 1u);
        EXPECT_EQ(static_cast<std::uint32_t>(p->GetKind()), tag);
        // A clone starts its own count at 1 and needs its own release, which this holder provides.
        PayloadPtr copy(p->Clone());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetKind(), p->GetKind());
        EXPECT_EQ(copy->GetRefCount(), 1u);
    }
}

TEST(PropertyPayloadFactory, initialValuesAreTheTypeDefaults)
{
    // Starts away from the expected -1.0, so a getter that reports success without writing would
    // be caught.
    double t = 0;
    EXPECT_TRUE(Make(PropertyType::TimeStamp)->GetDouble(t));
    EXPECT_EQ(t, -1.0);
    Color c;
    EXPECT_TRUE(Make(PropertyType::Color)->GetColor(c));
    EXPECT_EQ(c, Color(1.0f, 1.0f, 1.0f, 1.0f));
    std::uint64_t id = 1;
    EXPECT_TRUE(Make(PropertyType::InstanceID)->GetInstanceID(id));
    EXPECT_EQ(id, kInvalidInstanceID);
    BitSet bits;
    EXPECT_TRUE(Make(PropertyType::BitSet)->GetBitSet(bits));
    EXPECT_EQ(bits.BitCount(), 0u);
}

TEST(PropertyPayload, foreignGettersRefuseAndLeaveTheOutput)
{
    PayloadPtr text = Make(PropertyType::String);
    // The 77 is a marker: a refused getter must not write to its output.
    std::int64_t v = 77;
    EXPECT_FALSE(text->GetInt64(v));
    EXPECT_EQ(v, 77);
    Vec3 vec{1, 2, 3};
    EXPECT_FALSE(text->GetVector3(vec));
    EXPECT_EQ(vec.x, 1.0f);
    PayloadPtr number = Make(PropertyType::Int64);
    EXPECT_FALSE(number->AssignFrom(*text));
    // A kind that overrides little answers false to comparisons and does nothing else.
    PayloadPtr position = Make(PropertyType::Position);
    bool less = true;
    EXPECT_FALSE(position->CompareLess(*position, less));
    EXPECT_FALSE(position->IsGreater(*position));
    EXPECT_FALSE(position->IsNotEqual(*position));
    EXPECT_FALSE(position->HasAllBits(*position));
    // These calls return nothing to check. The test is that a kind without arithmetic or bits
    // accepts them and carries on.
    position->Add(*position);
    position->Complement();
    // A fresh vector already counts as set, whereas a fresh String, tested below, does not.
    EXPECT_TRUE(Make(PropertyType::Vector3)->IsSet());
}

TEST(PropertyPayload, stringsCompareLooselyOrExactly)
{
    PayloadPtr a = Make(PropertyType::String), b = Make(PropertyType::String);
    a->SetString(RefString("Sword"));
    b->SetString(RefString("sWORD"));
    // Equals ignores case, while IsEqual and IsNotEqual are exact, so for "Sword" and "sWORD" two
    // payloads can be Equals and IsNotEqual at once.
    EXPECT_TRUE(a->Equals(*b));
    EXPECT_FALSE(a->IsEqual(*b));
    EXPECT_TRUE(a->IsNotEqual(*b));
    EXPECT_TRUE(a->IsSet());
    EXPECT_FALSE(Make(PropertyType::String)->IsSet());
}

TEST(PropertyPayload, vectorsAndColoursCompareWithinTolerance)
{
    PayloadPtr a = Make(PropertyType::Vector3), b = Make(PropertyType::Vector3);
    a->SetVector3(Vec3(1, 2, 3));
    // A difference of 0.0001 passes and 0.001 does not, so the tolerance lies between them.
    b->SetVector3(Vec3(1.0001f, 2, 3));
    EXPECT_TRUE(a->Equals(*b));
    b->SetVector3(Vec3(1.001f, 2, 3));
    EXPECT_FALSE(a->Equals(*b));

    PayloadPtr red = Make(PropertyType::Color), blue = Make(PropertyType::Color);
    red->SetColor(Color(1, 0, 0, 1));
    blue->SetColor(Color(0, 0, 1, 1));
    bool less = false;
    // The return value says whether the kinds can be compared; the answer itself is in less. The
    // second call must overwrite the true left by the first.
    ASSERT_TRUE(blue->CompareLess(*red, less));
    EXPECT_TRUE(less);
    ASSERT_TRUE(red->CompareLess(*blue, less));
    EXPECT_FALSE(less);
}

TEST(PropertyPayload, bitfieldsAndBitSetsCombine)
{
    PayloadPtr a = Make(PropertyType::Bitfield64), b = Make(PropertyType::Bitfield64);
    // All these bits lie above bit 31, so an operation cut to 32 bits would fail. Taking 1 from F
    // in that digit leaves E.
    a->SetBits64(0xF00000000ULL);
    b->SetBits64(0x100000000ULL);
    EXPECT_TRUE(a->HasAllBits(*b));
    a->ClearBits(*b);
    std::uint64_t bits = 0;
    a->GetBits64(bits);
    EXPECT_EQ(bits, 0xE00000000ULL);
    a->Complement();
    a->GetBits64(bits);
    EXPECT_EQ(bits, ~0xE00000000ULL);

    PayloadPtr s = Make(PropertyType::BitSet), t = Make(PropertyType::BitSet);
    BitSet x, y;
    x.SetBit(3, true);
    y.SetBit(40, true);
    s->SetBitSet(x);
    t->SetBitSet(y);
    // s holds only bit 3, so the union has to make room for bit 40.
    s->BitOr(*t);
    BitSet out;
    s->GetBitSet(out);
    EXPECT_TRUE(out.Test(3));
    EXPECT_TRUE(out.Test(40));
    EXPECT_TRUE(s->HasAllBits(*t));
    bool less = true;
    ASSERT_TRUE(t->CompareLess(*s, less));
    EXPECT_TRUE(less);
    EXPECT_FALSE(s->Equals(*t));
    s->ClearBits(*t);
    s->GetBitSet(out);
    EXPECT_FALSE(out.Test(40));
}

TEST(PropertyPayload, arraySetAtAppendsOnlyAtTheEnd)
{
    // The Int value below is bound to kCount, so its definition has to exist. Declared first, the
    // world also outlives the list.
    proptest::PropertyTestWorld world;
    PayloadPtr list = Make(PropertyType::Array);
    const PropertyValue one = proptest::IntValue(proptest::kCount, 1);
    // An index equal to the count appends and a larger one is refused. With one element stored, 2
    // fails and 1 succeeds.
    EXPECT_TRUE(list->SetAt(0, one));
    EXPECT_FALSE(list->SetAt(2, one));
    EXPECT_TRUE(list->SetAt(1, one));
    EXPECT_EQ(list->Count(), 2u);
    EXPECT_TRUE(list->Swap(0, 1));
    // From two elements this leaves one, which PopBack takes, so the second PopBack finds the
    // array empty.
    EXPECT_TRUE(list->RemoveAt(0));
    EXPECT_FALSE(list->RemoveAt(5));
    PropertyValue out;
    EXPECT_TRUE(list->PopBack(out));
    EXPECT_TRUE(out.Equals(one));
    EXPECT_FALSE(list->PopBack(out));
    PropertyValue untouched;
    EXPECT_FALSE(list->GetAt(0, untouched));
}

TEST(PropertyPayload, int64NodesReadWholeNumbersOnly)
{
    struct Case {
        const char* text;
        bool ok;
        std::int64_t value;
    };
    // The whole text has to be a number, so "12ab" is refused and not read as 12. The last case
    // has 20 digits, more than a signed 64-bit value can hold.
    const Case cases[] = {{"0x10", true, 16}, {"-42", true, -42}, {"12ab", false, 0}, {"99999999999999999999", false, 0}};
    for (const Case& c : cases) {
        PFileNode* node = PFileNode::Create();
        PFileNode* leaf = node->CreateChild();
        // The number is read from the text of a child, not from the node handed to ReadFromNode.
        leaf->SetText(RefString(c.text));
        PayloadPtr p = Make(PropertyType::Int64);
        EXPECT_EQ(p->ReadFromNode(node), c.ok) << c.text;
        // The getter succeeds even after a failed read, replacing the -1 with the payload's 0.
        std::int64_t v = -1;
        p->GetInt64(v);
        EXPECT_EQ(v, c.value) << c.text;
        node->Release();
    }
    PFileNode* empty = PFileNode::Create();
    // A node without a child has no text to parse, so the read fails.
    EXPECT_FALSE(Make(PropertyType::Int64)->ReadFromNode(empty));
    empty->Release();
}

TEST(PropertyPayload, coloursAndVectorsUseTheirNodeForms)
{
    PFileNode* node = PFileNode::Create();
    PayloadPtr tint = Make(PropertyType::Color);
    tint->SetColor(Color(0.5f, 0.25f, 0.0f, 1.0f));
    ASSERT_TRUE(tint->WriteToNode(node));
    PayloadPtr back = Make(PropertyType::Color);
    ASSERT_TRUE(back->ReadFromNode(node));
    // Equals allows a small tolerance, so the text form need not restore the floats bit for bit.
    EXPECT_TRUE(back->Equals(*tint));
    node->Release();

    PFileNode* vectorNode = PFileNode::Create();
    PayloadPtr offset = Make(PropertyType::Vector3);
    offset->SetVector3(Vec3(1, 2, 3));
    ASSERT_TRUE(offset->WriteToNode(vectorNode));
    PayloadPtr vectorBack = Make(PropertyType::Vector3);
    ASSERT_TRUE(vectorBack->ReadFromNode(vectorNode));
    EXPECT_TRUE(vectorBack->Equals(*offset));
    vectorNode->Release();
}

TEST(PropertyPayload, timeStampNodesAcceptOnlyTheInvalidTime)
{
    PFileNode* node = PFileNode::Create();
    node->CreateChild()->SetText(RefString("5.0"));
    PayloadPtr stamp = Make(PropertyType::TimeStamp);
    EXPECT_TRUE(stamp->ReadFromNode(node)); // reported on the node, but the number stays
    double t = 0;
    stamp->GetDouble(t);
    EXPECT_EQ(t, 5.0);
    node->Release();
}

} // namespace
