#include "engine/shared/property/DBProperties.h"

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/property/MasterProperty.h"
#include "support/Bytes.h"
#include "support/PropertyTestWorld.h"

namespace {

using namespace proptest;
using testsupport::Bytes;
using testsupport::HexBytes;

constexpr DID kCollection = 0x78000010;
constexpr DID kPropertyObject = 0x70000005;
// The documented mapping of type-69 object 0x70000005: first type-50 DID + 0x01000000 + low bits.
constexpr DID kMappedCollection = 0x78000000 + 0x01000000 + 0x00000005;

class DBPropertiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PropertyCollection values;
        values.Set(IntValue(kCount, 12));
        values.Set(TextProperty(kName, "stored"));
        world.store.Put(kCollection, WriteDBProperties(kCollection, values));
        PropertyCollection mapped;
        mapped.Set(IntValue(kCount, 34));
        world.store.Put(kMappedCollection, WriteDBProperties(kMappedCollection, mapped));
    }
    void PutPropertyObject()
    {
        PropertyObjectStub stub(kPropertyObject);
        world.store.Put(kPropertyObject, dbtest::WriteObject(stub));
    }

    PropertyTestWorld world;
};

std::int32_t CountOf(const PropertyCollection& c)
{
    std::int32_t v = -1;
    c.GetInt(kCount, v);
    return v;
}

TEST_F(DBPropertiesTest, storedFormIsTheHeaderThenThePlainCollection)
{
    DBProperties* object = static_cast<DBProperties*>(DBProperties::Create());
    object->SetDID(kCollection);
    object->Set(IntValue(kCount, 1));
    EXPECT_BYTES_EQ(HexBytes("10000078 00 01 02000010 02000010 01000000"), dbtest::WriteObject(*object));
    object->Release();
}

TEST_F(DBPropertiesTest, loadCopiesTheCollectionOfTypes50And69)
{
    PropertyCollection out;
    ASSERT_TRUE(LoadDBProperties(DataID(kCollection, 0), out));
    EXPECT_EQ(CountOf(out), 12);
    EXPECT_EQ(out.Count(), 2u);

    // A type-69 object whose own object is missing fails even though its mapped collection exists.
    PropertyCollection untouched;
    untouched.Set(IntValue(kSmall, 1));
    EXPECT_FALSE(LoadDBProperties(DataID(kPropertyObject, 0), untouched));
    EXPECT_EQ(untouched.Count(), 1u);

    PutPropertyObject();
    ASSERT_TRUE(LoadDBProperties(DataID(kPropertyObject, 0), out));
    EXPECT_EQ(CountOf(out), 34);
    EXPECT_FALSE(LoadDBProperties(DataID(kModeMapperDID, 0), out)); // another type
}

TEST_F(DBPropertiesTest, referencesResolveAndSerializeByDID)
{
    DBPropertiesRef ref = ResolveDBProperties(DataID(kCollection, 0));
    ASSERT_TRUE(ref);
    EXPECT_EQ(CountOf(*ref.Get()), 12);

    MemoryArchive writer;
    writer.InitForWrite();
    SerializeDBPropertiesRef(ref, writer);
    const BufferSlice s = writer.GetWrittenSlice();
    EXPECT_BYTES_EQ(HexBytes("10000078"), Bytes(s.GetData(), s.GetData() + s.GetLength()));

    // Reading the invalid DID keeps the object held.
    const Bytes invalid = HexBytes("00000000");
    MemoryArchive keep(BufferSlice(invalid.data(), 4));
    SerializeDBPropertiesRef(ref, keep);
    EXPECT_FALSE(keep.IsInError());
    EXPECT_TRUE(ref);

    // A DID that resolves to nothing empties the reference and fails the archive.
    const Bytes missing = HexBytes("99000078");
    MemoryArchive fail(BufferSlice(missing.data(), 4));
    SerializeDBPropertiesRef(ref, fail);
    EXPECT_TRUE(fail.IsInError());
    EXPECT_FALSE(ref);

    DBPropertiesRef* fresh = NewDBPropertiesRef(DataID(kCollection, 0));
    ASSERT_NE(fresh, nullptr);
    delete fresh;
    EXPECT_EQ(NewDBPropertiesRef(DataID(0x78000099, 0)), nullptr);
}

TEST_F(DBPropertiesTest, copyToFillsAnotherObjectOfTheSameClass)
{
    DBObject* loaded = GetDBObject(kCollection, 50);
    ASSERT_NE(loaded, nullptr);
    DBObject* copy = loaded->Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(static_cast<DBProperties*>(copy)->Equals(*static_cast<DBProperties*>(loaded)));
    EXPECT_TRUE(loaded->CopyTo(*loaded));
    copy->Release();
    loaded->Release();
    DBObject* alt = DBPropertiesAlt::Create();
    EXPECT_EQ(alt->GetDataType(), 41u);
    alt->Release();
}

} // namespace
