// The detected-entity list (class 195: clearing, the properties asked for, the count and a
// record by index, which must lie below the count, made by the builder the entity natives
// install) and the placed collision shape (class 207: its inner shape, refused when it would
// nest the shape into itself, and its frame).
#include "EntityNativeFixture.h"

#include "engine/shared/geometry/Frame.h"
#include "engine/shared/interp/natives/entity/WorldOperationHooks.h"
#include "engine/shared/physics/query/PhysicsDetect.h"
#include "engine/shared/physics/query/PhysicsQuery.h"
#include "engine/shared/physics/shape/ShapeDescription.h"

namespace entity_native_test {
namespace {

// The query objects here come from NewEmpty and are reached inside their script values, so a test
// can compare what a native reports with the object's real state.
class QueryObjectNatives : public EntityNativeFixture {
protected:
    void SetUp() override
    {
        EntityNativeFixture::SetUp();
        RegisterQueryHandlerClasses();
        RegisterShapeDescriptionClasses();
    }
    void TearDown() override
    {
        // The hooks are shared by all tests through a static accessor. A builder left behind would
        // reach the next test, and the one set below captures a local variable by reference.
        WorldOperationHooks::Reset();
        EntityNativeFixture::TearDown();
    }
    // Gives the object itself, not a copy, and takes no reference, so the result lives only as
    // long as the value holds the object. The handle must hold a T: a failed cast gives null,
    // which is then dereferenced.
    template <class T> static T& Held(ScriptHandle h)
    {
        return *dynamic_cast<T*>(static_cast<IUnknown*>(ReferenceTable::Instance().Lookup(h)->payload));
    }
    // For natives that return one slot, which includes those returning a handle. A failed call is
    // reported with its id in hex and the test goes on.
    std::int32_t IntOf(NativeId id, const Slots& args)
    {
        EXPECT_TRUE(Returned(Call(id, args), 1)) << std::hex << id;
        return Result().AsInt();
    }
};

TEST_F(QueryObjectNatives, detectedRecordsAreReachedOnlyBelowTheCount)
{
    const ScriptHandle list = NewEmpty(195);
    ASSERT_NE(kNullScriptHandle, list);
    auto& detected = Held<DetectedEntityInfoList>(list);
    for (float x : {1.0f, 2.0f}) {
        DetectedEntityInfo info;
        info.position.frame.origin.x = x;
        detected.entities.Add(info);
    }
    std::vector<float> copied;
    // This builder notes the x of each record it is given, which shows both which record the
    // native picked and how often it asked for one.
    WorldOperationHooks::Get().makeDetectedEntityValue = [&](const DetectedEntityInfo& info) {
        copied.push_back(info.position.frame.origin.x);
        return NewString(u"record");
    };
    EXPECT_EQ(2, IntOf(0x00C30003, {Handle(list)}));
    EXPECT_NE(kNullScriptHandle, IntOf(0x00C30004, {Handle(list), Int(1)}));
    EXPECT_EQ(std::vector<float>{2.0f}, copied);
    // With two records, 2 is the first index out of range. A negative index and the largest signed
    // one must fail the same way and leave the call frame as it was.
    for (const std::int32_t index : {2, -1, 0x7FFFFFFF}) {
        EXPECT_EQ(NativeStatus::Error, Call(0x00C30004, {Handle(list), Int(index)})) << index;
        EXPECT_TRUE(FrameUntouched());
    }
    // Index 0 is valid, so this error comes from the empty hook alone.
    WorldOperationHooks::Get().makeDetectedEntityValue = nullptr;
    EXPECT_EQ(NativeStatus::Error, Call(0x00C30004, {Handle(list), Int(0)})) << "no record type to make";
    // Still one entry, from index 1: the refused indexes never got as far as the builder.
    EXPECT_EQ(1u, copied.size());

    // 846 is asked for twice and 12 once, which leaves two entries.
    ASSERT_TRUE(Returned(Call(0x00C30002, {Handle(list), Word(846)}), 0));
    ASSERT_TRUE(Returned(Call(0x00C30002, {Handle(list), Word(846)}), 0));
    ASSERT_TRUE(Returned(Call(0x00C30002, {Handle(list), Word(12)}), 0));
    EXPECT_EQ(2u, detected.propertyIDs.Count()) << "each property asked for once";
    // Clearing drops the requested properties along with the records.
    ASSERT_TRUE(Returned(Call(0x00C30001, {Handle(list)}), 0));
    EXPECT_EQ(0, IntOf(0x00C30003, {Handle(list)}));
    EXPECT_EQ(0u, detected.propertyIDs.Count());
    EXPECT_EQ(NativeStatus::Error, Call(0x00C30003, {Handle(NewEmpty(207))})) << "another type";
}

TEST_F(QueryObjectNatives, theEntityNativesInstallTheBuilderOfDetectedRecords)
{
    const ScriptHandle list = NewEmpty(195);
    auto& detected = Held<DetectedEntityInfoList>(list);
    for (const InstanceID id : {0x0300000000000021ull, 0x0300000000000022ull}) {
        DetectedEntityInfo info;
        info.object.instanceID = id;
        // The low byte of the id becomes x, so the records carry 33 and 34 and can be told apart
        // by either field.
        info.position.frame.origin.x = static_cast<float>(id & 0xFF);
        detected.entities.Add(info);
    }
    ASSERT_TRUE(WorldOperationHooks::Get().makeDetectedEntityValue) << "installed with the entity natives";

    const ScriptHandle record = IntOf(0x00C30004, {Handle(list), Int(1)});
    ASSERT_NE(kNullScriptHandle, record);
    // The record is a value of type 194, which is 0x00C2, the class half of the native id called
    // on it next.
    EXPECT_EQ(194u, ReferenceTable::Instance().Lookup(record)->typeId);
    EXPECT_EQ(0x0300000000000022ull, Payload<DetectedEntityInfo>(record).object.instanceID);
    // The 64-bit instance id comes back in two slots.
    ASSERT_TRUE(Returned(Call(0x00C20001, {Handle(record)}), 2)) << "the record answers its own natives";
    EXPECT_EQ(0x0300000000000022ull, Result64());
    Payload<DetectedEntityInfo>(record).position.frame.origin.x = 99.0f;
    // 34 is 0x22, the low byte of the second id. The 99 written to the script's record has not
    // reached the list.
    EXPECT_EQ(34.0f, detected.entities[1].position.frame.origin.x) << "the list keeps its own record";
    EXPECT_EQ(NativeStatus::Error, Call(0x00C30004, {Handle(list), Int(2)}));
}

TEST_F(QueryObjectNatives, aPlacedShapeTakesAnInnerShapeButNeverItself)
{
    const ScriptHandle outer = NewEmpty(207);
    const ScriptHandle inner = NewEmpty(207);
    ASSERT_NE(kNullScriptHandle, outer);
    auto& outerShape = Held<TransformedShapeDescription>(outer);
    auto& innerShape = Held<TransformedShapeDescription>(inner);

    ASSERT_TRUE(Returned(Call(0x00CF0001, {Handle(outer), Handle(inner)}), 0));
    // The addresses are equal, so the outer shape refers to the very object the script holds and
    // not to a copy.
    EXPECT_EQ(&innerShape, outerShape.inner.Get());
    // The outer shape already contains the inner one, so this would close the loop outer, inner,
    // outer. Comparing the two arguments alone would not catch it; the chain below the new inner
    // shape has to be followed.
    EXPECT_EQ(NativeStatus::Error, Call(0x00CF0001, {Handle(inner), Handle(outer)})) << "a cycle through the inner";
    EXPECT_EQ(NativeStatus::Error, Call(0x00CF0001, {Handle(outer), Handle(outer)})) << "itself";
    EXPECT_EQ(nullptr, innerShape.inner.Get());
    EXPECT_EQ(NativeStatus::Error, Call(0x00CF0001, {Handle(outer), Handle(NewEmpty(195))})) << "no shape";
    EXPECT_EQ(NativeStatus::Error, Call(0x00CF0001, {Handle(outer), Handle(NewString(u"x"))}));
    EXPECT_EQ(&innerShape, outerShape.inner.Get()) << "a refused object changes nothing";
    // A null handle is a valid argument here and clears the inner shape, whereas the frame native
    // below refuses one.
    ASSERT_TRUE(Returned(Call(0x00CF0001, {Handle(outer), Handle(kNullScriptHandle)}), 0));
    EXPECT_EQ(nullptr, outerShape.inner.Get()) << "an absent object empties it";

    // Three different origin components would show up a swapped axis.
    const Frame frame(Vec3{1.0f, 2.0f, 3.0f}, Quaternion(0.0f, 0.0f, 0.7071068f, 0.7071068f));
    ASSERT_TRUE(Returned(Call(0x00CF0002, {Handle(outer), Handle(NewValue(72, frame))}), 0));
    EXPECT_EQ(frame.origin, outerShape.translation);
    EXPECT_EQ(frame.rotation, outerShape.rotation);
    EXPECT_EQ(NativeStatus::Error, Call(0x00CF0002, {Handle(outer), Handle(kNullScriptHandle)}));
}

} // namespace
} // namespace entity_native_test
