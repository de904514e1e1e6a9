/*
 * Tests the request objects a script holds on to: filters, property and position references and
 * run requests. One group sends objects through SerializeInterface, which writes them by class id
 * and builds a fresh copy on reading, and compares the fields. The other group places entities in
 * a ContainerWorld, sets request.target and calls Capture, which fills in the current value or
 * position, or the one at a given time. The state classes must be registered before a holder is
 * read back, and a reference captured in a test is given back there with Release.
 */
#include "engine/shared/script/runtime/ScriptRequestObjects.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/object/InterfaceHolder.h"
#include "core/object/serialize/SerializeInterface.h"
#include "core/serialize/Archive.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/HierarchyComponent.h"
#include "engine/shared/entity/property/EntityPropertySource.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace {

using namespace proptest;

// Writes the object through an interface holder and reads it back; the copy, or null.
template <class T> InterfaceHolder<ScriptStateObject> RoundTripScriptRequest(T* object)
{
    // Reading makes the object from its class id, which needs the class registered. The call is
    // made again for each round trip.
    RegisterScriptStateClasses();
    InterfaceHolder<ScriptStateObject> holder;
    // The holder takes over the new object, so callers neither release it nor use it afterwards.
    holder.Attach(object);
    MemoryArchive writer;
    writer.InitForWrite();
    SerializeInterface(writer, holder);
    EXPECT_FALSE(writer.IsInError());
    MemoryArchive reader(writer.GetWrittenSlice());
    InterfaceHolder<ScriptStateObject> back;
    SerializeInterface(reader, back);
    EXPECT_FALSE(reader.IsInError());
    // Bytes left over would mean that reading and writing disagree about the form, even if the
    // fields checked later look right.
    EXPECT_EQ(0u, reader.GetBytesLeft());
    return back;
}

template <class T> T* As(InterfaceHolder<ScriptStateObject>& holder)
{
    // An empty holder and an object of another class both give null, so one check covers either
    // failure.
    return holder ? dynamic_cast<T*>(holder.Get()) : nullptr;
}

TEST(ScriptClassTable, everyClassIsMadeWithItsDefaultsAndTravelsByItsClassId)
{
    const GUID ids[] = {ScriptPropertyRef::ClassId,        ScriptInstanceRef::ClassId,
                        ScriptEntitySource::ClassId,       ScriptPositionRef::ClassId,
                        ScriptPhysicsPositionRef::ClassId, ScriptEntityListFilter::ClassId,
                        ScriptRunRequest::ClassId,         ScriptEntityLink::ClassId,
                        ScriptEntityRef::ClassId,          ScriptEntityFlagFilter::ClassId};
    RegisterScriptStateClasses();
    for (const GUID& id : ids) {
        EXPECT_TRUE(SerializableClassRegistry::IsRegisteredFor(ScriptStateObject::InterfaceId, id));
    }
    // Equal to the length of ids, so a class added to the table but not to this list makes the
    // test fail.
    EXPECT_EQ(10u, CountScriptStateClasses());

    ScriptEntityFlagFilter flags;
    EXPECT_TRUE(flags.leading && flags.matchCreationClass2 && flags.match895);
    EXPECT_EQ(0u, flags.mask);
    ScriptEntityListFilter list;
    EXPECT_FALSE(list.skipCreationClass1);
    EXPECT_TRUE(list.match895);
    ScriptPositionRef position;
    // -1 stands for no time given; Capture then takes the current position.
    EXPECT_EQ(-1.0, position.time);
    EXPECT_EQ(0xFFFFFFFFu, position.key.first);
    ScriptRunRequest run;
    EXPECT_EQ(ScriptRequestFields::kStateMade, run.request.state);
    EXPECT_FALSE(run.issuedByLink);
}

TEST(ScriptClassTable, filtersAndPositionReferencesRoundTrip)
{
    auto* filter = new ScriptEntityListFilter;
    filter->mask = 0x30;
    filter->match895 = false;
    // An id with bits above the lower 32, so a value cut short in the archive would show.
    filter->included.Add(0x1000000000000002ull);
    // One included and two excluded ids, so lists read in the wrong order would be noticed.
    filter->excluded.Add(7);
    filter->excluded.Add(8);
    auto back = RoundTripScriptRequest(filter);
    auto* list = As<ScriptEntityListFilter>(back);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(0x30u, list->mask);
    EXPECT_FALSE(list->match895);
    ASSERT_EQ(1u, list->included.Count());
    EXPECT_EQ(0x1000000000000002ull, list->included[0]);
    EXPECT_EQ(2u, list->excluded.Count());

    auto* flag = new ScriptEntityFlagFilter;
    flag->matchCreationClass2 = false;
    flag->mask = 5;
    auto flagBack = RoundTripScriptRequest(flag);
    ASSERT_NE(nullptr, As<ScriptEntityFlagFilter>(flagBack));
    EXPECT_FALSE(As<ScriptEntityFlagFilter>(flagBack)->matchCreationClass2);
    EXPECT_EQ(5u, As<ScriptEntityFlagFilter>(flagBack)->mask);

    auto* physics = new ScriptPhysicsPositionRef(ScriptNodeKey{4, 5}, 12.5);
    physics->request.target = 99;
    physics->position.frame.origin = Vec3(1.0f, 2.0f, 3.0f);
    auto physicsBack = RoundTripScriptRequest(physics);
    auto* read = As<ScriptPhysicsPositionRef>(physicsBack);
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(12.5, read->time);
    EXPECT_EQ(4u, read->key.first);
    EXPECT_EQ(99u, read->request.target);
    EXPECT_FLOAT_EQ(3.0f, read->position.frame.origin.z);

    auto source = RoundTripScriptRequest(new ScriptEntitySource);
    EXPECT_NE(nullptr, As<ScriptEntitySource>(source));
}

TEST(ScriptClassTable, aListCountBeyondTheBytesLeftFails)
{
    // mask bytes, then an included count of a million ids over eight bytes.
    const std::uint8_t bytes[] = {0, 1, 0, 0, 0, 0, 0x40, 0x42, 0x0F, 0x00, 1, 2, 3, 4, 5, 6, 7, 8};
    // The count at offset 6 is 0x000F4240, or 1,000,000 ids of 8 bytes, and just one id's worth of
    // bytes follows. It must be refused with the list still empty.
    ScriptEntityListFilter filter;
    MemoryArchive reader(BufferSlice(bytes, sizeof bytes));
    filter.Serialize(reader);
    EXPECT_TRUE(reader.IsInError());
    EXPECT_EQ(0u, filter.included.Count());
}

TEST(ScriptClassTable, aPropertyReferenceCarriesItsValueOnlyOnceCaptured)
{
    PropertyTestWorld world;
    auto* uncaptured = new ScriptPropertyRef(ScriptNodeKey{1, 2}, kCount, true, 3.5);
    // The watch flag comes from the true argument and the time flag from the given time of 3.5.
    EXPECT_EQ(ScriptPropertyRef::kFlagWatch | ScriptPropertyRef::kFlagTimeGiven, uncaptured->flags);
    // Set without the captured flag, so the 9 must not arrive; the copy is bound to the property
    // alone.
    uncaptured->value = IntValue(kCount, 9);
    auto back = RoundTripScriptRequest(uncaptured);
    auto* plain = As<ScriptPropertyRef>(back);
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(kCount, plain->value.GetPropertyID()); // bound, but not the value
    EXPECT_FALSE(plain->value.Equals(IntValue(kCount, 9)));
    EXPECT_EQ(3.5, plain->time);
    EXPECT_EQ(2u, plain->request.key.second);

    auto* captured = new ScriptPropertyRef(ScriptNodeKey{}, kCount, false, -1.0);
    captured->value = IntValue(kCount, 9);
    // Set by hand, since Capture would need an entity. With the flag the value is written as well.
    captured->flags |= ScriptPropertyRef::kFlagCaptured;
    auto capturedBack = RoundTripScriptRequest(captured);
    ASSERT_NE(nullptr, As<ScriptPropertyRef>(capturedBack));
    EXPECT_TRUE(As<ScriptPropertyRef>(capturedBack)->value.Equals(IntValue(kCount, 9)));
    EXPECT_EQ(-1.0, As<ScriptPropertyRef>(capturedBack)->time);
}

TEST(ScriptClassTable, aRunRequestKeepsItsParametersAndCollection)
{
    PropertyTestWorld world;
    auto* request = new ScriptRunRequest;
    request->word = 77;
    request->request.key = ScriptNodeKey{8, 9};
    request->properties.Set(IntValue(kCount, 4));
    request->params.intensity = 0.5f;
    auto back = RoundTripScriptRequest(request);
    auto* run = As<ScriptRunRequest>(back);
    ASSERT_NE(nullptr, run);
    EXPECT_EQ(77u, run->word);
    EXPECT_EQ(8u, run->request.key.first);
    EXPECT_FLOAT_EQ(0.5f, run->params.intensity);
    EXPECT_EQ(1u, run->properties.Count());
}

} // namespace

TEST(ScriptPropertyRefCapture, takesTheCurrentValueAndLeavesItsListenersWhenItGoes)
{
    entitytest::ContainerWorld world;
    WorldEntity* entity = world.Make(0x0300000000000011ull);
    ASSERT_NE(entity, nullptr);
    auto* source = new EntityPropertySource();
    ASSERT_TRUE(entity->AttachComponent(source));
    // The entity keeps its own reference to the component, so the one from new is given back here.
    source->Release();
    EntityProperties::RegisterComponent(entity, 24);
    ASSERT_TRUE(EntityProperties::Set(entity, proptest::IntValue(proptest::kCount, 4)));
    // The true asks for watching: Capture then also registers the reference as an observer of the
    // property.
    auto* ref = new ScriptPropertyRef(ScriptNodeKey{1, 2}, proptest::kCount, true, -1.0);
    ref->request.target = entity->instanceID;
    ASSERT_TRUE(ref->Capture());
    std::int32_t value = 0;
    EXPECT_TRUE(ref->HasValue());
    EXPECT_TRUE(ref->value.GetInt(value));
    EXPECT_EQ(value, 4);
    EXPECT_TRUE(EntityProperties::IsListening(entity, ref, proptest::kCount));
    // No second Capture is made: the 5 arrives through the notification to the listening
    // reference.
    EntityProperties::Set(entity, proptest::IntValue(proptest::kCount, 5));
    ref->value.GetInt(value);
    EXPECT_EQ(value, 5);
    // The base pointer is taken while the reference still lives; converting it after Release would
    // use a freed object. Later it serves merely as an identity to look for.
    PropertyObserver* observer = ref;
    ref->Release();
    EXPECT_FALSE(EntityProperties::IsListening(entity, observer, proptest::kCount));
    // The next change reaches no freed reference.
    EXPECT_TRUE(EntityProperties::Set(entity, proptest::IntValue(proptest::kCount, 6)));

    // Without the entity nothing is captured.
    auto* gone = new ScriptPropertyRef(ScriptNodeKey{}, proptest::kCount, false, -1.0);
    gone->request.target = 0x0300000000000099ull;
    EXPECT_FALSE(gone->Capture());
    EXPECT_FALSE(gone->HasValue());
    gone->Release();
}

namespace {
// Answers for any entity, property and time that nothing was recorded, which differs from having
// no reader installed at all.
RecordedValueAnswer NotRecorded(WorldEntity*, PropertyID, double, PropertyValue&)
{
    return RecordedValueAnswer::kNotRecorded;
}
} // namespace

TEST(ScriptPropertyRefCapture, aTimeOnANonRecordedPropertyFails)
{
    entitytest::ContainerWorld world;
    WorldEntity* entity = world.Make(0x0300000000000012ull);
    auto* source = new EntityPropertySource();
    ASSERT_TRUE(entity->AttachComponent(source));
    source->Release();
    EntityProperties::RegisterComponent(entity, 24);
    ASSERT_TRUE(EntityProperties::Set(entity, proptest::IntValue(proptest::kCount, 4)));
    auto* ref = new ScriptPropertyRef(ScriptNodeKey{}, proptest::kCount, false, 12.0);
    ref->request.target = entity->instanceID;
    // No records kept: the current value.
    EXPECT_TRUE(ref->Capture());
    EXPECT_TRUE(ref->HasValue());
    // From here on a time is looked up through the reader. Its answer makes Capture fail and not
    // fall back to the current 4, as it did above without one.
    SetRecordedValueReader(&NotRecorded);
    auto* timed = new ScriptPropertyRef(ScriptNodeKey{}, proptest::kCount, false, 12.0);
    timed->request.target = entity->instanceID;
    EXPECT_FALSE(timed->Capture());
    EXPECT_FALSE(timed->HasValue());
    // The reader is global, so it is taken out again to leave later tests unaffected.
    SetRecordedValueReader(nullptr);
    timed->Release();
    ref->Release();
}

namespace {

// An entity with a physics component placed now at x = now and, in its archived position
// (what a time reads without a history), at x = then.
WorldEntity* MakePlaced(entitytest::ContainerWorld& world, InstanceID id, float now, float then)
{
    WorldEntity* entity = world.Make(id);
    if (entity == nullptr) return nullptr;
    auto* physics = new PhysicsComponent();
    physics->currentPosition.SetOffset(Vec3(now, 0.0f, 0.0f));
    physics->archivedPosition.SetOffset(Vec3(then, 0.0f, 0.0f));
    const bool attached = entity->AttachComponent(physics);
    // Once attached, the component is held by the entity; after a failed attach this Release gives
    // up the last reference.
    physics->Release();
    return attached ? entity : nullptr;
}

} // namespace

TEST(ScriptPositionRefCapture, takesThePositionNowOrAtTheTimeAndNothingWithoutTheEntity)
{
    entitytest::ContainerWorld world;
    WorldEntity* entity = MakePlaced(world, 0x0300000000000021ull, 3.0f, 8.0f);
    ASSERT_NE(entity, nullptr);
    // With -1 the position of now counts, x = 3; with 12.5 the archived one, x = 8.
    auto* now = new ScriptPositionRef(ScriptNodeKey{1, 2}, -1.0);
    now->request.target = entity->instanceID;
    ASSERT_TRUE(now->Capture());
    EXPECT_EQ(3.0f, now->position.GetOffset().x);
    auto* then = new ScriptPositionRef(ScriptNodeKey{1, 2}, 12.5);
    then->request.target = entity->instanceID;
    ASSERT_TRUE(then->Capture());
    EXPECT_EQ(8.0f, then->position.GetOffset().x);

    auto* gone = new ScriptPositionRef(ScriptNodeKey{}, -1.0);
    gone->request.target = 0x0300000000000099ull;
    // A marker value: a failed Capture that wrote to the position would replace the 1.
    gone->position.SetOffset(Vec3(1.0f, 0.0f, 0.0f));
    EXPECT_FALSE(gone->Capture());
    EXPECT_EQ(1.0f, gone->position.GetOffset().x) << "unchanged";
    // An entity without physics has no position at a time.
    WorldEntity* bare = world.Make(0x0300000000000022ull);
    auto* bareThen = new ScriptPositionRef(ScriptNodeKey{}, 4.0);
    bareThen->request.target = bare->instanceID;
    bareThen->position.SetOffset(Vec3(1.0f, 0.0f, 0.0f));
    EXPECT_FALSE(bareThen->Capture());
    EXPECT_EQ(1.0f, bareThen->position.GetOffset().x);
    for (ScriptPositionRef* ref : {now, then, gone, bareThen})
        ref->Release();
}

TEST(ScriptPositionRefCapture, thePhysicsReferenceTakesTheTopmostAncestorsPosition)
{
    entitytest::ContainerWorld world;
    // The three entities have clearly different positions, so the result tells its source: 5 is
    // the root now, 50 would be the middle and 500 the leaf itself.
    WorldEntity* root = MakePlaced(world, 0x0300000000000031ull, 5.0f, 6.0f);
    WorldEntity* middle = MakePlaced(world, 0x0300000000000032ull, 50.0f, 60.0f);
    WorldEntity* leaf = MakePlaced(world, 0x0300000000000033ull, 500.0f, 600.0f);
    ASSERT_TRUE(root && middle && leaf);
    // The chain is root, middle, leaf; two steps are needed to tell the topmost ancestor from the
    // direct parent.
    ASSERT_TRUE(GetHierarchyComponent(root)->AttachChild(middle, 2, nullptr));
    ASSERT_TRUE(GetHierarchyComponent(middle)->AttachChild(leaf, 2, nullptr));
    auto* now = new ScriptPhysicsPositionRef(ScriptNodeKey{}, -1.0);
    now->request.target = leaf->instanceID;
    ASSERT_TRUE(now->Capture());
    EXPECT_EQ(5.0f, now->position.GetOffset().x);
    // The time does not change whose position is taken: the archived 6 of the root, not the 600 of
    // the leaf.
    auto* then = new ScriptPhysicsPositionRef(ScriptNodeKey{}, 2.0);
    then->request.target = leaf->instanceID;
    ASSERT_TRUE(then->Capture());
    EXPECT_EQ(6.0f, then->position.GetOffset().x);
    auto* gone = new ScriptPhysicsPositionRef(ScriptNodeKey{}, -1.0);
    gone->request.target = 0x0300000000000099ull;
    // Without the target there is no chain to climb, so nothing is captured.
    EXPECT_FALSE(gone->Capture());
    for (ScriptPhysicsPositionRef* ref : {now, then, gone})
        ref->Release();
}
