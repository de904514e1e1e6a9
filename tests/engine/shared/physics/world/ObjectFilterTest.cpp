/*
 * Checks the object filters through Test, GetTypeMask and the archive. Test answers 0 to keep a
 * reference and 1 to leave it out, so the expected numbers read the opposite way to a yes or no. A
 * typical test creates a filter, hands it to a holder with Hold, changes its settings through the
 * raw pointer, and then tests references made from fixture entities or from a bare type with a
 * null object. The archive tests serialize the holder instead of the filter alone, so whether a
 * filter is present, and of which class, is part of the stored bytes.
 */
#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "core/object/serialize/SerializeInterface.h"
#include "core/serialize/Archive.h"
#include "engine/shared/physics/monitor/ShadowMonitor.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/physics/world/ObjectFilter.h"
#include "support/Bytes.h"

using namespace physicstest;

namespace {

class ObjectFilterTest : public testing::Test {
protected:
    PhysicsTestWorld world;

    // Attach takes over the reference the filter was created with, which is why the tests call no
    // Release. Keep the result in a variable: the raw pointer is usable only while a holder keeps
    // the filter alive.
    template <class T> InterfaceHolder<ObjectFilter> Hold(T* filter)
    {
        InterfaceHolder<ObjectFilter> holder;
        holder.Attach(filter);
        return holder;
    }
    // An archive error is recorded as a test failure here, but the bytes written so far are still
    // returned, so a comparison by the caller runs too.
    static testsupport::Bytes Write(InterfaceHolder<ObjectFilter>& holder)
    {
        MemoryArchive archive;
        archive.InitForWrite();
        SerializeInterface(archive, holder);
        EXPECT_FALSE(archive.IsInError());
        const BufferSlice written = archive.GetWrittenSlice();
        // Copies the bytes out, because the archive the slice comes from is local and ends with
        // this call.
        return testsupport::Bytes(written.GetData(), written.GetData() + written.GetLength());
    }
    // Hands the archive's error back as a result instead of expecting success, so the same helper
    // serves both the round trips and the malformed input.
    static HRESULT Read(const testsupport::Bytes& bytes, InterfaceHolder<ObjectFilter>& holder)
    {
        MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        SerializeInterface(archive, holder);
        return archive.IsInError() ? archive.GetError() : S_OK;
    }
    WorldObjectRef RefOf(WorldEntity* entity) { return WorldObjectRef::FromEntity(entity); }
};

TEST_F(ObjectFilterTest, anEmptyEntityFilterKeepsEverything)
{
    EntityFilter* filter = new EntityFilter();
    auto holder = Hold(filter);
    WorldEntity* entity = world.Make(0x10);
    EXPECT_EQ(0u, filter->Test(RefOf(entity)));
    // A null object does not matter to a filter without settings: even the mobile entity type is
    // kept when no entity stands behind the reference.
    EXPECT_EQ(0u, filter->Test(WorldObjectRef(nullptr, kWotLandscape, 0)));
    EXPECT_EQ(0u, filter->Test(WorldObjectRef(nullptr, kWotMobileEntity, 0)));
}

TEST_F(ObjectFilterTest, presetsThatNeedAnEntityLeaveOutReferencesWithout)
{
    const WorldObjectRef landscape(nullptr, kWotLandscape, 0);
    // Runs the three presets through member pointers. Every pass gets a new filter, so flags set
    // by one preset cannot carry over into the next.
    for (void (EntityFilter::*preset)() :
         {&EntityFilter::PresetNoClass2, &EntityFilter::PresetNoClass1, &EntityFilter::PresetGameEntities}) {
        EntityFilter* filter = new EntityFilter();
        auto holder = Hold(filter);
        (filter->*preset)();
        // The three presets share one type mask, so the mask does not tell them apart; what
        // differs is which entities Test lets through.
        EXPECT_EQ(kWotSolidEntityMask, filter->GetTypeMask());
        EXPECT_EQ(1u, filter->Test(landscape));
    }
}

TEST_F(ObjectFilterTest, staticAndClass2KeepsStaticWorldAndClass2Entities)
{
    EntityFilter* filter = new EntityFilter();
    auto holder = Hold(filter);
    filter->PresetStaticAndClass2();
    EXPECT_EQ(kWotStaticMask, filter->GetTypeMask());
    EXPECT_EQ(0u, filter->Test(WorldObjectRef(nullptr, kWotLandscape, 0)));
    EXPECT_EQ(0u, filter->Test(WorldObjectRef(nullptr, kWotCellEntity, 0)));
    // The last argument of Make, the creation type, is the only setting that differs between these
    // two entities: 3 gives the kept class and 1 the one left out.
    EXPECT_EQ(0u, filter->Test(RefOf(world.Make(0x20, kPhysicsKindImmobile, 3)))); // class 2
    EXPECT_EQ(1u, filter->Test(RefOf(world.Make(0x21, kPhysicsKindImmobile, 1)))); // class 3
}

TEST_F(ObjectFilterTest, entityListsDecideByInstanceID)
{
    EntityFilter* filter = new EntityFilter();
    auto holder = Hold(filter);
    WorldEntity* a = world.Make(0x30);
    WorldEntity* b = world.Make(0x31);
    // Each list is emptied before the next is filled, so every pair of checks shows the effect of
    // one list alone.
    filter->neverList.Add(0x30);
    EXPECT_EQ(1u, filter->Test(RefOf(a)));
    filter->neverList.Clear();
    // A filled only list turns the default around: 0x31 is on no list at all and is left out just
    // for not being named, while 0x30 stays.
    filter->onlyList.Add(0x30);
    EXPECT_EQ(0u, filter->Test(RefOf(a)));
    EXPECT_EQ(1u, filter->Test(RefOf(b)));
    filter->onlyList.Clear();
    filter->class2OnlyList.Add(0x31); // both are class 2
    EXPECT_EQ(1u, filter->Test(RefOf(a)));
    EXPECT_EQ(0u, filter->Test(RefOf(b)));
}

TEST_F(ObjectFilterTest, invertAroundAcceptAllLeavesEverythingOut)
{
    InvertFilter* filter = new InvertFilter();
    auto holder = Hold(filter);
    // The inner filter also goes in by Attach, so the invert filter's own holder ends its life and
    // the test keeps no pointer to it.
    filter->inner.Attach(new AcceptAllFilter());
    // All 32 bits are set although Test leaves everything out, so the mask of an invert filter
    // says nothing about what it keeps.
    EXPECT_EQ(0xFFFFFFFFu, filter->GetTypeMask());
    EXPECT_EQ(1u, filter->Test(WorldObjectRef(nullptr, kWotLandscape, 0)));
}

TEST_F(ObjectFilterTest, listFilterKeepsNonBodiesAndPutsTheIgnoredListFirst)
{
    ListFilter* filter = NewListFilter(105);
    auto holder = Hold(filter);
    WorldEntity* entity = world.Make(0x40);
    // The same id goes on both lists on purpose: only then does the result show which list is
    // asked first.
    filter->AddIgnored(0x40);
    filter->AddNeverIgnored(0x40);
    // These two references carry the id 0x40 as well, yet they are kept. The lists therefore do
    // not apply to landscape and cell entity types, whatever id the reference holds.
    EXPECT_EQ(0u, filter->Test(WorldObjectRef(nullptr, kWotLandscape, 0x40)));
    EXPECT_EQ(0u, filter->Test(WorldObjectRef(nullptr, kWotCellEntity, 0x40)));
    EXPECT_EQ(1u, filter->Test(RefOf(entity)));
    // With the id gone from the ignored list, the entry on the never ignored list is still there
    // and the entity is kept.
    filter->RemoveIgnored(0x40);
    EXPECT_EQ(0u, filter->Test(RefOf(entity)));
}

TEST_F(ObjectFilterTest, listFilterTakesItsMaskFromTheOwnerAndTestsProperty28)
{
    ListFilter* filter = NewListFilter(105);
    auto holder = Hold(filter);
    WorldEntity* owner = world.Make(0x41);
    WorldEntity* other = world.Make(0x42);
    // The owner's property has to be set before SetOwner, which takes the mask from the property
    // whose id was given to NewListFilter.
    world.properties.SetBits(owner, 105, 0x4);
    filter->SetOwner(owner);
    EXPECT_EQ(0x4u, filter->bitMask);
    // The entity is left out when its bits and the mask share one: 0x6 and 0x4 share 0x4, giving
    // 1, while 0x1 and 0x4 share none, giving 0.
    world.properties.SetBits(other, 28, 0x6);
    EXPECT_EQ(1u, filter->Test(RefOf(other)));
    world.properties.SetBits(other, 28, 0x1);
    EXPECT_EQ(0u, filter->Test(RefOf(other)));
}

TEST_F(ObjectFilterTest, listFilterRemovalMovesTheLastIntoTheGap)
{
    ListFilter* filter = NewListFilter(105);
    auto holder = Hold(filter);
    // The second 2 is refused as a duplicate, so the list is 1, 2, 3. Removing 1 moves the last
    // id, 3, into slot 0 and leaves 3, 2. Had the duplicate been stored, three ids would remain.
    // Callers cannot rely on the order of the list after a removal.
    for (InstanceID id : {1u, 2u, 3u, 2u})
        filter->AddIgnored(id);
    filter->RemoveIgnored(1);
    ASSERT_EQ(2u, filter->ignored.Count());
    EXPECT_EQ(3u, filter->ignored[0]);
    EXPECT_EQ(2u, filter->ignored[1]);
}

TEST_F(ObjectFilterTest, propertyBitsWithoutAnIdKeepsUnlessProperty895)
{
    PropertyBitsFilter* filter = new PropertyBitsFilter();
    auto holder = Hold(filter);
    WorldEntity* entity = world.Make(0x50);
    EXPECT_EQ(0u, filter->Test(RefOf(entity)));
    world.properties.SetBool(entity, 895, true);
    EXPECT_EQ(1u, filter->Test(RefOf(entity)));
    // Turns the check of property 895 off, so the entity is kept although the property is still
    // true. The flag does not help a reference without an entity, which is left out below.
    filter->skip895 = true;
    EXPECT_EQ(0u, filter->Test(RefOf(entity)));
    EXPECT_EQ(1u, filter->Test(WorldObjectRef(nullptr, kWotLandscape, 0)));
}

TEST_F(ObjectFilterTest, propertyConditionsCompareTheirValueTypeOnly)
{
    WorldEntity* entity = world.Make(0x51);
    PropertyValue big(5000);
    // Bit 32 is the lowest bit that does not fit into 32 bits. A comparison cut to 32 bits would
    // see 0 on both sides and fail the first check below.
    big.SetBitfield64(0x100000000ull);
    world.properties.Set(entity, big, 0);
    PropertyValue owner(5001);
    owner.SetInstanceID(0x99);
    world.properties.Set(entity, owner, 0);

    PropertyBits64Filter* bits = new PropertyBits64Filter();
    auto bitsHolder = Hold(bits);
    bits->SetPropertyID(5000);
    bits->mask = 0x100000000ull;
    EXPECT_EQ(0u, bits->Test(RefOf(entity)));
    // Bit 0 is not set in the stored value, so value and mask share nothing and the condition
    // fails.
    bits->mask = 1;
    EXPECT_EQ(1u, bits->Test(RefOf(entity)));

    PropertyInstanceIDFilter* ids = new PropertyInstanceIDFilter();
    auto idsHolder = Hold(ids);
    ids->SetPropertyID(5001);
    ids->id = 0x99;
    EXPECT_EQ(0u, ids->Test(RefOf(entity)));
    ids->SetPropertyID(5000); // another value type: the condition fails
    EXPECT_EQ(1u, ids->Test(RefOf(entity)));

    PropertyEqualsFilter* equals = new PropertyEqualsFilter();
    auto equalsHolder = Hold(equals);
    EXPECT_EQ(1u, equals->Test(RefOf(entity))); // no property id: false
    // The value brings its own property id, 5001, together with the instance id to compare, so
    // this filter needs no SetPropertyID call.
    equals->value = owner;
    EXPECT_EQ(0u, equals->Test(RefOf(entity)));
}

namespace {
// The state is a plain field, so a test can change it between two Test calls on the same
// reference. The filter must ask for it on every call for the results to follow.
class FakeMonitor final : public ShadowMonitor {
public:
    std::uint32_t GetMonitorState() const override { return state; }
    std::uint32_t state = 0;
};
} // namespace

TEST_F(ObjectFilterTest, monitorFilterAcceptsActiveMonitorsAndOptionallyStaticWorld)
{
    MonitorFilter* filter = new MonitorFilter();
    auto holder = Hold(filter);
    FakeMonitor monitor;
    // The reference holds the address of the local monitor, which therefore has to outlive every
    // Test call made with it.
    const WorldObjectRef ref(&monitor, kWotMonitor, 0);
    monitor.state = 2;
    EXPECT_EQ(0u, filter->Test(ref));
    monitor.state = 3;
    EXPECT_EQ(1u, filter->Test(ref));
    // The flag changes which states count as active: state 3 was left out a moment ago and is kept
    // now, with the monitor itself unchanged.
    filter->acceptStates1And3 = true;
    EXPECT_EQ(0u, filter->Test(ref));
    EXPECT_EQ(1u, filter->Test(WorldObjectRef(nullptr, kWotLandscape, 0)));
    // The flag has to act in two places. Test starts to keep the landscape reference, and the type
    // mask gains the static types beside the monitor type.
    filter->includeStatic = true;
    EXPECT_EQ(0u, filter->Test(WorldObjectRef(nullptr, kWotLandscape, 0)));
    EXPECT_EQ(kWotMonitor | kWotStaticMask, filter->GetTypeMask());
}

TEST_F(ObjectFilterTest, solidEntityFilterKeepsStaticWorldAndLeavesOutUnsolidEntities)
{
    SolidEntityFilter* filter = new SolidEntityFilter();
    auto holder = Hold(filter);
    // Both references lack an entity, so the type decides: a ceiling belongs to the static world
    // and is kept, while a mobile entity type with nothing behind it is left out.
    EXPECT_EQ(0u, filter->Test(WorldObjectRef(nullptr, kWotCeiling, 0)));
    EXPECT_EQ(1u, filter->Test(WorldObjectRef(nullptr, kWotMobileEntity, 0)));
    WorldEntity* entity = world.Make(0x52);
    // Property 894 alone is enough to have an existing entity left out.
    world.properties.SetBool(entity, 894, true);
    EXPECT_EQ(1u, filter->Test(RefOf(entity)));
}

TEST_F(ObjectFilterTest, listFilterArchiveIsItsListsMaskAndPropertyId)
{
    ListFilter* filter = NewListFilter(748);
    auto holder = Hold(filter);
    filter->AddIgnored(0x0000000200000001ull);
    filter->bitMask = 0x0A;
    // The layout is spelled out in full instead of being taken from Write. A change made to
    // writing and reading alike would pass a round trip but fails here.
    const testsupport::Bytes expected = {
        0x01,                                           // present
        0x38, 0x16, 0x47, 0x6C, 0x08, 0x48, 0xF3, 0x4A, // class id
        0xA3, 0x79, 0x23, 0x7B, 0xEB, 0x15, 0xAD, 0x8A, //
        0x01, 0x00, 0x00, 0x00,                         // ignored: one id
        0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, //
        0x00, 0x00, 0x00, 0x00,                         // never ignored: none
        0x0A, 0x00, 0x00, 0x00,                         // bit mask
        0xEC, 0x02, 0x00, 0x00,                         // property 748
    };
    EXPECT_EQ(expected, Write(holder));
    InterfaceHolder<ObjectFilter> read;
    // Reads the expected bytes, not the output of Write, so the reader is checked on its own.
    ASSERT_EQ(S_OK, Read(expected, read));
    // The cast relies on the class id in the bytes, which makes the reader create a list filter.
    auto* copy = static_cast<ListFilter*>(read.Get());
    EXPECT_EQ(748u, copy->propertyID);
    EXPECT_EQ(0x0Au, copy->bitMask);
    ASSERT_EQ(1u, copy->ignored.Count());
    EXPECT_EQ(0x0000000200000001ull, copy->ignored[0]);
}

TEST_F(ObjectFilterTest, invertFilterArchivesItsInnerFilter)
{
    InvertFilter* filter = new InvertFilter();
    auto holder = Hold(filter);
    filter->inner.Attach(new AcceptAllFilter());
    InterfaceHolder<ObjectFilter> read;
    ASSERT_EQ(S_OK, Read(Write(holder), read));
    // The only filter that can give 1 here is the inner one turned around, so the result shows
    // that the inner filter came back as well.
    EXPECT_EQ(1u, read->Test(WorldObjectRef(nullptr, kWotLandscape, 0)));
}

TEST_F(ObjectFilterTest, entityFilterRoundTripsListsAndFlags)
{
    EntityFilter* filter = new EntityFilter();
    auto holder = Hold(filter);
    filter->PresetNoClass1();
    filter->class1OnlyList.Add(7);
    InterfaceHolder<ObjectFilter> read;
    ASSERT_EQ(S_OK, Read(Write(holder), read));
    auto* copy = static_cast<EntityFilter*>(read.Get());
    // One class flag is expected true and the other false, so a reader that mixes up the two is
    // caught.
    EXPECT_TRUE(copy->dropClass1);
    EXPECT_FALSE(copy->dropClass2);
    EXPECT_EQ(kWotSolidEntityMask, copy->typeMask);
    ASSERT_EQ(1u, copy->class1OnlyList.Count());
}

// One malformed archive. The name becomes part of the test name, and the bytes are read as a
// stored holder.
struct BadFilterArchive {
    const char* name;
    testsupport::Bytes bytes;
};

// Takes the parameter through WithParamInterface because the fixture already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class ObjectFilterArchiveErrorTest : public ObjectFilterTest, public testing::WithParamInterface<BadFilterArchive> {};

TEST_P(ObjectFilterArchiveErrorTest, failsAndLeavesTheHolderEmpty)
{
    InterfaceHolder<ObjectFilter> holder;
    // The holder starts out filled, so finding it empty afterwards proves that the failed read
    // cleared it and did not merely leave it alone.
    holder.Attach(new AcceptAllFilter());
    EXPECT_EQ(E_FAIL, Read(GetParam().bytes, holder));
    EXPECT_FALSE(holder);
}

// {7A3C0001-0000-4000-8000-00000000C001}: a class nobody registered.
const testsupport::Bytes kUnknownClass = {0x01, 0x01, 0x00, 0x3C, 0x7A, 0x00, 0x00, 0x00, 0x40,
                                          0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x01};
// The physics component's class id: registered, but not as a filter.
const testsupport::Bytes kComponentClass = {0x01, 0xFC, 0xED, 0x06, 0x32, 0x2A, 0x26, 0x2C, 0x41,
                                            0xB3, 0xCC, 0x8B, 0x1B, 0x1D, 0x62, 0x61, 0x1F};
// A list filter claiming a billion ids.
const testsupport::Bytes kHugeList = {0x01, 0x38, 0x16, 0x47, 0x6C, 0x08, 0x48, 0xF3, 0x4A, 0xA3, 0x79,
                                      0x23, 0x7B, 0xEB, 0x15, 0xAD, 0x8A, 0x00, 0xCA, 0x9A, 0x3B};

INSTANTIATE_TEST_SUITE_P(Archives, ObjectFilterArchiveErrorTest,
                         testing::Values(BadFilterArchive{"unregistered", kUnknownClass},
                                         BadFilterArchive{"other purpose", kComponentClass},
                                         BadFilterArchive{"huge list", kHugeList},
                                         BadFilterArchive{"present byte 2", {0x02}}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so "huge
                             // list" becomes "huge_list".
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

TEST_F(ObjectFilterTest, everyConcreteClassIsCreatedByClassId)
{
    for (const CLSID& id : {EntityFilter::ClassId, PropertyEqualsFilter::ClassId, PropertyBits64Filter::ClassId,
                            PropertyBitsFilter::ClassId, PropertyEnumFilter::ClassId, PropertyInstanceIDFilter::ClassId,
                            AcceptAllFilter::ClassId, InvertFilter::ClassId, MonitorFilter::ClassId,
                            SolidEntityFilter::ClassId, ListFilter::ClassId}) {
        InterfaceHolder<ObjectFilter> filter;
        EXPECT_EQ(S_OK,
                  ServiceRegistry::Get()->CreateInstance(id, ObjectFilter::InterfaceId, nullptr, filter.ReceiveVoid()));
        // Stops the test on an empty holder, since the next line calls through it.
        ASSERT_TRUE(filter);
        // A stored filter is identified by its class id, so an instance has to report the same id
        // it can be created by.
        EXPECT_EQ(id, *filter->GetClassID());
    }
}

TEST_F(ObjectFilterTest, writingAnObjectThatCannotBeStoredFails)
{
    // A filter that works in memory but offers no way to be stored. AddRef and Release only count
    // and never delete, because the instance lives on the stack.
    class Opaque final : public ObjectFilter {
    public:
        HRESULT QueryInterface(REFIID iid, void** out) override
        {
            // Answers the filter interface and the base only. Every other request, the one for
            // storing included, gets a null pointer and E_NOINTERFACE.
            if (iid == ObjectFilter::InterfaceId || iid == IID_Base) {
                *out = this;
                ++refs;
                return S_OK;
            }
            *out = nullptr;
            return E_NOINTERFACE;
        }
        std::uint32_t AddRef() override { return ++refs; }
        std::uint32_t Release() override { return --refs; }
        const GUID* GetClassID() override { return nullptr; }
        void Serialize(Archive&) override {}
        bool CanSerialize(Archive&) override { return false; }
        std::uint32_t GetTypeMask() override { return 0; }
        std::uint32_t Test(const WorldObjectRef&) override { return 0; }
        std::uint32_t refs = 1;
    };
    Opaque opaque;
    InterfaceHolder<ObjectFilter> holder;
    holder = &opaque;
    MemoryArchive archive;
    archive.InitForWrite();
    // The object does not answer SerializableObject, so it cannot be stored.
    SerializeInterface(archive, holder);
    EXPECT_EQ(E_FAIL, archive.GetError());
    const BufferSlice written = archive.GetWrittenSlice();
    // The failed write still leaves one byte, a 0 where a stored filter has its present byte of 1.
    ASSERT_EQ(1u, written.GetLength());
    EXPECT_EQ(0u, written.GetData()[0]);
    // Lets go of the object while it still exists on the stack.
    holder.Reset();
}

} // namespace
