/*
 * Exercises volume monitors from the description handed to AddMonitor to the enter and leave calls
 * that reach a listener. A monitor belongs to an owning entity's list and is spread over the
 * landblocks its box reaches as shadows; objects reported to a shadow are contained, then covered
 * if the filter takes them, then visible if the cells see each other, and a change in visibility
 * is what the listener hears. Some tests report objects by hand, others let a Bullet world find
 * the overlaps or send shadow changes through a message dispatcher. Much of the state is
 * process-wide, including the monitor tables, services, hooks and message sink, so fixtures and
 * tests put it back when they finish. Further tests check how records, placements and snapshots
 * are archived, damaged input included.
 */
#include "engine/shared/physics/monitor/MonitorSystem.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/stat/StatObject.h"

#include "core/serialize/Archive.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/physics/monitor/RecordingMonitorListener.h"
#include "engine/shared/physics/monitor/ShadowMessages.h"
#include "engine/shared/physics/query/PhysicsQueryService.h"
#include "engine/shared/physics/query/WorldLocationQueries.h"
#include "engine/shared/physics/shape/ShapeDescription.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "engine/shared/physics/world/WorldObjectType.h"
#include "engine/shared/region/LBI.h"
#include "net/message/MessageDispatcher.h"

using physicstest::PhysicsTestWorld;

namespace {

// A filter that lives as a fixture member. Its count starts at one and Release merely lowers it,
// so the reference holders in the system can take and drop it freely without an attempt to delete
// it.
class MaskFilter final : public ObjectFilter {
public:
    explicit MaskFilter(std::uint32_t mask) : mask(mask) {}
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        // Follows the COM rule: a successful query adds a reference for the caller, and a failed
        // one clears the output pointer before it returns the error.
        if (iid == ObjectFilter::InterfaceId || iid == IUnknown::InterfaceId) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override { return --refs; }
    const GUID* GetClassID() override { return &GUID_NULL_ID; }
    void Serialize(Archive&) override {}
    bool CanSerialize(Archive&) override { return false; }
    std::uint32_t GetTypeMask() override { return mask; }
    // Nonzero refuses the object. With the default value of rejected, an object that carries the
    // invalid instance id is refused too.
    std::uint32_t Test(const WorldObjectRef& object) override { return object.instanceID == rejected ? 1 : 0; }
    std::uint32_t mask;
    InstanceID rejected = kInvalidEntityInstanceID;
    std::uint32_t refs = 1;
    static constexpr GUID GUID_NULL_ID{};
};

class MonitorSystemTest : public ::testing::Test {
protected:
    // googletest calls this after the members are built and calls TearDown before they are
    // destroyed, so both resets of the process-wide monitor tables happen while the system object
    // exists.
    void SetUp() override { ResetVolumeMonitorsForTesting(); }
    void TearDown() override { ResetVolumeMonitorsForTesting(); }

    // Writes the position straight into the component and places nothing in a physics world. The
    // entity therefore has no bodies, and a test that wants an overlap has to report it by hand or
    // build a body itself.
    WorldEntity* Place(InstanceID id, const Position& where, std::int32_t kind = kPhysicsKindImmobile)
    {
        WorldEntity* entity = world.Make(id, kind);
        PhysicsTestWorld::Physics(entity)->currentPosition = where;
        return entity;
    }

    // Describes a cube centred on the owner, 10 units wide by default. SetBox also derives the
    // move threshold from the size, so tests that depend on small moves being ignored pass a
    // larger half size.
    MonitorDesc Desc(float half = 5.0f)
    {
        MonitorDesc desc;
        desc.filter = &filter;
        desc.listener = &listener;
        desc.SetBox({Vec3(-half, -half, -half), Vec3(half, half, half)});
        return desc;
    }

    // Looks the shadows up in the process-wide state by the monitor's guid and returns a fresh
    // list, so it has to be called again after a change that may add or remove shadows.
    std::vector<ShadowMonitor*> Shadows(const MonitorID& id) { return ShadowsOfMonitor(id.guid); }

    // Declared before the system, whose shadows hold them until it goes.
    MaskFilter filter{kWotSolidEntityMask};
    MaskFilter immobileOnly{kWotImmobileEntity};
    RecordingMonitorListener listener;
    RecordingMonitorListener other;
    PhysicsTestWorld world;
    MonitorSystem system;
};

// The threshold is a plain distance while the expected value is its square, so a threshold of 5
// goes with an expected 25.
struct ThresholdCase {
    MonitorBox box;
    float threshold; // < 0: none given
    float expected;
};

class MonitorDescThreshold : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(MonitorDescThreshold, followsTheBoxUnlessGiven)
{
    const ThresholdCase& c = GetParam();
    MonitorDesc desc;
    // An explicit threshold is set before the box on purpose: the SetBox that follows must not
    // replace it with a derived one.
    if (c.threshold >= 0) desc.SetThreshold(c.threshold);
    desc.SetBox(c.box);
    EXPECT_FLOAT_EQ(desc.squaredMoveThreshold, c.expected);
}

// A cube of side 30 gives 10 squared, which fits a third of the side. Side 90 would give 30 by the
// same rule but is held at 12, hence 144. An empty box still gets a small positive threshold, and
// a given threshold of 5 wins over the 10 that its box would yield.
INSTANTIATE_TEST_SUITE_P(Boxes, MonitorDescThreshold,
                         ::testing::Values(ThresholdCase{{Vec3(0, 0, 0), Vec3(30, 30, 30)}, -1, 100.0f},
                                           ThresholdCase{{Vec3(0, 0, 0), Vec3(90, 90, 90)}, -1, 144.0f},
                                           ThresholdCase{{Vec3(0, 0, 0), Vec3(0, 0, 0)}, -1, 0.0002f},
                                           ThresholdCase{{Vec3(0, 0, 0), Vec3(30, 30, 30)}, 5, 25.0f}));

TEST(MonitorDesc, defaultsFollowTheOwnerWithTwelveUnits)
{
    MonitorDesc desc;
    EXPECT_TRUE(desc.followOwner);
    // This is 12 squared, the same ceiling that large boxes run into.
    EXPECT_FLOAT_EQ(desc.squaredMoveThreshold, 144.0f);
    EXPECT_FALSE(desc.filter);
    EXPECT_EQ(desc.box, MonitorBox{});
}

TEST_F(MonitorSystemTest, refusesInvalidBoxesAndMissingInterfaces)
{
    WorldEntity* owner = Place(0x200000001, PhysicsTestWorld::Outdoor(1, 1, 80, 80));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Three ways for a box to be invalid: a coordinate that is not a number, an infinite one, and
    // a minimum greater than its maximum on one axis.
    const MonitorBox bad[] = {
        {Vec3(nan, 0, 0), Vec3(1, 1, 1)}, {Vec3(0, 0, 0), Vec3(inf, 1, 1)}, {Vec3(2, 0, 0), Vec3(1, 1, 1)}};
    for (const MonitorBox& box : bad) {
        MonitorDesc desc = Desc();
        // The box is assigned directly and not through SetBox, so what is tested is the check made
        // by AddMonitor itself.
        desc.box = box;
        MonitorID id;
        EXPECT_EQ(system.AddMonitor(owner, desc, id), MonitorSystem::kInvalid);
    }
    MonitorDesc noListener = Desc();
    noListener.listener.Reset();
    MonitorID id;
    EXPECT_EQ(system.AddMonitor(owner, noListener, id), MonitorSystem::kInvalid);
    // A refused call leaves no half-made monitor behind.
    EXPECT_EQ(system.GetMonitorCount(), 0u);
    MonitorID good;
    EXPECT_EQ(system.AddMonitor(owner, Desc(), good), MonitorSystem::kDone);
    // The same check guards a later change of box, here with the inverted one on a monitor that
    // was accepted.
    EXPECT_EQ(system.SetMonitorBox(owner, good, bad[2]), MonitorSystem::kInvalid);
}

// The owner stands at x 158 and the box reaches 5 units each way, from 153 to 163. That crosses
// the landblock edge at 160, so the monitor gets one shadow on each side.
TEST_F(MonitorSystemTest, twoCellVolumeAnnouncesOnceAndLeavesWithTheLastShadow)
{
    WorldEntity* owner = Place(0x200000001, PhysicsTestWorld::Outdoor(1, 1, 158, 80));
    WorldEntity* object = Place(0x200000002, PhysicsTestWorld::Outdoor(1, 1, 159, 80));
    MonitorID id;
    ASSERT_EQ(system.AddMonitor(owner, Desc(), id), MonitorSystem::kDone);
    auto shadows = Shadows(id);
    ASSERT_EQ(shadows.size(), 2u);
    EXPECT_EQ(system.GetShadowMonitorCount(), 2u);
    // Every cell is declared to see every other, so that this test depends on the counting of
    // shadows and not on cell data.
    for (ShadowMonitor* s : shadows)
        s->SetNeighbourhood([](const CellLocation&, const CellLocation&) { return true; });

    const WorldObjectRef ref = WorldObjectRef::FromEntity(object);
    shadows[0]->OnCollidableAdded(ref);
    shadows[1]->OnCollidableAdded(ref);
    // Both shadows report the object but the listener hears a single enter, because the monitor
    // already sees the object when the second report arrives. The log prints ids in decimal:
    // 0x200000002 is 8589934594.
    EXPECT_EQ(listener.log, std::vector<std::string>{"enter 8589934594 r1"});
    const std::string dump = system.DumpMonitors(object).CStr();
    // The number in brackets is how many of the monitor's shadows see the object, here two for the
    // one monitor listed.
    EXPECT_NE(dump.find("Monitors visible to object 0x0000000200000002:\n  0 (2). " + std::string(id.Format().CStr())),
              std::string::npos);

    std::vector<InstanceID> seen;
    ASSERT_TRUE(system.GetVisibleObjects(id, seen));
    EXPECT_EQ(seen, std::vector<InstanceID>{0x200000002});
    std::vector<WorldEntity*> entities;
    ASSERT_TRUE(system.GetVisibleEntities(id, entities));
    EXPECT_EQ(entities, std::vector<WorldEntity*>{object});
    // Who sees the object, by its entity or its reference: the one monitor, seen twice.
    ASSERT_EQ(1u, system.GetMonitorsSeeingEntity(object).Size());
    EXPECT_EQ(2, system.GetMonitorsSeeingEntity(object).Entries()[0].count);
    std::vector<MonitorListEntry> copied;
    EXPECT_TRUE(system.CopyMonitorsSeeingEntity(object, copied));
    // The copying calls append to the list they are given. The entity and its reference each find
    // the one monitor, which makes two equal entries in all.
    EXPECT_TRUE(system.CopyMonitorsSeeingObject(ref, copied));
    ASSERT_EQ(2u, copied.size());
    EXPECT_EQ(id.guid, copied[0].id.guid);
    EXPECT_EQ(id.guid, copied[1].id.guid);
    EXPECT_TRUE(system.GetMonitorsSeeingEntity(nullptr).Empty());
    // A default id belongs to no monitor, and that is reported as a failure and not as an empty
    // result.
    EXPECT_FALSE(system.GetVisibleEntities(MonitorID(), entities));

    shadows[0]->OnCollidableRemoved(ref);
    // The object is still seen through the second shadow, so the log keeps its single enter. The
    // leave comes when the last shadow lets go.
    EXPECT_EQ(listener.log.size(), 1u);
    shadows[1]->OnCollidableRemoved(ref);
    EXPECT_EQ(listener.log.back(), "leave 8589934594 r1");
    EXPECT_TRUE(GetVolumeMonitorState().containing.Get(object->instanceID).Empty());
}

TEST_F(MonitorSystemTest, theResidentCountsArePublishedAsNamedCounters)
{
    // The stat registry is process-wide as well. Without this reset, counters registered elsewhere
    // would upset the count of two expected below.
    StatRegistry::ResetForTesting();
    RegisterMonitorCounters();
    RegisterMonitorCounters(); // a second registration leaves the first counters serving
    ASSERT_EQ(StatRegistry::Get()->GetCount(), 2u);
    // The box crosses a landblock edge, which gives one monitor and two shadows. As the two values
    // differ, counters that were swapped would be noticed.
    WorldEntity* owner = Place(0x200000001, PhysicsTestWorld::Outdoor(1, 1, 158, 80));
    MonitorID id;
    ASSERT_EQ(system.AddMonitor(owner, Desc(), id), MonitorSystem::kDone);
    for (const auto& [name, expected] : {std::pair{"Monitor_ResidentMonitors_Counter", system.GetMonitorCount()},
                                         std::pair{"Monitor_ResidentShadowMonitors_Counter", system.GetShadowMonitorCount()}}) {
        StatObject* counter = FindStatObject(RefWString::FromAnsi(name));
        ASSERT_NE(counter, nullptr) << name;
        EXPECT_EQ(counter->GetValue(), expected) << name;
        // Guards against a comparison of zero with zero, which would pass even if the counters
        // were dead.
        EXPECT_GT(expected, 0u) << name;
        // The lookup handed out a reference, and this gives it back.
        counter->Release();
    }
    StatRegistry::ResetForTesting();
}

TEST_F(MonitorSystemTest, objectOutsideTheFilterMaskIsOnlyContained)
{
    WorldEntity* owner = Place(0x200000001, PhysicsTestWorld::Outdoor(1, 1, 80, 80));
    WorldEntity* object = Place(0x200000002, PhysicsTestWorld::Outdoor(1, 1, 81, 80), kPhysicsKindMobile);
    // The mask takes immobile entities while the object is mobile. The shadow still contains it,
    // but it gets no further, so it is neither covered nor visible and the listener hears nothing.
    filter.mask = kWotImmobileEntity;
    MonitorID id;
    ASSERT_EQ(system.AddMonitor(owner, Desc(), id), MonitorSystem::kDone);
    Shadows(id).front()->OnCollidableAdded(WorldObjectRef::FromEntity(object));
    const std::string dump = system.DumpMonitors(object).CStr();
    // The first search expects no match: the containing section must not say NONE, since the
    // object does lie in the monitor. The other two sections must say it.
    EXPECT_EQ(dump.find("Monitors containing object 0x0000000200000002:\nNONE"), std::string::npos);
    EXPECT_NE(dump.find("Monitors covering object 0x0000000200000002:\nNONE\n\n"), std::string::npos);
    EXPECT_NE(dump.find("Monitors visible to object 0x0000000200000002:\nNONE\n\n"), std::string::npos);
    EXPECT_TRUE(listener.log.empty());
}

// Fixes the whole text of the dump, including the order of the three sections and the blank line
// after each. The searches in the tests above rely on this format.
TEST_F(MonitorSystemTest, objectWithoutMonitorsDumpsNoneThreeTimes)
{
    WorldEntity* object = Place(0x200000002, PhysicsTestWorld::Outdoor(1, 1, 81, 80));
    EXPECT_EQ(std::string(system.DumpMonitors(object).CStr()),
              "Monitors containing object 0x0000000200000002:\nNONE\n\n"
              "Monitors covering object 0x0000000200000002:\nNONE\n\n"
              "Monitors visible to object 0x0000000200000002:\nNONE\n\n");
}

TEST_F(MonitorSystemTest, smallMoveInsideTheCellChangesNothing)
{
    WorldEntity* owner = Place(0x200000001, PhysicsTestWorld::Outdoor(1, 1, 80, 80));
    MonitorID id;
    // The box is a cube of side 40, from 60 to 100 around the owner, and its threshold is 144
    // squared units. The move by 5 comes to 25 and is ignored, which leaves the list's version
    // alone.
    ASSERT_EQ(system.AddMonitor(owner, Desc(20.0f), id), MonitorSystem::kDone);
    const std::uint32_t version = system.FindList(owner->instanceID)->version;
    EXPECT_EQ(system.MoveMonitor(owner, id, PhysicsTestWorld::Outdoor(1, 1, 85, 80)), MonitorSystem::kDone);
    EXPECT_EQ(system.FindList(owner->instanceID)->version, version);
    // The move from 80 to 150 is far beyond the threshold. The box then spans 130 to 170 and
    // crosses the edge at 160, which raises the version and brings a second shadow.
    EXPECT_EQ(system.MoveMonitor(owner, id, PhysicsTestWorld::Outdoor(1, 1, 150, 80)), MonitorSystem::kDone);
    EXPECT_GT(system.FindList(owner->instanceID)->version, version);
    EXPECT_EQ(Shadows(id).size(), 2u);
}

TEST_F(MonitorSystemTest, moveFromInsideAnEnterCallbackIsPostedAndRunsLater)
{
    WorldEntity* owner = Place(0x200000001, PhysicsTestWorld::Outdoor(1, 1, 80, 80));
    WorldEntity* object = Place(0x200000002, PhysicsTestWorld::Outdoor(1, 1, 81, 80));
    MonitorID id;
    ASSERT_EQ(system.AddMonitor(owner, Desc(), id), MonitorSystem::kDone);
    // The starting value 99 is a marker, so that a callback that did not run cannot pass for one
    // that returned a real result.
    std::uint32_t result = 99;
    listener.onEnter = [&] { result = system.MoveMonitor(owner, id, PhysicsTestWorld::Outdoor(2, 1, 80, 80)); };
    Shadows(id).front()->OnCollidableAdded(WorldObjectRef::FromEntity(object));
    EXPECT_EQ(result, MonitorSystem::kPosted);
    Position where;
    ASSERT_TRUE(system.GetMonitorPosition(id, where));
    // Until the posted work runs, the monitor keeps its old position. Applying the move at once
    // would change the shadows while one of them is still reporting the object.
    EXPECT_EQ(where.blockX, 1);
    system.RunPostedWork();
    ASSERT_TRUE(system.GetMonitorPosition(id, where));
    EXPECT_EQ(where.blockX, 2);
    // The move into the next landblock leaves nothing behind: the shadow in block 1 is gone and
    // the one in block 2 is the only one.
    ASSERT_EQ(Shadows(id).size(), 1u);
    EXPECT_EQ(Shadows(id).front()->GetCell().blockX, 2);
}

TEST_F(MonitorSystemTest, filterReplacedFromInsideACallbackIsPostedThenDropsMobiles)
{
    WorldEntity* owner = Place(0x200000001, PhysicsTestWorld::Outdoor(1, 1, 80, 80));
    WorldEntity* mobile = Place(0x200000002, PhysicsTestWorld::Outdoor(1, 1, 81, 80), kPhysicsKindMobile);
    MonitorID id;
    ASSERT_EQ(system.AddMonitor(owner, Desc(), id), MonitorSystem::kDone);
    std::uint32_t result = 99;
    listener.onEnter = [&] { result = system.SetMonitorFilter(owner, id, &immobileOnly); };
    Shadows(id).front()->OnCollidableAdded(WorldObjectRef::FromEntity(mobile));
    EXPECT_EQ(result, MonitorSystem::kPosted);
    // Cleared before the posted work runs, so that an enter raised by that work could not call
    // back and post another filter change.
    listener.onEnter = nullptr;
    system.RunPostedWork();
    // The leave caused by a new filter carries 3, where an object that simply goes out of a
    // monitor gives 1, so a listener can tell the two apart.
    EXPECT_EQ(listener.log, (std::vector<std::string>{"enter 8589934594 r1", "leave 8589934594 r3"}));
    // The mobile has not moved. It is still inside the shadow, and only its acceptance by the
    // filter has ended.
    EXPECT_TRUE(Shadows(id).front()->Contains(mobile->instanceID));
    EXPECT_FALSE(Shadows(id).front()->Covers(mobile->instanceID));
}

TEST_F(MonitorSystemTest, endObjectChangeAnnouncesOnlyTheNetDifferences)
{
    WorldEntity* owner = Place(0x200000001, PhysicsTestWorld::Outdoor(1, 1, 80, 80));
    WorldEntity* object = Place(0x200000002, PhysicsTestWorld::Outdoor(1, 1, 81, 80));
    MonitorID a;
    MonitorID b;
    ASSERT_EQ(system.AddMonitor(owner, Desc(), a), MonitorSystem::kDone);
    MonitorDesc second = Desc();
    second.listener = &other;
    ASSERT_EQ(system.AddMonitor(owner, second, b), MonitorSystem::kDone);
    const WorldObjectRef ref = WorldObjectRef::FromEntity(object);
    Shadows(a).front()->OnCollidableAdded(ref);
    // The enter from the setup is wiped, so that the rest of the test sees only what the change
    // itself announces.
    listener.log.clear();

    system.BeginObjectChange(object);
    system.BeginObjectChange(object); // the first snapshot stays
    // Inside the change, the first monitor loses the object and gets it back, which comes to
    // nothing. The second gains it, and that is the one difference left to announce at the end.
    Shadows(a).front()->OnCollidableRemoved(ref);
    Shadows(a).front()->OnCollidableAdded(ref);
    Shadows(b).front()->OnCollidableAdded(ref);
    EXPECT_TRUE(listener.log.empty());
    EXPECT_TRUE(other.log.empty());
    // One End closes the change even though Begin was called twice, so the calls do not nest.
    system.EndObjectChange(object);
    EXPECT_TRUE(listener.log.empty());
    EXPECT_EQ(other.log, std::vector<std::string>{"enter 8589934594 r1"});
}

TEST_F(MonitorSystemTest, monitorThatLostItsShadowsIsToldThroughTheSnapshot)
{
    WorldEntity* owner = Place(0x200000001, PhysicsTestWorld::Outdoor(1, 1, 80, 80));
    WorldEntity* object = Place(0x200000002, PhysicsTestWorld::Outdoor(1, 1, 81, 80));
    MonitorID a;
    ASSERT_EQ(system.AddMonitor(owner, Desc(), a), MonitorSystem::kDone);
    Shadows(a).front()->OnCollidableAdded(WorldObjectRef::FromEntity(object));
    system.BeginObjectChange(object);
    ASSERT_EQ(system.RemoveMonitor(owner, a), MonitorSystem::kDone);
    EXPECT_TRUE(Shadows(a).empty());
    // The live list of monitors that see the object is erased by hand. The snapshot taken by
    // BeginObjectChange is then the remaining record that this monitor saw it, and the leave has
    // to come from there.
    GetVolumeMonitorState().visible.Erase(object->instanceID);
    system.EndObjectChange(object);
    EXPECT_EQ(listener.log.back(), "leave 8589934594 r1");
    // A monitor that is already gone is reported as not found, so removing twice does no harm and
    // can be told from a first removal.
    EXPECT_EQ(system.RemoveMonitor(owner, a), MonitorSystem::kNotFound);
}

TEST_F(MonitorSystemTest, keysSelectMonitorsToFindAndRemove)
{
    WorldEntity* owner = Place(0x200000001, PhysicsTestWorld::Outdoor(1, 1, 80, 80));
    MonitorID ids[3];
    const std::uint64_t keys[3] = {7, 7, 9};
    for (int i = 0; i < 3; ++i) {
        MonitorDesc desc = Desc();
        desc.monitorKey = keys[i];
        ASSERT_EQ(system.AddMonitor(owner, desc, ids[i]), MonitorSystem::kDone);
    }
    MonitorID found;
    MonitorDesc desc;
    ASSERT_TRUE(system.FindMonitorByKey(owner, 7, found, desc));
    // Two monitors share key 7, and the lookup returns the one added later.
    EXPECT_EQ(found.guid, ids[1].guid);
    // The result is 0 although two of the three monitors go, so it must not be read as the number
    // removed.
    EXPECT_EQ(system.RemoveMonitorsByKey(owner, 7), 0u);
    EXPECT_EQ(system.GetMonitorCount(), 1u);
    EXPECT_FALSE(system.FindMonitorByKey(owner, 7, found, desc));
    EXPECT_TRUE(system.FindMonitorByKey(owner, 9, found, desc));
}

// Works on a cell world by itself, without a MonitorSystem call, so the stamps can be chosen
// freely. A stamp orders the changes made to a shadow, which lets the cell ignore one that arrives
// late.
TEST_F(MonitorSystemTest, cellWorldDropsStaleRemovalsUnlessForced)
{
    MonitorCellWorld cell(PhysicsTestWorld::Outdoor(1, 1, 0, 0));
    MonitorDesc desc = Desc();
    const MonitorID id = MonitorID::Make(1, 0);
    ASSERT_NE(cell.AddShadow(id, desc, PhysicsTestWorld::Outdoor(1, 1, 0, 0), 5), nullptr);
    // The question is whether the cell's own stamp is ahead of the one given: the stored 5 is
    // newer than 4 and not newer than 6.
    EXPECT_TRUE(cell.IsStampNewer(id.guid, 4));
    EXPECT_FALSE(cell.IsStampNewer(id.guid, 6));
    // Serial order across the wrap: 0 follows 0xFFFFFFFF.
    EXPECT_TRUE(IsSerialNewer(0, 0xFFFFFFFFu));
    // The order is decided by the wrapped difference: 0 - 0xFFFFFFFF is 1 in 32-bit arithmetic, a
    // small step forward. A plain comparison would get both of these lines wrong.
    EXPECT_FALSE(IsSerialNewer(0xFFFFFFFFu, 0));
    // A second add only refreshes the stamp.
    ShadowMonitor* shadow = cell.FindShadow(id.guid);
    EXPECT_EQ(cell.AddShadow(id, desc, PhysicsTestWorld::Outdoor(1, 1, 0, 0), 6), shadow);
    EXPECT_EQ(shadow->GetStamp(), 6u);
    // The cell remembers the stamp of the removal after the shadow has gone, which is how the
    // older add below can be recognised.
    cell.RemoveShadow(id.guid, 7);
    EXPECT_EQ(cell.FindShadow(id.guid), nullptr);
    // An add older than the removal does not bring the shadow back.
    EXPECT_EQ(cell.AddShadow(id, desc, PhysicsTestWorld::Outdoor(1, 1, 0, 0), 6), nullptr);
}

namespace {
// The hook's lambda captures nothing, so it leaves its findings here. The test clears the list
// first, as it outlives a single run.
std::vector<CellLocation> g_heldCells;
} // namespace

TEST_F(MonitorSystemTest, aNewShadowOfACellHoldingMonitorAsksForItsLandblockOnce)
{
    g_heldCells.clear();
    SetShadowHoldHook([](const CellLocation& cell) { g_heldCells.push_back(cell); });
    MonitorCellWorld cell(PhysicsTestWorld::Outdoor(1, 1, 0, 0));
    MonitorDesc plain = Desc();
    ASSERT_NE(cell.AddShadow(MonitorID::Make(1, 0), plain, PhysicsTestWorld::Outdoor(1, 1, 0, 0), 1), nullptr);
    EXPECT_TRUE(g_heldCells.empty()) << "a monitor that does not hold its cells";

    MonitorDesc holding = Desc();
    // Holding cells is a choice made in the description. The first monitor leaves it off, and so
    // its new shadow does not call the hook.
    holding.holdCells = true;
    const MonitorID id = MonitorID::Make(1, 1);
    ASSERT_NE(cell.AddShadow(id, holding, PhysicsTestWorld::Outdoor(1, 1, 0, 0), 1), nullptr);
    ASSERT_EQ(1u, g_heldCells.size());
    EXPECT_EQ(1, g_heldCells[0].blockX);
    // The newer stamp 2 refreshes the shadow that exists. Since no shadow is created, the hook is
    // not called a second time.
    cell.AddShadow(id, holding, PhysicsTestWorld::Outdoor(1, 1, 0, 0), 2);
    EXPECT_EQ(1u, g_heldCells.size()) << "a shadow placed before asks no more";
    // The hook is shared by the process and would otherwise go on firing in later tests.
    SetShadowHoldHook(nullptr);
}

TEST_F(MonitorSystemTest, cellLoadedLateReceivesTheShadow)
{
    WorldEntity* owner = Place(0x200000001, PhysicsTestWorld::Outdoor(1, 1, 80, 80));
    bool loaded = false;
    // The test reads the local flag by reference, so the same monitor can be looked at before and
    // after its landblock counts as loaded.
    system.SetCellLoadedTest([&](const CellLocation&) { return loaded; });
    MonitorID id;
    // Adding succeeds with no cell loaded. The monitor is kept, and its shadow waits until the
    // cell arrives.
    ASSERT_EQ(system.AddMonitor(owner, Desc(), id), MonitorSystem::kDone);
    EXPECT_TRUE(Shadows(id).empty());
    loaded = true;
    // Block (5, 5) is not touched by the monitor, so its loading places nothing even though the
    // flag now reports cells as loaded.
    system.OnCellLoaded(PhysicsTestWorld::Outdoor(5, 5, 0, 0));
    EXPECT_TRUE(Shadows(id).empty());
    const std::uint32_t version = system.FindList(owner->instanceID)->version;
    system.OnCellLoaded(PhysicsTestWorld::Outdoor(1, 1, 0, 0));
    EXPECT_EQ(Shadows(id).size(), 1u);
    // Placing the late shadow takes a new version, which gives it a stamp newer than what went
    // before.
    EXPECT_EQ(system.FindList(owner->instanceID)->version, version + 1);
}

TEST_F(MonitorSystemTest, removeObjectFromMonitorsForgetsSilently)
{
    WorldEntity* owner = Place(0x200000001, PhysicsTestWorld::Outdoor(1, 1, 80, 80));
    WorldEntity* object = Place(0x200000002, PhysicsTestWorld::Outdoor(1, 1, 81, 80));
    MonitorID id;
    ASSERT_EQ(system.AddMonitor(owner, Desc(), id), MonitorSystem::kDone);
    Shadows(id).front()->OnCollidableAdded(WorldObjectRef::FromEntity(object));
    system.RemoveObjectFromMonitors(object);
    EXPECT_FALSE(Shadows(id).front()->Contains(object->instanceID));
    EXPECT_TRUE(system.GetMonitorsSeeingObject(object->instanceID).Empty());
    // The one entry is the enter from the setup. The object is forgotten by the shadow and by the
    // visibility table, with no leave to the listener.
    EXPECT_EQ(listener.log.size(), 1u);
}

TEST(MonitorCells, sortedDifferencesSplitEnteredLeftAndKept)
{
    const auto cell = [](int bx) { return CellLocation(PhysicsTestWorld::Outdoor(bx, 1, 0, 0)); };
    MonitorCellChanges changes;
    // Both lists have to be sorted already. Blocks 1, 2, 3 against 2, 3, 4 leave 4 as entered, 1
    // as left, and 2 and 3 as kept.
    DiffSortedCells({cell(1), cell(2), cell(3)}, {cell(2), cell(3), cell(4)}, changes);
    ASSERT_EQ(changes.entered.size(), 1u);
    EXPECT_EQ(changes.entered[0].blockX, 4);
    ASSERT_EQ(changes.left.size(), 1u);
    EXPECT_EQ(changes.left[0].blockX, 1);
    EXPECT_EQ(changes.kept.size(), 2u);
}

struct SnapshotCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::uint32_t flags;
};

class MonitorSnapshotArchive : public ::testing::TestWithParam<SnapshotCase> {};

// Damage is reported through the archive's error state, and the snapshot must stay empty, with no
// entries kept from a read that failed.
TEST_P(MonitorSnapshotArchive, refusesDamagedTables)
{
    const SnapshotCase& c = GetParam();
    MemoryArchive archive(BufferSlice(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size())));
    archive.SetFlags(c.flags);
    MonitorSnapshot snapshot;
    snapshot.Serialize(archive);
    EXPECT_EQ(archive.GetError(), E_FAIL) << c.name;
    EXPECT_TRUE(snapshot.Entries().empty());
}

// The names state the damage: a bad index, a table too large to accept from the network, and an
// entry count greater than the data left. The second case also sets a flag on the archive, because
// that refusal depends on where the data comes from.
INSTANTIATE_TEST_SUITE_P(Cases, MonitorSnapshotArchive,
                         ::testing::Values(SnapshotCase{"index 23", {23, 0}, 0},
                                           SnapshotCase{"large table from the network", {13, 0}, 0x800},
                                           SnapshotCase{"count beyond the bytes", {0, 40, 1, 2}, 0}));

// Builds a record in which the handle, both cell lists and the holdCells switch differ from their
// defaults, so that a field lost in the archive shows up. The box reaches 2 units around (80, 80),
// which puts the world box's x between 78 and 82.
MonitorRecord SampleRecord()
{
    MonitorDesc desc;
    desc.SetBox({Vec3(-2, -2, -2), Vec3(2, 2, 2)});
    desc.holdCells = true;
    MonitorRecord record;
    record.id.guid = MakeGuid(0x11223344, 0x5566, 0x7788, 0x99AA, 0xBBCCDDEEFF00ull);
    record.id.key = 7;
    record.debugHandle = MakeGuid(1, 2, 3, 4, 5);
    record.desc = desc;
    record.localBox = desc.box;
    record.SetPosition(PhysicsTestWorld::Outdoor(1, 1, 80, 80));
    record.covered = {PhysicsTestWorld::Outdoor(1, 1, 80, 80), PhysicsTestWorld::Outdoor(1, 2, 80, 80)};
    record.exclusion = {PhysicsTestWorld::Outdoor(1, 2, 80, 80)};
    return record;
}

TEST(MonitorRecordArchive, roundTripsEveryFieldAndRefusesADamagedCellCount)
{
    MonitorRecord written = SampleRecord();
    MemoryArchive out;
    ASSERT_TRUE(out.InitForWrite());
    written.Serialize(out);
    ASSERT_FALSE(out.IsInError());
    MemoryArchive in(out.GetWrittenSlice());
    MonitorRecord read;
    read.Serialize(in);
    ASSERT_FALSE(in.IsInError());
    EXPECT_EQ(read.id.guid, written.id.guid);
    EXPECT_EQ(read.debugHandle, written.debugHandle);
    EXPECT_EQ(read.worldBox, written.worldBox);
    EXPECT_EQ(read.localBox, written.localBox);
    EXPECT_TRUE(read.desc.holdCells);
    EXPECT_EQ(read.position.frame.origin, written.position.frame.origin);
    ASSERT_EQ(read.covered.size(), 2u);
    EXPECT_TRUE(read.covered[1].SameFields(written.covered[1]));
    ASSERT_EQ(read.exclusion.size(), 1u);
    // Nothing may be left over, otherwise writer and reader would disagree on the length and
    // whatever follows a record would be misread.
    EXPECT_EQ(in.GetBytesLeft(), 0u);

    // The exclusion list's count is the last word but one of its list; claim far more cells.
    std::vector<std::uint8_t> bytes(out.GetWrittenSlice().GetData(),
                                    out.GetWrittenSlice().GetData() + out.GetWrittenSlice().GetLength());
    // One cell is written to a scratch archive just to measure its packed size. The record ends
    // with the exclusion list, a four-byte count and one cell, so the count starts at the total
    // size minus that cell and minus 4.
    MemoryArchive probe;
    ASSERT_TRUE(probe.InitForWrite());
    CellLocation cell = written.exclusion[0];
    cell.SerializeCompact(probe);
    const std::size_t countAt = bytes.size() - probe.GetWrittenSlice().GetLength() - 4;
    // Changes the third byte of the count. With the low byte first, 1 turns into 0x007F0001, a
    // claim of 8,323,073 cells where the data holds one.
    bytes[countAt + 2] = 0x7F;
    MemoryArchive damaged(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    MonitorRecord untouched;
    untouched.Serialize(damaged);
    EXPECT_EQ(damaged.GetError(), E_FAIL);
    // The covered cells come before the damaged count and are intact in the data. They are still
    // absent here, so a record takes over what it read only once the whole read has succeeded.
    EXPECT_TRUE(untouched.covered.empty()) << "a failed read changes nothing";
    EXPECT_TRUE(untouched.debugHandle.IsNull());
}

TEST(ShadowPlacementArchive, isBuiltFromTheRecordAndRoundTrips)
{
    const MonitorRecord record = SampleRecord();
    // The placement is made for the second covered cell with stamp 9. At this point the cell box
    // is still a plain copy of the world box and the cell position has a default frame; neither
    // has been converted to the cell's own coordinates.
    const ShadowPlacement placement(record, 9, record.covered[1]);
    EXPECT_EQ(placement.placedBox, record.worldBox);
    EXPECT_EQ(placement.cellBox, record.worldBox);
    EXPECT_EQ(placement.cellPosition.frame, Frame());
    EXPECT_TRUE(placement.cellPosition.SameFields(record.covered[1]));
    MemoryArchive out;
    ASSERT_TRUE(out.InitForWrite());
    // Serialize is not a const method, so the constant placement is copied before it is written.
    ShadowPlacement written = placement;
    written.Serialize(out);
    ASSERT_FALSE(out.IsInError());
    MemoryArchive in(out.GetWrittenSlice());
    ShadowPlacement read;
    read.Serialize(in);
    ASSERT_FALSE(in.IsInError());
    EXPECT_EQ(read.id.guid, record.id.guid);
    EXPECT_EQ(read.stamp, 9u);
    EXPECT_EQ(read.placedBox, record.worldBox);
    EXPECT_TRUE(read.cellPosition.SameFields(record.covered[1]));
    EXPECT_EQ(read.monitorPosition.frame.origin, record.position.frame.origin);
    EXPECT_EQ(in.GetBytesLeft(), 0u);
}

// The drawing callbacks capture nothing and record their calls here, in order.
std::vector<std::string> g_drawLog;

TEST(MonitorRecordDrawing, copiesShareTheDrawingAndRemovingItZeroesTheHandle)
{
    g_drawLog.clear();
    // The handle is numbered by the length of the log after the entry is added, so a handle's
    // number tells which log entry drew it.
    SetMonitorBoxDrawing({[](const CellLocation&, const MonitorBox& box, GUID& handle) {
                              g_drawLog.push_back("draw " + std::to_string(static_cast<int>(box.maximum.x)));
                              handle = MakeGuid(static_cast<std::uint32_t>(g_drawLog.size()), 0, 0, 0, 0);
                              return true;
                          },
                          [](const GUID& handle) { g_drawLog.push_back("remove " + std::to_string(handle.Data1)); }});
    MonitorRecord record = SampleRecord();
    // The sample record comes with a handle set, which would count as a box already drawn.
    record.debugHandle = GUID{};
    record.RedrawDebugBoxIfPresent();
    EXPECT_TRUE(g_drawLog.empty()) << "nothing to redraw";
    record.DrawDebugBoxIfAbsent();
    record.DrawDebugBoxIfAbsent();
    // Two requests give one drawing, since the second finds the handle set. The logged 82 is the
    // box's greatest x, 80 + 2.
    ASSERT_EQ(g_drawLog, (std::vector<std::string>{"draw 82"}));
    const MonitorRecord copy = record;
    EXPECT_EQ(copy.debugHandle, record.debugHandle);
    record.RedrawDebugBoxIfPresent();
    // A redraw removes the old box before it draws the new one. Making the copy added no entry: it
    // merely took over the handle's value.
    EXPECT_EQ(g_drawLog, (std::vector<std::string>{"draw 82", "remove 1", "draw 82"}));
    record.RemoveDebugBox();
    EXPECT_FALSE(record.HasDebugBox());
    record.RemoveDebugBox();
    // The redraw was the third log entry, so its handle is 3. The second call to RemoveDebugBox
    // finds the handle cleared and logs nothing, which keeps the total at 4.
    EXPECT_EQ(g_drawLog.back(), "remove 3");
    EXPECT_EQ(g_drawLog.size(), 4u);
    // Takes the callbacks out again, as they are shared by the whole process.
    SetMonitorBoxDrawing({});
}

TEST(MonitorSnapshotArchive, emptySnapshotRoundTrips)
{
    MemoryArchive out;
    ASSERT_TRUE(out.InitForWrite());
    MonitorSnapshot written;
    written.Serialize(out);
    ASSERT_FALSE(out.IsInError());
    MemoryArchive in(out.GetWrittenSlice());
    MonitorSnapshot read;
    read.Serialize(in);
    EXPECT_FALSE(in.IsInError());
    // A table with no entries still has buckets, and 23 is the count an empty one reads back with.
    EXPECT_EQ(read.BucketCount(), 23u);
}

} // namespace

namespace {

// Monitors with the landblock's physics loaded: each shadow stands in the kit world as a box
// phantom over its cell box.
class MonitorKitWorldTest : public MonitorSystemTest {
protected:
    // The system is made the shared service so that landblock worlds created in a test can reach
    // its shadows. TearDown undoes the steps in reverse, while the system is still alive.
    void SetUp() override
    {
        MonitorSystemTest::SetUp();
        RegisterPhysicsSystemService();
        MonitorSystem::SetService(&system);
    }
    void TearDown() override
    {
        MonitorSystem::SetService(nullptr);
        UnregisterPhysicsSystemService();
        MonitorSystemTest::TearDown();
    }
    // Names the same landblock, (1, 1), in which the tests place their owners. A world created for
    // it is therefore the one that their shadows join.
    static CellLocation Landblock()
    {
        CellLocation block;
        block.region = 1;
        block.blockX = 1;
        block.blockY = 1;
        block.cell = CellOutside;
        return block;
    }
};

TEST_F(MonitorKitWorldTest, aShadowStandsInItsLandblocksKitWorldAndFollowsItsBox)
{
    // This local hides the fixture's member of the same name. Place still uses the member, so
    // entities come from there and kit objects go into this one.
    PhysicsWorld world(Landblock(), platform::physkit::KitBackEnd::Null);
    const std::size_t before = world.GetKitWorld()->GetObjectCount();
    WorldEntity* owner = Place(0x200000001, PhysicsTestWorld::Outdoor(1, 1, 80, 80));
    MonitorID id;
    ASSERT_EQ(system.AddMonitor(owner, Desc(), id), MonitorSystem::kDone);
    ASSERT_EQ(Shadows(id).size(), 1u);
    ShadowMonitor* shadow = Shadows(id)[0];
    ASSERT_TRUE(shadow->IsInKitWorld());
    platform::physkit::KitPhantom* phantom = shadow->GetKitPhantom();
    EXPECT_EQ(phantom->GetWorld(), world.GetKitWorld());
    EXPECT_EQ(ReadKitProperty(*phantom, kKitPropertyType), kWotMonitor);
    // The owner is at (80, 80, 0) and the box reaches 5 units each way, which gives 75 to 85
    // across and -5 to 5 in height.
    EXPECT_EQ(shadow->GetCellBox(), (MonitorBox{Vec3(75, 75, -5), Vec3(85, 85, 5)}));

    // The phantom's box (the kit may pad it a little) follows the cell box.
    const auto extent = [&] {
        const platform::physkit::KitAabb box = shadow->GetKitPhantom()->GetAabb();
        return std::pair{box.max.x - box.min.x, (box.max.x + box.min.x) * 0.5f};
    };
    EXPECT_NEAR(extent().first, 10.0f, 0.5f);
    EXPECT_NEAR(extent().second, 80.0f, 0.01f);
    // From -4 to 6 the box is still 10 wide, but its centre is one unit further along, at 81.
    ASSERT_EQ(system.SetMonitorBox(owner, id, {Vec3(-4, -5, -5), Vec3(6, 5, 5)}), MonitorSystem::kDone);
    EXPECT_EQ(shadow->GetKitPhantom(), phantom) << "a box of the same size moves the phantom";
    EXPECT_NEAR(extent().second, 81.0f, 0.01f);
    ASSERT_EQ(system.SetMonitorBox(owner, id, {Vec3(-8, -8, -8), Vec3(8, 8, 8)}), MonitorSystem::kDone);
    ASSERT_TRUE(shadow->IsInKitWorld());
    EXPECT_NEAR(extent().first, 16.0f, 0.5f) << "another size rebuilds it";
    // A rebuild has to take the old phantom out, so the world still holds one object more than at
    // the start.
    EXPECT_EQ(world.GetKitWorld()->GetObjectCount(), before + 1);

    ASSERT_EQ(system.RemoveMonitor(owner, id), MonitorSystem::kDone);
    EXPECT_EQ(world.GetKitWorld()->GetObjectCount(), before);
}

TEST_F(MonitorKitWorldTest, shadowsPlacedBeforeTheLandblocksPhysicsJoinWhenItComes)
{
    WorldEntity* owner = Place(0x200000001, PhysicsTestWorld::Outdoor(1, 1, 80, 80));
    MonitorID id;
    ASSERT_EQ(system.AddMonitor(owner, Desc(), id), MonitorSystem::kDone);
    ShadowMonitor* shadow = Shadows(id).at(0);
    EXPECT_FALSE(shadow->IsInKitWorld());
    {
        // Creating the world is enough to bring in the waiting shadow; the test makes no further
        // call to the monitor system.
        PhysicsWorld world(Landblock(), platform::physkit::KitBackEnd::Null);
        ASSERT_TRUE(shadow->IsInKitWorld());
        EXPECT_EQ(shadow->GetKitPhantom()->GetWorld(), world.GetKitWorld());
    }
    // The phantom outlives the world and is merely detached from it. Removing the monitor below
    // has to work in that state.
    EXPECT_EQ(shadow->GetKitPhantom()->GetWorld(), nullptr) << "the world took the phantom out as it went";
    ASSERT_EQ(system.RemoveMonitor(owner, id), MonitorSystem::kDone);
}

// Hears the landblock worlds' occupancy notices.
class OccupancyNeighbours final : public PhysicsWorldNeighbours {
public:
    void NotifyWorldOccupied(const CellLocation&) override { ++occupied; }
    void NotifyWorldVacated(const CellLocation&) override { ++vacated; }
    int occupied = 0;
    int vacated = 0;
};

TEST_F(MonitorKitWorldTest, shadowsArePresencesOfTheWorldAndThoseHoldingTheirCellOccupyIt)
{
    OccupancyNeighbours neighbours;
    // The listener is a local object known to the worlds by its address, so it is unset again at
    // the end, after the inner scope has destroyed the world.
    SetPhysicsWorldNeighbours(&neighbours);
    {
        PhysicsWorld world(Landblock(), platform::physkit::KitBackEnd::Null);
        const std::size_t before = world.GetKitWorld()->GetObjectCount();
        WorldEntity* owner = Place(0x200000001, PhysicsTestWorld::Outdoor(1, 1, 80, 80));
        MonitorID plain;
        ASSERT_EQ(system.AddMonitor(owner, Desc(), plain), MonitorSystem::kDone);
        EXPECT_EQ(world.GetPresenceCount(), 1u);
        // A shadow that does not hold its cell is present but not counted, and so it gives no
        // occupied notice.
        EXPECT_EQ(world.GetCountedPresenceCount(), 0u);

        MonitorDesc holding = Desc();
        holding.holdCells = true;
        MonitorID first, second;
        ASSERT_EQ(system.AddMonitor(owner, holding, first), MonitorSystem::kDone);
        ASSERT_EQ(system.AddMonitor(owner, holding, second), MonitorSystem::kDone);
        // All three monitors share the owner and the default key, so presences must be told apart
        // by more than those two.
        EXPECT_EQ(world.GetPresenceCount(), 3u) << "one owner's monitors of one key are still apart";
        EXPECT_EQ(world.GetCountedPresenceCount(), 2u);
        EXPECT_EQ(neighbours.occupied, 1) << "only the first holding shadow occupies the world";
        ASSERT_TRUE(Shadows(first).at(0)->IsInKitWorld());

        // A new box of another size rebuilds the phantom: the world keeps one presence for it.
        ASSERT_EQ(system.SetMonitorBox(owner, first, {Vec3(-8, -8, -8), Vec3(8, 8, 8)}), MonitorSystem::kDone);
        EXPECT_EQ(world.GetPresenceCount(), 3u);
        EXPECT_EQ(world.GetKitWorld()->GetObjectCount(), before + 3);

        ASSERT_EQ(system.RemoveMonitor(owner, first), MonitorSystem::kDone);
        EXPECT_EQ(neighbours.vacated, 0) << "another holding shadow is still there";
        ASSERT_EQ(system.RemoveMonitor(owner, second), MonitorSystem::kDone);
        // The notice comes when the last counted presence goes. The plain shadow is still in the
        // world at this point, as the next check shows, and does not delay it.
        EXPECT_EQ(neighbours.vacated, 1);
        EXPECT_EQ(world.GetPresenceCount(), 1u);
        ASSERT_EQ(system.RemoveMonitor(owner, plain), MonitorSystem::kDone);
        EXPECT_EQ(world.GetPresenceCount(), 0u);
        EXPECT_EQ(world.GetKitWorld()->GetObjectCount(), before);
    }
    SetPhysicsWorldNeighbours(nullptr);
}

} // namespace

namespace {

TEST_F(MonitorKitWorldTest, theKitsOverlapReportsMoveObjectsInAndOutOfTheShadow)
{
    namespace kit = platform::physkit;
    // The Bullet back end is chosen because this test needs overlaps to be found by stepping the
    // world.
    PhysicsWorld world(Landblock(), kit::KitBackEnd::Bullet);
    WorldEntity* owner = Place(0x200000001, PhysicsTestWorld::Outdoor(1, 1, 80, 80));
    WorldEntity* visitor = Place(0x200000002, PhysicsTestWorld::Outdoor(1, 1, 81, 80));
    MonitorID id;
    ASSERT_EQ(system.AddMonitor(owner, Desc(), id), MonitorSystem::kDone);
    ShadowMonitor* shadow = Shadows(id).at(0);
    ASSERT_TRUE(shadow->IsInKitWorld());

    // The visitor's body, standing for its physics component as entity bodies do.
    kit::KitShape* cube = kit::KitShape::CreateBox({0.5f, 0.5f, 0.5f});
    // The visitor was given only a position, so a body is built by hand at the same place, x 81,
    // well inside the shadow's 75 to 85.
    kit::KitRigidBodySettings settings;
    settings.shape = cube;
    settings.position = {81.0f, 80.0f, 0.0f};
    settings.motion = kit::KitMotionType::Fixed;
    settings.mass = 0.0f;
    kit::KitRigidBody* body = kit::KitRigidBody::Create(settings);
    ASSERT_NE(body, nullptr);
    PhysicsOwnerInfo info;
    info.owner = static_cast<PhysicsBodyOwner*>(PhysicsTestWorld::Physics(visitor));
    info.type = kWotImmobileEntity;
    // The body is tied to the visitor's component before it enters the world, so an overlap that
    // is reported can already be traced to the entity.
    WriteOwnerInfo(*body, info);
    world.GetKitWorld()->AddEntity(body);
    world.Step(1.0f / 60.0f);
    EXPECT_TRUE(shadow->Contains(visitor->instanceID));

    world.GetKitWorld()->RemoveEntity(body);
    // No step is taken between the removal and this check: leaving the world must end the overlap
    // by itself.
    EXPECT_FALSE(shadow->Contains(visitor->instanceID)) << "a body leaving the world ends its overlap";
    body->RemoveReference();
    cube->RemoveReference();
    ASSERT_EQ(system.RemoveMonitor(owner, id), MonitorSystem::kDone);
}

} // namespace

namespace {

TEST_F(MonitorKitWorldTest, aMonitorWithAShapeSourceCountsOnlyWhatTouchesItsShape)
{
    namespace kit = platform::physkit;
    PhysicsWorld world(Landblock(), kit::KitBackEnd::Bullet);
    WorldEntity* owner = Place(0x200000001, PhysicsTestWorld::Outdoor(1, 1, 80, 80));
    WorldEntity* visitor = Place(0x200000002, PhysicsTestWorld::Outdoor(1, 1, 83, 80));
    auto* sphere = new SphereShapeDescription();
    sphere->radius = 3.0f;
    MonitorDesc desc = Desc();
    // The cast goes through ShapeDescription to state which base leads to IUnknown. The
    // description keeps its own reference, and the Release that follows gives up the one from the
    // creation.
    desc.shapeSource = static_cast<IUnknown*>(static_cast<ShapeDescription*>(sphere));
    sphere->Release();
    MonitorID id;
    ASSERT_EQ(system.AddMonitor(owner, desc, id), MonitorSystem::kDone);
    ShadowMonitor* shadow = Shadows(id).at(0);
    ASSERT_TRUE(shadow->IsInKitWorld());
    EXPECT_TRUE(shadow->HasShapeTrigger());
    const kit::KitAabb trigger = shadow->GetKitPhantom()->GetAabb();
    // A radius of 3 gives a width of 6, while the monitor's box is 10 wide.
    EXPECT_NEAR(trigger.max.x - trigger.min.x, 6.0f, 0.5f) << "the sphere's extent, not the box's";

    // A cube beside the sphere's bounding box corner: the boxes overlap, the shapes do not.
    kit::KitShape* cube = kit::KitShape::CreateBox({0.5f, 0.5f, 0.5f});
    kit::KitRigidBodySettings settings;
    settings.shape = cube;
    // The sphere is centred on (80, 80) and its bounding box ends at 83 on both axes. Even with
    // 0.5 taken as the cube's half side, its nearest corner is (82.7, 82.3), about 3.55 from the
    // centre and so beyond the radius, although the two bounding boxes meet.
    settings.position = {83.2f, 82.8f, 0.0f};
    // Keyframed, because the test moves the body by setting its position between steps.
    settings.motion = kit::KitMotionType::Keyframed;
    kit::KitRigidBody* body = kit::KitRigidBody::Create(settings);
    ASSERT_NE(body, nullptr);
    PhysicsOwnerInfo info;
    info.owner = static_cast<PhysicsBodyOwner*>(PhysicsTestWorld::Physics(visitor));
    info.type = kWotImmobileEntity;
    WriteOwnerInfo(*body, info);
    world.GetKitWorld()->AddEntity(body);
    world.Step(1.0f / 60.0f);
    EXPECT_FALSE(shadow->Contains(visitor->instanceID)) << "only the bounding boxes overlap";

    // The cube's centre is now 2 units from the sphere's, inside the radius of 3. The overlap is
    // expected after the next step.
    body->SetPosition({82.0f, 80.0f, 0.0f});
    world.Step(1.0f / 60.0f);
    EXPECT_TRUE(shadow->Contains(visitor->instanceID)) << "inside the sphere";

    body->SetPosition({83.2f, 82.8f, 0.0f});
    world.Step(1.0f / 60.0f);
    EXPECT_FALSE(shadow->Contains(visitor->instanceID)) << "back out of the sphere, still in its box";

    world.GetKitWorld()->RemoveEntity(body);
    body->RemoveReference();
    cube->RemoveReference();
    ASSERT_EQ(system.RemoveMonitor(owner, id), MonitorSystem::kDone);
}

// Hears only the shadows coming and going.
class ShadowCountingListener final : public MonitorListener {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == MonitorListener::InterfaceId || iid == IUnknown::InterfaceId) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are constant because the listener lives on the stack and is not freed by
    // reference counting. Whoever creates it has to remove its monitor before it goes out of
    // scope.
    std::uint32_t AddRef() override { return 1; }
    std::uint32_t Release() override { return 1; }
    void EnterMonitor(const MonitorID&, const WorldObjectRef&, std::uint32_t) override {}
    void LeaveMonitor(const MonitorID&, const WorldObjectRef&, std::uint32_t) override {}
    void OnShadowAdded(ShadowMonitor* shadow, const Position& at) override { added.push_back({shadow, at}); }
    void OnShadowRemoved(ShadowMonitor* shadow, const Position& at) override { removed.push_back({shadow, at}); }
    std::vector<std::pair<ShadowMonitor*, Position>> added;
    std::vector<std::pair<ShadowMonitor*, Position>> removed;
};

TEST_F(MonitorSystemTest, theListenerHearsEachShadowAddedAndRemovedWithItsCellPosition)
{
    ShadowCountingListener shadows;
    WorldEntity* owner = Place(0x200000001, PhysicsTestWorld::Outdoor(1, 1, 158, 80));
    MonitorDesc desc = Desc();
    desc.listener = &shadows;
    MonitorID id;
    ASSERT_EQ(system.AddMonitor(owner, desc, id), MonitorSystem::kDone);
    ASSERT_EQ(shadows.added.size(), 2u) << "the box spans two landblocks";
    for (const auto& [shadow, at] : shadows.added) {
        // The position handed to the listener names the same cell as the shadow, so a listener
        // need not ask the shadow for it.
        EXPECT_TRUE(static_cast<const CellLocation&>(at).SameFields(shadow->GetCell()));
        EXPECT_EQ(at.frame.origin, shadow->GetCellPosition().frame.origin);
    }
    EXPECT_NE(shadows.added[0].second.frame.origin.x, shadows.added[1].second.frame.origin.x)
        << "each in its own cell's coordinates";
    // The listener is a local and goes before the fixture's system does, so the monitor that
    // refers to it is removed here.
    ASSERT_EQ(system.RemoveMonitor(owner, id), MonitorSystem::kDone);
    ASSERT_EQ(shadows.removed.size(), 2u);
}

TEST_F(MonitorKitWorldTest, theSurfaceProbeFindsTheTopOfTheMonitorBelowOrAround)
{
    // Given its own name so that the fixture's member, whose kit is put back as the world manager
    // at the end, can still be reached.
    PhysicsWorld landblock(Landblock(), platform::physkit::KitBackEnd::Bullet);
    RegisterPhysicsQueryService();
    // Ray queries find the real landblock world through the physics system.
    SetPhysicsWorldManager(nullptr);
    WorldEntity* owner = Place(0x200000001, PhysicsTestWorld::Outdoor(1, 1, 80, 80));
    MonitorID id;
    ASSERT_EQ(system.AddMonitor(owner, Desc(), id), MonitorSystem::kDone); // box z -5 .. 5
    ASSERT_TRUE(Shadows(id).at(0)->IsInKitWorld());

    struct Case {
        float z;
        bool found;
    };
    // Above within reach, inside (the ray starts higher up), and too high above.
    for (const Case& c : {Case{8.0f, true}, Case{0.0f, true}, Case{-4.0f, true}, Case{20.0f, false}}) {
        float plane[4] = {};
        EXPECT_EQ(c.found, FindMonitorSurfacePlane(PhysicsTestWorld::Outdoor(1, 1, 80, 80, c.z), true, plane))
            << "z " << c.z;
        if (!c.found) continue;
        // The plane is a normal and an offset. The normal points straight up, and with offset -5
        // the equation z - 5 = 0 holds on the top face.
        EXPECT_FLOAT_EQ(plane[2], 1.0f);
        EXPECT_NEAR(plane[3], -5.0f, 0.05f) << "the face at z 5, z " << c.z;
    }
    float plane[4] = {};
    // The box covers 75 to 85 on both axes, so a probe at (100, 100) passes beside it although its
    // height would do.
    EXPECT_FALSE(FindMonitorSurfacePlane(PhysicsTestWorld::Outdoor(1, 1, 100, 100, 8.0f), true, plane))
        << "beside the box";
    // The state is changed on the shadow directly, with its phantom left in the world, so the
    // refusal comes from the filter and not from a missing shape. It is set back to 1 afterwards.
    Shadows(id).at(0)->monitorState = 0;
    EXPECT_FALSE(FindMonitorSurfacePlane(PhysicsTestWorld::Outdoor(1, 1, 80, 80, 8.0f), true, plane))
        << "a shadow in a state the probe's filter refuses";
    Shadows(id).at(0)->monitorState = 1;
    // Gives the fixture's recording double its place as world manager back, after this test
    // cleared it to reach the real world.
    SetPhysicsWorldManager(&world.kit);
    ASSERT_EQ(system.RemoveMonitor(owner, id), MonitorSystem::kDone);
}

} // namespace

namespace {

// Landblock (1, 1) has interior cells 0x100 (sees the outside and 0x101), 0x101 and 0x102.
LBI* g_monitorBlock = nullptr;

// The loader hands out a reference of its own with each block, which the caller then owns. It
// answers null for other landblocks, and while no test block is set up.
LBI* LoadMonitorTestBlock(const CellLocation& location)
{
    if (g_monitorBlock == nullptr || location.blockX != 1 || location.blockY != 1) return nullptr;
    g_monitorBlock->AddRef();
    return g_monitorBlock;
}

class MonitorVisibilityTest : public MonitorSystemTest {
protected:
    void SetUp() override
    {
        MonitorSystemTest::SetUp();
        g_monitorBlock = new LBI();
        AddCell(0x100, true, {0x101});
        AddCell(0x101, false, {0x100});
        AddCell(0x102, false, {});
        SetLandblockCellDataLoader(&LoadMonitorTestBlock);
    }
    void TearDown() override
    {
        // The loader is taken out before the block is released, so that it cannot be asked for a
        // block that is being destroyed.
        SetLandblockCellDataLoader(nullptr);
        g_monitorBlock->Release();
        g_monitorBlock = nullptr;
        MonitorSystemTest::TearDown();
    }
    // Adds a cell to the id list and to the record table together, since a block describes its
    // cells in both places. The list of visible cells runs one way; a pair that sees each other
    // has to be entered twice.
    static void AddCell(std::uint16_t id, bool seesOutside, std::vector<std::uint16_t> visible)
    {
        auto record = std::make_shared<LBICellRecord>();
        record->linkFlag = seesOutside;
        record->visibleCells.values = std::move(visible);
        g_monitorBlock->cellIds.push_back(id);
        g_monitorBlock->cellRecords.Insert(id, std::move(record));
    }
};

TEST_F(MonitorVisibilityTest, theMonitorsCellNeighbourhoodDecidesWhatItSees)
{
    WorldEntity* owner = Place(0x200000001, PhysicsTestWorld::Outdoor(1, 1, 80, 80));
    WorldEntity* outside = Place(0x200000002, PhysicsTestWorld::Outdoor(1, 1, 81, 80));
    WorldEntity* listed = Place(0x200000003, PhysicsTestWorld::Indoor(1, 1, 0x102, 81, 81, 0));
    // Cell 0x1FF is not among those that the fixture added to the block. It stands for an interior
    // the landblock does not list.
    WorldEntity* unlisted = Place(0x200000004, PhysicsTestWorld::Indoor(1, 1, 0x1FF, 79, 80, 0));
    MonitorID id;
    ASSERT_EQ(system.AddMonitor(owner, Desc(), id), MonitorSystem::kDone);
    ShadowMonitor* shadow = Shadows(id).at(0);
    for (WorldEntity* e : {outside, listed, unlisted})
        shadow->OnCollidableAdded(WorldObjectRef::FromEntity(e));
    // From outside: the outside and the block's listed interiors.
    EXPECT_EQ(listener.log, (std::vector<std::string>{"enter 8589934594 r1", "enter 8589934595 r1"}));
    // The filter takes this object, so it is covered. It stays out of sight only because of the
    // cell it is in.
    EXPECT_TRUE(shadow->Covers(unlisted->instanceID));
    EXPECT_FALSE(shadow->Sees(unlisted->instanceID));

    // Moved into cell 0x100, which sees the outside and 0x101 only.
    listener.log.clear();
    // The box stays the same and just the monitor's own cell changes, so a difference in the log
    // comes from visibility alone. Cell 0x102 is not in the list of 0x100, so the object there
    // leaves.
    shadow->Replace(shadow->GetPlacedBox(), PhysicsTestWorld::Indoor(1, 1, 0x100, 80, 80, 0));
    EXPECT_EQ(listener.log, std::vector<std::string>{"leave 8589934595 r1"});
    EXPECT_TRUE(shadow->Sees(outside->instanceID));
    EXPECT_FALSE(shadow->Sees(unlisted->instanceID));

    // Into 0x101, which does not see the outside.
    listener.log.clear();
    shadow->Replace(shadow->GetPlacedBox(), PhysicsTestWorld::Indoor(1, 1, 0x101, 80, 80, 0));
    // Cell 0x101 lists only 0x100 and does not see the outside, so the last object in sight leaves
    // as well.
    EXPECT_EQ(listener.log, std::vector<std::string>{"leave 8589934594 r1"});
    ASSERT_EQ(system.RemoveMonitor(owner, id), MonitorSystem::kDone);
}

} // namespace

namespace {

// A landblock's address that keeps what reaches it, then runs it as a landblock does.
class RecordingLandblock final : public MessageTarget {
public:
    using MessageTarget::MessageTarget;
    // The type and flags are noted before the message is passed on, so the two lists stay in step
    // and in order of arrival, whatever the message does when it runs.
    HRESULT Receive(DeliveryRecord& record) override
    {
        types.push_back(record.GetMessage()->GetTypeId());
        flags.push_back(record.GetOptions().flags);
        return MessageTarget::Receive(record);
    }
    std::vector<std::uint32_t> types;
    std::vector<std::uint32_t> flags;
};

// Shadows travel as messages to their cells' landblocks, which a process's dispatcher routes.
class MonitorShadowMessagesTest : public MonitorKitWorldTest {
protected:
    void SetUp() override
    {
        MonitorKitWorldTest::SetUp();
        dispatcher = new MessageDispatcher();
        SetMessageSink(dispatcher);
    }
    // The target is unregistered before its reference is given up, and the sink is cleared before
    // the dispatcher goes. The base fixture is torn down last, with no message path left.
    void TearDown() override
    {
        if (landblock != nullptr) {
            dispatcher->UnregisterTarget(landblock);
            landblock->Release();
        }
        SetMessageSink(nullptr);
        dispatcher->Release();
        MonitorKitWorldTest::TearDown();
    }
    // Registers a recorder under the landblock's address. It is kept in a member so that TearDown
    // can unregister it; a test that does not call this leaves the member null.
    RecordingLandblock& Answer()
    {
        landblock = new RecordingLandblock(MakeLandblockInstanceID(Landblock()));
        EXPECT_EQ(dispatcher->RegisterTarget(landblock), S_OK);
        return *landblock;
    }
    MessageDispatcher* dispatcher = nullptr;
    RecordingLandblock* landblock = nullptr;
};

TEST_F(MonitorShadowMessagesTest, aLandblocksWorldAnswersItsAddressWhileItIsHere)
{
    const MessageAddressValue address = MakeLandblockInstanceID(Landblock());
    {
        PhysicsWorld world(Landblock(), platform::physkit::KitBackEnd::Null);
        // The world registers itself under its landblock's address as it is created and withdraws
        // when it is destroyed, which the check after the scope confirms.
        EXPECT_NE(dispatcher->FindTarget(address), nullptr);
        // The shadow of a monitor added now reaches the cell through that address.
        WorldEntity* owner = Place(0x200000001, PhysicsTestWorld::Outdoor(1, 1, 80, 80));
        MonitorID id;
        ASSERT_EQ(system.AddMonitor(owner, Desc(), id), MonitorSystem::kDone);
        ASSERT_EQ(Shadows(id).size(), 1u);
        ASSERT_EQ(system.RemoveMonitor(owner, id), MonitorSystem::kDone);
        EXPECT_TRUE(Shadows(id).empty());
    }
    EXPECT_EQ(dispatcher->FindTarget(address), nullptr);
}

TEST_F(MonitorShadowMessagesTest, eachChangeOfAMonitorSendsItsShadowMessageToTheLandblockAtOnce)
{
    RecordingLandblock& block = Answer();
    WorldEntity* owner = Place(0x200000001, PhysicsTestWorld::Outdoor(1, 1, 80, 80));
    MonitorID id;
    ASSERT_EQ(system.AddMonitor(owner, Desc(), id), MonitorSystem::kDone);
    ASSERT_EQ(Shadows(id).size(), 1u);
    ShadowMonitor* shadow = Shadows(id)[0];
    ASSERT_EQ(system.MoveMonitor(owner, id, PhysicsTestWorld::Outdoor(1, 1, 90, 80)), MonitorSystem::kDone);
    // The owner's x of 90 gives a box from 85 to 95. The message was carried out within
    // MoveMonitor, so no posted work has to be run before looking.
    EXPECT_EQ(shadow->GetCellBox(), (MonitorBox{Vec3(85, 75, -5), Vec3(95, 85, 5)}));
    ASSERT_EQ(system.SetMonitorFilter(owner, id, &immobileOnly), MonitorSystem::kDone);
    EXPECT_EQ(shadow->GetFilter(), &immobileOnly);
    // A shadow's stamp is the version of its owner's list at the time of the change, which lets
    // the cell put changes in order.
    EXPECT_EQ(shadow->GetStamp(), system.FindList(owner->instanceID)->version);
    // The cell's world coming into being sends the shadow again; it only takes the new stamp.
    system.OnCellLoaded(Landblock());
    EXPECT_EQ(Shadows(id).size(), 1u);
    EXPECT_EQ(Shadows(id)[0], shadow);
    EXPECT_EQ(shadow->GetStamp(), system.FindList(owner->instanceID)->version);
    ASSERT_EQ(system.RemoveMonitor(owner, id), MonitorSystem::kDone);
    EXPECT_TRUE(Shadows(id).empty());
    // One message for each step above: added, moved, given a new filter, sent again when the cell
    // loaded, and removed. A new filter travels in the listener message and not in the one for
    // moves.
    EXPECT_EQ(block.types, (std::vector<std::uint32_t>{AddShadowMessage::kTypeId, UpdateShadowMessage::kTypeId,
                                                        UpdateShadowListenerMessage::kTypeId,
                                                        AddShadowMessage::kTypeId, RemoveShadowMessage::kTypeId}));
    for (std::uint32_t f : block.flags)
        EXPECT_EQ(f, MessageSendOptions::kFlagImmediate);
}

TEST_F(MonitorShadowMessagesTest, aLateRemovalIsDroppedUnlessItSkipsTheStampCheck)
{
    WorldEntity* owner = Place(0x200000001, PhysicsTestWorld::Outdoor(1, 1, 80, 80));
    MonitorID id;
    ASSERT_EQ(system.AddMonitor(owner, Desc(), id), MonitorSystem::kDone);
    ASSERT_EQ(system.MoveMonitor(owner, id, PhysicsTestWorld::Outdoor(1, 1, 81, 80)), MonitorSystem::kDone);
    ASSERT_EQ(Shadows(id).size(), 1u);
    ShadowMonitor* shadow = Shadows(id)[0];
    const CellLocation cell = PhysicsTestWorld::Outdoor(1, 1, 80, 80);
    MonitorList* list = system.FindList(owner->instanceID);
    const std::uint32_t stamp = list->version;

    // A second add of a shadow already there only refreshes its stamp.
    auto* again = new AddShadowMessage(ShadowPlacement(list->records[0], stamp + 1, cell));
    EXPECT_EQ(again->Execute(nullptr), S_OK);
    ASSERT_EQ(Shadows(id).size(), 1u);
    EXPECT_EQ(Shadows(id)[0], shadow);
    EXPECT_EQ(shadow->GetStamp(), stamp + 1);
    again->Release();

    // The shadow now has stamp + 1 and the removal carries the older stamp. It returns success but
    // changes nothing: arriving late is expected and is no error.
    auto* late = new RemoveShadowMessage(id, stamp, cell, RemoveShadowMessage::kMovedOff);
    EXPECT_EQ(late->Execute(nullptr), S_OK);
    EXPECT_EQ(Shadows(id).size(), 1u);
    // The same message is run again with the check switched off, and now the shadow goes in spite
    // of the older stamp.
    late->skipStampCheck = true;
    EXPECT_EQ(late->Execute(nullptr), S_OK);
    EXPECT_TRUE(Shadows(id).empty());
    late->Release();

    // Once the cell has seen a newer stamp, an older add places nothing.
    auto* stale = new AddShadowMessage(ShadowPlacement(list->records[0], stamp, cell));
    EXPECT_EQ(stale->Execute(nullptr), S_OK);
    EXPECT_TRUE(Shadows(id).empty());
    stale->Release();
    // An update for a shadow the cell does not hold fails.
    auto* update = new UpdateShadowMessage(list->records[0], stamp + 2, cell);
    EXPECT_EQ(update->Execute(nullptr), E_FAIL);
    update->Release();
    // The shadow was taken away behind the system's back, but the owner's list still has the
    // monitor, so removing it succeeds.
    ASSERT_EQ(system.RemoveMonitor(owner, id), MonitorSystem::kDone);
}

} // namespace
