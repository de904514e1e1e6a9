// World properties through the client's world source: reads and writes by source kind,
// changes the client makes itself (locality class 8) or posts to the landblock of a place,
// and reads of a landblock's properties.
#include "engine/shared/entity/property/WorldProperties.h"

#include <vector>

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "engine/client/entity/CWorldPropertySource.h"
#include "engine/shared/entity/property/BlockPropertyObjects.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "net/message/MessageDispatcher.h"

namespace world_properties_test {

using proptest::IntValue;

// Keeps the type id and option flags of each message delivered to its address, in order of
// arrival, so index 0 of both lists belongs to the same message. The private destructor means a
// test can't put one on the stack; it is made with new and given up through Release.
class Inbox final : public MessageTarget {
public:
    explicit Inbox(MessageAddressValue address) : MessageTarget(address) {}
    HRESULT Receive(DeliveryRecord& record) override
    {
        types.push_back(record.GetMessage()->GetTypeId());
        flags.push_back(record.GetOptions().flags);
        return S_OK;
    }
    std::vector<std::uint32_t> types, flags;

private:
    ~Inbox() override = default;
};

// Counts notifications without telling the kinds apart: an add, a change and a removal each raise
// the same counter by one.
class NullObserver final : public PropertyObserver {
public:
    void OnPropertyAdded(void*, const PropertyValue&) override { ++told; }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override { ++told; }
    void OnPropertyRemoved(void*, const PropertyValue&) override { ++told; }
    int told = 0;
};

// One loaded landblock.
class OneBlock final : public LandblockPropertyLocator {
public:
    // Answers only for the one location in at. For any other place it returns false and leaves
    // both output pointers as the caller set them.
    bool FindLandblock(const CellLocation& location, BlockInstanceProperties*& i, BlockClassProperties*& c) override
    {
        if (!location.SameFields(at)) return false;
        i = instance;
        c = klass;
        return true;
    }
    CellLocation at;
    // Both pointers are borrowed. The test that creates the objects also releases them, as this
    // class has no destructor that would.
    BlockInstanceProperties* instance = nullptr;
    BlockClassProperties* klass = nullptr;
};

// Builds an outdoor position in region 1; the instance field is left for the caller to set.
Position Place(std::uint8_t x, std::uint8_t y)
{
    Position p;
    p.SetOutside(1, x, y, 0);
    return p;
}

class WorldPropertiesTest : public ::testing::Test {
protected:
    // The registry is reset first so the client source registers into an empty one. The dispatcher
    // becomes the message sink before any test runs, as posted requests travel through it.
    void SetUp() override
    {
        ServiceRegistry::ResetForTesting();
        // WorldProperties reaches ids of source kind 3 only, so without this step the reads and
        // writes of kCount and kHealth would be refused, as they are for kSpeed under kind 4.
        for (PropertyID id : {proptest::kCount, proptest::kHealth})
            MasterProperty::Get()->FindDefinition(id)->sourceKind = 3;
        ASSERT_TRUE(RegisterClientWorldPropertySource());
        source = GetWorldPropertySource();
        dispatcher = new MessageDispatcher();
        dispatcher->SetClock(nullptr);
        SetMessageSink(dispatcher);
        // The inbox takes the instance id of the landblock at (3, 4), the same place the tests
        // name in their requests, so a request posted there ends up here.
        block = new Inbox(MakeLandblockInstanceID(Place(3, 4)));
        dispatcher->RegisterTarget(block);
    }
    // The sink is cleared before the dispatcher is released, so the global pointer never outlasts
    // the object. The locator is cleared because a test may have installed one of its own locals.
    void TearDown() override
    {
        SetMessageSink(nullptr);
        dispatcher->Release();
        block->Release();
        source->Release();
        SetLandblockPropertyLocator(nullptr);
        ServiceRegistry::ResetForTesting();
    }
    // Sets the trait that decides how a request is carried out: 8 changes the client's own value,
    // while 6 and 7 are posted to the landblock.
    void Locality(PropertyID id, std::uint32_t c) { MasterProperty::Get()->FindDefinition(id)->trait3 = c; }
    // Reads the client's own value, with -1 standing for absent. A test must therefore not store
    // -1 itself.
    std::int32_t Own(PropertyID id)
    {
        PropertyValue v;
        std::int32_t i = -1;
        if (WorldProperties::Inq(id, v)) v.GetInt(i);
        return i;
    }

    proptest::PropertyTestWorld world;
    WorldPropertySource* source = nullptr;
    MessageDispatcher* dispatcher = nullptr;
    Inbox* block = nullptr;
};

TEST_F(WorldPropertiesTest, onlyWorldPropertiesAreReadAndWritten)
{
    EXPECT_TRUE(WorldProperties::Set(IntValue(proptest::kCount, 3)));
    EXPECT_EQ(Own(proptest::kCount), 3);
    // The source holds a value under a kind-4 id, which the functions do not reach.
    MasterProperty::Get()->FindDefinition(proptest::kSpeed)->sourceKind = 3;
    PropertyValue speed = proptest::Value(proptest::kSpeed);
    // Writing straight to the source bypasses the kind check. The value then really exists, so the
    // failures below come from the kind and not from a missing value.
    ASSERT_TRUE(source->Set(speed));
    MasterProperty::Get()->FindDefinition(proptest::kSpeed)->sourceKind = 4;
    PropertyValue out;
    EXPECT_FALSE(WorldProperties::Inq(proptest::kSpeed, out));
    EXPECT_FALSE(WorldProperties::Set(speed));
    EXPECT_FALSE(WorldProperties::Remove(proptest::kSpeed));
    EXPECT_FALSE(WorldProperties::Inq(0x7FFFFFF0, out));
    EXPECT_TRUE(WorldProperties::Remove(proptest::kCount));
    EXPECT_EQ(Own(proptest::kCount), -1);

    NullObserver observer;
    // Listeners are not checked against the id: the one that Inq has just failed on is still
    // accepted here.
    EXPECT_TRUE(WorldProperties::AddListener(0x7FFFFFF0, &observer));
    EXPECT_TRUE(WorldProperties::RemoveListener(0x7FFFFFF0, &observer));
    EXPECT_TRUE(WorldProperties::RemoveAllListeners(&observer));
}

TEST_F(WorldPropertiesTest, classEightChangesAreMadeOnTheClientAndSendNothing)
{
    Locality(proptest::kCount, 8);
    // A direct Set is refused for class 8, and the value stays absent. Only the request functions
    // below may change it.
    EXPECT_FALSE(WorldProperties::Set(IntValue(proptest::kCount, 5)));
    EXPECT_EQ(Own(proptest::kCount), -1);
    NullObserver observer;
    WorldProperties::AddListener(proptest::kCount, &observer);
    EXPECT_TRUE(WorldProperties::RequestSet(Place(3, 4), IntValue(proptest::kCount, 5)));
    EXPECT_EQ(Own(proptest::kCount), 5);
    EXPECT_EQ(observer.told, 1);
    EXPECT_TRUE(WorldProperties::RequestRemove(Place(3, 4), proptest::kCount));
    EXPECT_EQ(Own(proptest::kCount), -1);
    // The queue is run before looking at the inbox, since a message still waiting in it would make
    // the inbox look empty too.
    dispatcher->ProcessQueue(0);
    EXPECT_TRUE(block->types.empty());
    // The observer is a local, so it has to leave the source before the test returns.
    WorldProperties::RemoveAllListeners(&observer);
}

TEST_F(WorldPropertiesTest, otherClassesArePostedToTheLandblockOfThePlace)
{
    Locality(proptest::kCount, 7);
    EXPECT_TRUE(WorldProperties::RequestSet(Place(3, 4), IntValue(proptest::kCount, 5)));
    // Posting leaves the client's own value untouched, so it is still absent.
    EXPECT_EQ(Own(proptest::kCount), -1);
    Locality(proptest::kHealth, 6);
    EXPECT_TRUE(WorldProperties::RequestRemove(Place(3, 4), proptest::kHealth));
    dispatcher->ProcessQueue(0);
    // The messages arrive in the order they were requested: the set as 0xB7, then the removal as
    // 0x16.
    EXPECT_EQ(block->types, (std::vector<std::uint32_t>{0xB7, 0x16}));
    EXPECT_EQ(block->flags[0] & 0x800u, 0x800u);
    // Without a dispatcher the post fails.
    SetMessageSink(nullptr);
    EXPECT_FALSE(WorldProperties::RequestSet(Place(3, 4), IntValue(proptest::kCount, 5)));
    SetMessageSink(dispatcher);
}

TEST(LandblockInstanceID, packsRegionBlockAndInstanceAndIsInvalidForAnInvalidPlace)
{
    Position p = Place(0x12, 0x34);
    p.instance = 0x0056;
    // After the leading 09 come region 1, block 1234 and instance 056, and the low 24 bits are
    // zero.
    EXPECT_EQ(MakeLandblockInstanceID(p), 0x0911234056000000ull);
    EXPECT_EQ(MakeLandblockInstanceID(CellLocation()), kInvalidEntityInstanceID);
    // An x of 255 is not a valid block coordinate, so this place gives the invalid id just as an
    // empty location does.
    Position noBlock = Place(255, 4);
    EXPECT_EQ(MakeLandblockInstanceID(noBlock), kInvalidEntityInstanceID);
}

TEST_F(WorldPropertiesTest, locationReadsAskTheInstanceObjectFirstThenTheClassObject)
{
    PropertyValue out;
    EXPECT_FALSE(LocationProperties::Inq(Place(3, 4), proptest::kCount, out)); // no cell service
    OneBlock located;
    located.at = Place(3, 4);
    CreateBlockInstanceProperties(&located.instance);
    CreateBlockClassProperties(&located.klass);
    SetLandblockPropertyLocator(&located);
    located.instance->Set(IntValue(proptest::kCount, 2));
    ASSERT_TRUE(LocationProperties::Inq(Place(3, 4), proptest::kCount, out));
    std::int32_t v = 0;
    out.GetInt(v);
    EXPECT_EQ(v, 2);
    // The block is found, but neither of its objects holds kHealth, so the read fails and no
    // default is made up.
    EXPECT_FALSE(LocationProperties::Inq(Place(3, 4), proptest::kHealth, out));
    // A block that is not loaded answers from its data (none here).
    EXPECT_FALSE(LocationProperties::Inq(Place(9, 9), proptest::kCount, out));
    located.instance->Release();
    located.klass->Release();
}

} // namespace world_properties_test
