// Collision query and volume monitor natives: the ray query's setters and their clamps, the
// hit, detect, monitor-description and detected-entity records, the closest-hit result and the
// entity filter, a world entity's monitors through the real monitor service, and the query
// service calls, the waiting ones answered during the service call.
#include "EntityNativeFixture.h"

#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "engine/shared/database/delayed/DelayedEntityMessages.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/entity/component/monitor/MonitorCallbacks.h"
#include "engine/shared/entity/component/monitor/MonitorComponent.h"
#include "engine/shared/geometry/Ray.h"
#include "engine/shared/physics/monitor/MonitorSystem.h"
#include "engine/shared/physics/world/ObjectFilter.h"
#include "engine/shared/physics/query/PhysicsDetect.h"
#include "engine/shared/physics/query/PhysicsQuery.h"
#include "engine/shared/physics/query/PhysicsQueryService.h"
#include "engine/shared/physics/query/QueryCompletionMessages.h"
#include "engine/shared/physics/monitor/ShadowMonitor.h"
#include "engine/shared/physics/support/EntityAddressTarget.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "net/message/MessageDispatcher.h"

namespace entity_native_test {
namespace {

using interp_natives::kPositionType;
using interp_natives::kRayType;
using interp_natives::kVec3Type;

// Prepares the registry for objects of the filter and query handler classes. It starts neither the
// query service nor the monitor service: tests that need one install it themselves, and others
// rely on its absence to check what the natives answer then.
class PhysicsQueryNatives : public EntityNativeFixture {
protected:
    void SetUp() override
    {
        EntityNativeFixture::SetUp();
        // Clears what earlier tests registered before this test adds its own classes.
        ServiceRegistry::ResetForTesting();
        RegisterObjectFilterClasses();
        RegisterQueryHandlerClasses();
    }
    void TearDown() override
    {
        // A query service registered by one test would otherwise still be there for a test that
        // expects none.
        ServiceRegistry::ResetForTesting();
        EntityNativeFixture::TearDown();
    }

    // The direction is a unit vector along x and the origin keeps its default, so only the length
    // varies between tests.
    static Ray MakeRay(float length)
    {
        Ray ray;
        ray.direction = Vec3(1.0f, 0.0f, 0.0f);
        ray.length = length;
        return ray;
    }
    // For natives that return nothing: the call must end normally with no result slots. A failed
    // assertion inside a helper leaves only the helper, so the test that called it goes on and its
    // later checks may fail as a consequence.
    void CallDone(NativeId id, const Slots& slots) { ASSERT_TRUE(Returned(Call(id, slots), 0)) << std::hex << id; }
    // A reference naming local `index` of the caller's frame.
    static Slots Ref(std::uint32_t index) { return {Word(index), Handle(-1)}; }
    // Gives access to the live slot of the calling frame, so a test can preset a variable and
    // later see what a native wrote through a reference to it.
    InterpValue& Local(std::uint32_t index) const { return context->base->values[index]; }
    // The engine object a script object holds, and the object's class.
    static void* HeldBy(ScriptHandle h) { return ReferenceTable::Instance().Lookup(h)->payload; }
    static std::uint32_t ClassOf(ScriptHandle h) { return ReferenceTable::Instance().Lookup(h)->typeId; }
};

TEST_F(PhysicsQueryNatives, theQueryClampsItsModeAndItsRay)
{
    const ScriptHandle q = NewEmpty(178);
    ASSERT_NE(kNullScriptHandle, q);
    struct ModeCase {
        std::int32_t given;
        std::uint32_t stored;
    };
    // The accepted modes run from 0 to 4, but the lower clamp is not 0: -3 becomes 1 while 0 is
    // kept. Too large a value is cut to the top, so 9 becomes 4.
    for (const ModeCase m : {ModeCase{-3, 1}, ModeCase{9, 4}, ModeCase{0, 0}, ModeCase{2, 2}}) {
        CallDone(0x00B20005, {Handle(q), Int(m.given)});
        EXPECT_EQ(m.stored, Payload<PhysicsQuery>(q).gridSize) << m.given;
    }

    const ScriptHandle longRay = NewValue(kRayType, MakeRay(5000.0f));
    // The length limit of 1000 is applied to the query's own copy of the ray.
    CallDone(0x00B20002, {Handle(q), Handle(longRay)});
    EXPECT_FLOAT_EQ(1000.0f, Payload<PhysicsQuery>(q).ray.length);
    EXPECT_EQ(0, Payload<PhysicsQuery>(q).worldAxes) << "a ray alone is in the start's own axes";
    EXPECT_FLOAT_EQ(5000.0f, Payload<Ray>(longRay).length) << "the script's ray is left alone";

    const Position inside = physicstest::PhysicsTestWorld::Indoor(3, 4, 0x100, 1.0f, 2.0f);
    const ScriptHandle where = NewValue(kPositionType, inside);
    // A ray given together with a start position switches to world axes, and the indoor cell marks
    // the query as interior. The call before had left worldAxes at 0, so the change comes from
    // here.
    CallDone(0x00B20003, {Handle(q), Handle(longRay), Handle(where)});
    EXPECT_EQ(1, Payload<PhysicsQuery>(q).worldAxes);
    EXPECT_EQ(1, Payload<PhysicsQuery>(q).interior);
    EXPECT_EQ(inside.cell, Payload<PhysicsQuery>(q).start.cell);

    // The interior mark is worked out again from each new start, so a position without a valid
    // cell clears the one set above.
    CallDone(0x00B20001, {Handle(q), Handle(NewEmpty(kPositionType))});
    EXPECT_EQ(0, Payload<PhysicsQuery>(q).interior) << "a default position is no valid start";

    const ScriptHandle to = NewValue(kPositionType, physicstest::PhysicsTestWorld::Outdoor(3, 4, 10.0f, 2.0f));
    const ScriptHandle from = NewValue(kPositionType, physicstest::PhysicsTestWorld::Outdoor(3, 4, 4.0f, 2.0f));
    // Two points make the ray: from x 4 to x 10 with the same y gives length 6 and direction (1,
    // 0, 0).
    CallDone(0x00B20007, {Handle(q), Handle(from), Handle(to)});
    EXPECT_FLOAT_EQ(6.0f, Payload<PhysicsQuery>(q).ray.length);
    EXPECT_FLOAT_EQ(1.0f, Payload<PhysicsQuery>(q).ray.direction.x);
    EXPECT_EQ(1, Payload<PhysicsQuery>(q).worldAxes);

    EXPECT_EQ(NativeStatus::Error, Call(0x00B20005, {Handle(NewEmpty(179)), Int(1)})) << "another record is refused";
}

TEST_F(PhysicsQueryNatives, filtersAreTakenFromEngineObjectsOnlyAndMinusOneClearsThem)
{
    const ScriptHandle filter = NewEmpty(189);
    ASSERT_NE(kNullScriptHandle, filter);
    // The query, the detect request and the monitor description each have their own native for the
    // same job, so one loop holds them to the same rules.
    for (const std::uint32_t type : {178u, 54u, 127u}) {
        const ScriptHandle record = NewEmpty(type);
        const NativeId id = type == 178 ? 0x00B20004 : type == 54 ? 0x00360004 : 0x007F0001;
        CallDone(id, {Handle(record), Handle(filter)});
        // Reads the record's filter anew on each call, because the calls between the checks
        // replace or clear it.
        const auto held = [&]() -> ObjectFilter* {
            if (type == 178) return Payload<PhysicsQuery>(record).filter.Get();
            if (type == 54) return Payload<DetectRequest>(record).filter.Get();
            return Payload<MonitorDesc>(record).filter.Get();
        };
        EXPECT_NE(nullptr, held()) << type;
        // The record still has its filter from the call before. The refusal must come before the
        // old one is let go, or a script error would silently remove the filter.
        EXPECT_EQ(NativeStatus::Error, Call(id, {Handle(record), Handle(NewEmpty(kPositionType))}))
            << "a value that is no engine object is refused";
        EXPECT_NE(nullptr, held()) << "and changes nothing";
        CallDone(id, {Handle(record), Handle(-1)});
        EXPECT_EQ(nullptr, held()) << type;
    }
}

TEST_F(PhysicsQueryNatives, theHitRecordReadsBackItsFields)
{
    RaycastHit hit;
    hit.distance = 7.5f;
    hit.normal = Vec3(0.0f, 0.0f, 1.0f);
    hit.rayIndex = 2;
    hit.rayCount = 9;
    hit.object.instanceID = 0x0200000000000042ull;
    // The hit point has x 3 and the object x 5, so the two position natives cannot be confused
    // without failing the checks.
    hit.hitPosition = physicstest::PhysicsTestWorld::Outdoor(1, 2, 3.0f, 4.0f);
    hit.objectPosition = physicstest::PhysicsTestWorld::Outdoor(1, 2, 5.0f, 6.0f);
    const ScriptHandle h = NewValue(179, hit);

    ASSERT_TRUE(Returned(Call(0x00B30001, {Handle(h)}), 1));
    EXPECT_FLOAT_EQ(7.5f, Result().AsFloat());
    ASSERT_TRUE(Returned(Call(0x00B30004, {Handle(h)}), 1));
    EXPECT_EQ(2, Result().AsInt());
    ASSERT_TRUE(Returned(Call(0x00B30005, {Handle(h)}), 1));
    EXPECT_EQ(9, Result().AsInt());
    // The instance id needs two slots, while distances and indices take one.
    ASSERT_TRUE(Returned(Call(0x00B30006, {Handle(h)}), 2));
    EXPECT_EQ(hit.object.instanceID, Result64());
    // Vectors and positions are answered as handles of script objects, so these checks go through
    // the payload of the object the result names.
    ASSERT_TRUE(Returned(Call(0x00B30003, {Handle(h)}), 1));
    EXPECT_FLOAT_EQ(1.0f, Payload<Vec3>(Result().AsInt()).z);
    ASSERT_TRUE(Returned(Call(0x00B30007, {Handle(h)}), 1));
    EXPECT_FLOAT_EQ(3.0f, Payload<Position>(Result().AsInt()).frame.origin.x);
    ASSERT_TRUE(Returned(Call(0x00B30008, {Handle(h)}), 1));
    EXPECT_FLOAT_EQ(5.0f, Payload<Position>(Result().AsInt()).frame.origin.x);
}

TEST_F(PhysicsQueryNatives, theDetectRequestTakesItsPlaceAndItsShape)
{
    const ScriptHandle r = NewEmpty(54);
    const Position inside = physicstest::PhysicsTestWorld::Indoor(3, 4, 0x100, 1.0f, 2.0f);
    // As with the ray query, the interior mark follows from the cell of the position given.
    CallDone(0x00360001, {Handle(r), Handle(NewValue(kPositionType, inside))});
    EXPECT_EQ(1, Payload<DetectRequest>(r).interior);
    CallDone(0x00360005, {Handle(r), Int(1)});
    EXPECT_EQ(1, Payload<DetectRequest>(r).neighbourhood);

    // A null shape is accepted and leaves the request without a shape source.
    CallDone(0x00360002, {Handle(r), Handle(-1)});
    EXPECT_EQ(nullptr, Payload<DetectRequest>(r).GetShapeSource());
    EXPECT_EQ(0, Payload<DetectRequest>(r).placed);
    // The form with a position marks the request as placed even though the shape is null again, so
    // the mark depends on the position and not on the shape.
    CallDone(0x00360003, {Handle(r), Handle(-1), Handle(NewValue(kPositionType, inside))});
    EXPECT_EQ(1, Payload<DetectRequest>(r).placed);
    EXPECT_EQ(NativeStatus::Error, Call(0x00360002, {Handle(r), Handle(NewEmpty(189))}))
        << "a filter is no shape source";
}

TEST_F(PhysicsQueryNatives, theMonitorDescriptionTakesItsSettings)
{
    const ScriptHandle d = NewEmpty(127);
    // The distance is stored squared, 3 becoming 9, and a separate flag records that a threshold
    // was given at all.
    CallDone(0x007F0006, {Handle(d), Float(3.0f)});
    EXPECT_FLOAT_EQ(9.0f, Payload<MonitorDesc>(d).squaredMoveThreshold);
    EXPECT_TRUE(Payload<MonitorDesc>(d).thresholdSet);
    CallDone(0x007F0008, Slots{Handle(d)} + Wide(0x1122334455667788ull));
    EXPECT_EQ(0x1122334455667788ull, Payload<MonitorDesc>(d).monitorKey);
    CallDone(0x007F000A, {Handle(d), Int(12)});
    EXPECT_EQ(12u, Payload<MonitorDesc>(d).handlerID);
    const Position where = physicstest::PhysicsTestWorld::Outdoor(2, 2, 9.0f, 9.0f);
    CallDone(0x007F0003, {Handle(d), Handle(NewValue(kPositionType, where))});
    EXPECT_FLOAT_EQ(9.0f, Payload<MonitorDesc>(d).position.frame.origin.x);

    struct FlagCase {
        NativeId id;
        // A pointer to the member lets one loop pair each native with the flag it should change.
        bool MonitorDesc::*flag;
    };
    for (const FlagCase f : {FlagCase{0x007F0004, &MonitorDesc::singleCell}, FlagCase{0x007F0005, &MonitorDesc::followOwner},
                             FlagCase{0x007F0007, &MonitorDesc::scriptForward},
                             FlagCase{0x007F0009, &MonitorDesc::ignoreVisibility}}) {
        // Each flag is switched on and then off, so a native that ignored its argument would fail
        // one of the two checks.
        CallDone(f.id, {Handle(d), Int(1)});
        EXPECT_TRUE(Payload<MonitorDesc>(d).*f.flag) << std::hex << f.id;
        CallDone(f.id, {Handle(d), Int(0)});
        EXPECT_FALSE(Payload<MonitorDesc>(d).*f.flag) << std::hex << f.id;
    }
}

// A save and load must give back the whole description, a load that fails must leave its target
// unchanged, and a description that cannot be stored must fail while it is being written.
TEST_F(PhysicsQueryNatives, aSavedMonitorDescriptionReadsBackAndATruncatedOneLosesNothing)
{
    MonitorDesc desc;
    auto* filter = new EntityFilter();
    filter->PresetNoClass1();
    desc.filter.Attach(filter);
    desc.SetBox({Vec3(-1, -2, -3), Vec3(1, 2, 3)});
    desc.position = physicstest::PhysicsTestWorld::Outdoor(2, 3, 4.0f, 5.0f);
    desc.singleCell = true;
    // Set as 2 and kept as 4, which is the number the restored record must show.
    desc.SetThreshold(2.0f);
    desc.scriptForward = true;
    desc.handlerID = 77;
    desc.monitorKey = 0xABCDEF0012345678ull;
    desc.portalMode = true;

    MemoryArchive out;
    out.InitForWrite();
    desc.Serialize(out);
    ASSERT_FALSE(out.IsInError());
    const BufferSlice written = out.GetWrittenSlice();
    // The bytes are copied into a vector so that the same record can be read twice, once whole and
    // once cut short.
    const std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength());

    MonitorDesc back;
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    back.Serialize(in);
    ASSERT_FALSE(in.IsInError());
    EXPECT_NE(nullptr, back.filter.Get());
    EXPECT_EQ(desc.box, back.box);
    EXPECT_FLOAT_EQ(4.0f, back.position.frame.origin.x);
    EXPECT_TRUE(back.singleCell);
    EXPECT_FLOAT_EQ(4.0f, back.squaredMoveThreshold);
    EXPECT_TRUE(back.thresholdSet && back.scriptForward && back.portalMode);
    EXPECT_EQ(77u, back.handlerID);
    EXPECT_EQ(desc.monitorKey, back.monitorKey);

    // The handler id 5 marks this record's earlier state. The archive lacks its last three bytes,
    // although the filter and other fields come through earlier. That 5 survives and no filter
    // appears means that the fields are taken over only after the whole read has succeeded.
    MonitorDesc kept;
    kept.handlerID = 5;
    MemoryArchive shortIn(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size() - 3)));
    kept.Serialize(shortIn);
    EXPECT_TRUE(shortIn.IsInError());
    EXPECT_EQ(5u, kept.handlerID);
    EXPECT_EQ(nullptr, kept.filter.Get()) << "nothing of the cut record is taken";

    MonitorDesc unstorable;
    // The filter is an engine object of the wrong kind for a shape. It is still in use by desc,
    // which outlives this record.
    unstorable.shapeSource = filter;
    MemoryArchive refused;
    refused.InitForWrite();
    unstorable.Serialize(refused);
    EXPECT_TRUE(refused.IsInError()) << "a shape source that is no shape description cannot be saved";
}

TEST_F(PhysicsQueryNatives, theDetectedEntityRecordReadsBackItsFields)
{
    DetectedEntityInfo info;
    info.object.instanceID = 0x0200000000000007ull;
    info.position = physicstest::PhysicsTestWorld::Outdoor(1, 1, 2.0f, 3.0f);
    PropertyValue value;
    // The value has to be set up for its property before a number can be stored in it.
    ASSERT_TRUE(value.InitForProperty(kOverrideTargetDID));
    value.SetUInt(55);
    ASSERT_TRUE(info.properties.Set(value));
    const ScriptHandle h = NewValue(194, info);

    ASSERT_TRUE(Returned(Call(0x00C20001, {Handle(h)}), 2));
    EXPECT_EQ(info.object.instanceID, Result64());
    ASSERT_TRUE(Returned(Call(0x00C20002, {Handle(h)}), 1));
    EXPECT_NE(nullptr, Payload<PropertyCollection>(Result().AsInt()).Find(kOverrideTargetDID));
    ASSERT_TRUE(Returned(Call(0x00C20004, {Handle(h)}), 1));
    EXPECT_FLOAT_EQ(2.0f, Payload<Position>(Result().AsInt()).frame.origin.x);

    const ScriptHandle into = NewEmpty(interp_natives::kPropertyValueType);
    // The lookup answers with a flag and copies the property into an object the script supplies. A
    // property that is absent gives 0 and is not an error.
    ASSERT_TRUE(Returned(Call(0x00C20003, {Handle(h), Word(kOverrideTargetDID), Handle(into)}), 1));
    EXPECT_EQ(1, Result().AsInt());
    EXPECT_EQ(kOverrideTargetDID, Payload<PropertyValue>(into).GetPropertyID());
    ASSERT_TRUE(Returned(Call(0x00C20003, {Handle(h), Word(kOverrideValues), Handle(into)}), 1));
    EXPECT_EQ(0, Result().AsInt()) << "a property the record lacks";
}

TEST_F(PhysicsQueryNatives, theClosestHitResultAndTheEntityFilter)
{
    const ScriptHandle r = NewEmpty(2166);
    ASSERT_NE(kNullScriptHandle, r);
    // The stored pointer is an IUnknown, so it is brought back to the handler class first. The
    // checked cast then proves that class 2166 really makes a PhysicsQueryResult.
    auto* result = dynamic_cast<PhysicsQueryResult*>(static_cast<RaycastHandlerObject*>(
        static_cast<IUnknown*>(ReferenceTable::Instance().Lookup(r)->payload)));
    ASSERT_NE(nullptr, result);
    // The fields are set on the engine object itself, after the script object was made, so the
    // natives have to read that same object to answer 1.
    result->hasHit = 1;
    result->hit.hitPosition = physicstest::PhysicsTestWorld::Outdoor(1, 1, 6.0f, 3.0f);
    ASSERT_TRUE(Returned(Call(0x08760002, {Handle(r)}), 1));
    EXPECT_EQ(1, Result().AsInt());
    ASSERT_TRUE(Returned(Call(0x08760005, {Handle(r)}), 1));
    EXPECT_FLOAT_EQ(6.0f, Payload<Position>(Result().AsInt()).frame.origin.x);
    CallDone(0x08760003, {Handle(r)});
    EXPECT_EQ(0, result->hasHit);
    EXPECT_EQ(NativeStatus::Error, Call(0x08760002, {Handle(NewEmpty(189))})) << "a filter is no result";

    const ScriptHandle f = NewEmpty(189);
    auto* filter = dynamic_cast<EntityFilter*>(static_cast<ObjectFilter*>(
        static_cast<IUnknown*>(ReferenceTable::Instance().Lookup(f)->payload)));
    ASSERT_NE(nullptr, filter);
    // Methods 2 and 3 load presets. The second also takes back dropClass1, which the first had
    // set, so calling one after the other does not add them up.
    CallDone(0x00BD0002, {Handle(f)});
    EXPECT_TRUE(filter->dropClass1);
    EXPECT_EQ(kWotSolidEntityMask, filter->typeMask);
    CallDone(0x00BD0003, {Handle(f)});
    EXPECT_TRUE(filter->needGameComponent && !filter->dropClass1);

    // A mask of one known bit makes it visible whether the next calls leave the mask alone or add
    // to it.
    filter->typeMask = 0x1;
    CallDone(0x00BD0007, Slots{Handle(f)} + Wide(0x0200000000000009ull));
    EXPECT_EQ(0x1u, filter->typeMask) << "the never list leaves the mask";
    ASSERT_EQ(1u, filter->neverList.Count());
    EXPECT_EQ(0x0200000000000009ull, filter->neverList[0]);
    // Adding to the only list also adds the solid entity types to the mask and keeps the bit that
    // was there. The never list above had no such effect.
    CallDone(0x00BD0004, Slots{Handle(f)} + Wide(0x020000000000000Aull));
    EXPECT_EQ(0x1u | kWotSolidEntityMask, filter->typeMask);
    EXPECT_EQ(1u, filter->onlyList.Count());
}

// With an address for the entity, the waiting query's answer travels as a completion message
// to it, and the callback resumes the script call that waits.
TEST_F(PhysicsQueryNatives, aWaitingQueryIsCalledBackByTheCompletionMessageToItsEntity)
{
    // An answer takes the full route only when all its parts are present: the message classes, the
    // query service, the runner that calls back into scripts, a dispatcher as message sink, and a
    // target registered under the entity's instance id.
    RegisterQueryCompletionClasses();
    RegisterPhysicsQueryService();
    interp_natives::InstallQueryCallbackRunner();
    auto* dispatcher = new MessageDispatcher();
    SetMessageSink(dispatcher);
    WorldEntity owner;
    owner.instanceID = 0x200000001;
    auto* address = new physicstest::EntityAddressTarget(&owner, owner.instanceID);
    ASSERT_EQ(S_OK, dispatcher->RegisterTarget(address));
    const ScriptHandle entity = BindEngineObject(&owner);
    const ScriptHandle query = NewEmpty(178);
    const ScriptHandle request = NewEmpty(54);
    const ScriptHandle hits = NewEmpty(2166);

    // A query without a filter is unusable: the script still hears the service's code.
    auto* handler = static_cast<RaycastHandlerObject*>(static_cast<IUnknown*>(HeldBy(hits)));
    // The same unusable query is put to the service directly, so the test compares against the
    // service's own code and needs no fixed number.
    const auto unusable =
        static_cast<std::int32_t>(ScriptRaycast(Payload<PhysicsQuery>(query), &handler->AsRaycastHandler()));
    // The value -7 is neither a null handle nor a plausible result, so the later checks show that
    // the natives wrote these variables.
    Local(1) = InterpValue::MakeInt(-7);
    Local(3) = InterpValue::MakeInt(-7);
    ASSERT_TRUE(Returned(Call(0x00370004, Slots{Handle(entity), Handle(query), Handle(hits)} + Ref(1)), 1));
    EXPECT_EQ(unusable, Result().AsInt());
    EXPECT_FALSE(InterpIsPending(context));
    ASSERT_TRUE(Returned(Call(0x00370003, Slots{Handle(entity), Handle(request), Handle(-1)} + Ref(3)), 1));
    EXPECT_FALSE(InterpIsPending(context));
    // The target logs the type of each message it receives. Two entries in this order show that
    // both answers passed through the entity's address and not straight back to the script.
    EXPECT_EQ(address->types, (std::vector<std::uint32_t>{RaycastCompletionMessage::kTypeId,
                                                           DetectCompletionMessage::kTypeId}));
    EXPECT_TRUE(resumed.empty()) << "answered inside the native";
    // The handler comes back as a new object of the query's class around the same engine object.
    const ScriptHandle answered = Local(1).AsInt();
    ASSERT_NE(kNullScriptHandle, answered);
    EXPECT_NE(hits, answered);
    EXPECT_EQ(90u, ClassOf(answered));
    // Only the script object is new. Results the query left in the handler can be read through
    // either handle.
    EXPECT_EQ(HeldBy(hits), HeldBy(answered));
    EXPECT_EQ(kNullScriptHandle, Local(3).AsInt()) << "no handler comes back as -1";

    // The target is unregistered before its reference is given up, and the sink is cleared before
    // the dispatcher is released, so that neither is reachable after it may be gone. The callback
    // runner is global and is cleared for the tests that follow.
    dispatcher->UnregisterTarget(address);
    address->Release();
    SetMessageSink(nullptr);
    dispatcher->Release();
    SetQueryCallbackRunner(nullptr);
}

// Runs the natives against a real MonitorSystem that belongs to the fixture. Visibility lives
// outside it, in the global volume monitor state, which is why that state is reset before and
// after each test.
class MonitorNatives : public PhysicsQueryNatives {
protected:
    void SetUp() override
    {
        PhysicsQueryNatives::SetUp();
        ResetVolumeMonitorsForTesting();
        RegisterMonitorCallbackClasses();
        MonitorSystem::SetService(&system);
    }
    void TearDown() override
    {
        // The service pointer refers to the member below, so it is cleared while that member still
        // exists.
        MonitorSystem::SetService(nullptr);
        SetMonitorListenerWrapper(nullptr);
        ResetVolumeMonitorsForTesting();
        PhysicsQueryNatives::TearDown();
    }

    MonitorSystem system;
};

// Follows one monitor through its life: added from a description, found by key, resized, found by
// handle, and removed. Later steps depend on the id that the first call writes.
TEST_F(MonitorNatives, anEntityAddsMovesFindsAndRemovesItsMonitors)
{
    WorldEntity entityObject;
    WorldEntity* owner = &entityObject;
    owner->instanceID = 0x200000001;
    const ScriptHandle entity = BindEngineObject(owner);
    const ScriptHandle desc = NewEmpty(127);
    Payload<MonitorDesc>(desc).filter.Attach(new EntityMonitorFilter(false, false, 0));
    Payload<MonitorDesc>(desc).SetBox({Vec3(-5, -5, -5), Vec3(5, 5, 5)});
    // Script forwarding is on, so the object's own listener is expected as well. Following the
    // owner is off, so the monitor uses the position given next.
    CallDone(0x007F0007, {Handle(desc), Int(1)});
    CallDone(0x007F0005, {Handle(desc), Int(0)});
    CallDone(0x007F0003, {Handle(desc), Handle(NewValue(kPositionType, physicstest::PhysicsTestWorld::Outdoor(1, 1, 80, 80)))});
    const ScriptHandle id = NewEmpty(126);

    ASSERT_TRUE(Returned(Call(0x00800001, {Handle(entity), Handle(desc), Handle(id)}), 1));
    ASSERT_EQ(static_cast<std::int32_t>(MonitorSystem::kDone), Result().AsInt());
    const MonitorID added = Payload<MonitorID>(id);
    EXPECT_EQ(owner->instanceID, added.owner);
    MonitorDesc placed;
    MonitorID found;
    // The description never received a key, so the monitor is found under key 0.
    ASSERT_TRUE(system.FindMonitorByKey(owner, 0, found, placed));
    auto* forwarder = dynamic_cast<ForwardingListener*>(placed.listener.Get());
    ASSERT_NE(nullptr, forwarder) << "the owner's scripts hear the monitor";
    EXPECT_NE(nullptr, forwarder->inner.Get()) << "and, as the description asks, the object's";

    // The vector holds half sizes: (2, 3, 4) replaces the box of 5 in each direction with one from
    // (-2, -3, -4) to (2, 3, 4).
    ASSERT_TRUE(Returned(Call(0x00800004, {Handle(entity), Handle(id), Handle(NewValue(kVec3Type, Vec3(2, 3, 4)))}), 1));
    EXPECT_EQ(static_cast<std::int32_t>(MonitorSystem::kDone), Result().AsInt());
    const MonitorRecord* record = system.ListOf(owner->instanceID).Find(added.guid);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ((MonitorBox{Vec3(-2, -3, -4), Vec3(2, 3, 4)}), record->localBox) << "a box centred on the monitor";

    // The handle is entered in the owner's table by hand, since adding through this native did not
    // involve one. Handle 31 then leads to the monitor, and 32, which nobody entered, answers 0.
    system.ListOf(owner->instanceID).handles[31] = added;
    const ScriptHandle byHandle = NewEmpty(126);
    ASSERT_TRUE(Returned(Call(0x0080000E, {Handle(entity), Word(31), Handle(byHandle)}), 1));
    EXPECT_EQ(1, Result().AsInt());
    EXPECT_TRUE(Payload<MonitorID>(byHandle).SameMonitor(added));
    ASSERT_TRUE(Returned(Call(0x0080000E, {Handle(entity), Word(32), Handle(byHandle)}), 1));
    EXPECT_EQ(0, Result().AsInt());

    ASSERT_TRUE(Returned(Call(0x00800002, {Handle(entity), Handle(id)}), 1));
    EXPECT_EQ(static_cast<std::int32_t>(MonitorSystem::kDone), Result().AsInt());
    // Removing the same id again is not an error of the call; the service's code tells the script
    // that the monitor is gone.
    ASSERT_TRUE(Returned(Call(0x00800002, {Handle(entity), Handle(id)}), 1));
    EXPECT_EQ(static_cast<std::int32_t>(MonitorSystem::kNotFound), Result().AsInt()) << "the answer passes unchanged";
    EXPECT_EQ(NativeStatus::Error, Call(0x00800002, {Handle(desc), Handle(id)})) << "a record is no entity";
}

TEST_F(MonitorNatives, anEntityListsTheHandlesOfItsMonitors)
{
    WorldEntity owner;
    owner.instanceID = 0x200000001;
    const ScriptHandle entity = BindEngineObject(&owner);
    const ScriptHandle handles = NewEmpty(interp_natives::kWordArrayType);
    ASSERT_TRUE(Returned(Call(0x0080000F, {Handle(entity), Handle(handles)}), 1));
    EXPECT_EQ(0, Result().AsInt()) << "an owner without monitors lists nothing";
    system.ListOf(owner.instanceID).handles[31] = MonitorID::Make(owner.instanceID, 1);
    system.ListOf(owner.instanceID).handles[45] = MonitorID::Make(owner.instanceID, 2);
    ASSERT_TRUE(Returned(Call(0x0080000F, {Handle(entity), Handle(handles)}), 1));
    EXPECT_EQ(1, Result().AsInt());
    const auto& listed = Payload<WordBuffer>(handles).values;
    ASSERT_EQ(2u, listed.Count());
    // The sum 31 + 45 is compared because the order of the listed handles is left open.
    EXPECT_EQ(76u, listed[0] + listed[1]);
    EXPECT_EQ(NativeStatus::Error, Call(0x0080000F, {Handle(entity), Handle(NewEmpty(104))})) << "not a word array";
}

TEST_F(MonitorNatives, theOwnersOfMonitorsWithAKeySeeingAnEntityAreCollected)
{
    WorldEntity seen;
    seen.instanceID = 0x200000009;
    const ScriptHandle entity = BindEngineObject(&seen);
    // The script passes this key as two words, 5 and then 7: the low word is 5 and the high word
    // 7.
    const std::uint64_t key = 0x0000000700000005ull;
    GetVolumeMonitorState().visible.Add(MonitorID::Make(0x200000001, key), seen.instanceID);
    // This monitor shares only the low word, its key being 5 with a high word of 0. A comparison
    // of half the key would collect three owners and not two.
    GetVolumeMonitorState().visible.Add(MonitorID::Make(0x200000002, 5), seen.instanceID);
    GetVolumeMonitorState().visible.Add(MonitorID::Make(0x200000003, key), seen.instanceID);
    const ScriptHandle owners = NewEmpty(104);
    Payload<LongWordBuffer>(owners).values.Add(42);

    ASSERT_TRUE(Returned(Call(0x00800009, {Handle(entity), Word(5), Word(7), Handle(owners)}), 1));
    EXPECT_EQ(2, Result().AsInt());
    const auto& collected = Payload<LongWordBuffer>(owners).values;
    ASSERT_EQ(3u, collected.Count()) << "appended after what the array held";
    EXPECT_EQ(42u, collected[0]);
    EXPECT_EQ(0x200000001u + 0x200000003u, collected[1] + collected[2]);
    // With the words exchanged the key becomes 0x0000000500000007, which no monitor has.
    ASSERT_TRUE(Returned(Call(0x00800009, {Handle(entity), Word(7), Word(5), Handle(owners)}), 1));
    EXPECT_EQ(0, Result().AsInt()) << "the low word comes first";
    EXPECT_EQ(NativeStatus::Error, Call(0x00800009, {Handle(entity), Word(5), Word(7), Handle(kNullScriptHandle)}));
}

TEST_F(MonitorNatives, anEntityAsksWhichOfItsMonitorsSeeAnObjectAndWhoSeesItself)
{
    WorldEntity ownerObject, seenObject;
    ownerObject.instanceID = 0x200000001;
    seenObject.instanceID = 0x200000009;
    const ScriptHandle owner = BindEngineObject(&ownerObject);
    const ScriptHandle seen = BindEngineObject(&seenObject);
    // Three monitors of one owner cover the cases: one with handle 31 that sees the object, one
    // with handle 45 that sees nothing, and one that sees the object but has no handle. A monitor
    // of a second owner sees it too.
    const MonitorID withHandle = MonitorID::Make(ownerObject.instanceID, 1);
    const MonitorID blind = MonitorID::Make(ownerObject.instanceID, 2);
    const MonitorID withoutHandle = MonitorID::Make(ownerObject.instanceID, 3);
    system.ListOf(ownerObject.instanceID).handles[31] = withHandle;
    system.ListOf(ownerObject.instanceID).handles[45] = blind;
    for (const MonitorID& id : {withHandle, withoutHandle, MonitorID::Make(0x200000002, 1)})
        GetVolumeMonitorState().visible.Add(id, seenObject.instanceID);

    ASSERT_TRUE(Returned(Call(0x00800007, {Handle(owner), Handle(seen)}), 1));
    EXPECT_EQ(2, Result().AsInt()) << "the owner's two monitors that see the object, with a handle or not";
    ASSERT_TRUE(Returned(Call(0x00800007, {Handle(seen), Handle(owner)}), 1));
    EXPECT_EQ(0, Result().AsInt());

    const ScriptHandle handles = NewEmpty(interp_natives::kWordArrayType);
    // Of the two monitors that see the object, one has no handle to list, and handle 45 belongs to
    // the one that sees nothing, so 31 alone remains.
    ASSERT_TRUE(Returned(Call(0x0080000A, {Handle(owner), Handle(seen), Handle(handles)}), 1));
    EXPECT_EQ(1, Result().AsInt());
    ASSERT_EQ(1u, Payload<WordBuffer>(handles).values.Count());
    EXPECT_EQ(31u, Payload<WordBuffer>(handles).values[0]) << "only the handle of a monitor that sees it";

    const ScriptHandle owners = NewEmpty(104);
    // Three monitors see the object, but two belong to the same owner, so the list has two
    // entries.
    ASSERT_TRUE(Returned(Call(0x0080000D, {Handle(seen), Handle(owners)}), 1));
    EXPECT_EQ(1, Result().AsInt());
    const auto& listed = Payload<LongWordBuffer>(owners).values;
    ASSERT_EQ(2u, listed.Count()) << "each owner once";
    EXPECT_EQ(0x200000001u + 0x200000002u, listed[0] + listed[1]);
    ASSERT_TRUE(Returned(Call(0x0080000D, {Handle(owner), Handle(owners)}), 1));
    EXPECT_EQ(0, Result().AsInt()) << "nothing sees the owner";
    // The array is the one filled by the earlier call; a query that finds nothing leaves it with
    // its two entries.
    EXPECT_EQ(2u, listed.Count());

    // 128.8 asks whether the entity sees the object, 128.12 whether the object sees the entity.
    const struct {
        NativeId id;
        ScriptHandle entity, object;
        int sees;
    } kSees[] = {{0x00800008, owner, seen, 1},
                 {0x00800008, seen, owner, 0},
                 {0x0080000C, seen, owner, 1},
                 {0x0080000C, owner, seen, 0}};
    // Swapping entity and object must swap the answer, and the two natives must answer in opposite
    // directions for the same pair.
    for (const auto& k : kSees) {
        ASSERT_TRUE(Returned(Call(k.id, {Handle(k.entity), Handle(k.object)}), 1)) << std::hex << k.id;
        EXPECT_EQ(k.sees, Result().AsInt()) << std::hex << k.id;
    }

    const ScriptHandle record = NewEmpty(127);
    EXPECT_EQ(NativeStatus::Error, Call(0x00800007, {Handle(owner), Handle(record)})) << "a record is no entity";
    EXPECT_EQ(NativeStatus::Error, Call(0x00800008, {Handle(owner), Handle(record)}));
    EXPECT_EQ(NativeStatus::Error, Call(0x0080000C, {Handle(record), Handle(seen)}));
    EXPECT_EQ(NativeStatus::Error, Call(0x0080000A, {Handle(owner), Handle(seen), Handle(owners)}))
        << "not a word array";
    EXPECT_EQ(NativeStatus::Error, Call(0x0080000D, {Handle(seen), Handle(handles)})) << "not a 64-bit array";

    // The visibility entries are still in the global state, so the 0 answers below come from the
    // absent service and not from an empty table.
    MonitorSystem::SetService(nullptr);
    ASSERT_TRUE(Returned(Call(0x00800007, {Handle(owner), Handle(seen)}), 1));
    EXPECT_EQ(0, Result().AsInt()) << "without the service nothing is seen";
    ASSERT_TRUE(Returned(Call(0x0080000D, {Handle(seen), Handle(owners)}), 1));
    EXPECT_EQ(0, Result().AsInt());
}

// Uses the base fixture, which installs no monitor service. Operations that answer with a service
// code give kInvalid, while the two lookups answer 0.
TEST_F(PhysicsQueryNatives, withoutTheMonitorServiceEveryOperationSaysInvalid)
{
    WorldEntity owner;
    owner.instanceID = 0x200000001;
    const ScriptHandle entity = BindEngineObject(&owner);
    ASSERT_TRUE(Returned(Call(0x00800006, {Handle(entity)}), 1));
    EXPECT_EQ(static_cast<std::int32_t>(MonitorSystem::kInvalid), Result().AsInt());
    // The argument is 64 bits wide and takes the two slots after the entity.
    ASSERT_TRUE(Returned(Call(0x0080000B, Slots{Handle(entity)} + Wide(5)), 1));
    EXPECT_EQ(static_cast<std::int32_t>(MonitorSystem::kInvalid), Result().AsInt());
    ASSERT_TRUE(Returned(Call(0x0080000E, {Handle(entity), Word(1), Handle(NewEmpty(126))}), 1));
    EXPECT_EQ(0, Result().AsInt());
    ASSERT_TRUE(Returned(Call(0x0080000F, {Handle(entity), Handle(NewEmpty(interp_natives::kWordArrayType))}), 1));
    EXPECT_EQ(0, Result().AsInt());
}

// The same calls are made first without the query service and then with it. In both halves the
// answer is ready before the native returns, so the script is not suspended.
TEST_F(PhysicsQueryNatives, queriesPassTheServiceAnswerAndWaitingOnesGoOnWhenAnswered)
{
    const ScriptHandle query = NewEmpty(178);
    const ScriptHandle request = NewEmpty(54);
    const ScriptHandle hits = NewEmpty(2166);
    // Without the service the immediate forms say so, and the waiting forms do not wait.
    ASSERT_TRUE(Returned(Call(0x00370002, {Handle(query), Handle(hits)}), 1));
    EXPECT_EQ(1, Result().AsInt());
    ASSERT_TRUE(Returned(Call(0x00370001, {Handle(request), Handle(-1)}), 1));
    EXPECT_EQ(1, Result().AsInt());

    WorldEntity owner;
    owner.instanceID = 0x200000001;
    const ScriptHandle entity = BindEngineObject(&owner);
    // The waiting form hears the same code and gets its handler back as a raycast handler.
    Local(1) = InterpValue::MakeInt(-7);
    ASSERT_TRUE(Returned(Call(0x00370004, Slots{Handle(entity), Handle(query), Handle(hits)} + Ref(1)), 1));
    EXPECT_EQ(1, Result().AsInt());
    // Not pending means that the call finished within the native, with the code as its result and
    // the variable already written.
    EXPECT_FALSE(InterpIsPending(context));
    ASSERT_NE(kNullScriptHandle, Local(1).AsInt());
    EXPECT_EQ(90u, ClassOf(Local(1).AsInt()));
    EXPECT_EQ(HeldBy(hits), HeldBy(Local(1).AsInt()));

    RegisterPhysicsQueryService();
    // A query without a filter is unusable: the service's own code comes back.
    ASSERT_TRUE(Returned(Call(0x00370002, {Handle(query), Handle(hits)}), 1));
    const std::int32_t unusable = Result().AsInt();
    auto* handler = static_cast<RaycastHandlerObject*>(static_cast<IUnknown*>(ReferenceTable::Instance().Lookup(hits)->payload));
    // The direct call with the same query and handler supplies the expected code, which shows that
    // the native hands it on unchanged.
    EXPECT_EQ(static_cast<std::int32_t>(ScriptRaycast(Payload<PhysicsQuery>(query), &handler->AsRaycastHandler())), unusable);
    // This call leaves out the reference, so there is no variable to receive the handler; only the
    // code is returned.
    ASSERT_TRUE(Returned(Call(0x00370004, {Handle(entity), Handle(query), Handle(hits)}), 1))
        << "answered during the service call, the native returns at once";
    EXPECT_EQ(unusable, Result().AsInt()) << "without a reference the code still comes back";
    // Preset to a value other than -1, so that the null handle found afterwards must have been
    // written by the native.
    Local(3) = InterpValue::MakeInt(-7);
    ASSERT_TRUE(Returned(Call(0x00370003, Slots{Handle(entity), Handle(request), Handle(-1)} + Ref(3)), 1));
    EXPECT_EQ(kNullScriptHandle, Local(3).AsInt());
    EXPECT_FALSE(InterpIsPending(context));
    EXPECT_TRUE(resumed.empty()) << "nothing was suspended";

    EXPECT_EQ(NativeStatus::Error, Call(0x00370004, {Handle(query), Handle(query), Handle(hits)})) << "no entity";
    EXPECT_EQ(NativeStatus::Error, Call(0x00370004, {Handle(entity), Handle(query), Handle(request)}))
        << "a record is no handler";
}

} // namespace
} // namespace entity_native_test

