/*
 * Tests stored property collections: their byte form, loading them by DID, and the DBPropertiesRef
 * holder with its typed inquiries. The fixture writes two collections into the store of a
 * PropertyTestWorld, one under its own type-50 DID and one under the DID that a type-69 object
 * maps to. Their kCount values differ, so reading that one property shows which collection
 * answered. DBPropertiesInquiries adds a third collection with one property for each kind of
 * inquiry.
 */
#include "engine/shared/property/DBProperties.h"

#include <gtest/gtest.h>

#include "core/math/Vec3.h"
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
    // SetUp leaves this object out on purpose, so a test can first see what happens when only the
    // mapped collection exists and then add the object itself.
    void PutPropertyObject()
    {
        PropertyObjectStub stub(kPropertyObject);
        world.store.Put(kPropertyObject, dbtest::WriteObject(stub));
    }

    PropertyTestWorld world;
};

std::int32_t CountOf(const PropertyCollection& c)
{
    // No fixture stores -1, so this result means the collection has no readable kCount.
    std::int32_t v = -1;
    c.GetInt(kCount, v);
    return v;
}

TEST_F(DBPropertiesTest, storedFormIsTheHeaderThenThePlainCollection)
{
    DBProperties* object = static_cast<DBProperties*>(DBProperties::Create());
    object->SetDID(kCollection);
    object->Set(IntValue(kCount, 1));
    // The DID comes first in little-endian order. The id 0x10000002 then appears twice, once as
    // the key of the entry and once inside the value, before the int 1.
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
    // The preset value shows that a failed load neither clears nor partly fills the output.
    untouched.Set(IntValue(kSmall, 1));
    EXPECT_FALSE(LoadDBProperties(DataID(kPropertyObject, 0), untouched));
    EXPECT_EQ(untouched.Count(), 1u);

    PutPropertyObject();
    // The output still holds the first collection here; reading 34 instead of 12 shows that a load
    // replaces the earlier value.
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
    // These bytes are 0x78000099 in little-endian order, a DID the fixture never stores.
    MemoryArchive fail(BufferSlice(missing.data(), 4));
    SerializeDBPropertiesRef(ref, fail);
    EXPECT_TRUE(fail.IsInError());
    EXPECT_FALSE(ref);

    // The caller owns the returned holder and has to delete it. A DID that does not resolve yields
    // null instead of an empty holder.
    DBPropertiesRef* fresh = NewDBPropertiesRef(DataID(kCollection, 0));
    ASSERT_NE(fresh, nullptr);
    delete fresh;
    EXPECT_EQ(NewDBPropertiesRef(DataID(0x78000099, 0)), nullptr);
}

// A collection with a value of every type the typed inquiries read.
class DBPropertiesInquiries : public DBPropertiesTest {
protected:
    static constexpr DID kTyped = 0x78000020;
    void SetUp() override
    {
        // The base collections are needed as well, because tests of this fixture also read the
        // mapped collection with kCount 34.
        DBPropertiesTest::SetUp();
        PropertyCollection values;
        // The count of -7 differs from the 12 and 34 of the base fixture, so it identifies this
        // collection, and it also covers a negative int.
        values.Set(IntValue(kCount, -7));
        values.Set(TextProperty(kName, "named"));
        values.Set(InlineValue(kMode, 2));
        values.Set(InlineValue(kTarget, 0x10000003));
        values.Set(InlineValue(kFile, 0x78000010));
        PropertyValue speed(kSpeed);
        speed.SetFloat(2.5f);
        values.Set(speed);
        PropertyValue visible(kVisible);
        visible.SetBool(true);
        values.Set(visible);
        PropertyValue offset(kOffset);
        offset.SetVector3(Vec3(1.0f, 2.0f, 3.0f));
        values.Set(offset);
        world.store.Put(kTyped, WriteDBProperties(kTyped, values));
    }
};

TEST_F(DBPropertiesInquiries, aHolderKeepsItsCollectionAndAnswersEachTypeOnlyForItsOwnValues)
{
    DBPropertiesRef ref(kTyped);
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref.GetDataID(), kTyped);
    EXPECT_TRUE(ref.Has(kCount));
    EXPECT_FALSE(ref.Has(kHealth));

    std::int32_t count = 0;
    EXPECT_TRUE(ref.InqInt(kCount, count));
    EXPECT_EQ(count, -7);
    std::uint32_t word = 99;
    EXPECT_TRUE(ref.InqEnum(kMode, word));
    EXPECT_EQ(word, 2u);
    EXPECT_TRUE(ref.InqEnum(kTarget, word)) << "both kinds of enumeration";
    EXPECT_EQ(word, 0x10000003u);
    // The word is set back to 99 because the enumeration reads above changed it; otherwise the
    // check after the refused read would prove nothing.
    word = 99;
    EXPECT_FALSE(ref.InqUInt(kMode, word)) << "an enumeration is not an unsigned word";
    EXPECT_EQ(word, 99u);
    EXPECT_TRUE(ref.InqUInt(kFile, word));
    EXPECT_EQ(word, 0x78000010u);
    float speed = 0.0f;
    EXPECT_TRUE(ref.InqFloat(kSpeed, speed));
    EXPECT_FLOAT_EQ(speed, 2.5f);
    bool visible = false;
    EXPECT_TRUE(ref.InqBool(kVisible, visible));
    EXPECT_TRUE(visible);
    Vec3 offset;
    EXPECT_TRUE(ref.InqVector(kOffset, offset));
    EXPECT_FLOAT_EQ(offset.z, 3.0f);

    // A failed inquiry leaves the output alone, so callers preset their defaults.
    std::int32_t untouched = 41;
    EXPECT_FALSE(ref.InqInt(kSpeed, untouched));
    EXPECT_FALSE(ref.InqInt(kHealth, untouched));
    EXPECT_EQ(untouched, 41);
    EXPECT_EQ(ref.InqIntOr(kSpeed, 5), 5) << "a float of the same id gives the fallback";
    EXPECT_EQ(ref.InqIntOr(kCount, 5), -7);
    EXPECT_EQ(ref.InqEnumOr(kHealth, 8u), 8u);
    EXPECT_EQ(ref.InqUIntOr(kFile, 0u), 0x78000010u);

    // Text: written whenever the property is found.
    RefWString text(u"preset");
    EXPECT_TRUE(ref.InqString(kName, text));
    EXPECT_EQ(text, RefWString(u"named"));
    EXPECT_FALSE(ref.InqString(kCount, text));
    EXPECT_TRUE(text.IsEmpty()) << "another type writes the empty text";
    text = RefWString(u"kept");
    EXPECT_FALSE(ref.InqString(kHealth, text));
    EXPECT_EQ(text, RefWString(u"kept"));

    // Only the held object is dropped. Inquiries then fail as they do on a holder that never
    // resolved, while the DID is still there to ask for.
    ref.Release();
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.GetDataID(), kTyped) << "the DID stays";
    EXPECT_FALSE(ref.InqInt(kCount, count));
}

TEST_F(DBPropertiesInquiries, typeSixtyNineIdsMapToTheirCollectionAndOneOffInquiriesTakeOnlyThem)
{
    // The object kPropertyObject is not in the store in this test. The holder goes straight to the
    // mapped collection, whereas LoadDBProperties fails for the same DID until the object exists.
    DBPropertiesRef mapped(kPropertyObject);
    ASSERT_TRUE(mapped) << "the mapping alone finds the collection";
    EXPECT_EQ(mapped.GetDataID(), kPropertyObject);
    EXPECT_EQ(mapped.InqIntOr(kCount, 0), 34);
    EXPECT_EQ(MapToPropertyObjectDID(kPropertyObject), kMappedCollection);
    EXPECT_EQ(MapToPropertyObjectDID(kCollection), InvalidDID);

    PropertyValue value;
    EXPECT_TRUE(InqDBProperty(kPropertyObject, kCount, value));
    std::int32_t count = 0;
    EXPECT_TRUE(value.GetInt(count));
    EXPECT_EQ(count, 34);
    EXPECT_FALSE(InqDBProperty(kCollection, kCount, value)) << "a collection's own id is not for one-off inquiries";
    EXPECT_FALSE(InqDBProperty(kPropertyObject, kHealth, value));
    std::uint32_t word = 7;
    // kCount is present in the mapped collection but is an int, so both typed inquiries refuse it
    // and the word keeps its 7.
    EXPECT_FALSE(InqDBPropertyEnum(kPropertyObject, kCount, word));
    EXPECT_FALSE(InqDBPropertyUInt(kPropertyObject, kCount, word));
    EXPECT_EQ(word, 7u);

    DBPropertiesRef empty(InvalidDID);
    EXPECT_FALSE(empty);
    EXPECT_FALSE(empty.SetDataID(InvalidDID));
    DBPropertiesRef missing;
    // A DID that fails to resolve is still recorded, so GetDataID reports what was last asked for,
    // not what is held. Test the holder itself to learn whether it has a collection.
    EXPECT_FALSE(missing.SetDataID(0x78000099));
    EXPECT_EQ(missing.GetDataID(), 0x78000099u);

    // A holder copied keeps its own reference and DID; the next SetDataID replaces both.
    DBPropertiesRef copy = mapped;
    EXPECT_EQ(copy.GetDataID(), kPropertyObject);
    // Pointing the copy at kTyped must not disturb the original, so afterwards the two holders
    // answer 34 and -7 for the same property.
    EXPECT_TRUE(copy.SetDataID(kTyped));
    EXPECT_EQ(mapped.InqIntOr(kCount, 0), 34);
    EXPECT_EQ(copy.InqIntOr(kCount, 0), -7);
}

TEST_F(DBPropertiesTest, copyToFillsAnotherObjectOfTheSameClass)
{
    // The object comes back with a reference that the test must release, and Clone returns a
    // separate object with a reference of its own.
    DBObject* loaded = GetDBObject(kCollection, 50);
    ASSERT_NE(loaded, nullptr);
    DBObject* copy = loaded->Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(static_cast<DBProperties*>(copy)->Equals(*static_cast<DBProperties*>(loaded)));
    // Copying an object onto itself has to succeed, so CopyTo must cope with source and target
    // being the same collection.
    EXPECT_TRUE(loaded->CopyTo(*loaded));
    copy->Release();
    loaded->Release();
    DBObject* alt = DBPropertiesAlt::Create();
    EXPECT_EQ(alt->GetDataType(), 41u);
    alt->Release();
}

} // namespace
