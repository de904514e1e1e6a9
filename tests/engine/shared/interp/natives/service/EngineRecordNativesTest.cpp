// Bounding boxes, frames, bit sets, movement parameters, data-id pairs, cell requests and
// spheres read and set through their record natives.
#include "engine/shared/interp/natives/ScriptNativeFixture.h"

#include <cmath>

#include "core/container/BitSet.h"
#include "core/math/Heading.h"
#include "core/math/Quaternion.h"
#include "core/math/Vec3.h"
#include "engine/shared/database/DataIDPair.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/entity/creation/CellRequest.h"
#include "engine/shared/entity/EntityParamBlock.h"
#include "engine/shared/geometry/BoundingBox.h"
#include "engine/shared/geometry/BoundingSphere.h"
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/interp/natives/service/WorldServiceNatives.h"
#include "engine/shared/objdesc/appearance/AppearanceMapRecord.h"

namespace {

using namespace script_native_test;

// Each test wraps a native C++ record in a script object, calls natives on its handle, and then
// checks either the result slot or the record itself through Payload. The type number given to
// NewValue has to match the record's C++ type.
class EngineRecordNatives : public ScriptNativeFixture {
protected:
    void SetUp() override
    {
        ScriptNativeFixture::SetUp();
        ASSERT_EQ(0u, RegisterWorldServiceNatives());
    }

    // The native returns a handle to a vector object; this looks it up and returns a copy of its
    // contents.
    Vec3 VectorResult() const { return Payload<Vec3>(Result().AsInt()); }
    // Writes bit 0 first, the same order FromBitString reads, so "1011" has bits 0, 2 and 3 set.
    std::string BitsOf(ScriptHandle h)
    {
        const BitSet& set = Payload<BitSet>(h);
        std::string text;
        for (std::uint32_t i = 0; i < set.BitCount(); ++i) text += set.Test(i) ? '1' : '0';
        return text;
    }
};

// Compares with gtest's float tolerance, as some of the vectors are computed and not copied.
void ExpectVec(const Vec3& expected, const Vec3& actual)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x);
    EXPECT_FLOAT_EQ(expected.y, actual.y);
    EXPECT_FLOAT_EQ(expected.z, actual.z);
}

TEST_F(EngineRecordNatives, boxCornersCentreAndExtentsComeBackAsNewVectors)
{
    BoundingBox box;
    box.min = Vec3{-1.0f, 2.0f, 4.0f};
    box.max = Vec3{3.0f, 6.0f, 4.0f};
    const ScriptHandle b = NewValue(41, box);
    struct Row {
        NativeId id;
        Vec3 expected;
    };
    // Worked from the box above: half the extent is ((3+1)/2, (6-2)/2, 0) = (2, 2, 0), the centre
    // is (1, 4, 4) and the full extent is (4, 4, 0). The equal z values cover a flat box.
    const Row rows[] = {{0x00290003, {-1.0f, 2.0f, 4.0f}},
                        {0x00290004, {3.0f, 6.0f, 4.0f}},
                        {0x00290005, {2.0f, 2.0f, 0.0f}},
                        {0x00290007, {1.0f, 4.0f, 4.0f}},
                        {0x00290008, {4.0f, 4.0f, 0.0f}}};
    for (const Row& row : rows) {
        ASSERT_EQ(NativeStatus::Done, Call(row.id, {Handle(b)})) << std::hex << row.id;
        ExpectVec(row.expected, VectorResult());
    }
    // The result shares nothing with the box.
    ASSERT_EQ(NativeStatus::Done, Call(0x00290003, {Handle(b)}));
    // Writes through the result handle; the box keeping its -1 shows that the vector was a copy.
    Payload<Vec3>(Result().AsInt()).x = 99.0f;
    EXPECT_FLOAT_EQ(-1.0f, Payload<BoundingBox>(b).min.x);

    // A box whose corners are equal has no extent.
    const ScriptHandle point = NewValue(41, BoundingBox{});
    ASSERT_EQ(NativeStatus::Done, Call(0x00290005, {Handle(point)}));
    ExpectVec({0, 0, 0}, VectorResult());
}

TEST_F(EngineRecordNatives, framesGiveOriginRotationAndHeadings)
{
    Frame frame;
    frame.origin = Vec3{5.0f, 6.0f, 7.0f};
    const ScriptHandle f = NewValue(72, frame);
    ASSERT_EQ(NativeStatus::Done, Call(0x00480002, {Handle(f)}));
    ExpectVec({5.0f, 6.0f, 7.0f}, VectorResult());
    // The shared handler also serves boxes, and nothing else.
    ASSERT_EQ(NativeStatus::Done, Call(0x00480002, {Handle(NewValue(41, BoundingBox{}))}));
    // A bare vector is refused although it could be read the same way, so the handler goes by the
    // object's type.
    EXPECT_EQ(NativeStatus::Error, Call(0x00480002, {Handle(NewValue(211, Vec3{}))}));
    EXPECT_TRUE(FrameUntouched());

    // Both headings are read while the frame has its default rotation, so 0 degrees is the
    // expected answer for each.
    for (const NativeId id : {0x00480005u, 0x00480009u}) {
        ASSERT_EQ(NativeStatus::Done, Call(id, {Handle(f)}));
        EXPECT_FLOAT_EQ(0.0f, Payload<Heading>(Result().AsInt()).GetDegrees()) << std::hex << id;
    }
    // A quarter turn about z: yaw -90 degrees (270), no roll.
    const float h = std::sqrt(0.5f);
    // Changes the stored frame in place, so the handle from above is still good for the calls that
    // follow.
    Payload<Frame>(f).rotation = Quaternion{h, 0.0f, 0.0f, h};
    ASSERT_EQ(NativeStatus::Done, Call(0x00480005, {Handle(f)}));
    // The heading is reported in the range from 0 up, so -90 appears as 270. The wider tolerance
    // allows for the rounding in the angle conversion.
    EXPECT_NEAR(270.0f, Payload<Heading>(Result().AsInt()).GetDegrees(), 1e-3f);
    ASSERT_EQ(NativeStatus::Done, Call(0x00480007, {Handle(f)}));
    EXPECT_FLOAT_EQ(h, Payload<Quaternion>(Result().AsInt()).z);
}

TEST_F(EngineRecordNatives, bitSetsCopyResizePushAndFill)
{
    BitSet source;
    source.FromBitString("1011");
    const ScriptHandle a = NewValue(57, BitSet());
    // Copies the second set into the first, which was empty, so its storage has to grow.
    ASSERT_EQ(NativeStatus::Done, Call(0x00390001, {Handle(a), Handle(NewValue(57, source))}));
    EXPECT_EQ("1011", BitsOf(a));
    ASSERT_EQ(NativeStatus::Done, Call(0x00390001, {Handle(a), Handle(a)})); // a copy of itself
    EXPECT_EQ("1011", BitsOf(a));

    // The fill value applies only to new positions: bits 4 to 6 become 1 and the first four keep
    // "1011".
    ASSERT_EQ(NativeStatus::Done, Call(0x00390002, {Handle(a), Int(7), Int(1)}));
    EXPECT_EQ("1011111", BitsOf(a));
    // Shrinking to 2 keeps the first two bits, and the fill value of 1 has no effect.
    ASSERT_EQ(NativeStatus::Done, Call(0x00390002, {Handle(a), Int(2), Int(1)}));
    EXPECT_EQ("10", BitsOf(a));
    ASSERT_EQ(NativeStatus::Done, Call(0x00390004, {Handle(a), Int(1)}));
    EXPECT_EQ("101", BitsOf(a));

    // A negative count is refused and the set stays as it was.
    EXPECT_EQ(NativeStatus::Error, Call(0x00390002, {Handle(a), Int(-1), Int(1)}));
    EXPECT_TRUE(FrameUntouched());
    EXPECT_EQ("101", BitsOf(a));

    ASSERT_EQ(NativeStatus::Done, Call(0x00390016, {Handle(a)}));
    EXPECT_EQ(u"3 bits: 101", ResultText());

    // Growing across whole words fills every new bit and nothing beyond the count.
    ASSERT_EQ(NativeStatus::Done, Call(0x00390002, {Handle(a), Int(70), Int(1)}));
    EXPECT_EQ("101" + std::string(67, '1'), BitsOf(a));
    // 70 bits take two full words and six bits of a third, and six set bits are 0x3F; anything
    // larger would mean that bits past the count were set.
    EXPECT_EQ(0x3Fu, Payload<BitSet>(a).Words()[2]);
}

// 33 bits is one full word plus one bit, the smallest size that shows whether the last word is
// masked.
TEST_F(EngineRecordNatives, settingAllBitsOfThirtyThreeLeavesOnlyTheLowestBitInTheLastWord)
{
    const ScriptHandle a = NewValue(57, BitSet(33));
    ASSERT_EQ(NativeStatus::Done, Call(0x00390006, {Handle(a)}));
    const BitSet& set = Payload<BitSet>(a);
    EXPECT_EQ(0xFFFFFFFFu, set.Words()[0]);
    EXPECT_EQ(0x1u, set.Words()[1]);
    // The storage may hold more words than the count needs, and those spare words have to remain
    // zero.
    for (std::uint32_t i = 2; i < set.CapacityWords(); ++i) EXPECT_EQ(0u, set.Words()[i]);
    // A set without storage stays empty.
    const ScriptHandle empty = NewValue(57, BitSet());
    ASSERT_EQ(NativeStatus::Done, Call(0x00390006, {Handle(empty)}));
    EXPECT_EQ(0u, Payload<BitSet>(empty).BitCount());
}

// Walks through several small records in turn. The setters are checked against the C++ member they
// should change, so a native bound to a neighbouring member is noticed.
TEST_F(EngineRecordNatives, paramBlockPairRequestAndSphereMembers)
{
    const ScriptHandle block = NewValue(21, EntityParamBlock());
    ASSERT_EQ(NativeStatus::Done, Call(0x00150008, {Handle(block), Float(2.5f)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x00150004, {Handle(block)}));
    EXPECT_FLOAT_EQ(2.5f, Result().AsFloat());
    ASSERT_EQ(NativeStatus::Done, Call(0x00150015, {Handle(block), Float(4.0f)}));
    // Checks the position in the leading array, since reading back through a native could hide a
    // setter and getter that agree on the wrong slot.
    EXPECT_FLOAT_EQ(4.0f, Payload<EntityParamBlock>(block).leading[3]);
    // The two leading reals no other member reaches.
    ASSERT_EQ(NativeStatus::Done, Call(0x00150014, {Handle(block), Float(0.5f)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x00150006, {Handle(block), Float(-6.0f)}));
    EXPECT_FLOAT_EQ(0.5f, Payload<EntityParamBlock>(block).leading[2]);
    EXPECT_FLOAT_EQ(-6.0f, Payload<EntityParamBlock>(block).leading[4]);
    ASSERT_EQ(NativeStatus::Done, Call(0x00150026, {Handle(block)}));
    // Looks for the flags part alone, so the rest of the description can change without breaking
    // this test.
    EXPECT_NE(std::u16string::npos, ResultText().find(u"flags 0x000F00A3"));

    const ScriptHandle pair = NewValue(34, DataIDPair(0x0600000A, 3));
    ASSERT_EQ(NativeStatus::Done, Call(0x00220001, {Handle(pair)}));
    EXPECT_EQ(0x0600000Au, Result().value);
    ASSERT_EQ(NativeStatus::Done, Call(0x00220002, {Handle(pair), Word(0x0600000B)}));
    EXPECT_EQ(0x0600000Bu, Payload<DataIDPair>(pair).did);

    const ScriptHandle request = NewValue(44, CellRequest());
    ASSERT_EQ(NativeStatus::Done, Call(0x002C0001, {Handle(request), Int(7)}));
    // The script passed 7 but only bit 0 is set, so the argument is treated as true or false and
    // not stored as a number.
    EXPECT_EQ(1u, Payload<CellRequest>(request).flags);
    ASSERT_EQ(NativeStatus::Done, Call(0x002C0009, {Handle(request), Word(0x1234)}));
    EXPECT_EQ(0x1234u, Payload<CellRequest>(request).option2);

    // Unit spheres two apart touch; a little further they do not.
    BoundingSphere one;
    one.radius = 1.0f;
    BoundingSphere two = one;
    two.centre = Vec3{2.0f, 0.0f, 0.0f};
    const ScriptHandle s = NewValue(191, one);
    ASSERT_EQ(NativeStatus::Done, Call(0x00BF0005, {Handle(s), Handle(NewValue(191, two))}));
    // The radii add up to 2 and so does the distance between the centres, so exact contact counts
    // as touching.
    EXPECT_EQ(1, Result().AsInt());
    two.centre.x = 2.01f;
    // The second sphere is wrapped again to carry the new centre; at 2.01 apart the distance
    // exceeds the sum of the radii.
    ASSERT_EQ(NativeStatus::Done, Call(0x00BF0005, {Handle(s), Handle(NewValue(191, two))}));
    EXPECT_EQ(0, Result().AsInt());
    ASSERT_EQ(NativeStatus::Done, Call(0x00BF0004, {Handle(s), Float(3.0f)}));
    EXPECT_FLOAT_EQ(3.0f, Payload<BoundingSphere>(s).radius);
}

// An id list is copied in both directions, so the script's array and the block can change
// afterwards without affecting each other.
TEST_F(EngineRecordNatives, paramBlockIdListsAreCopiedInAndOut)
{
    const ScriptHandle block = NewValue(21, EntityParamBlock());
    LongWordBuffer ids;
    ASSERT_TRUE(ids.values.Add(0x0200000000000001ull));
    ASSERT_TRUE(ids.values.Add(0x0200000000000002ull));
    const ScriptHandle array = NewValue(104, ids);
    ASSERT_TRUE(Returned(Call(0x00150021, {Handle(block), Handle(array)}), 0));
    // A reference to the block inside the object, so the checks below see its current contents.
    const EntityParamBlock& stored = Payload<EntityParamBlock>(block);
    // Storing the list also sets the kind that goes with it; a list without this value would be
    // only half stored.
    EXPECT_EQ(3u, stored.listKind);
    EXPECT_EQ((std::vector<InstanceID>{0x0200000000000001ull, 0x0200000000000002ull}), stored.idList);

    // The array handed back is a copy: changing it leaves the block's list alone.
    ASSERT_TRUE(Returned(Call(0x00150022, {Handle(block)}), 1));
    LongWordBuffer& back = Payload<LongWordBuffer>(Result().AsInt());
    ASSERT_EQ(2u, back.values.Count());
    EXPECT_EQ(0x0200000000000002ull, back.values[1]);
    // Overwrites the first id in the returned array; the block must still have its original first
    // id.
    back.values[0] = 9;
    EXPECT_EQ(0x0200000000000001ull, stored.idList[0]);

    EXPECT_EQ(NativeStatus::Error, Call(0x00150021, {Handle(block), Handle(NewValue(211, Vec3{}))}));
    EXPECT_TRUE(FrameUntouched());
}

TEST_F(EngineRecordNatives, leadingVectorsCompanionWordsAndTheObjectlessPairQuery)
{
    const Vec3 v{1.0f, 2.0f, 3.0f};
    const ScriptHandle source = NewValue(211, v);
    const ScriptHandle frame = NewValue(72, Frame());
    // Sets the first vector of a frame, its origin; the sphere's native below does the same for
    // the centre.
    ASSERT_EQ(NativeStatus::Done, Call(0x00480001, {Handle(frame), Handle(source)}));
    EXPECT_EQ(v, Payload<Frame>(frame).origin);
    const ScriptHandle sphere = NewValue(191, BoundingSphere());
    ASSERT_EQ(NativeStatus::Done, Call(0x00BF0002, {Handle(sphere), Handle(source)}));
    EXPECT_EQ(v, Payload<BoundingSphere>(sphere).centre);
    EXPECT_EQ(NativeStatus::Error, Call(0x00BF0002, {Handle(sphere), Handle(kNullScriptHandle)}))
        << "an unresolved source vector is refused";

    ASSERT_EQ(NativeStatus::Done, Call(0x00D30013, {Handle(source), Float(-4.5f)}));
    // Only y changes; x and z stay, which shows that the native addresses one component.
    EXPECT_EQ((Vec3{1.0f, -4.5f, 3.0f}), Payload<Vec3>(source));

    const ScriptHandle pair = NewValue(34, DataIDPair(0x0600000A, 3));
    ASSERT_EQ(NativeStatus::Done, Call(0x00220004, {Handle(pair), Word(77)}));
    EXPECT_EQ(77u, Payload<DataIDPair>(pair).companion);
    // Companion and id lie in the same small record, so the id is checked to be unharmed by the
    // write.
    EXPECT_EQ(0x0600000Au, Payload<DataIDPair>(pair).did);
    // Asked with no object and then with one that is merely a vector, the query completes both
    // times and answers 0.
    for (const ScriptHandle object : {kNullScriptHandle, source}) {
        ASSERT_TRUE(Returned(Call(0x00220005, {Handle(pair), Handle(object)}), 1));
        EXPECT_EQ(0, Result().AsInt());
    }
}

// The result tells whether the id was new: 1 when added, 0 when present. Three calls with two
// different ids therefore leave a count of 2.
TEST_F(EngineRecordNatives, dataIdSetsTakeAnIdOnceWithOrWithoutFlags)
{
    const ScriptHandle set = NewValue(172, DataIDSet());
    ASSERT_EQ(NativeStatus::Done, Call(0x00AC0001, {Handle(set), Word(0x06000010)}));
    EXPECT_EQ(1, Result().AsInt());
    ASSERT_EQ(NativeStatus::Done, Call(0x00AC0001, {Handle(set), Word(0x06000010)}));
    EXPECT_EQ(0, Result().AsInt()) << "an id already in the set is not added again";
    ASSERT_EQ(NativeStatus::Done, Call(0x00AC0002, {Handle(set), Word(0x06000011), Word(4)}));
    EXPECT_EQ(1, Result().AsInt());
    EXPECT_EQ(2u, Payload<DataIDSet>(set).Count());
}

// Starts from an empty record so that 0 is tested as well as 1; a native returning a constant
// would fail one of the two.
TEST_F(EngineRecordNatives, anAppearanceMapCountsItsModifiers)
{
    const ScriptHandle empty = NewEmpty(33);
    ASSERT_TRUE(Returned(Call(0x00210001, {Handle(empty)}), 1));
    EXPECT_EQ(0, Result().AsInt());
    AppearanceMapRecord record;
    record.modifiers.Insert(0x20000010u, AppearanceModifier{3, 0.5f});
    ASSERT_TRUE(Returned(Call(0x00210001, {Handle(NewValue(33, record))}), 1));
    EXPECT_EQ(1, Result().AsInt());
}

// Takes one native from each of five record types and gives it three bad handles, fifteen calls in
// all: the null handle, a vector that fits none of them, and 4000, which this test never created.
TEST_F(EngineRecordNatives, aMissingOrWrongRecordIsRefusedWithTheFrameUntouched)
{
    const ScriptHandle vector = NewValue(211, Vec3{});
    for (const NativeId id : {0x00290004u, 0x00390006u, 0x00480005u, 0x00150004u, 0x00220001u}) {
        for (const ScriptHandle h : {kNullScriptHandle, vector, ScriptHandle{4000}}) {
            EXPECT_EQ(NativeStatus::Error, Call(id, {Handle(h), Int(0), Int(0)})) << std::hex << id;
            EXPECT_TRUE(FrameUntouched());
        }
    }
}

} // namespace
