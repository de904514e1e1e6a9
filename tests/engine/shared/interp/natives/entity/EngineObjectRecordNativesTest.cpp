// The accessors of engine objects held as records: performance counters and timers, sphere
// shape descriptions and list filters, each held by a value the way a created value holds it.
#include "EntityNativeFixture.h"

#include "core/perf/PerfCounter.h"
#include "core/perf/PerfTimer.h"
#include "core/math/Quaternion.h"
#include "engine/shared/physics/shape/ShapeDescription.h"
#include "engine/shared/physics/world/ObjectFilter.h"

namespace entity_native_test {
namespace {

// Calls natives whose first argument is a script value that wraps a reference-counted engine
// object. Hold makes such a value from an object and a type id, and the test keeps its raw pointer
// so that it can read the object's fields after each native has written them. The type id given to
// Hold is independent of the object's real class, which lets tests build values whose type and
// content disagree. A test releases its own reference at the end, while the value keeps the one it
// was given.
class EngineObjectRecordNatives : public EntityNativeFixture {
protected:
    // A value of the type holding the object's identity interface; the table owns that
    // reference, the caller keeps its own.
    static ScriptHandle Hold(std::uint32_t typeId, IUnknown* object)
    {
        void* identity = nullptr;
        // QueryInterface adds a reference, and that one goes to the value. The caller's reference
        // from creation is untouched and still has to be released.
        EXPECT_EQ(S_OK, object->QueryInterface(IID_Base, &identity));
        return ReferenceTable::Instance().Add(InterpWrapObject(typeId, identity));
    }
};

TEST_F(EngineObjectRecordNatives, counterTextsTypeAndFlags)
{
    auto* counter = new PerfCounter();
    const ScriptHandle record = Hold(149, counter);
    ASSERT_EQ(NativeStatus::Done, Call(0x00950001, {Handle(record), Handle(NewString(u"Frames"))}));
    ASSERT_EQ(NativeStatus::Done, Call(0x00950002, {Handle(record), Handle(NewString(u"Drawn frames"))}));
    ASSERT_EQ(NativeStatus::Done, Call(0x00950003, {Handle(record), Word(2)}));
    // Publish is switched off and tracking on, so two setters writing the same flag could not
    // satisfy both checks below.
    ASSERT_EQ(NativeStatus::Done, Call(0x00950004, {Handle(record), Word(0)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x00950005, {Handle(record), Word(1)}));
    EXPECT_STREQ("Frames", counter->GetName().CStr());
    EXPECT_STREQ("Drawn frames", counter->GetDescription().CStr());
    EXPECT_EQ(2, counter->GetType());
    EXPECT_FALSE(counter->GetPublish());
    EXPECT_TRUE(counter->IsTracked());
    // A null text handle must be refused before the name is changed or the arguments are taken off
    // the stack.
    EXPECT_EQ(NativeStatus::Error, Call(0x00950001, {Handle(record), Handle(-1)}));
    EXPECT_TRUE(FrameUntouched());
    // Gives up the test's own reference. It comes last because the checks above read through the
    // raw pointer.
    counter->Release();
}

TEST_F(EngineObjectRecordNatives, timerTextsAndType)
{
    auto* timer = new PerfTimer();
    const ScriptHandle record = Hold(150, timer);
    ASSERT_EQ(NativeStatus::Done, Call(0x00960001, {Handle(record), Handle(NewString(u"Render"))}));
    ASSERT_EQ(NativeStatus::Done, Call(0x00960002, {Handle(record), Handle(NewString(u"Scene drawing"))}));
    // The type goes in through native 4 of this class, where the counter used native 3, so the ids
    // of the two classes do not run in parallel.
    ASSERT_EQ(NativeStatus::Done, Call(0x00960004, {Handle(record), Word(3)}));
    EXPECT_STREQ("Render", timer->Data().name.CStr());
    EXPECT_STREQ("Scene drawing", timer->Data().description.CStr());
    EXPECT_EQ(3, timer->Data().type);
    timer->Release();
}

TEST_F(EngineObjectRecordNatives, convexHullOfTheArraysPoints)
{
    auto* convex = new ConvexShapeDescription();
    const ScriptHandle record = Hold(49, convex);
    const ScriptHandle points = NewEmpty(176);
    auto& values = Payload<HandleBuffer>(points).values;
    // Four corners of a tetrahedron: none lies inside the others' hull, so the hull must keep
    // exactly these four.
    for (const Vec3& p : {Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}})
        values.Add(NewValue(211, p));
    values.Add(NewString(u"not a point")); // skipped, never read as three words
    ASSERT_EQ(NativeStatus::Done, Call(0x00310001, {Handle(record), Handle(points)}));
    EXPECT_EQ(4u, convex->vertices.size());
    EXPECT_FALSE(convex->planes.empty());
    // The shape's own record is passed as the list of points; it is no handle buffer and must be
    // refused.
    EXPECT_EQ(NativeStatus::Error, Call(0x00310001, {Handle(record), Handle(record)}));
    convex->Release();
}

TEST_F(EngineObjectRecordNatives, sphereCentre)
{
    auto* sphere = new SphereShapeDescription();
    const ScriptHandle record = Hold(192, sphere);
    ASSERT_EQ(NativeStatus::Done, Call(0x00C00002, {Handle(record), Handle(NewValue(211, Vec3{1.0f, 2.0f, 3.0f}))}));
    EXPECT_EQ(2.0f, sphere->centre.y);
    // The second argument has to be a vector value, and a sphere record is not one.
    EXPECT_EQ(NativeStatus::Error, Call(0x00C00002, {Handle(record), Handle(record)}));

    ASSERT_EQ(NativeStatus::Done, Call(0x00C00001, {Handle(record), Float(2.5f)}));
    EXPECT_EQ(2.5f, sphere->radius);
    // A quaternion's four words, w first, become the centre and the radius.
    ASSERT_EQ(NativeStatus::Done, Call(0x00C00003, {Handle(record), Handle(NewValue(173, Quaternion(4, 5, 6, 7)))}));
    EXPECT_EQ(Vec3(4, 5, 6), sphere->centre);
    EXPECT_EQ(7.0f, sphere->radius);
    // A vector holds three words where this native reads four, so it must be refused by its type.
    EXPECT_EQ(NativeStatus::Error, Call(0x00C00003, {Handle(record), Handle(NewValue(211, Vec3{}))}));
    sphere->Release();
}

TEST_F(EngineObjectRecordNatives, listFilterMasksPropertyAndIdLists)
{
    ListFilter* filter = NewListFilter(105);
    // The filter goes to Hold through its ListFilterControl interface, and Hold then asks it for
    // the identity interface that the value stores.
    const ScriptHandle record = Hold(193, static_cast<ListFilterControl*>(filter));
    ASSERT_EQ(NativeStatus::Done, Call(0x00C10001, {Handle(record), Word(0x3)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x00C10002, {Handle(record), Word(748)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x00C10003, {Handle(record), Word(0x10)}));
    EXPECT_EQ(0x3u, filter->typeMask);
    EXPECT_EQ(748u, filter->propertyID);
    EXPECT_EQ(0x10u, filter->bitMask);

    const Slots id = Int64(0x0300000200000005);
    // The same id goes into both lists, so the counts below show that each list has its own add
    // and remove natives.
    ASSERT_EQ(NativeStatus::Done, Call(0x00C10004, Slots{Handle(record)} + id));
    ASSERT_EQ(NativeStatus::Done, Call(0x00C10006, Slots{Handle(record)} + id));
    ASSERT_EQ(1u, filter->ignored.Count());
    EXPECT_EQ(0x0300000200000005u, filter->ignored[0]);
    EXPECT_EQ(1u, filter->neverIgnored.Count());
    // Removes the id from the ignored list; the next call does the same for the other list, and
    // both must end up empty.
    ASSERT_EQ(NativeStatus::Done, Call(0x00C10005, Slots{Handle(record)} + id));
    ASSERT_EQ(NativeStatus::Done, Call(0x00C10007, Slots{Handle(record)} + id));
    EXPECT_EQ(0u, filter->ignored.Count());
    EXPECT_EQ(0u, filter->neverIgnored.Count());

    // The same filter wrapped as the abstract interface type takes its property word (168.1);
    // a wrapped object that is no filter is refused.
    const ScriptHandle wrapped = Hold(168, static_cast<ListFilterControl*>(filter));
    ASSERT_EQ(NativeStatus::Done, Call(0x00A80001, {Handle(wrapped), Word(363)}));
    // Both script values refer to one filter, so the write through the second replaces the 748 set
    // through the first.
    EXPECT_EQ(363u, filter->propertyID);
    EXPECT_EQ(NativeStatus::Error, Call(0x00A80001, {Handle(record), Word(1)})) << "168.1 takes only its own type";
    auto* counter = new PerfCounter();
    // The value has the right type id, 168, but the object in it is a counter. The native must
    // therefore ask the object for the filter interface and not rely on the type id.
    EXPECT_EQ(NativeStatus::Error, Call(0x00A80001, {Handle(Hold(168, counter)), Word(1)}));
    counter->Release();
    filter->Release();
}

TEST_F(EngineObjectRecordNatives, aRecordOfAnotherKindIsRefused)
{
    auto* counter = new PerfCounter();
    const ScriptHandle counterRecord = Hold(149, counter);
    // A value of the sphere's type that holds some other object, and the wrong types.
    const ScriptHandle misfiled = Hold(192, counter);
    struct Case {
        NativeId id;
        Slots slots;
    };
    // The rows cover a counter given to a timer native and to a filter native, the misfiled value,
    // and a null record.
    const Case cases[] = {
        {0x00960004, {Handle(counterRecord), Word(1)}},
        {0x00C10001, {Handle(counterRecord), Word(1)}},
        {0x00C00002, {Handle(misfiled), Handle(NewValue(211, Vec3{}))}},
        {0x00950003, {Handle(-1), Word(1)}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(NativeStatus::Error, Call(k.id, k.slots)) << std::hex << k.id;
        // Checked after every row, because a refused call must leave its arguments in place
        // whichever check turned it down.
        EXPECT_TRUE(FrameUntouched()) << std::hex << k.id;
    }
    counter->Release();
}

} // namespace
} // namespace entity_native_test
