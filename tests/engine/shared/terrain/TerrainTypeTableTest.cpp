/*
 * Tests the terrain type table, a keyed set of terrain records that travels as one archive: DID,
 * count, then key and record per entry. A shared hex record and the Mud builder describe the same
 * data from two sides, so writing and reading are checked against fixed bytes and not merely
 * against each other. Damaged variants of those bytes check what a failed read leaves in the
 * table. Further tests pin the record's defaults and its reflected field list, whose order matches
 * the archive, and cover dependencies, copying and registration.
 */
#include "engine/shared/terrain/TerrainTypeTable.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/math/Color.h"
#include "core/pfile/PFileNode.h"
#include "core/reflect/ReflectedClass.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SharedBuffer.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/database/support/MemoryFileStore.h"
#include "platform/base/Result.h"
#include "support/Bytes.h"

namespace {

using testsupport::Bytes;
using testsupport::HexBytes;

// Holds one reference to a table.
struct TerrainTableRef {
    // Create hands over one reference, which the destructor releases even when an ASSERT ends the
    // test early.
    TerrainTypeTable* table = TerrainTypeTable::Create();
    ~TerrainTableRef() { table->Release(); }
    TerrainTypeTable* operator->() const { return table; }
};

// The archive is local, so the written range is copied into Bytes before it goes away. An error
// while writing fails the calling test, but the bytes written so far are still returned.
Bytes WriteTerrainType(TerrainTypeTable& table)
{
    MemoryArchive archive;
    archive.InitForWrite(BufferSlice());
    table.Serialize(archive);
    EXPECT_FALSE(archive.IsInError());
    const BufferSlice written = archive.GetWrittenSlice();
    return Bytes(written.GetData(), written.GetData() + written.GetLength());
}

// Reads the bytes into the table; the archive's error code.
HRESULT ReadTerrainType(TerrainTypeTable& table, const Bytes& bytes)
{
    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())).Clone());
    table.Serialize(reader);
    // Should the archive be in error while its code is S_OK, E_FAIL is returned instead, so a
    // failed read is not taken for a success.
    return reader.IsInError() ? (reader.GetError() != S_OK ? reader.GetError() : E_FAIL) : S_OK;
}

// Gives the record alone, without the table's DID, count or key, so two records can be compared
// over all their archived fields at once.
Bytes RecordBytes(LandscapeTerrainTypeDesc& record)
{
    MemoryArchive archive;
    archive.InitForWrite(BufferSlice());
    record.Serialize(archive);
    const BufferSlice written = archive.GetWrittenSlice();
    return Bytes(written.GetData(), written.GetData() + written.GetLength());
}

// One record of the archive form, written out field by field.
const char* const kMudRecord =
    "03 4D 75 64"             // Name "Mud"
    "FF FF FF FF"             // DepthIndex -1
    "10 00 00 06"             // DiffuseTexture 0x06000010
    "CD CC CC 3D CD CC CC 3D" // TextureUScale, TextureVScale 0.1
    "00 00 00 00 00 00 00 00 00 00 00 00" // TextureRotation, TextureUOffset, TextureVOffset
    "01 00 00 00"             // TextureProjectionAxis 1
    "00 01 00"                // UseOpacityMask, UseSpecular (true), UseGlossSpecular
    "00 00 00 00"             // AlphaTestThreshold
    "80 00 00 00"             // TerrainMaskResolution 128
    "00 00 00 00"             // PhysicsMaterial
    "01"                      // AllowProceduralContent
    "00 00 80 3F 00 00 80 3F 00 00 80 3F 00 00 80 3F" // DiffuseColorScale
    "00 00 00 00"             // NormalTexture
    "00 00 80 3F 00 00 80 3F 00 00 80 3F 00 00 80 3F" // SpecularColorScale
    "00 00 00 41";            // SpecularPower 8

// The in-memory twin of kMudRecord. It sets just the four fields that differ from a new record's
// defaults, so a changed default also shows up in the byte comparison. Callers pass the pointer on
// to Insert and do not free it themselves.
LandscapeTerrainTypeDesc* Mud()
{
    auto* record = new LandscapeTerrainTypeDesc();
    record->m_name = RefString("Mud");
    record->m_diffuseTexture = 0x06000010;
    record->m_textureProjectionAxis = 1;
    record->m_useSpecular = true;
    return record;
}

// Other tests lean on these defaults, because the records they build set a few fields and leave
// the rest to the constructor. Several are not zero: depth index -1, texture scales 0.1, axis 3,
// mask resolution 128, specular power 8 and procedural content allowed.
TEST(LandscapeTerrainTypeDesc, aNewRecordShouldHoldTheDefaults)
{
    LandscapeTerrainTypeDesc record;
    EXPECT_STREQ(record.m_name.CStr(), "");
    EXPECT_EQ(record.m_depthIndex, -1);
    EXPECT_EQ(record.m_diffuseTexture, 0u);
    EXPECT_FLOAT_EQ(record.m_textureUScale, 0.1f);
    EXPECT_FLOAT_EQ(record.m_textureVScale, 0.1f);
    EXPECT_EQ(record.m_textureRotation, 0.0f);
    EXPECT_EQ(record.m_textureUOffset, 0.0f);
    EXPECT_EQ(record.m_textureVOffset, 0.0f);
    EXPECT_EQ(record.m_textureProjectionAxis, 3);
    EXPECT_FALSE(record.m_useOpacityMask);
    EXPECT_FALSE(record.m_useSpecular);
    EXPECT_FALSE(record.m_useGlossSpecular);
    EXPECT_EQ(record.m_alphaTestThreshold, 0.0f);
    EXPECT_EQ(record.m_terrainMaskResolution, 128);
    EXPECT_EQ(record.m_physicsMaterial, 0u);
    EXPECT_TRUE(record.m_allowProceduralContent);
    EXPECT_EQ(record.m_diffuseColorScale, Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(record.m_normalTexture, 0u);
    EXPECT_EQ(record.m_specularColorScale, Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(record.m_specularPower, 8.0f);
    EXPECT_TRUE(record.IsBound());
    EXPECT_EQ(record.GetDescription(), LandscapeTerrainTypeDesc::GetClassDesc());
}

// A position in this list is the field's index and also its place in the archive. Inserting or
// moving a field therefore shifts the bytes of the fields after it, and the fixed indices that
// tests pass to GetField.
TEST(LandscapeTerrainTypeDesc, theClassDescriptionShouldListTheFieldsInArchiveOrder)
{
    struct Expected {
        const char* keyword;
        std::uint32_t kind, propertyID, propertyType;
    };
    // Fields of the same member type share a kind and a property type, for example 10 and 9 for
    // the floats or 3 and 21 for the bools, while the property ID differs from field to field.
    const Expected expected[] = {
        {"Name", 14, 1719, 1},           {"DepthIndex", 4, 1348, 15},
        {"DiffuseTexture", 2, 1578, 20}, {"TextureUScale", 10, 1183, 9},
        {"TextureVScale", 10, 713, 9},   {"TextureRotation", 10, 712, 9},
        {"TextureUOffset", 10, 636, 9},  {"TextureVOffset", 10, 333, 9},
        {"TextureProjectionAxis", 1, 1718, 8}, {"UseOpacityMask", 3, 1577, 21},
        {"UseSpecular", 3, 802, 21},     {"UseGlossSpecular", 3, 1026, 21},
        {"AlphaTestThreshold", 10, 248, 9}, {"TerrainMaskResolution", 4, 1652, 15},
        {"PhysicsMaterial", 2, 1651, 20}, {"AllowProceduralContent", 3, 635, 21},
        {"DiffuseColorScale", 13, 154, 16}, {"NormalTexture", 2, 405, 20},
        {"SpecularColorScale", 13, 872, 16}, {"SpecularPower", 10, 1347, 9},
    };
    const ReflectedClass* description = LandscapeTerrainTypeDesc::GetClassDesc();
    ASSERT_STREQ(description->GetName().CStr(), "LandscapeTerrainTypeDesc");
    // Asserted rather than expected, because the loop below indexes the description by the length
    // of the expected list.
    ASSERT_EQ(description->GetFieldCount(), std::size(expected));
    for (std::uint32_t i = 0; i < std::size(expected); ++i) {
        const ReflectedField* field = description->GetField(i);
        SCOPED_TRACE(expected[i].keyword);
        EXPECT_STREQ(field->GetName().CStr(), expected[i].keyword);
        EXPECT_EQ(field->GetMemberKind(), expected[i].kind);
        EXPECT_EQ(field->GetId(), expected[i].propertyID);
        EXPECT_EQ(field->GetAuxValue(), expected[i].propertyType);
        // Name, DepthIndex and DiffuseTexture, at indices 0 to 2, carry 0x10 alone; from index 3
        // on, 0x08 is set as well. The mask 0x18 keeps other flag bits out of the comparison.
        const std::uint32_t options = i < 3 ? 0x10u : 0x18u;
        EXPECT_EQ(field->GetFlags() & 0x18u, options);
        EXPECT_EQ(field->GetFlags() & 0x03u, 0x03u) << "archive and text accessors";
    }
}

// The prefix is little-endian: DID 0x19000001, count 1 and key 7, with the record following
// directly. Because the expected bytes are written by hand, a mistake made alike in reading and
// writing cannot hide here as it could in a round trip.
TEST(TerrainTypeTable, shouldWriteTheArchiveFormByteForByte)
{
    TerrainTableRef table;
    table->SetDID(0x19000001);
    ASSERT_TRUE(table->Insert(7, Mud()));
    EXPECT_BYTES_EQ(HexBytes(std::string("01 00 00 19 01 00 00 00 07 00 00 00") + kMudRecord), WriteTerrainType(*table.table));
}

TEST(TerrainTypeTable, shouldReadTheArchiveForm)
{
    // The DID is not set beforehand, so the value checked below has to come out of the data.
    TerrainTableRef table;
    ASSERT_EQ(ReadTerrainType(*table.table, HexBytes(std::string("01 00 00 19 01 00 00 00 07 00 00 00") + kMudRecord)), S_OK);
    EXPECT_EQ(table->GetDID(), 0x19000001u);
    ASSERT_EQ(table->Count(), 1u);
    const LandscapeTerrainTypeDesc* mud = table->Find(7);
    ASSERT_NE(mud, nullptr);
    EXPECT_STREQ(mud->m_name.CStr(), "Mud");
    EXPECT_EQ(mud->m_diffuseTexture, 0x06000010u);
    EXPECT_EQ(mud->m_textureProjectionAxis, 1);
    EXPECT_TRUE(mud->m_useSpecular);
    EXPECT_FLOAT_EQ(mud->m_textureUScale, 0.1f);
    EXPECT_EQ(mud->m_specularPower, 8.0f);
}

// An empty table is eight bytes, the DID and the count, and it is valid input rather than an
// error.
TEST(TerrainTypeTable, aCountOfZeroShouldGiveAnEmptyTable)
{
    TerrainTableRef table;
    ASSERT_EQ(ReadTerrainType(*table.table, HexBytes("01 00 00 19 00 00 00 00")), S_OK);
    EXPECT_EQ(table->Count(), 0u);
    EXPECT_BYTES_EQ(HexBytes("01 00 00 19 00 00 00 00"), WriteTerrainType(*table.table));
}

TEST(TerrainTypeTable, twoTerrainTypesShouldReadBackEqualUnderTheirKeys)
{
    TerrainTableRef table;
    table->SetDID(0x19000002);
    ASSERT_TRUE(table->Insert(7, Mud()));
    auto* rock = new LandscapeTerrainTypeDesc();
    rock->m_name = RefString("Rock");
    rock->m_depthIndex = 4;
    rock->m_physicsMaterial = 0x0D000003;
    rock->m_specularColorScale = Color(0.5f, 0.25f, 0.125f, 1.0f);
    rock->m_allowProceduralContent = false;
    ASSERT_TRUE(table->Insert(0x1234, rock));
    // The checks below look records up by key, so they do not depend on the order in which the
    // table writes its entries.
    const Bytes written = WriteTerrainType(*table.table);

    TerrainTableRef back;
    ASSERT_EQ(ReadTerrainType(*back.table, written), S_OK);
    ASSERT_EQ(back->Count(), 2u);
    const LandscapeTerrainTypeDesc* rockBack = back->Find(0x1234);
    ASSERT_NE(rockBack, nullptr);
    EXPECT_STREQ(rockBack->m_name.CStr(), "Rock");
    EXPECT_EQ(rockBack->m_depthIndex, 4);
    EXPECT_EQ(rockBack->m_physicsMaterial, 0x0D000003u);
    EXPECT_EQ(rockBack->m_specularColorScale, Color(0.5f, 0.25f, 0.125f, 1.0f));
    EXPECT_FALSE(rockBack->m_allowProceduralContent);
    ASSERT_NE(back->Find(7), nullptr);
    EXPECT_STREQ(back->Find(7)->m_name.CStr(), "Mud");
    // Every field, not only those checked above: the records' archive forms are equal.
    for (std::uint32_t key : {7u, 0x1234u}) EXPECT_BYTES_EQ(RecordBytes(*table->Find(key)), RecordBytes(*back->Find(key)));
}

struct TerrainTypeDamagedCase {
    const char* what;
    std::string bytes;
    // Entries in the table after the failed read: 0 if the count was missing or refused, 1 if the
    // failure came later, inside the first record or at the second key.
    std::uint32_t recordsKept;
};

class TerrainTypeTableDamaged : public testing::TestWithParam<TerrainTypeDamagedCase> {};

// A failed read does not roll the table back. Entries taken in before the error stay, including
// the one whose own field was bad, so a caller has to go by the error and not by the count.
TEST_P(TerrainTypeTableDamaged, shouldFailWithoutReadingPastTheData)
{
    TerrainTableRef table;
    EXPECT_EQ(ReadTerrainType(*table.table, HexBytes(GetParam().bytes)), E_FAIL);
    EXPECT_EQ(table->Count(), GetParam().recordsKept);
}

// One entry is 96 bytes: 4 for the key and 92 for the Mud record, whose name takes 4 of them.
const std::string kOneEntry = std::string("07 00 00 00") + kMudRecord;
const std::string kHeader = "01 00 00 19";

// With an empty name an entry still takes 93 bytes. A count of 2 thus needs 186, more than the 96
// present, and no record is kept. The duplicate key case holds 192 bytes, gets past the count and
// fails on the second key 7. In the bool case, find lands on the three flags after the projection
// axis, the first place where "00 01 00" occurs, and the middle one, UseSpecular, becomes 02.
INSTANTIATE_TEST_SUITE_P(
    Inputs, TerrainTypeTableDamaged,
    testing::Values(TerrainTypeDamagedCase{"count beyond the bytes left", kHeader + "02 00 00 00" + kOneEntry, 0},
                    TerrainTypeDamagedCase{"huge count", kHeader + "FF FF FF FF" + kOneEntry, 0},
                    TerrainTypeDamagedCase{"missing count", kHeader + "01 00", 0},
                    // The bytes hold a minimal entry but the name's length runs past them.
                    TerrainTypeDamagedCase{"truncated record", kHeader + "01 00 00 00 07 00 00 00 FF" + std::string(
                                    kMudRecord).substr(2),
                                1},
                    TerrainTypeDamagedCase{"duplicate key", kHeader + "02 00 00 00" + kOneEntry + kOneEntry, 1},
                    TerrainTypeDamagedCase{"bool byte other than 0 or 1",
                                kHeader + "01 00 00 00 07 00 00 00" +
                                    std::string(kMudRecord).replace(std::string(kMudRecord).find("00 01 00"), 8,
                                                                    "00 02 00"),
                                1}),
    [](const testing::TestParamInfo<TerrainTypeDamagedCase>& info) {
        // GoogleTest accepts letters, digits and underscores in a parameter name, so "huge count"
        // becomes "huge_count". The names must stay unique after this replacement. The cast is
        // needed because isalnum is undefined for negative char values.
        std::string name = info.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

// Two records with three DID fields each make six IDs. Three of them are zero and left out: Mud's
// normal texture and physics material, and rock's diffuse texture. The remaining three are each
// entered with flags 8.
TEST(TerrainTypeTable, gatherDependenciesShouldSkipNullDataIds)
{
    dbtest::EnsureEngineRegistry();
    TerrainTableRef table;
    ASSERT_TRUE(table->Insert(7, Mud()));
    auto* rock = new LandscapeTerrainTypeDesc();
    rock->m_normalTexture = 0x06000020;
    rock->m_physicsMaterial = 0x0D000003;
    ASSERT_TRUE(table->Insert(8, rock));

    DataIDSet set;
    table->CollectDependencies(set);
    EXPECT_EQ(set.Count(), 3u);
    for (DID did : {0x06000010u, 0x06000020u, 0x0D000003u}) {
        EXPECT_TRUE(set.Contains(DataID(did, 0))) << std::hex << did;
        EXPECT_EQ(set.GetFlags(DataID(did, 0)), 8u);
    }
}

TEST(TerrainTypeTable, copyToShouldCopyEveryRecordUnderItsKey)
{
    TerrainTableRef table;
    ASSERT_TRUE(table->Insert(7, Mud()));
    ASSERT_TRUE(table->Insert(9, new LandscapeTerrainTypeDesc()));
    TerrainTableRef copy;
    ASSERT_TRUE(table->CopyTo(*copy.table));
    ASSERT_EQ(copy->Count(), 2u);
    ASSERT_NE(copy->Find(7), nullptr);
    // A different address under the same key: the copy holds a record of its own and does not
    // share the source's.
    EXPECT_NE(copy->Find(7), table->Find(7));
    EXPECT_STREQ(copy->Find(7)->m_name.CStr(), "Mud");
    EXPECT_EQ(copy->Find(7)->m_diffuseTexture, 0x06000010u);
    EXPECT_EQ(copy->Find(9)->m_textureProjectionAxis, 3);

    // A key the target already holds fails the copy.
    TerrainTableRef again;
    // Key 9 is already taken in this target, and CopyTo reports the clash by returning false. What
    // the target holds afterwards is not checked here.
    ASSERT_TRUE(again->Insert(9, new LandscapeTerrainTypeDesc()));
    EXPECT_FALSE(table->CopyTo(*again.table));
}

// Reset drops the records, but the object stays usable and still answers its data type.
TEST(TerrainTypeTable, clearShouldEmptyTheTable)
{
    TerrainTableRef table;
    ASSERT_TRUE(table->Insert(7, Mud()));
    table->Reset();
    EXPECT_EQ(table->Count(), 0u);
    EXPECT_EQ(table->GetDataType(), 53u);
}

TEST(RegisterLandscapeTerrainTypeTable, registersOneTypeCacheWhoseFactoryMakesTheTable)
{
    // Clears a registration that another test may have left, so the first call below really
    // creates a cache. The second call still returns true but changes nothing, as the unchanged
    // cache pointer shows.
    delete UnregisterTypeCache(TerrainTypeTable::kDataType);
    EXPECT_TRUE(RegisterLandscapeTerrainTypeTable());
    DBTypeCache* cache = GetTypeCacheOf(TerrainTypeTable::kDataType);
    ASSERT_NE(nullptr, cache);
    EXPECT_TRUE(RegisterLandscapeTerrainTypeTable());
    EXPECT_EQ(cache, GetTypeCacheOf(TerrainTypeTable::kDataType));
    DBObject* object = cache->CreateObjectFresh();
    ASSERT_NE(nullptr, object);
    EXPECT_NE(nullptr, dynamic_cast<TerrainTypeTable*>(object));
    object->Release();
    // Leaves the type unregistered for later tests and frees the cache, which is the caller's once
    // it is unregistered.
    delete UnregisterTypeCache(TerrainTypeTable::kDataType);
}

} // namespace

TEST(LandscapeTerrainTypeDesc, colourFieldsShouldRoundTripThroughTheirNodeForm)
{
    const ReflectedClass* description = LandscapeTerrainTypeDesc::GetClassDesc();
    // Index 16 is the field's fixed place in the class description. The name check that follows
    // stops the test if the fields have been reordered.
    const ReflectedField* field = description->GetField(16);
    ASSERT_STREQ(field->GetName().CStr(), "DiffuseColorScale");
    ASSERT_NE(field->GetNodeReader(), nullptr);
    ASSERT_NE(field->GetNodeWriter(), nullptr);

    // These components are exact in binary floating point, so the result can be compared with
    // plain equality after the round trip.
    const Color written(0.5f, 0.25f, 0.125f, 1.0f);
    PFileNode* node = PFileNode::Create();
    // The accessors work on the address of the value itself, here a bare Color with no record
    // around it, and manage with null for the other pointers.
    ASSERT_TRUE(field->GetNodeWriter()(nullptr, &written, node));
    Color read;
    ASSERT_TRUE(field->GetNodeReader()(nullptr, &read, node, nullptr, nullptr));
    EXPECT_EQ(read, written);
    node->Release();
}
