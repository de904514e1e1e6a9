/*
 * Checks lookups of names, values and display texts through EnumMapper, by numeric key and on
 * loaded objects, and the mapping of enum values to other numbers. A key leads from the master
 * DIDMap through Sub7 to a mapper or a plain DIDMap, and a mapper falls back along its chain of
 * bases. The fixture writes these records into a memory store read by the cache, so a test stores
 * its extra records before loading them. The enum name source and the value mappings are global
 * state, which the tests that set them also reset.
 */
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/emp/map/EnumValueMapping.h"

#include <gtest/gtest.h>

#include "core/pfile/PFileNode.h"
#include "core/reflect/ReflectedFieldTransfer.h"
#include "core/serialize/Archive.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DIDMap.h"
#include "support/Bytes.h"
#include "engine/shared/database/support/DatabaseWriters.h"

namespace {

using testsupport::HexBytes;

// The chain is Derived, then Empty, then Base. Top has a key in the sub map but no record from
// SetUp; the test that needs it stores one.
constexpr DID Base = 0x23000001, Derived = 0x23000002, Empty = 0x23000003, Top = 0x23000004;
constexpr DID Master = 0x28000000, Sub7 = 0x28000007;

class EnumMapperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dbtest::EnsureEngineRegistry();
        cache = new dbtest::TestDBCache(store);
        RegisterTypeCache(new DBTypeCache(&EnumMapper::Create, 77));
        RegisterTypeCache(new DBTypeCache(&DIDMap::Create, 73));
        cache->SetMasterDIDMap(Master);
        dbtest::DIDMapContent master;
        // Entry 7 of the master names the map that turns lookup keys into DIDs: key 2 gives
        // Derived, and key 3 gives a DIDMap instead of a mapper.
        master.dids1 = {{7, Sub7}};
        store.Put(Master, dbtest::WriteDIDMap(Master, master));
        dbtest::DIDMapContent sub;
        sub.dids1 = {{1, Base}, {2, Derived}, {3, 0x28000009}, {4, Top}};
        store.Put(Sub7, dbtest::WriteDIDMap(Sub7, sub));
        dbtest::DIDMapContent flat;
        flat.dids1 = {{10, 0x12000001}};
        flat.texts1 = {{5, "Five"}};
        store.Put(0x28000009, dbtest::WriteDIDMap(0x28000009, flat));
        // Value 2 is named here and again in Derived, so the tests can tell which of the two wins.
        store.Put(Base, dbtest::WriteEnumMapper(Base, {InvalidDID, {{1, "one"}, {2, "base-two"}}, {{1, u"One"}}}));
        store.Put(Empty, dbtest::WriteEnumMapper(Empty, {Base, {}, {}}));
        store.Put(Derived, dbtest::WriteEnumMapper(Derived, {Empty, {{2, "two"}, {3, "red"}}, {}}));
    }
    void TearDown() override
    {
        // Cached objects and the type caches go before the cache itself. The store is a member and
        // is destroyed later still.
        cache->ReleaseAll();
        cache->ReleaseTypeCaches();
        cache->Release();
    }

    dbtest::MemoryFileStore store;
    dbtest::TestDBCache* cache = nullptr;
};

// For key 2, value 2 is found in Derived as "two", which hides "base-two". Value 1 is missing
// there and in Empty, so the search goes on to Base and finds "one".
TEST_F(EnumMapperTest, chainLookupsPreferTheNearestMapper)
{
    RefString name;
    EXPECT_TRUE(EnumMapper::LookupName(2, 2, name));
    EXPECT_STREQ(name.CStr(), "two");
    EXPECT_TRUE(EnumMapper::LookupName(2, 1, name));
    EXPECT_STREQ(name.CStr(), "one");
    // The count adds up the whole chain without removing duplicates: 2 from Derived, 0 from Empty
    // and 2 from Base, so value 2 counts twice.
    EXPECT_EQ(EnumMapper::Count(2), 4u);
    std::uint32_t value = 0;
    // Names compare without regard to case, here for a name in Derived and below for one in Base.
    EXPECT_TRUE(EnumMapper::LookupValue(2, RefString("RED"), value));
    EXPECT_EQ(value, 3u);
    EXPECT_TRUE(EnumMapper::LookupValue(2, RefString("One"), value));
    EXPECT_EQ(value, 1u);
    StringInfo text;
    // Derived and Empty hold no display texts, so this one comes from Base.
    EXPECT_TRUE(EnumMapper::LookupStringInfo(2, 1, text));
    // A value without a name in the chain is given as its decimal number.
    EXPECT_STREQ(EnumMapper::NameOrNumber(2, 42).CStr(), "42");
    EXPECT_STREQ(EnumMapper::NameOrNumber(2, 3).CStr(), "red");
    EXPECT_FALSE(EnumMapper::LookupName(99, 1, name)); // unknown key
}

// Reflected enumeration fields write the name the data's mapper gives, through the chain; a value
// the mapper does not name leaves the node without a child.
TEST_F(EnumMapperTest, theInstalledNamesShouldNameReflectedEnumerationValuesFromTheMappers)
{
    const EnumMapperNames names;
    SetEnumNameSource(&names);
    struct Case {
        std::uint32_t key;
        std::uint32_t value;
        const char* name; // null: no name
    };
    // These cover a name in the nearest mapper, one from a base, one from the flat DIDMap, an
    // unnamed value and an unknown key.
    const Case cases[] = {{2, 3, "red"}, {2, 1, "one"}, {3, 5, "Five"}, {2, 42, nullptr}, {99, 1, nullptr}};
    for (const Case& c : cases) {
        PFileNode* node = PFileNode::Create();
        const std::uint32_t value = c.value;
        // The return value and the child count must agree: true with one child holding the name,
        // or false with the node left empty.
        EXPECT_EQ(WriteEnumNodeFieldFor(c.key, &value, node), c.name != nullptr) << c.key << "/" << c.value;
        if (c.name != nullptr) {
            ASSERT_EQ(node->GetChildCount(), 1u);
            RefString text;
            EXPECT_TRUE(node->GetChild(0)->GetText(text));
            EXPECT_STREQ(text.CStr(), c.name);
        } else {
            EXPECT_EQ(node->GetChildCount(), 0u);
        }
        node->Release();
    }
    // Detaches the global source from names, a local object that is destroyed when this body ends.
    SetEnumNameSource(nullptr);
}

// Key 3 leads to a DIDMap, whose text entries serve as names, again without regard to case. Only
// the text "Five" is counted; the DID entry under 10 is not. Such a table has no display texts, so
// that lookup fails.
TEST_F(EnumMapperTest, didMapServesAsAFlatTable)
{
    RefString name;
    EXPECT_TRUE(EnumMapper::LookupName(3, 5, name));
    EXPECT_STREQ(name.CStr(), "Five");
    std::uint32_t value = 0;
    EXPECT_TRUE(EnumMapper::LookupValue(3, RefString("fIVE"), value));
    EXPECT_EQ(value, 5u);
    EXPECT_EQ(EnumMapper::Count(3), 1u);
    StringInfo text;
    EXPECT_FALSE(EnumMapper::LookupStringInfo(3, 5, text));
}

// The iterator walks Derived (2, 3), steps over Empty without ending there, and goes on with Base
// (1, 2). Value 2 appears twice because iteration, like counting, does not hide overridden
// entries.
TEST_F(EnumMapperTest, iterationSkipsEmptyMappersInTheChain)
{
    auto* mapper = static_cast<EnumMapper*>(GetDBObject(Derived, 77));
    ASSERT_NE(mapper, nullptr);
    std::vector<std::uint32_t> values;
    for (auto it = mapper->NameBegin(); !(it == mapper->NameEnd()); EnumMapper::IteratorNext(it)) values.push_back(it.Value());
    EXPECT_EQ(values, (std::vector<std::uint32_t>{2, 3, 1, 2}));
    // A name not found gives 0, which this call alone cannot tell from an entry whose value is 0.
    EXPECT_EQ(mapper->ValueOfName(RefString("nothing")), 0u);
    mapper->Release();
}

// With 11 buckets, 1 and 12 share bucket 1 (12 mod 11 = 1). The search by name keeps the last
// match it meets instead of stopping at the first, so the order within a bucket decides the
// result.
TEST_F(EnumMapperTest, equalNamesKeepTheLastInBucketOrder)
{
    store.Put(Top, dbtest::WriteEnumMapper(Top, {InvalidDID, {{1, "Red"}, {12, "red"}}, {}}));
    auto* mapper = static_cast<EnumMapper*>(GetDBObject(Top, 77));
    ASSERT_NE(mapper, nullptr);
    EXPECT_EQ(mapper->ValueOfName(RefString("RED")), 1u); // one bucket: 12 is its head, 1 is met last
    mapper->Release();
}

// Loading a mapper also needs its bases, so a chain that returns to itself or names a base that is
// not stored makes the load give null.
TEST_F(EnumMapperTest, baseChainsThatLoopAreRefused)
{
    struct Case {
        const char* name;
        std::vector<std::pair<DID, DID>> mappers; // DID, base
    };
    const Case cases[] = {
        {"self", {{0x23000010, 0x23000010}}},
        {"pair", {{0x23000011, 0x23000012}, {0x23000012, 0x23000011}}},
        {"missing base", {{0x23000013, 0x23000099}}},
    };
    for (const Case& c : cases) {
        // The records of a case are all stored before the first is loaded, so in "pair" the base
        // exists and the loop is the only cause of failure.
        for (const auto& [did, base] : c.mappers) store.Put(did, dbtest::WriteEnumMapper(did, {base, {{1, "x"}}, {}}));
        EXPECT_EQ(GetDBObject(c.mappers[0].first, 77), nullptr) << c.name;
    }
}

// Each mapper has the previous one as its base. Loading number 10 needs a chain of 11 mappers and
// succeeds; number 39 needs 40 and is refused, although the chain has no loop.
TEST_F(EnumMapperTest, deepChainsAreBounded)
{
    for (DID i = 0; i < 40; ++i) {
        const DID did = 0x23000100 + i;
        store.Put(did, dbtest::WriteEnumMapper(did, {i == 0 ? InvalidDID : did - 1, {{i + 1, "n"}}, {}}));
    }
    DBObject* shallow = GetDBObject(0x23000100 + 10, 77);
    EXPECT_NE(shallow, nullptr);
    if (shallow != nullptr) shallow->Release();
    EXPECT_EQ(GetDBObject(0x23000100 + 39, 77), nullptr);
}

// The form is the mapper's DID, its base DID, the names and then the texts. A name entry is a
// four-byte value, low byte first, then a length byte and the characters.
TEST(EnumMapperForm, writesBaseNamesAndTexts)
{
    dbtest::EnsureEngineRegistry();
    const auto bytes = dbtest::WriteEnumMapper(0x23000001, {0x23000002, {{3, "ab"}}, {}});
    EXPECT_BYTES_EQ(HexBytes("01000023 02000023"
                             "00 01 03000000 02 61 62" // names: 11 buckets
                             "00 00"),                 // texts
                    bytes);
}

// The third case announces three names but ends inside the first, which claims two characters and
// has one. Bad input shows in the archive's error state, since Serialize is called here without a
// result.
TEST(EnumMapperForm, refusesBadMaps)
{
    dbtest::EnsureEngineRegistry();
    struct Case {
        const char* hex;
        std::uint32_t flags;
    };
    const Case cases[] = {
        {"01000023 00000000 17 00 00 00", 0},
        {"01000023 00000000 0D 00 00 00", Archive::kFlagCompact},
        {"01000023 00000000 00 03 03000000 02 61", 0},
    };
    for (const Case& c : cases) {
        const auto bytes = HexBytes(c.hex);
        MemoryArchive archive;
        archive.InitForRead(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        archive.SetFlags(c.flags);
        auto* mapper = new EnumMapper();
        mapper->Serialize(archive);
        EXPECT_TRUE(archive.IsInError()) << c.hex;
        // Created directly and not through the cache, so the test gives up its own reference.
        mapper->Release();
    }
}

// The list runs from number to DataID, and installing turns it round: entry 10 with 0x12000110
// makes that DataID map to 10. The enum type itself is the key in the master map that finds the
// list.
TEST_F(EnumMapperTest, theGameDatasListOfProfessionsMapsEachProfessionsDataIDToItsNumber)
{
    constexpr DID Professions = 0x2800000A;
    dbtest::DIDMapContent master;
    master.dids1 = {{7, Sub7}, {kProfessionEnumType, Professions}};
    // Replaces the master from SetUp, keeping entry 7 and adding the list.
    store.Put(Master, dbtest::WriteDIDMap(Master, master));
    dbtest::DIDMapContent list;
    list.dids1 = {{1, 0x12000101}, {10, 0x12000110}};
    store.Put(Professions, dbtest::WriteDIDMap(Professions, list));
    // Mappings are global, so any left by other tests are removed first.
    ClearEnumValueMapping(kProfessionEnumType);
    ClearEnumValueMapping(kVocationEnumType);
    EXPECT_TRUE(InstallEnumValueMappingFromGameData(kProfessionEnumType));
    // The data lists no vocations: their values keep passing through.
    EXPECT_FALSE(InstallEnumValueMappingFromGameData(kVocationEnumType));
    EXPECT_FALSE(HasEnumValueMapping(kVocationEnumType));
    EXPECT_EQ(MapEnumValueOrZero(kProfessionEnumType, 0x12000101), 1u);
    EXPECT_EQ(MapEnumValueOrZero(kProfessionEnumType, 0x12000110), 10u);
    EXPECT_EQ(MapEnumValueOrZero(kProfessionEnumType, 0x12000999), 0u); // a DataID the list lacks
    ClearEnumValueMapping(kProfessionEnumType);
}

} // namespace


// Once a type has a mapping, a value outside it gives false and 0. A type without one gives true
// and the value unchanged.
TEST(EnumValueMappingTest, aMappedTypeMapsItsValuesAndAnswersZeroForOthersWhileAnUnmappedTypePassesThrough)
{
    // 0x10000001 is listed twice, with 2 and then 9; the result is 2.
    SetEnumValueMapping(kVocationEnumType, {{0x10000001, 2}, {0x10000004, 5}, {0x10000001, 9}});
    struct Case {
        std::uint32_t type, value, expected;
        bool mapped;
    };
    const Case cases[] = {{kVocationEnumType, 0x10000001, 2, true}, // the first pair of a value holds
                          {kVocationEnumType, 0x10000004, 5, true},
                          {kVocationEnumType, 0x10000002, 0, false},
                          {kVocationEnumType, 0, 0, false},
                          {kProfessionEnumType, 0x10000001, 0x10000001, true}};
    for (const Case& c : cases) {
        // Starts at a value no case expects, so a result of 0 shows that the call wrote it.
        std::uint32_t out = 77;
        EXPECT_EQ(MapEnumValue(c.type, c.value, out), c.mapped) << c.type << ' ' << c.value;
        EXPECT_EQ(out, c.expected) << c.type << ' ' << c.value;
    }
    EXPECT_TRUE(HasEnumValueMapping(kVocationEnumType));
    ClearEnumValueMapping(kVocationEnumType);
    EXPECT_FALSE(HasEnumValueMapping(kVocationEnumType));
    // With the mapping gone, the value that gave 0 above comes back unchanged.
    EXPECT_EQ(MapEnumValueOrZero(kVocationEnumType, 0x10000002), 0x10000002u);
}
