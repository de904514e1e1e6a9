// Vector, quaternion, ray, sphere, shared-accessor and entity geometry natives.
#include "engine/shared/interp/natives/ScriptNativeFixture.h"

#include <cmath>
#include <numbers>

#include "core/math/Color.h"
#include "core/math/Heading.h"
#include "core/math/Quaternion.h"
#include "engine/shared/database/DataIDPair.h"
#include "engine/shared/geometry/BoundingSphere.h"
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/geometry/Plane.h"
#include "engine/shared/geometry/Ray.h"
#include "engine/shared/interp/natives/math/VectorNatives.h"
#include "engine/shared/position/Position.h"

namespace {

using namespace script_native_test;
using namespace interp_natives;

// Runs geometry natives on script objects: a test allocates a record with NewValue, passes its
// handle to Call, and then reads either the pushed word or the record itself through Payload,
// since many natives change their first argument in place. Natives that return a vector push the
// handle of an object, which VecOf opens. Quat takes its scalar part first, as w, x, y, z. Entity
// geometry comes from a reader installed by SetScriptEntityGeometryReader, so TearDown removes it
// before the base class finishes; otherwise FakeEntity would still answer in later tests.
class VectorNatives : public ScriptNativeFixture {
protected:
    void TearDown() override
    {
        SetScriptEntityGeometryReader(nullptr);
        ScriptNativeFixture::TearDown();
    }
    static ScriptHandle Vec(float x, float y, float z) { return NewValue(kVec3Type, Vec3(x, y, z)); }
    static ScriptHandle Quat(float w, float x, float y, float z) { return NewValue(kQuaternionType, Quaternion(w, x, y, z)); }
    static Vec3& VecOf(ScriptHandle h) { return Payload<Vec3>(h); }
    static Quaternion& QuatOf(ScriptHandle h) { return Payload<Quaternion>(h); }
    float FloatResult() const { return Result().AsFloat(); }
    bool BoolResult() const { return Result().value != 0; }
};

TEST_F(VectorNatives, scalarResultsOfVectors)
{
    // Member 2 is the dot product: 1*4 + 2*(-5) + 3*6 = 12. Member 23 gives degrees above the
    // horizontal, while member 24 gives radians turned from the +y axis, so (1, 0, 0) is -pi/2.
    // Both need a defined answer where direction is missing: 23 gives 0 for the zero vector, and
    // 24 gives 0 for a vector with no horizontal part.
    const struct {
        std::uint32_t member;
        Vec3 self;
        Vec3 other;
        float expected;
    } cases[] = {
        {2, Vec3(1, 2, 3), Vec3(4, -5, 6), 12.0f},
        {3, Vec3(3, 4, 12), Vec3(), 13.0f},
        {4, Vec3(3, 4, 12), Vec3(), 169.0f},
        {23, Vec3(0, 0, 5), Vec3(), 90.0f},
        {23, Vec3(1, 0, 0), Vec3(), 0.0f},
        {23, Vec3(0, 0, 0), Vec3(), 0.0f},
        {23, Vec3(0, 0, -2), Vec3(), -90.0f},
        {24, Vec3(0, 1, 0), Vec3(), 0.0f},
        {24, Vec3(1, 0, 0), Vec3(), -std::numbers::pi_v<float> / 2},
        {24, Vec3(0, 0, 7), Vec3(), 0.0f},
        {15, Vec3(7, 8, 9), Vec3(), 7.0f},
        {16, Vec3(7, 8, 9), Vec3(), 8.0f},
    };
    for (const auto& c : cases) {
        const ScriptHandle self = NewValue(kVec3Type, c.self);
        // The second handle is passed in each row, also to members that read one vector; those
        // must take their receiver from the first argument.
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(211, c.member), {Handle(self), Handle(NewValue(kVec3Type, c.other))}));
        EXPECT_EQ(InterpTag::Float, Result().Tag());
        EXPECT_NEAR(c.expected, FloatResult(), 1e-5f) << c.member;
    }
}

TEST_F(VectorNatives, inPlaceVectorOperations)
{
    // One object is carried through the whole chain, so each step starts from what the one before
    // left and the order of the calls matters.
    const ScriptHandle v = Vec(0, 0, 0);
    // Member 6 leaves a zero vector alone, while member 5 divides by the zero length and leaves
    // NaN. Member 6 has to run first, while the vector is still zero.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(211, 6), {Handle(v)}));
    EXPECT_EQ(Vec3(0, 0, 0), VecOf(v));
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(211, 5), {Handle(v)}));
    EXPECT_TRUE(std::isnan(VecOf(v).x)); // no zero test

    // Setting all three components also clears the NaN left by member 5, which would otherwise
    // spoil each later comparison. The length is now 5, so normalising gives 0.6 and 0.8 exactly
    // enough for the tolerant check.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(211, 7), {Handle(v), Float(3), Float(0), Float(4)}));
    EXPECT_EQ(Vec3(3, 0, 4), VecOf(v));
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(211, 6), {Handle(v)}));
    EXPECT_TRUE(VecOf(v).ApproxEquals(Vec3(0.6f, 0.0f, 0.8f)));
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(211, 8), {Handle(v), Handle(Vec(1, 1, 1))}));
    // Subtracting the normalised vector again after (1, 1, 1) was added leaves (1, 1, 1), so the
    // pair checks both operations at once.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(211, 9), {Handle(v), Handle(Vec(0.6f, 0, 0.8f))}));
    EXPECT_TRUE(VecOf(v).ApproxEquals(Vec3(1, 1, 1)));
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(211, 10), {Handle(v), Float(-2)}));
    EXPECT_TRUE(VecOf(v).ApproxEquals(Vec3(-2, -2, -2)));
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(211, 26), {Handle(v)}));
    EXPECT_TRUE(VecOf(v).ApproxEquals(Vec3(2, 2, 2)));
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(211, 18), {Handle(v), Float(5)}));
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(211, 25), {Handle(v)}));
    EXPECT_TRUE(VecOf(v).ApproxEquals(Vec3(5, 2, 2)));
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(211, 11), {Handle(v), Handle(Vec(1, 2, 3))}));
    EXPECT_EQ(Vec3(1, 2, 3), VecOf(v));

    // Unlike the steps above, member 1 pushes the handle of a result vector. x cross y is +z;
    // swapped operands would give (0, 0, -1).
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(211, 1), {Handle(Vec(1, 0, 0)), Handle(Vec(0, 1, 0))}));
    EXPECT_EQ(Vec3(0, 0, 1), VecOf(Result().AsInt()));
}

TEST_F(VectorNatives, polarFormHeadingsAndText)
{
    const ScriptHandle v = Vec(0, 0, 0);
    // The arguments after the vector are length, heading and elevation in degrees. Heading 90
    // points along +x, and elevation 90 points straight up whatever the heading. The tolerance is
    // needed because the cosine of 90 degrees computed in float is tiny but not zero.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(211, 13), {Handle(v), Float(1), Float(90), Float(0)}));
    EXPECT_TRUE(VecOf(v).ApproxEquals(Vec3(1, 0, 0), 1e-6f)) << VecOf(v).y;
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(211, 13), {Handle(v), Float(2), Float(0), Float(90)}));
    EXPECT_TRUE(VecOf(v).ApproxEquals(Vec3(0, 0, 2), 1e-6f));

    // Turning keeps the horizontal length and the height.
    const ScriptHandle w = Vec(3, 4, 7);
    // The horizontal part (3, 4) has length 5, so at heading 90 it becomes (5, 0), and the height
    // 7 stays.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(211, 21), {Handle(w), Handle(NewValue(kHeadingType, Heading(90.0f)))}));
    EXPECT_TRUE(VecOf(w).ApproxEquals(Vec3(5, 0, 7)));

    // The string starts with other text, so the check shows that the native replaces the content
    // of the object it was given and does not append to it.
    const ScriptHandle text = NewString(u"old");
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(211, 22), {Handle(Vec(1, -2.5f, 1.0f / 3)), Handle(text)}));
    EXPECT_EQ(0u, ResultSlots());
    EXPECT_EQ(u"(1.000, -2.500, 0.333)", TextOf(text));
}

TEST_F(VectorNatives, tolerantVectorTests)
{
    // Three small deviations, one in each component and of mixed sign, must still count as equal,
    // while a single one of 0.001 must not. Member 14 makes the same kind of test against zero and
    // ignores the second vector.
    const struct {
        std::uint32_t member;
        Vec3 self;
        Vec3 other;
        bool expected;
    } cases[] = {
        {12, Vec3(1, 1, 1), Vec3(1.0001f, 0.9999f, 1.0001f), true},
        {12, Vec3(1, 1, 1), Vec3(1.001f, 1, 1), false},
        {14, Vec3(0.0001f, -0.0001f, 0), Vec3(), true},
        {14, Vec3(0, 0, 0.001f), Vec3(), false},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(211, c.member), {Handle(NewValue(kVec3Type, c.self)), Handle(NewValue(kVec3Type, c.other))}));
        EXPECT_EQ(c.expected, BoolResult()) << c.member;
    }
}

TEST_F(VectorNatives, quaternionMeasuresAndNormalisation)
{
    // Without the clamp in the first row the arcsine of 1.5 would be NaN. Member 9 is the length,
    // sqrt(1 + 4 + 4 + 16) = 5. A quaternion stores half its angle, so cos(0.25) and sin(0.25)
    // stand for a turn of 0.5, about z for member 8 and about x for member 7.
    const struct {
        std::uint32_t member;
        Quaternion q;
        float expected;
    } measures[] = {
        {6, Quaternion(1, 0, 0.75f, 0), std::numbers::pi_v<float> / 2}, // 2(wy - xz) = 1.5 is clamped
        {9, Quaternion(1, 2, 2, 4), 5.0f},
        {1, Quaternion(0.5f, 0.25f, 0, 0), 0.5f},
        {2, Quaternion(0.5f, 0.25f, 0, 0), 0.25f},
        {8, Quaternion(std::cos(0.25f), 0, 0, std::sin(0.25f)), 0.5f},
        {7, Quaternion(std::cos(0.25f), std::sin(0.25f), 0, 0), 0.5f},
    };
    for (const auto& m : measures) {
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(173, m.member), {Handle(NewValue(kQuaternionType, m.q))}));
        EXPECT_NEAR(m.expected, FloatResult(), 1e-5f) << m.member;
    }

    // Members 10 and 11 both answer false for a quaternion without length but leave different
    // objects behind: 10 keeps the zeros and 11 writes the identity.
    const ScriptHandle zero = Quat(0, 0, 0, 0);
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(173, 10), {Handle(zero)}));
    EXPECT_FALSE(BoolResult());
    EXPECT_EQ(Quaternion(0, 0, 0, 0), QuatOf(zero));
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(173, 11), {Handle(zero)}));
    EXPECT_FALSE(BoolResult());
    EXPECT_EQ(Quaternion::Identity(), QuatOf(zero));
    // Member 5 reports whether the length is one: false for (2, 0, 0, 0), and true once member 10
    // has normalised the same object.
    const ScriptHandle big = Quat(2, 0, 0, 0);
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(173, 5), {Handle(big)}));
    EXPECT_FALSE(BoolResult());
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(173, 10), {Handle(big)}));
    EXPECT_TRUE(BoolResult());
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(173, 5), {Handle(big)}));
    EXPECT_TRUE(BoolResult());
    // Comparisons with NaN are false, so a test that only rejects a length too far from one would
    // let NaN through.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(173, 5), {Handle(Quat(NAN, 0, 0, 0))}));
    EXPECT_FALSE(BoolResult());
}

TEST_F(VectorNatives, quaternionsFromAxesAndRotations)
{
    // An arbitrary rotation that is neither zero nor the identity, so a write by the refused call
    // would show.
    const ScriptHandle q = Quat(0.3f, 0.1f, 0.2f, 0.4f);
    // A rotation vector this short gives no usable axis, so the native answers false and the
    // quaternion must stay as it was.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(173, 13), {Handle(q), Handle(Vec(0.0001f, 0, 0))}));
    EXPECT_FALSE(BoolResult());
    EXPECT_EQ(Quaternion(0.3f, 0.1f, 0.2f, 0.4f), QuatOf(q));
    // The direction of the vector is the axis and its length the angle: length 1 is one radian,
    // stored as the cosine and sine of 0.5.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(173, 13), {Handle(q), Handle(Vec(0, 0, 1.0f))}));
    EXPECT_TRUE(BoolResult());
    EXPECT_TRUE(QuatOf(q).ComponentsWithin(Quaternion(std::cos(0.5f), 0, 0, std::sin(0.5f)), 1e-6f)); // replaced

    // Half a turn about z. q keeps this value, and the Rotate call below depends on it to take (1,
    // 0, 0) to (-1, 0, 0).
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(173, 14), {Handle(q), Handle(Vec(0, 0, 1)), Float(std::numbers::pi_v<float>)}));
    EXPECT_TRUE(QuatOf(q).ComponentsWithin(Quaternion(0, 0, 0, 1), 1e-6f));

    // The identity is a new object each time.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(173, 12), {}));
    const ScriptHandle first = Result().AsInt();
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(173, 12), {}));
    // If scripts shared one identity object, a native that changes its receiver in place would
    // change it for each holder.
    EXPECT_NE(first, Result().AsInt());
    EXPECT_EQ(Quaternion::Identity(), QuatOf(first));

    // Rotate writes into the vector object the referenced variable holds.
    const ScriptHandle out = Vec(9, 9, 9);
    StackSlot(1) = Handle(out);
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(173, 15), Slots{Handle(q), Handle(Vec(1, 0, 0))} + StackRef(1)));
    EXPECT_TRUE(VecOf(out).ApproxEquals(Vec3(-1, 0, 0)));
    StackSlot(1) = Handle(q); // not a vector
    // The handle is alive but names a quaternion. The call must notice this before it takes its
    // arguments off the stack, which the frame check confirms.
    EXPECT_EQ(NativeStatus::Error, Call(MakeNativeId(173, 15), Slots{Handle(q), Handle(Vec(1, 0, 0))} + StackRef(1)));
    EXPECT_TRUE(FrameUntouched());
}

TEST_F(VectorNatives, sharedWordAccessorsServeTheirRecords)
{
    DataIDPair pair;
    // The getter pushes the bits of the word as a Float. Converting the number instead would give
    // 1065353216.
    pair.companion = 0x3F800000u; // 1.0f
    // Records with several components hold a different number in each, so a getter that picks a
    // neighbouring word fails.
    const struct {
        NativeId id;
        ScriptHandle object;
        float expected;
    } cases[] = {
        {MakeNativeId(181, 4), NewValue(kColorType, Color(0.1f, 0.2f, 0.3f, 0.4f)), 0.1f},
        {MakeNativeId(181, 5), NewValue(kColorType, Color(0.1f, 0.2f, 0.3f, 0.4f)), 0.2f},
        {MakeNativeId(34, 3), NewValue(34u, pair), 1.0f},
        {MakeNativeId(211, 15), Vec(4, 5, 6), 4.0f},
        {MakeNativeId(173, 2), Quat(1, 2, 3, 4), 2.0f},
        // The third and fourth words of the four-word records, the vector's z and the
        // sphere's radius (the word after its centre).
        {MakeNativeId(173, 3), Quat(1, 2, 3, 4), 3.0f},
        {MakeNativeId(173, 4), Quat(1, 2, 3, 4), 4.0f},
        {MakeNativeId(181, 6), NewValue(kColorType, Color(0.1f, 0.2f, 0.3f, 0.4f)), 0.3f},
        {MakeNativeId(181, 7), NewValue(kColorType, Color(0.1f, 0.2f, 0.3f, 0.4f)), 0.4f},
        {MakeNativeId(211, 17), Vec(4, 5, 6), 6.0f},
        {MakeNativeId(191, 3), NewValue(kSphereType, BoundingSphere{Vec3(1, 2, 3), 7.5f}), 7.5f},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(NativeStatus::Done, Call(c.id, {Handle(c.object)})) << std::hex << c.id;
        EXPECT_FLOAT_EQ(c.expected, FloatResult());
    }
    const ScriptHandle colour = NewValue(kColorType, Color());
    // Setting takes all four words and scaling by 2 then turns (1, 0.5, 0.25) into (2, 1, 0.5).
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(181, 1), {Handle(colour), Float(1), Float(0.5f), Float(0.25f), Float(2)}));
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(181, 2), {Handle(colour), Float(2)}));
    EXPECT_EQ(Color(2, 1, 0.5f, 2), Payload<Color>(colour)); // the fourth word is not scaled
    const ScriptHandle v = Vec(4, 5, 6);
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(211, 20), {Handle(v), Float(-2)}));
    EXPECT_EQ(Vec3(4, 5, -2), VecOf(v));
    // A string is none of these records, and a vector has no fourth word.
    EXPECT_EQ(NativeStatus::Error, Call(MakeNativeId(173, 1), {Handle(NewString(u"x"))}));
    EXPECT_TRUE(FrameUntouched());
    EXPECT_EQ(NativeStatus::Error, Call(MakeNativeId(191, 3), {Handle(v)}));
    EXPECT_TRUE(FrameUntouched());
}

TEST_F(VectorNatives, raysAndSpheresGiveNewVectors)
{
    const Ray ray(Vec3(1, 2, 3), Vec3(0, 1, 0), 10.0f);
    const ScriptHandle r = NewValue(kRayType, ray);
    // Member 3 gives the direction, 4 the origin and 5 the far end: ten units along +y from (1, 2,
    // 3) is (1, 12, 3).
    const struct {
        std::uint32_t member;
        Vec3 expected;
    } cases[] = {{3, Vec3(0, 1, 0)}, {4, Vec3(1, 2, 3)}, {5, Vec3(1, 12, 3)}};
    for (const auto& c : cases) {
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(177, c.member), {Handle(r)}));
        EXPECT_EQ(c.expected, VecOf(Result().AsInt()));
    }
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(191, 1), {Handle(NewValue(kSphereType, BoundingSphere(Vec3(4, 5, 6), 2)))}));
    EXPECT_EQ(Vec3(4, 5, 6), VecOf(Result().AsInt()));
}

// No script object is created for this handle; it means something only to the reader below.
constexpr ScriptHandle kEntity = 4242;

// Fills the placement and motion for kEntity alone and answers false for any other handle, leaving
// both outputs alone. Heading 90 faces +x and the motion is also along +x, so the entity moves
// straight ahead.
bool FakeEntity(ScriptHandle entity, Position& position, Vec3& motion)
{
    if (entity != kEntity) return false;
    position.SetOutside(1, 3, 4, 0);
    position.frame.SetHeading(Heading(90.0f));
    motion = Vec3(2, 0, 0);
    return true;
}

TEST_F(VectorNatives, entityGeometryComesThroughTheInstalledReader)
{
    // This has to come before the reader is installed: with none, the native must refuse the call
    // instead of calling through a null pointer.
    EXPECT_EQ(NativeStatus::Error, Call(MakeNativeId(153, 4), {Int(kEntity)}));
    EXPECT_TRUE(FrameUntouched());
    SetScriptEntityGeometryReader(&FakeEntity);
    // Here a reader exists but does not know the entity, and its false must reach the script as an
    // error.
    EXPECT_EQ(NativeStatus::Error, Call(MakeNativeId(153, 4), {Int(kEntity + 1)}));
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(153, 4), {Int(kEntity)}));
    // blockX is the second argument that FakeEntity gives to SetOutside, so the position went
    // through the reader and into a new object unchanged.
    EXPECT_EQ(3, Payload<Position>(Result().AsInt()).blockX);
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(153, 29), {Int(kEntity)}));
    EXPECT_EQ(Vec3(2, 0, 0), VecOf(Result().AsInt()));
    // Member 29 gives the motion in world axes, member 30 in the entity's own, where +y is
    // forward: (2, 0, 0) at heading 90 becomes (0, 2, 0).
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(153, 30), {Int(kEntity)}));
    EXPECT_TRUE(VecOf(Result().AsInt()).ApproxEquals(Vec3(0, 2, 0))); // straight ahead
}

TEST_F(VectorNatives, everyRowRefusesDeadHandles)
{
    // Walking the table brings a newly added row under the test by itself. A row that needs no
    // live handle has to be skipped by id, as the next line does.
    for (const NativeRow& row : VectorNativeRows()) {
        if (row.id == MakeNativeId(173, 12)) continue; // static
        EXPECT_EQ(NativeStatus::Error, Call(row.id, Slots(8, Handle(-1)))) << std::hex << row.id;
        EXPECT_TRUE(FrameUntouched());
        // The same slots with a count of 0 check the length test apart from the handle test.
        EXPECT_EQ(NativeStatus::Error, Call(row.id, Slots(8, Handle(-1)), 0)) << std::hex << row.id;
    }
}

TEST_F(VectorNatives, headingsReadAndSetInDegreesAndRadians)
{
    const ScriptHandle h = NewValue(kHeadingType, Heading(270.0f));
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(76, 3), {Handle(h)}));
    EXPECT_EQ(270.0f, FloatResult());
    // Member 4 reads the same heading as a signed angle: 270 - 360 = -90.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(76, 4), {Handle(h)}));
    EXPECT_EQ(-90.0f, FloatResult());
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(76, 1), {Handle(h)}));
    EXPECT_FLOAT_EQ(270.0f * 0.017453292f, FloatResult());
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(76, 6), {Handle(h), Float(3.14159265f)}));
    EXPECT_NEAR(180.0f, Payload<Heading>(h).GetDegrees(), 1e-4f);
    // Negative input is normalised when stored: -30 + 360 = 330.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(76, 2), {Handle(h), Float(-30.0f)}));
    EXPECT_EQ(330.0f, Payload<Heading>(h).GetDegrees());
    // 76.5: the other heading scaled through its signed value (-30 times 2), normalised.
    const ScriptHandle other = NewValue(kHeadingType, Heading(330.0f));
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(76, 5), {Handle(h), Float(2.0f), Handle(other)}));
    EXPECT_FLOAT_EQ(300.0f, Payload<Heading>(h).GetDegrees());
    EXPECT_EQ(330.0f, Payload<Heading>(other).GetDegrees());
    // Half of 300 tells a signed reading from an unsigned one: -60 * 0.5 = -30, stored as 330,
    // against 150. The factor 2 above cannot, since -60 and 660 both normalise to 300. Source and
    // target are the same object here, so its value must be read before it is written.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(76, 5), {Handle(h), Float(0.5f), Handle(h)}));
    EXPECT_FLOAT_EQ(330.0f, Payload<Heading>(h).GetDegrees());
    // The vector is a live object of the wrong type, so the third argument is checked as well as
    // the receiver.
    EXPECT_EQ(NativeStatus::Error, Call(MakeNativeId(76, 5), {Handle(h), Float(2.0f), Handle(Vec(0, 0, 1))}));
}

TEST_F(VectorNatives, framesComposeAndTakeAnglesAndRotations)
{
    Frame first(Vec3(1, 0, 0), Quaternion());
    first.SetHeading(Heading(90.0f));
    const Frame second(Vec3(0, 1, 0), Quaternion());
    const ScriptHandle self = NewValue(kFrameType, Frame());
    ASSERT_EQ(NativeStatus::Done,
              Call(MakeNativeId(72, 3), {Handle(self), Handle(NewValue(kFrameType, first)), Handle(NewValue(kFrameType, second))}));
    // The native takes only two frames. The expectation passes (1, 1, 1) to Compose as well, and
    // the native has to match that.
    Frame expected;
    expected.Compose(first, second, Vec3(1, 1, 1));
    EXPECT_EQ(expected.origin, Payload<Frame>(self).origin);

    const Quaternion q(0.0f, 0.0f, 0.0f, 1.0f);
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(72, 6), {Handle(self), Handle(Quat(0, 0, 0, 1))}));
    EXPECT_EQ(q, Payload<Frame>(self).rotation);

    // Starts again from the default rotation, so that the half turn assigned above does not enter
    // the angles.
    Payload<Frame>(self).rotation = Quaternion();
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(72, 4), {Handle(self), Handle(NewValue(kHeadingType, Heading(90.0f)))}));
    float a = 0, b = 0, c = 0;
    Payload<Frame>(self).rotation.ToEuler(a, b, c);
    EXPECT_NEAR(90.0f * 0.017453292f, a, 1e-5f);
    EXPECT_NEAR(0.0f, b, 1e-5f);
    // Member 8 sets the second angle and must keep the first: a stays at 90 degrees while b
    // becomes 30.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(72, 8), {Handle(self), Handle(NewValue(kHeadingType, Heading(30.0f)))}));
    Payload<Frame>(self).rotation.ToEuler(a, b, c);
    EXPECT_NEAR(90.0f * 0.017453292f, a, 1e-5f);
    EXPECT_NEAR(30.0f * 0.017453292f, b, 1e-5f);
}

TEST_F(VectorNatives, planesMeasureDropPointsAndPassThroughAPoint)
{
    const ScriptHandle plane = NewValue(157u, Plane());
    // The plane is built from a point and a normal, with d = -(normal . point) = -2. The distance
    // of (5, 5, 7) is then 7 - 2 = 5.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(157, 3), {Handle(plane), Handle(Vec(0, 0, 2)), Handle(Vec(0, 0, 1))}));
    EXPECT_EQ(-2.0f, Payload<Plane>(plane).d);
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(157, 1), {Handle(plane), Handle(Vec(5, 5, 7))}));
    EXPECT_EQ(5.0f, FloatResult());
    const ScriptHandle p = Vec(3, 4, 9);
    // The point moves along z only, onto the plane: x and y stay and z becomes 2.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(157, 2), {Handle(plane), Handle(p)}));
    EXPECT_EQ(Vec3(3, 4, 2), VecOf(p));
    // A vertical plane has no point above or below: the point stays.
    Payload<Plane>(plane) = Plane(Vec3(1, 0, 0), -1.0f);
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(157, 2), {Handle(plane), Handle(p)}));
    EXPECT_EQ(Vec3(3, 4, 2), VecOf(p));
    EXPECT_EQ(NativeStatus::Error, Call(MakeNativeId(157, 2), {Handle(plane), Handle(plane)}));
    // 157.4: the plane z = 2 carried by a frame one unit up stands at z = 3.
    Payload<Plane>(plane) = Plane(Vec3(0, 0, 2), Vec3(0, 0, 1));
    ASSERT_EQ(NativeStatus::Done,
              Call(MakeNativeId(157, 4), {Handle(plane), Handle(NewValue(kFrameType, Frame(Vec3(0, 0, 1), Quaternion())))}));
    // Moving a plane without turning it keeps the normal and lowers d by normal . origin: -2 - 1 =
    // -3.
    EXPECT_EQ(Vec3(0, 0, 1), Payload<Plane>(plane).normal);
    EXPECT_FLOAT_EQ(-3.0f, Payload<Plane>(plane).d);
    EXPECT_EQ(NativeStatus::Error, Call(MakeNativeId(157, 4), {Handle(plane), Handle(Vec(0, 0, 1))}));
}

} // namespace
