// Debug shapes placed by scripts (class 3279): spheres and vectors reach the queue set up from
// the script's values (a sphere bound to an entity only while that entity is there), the
// script gets the GUID they are filed under, and a missing value places nothing. A debug
// object a script made itself is handed over as it is (class 3280).
#include "engine/client/debugrender/DebugShapeNatives.h"

#include "core/math/Color.h"
#include "core/object/ServiceRegistry.h"
#include "engine/client/debugrender/DebugRenderWireObjects.h"
#include "engine/shared/datfile/DatFormat.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/natives/ScriptNativeFixture.h"

namespace {

using namespace script_native_test;

// Keeps its own reference to the registered queue, so a test can look at the queue even after the
// service has been unregistered. The natives are registered through the base fixture's hook, the
// factories and the queue only after the base SetUp has run.
class DebugShapeNatives : public ScriptNativeFixture {
protected:
    void RegisterMoreBeforeStart() override { EXPECT_EQ(0u, RegisterDebugShapeNatives()); }
    void SetUp() override
    {
        ScriptNativeFixture::SetUp();
        RegisterDebugShapeFactories();
        ASSERT_TRUE(RegisterDebugRenderObjects({}));
        queue = GetDebugRenderObjects();
        ASSERT_NE(nullptr, queue);
        position.SetOutside(1, 10, 20, 0);
        position.frame.origin = {1.0f, 2.0f, 3.0f};
    }
    void TearDown() override
    {
        // The queue is emptied before the fixture gives up its reference, and the registry entry
        // is removed last so that the next test can register a new queue.
        queue->Clear();
        queue->Release();
        ServiceRegistry::Get()->Unregister(DebugRenderObjects::ClassId);
        ScriptNativeFixture::TearDown();
    }
    // Gives the three arguments the shape natives share, in the order they take them: position,
    // vector, colour. Each is passed as a handle to a new script value. Tests append the plain
    // numbers of the particular shape, and the entity sphere puts its entity id in front.
    Slots ShapeArgs(const Vec3& vector) const
    {
        return {Handle(NewValue(160, position)), Handle(NewValue(211, vector)), Handle(NewValue(181, Color(1, 0, 0, 1)))};
    }
    // Reads the result of the latest call, so it has to be used before another native is called.
    GUID ResultGuid() const { return Payload<DatStamp>(Result().AsInt()).ToGuid(); }

    DebugRenderObjects* queue = nullptr;
    Position position;
};

TEST_F(DebugShapeNatives, aSphereIsSetUpFromTheScriptsValuesAndKnownByItsGuid)
{
    // The integer 1 ends up as the flag and 2.5 as the radius, while the vector (0, 0, 1) is
    // stored unchanged.
    ASSERT_TRUE(Returned(Call(0x0CCF0001, ShapeArgs({0.0f, 0.0f, 1.0f}) + Slots{Int(1), Float(2.5f)}), 1));
    ASSERT_EQ(1u, queue->GetCount());
    // The cast also checks the class: a queued shape of another kind would give null here.
    auto* sphere = dynamic_cast<DebugRenderVectorCountFlag*>(queue->GetObject(0));
    ASSERT_NE(nullptr, sphere);
    EXPECT_EQ(position.frame.origin, sphere->position.frame.origin);
    EXPECT_EQ((Vec3{0.0f, 0.0f, 1.0f}), sphere->vector);
    EXPECT_FLOAT_EQ(2.5f, sphere->Radius());
    EXPECT_EQ(1, sphere->flag);
    EXPECT_EQ(Color(1.0f, 0.0f, 0.0f, 1.0f), sphere->colour);
    const GUID id = ResultGuid();
    EXPECT_FALSE(id.IsNull());
    queue->RemoveByGUID(id);
    EXPECT_EQ(0u, queue->GetCount()) << "the script's GUID names the queued shape";
}

TEST_F(DebugShapeNatives, anEntitySphereNeedsItsEntityAndAVectorGetsItsLifetime)
{
    // The native still returns its one result when the entity is absent. Only the queue shows that
    // nothing was placed, so a script sees no error in this case.
    ASSERT_TRUE(Returned(Call(0x0CCF0002, Int64(0x5000000000000007ll) + ShapeArgs({}) + Slots{Int(0), Float(1.0f)}), 1));
    EXPECT_EQ(0u, queue->GetCount()) << "a shape bound to an entity that is not in the world is not shown";

    // A vector takes a single number after the shared arguments, its lifetime in seconds.
    ASSERT_TRUE(Returned(Call(0x0CCF0003, ShapeArgs({0.0f, 4.0f, 0.0f}) + Slots{Float(3.0f)}), 1));
    ASSERT_EQ(1u, queue->GetCount());
    auto* vector = dynamic_cast<DebugRenderVectorShape*>(queue->GetObject(0));
    ASSERT_NE(nullptr, vector);
    EXPECT_EQ((Vec3{0.0f, 4.0f, 0.0f}), vector->vector);
    EXPECT_FLOAT_EQ(3.0f, vector->lifetime);
}

TEST_F(DebugShapeNatives, aMissingValuePlacesNothingAndNoQueueGivesAnEmptyStamp)
{
    Slots args = ShapeArgs({});
    // Slot 2 is the colour. The position and the vector stay valid, so the refusal can only come
    // from the missing colour.
    args[2] = Handle(kNullScriptHandle);
    EXPECT_EQ(NativeStatus::Error, Call(0x0CCF0003, args + Slots{Float(1.0f)}));
    EXPECT_TRUE(FrameUntouched());
    EXPECT_EQ(0u, queue->GetCount());

    // With the service gone the native can no longer find a queue, though the fixture's reference
    // keeps the object alive. The call must still succeed and return an empty GUID, unlike the
    // missing argument above, which is an error.
    ServiceRegistry::Get()->Unregister(DebugRenderObjects::ClassId);
    ASSERT_TRUE(Returned(Call(0x0CCF0003, ShapeArgs({}) + Slots{Float(1.0f)}), 1));
    EXPECT_TRUE(ResultGuid().IsNull());
}

TEST_F(DebugShapeNatives, aScriptsOwnDebugObjectGoesToTheQueueAndAnythingElseIsRefused)
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    IUnknown* created = nullptr;
    // Creating the object by class id works because SetUp registered the shape factories.
    ASSERT_TRUE(SUCCEEDED(
        registry->CreateInstance(DebugRenderVectorCountFlag::ClassId, IID_Base, nullptr, reinterpret_cast<void**>(&created))));
    ASSERT_NE(nullptr, created);
    // A COM-like script object holding the sphere; the object keeps the one reference.
    ScriptObject* wrapped = InterpWrapObject(27, created);
    ASSERT_NE(nullptr, wrapped);
    const ScriptHandle handle = ReferenceTable::Instance().Add(wrapped);
    // This native returns nothing, hence the result count of 0.
    ASSERT_TRUE(Returned(Call(0x0CD00001, {Handle(handle)}), 0));
    ASSERT_EQ(1u, queue->GetCount());
    EXPECT_NE(nullptr, dynamic_cast<DebugRenderVectorCountFlag*>(queue->GetObject(0)));

    EXPECT_EQ(NativeStatus::Error, Call(0x0CD00001, {Handle(NewValue(160, position))})) << "a position is no object";
    EXPECT_EQ(NativeStatus::Error, Call(0x0CD00001, {Handle(kNullScriptHandle)}));
    // The count is still the 1 from the accepted object, so neither refused call added anything.
    EXPECT_EQ(1u, queue->GetCount());
}

} // namespace
