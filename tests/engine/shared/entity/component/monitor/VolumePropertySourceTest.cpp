/*
 * Checks how a volume property source merges several places into one answer: values lent by
 * monitors, landblock instance and class stores, the cell, and the world. Each test changes one
 * place, reads through the combined source, and compares the notices a recorder collected with the
 * change a reader would see. The first fixture uses a plain store to isolate priority, while the
 * second acts as the landblock locator and moves the source between blocks and cells. The property
 * table, loader, locator and service registry are global, so hooks are installed before the source
 * is used and removed after it is released.
 */
#include "engine/shared/entity/component/monitor/VolumePropertySource.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/property/BlockPropertyObjects.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/entity/property/WorldPropertySource.h"
#include "engine/shared/entity/support/TestWorldPropertySource.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace {

constexpr PropertyID kLight = 0x10009201;
constexpr PropertyID kFog = 0x10009202;

// Builds a value for whichever integer property is passed; the fog values are made here too.
PropertyValue LightValue(PropertyID id, std::int32_t v)
{
    PropertyValue value(id);
    value.SetInt(v);
    return value;
}

// The -1 start value survives when the value is not an integer. The tests store no negative
// numbers, so -1 in a log or result means that nothing was read.
std::int32_t IntOf(const PropertyValue& value)
{
    std::int32_t v = -1;
    value.GetInt(v);
    return v;
}

// A minimal store over a plain collection, which a test can also fill directly through its public
// member. It reports the volume kind and accepts writes, so it can stand in as a delegate.
class LandblockStore final : public PropertyStoreInterface {
public:
    bool IsWritable() override { return true; }
    void SerializeProperties(Archive&) override {}
    RefString& Describe(RefString& out) override
    {
        out = "store\n";
        return out;
    }
    bool Has(PropertyID id) override { return values.Find(id) != nullptr; }
    bool Remove(PropertyID id) override { return values.Remove(id); }
    bool Inq(PropertyID id, PropertyValue& out) override { return values.Get(id, out); }
    bool GetAll(PropertyCollection& out) override { return out.CopyValuesFrom(values, true); }
    bool Set(const PropertyValue& value) override { return values.Set(value); }
    bool SetAll(const PropertyCollection& all) override { return values.CopyValuesFrom(all, true); }
    std::uint32_t GetKind() override { return kPropertySourceVolume; }
    PropertyCollection values;
};

// Turns each notice into a short text, so one comparison covers the kind, the values and the
// number of notices. Property ids are not recorded, which is why light and fog use different
// numbers within a test.
class PropertyRecorder final : public PropertyObserver {
public:
    void OnPropertyAdded(void*, const PropertyValue& v) override { log.push_back("added " + std::to_string(IntOf(v))); }
    void OnPropertyChanged(void*, const PropertyValue& o, const PropertyValue& n) override
    {
        log.push_back("changed " + std::to_string(IntOf(o)) + "->" + std::to_string(IntOf(n)));
    }
    void OnPropertyRemoved(void*, const PropertyValue& v) override
    {
        log.push_back("removed " + std::to_string(IntOf(v)));
    }
    std::vector<std::string> log;
};

class VolumePropertySourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MasterProperty* table = MasterProperty::Get();
        ASSERT_NE(table, nullptr);
        table->AddDefinition(proptest::MakeDefinition(kLight, PropertyType::Int));
        table->AddDefinition(proptest::MakeDefinition(kFog, PropertyType::Int));
        // Data id 100 lends light 1 and fog 7, while 200 lends light 2 only. Fog therefore comes
        // and goes with 100, and light always has the landblock's 5 beneath it.
        lent[100].Set(LightValue(kLight, 1));
        lent[100].Set(LightValue(kFog, 7));
        lent[200].Set(LightValue(kLight, 2));
        SetLentPropertyLoader([this](std::uint32_t id, PropertyCollection& out) {
            auto it = lent.find(id);
            if (it == lent.end()) return false;
            out.CopyValuesFrom(it->second, true);
            return true;
        });
        source = new VolumePropertySource();
        // A plain store in the landblock class place shows the priority rules on their own.
        source->SetSubSource(VolumePropertySource::kBlockClass,
                             std::make_unique<DelegateVolumeSource>("Block class properties:\n", true));
        // The store is filled and attached before the recorder starts listening, so the log is
        // empty when a test begins. Tests that compare the whole log without clearing it rely on
        // this order.
        block.values.Set(LightValue(kLight, 5));
        static_cast<DelegateVolumeSource*>(source->GetSubSource(VolumePropertySource::kBlockClass))
            ->SetDelegate(&block);
        source->AddListener(kLight, &recorder, false);
        source->AddListener(kFog, &recorder, false);
    }
    void TearDown() override
    {
        // The recorder is a fixture member and outlives this release, so the source never holds a
        // listener that has been destroyed.
        source->Release();
        SetLentPropertyLoader(nullptr);
    }
    MonitorVolumePropertySource& Monitors() { return *source->GetMonitorSource(); }
    // Asks the combined source, not one place, so the result is the value that wins by priority,
    // or -1 when no place has one.
    std::int32_t Light()
    {
        PropertyValue value;
        return source->Inq(kLight, value) ? IntOf(value) : -1;
    }

    proptest::PropertyTestWorld properties;
    std::map<std::uint32_t, PropertyCollection> lent;
    LandblockStore block;
    PropertyRecorder recorder;
    VolumePropertySource* source = nullptr;
    const MonitorID a = MonitorID::Make(0x200000001, 0);
    const MonitorID b = MonitorID::Make(0x200000002, 0);
};

TEST_F(VolumePropertySourceTest, lentValueWinsAndItsDepartureUncoversTheLandblock)
{
    EXPECT_EQ(Light(), 5);
    Monitors().EnterMonitor(a, 100);
    EXPECT_EQ(Light(), 1);
    Monitors().LeaveMonitor(a);
    EXPECT_EQ(Light(), 5);
    // Entering gives "changed 5->1" and "added 7"; leaving gives "changed 1->5" and "removed 7".
    // Light is never told as removed, because the landblock's value lies below it. Sorting leaves
    // the order between the two properties open.
    std::sort(recorder.log.begin(), recorder.log.end());
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"added 7", "changed 1->5", "changed 5->1", "removed 7"}));
}

TEST_F(VolumePropertySourceTest, landblockChangeHiddenByALentValueIsNotTold)
{
    Monitors().EnterMonitor(a, 100);
    recorder.log.clear();
    LandblockStore other;
    other.values.Set(LightValue(kLight, 9));
    static_cast<DelegateVolumeSource*>(source->GetSubSource(VolumePropertySource::kBlockClass))->SetDelegate(&other);
    // The landblock goes from 5 to 9, but a reader gets the lent 1 before and after, so no notice
    // is due.
    EXPECT_TRUE(recorder.log.empty());
    EXPECT_EQ(Light(), 1);
}

TEST_F(VolumePropertySourceTest, lastEnteredMonitorWinsUntilItLeaves)
{
    Monitors().EnterMonitor(a, 100);
    Monitors().EnterMonitor(b, 200);
    EXPECT_EQ(Light(), 2);
    // Leaving peels the values off in reverse: 2 from b, then 1 from a, then the landblock's 5.
    Monitors().LeaveMonitor(b);
    EXPECT_EQ(Light(), 1);
    Monitors().LeaveMonitor(a);
    EXPECT_EQ(Light(), 5);
    EXPECT_EQ(Monitors().MonitorCount(), 0u);
}

TEST_F(VolumePropertySourceTest, getAllLeavesLentPropertiesOut)
{
    Monitors().EnterMonitor(a, 100);
    PropertyCollection all;
    // Inq would answer 1 for light here, yet the collected set holds the landblock's 5. Fog is
    // only lent, so it is missing altogether.
    source->GetAll(all);
    PropertyValue value;
    ASSERT_TRUE(all.Get(kLight, value));
    EXPECT_EQ(IntOf(value), 5);
    EXPECT_FALSE(all.Get(kFog, value));
}

TEST_F(VolumePropertySourceTest, unloadableAndInvalidDataIdsLendNothing)
{
    // The loader knows no 999, so the monitor is not even counted. The invalid id below is
    // different: that monitor is counted, lends nothing, and must be left again.
    Monitors().EnterMonitor(a, 999);
    EXPECT_EQ(Monitors().MonitorCount(), 0u);
    Monitors().EnterMonitor(a, MonitorVolumePropertySource::kInvalidDataID);
    EXPECT_EQ(Monitors().MonitorCount(), 1u);
    Monitors().LeaveMonitor(a);
    EXPECT_TRUE(recorder.log.empty());
}

TEST_F(VolumePropertySourceTest, updatingTheLentDataIdTellsOnlyRealChanges)
{
    Monitors().EnterMonitor(a, 100);
    recorder.log.clear();
    // Updating to the same id is silent. Moving to 200 changes light from 1 to 2 and removes fog,
    // which 200 does not hold. The update is addressed by the monitor's owner, not by the whole
    // monitor id.
    Monitors().UpdateMonitorData(a.owner, 100);
    EXPECT_TRUE(recorder.log.empty());
    Monitors().UpdateMonitorData(a.owner, 200);
    EXPECT_EQ(Light(), 2);
    std::sort(recorder.log.begin(), recorder.log.end());
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"changed 1->2", "removed 7"}));
}

TEST_F(VolumePropertySourceTest, writesGoToTheFirstWritableDelegate)
{
    EXPECT_TRUE(source->Set(LightValue(kFog, 3)));
    PropertyValue value;
    EXPECT_TRUE(block.values.Get(kFog, value));
    // With this delegate gone no remaining place accepts the write, so the combined source reports
    // failure.
    static_cast<DelegateVolumeSource*>(source->GetSubSource(VolumePropertySource::kBlockClass))->SetDelegate(nullptr);
    EXPECT_FALSE(source->Set(LightValue(kFog, 4)));
}

TEST_F(VolumePropertySourceTest, constructionForAnotherEntityFails)
{
    // Starting from S_OK proves that the call itself wrote the failure. The pointer is a made-up
    // address that serves only for comparison and must never be followed.
    HRESULT result = S_OK;
    source->OnEntityConstruction(result, reinterpret_cast<WorldEntity*>(0x10), EntityConstructionRequest());
    EXPECT_EQ(result, E_FAIL);
}

// Landblocks (1, 10, 10) and (1, 11, 10) are resident with instance properties of their own.
class PlaceVolumeSourceTest : public ::testing::Test, public LandblockPropertyLocator {
protected:
    void SetUp() override
    {
        MasterProperty* table = MasterProperty::Get();
        ASSERT_NE(table, nullptr);
        table->AddDefinition(proptest::MakeDefinition(kLight, PropertyType::Int));
        table->AddDefinition(proptest::MakeDefinition(kFog, PropertyType::Int));
        table->AddDefinition(
            proptest::MakeDefinition(CellClassVolumeSource::kInsideOutside, PropertyType::Tristate));
        cellProperties.Set(LightValue(kFog, 3));
        for (int i = 0; i < 2; ++i) {
            // Index and position are tied together: blocks[0] is at x 10 and blocks[1] at x 11.
            // FindLandblock relies on this when it subtracts 10.
            CreateBlockInstanceProperties(&blocks[i]);
            blocks[i]->Bind(Block(10 + i), BlockCreationRecord{});
        }
        // The first block has light 5 and fog 7, the second only light 9. A move from one to the
        // other thus shows both a changed and a removed property.
        PropertyCollection first;
        first.Set(LightValue(kLight, 5));
        first.Set(LightValue(kFog, 7));
        blocks[0]->SetAll(first);
        PropertyCollection second;
        second.Set(LightValue(kLight, 9));
        blocks[1]->SetAll(second);
        // The fixture itself answers landblock lookups, so it must be installed before the source
        // is moved or attached.
        SetLandblockPropertyLocator(this);
        source = new VolumePropertySource();
        source->AddListener(kLight, &recorder, false);
        source->AddListener(kFog, &recorder, false);
        source->AddListener(CellClassVolumeSource::kInsideOutside, &places, false);
    }
    void TearDown() override
    {
        // The source goes first, because it may still have one of the blocks as its delegate. Only
        // then are the locator cleared and the blocks released.
        source->Release();
        SetLandblockPropertyLocator(nullptr);
        for (BlockInstanceProperties* block : blocks)
            block->Release();
    }
    bool FindLandblock(const CellLocation& location, BlockInstanceProperties*& instance,
                       BlockClassProperties*& klass) override
    {
        // Only x 10 and 11 can pass, so the index below stays 0 or 1. Raising firstResident to 11
        // hides the first block; x 12 and 255 are always refused.
        if (location.region != 1 || location.blockY != 10 || location.blockX < firstResident || location.blockX > 11)
            return false;
        instance = blocks[location.blockX - 10];
        // The lookup succeeds without a class store, so in this fixture a resident landblock
        // offers instance properties only.
        klass = nullptr;
        return true;
    }
    // Interior cell 0x105 of the first block is loaded.
    const PropertyCollection* FindCellProperties(const CellLocation& location) override
    {
        return location.blockX == 10 && location.cell == 0x105 ? &cellProperties : nullptr;
    }
    static CellLocation Block(int x)
    {
        CellLocation location;
        location.region = 1;
        location.blockX = static_cast<std::uint8_t>(x);
        location.blockY = 10;
        location.cell = CellOutside;
        return location;
    }
    BlockVolumeSource& Instances()
    {
        return *static_cast<BlockVolumeSource*>(source->GetSubSource(VolumePropertySource::kBlockInstance));
    }
    BlockVolumeSource& Classes()
    {
        return *static_cast<BlockVolumeSource*>(source->GetSubSource(VolumePropertySource::kBlockClass));
    }
    std::int32_t Read(PropertyID id)
    {
        PropertyValue value;
        return source->Inq(id, value) ? IntOf(value) : -1;
    }

    // Also the property table, and entities with physics for the following test.
    physicstest::PhysicsTestWorld world;
    BlockInstanceProperties* blocks[2] = {};
    // Blocks below this x are not resident.
    int firstResident = 10;
    PropertyCollection cellProperties;
    PropertyRecorder recorder;
    PropertyRecorder places;
    VolumePropertySource* source = nullptr;
};

// Returns 0xFFFFFFFF when the source has no place at all, which differs from the 255 given for an
// entity outside the world.
std::uint32_t PlaceOf(VolumePropertySource& source)
{
    PropertyValue value;
    return source.Inq(CellClassVolumeSource::kInsideOutside, value) ? value.GetWord32() : 0xFFFFFFFFu;
}

TEST_F(PlaceVolumeSourceTest, theCellSourceTellsWhereTheEntityIsAndWhatItsCellHolds)
{
    auto& cells = *static_cast<CellClassVolumeSource*>(source->GetSubSource(VolumePropertySource::kCellClass));
    RefString text;
    EXPECT_STREQ(cells.Describe(text).CStr(), "Cell class properties:\nNo properties.\n");
    // Before the first cell notice the place is absent, not "not in world"; that value appears
    // only after a move there.
    EXPECT_FALSE(cells.Has(CellClassVolumeSource::kInsideOutside));

    cells.OnCellChanged(Block(10));
    EXPECT_EQ(PlaceOf(*source), CellClassVolumeSource::kOutside);
    EXPECT_EQ(places.log.size(), 1u);

    // Into the loaded interior: the place and the cell's own properties change in one pass.
    CellLocation inside = Block(10);
    inside.cell = 0x105;
    cells.OnCellChanged(inside);
    EXPECT_EQ(PlaceOf(*source), CellClassVolumeSource::kInside);
    // Fog 3 is visible because the block sources were never moved in this test. Once a landblock
    // instance supplies fog, its value covers this one.
    EXPECT_EQ(Read(kFog), 3);
    EXPECT_EQ(recorder.log, std::vector<std::string>{"added 3"});
    EXPECT_EQ(places.log.size(), 2u);

    // An interior that is not loaded has only the place; off the world the place is 255.
    inside.cell = 0x106;
    cells.OnCellChanged(inside);
    EXPECT_EQ(Read(kFog), -1);
    EXPECT_EQ(PlaceOf(*source), CellClassVolumeSource::kInside);
    cells.OnCellChanged(Block(255));
    EXPECT_EQ(PlaceOf(*source), CellClassVolumeSource::kNotInWorld);
    // The cell source takes no writes, whatever place it is in.
    EXPECT_FALSE(cells.Set(LightValue(kFog, 1)));

    MemoryArchive out;
    out.InitForWrite();
    cells.SerializeProperties(out);
    BufferSlice written = out.GetWrittenSlice();
    const std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength());
    // This source has had no cell notice, so the place it answers with can only have come from the
    // archive.
    CellClassVolumeSource readBack;
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    readBack.SerializeProperties(in);
    ASSERT_FALSE(in.IsInError());
    PropertyValue value;
    ASSERT_TRUE(readBack.Inq(CellClassVolumeSource::kInsideOutside, value));
    EXPECT_EQ(value.GetWord32(), CellClassVolumeSource::kNotInWorld);
}

TEST_F(PlaceVolumeSourceTest, movingBetweenLandblocksTellsOnlyTheDifferences)
{
    // There was no landblock before, so both of the first block's values arrive as added.
    Instances().OnBlockChanged(Block(10));
    EXPECT_EQ(Read(kLight), 5);
    std::sort(recorder.log.begin(), recorder.log.end());
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"added 5", "added 7"}));

    recorder.log.clear();
    // Light exists on both sides and is told as one change, 5 to 9, not as a removal and an
    // addition. Fog has no counterpart in the second block, so it is removed.
    Instances().OnBlockChanged(Block(11));
    std::sort(recorder.log.begin(), recorder.log.end());
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"changed 5->9", "removed 7"}));
    EXPECT_EQ(Read(kFog), -1);

    // Off the world and in a landblock that is not resident: no store, nothing to answer.
    for (CellLocation nowhere : {Block(255), Block(12)}) {
        // Each round starts again from the second block, so the same single notice, the loss of
        // light 9, is expected for both destinations.
        Instances().OnBlockChanged(Block(11));
        recorder.log.clear();
        Instances().OnBlockChanged(nowhere);
        EXPECT_EQ(recorder.log, std::vector<std::string>{"removed 9"});
        EXPECT_EQ(Instances().GetDelegate(), nullptr);
        EXPECT_EQ(Read(kLight), -1);
    }
}

TEST_F(PlaceVolumeSourceTest, theInstanceSourceListensOnlyToTheLandblockItStandsIn)
{
    Instances().OnBlockChanged(Block(10));
    Instances().OnBlockChanged(Block(11));
    recorder.log.clear();
    blocks[1]->Set(LightValue(kLight, 11));
    // The source has left this block, so the write must not reach the recorder. Only the 9 to 11
    // change of the current block is logged.
    blocks[0]->Set(LightValue(kLight, 1));
    EXPECT_EQ(recorder.log, std::vector<std::string>{"changed 9->11"});
    source->RemoveAllListeners(&recorder);
    recorder.log.clear();
    blocks[1]->Set(LightValue(kLight, 12));
    EXPECT_TRUE(recorder.log.empty());
}

TEST_F(PlaceVolumeSourceTest, withoutALandblockWritesFailAndTheTextSaysSo)
{
    EXPECT_FALSE(Classes().Set(LightValue(kLight, 3)));
    EXPECT_FALSE(Instances().Set(LightValue(kLight, 3)));
    EXPECT_FALSE(source->Set(LightValue(kLight, 3)));
    RefString text;
    EXPECT_STREQ(Classes().Describe(text).CStr(), "Block class properties:\nNo properties (not in the world).\n");
    Instances().OnBlockChanged(Block(10));
    // The write goes through the combined source and is then read straight from blocks[0], which
    // shows that it reached the landblock's store and was not kept in the source.
    EXPECT_TRUE(source->Set(LightValue(kLight, 4)));
    PropertyValue value;
    ASSERT_TRUE(blocks[0]->Inq(kLight, value));
    EXPECT_EQ(IntOf(value), 4);
}

TEST_F(PlaceVolumeSourceTest, aSavedStoreIsReadBackAsTheResidentLandblocksOwn)
{
    Instances().OnBlockChanged(Block(11));
    MemoryArchive out;
    out.InitForWrite();
    Instances().SerializeProperties(out);
    ASSERT_FALSE(out.IsInError());
    BufferSlice written = out.GetWrittenSlice();
    // Copies the written bytes into a buffer of the test's own, since they are read twice below:
    // once whole and once one byte short.
    const std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength());

    auto* other = new VolumePropertySource();
    // This source was never placed in a landblock, so a delegate can appear only through reading
    // the archive.
    auto& readBack = *static_cast<BlockVolumeSource*>(other->GetSubSource(VolumePropertySource::kBlockInstance));
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    readBack.SerializeProperties(in);
    EXPECT_FALSE(in.IsInError());
    // Compares pointers: the reader must end up with the very store the fixture owns, not a new
    // object with equal values.
    EXPECT_EQ(readBack.GetDelegate(), blocks[1]);

    other->Release();

    // Cut short: an error, and no store taken.
    other = new VolumePropertySource();
    auto& cut = *static_cast<BlockVolumeSource*>(other->GetSubSource(VolumePropertySource::kBlockInstance));
    // Dropping just the last byte is enough to require the archive's error state, and the reader
    // must then have no delegate, not a partly read one.
    MemoryArchive shortIn(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size() - 1)));
    cut.SerializeProperties(shortIn);
    EXPECT_TRUE(shortIn.IsInError());
    EXPECT_EQ(cut.GetDelegate(), nullptr);
    other->Release();
}

TEST_F(PlaceVolumeSourceTest, aLandblockThatBecomesResidentLaterIsTakenAtTheOwnersDataNotice)
{
    // The owner stands at x 10 while only x 11 counts as resident, so attaching succeeds but finds
    // no store.
    firstResident = 11;
    WorldEntity* owner = world.Make(0x200000001);
    physicstest::PhysicsTestWorld::Physics(owner)->currentPosition = physicstest::PhysicsTestWorld::Outdoor(10, 10, 80, 80);
    ASSERT_TRUE(Instances().Attach(owner, 0));
    EXPECT_EQ(Instances().GetDelegate(), nullptr);
    auto* hub = dynamic_cast<ListenerComponent*>(owner->GetComponent(kComponentListener));
    ASSERT_NE(hub, nullptr);
    // Making the block resident tells nobody by itself. The source looks again only when the
    // owner's data notice is sent on the next line.
    firstResident = 10;
    hub->BroadcastDataNotice();
    EXPECT_EQ(Instances().GetDelegate(), blocks[0]);
    ASSERT_TRUE(Instances().Detach(owner, 0));
    EXPECT_EQ(hub->GetListenerCount(), 0u) << "detaching leaves the owner's notices";
}

TEST_F(PlaceVolumeSourceTest, attachedSourcesFollowTheOwnersPhysicsAcrossLandblocksAndCells)
{
    WorldEntity* owner = world.Make(0x200000001);
    PhysicsComponent* physics = physicstest::PhysicsTestWorld::Physics(owner);
    physics->currentPosition = physicstest::PhysicsTestWorld::Outdoor(10, 10, 80, 80);
    auto& cells = *static_cast<CellClassVolumeSource*>(source->GetSubSource(VolumePropertySource::kCellClass));
    ASSERT_TRUE(Instances().Attach(owner, 0));
    ASSERT_TRUE(cells.Attach(owner, 0));
    // Attaching already takes the owner's current position; no movement notice has been sent yet.
    EXPECT_EQ(Instances().GetDelegate(), blocks[0]);
    EXPECT_EQ(PlaceOf(*source), CellClassVolumeSource::kOutside);

    AttachmentSet* moves = physics->GetAttachments();
    ASSERT_NE(moves, nullptr);
    // Only the notice carries the new position, as the test leaves currentPosition at x 10.
    // Reaching blocks[1] means the source used the position it was handed.
    moves->PositionChanged(0, physicstest::PhysicsTestWorld::Outdoor(11, 10, 5, 80));
    EXPECT_EQ(Instances().GetDelegate(), blocks[1]);
    // One notice serves both sources: the landblock goes back to the first block and the place
    // becomes inside, since the position names interior cell 0x105.
    moves->PositionChanged(0, physicstest::PhysicsTestWorld::Indoor(10, 10, 0x105, 80, 80, 0));
    EXPECT_EQ(Instances().GetDelegate(), blocks[0]);
    EXPECT_EQ(PlaceOf(*source), CellClassVolumeSource::kInside);
    EXPECT_EQ(Read(kFog), 7) << "the landblock instance value outranks the cell class value";

    ASSERT_TRUE(Instances().Detach(owner, 0));
    ASSERT_TRUE(cells.Detach(owner, 0));
    EXPECT_EQ(Instances().GetDelegate(), nullptr);
    // The attachment set is fetched afresh and may be null now that both sources have detached, so
    // the notice is sent only if a set remains.
    if (AttachmentSet* after = physics->GetAttachments())
        after->PositionChanged(0, physicstest::PhysicsTestWorld::Outdoor(11, 10, 5, 80));
    EXPECT_EQ(Instances().GetDelegate(), nullptr) << "no longer following";
    // The two sources differ after detaching: the block source drops its delegate, while the cell
    // source keeps the last place it knew.
    EXPECT_EQ(PlaceOf(*source), CellClassVolumeSource::kInside);
}

} // namespace

namespace {

TEST_F(VolumePropertySourceTest, theWorldPlaceAnswersFromTheWorldServiceAndLeavesItWhenItGoes)
{
    PropertyDefinition* fog = MasterProperty::Get()->FindDefinition(kFog);
    // The definition belongs to the global table, so its source kind is saved here and restored at
    // the end for other tests.
    const auto kind = fog->sourceKind;
    fog->sourceKind = kPropertySourceVolume;
    {
        // This place is created and destroyed before the world service is registered, so it shows
        // the answers given when there is none.
        WorldVolumeSource none;
        RefString text;
        EXPECT_STREQ("World properties:\nNo properties.\n", none.Describe(text).CStr()) << "no world service";
        EXPECT_FALSE(none.Has(kFog));
    }
    auto* world = new TestWorldPropertySource();
    ServiceRegistry::Get()->Register(WorldPropertySource::ServiceId, world);
    ASSERT_TRUE(world->Set(LightValue(kFog, 4)));
    {
        WorldVolumeSource place;
        PropertyValue value;
        ASSERT_TRUE(place.Inq(kFog, value));
        EXPECT_EQ(4, IntOf(value));
        EXPECT_FALSE(place.Set(LightValue(kFog, 9))) << "the world takes no writes through a volume";
        PropertyRecorder heard;
        ASSERT_TRUE(place.AddListener(kFog, &heard));
        ASSERT_TRUE(world->Set(LightValue(kFog, 6)));
        EXPECT_EQ(heard.log, std::vector<std::string>{"changed 4->6"});
        // The recorder is declared after the place and so is destroyed before it. It has to be
        // taken off the list first, or the place would be left with a dead listener.
        ASSERT_TRUE(place.RemoveAllListeners(&heard));
        // Leaves one registration standing when the scope ends, so the place's destruction has
        // something to remove from the world.
        ASSERT_TRUE(place.AddListener(kFog, place.GetForwarder()));
    }
    // The sub-source is gone: the world must not call its forwarder any more.
    EXPECT_TRUE(world->Set(LightValue(kFog, 8)));
    // The registry stops handing out the service before the test gives up its own reference.
    ServiceRegistry::Get()->Unregister(WorldPropertySource::ServiceId);
    world->Release();
    fog->sourceKind = kind;
}

} // namespace
