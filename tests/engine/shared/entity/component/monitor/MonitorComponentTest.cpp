/*
 * Builds monitor lists as property values, feeds them to a monitor component either directly or
 * through its property callbacks, and checks the result from both sides. One side is the
 * component's own records and handle lookup, the other is the monitor system the fixture installs
 * as the service, which is asked for counts, boxes and positions. Later tests push contact reports
 * through a shadow, run the entity filter over a table of cases, and send a component through an
 * archive. The fixture's service has to be in place before monitors are built.
 */
#include "engine/shared/entity/component/monitor/MonitorComponent.h"

#include <vector>

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

using physicstest::PhysicsTestWorld;

namespace {

constexpr PropertyID kEntryBag = 0x10009101;

// Shared setup: an owner entity placed in a test world, a monitor system registered as the
// service, and one component attached to the owner. Tests reach the component through its base
// pointer, although it is the client type.
class MonitorComponentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs at both ends of a test, because this state lives outside the fixture and would
        // otherwise carry over into the next test.
        ResetVolumeMonitorsForTesting();
        MasterProperty* table = MasterProperty::Get();
        ASSERT_NE(table, nullptr);
        // The helpers below construct a value from its id alone and then call a typed setter, so
        // each id they use is paired here with the matching type, for example 1314 with Enum for
        // SetEnum and 1071 with Vector3 for SetVector3.
        const std::pair<PropertyID, PropertyType> definitions[] = {
            {42, PropertyType::Array},     {kEntryBag, PropertyType::Struct}, {1314, PropertyType::Enum},
            {1071, PropertyType::Vector3}, {40, PropertyType::Vector3},       {1313, PropertyType::Vector3},
            {1532, PropertyType::Vector3}, {1692, PropertyType::Bool},        {117, PropertyType::Bool},
            {1619, PropertyType::Bool},    {1232, PropertyType::UInt32},      {2814, PropertyType::Bitfield32},
        };
        for (const auto& [id, type] : definitions)
            table->AddDefinition(proptest::MakeDefinition(id, type));
        MonitorSystem::SetService(&system);
        owner = world.Make(0x200000001);
        // The position matters to the tests that place or move things: the visitor in the contact
        // test stands at x 81 in the same block, one unit from the owner.
        PhysicsTestWorld::Physics(owner)->currentPosition = PhysicsTestWorld::Outdoor(1, 1, 80, 80);
        // The client type is needed because entries flagged with 117 are built by it and skipped
        // by a plain MonitorComponent.
        component = new ClientMonitorComponent();
        component->SetEntity(owner);
    }
    void TearDown() override
    {
        // The component is detached and released while the service is still registered; only then
        // is the service taken away.
        component->ClearEntity(owner);
        component->Release();
        // The service pointer refers to a fixture member, so it must be cleared before the fixture
        // is destroyed or it would dangle into the next test.
        MonitorSystem::SetService(nullptr);
        ResetVolumeMonitorsForTesting();
    }

    static PropertyValue Vector(PropertyID id, const Vec3& v)
    {
        PropertyValue value(id);
        value.SetVector3(v);
        return value;
    }
    static PropertyValue Enum(PropertyID id, std::uint32_t v)
    {
        PropertyValue value(id);
        value.SetEnum(v);
        return value;
    }
    static PropertyValue Flag(PropertyID id, bool v)
    {
        PropertyValue value(id);
        value.SetBool(v);
        return value;
    }
    // Makes one well-formed list entry: a bag holding the handle under 1314 and two opposite
    // corners under 1071 and 40. The corners need not be ordered, since the component sorts them
    // per axis. Tests add optional members such as 1313, 1692 or 117 to the returned bag.
    static PropertyValue Entry(std::uint32_t handle, const Vec3& a, const Vec3& b)
    {
        PropertyValue entry(kEntryBag);
        entry.MakePayloadUnique()->SetMember(1314, Enum(1314, handle));
        entry.MakePayloadUnique()->SetMember(1071, Vector(1071, a));
        entry.MakePayloadUnique()->SetMember(40, Vector(40, b));
        return entry;
    }
    // Asks the service, not the component, for the box, so a test sees what was actually
    // registered. An index past the last record throws from at().
    MonitorBox BoxOf(std::size_t record)
    {
        MonitorBox box;
        EXPECT_TRUE(system.GetMonitorBox(component->Records().at(record).id, box));
        return box;
    }

    PhysicsTestWorld world;
    MonitorSystem system;
    WorldEntity* owner = nullptr;
    MonitorComponent* component = nullptr;
};

// Five entries go in and two come out, handles 3 and 0. A bad entry is dropped alone and does not
// stop the ones after it.
TEST_F(MonitorComponentTest, malformedEntriesAreSkippedAndTheRestBuilt)
{
    PropertyValue entries(42);
    entries.Append(Entry(3, Vec3(-1, -1, -1), Vec3(1, 1, 1)));
    entries.Append(Vector(40, Vec3())); // not a bag
    PropertyValue noCorner(kEntryBag);
    noCorner.MakePayloadUnique()->SetMember(1314, Enum(1314, 4));
    entries.Append(noCorner); // corner A missing
    PropertyValue badFlag = Entry(5, Vec3(), Vec3(1, 1, 1));
    // The value stored under 1692 is an Enum with id 1314, so the member is present but has the
    // wrong type, and the whole entry is refused.
    badFlag.MakePayloadUnique()->SetMember(1692, Enum(1314, 1)); // scale flag not a bool
    entries.Append(badFlag);
    entries.Append(Entry(0, Vec3(), Vec3(2, 2, 2))); // MonitorID 0 is allowed
    component->BuildMonitors(entries);
    EXPECT_TRUE(component->IsBuilt());
    ASSERT_EQ(component->Records().size(), 2u);
    MonitorID key;
    EXPECT_TRUE(component->FindMonitorKey(3, key));
    // Handle 0 gets a record and a registered monitor but no handle lookup. That is why two
    // records exist while the id list holds only 3.
    EXPECT_FALSE(component->FindMonitorKey(0, key));
    std::vector<std::uint32_t> ids;
    EXPECT_TRUE(component->ListMonitorIds(ids));
    EXPECT_EQ(ids, std::vector<std::uint32_t>{3});
    EXPECT_EQ(system.GetMonitorCount(), 2u);
}

// A value of the wrong type still counts as a build, just one that produced nothing.
TEST_F(MonitorComponentTest, nonArrayValueOnlyMarksTheMonitorsBuilt)
{
    component->BuildMonitors(Flag(1692, true));
    EXPECT_TRUE(component->IsBuilt());
    EXPECT_TRUE(component->Records().empty());
}

// Corner x values 2 and -2 shift by 10 to 12 and 8, giving minimum 8 and maximum 12. On y the
// first corner is already the smaller one, so swapping whole corners would not be enough: each
// axis is ordered by itself.
TEST_F(MonitorComponentTest, offsetMovesBothCornersAndTheBoxIsNormalisedPerAxis)
{
    PropertyValue entries(42);
    PropertyValue entry = Entry(1, Vec3(2, -1, 0), Vec3(-2, 1, 3));
    entry.MakePayloadUnique()->SetMember(1313, Vector(1313, Vec3(10, 0, 0)));
    entry.MakePayloadUnique()->SetMember(1692, Flag(1692, true)); // no scale on the entity: (1, 1, 1)
    entries.Append(entry);
    component->BuildMonitors(entries);
    ASSERT_EQ(component->Records().size(), 1u);
    const MonitorBox box = BoxOf(0);
    EXPECT_EQ(box.minimum.x, 8.0f);
    EXPECT_EQ(box.maximum.x, 12.0f);
    EXPECT_EQ(box.minimum.y, -1.0f);
    EXPECT_EQ(box.maximum.z, 3.0f);
}

// The same entry is given to both component types on one owner: the plain one ends with no record,
// the client one with one.
TEST_F(MonitorComponentTest, clientOnlyEntriesNeedTheClientComponent)
{
    auto* shared = new MonitorComponent();
    shared->SetEntity(owner);
    PropertyValue entries(42);
    PropertyValue entry = Entry(1, Vec3(), Vec3(1, 1, 1));
    entry.MakePayloadUnique()->SetMember(117, Flag(117, true));
    entries.Append(entry);
    shared->BuildMonitors(entries);
    EXPECT_TRUE(shared->Records().empty());
    component->BuildMonitors(entries);
    EXPECT_EQ(component->Records().size(), 1u);
    shared->ClearEntity(owner);
    shared->Release();
}

// Adding 1619 as true before any build sets the built mark without creating monitors, and the list
// that arrives afterwards yields no records either.
TEST_F(MonitorComponentTest, suspendingBeforeTheFirstBuildOnlyMarksItBuilt)
{
    component->OnPropertyAdded(owner, Flag(1619, true));
    EXPECT_TRUE(component->IsBuilt());
    PropertyValue entries(42);
    entries.Append(Entry(1, Vec3(), Vec3(1, 1, 1)));
    component->OnPropertyAdded(owner, entries);
    EXPECT_TRUE(component->Records().empty());
}

TEST_F(MonitorComponentTest, suspendDropsHandledMonitorsAndRebuildWaitsForThem)
{
    PropertyValue entries(42);
    entries.Append(Entry(1, Vec3(), Vec3(1, 1, 1)));
    entries.Append(Entry(0, Vec3(), Vec3(1, 1, 1)));
    component->BuildMonitors(entries);
    ASSERT_EQ(component->Records().size(), 2u);
    // Turning 1619 from false to true removes the record with handle 1 from both component and
    // service, and leaves the one with handle 0, so the service count goes from 2 to 1.
    component->OnPropertyChanged(owner, Flag(1619, false), Flag(1619, true));
    ASSERT_EQ(component->Records().size(), 1u);
    EXPECT_EQ(component->Records()[0].handle, 0u);
    EXPECT_EQ(system.GetMonitorCount(), 1u);

    component->BuildMonitors(entries); // back with a handled monitor
    const std::size_t before = component->Records().size();
    // Switching 1619 back to false would be the moment to rebuild, but a handled monitor is
    // already present, so the record count must stay as it was. Rebuilding here would create
    // duplicates.
    component->OnPropertyChanged(owner, Flag(1619, true), Flag(1619, false));
    EXPECT_EQ(component->Records().size(), before);
}

// The reason code decides: 5 leaves the monitor registered, 1 removes it from the service and
// empties the records.
TEST_F(MonitorComponentTest, destructionRemovesTheMonitorsUnlessTheReasonKeepsThem)
{
    PropertyValue entries(42);
    entries.Append(Entry(1, Vec3(), Vec3(1, 1, 1)));
    component->BuildMonitors(entries);
    component->OnEntityDestruction(owner, 5);
    EXPECT_EQ(system.GetMonitorCount(), 1u);
    component->OnEntityDestruction(owner, 1);
    EXPECT_EQ(system.GetMonitorCount(), 0u);
    EXPECT_TRUE(component->Records().empty());
}

// The monitor takes over the entity's new position, block 3 and x 40, and not a corner of its box,
// which would have given 39 or 41.
TEST_F(MonitorComponentTest, followingMonitorsMoveWithTheEntity)
{
    PropertyValue entries(42);
    entries.Append(Entry(1, Vec3(-1, -1, -1), Vec3(1, 1, 1)));
    component->BuildMonitors(entries);
    component->OnEntityMoved(PhysicsTestWorld::Outdoor(3, 1, 40, 40));
    Position where;
    ASSERT_TRUE(system.GetMonitorPosition(component->Records()[0].id, where));
    EXPECT_EQ(where.blockX, 3);
    EXPECT_EQ(where.frame.origin.x, 40.0f);
}

TEST_F(MonitorComponentTest, duplicateRecordIsNotAddedTwice)
{
    const MonitorComponent::Record record{MonitorID::Make(1, 0), 4, true};
    component->AddMonitorRecord(record);
    component->AddMonitorRecord(record);
    EXPECT_EQ(component->Records().size(), 1u);
    // Removal goes by guid, yet the lookup for handle 4 must go with it.
    component->RemoveMonitorRecord(record.id.guid);
    MonitorID key;
    EXPECT_FALSE(component->FindMonitorKey(4, key));
}

// Follows a report along its path: the built monitor has a shadow, the shadow is told of a
// collidable, and the component's contact table records it. The test calls the shadow directly
// where the physics side normally would.
TEST_F(MonitorComponentTest, reportsFromTheServiceReachTheContacts)
{
    PropertyValue entries(42);
    entries.Append(Entry(6, Vec3(-5, -5, -5), Vec3(5, 5, 5)));
    component->BuildMonitors(entries);
    // The immobile kind decides the type half of the contact key, so the lookups below use
    // kWotImmobileEntity with the same instance id.
    WorldEntity* visitor = world.Make(0x200000002, kPhysicsKindImmobile, 7);
    PhysicsTestWorld::Physics(visitor)->currentPosition = PhysicsTestWorld::Outdoor(1, 1, 81, 80);
    const MonitorID id = component->Records()[0].id;
    ShadowMonitor* shadow = ShadowsOfMonitor(id.guid).at(0);
    shadow->OnCollidableAdded(WorldObjectRef::FromEntity(visitor));
    const auto* contact = component->Contacts().FindContact(id.guid, {kWotImmobileEntity, 0x200000002});
    ASSERT_NE(contact, nullptr);
    EXPECT_TRUE(contact->inside);
    shadow->OnCollidableRemoved(WorldObjectRef::FromEntity(visitor));
    // Leaving does not erase the contact. It stays with inside false, and a departure is queued
    // for it.
    EXPECT_FALSE(component->Contacts().FindContact(id.guid, {kWotImmobileEntity, 0x200000002})->inside);
    EXPECT_EQ(component->Contacts().DepartureCount(), 1u);
}

// One filter setup, one visitor and the expected answer, where 1 means the entity is ignored and 0
// means it is let through.
struct FilterCase {
    const char* name;
    bool classOnly;
    bool skipFlagged;
    std::uint32_t mask;
    std::int32_t creationType;
    bool flagged;
    std::uint32_t bits;
    std::uint32_t expected;
};

class EntityMonitorFilterTest : public MonitorComponentTest, public ::testing::WithParamInterface<FilterCase> {};

// The flagged and bits columns become properties 895 and 28 of the visitor, which is where the
// filter finds them.
TEST_P(EntityMonitorFilterTest, decidesWhichEntitiesAreIgnored)
{
    const FilterCase& c = GetParam();
    WorldEntity* visitor = world.Make(0x200000009, kPhysicsKindImmobile, c.creationType);
    world.properties.SetBool(visitor, 895, c.flagged);
    world.properties.SetBits(visitor, 28, c.bits);
    auto* filter = new EntityMonitorFilter(c.classOnly, c.skipFlagged, c.mask);
    EXPECT_EQ(filter->Test(WorldObjectRef::FromEntity(visitor)), c.expected) << c.name;
    // A reference without an entity is ignored whatever the filter's settings, so this is repeated
    // in every case.
    EXPECT_EQ(filter->Test(WorldObjectRef(nullptr, kWotMobileEntity, 0x2000000FF)), 1u) << "no entity";
    filter->Release();
}

// Creation type 7 passes the class check and 3 does not. In the last case 0x6 and the mask 0x4
// share bit 0x4, which is enough to ignore the entity.
INSTANTIATE_TEST_SUITE_P(Cases, EntityMonitorFilterTest,
                         ::testing::Values(FilterCase{"class entity", true, true, 0, 7, false, 0, 0},
                                           FilterCase{"not an entity class", true, true, 0, 3, false, 0, 1},
                                           FilterCase{"flagged", false, true, 0, 3, true, 0, 1},
                                           FilterCase{"flag not checked", false, false, 0, 3, true, 0, 0},
                                           FilterCase{"masked bits", false, false, 0x4, 3, false, 0x6, 1}));

TEST_F(MonitorComponentTest, savedComponentRoundTrips)
{
    PropertyValue entries(42);
    entries.Append(Entry(2, Vec3(), Vec3(1, 1, 1)));
    component->BuildMonitors(entries);
    MemoryArchive out;
    out.InitForWrite();
    component->Serialize(out);
    ASSERT_FALSE(out.IsInError());
    // The reading component never gets an entity, so loading has to restore the built mark, the
    // records and the handle lookup from the archive alone.
    auto* read = new MonitorComponent();
    MemoryArchive in(out.GetWrittenSlice());
    read->Serialize(in);
    ASSERT_FALSE(in.IsInError());
    EXPECT_TRUE(read->IsBuilt());
    ASSERT_EQ(read->Records().size(), 1u);
    MonitorID key;
    EXPECT_TRUE(read->FindMonitorKey(2, key));
    read->Release();
}

// A record count that the remaining bytes cannot hold must end the load with E_FAIL.
TEST(MonitorComponentArchive, recordCountBeyondTheBytesFails)
{
    const std::uint8_t bytes[] = {0, 0, 0, 0, 11, 0, 1, 0, 0xFF, 0xFF, 0, 0};
    auto* read = new MonitorComponent();
    MemoryArchive in(BufferSlice(bytes, sizeof bytes));
    read->Serialize(in);
    EXPECT_EQ(in.GetError(), E_FAIL);
    read->Release();
}

} // namespace
