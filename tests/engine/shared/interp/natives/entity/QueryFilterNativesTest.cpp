// Query object natives: the property-equality filter's compared value (class 40), the
// monitor filter's switches (class 2165) and the raycast hit list (class 108); a value
// holding an object of another class is refused.
#include "EntityNativeFixture.h"

#include "engine/shared/physics/query/PhysicsQueryService.h"
#include "engine/shared/physics/world/ObjectFilter.h"

namespace entity_native_test {
namespace {

using namespace proptest;

// Each test builds its query object in C++, keeps the raw pointer and gives the object to a script
// value. The natives then run on the handle while the test reads the object's fields through the
// pointer, which is good only as long as that value holds the object.
class QueryFilterNatives : public EntityNativeFixture {
protected:
    // A value of an interface-handle type holding the object (the value takes its reference).
    template <class T> static ScriptHandle Hold(std::uint32_t typeId, T* object)
    {
        const ScriptHandle h = NewEmpty(typeId);
        void*& payload = ReferenceTable::Instance().Lookup(h)->payload;
        // A new value may already hold an object. Its reference is given back before the slot is
        // overwritten, or that object would leak.
        if (payload != nullptr) static_cast<IUnknown*>(payload)->Release();
        // The payload is an untyped pointer that is read back as IUnknown, so exactly that base
        // address has to be stored. A plain T pointer could differ from it.
        payload = static_cast<IUnknown*>(static_cast<SerializableObject*>(object));
        return h;
    }
};

TEST_F(QueryFilterNatives, thePropertyFilterTakesACopyOfTheValue)
{
    auto* filter = new PropertyEqualsFilter();
    const ScriptHandle h = Hold(40, filter);
    const ScriptHandle value = NewValue(interp_natives::kPropertyValueType, IntValue(kCount, 6));
    // The upper half of a native id is the class number and the lower half the native within it:
    // 0x0028 is 40, so this is native 1 of class 40.
    ASSERT_EQ(NativeStatus::Done, Call(0x00280001, {Handle(h), Handle(value)}));
    std::int32_t stored = 0;
    ASSERT_TRUE(filter->value.GetInt(stored));
    EXPECT_EQ(6, stored);
    EXPECT_EQ(kCount, filter->value.GetPropertyID());
    Payload<PropertyValue>(value).SetInt(9);
    ASSERT_TRUE(filter->value.GetInt(stored));
    EXPECT_EQ(6, stored) << "a later change of the script's value does not reach the filter";

    // The handle has the right type id and the value is the one accepted above, so only the class
    // of the held object can cause the refusal.
    EXPECT_EQ(NativeStatus::Error, Call(0x00280001, {Handle(Hold(40, new MonitorFilter())), Handle(value)}))
        << "another class under the type is refused";
}

TEST_F(QueryFilterNatives, theMonitorFilterSwitchesAreSetApart)
{
    auto* filter = new MonitorFilter();
    const ScriptHandle h = Hold(2165, filter);
    // Any nonzero number switches on, hence 3 rather than 1.
    ASSERT_EQ(NativeStatus::Done, Call(0x08750001, {Handle(h), Int(3)}));
    EXPECT_TRUE(filter->acceptStates1And3);
    EXPECT_FALSE(filter->includeStatic);
    ASSERT_EQ(NativeStatus::Done, Call(0x08750002, {Handle(h), Int(1)}));
    // Clearing the first switch after setting the second shows that neither write disturbs the
    // other.
    ASSERT_EQ(NativeStatus::Done, Call(0x08750001, {Handle(h), Int(0)}));
    EXPECT_FALSE(filter->acceptStates1And3);
    EXPECT_TRUE(filter->includeStatic);
}

TEST_F(QueryFilterNatives, theHitListCountsReportsAndForgetsItsHits)
{
    auto* list = new RaycastHitList();
    const ScriptHandle h = Hold(108, list);
    ASSERT_TRUE(Returned(Call(0x006C0003, {Handle(h)}), 1));
    EXPECT_EQ(0, Result().AsInt());
    list->hits.Add(RaycastHit());
    list->hits.Add(RaycastHit());
    ASSERT_TRUE(Returned(Call(0x006C0001, {Handle(h)}), 1));
    EXPECT_EQ(2, Result().AsInt());
    // Native 3 answers only whether there are hits: with two in the list it gives 1, where native
    // 1 gives 2.
    ASSERT_TRUE(Returned(Call(0x006C0003, {Handle(h)}), 1));
    EXPECT_EQ(1, Result().AsInt());
    ASSERT_EQ(NativeStatus::Done, Call(0x006C0004, {Handle(h)}));
    EXPECT_EQ(0u, list->hits.Count());
    EXPECT_EQ(NativeStatus::Error, Call(0x006C0001, {Handle(kNullScriptHandle)})) << "no list, no hits to count";
    EXPECT_EQ(NativeStatus::Error, Call(0x006C0001, {Handle(Hold(40, new PropertyEqualsFilter()))}))
        << "another held class is not a hit list";
}

TEST_F(QueryFilterNatives, theHitListHandsOutACopyOfAHitOnlyForAnIndexItHolds)
{
    auto* list = new RaycastHitList();
    const ScriptHandle h = Hold(108, list);
    RaycastHit first;
    first.distance = 2.5f;
    first.rayIndex = 4;
    RaycastHit second;
    second.distance = 7.0f;
    // Any non-null address will do, because the pointer is only compared. It has to be set so that
    // the null in the copy shows it was cleared.
    second.collidable = &second;
    list->hits.Add(first);
    list->hits.Add(second);

    ASSERT_TRUE(Returned(Call(0x006C0002, {Handle(h), Int(1)}), 1));
    const ScriptHandle copy = Result().AsInt();
    EXPECT_EQ(7.0f, Payload<RaycastHit>(copy).distance);
    EXPECT_EQ(nullptr, Payload<RaycastHit>(copy).collidable) << "the copy keeps no collision object";
    Payload<RaycastHit>(copy).distance = 1.0f;
    EXPECT_EQ(7.0f, list->hits[1].distance) << "the list keeps its own hit";
    ASSERT_TRUE(Returned(Call(0x006C0002, {Handle(h), Int(0)}), 1));
    EXPECT_EQ(4u, Payload<RaycastHit>(Result().AsInt()).rayIndex);

    // Indexes start at zero, so with two hits 2 is the first one past the end.
    for (const std::int32_t bad : {2, -1, 1000})
        EXPECT_EQ(NativeStatus::Error, Call(0x006C0002, {Handle(h), Int(bad)})) << bad;
}

} // namespace
} // namespace entity_native_test
