// Creation infos (stored form, names, client InstanceIDs), construction requests and the
// creation-type classifications.
#include "engine/shared/entity/creation/EntityCreationInfo.h"

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/creation/EntityCreationTypes.h"
#include "engine/shared/entity/EntityLookup.h"
#include "support/Bytes.h"
#include "engine/shared/entity/support/EntityTestWorld.h"

namespace {

using namespace entitytest;
using testsupport::Bytes;
using testsupport::HexBytes;

// Pins down the stored layout of creation infos, the numbering of client InstanceIDs, the merging
// of construction requests and the creation-type tables. WriteCreation turns an info into bytes,
// which the tests compare with literal hex or read back through a second MemoryArchive. The
// fixture resets the entity globals around each test, which lets the ID tests count from zero.
// Infos come from new or NewCreationInfo and are handed back with Release, so a test that adds one
// must release it too.
Bytes WriteCreation(EntityCreationInfo& info, bool compat = false)
{
    MemoryArchive archive;
    archive.InitForWrite(BufferSlice());
    if (compat) archive.SetFlag4000(true);
    info.Serialize(archive);
    EXPECT_FALSE(archive.IsInError());
    const BufferSlice slice = archive.GetWrittenSlice();
    return Bytes(slice.GetData(), slice.GetData() + slice.GetLength());
}

class CreationInfoTest : public ::testing::Test {
protected:
    // The world member is built before SetUp runs and destroyed after TearDown, so both resets
    // happen while it exists.
    void SetUp() override { ResetEntityGlobals(); }
    void TearDown() override { ResetEntityGlobals(); }
    EntityTestWorld world;
};

TEST_F(CreationInfoTest, storesItsFieldsWithFlag10LeftOut)
{
    // Flags 0x50 are 0x40 plus 0x10. The record below starts with 40 00 00 00, so bit 0x10 stays
    // in the object and is masked out of the stored form.
    EntityCreationInfo* info = NewCreationInfo(0x47000002, 0x8100000000000007ull, 0x050000000000002Aull, 0x50);
    info->MarkKind81();
    // The record is little-endian: flags (4 bytes), InstanceID (8), template InstanceID (8), data
    // ID (4), two zero bytes for the empty property collection, then the kind byte. That makes 27
    // bytes.
    EXPECT_BYTES_EQ(HexBytes("40 00 00 00"
                             "07 00 00 00 00 00 00 81"
                             "2A 00 00 00 00 00 00 05"
                             "02 00 00 47"
                             "00 00"
                             "81"),
                    WriteCreation(*info));
    // The reader works on a slice over this vector, so the bytes need a named variable that
    // outlives the reader.
    const Bytes bytes = WriteCreation(*info);
    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    auto* back = new EntityCreationInfo();
    back->Serialize(reader);
    EXPECT_FALSE(reader.IsInError());
    EXPECT_EQ(back->flags, 0x40u);
    EXPECT_EQ(back->instanceID, 0x8100000000000007ull);
    EXPECT_EQ(back->templateInstanceID, 0x050000000000002Aull);
    EXPECT_EQ(back->dataID, 0x47000002u);
    EXPECT_EQ(back->kind, 0x81u);
    back->Release();
    info->Release();
}

TEST_F(CreationInfoTest, aShortRecordKeepsTheKind)
{
    // These are 26 bytes, one short of the full record: everything is there except the kind byte.
    // The read must report the error and leave the constructor's default kind in place.
    const Bytes bytes = HexBytes("00 00 00 00 01 00 00 00 00 00 00 03 00 00 00 00 00 00 00 00 01 00 00 47 00 00");
    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    auto* info = new EntityCreationInfo();
    info->Serialize(reader);
    EXPECT_TRUE(reader.IsInError());
    EXPECT_EQ(info->kind, EntityCreationInfo::kDefaultKind);
    info->Release();
}

TEST_F(CreationInfoTest, theCompatibilityFormDropsTheInitialProperties)
{
    EntityCreationInfo* info = NewCreationInfo(0x47000002, 3);
    ASSERT_TRUE(info->SetCreationType(7));
    ASSERT_TRUE(info->SetUniformScale(2.0f));
    // The collection has to be filled at this point, or the check after the write would pass
    // without the write having removed anything.
    EXPECT_EQ(info->initialProperties.Count(), 3u);
    // Writing with flag 4000 changes the info itself: Serialize empties its initial properties
    // instead of merely skipping them in the output. Code that needs them afterwards has to keep a
    // copy.
    WriteCreation(*info, true);
    EXPECT_TRUE(info->initialProperties.IsEmpty());
    info->Release();
}

TEST_F(CreationInfoTest, describeAndReferences)
{
    EntityCreationInfo* info = NewCreationInfo(0x47000002, 0x0300000000000001ull, 0x0500000000000001ull, 0x40);
    EXPECT_STREQ(info->Describe().CStr(), "IID 0x0300000000000001 flags 0x00000040 DID 0x47000002");
    MemoryArchive archive;
    archive.InitForWrite(BufferSlice());
    info->WriteReference(archive);
    const BufferSlice slice = archive.GetWrittenSlice();
    // A reference holds the data ID and the template InstanceID, 12 bytes in all. The info's own
    // InstanceID and its flags are not part of it, so they can't be recovered from a reference.
    EXPECT_BYTES_EQ(HexBytes("02 00 00 47 01 00 00 00 00 00 00 05"),
                    Bytes(slice.GetData(), slice.GetData() + slice.GetLength()));

    // The class is registered ahead of the read, which starts with an empty holder and has to
    // leave an object in it.
    ASSERT_TRUE(RegisterEntityCreationInfoClass());
    MemoryArchive reader(slice);
    InterfaceHolder<EntityCreationInfo> holder;
    ReadCreationInfoReference(holder, reader);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->dataID, 0x47000002u);
    EXPECT_EQ(holder->templateInstanceID, 0x0500000000000001ull);

    DataIDSet set;
    info->CollectDataIDs(set);
    EXPECT_EQ(set.Count(), 1u);
    info->Release();
}

TEST_F(CreationInfoTest, clientInstanceIDsCountUpUntilFortyEightBits)
{
    auto* info = new EntityCreationInfo();
    // A client ID is 0x81 in the top byte with a counter in the low 48 bits, and the counter
    // starts at 0 after the reset.
    EXPECT_EQ(info->AcquireInstanceID(), 0x8100000000000000ull);
    // The second call returns the ID the info already has and uses up no number, which is why the
    // next allocation ends in 1 and not in 2.
    EXPECT_EQ(info->AcquireInstanceID(), 0x8100000000000000ull); // kept
    EXPECT_EQ(AllocateClientInstanceID(), 0x8100000000000001ull);
    // The counter is set to its last value that fits, 0xFFFFFFFFFFFF. That one is still handed
    // out; the next would carry into the upper 16 bits, so the invalid ID comes back instead.
    ResetClientInstanceIDCounterForTesting((std::uint64_t{1} << 48) - 1);
    EXPECT_EQ(AllocateClientInstanceID(), 0x8100FFFFFFFFFFFFull);
    EXPECT_EQ(AllocateClientInstanceID(), kInvalidEntityInstanceID);
    info->Release();
}

TEST(InstanceIDFlags, onlyKindTwoIdsCarryFlags)
{
    using Test = bool (*)(InstanceID);
    // The order here matches the columns of expected, so a new test function needs a new column at
    // the same place.
    const Test tests[] = {&InstanceIDHasFlag0, &InstanceIDHasFlag1,    &InstanceIDHasFlag2,
                          &InstanceIDHasFlag3, &InstanceIDHasFlag0Or2, &InstanceIDHasAnyFlag};
    // In a kind 2 ID the flags 0 to 3 are bits 40 to 43: 0x01, 0x02, 0x04 and 0x08 in the third
    // byte from the top. InstanceIDHasAnyFlag leaves flag 1 out, so the first kind 2 row expects
    // false in the last column.
    const struct {
        InstanceID id;
        bool expected[6];
    } cases[] = {
        {kInvalidEntityInstanceID, {false, false, false, false, false, false}},
        {0x0200020000000000ull, {false, true, false, false, false, false}}, // the administrator flag alone
        {0x02000100FFFFFFFFull, {true, false, false, false, true, true}},
        {0x0200040000000000ull, {false, false, true, false, true, true}},
        {0x0200080000000000ull, {false, false, false, true, false, true}},
        {0x0300FF0000000000ull, {false, false, false, false, false, false}}, // not kind 2
        {0x020000FFFFFFFFFFull, {false, false, false, false, false, false}}, // the low half never counts
    };
    for (const auto& k : cases)
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(k.expected[i], tests[i](k.id)) << std::hex << k.id << " test " << i;
}

TEST_F(CreationInfoTest, aRequestMergesMissingPropertiesAndTakesTheCreationType)
{
    EntityConstructionRequest request = MakeRequest(0x47000002, 5, 0);
    request.initialProperties.SetEnum(kPropertyCreationType, 6);
    PropertyCollection description;
    description.SetEnum(kPropertyCreationType, 8);
    description.SetUInt(kPropertyTemplateDescDID, 77);
    // The merge adds only properties the request lacks: creation type 6 stays and 77 is added. The
    // creationType field still takes the description's 8, so after a merge the field and the
    // property can differ.
    request.MergeProperties(description);
    std::uint32_t value = 0;
    EXPECT_TRUE(request.initialProperties.GetEnum(kPropertyCreationType, value));
    EXPECT_EQ(value, 6u);
    EXPECT_TRUE(request.initialProperties.GetUInt(kPropertyTemplateDescDID, value));
    EXPECT_EQ(request.creationType, 8);

    auto* element = new EntityCreationInfo();
    request.SetElement(152, element);
    {
        // The copy has its own element entry but shares the creation info, both holders giving the
        // same pointer. A change made to the info through one request is seen through the other.
        EntityConstructionRequest copy(request);
        EXPECT_EQ(copy.elements.Count(), 1u);
        EXPECT_EQ(copy.creationInfo.Get(), request.creationInfo.Get());
    }
    request.SetElement(152, nullptr);
    element->Release();
}

TEST(CreationTypes, classificationsFollowTheTable)
{
    struct Row {
        std::uint32_t type, sharing, group;
        bool allowed;
        std::uint32_t asTemplate;
    };
    // Types with sharing 2 become 8 as templates, even 9, which is allowed as it stands. Types
    // with sharing 3 that are not allowed (2 and 5) become 6, and the other allowed types stay as
    // they are.
    const Row rows[] = {{0, 2, 1, false, 8}, {1, 3, 3, true, 1}, {2, 3, 2, false, 6}, {3, 2, 1, false, 8},
                        {4, 3, 2, true, 4},  {5, 3, 1, false, 6}, {6, 3, 1, true, 6}, {7, 1, 3, true, 7},
                        {8, 1, 1, true, 8},  {9, 2, 1, true, 8},  {10, 2, 1, false, 8}};
    for (const Row& row : rows) {
        EXPECT_EQ(ClassifyCreationType(row.type), row.sharing) << row.type;
        EXPECT_EQ(GetCreationTypeGroup(row.type), row.group) << row.type;
        EXPECT_EQ(IsAllowedTemplateCreationType(row.type), row.allowed) << row.type;
        EXPECT_EQ(AdjustTemplateCreationType(row.type), row.asTemplate) << row.type;
    }
}

TEST(CreationTypes, namesComeFromTheMapOrFallBack)
{
    ResetEntityGlobals();
    EntityTestWorld world;
    RefString name;
    SetCreationTypeMapDID(InvalidDID);
    EXPECT_STREQ(GetEntityCreationTypeName(3, name).CStr(), "<unknown>");
    // The synthetic world's bits mapper names 1, 2 and 4 (Red, Green, Blue).
    SetCreationTypeMapDID(proptest::kBitsMapperDID);
    EXPECT_STRNE(GetEntityCreationTypeName(1, name).CStr(), "<unknown>");
    // A value that the map doesn't name is written as eight hex digits, whereas without a map the
    // name is "<unknown>".
    EXPECT_STREQ(GetEntityCreationTypeName(0x99, name).CStr(), "0x00000099");
    SetCreationTypeMapDID(InvalidDID);
}

} // namespace
