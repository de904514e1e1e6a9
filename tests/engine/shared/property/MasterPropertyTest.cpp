/*
 * Tests the master property table, which defines each property's type, group, limits, default and
 * members. The static lookups go through MasterProperty::Get, which loads the table from the
 * world's store on first use and then keeps it. Other tests build definitions or whole tables by
 * hand and serialize them to pin the byte format and its failure cases. Objects made with new,
 * MakeDefinition or BuildMasterTable are released by the test, while the table returned by Get is
 * not.
 */
#include "engine/shared/property/MasterProperty.h"

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/property/PropertyValue.h"
#include "support/Bytes.h"
#include "support/PropertyTestWorld.h"

namespace {

using namespace proptest;
using testsupport::Bytes;
using testsupport::HexBytes;

class MasterPropertyTest : public ::testing::Test {
protected:
    PropertyTestWorld world;
};

TEST_F(MasterPropertyTest, getLoadsOnceAndKeepsTheTable)
{
    MasterProperty* first = MasterProperty::Get();
    ASSERT_NE(first, nullptr);
    // The count is taken after the first Get, so any further read of the store would show up as a
    // difference.
    const std::uint32_t reads = world.store.ReadCount();
    EXPECT_EQ(MasterProperty::Get(), first);
    EXPECT_EQ(world.store.ReadCount(), reads);
    EXPECT_EQ(first->GetDID(), kMasterTableDID);
}

TEST_F(MasterPropertyTest, missingTableAnswersNothing)
{
    // The removal must come before the first Get, since a table that has been loaded is kept and
    // the store is not read again.
    world.store.Remove(kMasterTableDID);
    EXPECT_EQ(MasterProperty::Get(), nullptr);
    PropertyType type = PropertyType::String;
    EXPECT_FALSE(MasterProperty::GetPropertyTypeOf(kCount, type));
    EXPECT_EQ(type, PropertyType::String);
    // A value binds to its definition through the table, so without the table even a known id
    // gives an unbound value.
    EXPECT_FALSE(PropertyValue(kCount).IsBound());
}

TEST_F(MasterPropertyTest, lookupsAnswerDefinitionsAndNames)
{
    MasterProperty* table = MasterProperty::Get();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->FindDefinition(0), nullptr);
    EXPECT_EQ(table->FindDefinition(0x10009999), nullptr);
    PropertyType type{};
    EXPECT_TRUE(MasterProperty::GetPropertyTypeOf(kSpeed, type));
    EXPECT_EQ(type, PropertyType::Float);
    std::uint32_t group = 0, kind = 0;
    EXPECT_TRUE(MasterProperty::GetPropertyGroupOf(kFlags, group));
    EXPECT_EQ(group, 2u);
    EXPECT_TRUE(MasterProperty::GetSourceKindOf(kFlags, kind));
    EXPECT_EQ(kind, 4u);
    PropertyID id = 0;
    // The lower-case spelling finds the property whose stored name is Speed, so this lookup does
    // not depend on case.
    EXPECT_TRUE(MasterProperty::GetPropertyID(RefString("speed"), id));
    EXPECT_EQ(id, kSpeed);
    EXPECT_TRUE(MasterProperty::GetPropertyID(u"Health", id));
    EXPECT_EQ(id, kHealth);
    RefWString wide;
    EXPECT_TRUE(MasterProperty::GetPropertyName(kMode, wide));
    EXPECT_EQ(std::u16string(wide.CStr()), u"Mode");
    RefString name;
    // The two enumerations name their values differently: kTarget holds a property id, so its
    // value is named after that property, while kMode takes the name Run for 2 from its mapper. A
    // property that is no enumeration has no value names.
    EXPECT_TRUE(MasterProperty::GetEnumValueName(kTarget, kSpeed, name));
    EXPECT_STREQ(name.CStr(), "Speed");
    EXPECT_TRUE(MasterProperty::GetEnumValueName(kMode, 2, name));
    EXPECT_STREQ(name.CStr(), "Run");
    EXPECT_FALSE(MasterProperty::GetEnumValueName(kCount, 2, name));
    EXPECT_TRUE(MasterProperty::GetGroupName(1, name));
    EXPECT_STREQ(name.CStr(), "beta");
}

TEST_F(MasterPropertyTest, collectGroupAndSourceKind)
{
    const MasterProperty* table = MasterProperty::Get();
    PropertyIDSet set;
    ASSERT_TRUE(table->CollectGroup(3, set));
    EXPECT_EQ(set.Count(), 2u);
    EXPECT_TRUE(set.Contains(kMode));
    EXPECT_TRUE(set.Contains(kTarget));
    PropertyIDSet all;
    ASSERT_TRUE(table->CollectSourceKind(4, all));
    // Each definition of the test table has source kind 4, so the collected set must be as large
    // as the table.
    EXPECT_EQ(all.Count(), table->Definitions().Count());
}

TEST_F(MasterPropertyTest, definitionsRoundTripInTheirWrittenOrder)
{
    // This second table is built in memory and never saved by the test; it serves as the expected
    // content for the one loaded from the store.
    MasterProperty* built = BuildMasterTable();
    const MasterProperty* loaded = MasterProperty::Get();
    ASSERT_NE(loaded, nullptr);
    auto a = built->Definitions().Begin();
    for (auto b = loaded->Definitions().Begin(); b != loaded->Definitions().End(); ++b, ++a) {
        // The loop is bounded by the loaded table, so this stops it from stepping past the end of
        // the built one.
        ASSERT_NE(a, built->Definitions().End());
        EXPECT_EQ(a->key, b->key);
        EXPECT_EQ(a->value->type, b->value->type);
        EXPECT_EQ(a->value->flags, b->value->flags);
    }
    const PropertyDefinition* motto = loaded->FindDefinition(kMotto);
    ASSERT_TRUE(motto->HasFlag(PropertyDefinition::kFlagDefault));
    RefString text;
    // For a string property the default word holds a payload pointer, not the value itself, so it
    // has to be cast back before the text can be read.
    reinterpret_cast<PropertyPayload*>(motto->GetDefault())->GetString(text);
    EXPECT_STREQ(text.CStr(), "hello");
    EXPECT_EQ(loaded->FindDefinition(kHealth)->GetMaximum(), 1000u);
    EXPECT_EQ(loaded->FindDefinition(kRecord)->memberList.Count(), 2u);
    built->Release();
}

TEST_F(MasterPropertyTest, definitionRecordMatchesItsGoldenBytes)
{
    // Different numbers are used for the parts so that each can be found in the golden bytes. The
    // default gives 05000000, the member map gives the key 01000000 and value 02000000, the list
    // gives its count 01000000 and then 09000000, and the final word closes the record as
    // DDCCBBAA.
    PropertyDefinition* d = MakeDefinition(0x10000002, PropertyType::Int, 0, 7);
    d->SetDefault(5);
    d->memberMap.Set(1, 2);
    d->memberList.Add(9);
    d->finalWord = 0xAABBCCDD;
    MemoryArchive archive;
    archive.InitForWrite();
    d->Serialize(archive);
    const BufferSlice s = archive.GetWrittenSlice();
    EXPECT_BYTES_EQ(HexBytes("02000010 0F000000 07000000 04000000 00000000 00000000 00080000"
                             "05000000 0000C03F 02 02 04 00"
                             "01 01 01000000 02000000 01000000 09000000 DDCCBBAA"),
                    Bytes(s.GetData(), s.GetData() + s.GetLength()));
    d->Release();
}

struct BucketCase {
    std::uint32_t buckets;
    std::uint8_t index;
    std::uint32_t readBack;
};

TEST_F(MasterPropertyTest, definitionsTableWritesThePrimeIndex)
{
    // The file stores an index into a list of primes, not the bucket count itself. 383 is in that
    // list and reads back unchanged; 400 is not, so it is rounded up and comes back as 761.
    const BucketCase cases[] = {{383, 5, 383}, {400, 6, 761}};
    for (const BucketCase& c : cases) {
        auto* table = new MasterProperty(kMasterTableDID);
        table->AddDefinition(MakeDefinition(kCount, PropertyType::Int));
        // Definitions() gives read-only access, so the cast is needed to force a chosen bucket
        // count before writing.
        const_cast<MasterProperty::DefinitionMap&>(table->Definitions()).Rehash(c.buckets);
        const Bytes bytes = WriteMasterTable(*table);
        // The index byte follows the header, the name mapper and nothing else.
        auto* fresh = new MasterProperty();
        MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        fresh->Serialize(archive);
        EXPECT_FALSE(archive.IsInError());
        EXPECT_EQ(fresh->Definitions().BucketCount(), c.readBack);
        fresh->Release();
        table->Release();
    }
}

TEST_F(MasterPropertyTest, badIndexByteFailsTheLoad)
{
    auto* table = new MasterProperty(kMasterTableDID);
    Bytes bytes = WriteMasterTable(*table);
    // The size is unsigned, so subtracting 2 from a shorter buffer would wrap around to a huge
    // index.
    ASSERT_GE(bytes.size(), 2u);
    // An empty table ends with its index byte and a zero count.
    bytes[bytes.size() - 2] = 23;
    auto* fresh = new MasterProperty();
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    fresh->Serialize(archive);
    EXPECT_TRUE(archive.IsInError());
    fresh->Release();
    table->Release();
}

TEST_F(MasterPropertyTest, definitionDependenciesFollowTheType)
{
    PropertyDefinition* intDef = MakeDefinition(kCount, PropertyType::Int);
    // The field is filled in, yet the query below must still answer false, because an int property
    // carries no dependency.
    intDef->dependencyFlags = 4;
    std::uint32_t flags = 0;
    EXPECT_FALSE(intDef->GetDependencyFlags(flags));
    PropertyDefinition* file = MakeDefinition(kFile, PropertyType::UInt32);
    // The invalid DID stands for no file, so it must not enter the set as a dependency.
    file->SetDefault(InvalidDID);
    DataIDSet set;
    file->CollectDependencies(set);
    EXPECT_EQ(set.Count(), 0u);
    file->SetDefault(0x23000042);
    file->CollectDependencies(set);
    EXPECT_TRUE(set.Contains(DataID(0x23000042, 0)));
    PropertyDefinition* mode = MakeDefinition(kMode, PropertyType::Enum, kModeMapperDID);
    // An enumeration depends on the mapper that names its values, so the DID given to
    // MakeDefinition is collected here instead of a default.
    mode->CollectDependencies(set);
    EXPECT_TRUE(set.Contains(DataID(kModeMapperDID, 0)));
    intDef->Release();
    file->Release();
    mode->Release();
}

TEST_F(MasterPropertyTest, allMembersFlagAnswersTheWholeTable)
{
    PropertyDefinition* d = MakeDefinition(kRecord, PropertyType::Struct);
    // With this flag the member map is answered from the whole master table, so kSpeed is found
    // although this definition never listed it.
    d->flags |= PropertyDefinition::kFlagAllMembers;
    const PropertyDefinition::MemberMap& map = d->GetMemberMap();
    EXPECT_EQ(map.Count(), MasterProperty::Get()->Definitions().Count());
    EXPECT_EQ(map.BucketCount(), 1531u);
    EXPECT_TRUE(map.Contains(kSpeed));
    d->Release();
}

TEST_F(MasterPropertyTest, assignSharesLimitsAndCopiesTheRest)
{
    PropertyDefinition* source = MakeDefinition(kMotto, PropertyType::String);
    PropertyPayload* text = CreatePropertyPayload(PropertyType::String);
    // The definition takes over the reference from CreatePropertyPayload. That is why the count is
    // 2 after Assign, one for each definition, and why the test never releases the payload itself.
    source->SetDefault(reinterpret_cast<PayloadWord>(text));
    source->trait3 = 7;
    PropertyDefinition* copy = new PropertyDefinition();
    copy->Assign(*source);
    EXPECT_EQ(copy->GetDefault(), source->GetDefault());
    EXPECT_EQ(text->GetRefCount(), 2u);
    EXPECT_EQ(copy->trait3, 7u);
    // Self-assignment must keep the payload's count balanced: once the copy is released, exactly
    // the source's reference remains.
    copy->Assign(*copy);
    copy->Release();
    EXPECT_EQ(text->GetRefCount(), 1u);
    source->Release();
}

} // namespace
