// Instance-id kinds (class 85), the entity's instance id (223.1), the crash test request,
// which does nothing while crash tests are off, rays (class 177), the global flag sets and the
// cyclic span of the day.
#include "EntityNativeFixture.h"

#include "core/container/BitSet.h"
#include "core/math/Vec3.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/geometry/Ray.h"
#include "engine/shared/interp/natives/text/ScriptDiagnosticsNatives.h"

namespace entity_native_test {
namespace {

// Calls natives by their 32-bit id and checks the status, the result slots and the C++ state they
// leave behind. An id carries the class in its upper 16 bits and the function in the lower 16, so
// 0x00DF0001 is 223.1. Arguments go in as slot lists, and each result is read right after its own
// call. Engine objects and value payloads are reached through script handles, which lets a test
// compare or alter the native side directly. The diagnostic category sets are shared state outside
// the fixture, so the tests that touch them reset them.
class EntityRecordNatives : public EntityNativeFixture {};

// Both arrays have a fixed size and a row must fill them: a shorter list would be zero-filled, and
// kind 0 would then be tested as well. Rows with fewer distinct kinds repeat a value instead.
struct KindCase {
    NativeId native;
    std::uint8_t trueFor[4];
    std::uint8_t falseFor[2];
};

class InstanceKinds : public EntityRecordNatives, public ::testing::WithParamInterface<KindCase> {};

TEST_P(InstanceKinds, theTopByteDecides)
{
    const KindCase& k = GetParam();
    for (const std::uint8_t kind : k.trueFor) {
        // The kind is widened to 64 bits before the shift, since an int cannot be shifted by 56.
        // Kind 2 gives 0x0200000000000005; kind 0x81 sets the sign bit, hence the unsigned
        // arithmetic and the cast at the end. The low 5 shows that the rest of the id does not
        // disturb the answer.
        ASSERT_EQ(NativeStatus::Done, Call(k.native, Int64(static_cast<std::int64_t>(std::uint64_t{kind} << 56 | 5))));
        // The kind is printed as an int because a uint8_t would be streamed as a character.
        EXPECT_EQ(1u, Result().value) << std::hex << k.native << " kind " << int(kind);
    }
    for (const std::uint8_t kind : k.falseFor) {
        ASSERT_EQ(NativeStatus::Done, Call(k.native, Int64(static_cast<std::int64_t>(std::uint64_t{kind} << 56))));
        EXPECT_EQ(0u, Result().value) << std::hex << k.native << " kind " << int(kind);
    }
}

// The first row refuses 0x82 although it accepts 2, so the whole top byte counts, including its
// highest bit.
INSTANTIATE_TEST_SUITE_P(Kinds, InstanceKinds,
                         ::testing::Values(KindCase{0x00550003, {2, 2, 2, 2}, {3, 0x82}},
                                           KindCase{0x00550004, {0x81, 0x81, 0x81, 0x81}, {1, 2}},
                                           KindCase{0x00550005, {2, 3, 4, 11}, {1, 5}},
                                           KindCase{0x00550006, {1, 5, 1, 5}, {2, 0}},
                                           KindCase{0x00550008, {1, 5, 11, 0x81}, {6, 12}},
                                           KindCase{0x0055000A, {12, 12, 12, 12}, {8, 11}}));

TEST_F(EntityRecordNatives, identityAndPlayerKind)
{
    WorldEntity entity;
    // The top byte is 2, the kind for which 0x004A0003 answers 1 below.
    entity.instanceID = 0x0200000000000099ull;
    const ScriptHandle h = BindEngineObject(&entity);
    ASSERT_EQ(NativeStatus::Done, Call(0x00DF0001, {Handle(h)}));
    EXPECT_EQ(entity.instanceID, Result64());
    ASSERT_EQ(NativeStatus::Done, Call(0x004A0003, {Handle(h)}));
    EXPECT_EQ(1u, Result().value);
    // A handle that names no object is an Error, not a plain answer of 0.
    EXPECT_EQ(NativeStatus::Error, Call(0x004A0003, {Handle(-1)}));
}

TEST_F(EntityRecordNatives, crashTestsRequestedByScriptsAreOffByDefault)
{
    // The request below is only harmless while this is false, so the default is checked first.
    EXPECT_FALSE(interp_natives::ScriptCrashTestsAllowed());
    ASSERT_EQ(NativeStatus::Done, Call(0x0F080007, {Int(2)}));
    EXPECT_EQ(0u, ResultSlots()) << "logged, nothing else";
}

} // namespace
} // namespace entity_native_test

namespace entity_native_test {
namespace {

class RayNatives : public EntityNativeFixture {};

TEST_F(RayNatives, aZeroVectorPointsUpWithLengthZero)
{
    const ScriptHandle ray = NewEmpty(interp_natives::kRayType);
    const ScriptHandle origin = NewValue(interp_natives::kVec3Type, Vec3(1.0f, 2.0f, 3.0f));
    const ScriptHandle zero = NewValue(interp_natives::kVec3Type, Vec3(0.0f, 0.0f, 0.0f));
    // Normalising a zero vector would divide by zero, so the native has to choose a direction
    // itself: straight up, with length 0.
    ASSERT_EQ(NativeStatus::Done, Call(0x00B10002, {Handle(ray), Handle(origin), Handle(zero)}));
    const Ray& r = Payload<Ray>(ray);
    EXPECT_EQ(Vec3(0.0f, 1.0f, 0.0f), r.direction);
    EXPECT_EQ(0.0f, r.length);
    // 0x00B10007 answers 0 for this ray of length 0 and 1 for the ray of length 20000 in the next
    // test.
    ASSERT_EQ(NativeStatus::Done, Call(0x00B10007, {Handle(ray)}));
    EXPECT_EQ(0u, Result().value);
}

TEST_F(RayNatives, twoPointsGiveTheUnitDirectionAndTheDistance)
{
    const ScriptHandle ray = NewEmpty(interp_natives::kRayType);
    const ScriptHandle a = NewValue(interp_natives::kVec3Type, Vec3(0.0f, 0.0f, 0.0f));
    const ScriptHandle b = NewValue(interp_natives::kVec3Type, Vec3(0.0f, 0.0f, 20000.0f));
    ASSERT_EQ(NativeStatus::Done, Call(0x00B10001, {Handle(ray), Handle(a), Handle(b)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x00B10006, {Handle(ray)}));
    EXPECT_FLOAT_EQ(20000.0f, Result().AsFloat());
    ASSERT_EQ(NativeStatus::Done, Call(0x00B10007, {Handle(ray)}));
    EXPECT_EQ(1u, Result().value);
    // The direction is overwritten with a vector of length 5, so that 0x00B10008 has something to
    // normalise: z becomes 4 / 5 = 0.8.
    Payload<Ray>(ray).direction = Vec3(0.0f, 3.0f, 4.0f);
    ASSERT_EQ(NativeStatus::Done, Call(0x00B10008, {Handle(ray)}));
    EXPECT_FLOAT_EQ(0.8f, Payload<Ray>(ray).direction.z);
    // The third argument is a live handle but holds a Ray where a Vec3 is needed, so the payload
    // type is checked too.
    EXPECT_EQ(NativeStatus::Error, Call(0x00B10001, {Handle(ray), Handle(a), Handle(ray)}));
}

} // namespace
} // namespace entity_native_test

namespace entity_native_test {
namespace {

using interp_natives::FirstDiagnosticCategorySet;
using interp_natives::ResetDiagnosticCategorySetsForTesting;
using interp_natives::SecondDiagnosticCategorySet;

// The category sets outlive a single test, so they are emptied of this test's changes before the
// base fixture shuts down.
class GlobalNatives : public EntityNativeFixture {
protected:
    void TearDown() override
    {
        ResetDiagnosticCategorySetsForTesting();
        EntityNativeFixture::TearDown();
    }
};

TEST_F(GlobalNatives, flagZeroChangesNothingAndOtherFlagsSetAndClear)
{
    ResetDiagnosticCategorySetsForTesting();
    // The count is compared with its value after the reset rather than with zero, so the test does
    // not depend on which flags the reset leaves set.
    const std::uint32_t before = FirstDiagnosticCategorySet().BitCount();
    ASSERT_EQ(NativeStatus::Done, Call(0x00DE0003, {Word(0)}));
    EXPECT_EQ(before, FirstDiagnosticCategorySet().BitCount());
    EXPECT_FALSE(FirstDiagnosticCategorySet().Test(0));
    // 0x00DE0004 sets a flag in the second set and 0x00DE0008 clears it there, while 0x00DE0003
    // above is checked against the first.
    ASSERT_EQ(NativeStatus::Done, Call(0x00DE0004, {Word(70)}));
    EXPECT_TRUE(SecondDiagnosticCategorySet().Test(70)) << "the set grows";
    ASSERT_EQ(NativeStatus::Done, Call(0x00DE0008, {Word(70)}));
    EXPECT_FALSE(SecondDiagnosticCategorySet().Test(70));
}

TEST_F(GlobalNatives, aCyclicSpanWrapsPastTheEndOfTheDay)
{
    // The arguments are the time, the start and the end. With start 0.9 after end 0.1 the span
    // runs over the end of the day: 0.95 lies inside and 0.5 outside. With 0.1 to 0.9 the span is
    // an ordinary one and 0.5 lies inside.
    ASSERT_EQ(NativeStatus::Done, Call(0x004B0003, Double(0.95) + Double(0.9) + Double(0.1)));
    EXPECT_EQ(1u, Result().value);
    ASSERT_EQ(NativeStatus::Done, Call(0x004B0003, Double(0.5) + Double(0.9) + Double(0.1)));
    EXPECT_EQ(0u, Result().value);
    ASSERT_EQ(NativeStatus::Done, Call(0x004B0003, Double(0.5) + Double(0.1) + Double(0.9)));
    EXPECT_EQ(1u, Result().value);
}

} // namespace
} // namespace entity_native_test
