// Block property objects: the instance object's notices, the class object's refusals and its
// data path (LBI over the region's description), seeding from the block record, the archive
// forms by class id and the factories.
#include "engine/shared/entity/property/BlockPropertyObjects.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "core/object/serialize/SerializeObjectByClass.h"
#include "core/serialize/Archive.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/region/LBI.h"
#include "engine/shared/region/Region.h"

namespace block_property_objects_test {

using Log = std::vector<std::string>;

// Turns each notice into one line of text, so a test can compare a whole run of notices, including
// their order, with a single list.
class Recorder final : public PropertyObserver {
public:
    void OnPropertyAdded(void* owner, const PropertyValue& v) override { Note("added", owner, v); }
    void OnPropertyChanged(void* owner, const PropertyValue& a, const PropertyValue& b) override
    {
        // Note has to come first: it appends the line that back() then extends. A change from 3 to
        // 4 starts as "changed 3" and ends as "changed 3->4".
        Note("changed", owner, a);
        log.back() += "->" + Text(b);
    }
    void OnPropertyRemoved(void* owner, const PropertyValue& v) override { Note("removed", owner, v); }
    Log log;

private:
    void Note(const char* what, void* owner, const PropertyValue& v)
    {
        // A non-null owner shows up in the text, so an expected line such as "added 3" also
        // asserts that the notice came with a null owner.
        log.push_back(std::string(what) + (owner != nullptr ? " (owner) " : " ") + Text(v));
    }
    static std::string Text(const PropertyValue& v)
    {
        RefString t;
        v.GetValueText(t, true);
        return t.CStr();
    }
};

PropertyValue Int(PropertyID id, std::int32_t v)
{
    return proptest::IntValue(id, v);
}

// Gives -1 when the store does not have the property, so tests using this helper must not store -1
// as a real value.
std::int32_t IntIn(BlockPropertySource& store, PropertyID id)
{
    PropertyValue v;
    std::int32_t i = -1;
    if (store.Inq(id, v)) v.GetInt(i);
    return i;
}

// Every block made here lies in region 1, so only x and y tell two of them apart. The instance
// field keeps its default.
CellLocation Block(std::uint8_t x, std::uint8_t y)
{
    CellLocation at;
    at.region = 1;
    at.blockX = x;
    at.blockY = y;
    at.cell = CellOutside;
    return at;
}

class BlockPropertyObjectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MasterProperty* table = MasterProperty::Get();
        // These definitions give the three block properties the types by which the seeding test
        // reads them back: Bool, Enum and UInt32.
        table->AddDefinition(proptest::MakeDefinition(kBlockFlagProperty, PropertyType::Bool));
        table->AddDefinition(proptest::MakeDefinition(kBlockClassKeyProperty, PropertyType::Enum));
        table->AddDefinition(proptest::MakeDefinition(kBlockSecondaryDIDProperty, PropertyType::UInt32));
        // Ties the LBI data type to LBI::Create. PutLBI stores its records under ids of the same
        // type, which is where the class object's Load finds its values.
        RegisterTypeCache(new DBTypeCache(&LBI::Create, LBI::kDataType));
        // Both functions hand the new object back through the pointer, and the reference that
        // comes with it is given up in TearDown.
        CreateBlockInstanceProperties(&instance);
        CreateBlockClassProperties(&klass);
        ASSERT_NE(instance, nullptr);
        ASSERT_NE(klass, nullptr);
    }
    void TearDown() override
    {
        // The objects are released before the service registry is reset, and the world goes last
        // because it is a member of the fixture.
        instance->Release();
        klass->Release();
        ServiceRegistry::ResetForTesting();
    }
    // Stores an LBI for the block holding the values.
    void PutLBI(const CellLocation& at, std::initializer_list<PropertyValue> values)
    {
        DID did = InvalidDID;
        // The id is derived from the location, so loading the same block later leads to this
        // record. A failure here ends only this helper; the calling test runs on.
        ASSERT_TRUE(WorldCell::MakeCellDataID(LBI::kDataType, at, did));
        auto* lbi = static_cast<LBI*>(LBI::Create());
        lbi->SetDID(did);
        for (const PropertyValue& v : values)
            lbi->properties.Set(v);
        // The store receives the written form and not the object, so the LBI can be released
        // straight afterwards.
        world.store.Put(did, dbtest::WriteObject(*lbi, 38));
        lbi->Release();
    }

    proptest::PropertyTestWorld world;
    BlockInstanceProperties* instance = nullptr;
    BlockClassProperties* klass = nullptr;
};

TEST_F(BlockPropertyObjectsTest, aFreshStoreHasAnInvalidLocationAndNoProperties)
{
    // The casts to the common base let one loop hold both kinds of store to the same starting
    // state.
    for (BlockPropertySource* store : {static_cast<BlockPropertySource*>(instance), static_cast<BlockPropertySource*>(klass)}) {
        const CellLocation* at = store->GetLocation();
        EXPECT_EQ(at->region, 0);
        EXPECT_EQ(at->blockX, 255);
        EXPECT_EQ(at->blockY, 255);
        EXPECT_EQ(at->cell, CellInvalid);
        EXPECT_EQ(at->instance, 0);
        PropertyCollection all;
        // Having no properties is not a failure: GetAll returns true and leaves the collection
        // empty.
        EXPECT_TRUE(store->GetAll(all));
        EXPECT_TRUE(all.IsEmpty());
        EXPECT_EQ(store->GetKind(), 0u);
    }
    EXPECT_TRUE(instance->IsWritable());
    EXPECT_FALSE(klass->IsWritable());
}

TEST_F(BlockPropertyObjectsTest, instanceSetTellsAddedAndChangedButNotEqualValuesWithoutOwner)
{
    Recorder recorder;
    instance->AddListener(proptest::kCount, &recorder);
    // Three sets and two removes give three notices. Setting 3 again succeeds without one, the
    // step to 4 reports both values, and the first remove reports the 4 being dropped. The second
    // remove finds nothing, returns false and stays silent.
    EXPECT_TRUE(instance->Set(Int(proptest::kCount, 3)));
    EXPECT_TRUE(instance->Set(Int(proptest::kCount, 3)));
    EXPECT_TRUE(instance->Set(Int(proptest::kCount, 4)));
    EXPECT_TRUE(instance->Remove(proptest::kCount));
    EXPECT_FALSE(instance->Remove(proptest::kCount));
    EXPECT_EQ(recorder.log, (Log{"added 3", "changed 3->4", "removed 4"}));
    // SetAll replaces silently.
    PropertyCollection values;
    values.Set(Int(proptest::kCount, 9));
    EXPECT_TRUE(instance->SetAll(values));
    EXPECT_EQ(IntIn(*instance, proptest::kCount), 9);
    EXPECT_EQ(recorder.log.size(), 3u);
    Buffer<PropertyObserver*> observers;
    EXPECT_TRUE(instance->GetListeners(proptest::kCount, observers));
    ASSERT_EQ(observers.Count(), 1u);
    EXPECT_EQ(observers[0], &recorder);
    EXPECT_FALSE(instance->GetListeners(proptest::kHealth, observers));
    // The observer's own view: the ids it listens to.
    EXPECT_TRUE(instance->AddListener(proptest::kName, &recorder));
    Buffer<PropertyID> ids;
    EXPECT_TRUE(instance->GetListenedIDs(&recorder, ids));
    ASSERT_EQ(ids.Count(), 2u);
    // Goes through a set because the order of the ids is not part of what is checked. The count is
    // asserted first, so both indices are valid.
    const std::set<PropertyID> listened{ids[0], ids[1]};
    EXPECT_EQ(listened, (std::set<PropertyID>{proptest::kCount, proptest::kName}));
    // An observer that never subscribed gets false and an empty buffer, not true with no ids.
    Recorder stranger;
    Buffer<PropertyID> none;
    EXPECT_FALSE(instance->GetListenedIDs(&stranger, none));
    EXPECT_EQ(none.Count(), 0u);
    // The recorder is a local and is destroyed before TearDown releases the instance object, so
    // its subscriptions must end within the test.
    instance->RemoveAllListeners(&recorder);
    EXPECT_FALSE(instance->GetListenedIDs(&recorder, none));
}

// Adding the same observer twice for one id succeeds both times. After a single removal the set
// below must leave the log empty, so no second subscription may survive.
TEST_F(BlockPropertyObjectsTest, oneRemoveAllListenersEndsARepeatedSubscription)
{
    Recorder recorder;
    EXPECT_TRUE(instance->AddListener(proptest::kCount, &recorder));
    EXPECT_TRUE(instance->AddListener(proptest::kCount, &recorder));
    EXPECT_TRUE(instance->RemoveAllListeners(&recorder));
    instance->Set(Int(proptest::kCount, 1));
    EXPECT_TRUE(recorder.log.empty());
}

TEST_F(BlockPropertyObjectsTest, theClassObjectRefusesEveryWriteEvenForHeldProperties)
{
    const CellLocation at = Block(3, 4);
    PutLBI(at, {Int(proptest::kCount, 5)});
    // Loading first gives the object a real value to protect. The writes then cover an id it holds
    // (kCount) and one it lacks (kHealth), and neither may get through.
    ASSERT_TRUE(klass->Load(at));
    ASSERT_EQ(IntIn(*klass, proptest::kCount), 5);
    EXPECT_FALSE(klass->Set(Int(proptest::kCount, 6)));
    EXPECT_FALSE(klass->Remove(proptest::kCount));
    PropertyCollection values;
    values.Set(Int(proptest::kHealth, 1));
    EXPECT_FALSE(klass->SetAll(values));
    EXPECT_EQ(IntIn(*klass, proptest::kCount), 5);
    EXPECT_FALSE(klass->Has(proptest::kHealth));
    PropertyValue v;
    // Asks by location without going through klass. Block (3, 4) has a stored record and answers;
    // (3, 5) has none and must fail.
    EXPECT_TRUE(InqBlockClassProperty(at, proptest::kCount, v));
    EXPECT_FALSE(InqBlockClassProperty(Block(3, 5), proptest::kCount, v));
}

TEST_F(BlockPropertyObjectsTest, seedingTakesTheRecordsPropertiesFlagAndDataIDs)
{
    PropertyCollection seeded;
    seeded.Set(Int(proptest::kCount, 2));
    // The collection says false and the record's own flag says true. Reading back true shows that
    // the flag overrides the seeded property.
    seeded.SetBool(kBlockFlagProperty, false);
    BlockCreationRecord record;
    // The record only points at the collection, so seeded has to live until the init call below
    // has returned.
    record.properties = &seeded;
    record.flag = true;
    ASSERT_TRUE(instance->InitBlockInstanceProperties(Block(7, 8), record));
    EXPECT_TRUE(instance->GetLocation()->SameFields(Block(7, 8)));
    EXPECT_EQ(IntIn(*instance, proptest::kCount), 2);
    bool flag = false;
    EXPECT_TRUE(instance->GetProperties().GetBool(kBlockFlagProperty, flag));
    EXPECT_TRUE(flag);
    // Data ids of 0 set neither property.
    EXPECT_FALSE(instance->Has(kBlockClassKeyProperty));
    EXPECT_FALSE(instance->Has(kBlockSecondaryDIDProperty));

    BlockInstanceProperties* other = nullptr;
    CreateBlockInstanceProperties(&other);
    // The opposite case: no collection at all, but both data ids set. Bind must accept the null
    // pointer and store the class id as an enum and the secondary id as an unsigned integer.
    record.properties = nullptr;
    record.classDID = 0x12345678;
    record.secondaryDID = 0x0A000001;
    ASSERT_TRUE(other->Bind(Block(7, 8), record));
    std::uint32_t word = 0;
    EXPECT_TRUE(other->GetProperties().GetEnum(kBlockClassKeyProperty, word));
    EXPECT_EQ(word, 0x12345678u);
    EXPECT_TRUE(other->GetProperties().GetUInt(kBlockSecondaryDIDProperty, word));
    EXPECT_EQ(word, 0x0A000001u);
    other->Release();
}

// Each object is written through its serializable interface, read back as a new object and
// compared. The instance copy must carry its own 70 and no count; the class copy must show the 5
// from the block's stored record and no health.
TEST_F(BlockPropertyObjectsTest, bothObjectsTravelByClassIdAndTheClassObjectReloadsFromData)
{
    // Reading starts from a class id alone, so the classes have to be registered before an object
    // can be made from it.
    RegisterBlockPropertyClasses();
    const CellLocation at = Block(3, 4);
    PutLBI(at, {Int(proptest::kCount, 5)});
    klass->Load(at);
    instance->InitBlockInstanceProperties(at, BlockCreationRecord{});
    instance->Set(Int(proptest::kHealth, 70));

    for (BlockPropertySource* store : {static_cast<BlockPropertySource*>(instance), static_cast<BlockPropertySource*>(klass)}) {
        InterfaceHolder<SerializableObject> held;
        ASSERT_GE(store->QueryInterface(SerializableObject::InterfaceId, held.ReceiveVoid()), 0);
        void* same = nullptr;
        ASSERT_EQ(store->QueryInterface(BlockPropertySource::InterfaceId, &same), S_OK);
        EXPECT_EQ(same, store);
        // Gives back the reference taken by the successful query above, as that pointer is raw and
        // has no holder to release it.
        store->Release();
        EXPECT_EQ(store->QueryInterface(PropertySource::InterfaceId, &same), E_NOINTERFACE);

        MemoryArchive out;
        out.InitForWrite(BufferSlice());
        SerializeObjectByClass(held, out);
        ASSERT_FALSE(out.IsInError());
        MemoryArchive in(out.GetWrittenSlice());
        InterfaceHolder<SerializableObject> back;
        SerializeObjectByClass(back, in);
        ASSERT_FALSE(in.IsInError());
        ASSERT_TRUE(back);
        EXPECT_EQ(*back->GetClassID(), *store->GetClassID());
        InterfaceHolder<BlockPropertySource> copy;
        ASSERT_GE(copy.QueryFromPointer(back.Get()), 0);
        EXPECT_TRUE(copy->GetLocation()->SameFields(at));
        // The -1 is IntIn's answer for a missing property, so each line also checks that neither
        // copy picked up the other object's value.
        EXPECT_EQ(IntIn(*copy.Get(), proptest::kCount), store == klass ? 5 : -1);
        EXPECT_EQ(IntIn(*copy.Get(), proptest::kHealth), store == klass ? -1 : 70);
    }
}

TEST_F(BlockPropertyObjectsTest, theFactoriesRefuseAggregationAndANullOutput)
{
    RegisterBlockPropertyClasses();
    IUnknown* factoryObject = nullptr;
    ASSERT_GE(ServiceRegistry::Get()->Lookup(BlockClassProperties::ClassId, &factoryObject), 0);
    InterfaceHolder<IClassFactory> factory;
    ASSERT_GE(factory.QueryFromPointer(factoryObject), 0);
    // The holder has its own reference by now, so the one from the lookup can go. The pointer is
    // used below merely as a non-null outer object.
    factoryObject->Release();
    void* out = nullptr;
    EXPECT_EQ(factory->CreateInstance(factoryObject, BlockPropertySource::InterfaceId, &out), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(factory->CreateInstance(nullptr, BlockPropertySource::InterfaceId, nullptr), E_POINTER);
    // The plain request comes last and must still work after the two refusals. It returns a
    // reference that the next line releases.
    ASSERT_EQ(factory->CreateInstance(nullptr, BlockPropertySource::InterfaceId, &out), S_OK);
    static_cast<BlockPropertySource*>(out)->Release();
}

TEST_F(BlockPropertyObjectsTest, describeNamesTheBlockAndIndentsItsLines)
{
    instance->InitBlockInstanceProperties(Block(3, 4), BlockCreationRecord{});
    instance->Set(Int(proptest::kCount, 5));
    RefString text;
    instance->Describe(text);
    const std::string s = text.CStr();
    // Searching backwards from position 0 can only match at the very start, so this tests a prefix
    // and ignores whatever follows it.
    EXPECT_EQ(s.rfind("Block instance properties for " + std::string(Block(3, 4).ToString().CStr()) + ":\n  ", 0), 0u);
    klass->Load(Block(3, 4));
    klass->Describe(text);
    const std::string c = text.CStr();
    // No record is stored for this block in this test, yet both headings must appear. The line
    // break and two spaces in each pattern check the indentation.
    EXPECT_NE(c.find(":\n  LBI properties:\n"), std::string::npos);
    EXPECT_NE(c.find("\n  PropertyDesc properties:\n"), std::string::npos);
}

} // namespace block_property_objects_test
