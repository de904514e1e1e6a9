/*
 * Checks how a DID is mapped to its data type and how the properties of a type are read. The range
 * lookup is tested directly, while DataID and the static accessors go through one registry
 * installed for the whole process. Tests that depend on that registry call EnsureEngineRegistry
 * themselves, because another test may have reset it.
 */
#include "engine/shared/database/DataTypeRegistry.h"

#include <gtest/gtest.h>

#include "support/MemoryFileStore.h"

namespace {

TEST(DataTypeRegistry, typeOfDIDFollowsTheRangeTable)
{
    struct Case {
        DID did;
        std::uint32_t type;
    };
    // Mostly values on both sides of a range edge: 0x43000FFF has no type while 0x43001000 is type
    // 80. Type 0 means that no range matches.
    const Case cases[] = {
        {0x0EBADA55, 34}, {0x0EBADA54, 0},  {0x43000FFF, 0},  {0x43001000, 80}, {0x25000000, 32},
        {0x26FFFFFF, 32}, {0x0E100002, 0},  {0, 0},           {0x12000001, 28}, {0x9FFFFFFF, 100},
        {0xA0000000, 0},  {0x0E100009, 88}, {0x28000000, 73}, {0x23ABCDEF, 77}, {0x0E100010, 6},
        {0x0E100030, 6},  {0x0E100031, 0},  {0xFFFFFFFF, 0},  {0x01000000, 82}, {0x00FFFFFF, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(EngineDataTypeRegistry::EngineTypeOfDID(c.did), c.type) << std::hex << c.did;
}

TEST(DataTypeRegistry, dataIDTakesItsTypeFromTheInstalledRegistry)
{
    // Removes the registry that an earlier test may have installed, so the next line sees the
    // unresolved case.
    ResetDataTypeRegistryForTesting();
    EXPECT_EQ(DataID(0x12000001, 0).dataType, 0u); // no registry
    dbtest::EnsureEngineRegistry();
    EXPECT_EQ(DataID(0x12000001, 0), DataID::Raw(0x12000001, 28));
    // A type given explicitly is kept; only type 0 asks the registry.
    EXPECT_EQ(DataID(0x12000001, 5).dataType, 5u);
    EXPECT_EQ(DataID(0, 0), DataID::Raw(0, 0));
}

TEST(DataTypeRegistry, accessorsReadTheDescriptor)
{
    dbtest::EnsureEngineRegistry();
    // Types without a base DID and the unknown type 200 both give InvalidDID.
    EXPECT_EQ(DataTypeRegistry::GetBaseDID(7), InvalidDID);
    EXPECT_EQ(DataTypeRegistry::GetBaseDID(89), InvalidDID);
    EXPECT_EQ(DataTypeRegistry::GetBaseDID(200), InvalidDID);
    EXPECT_EQ(DataTypeRegistry::GetBaseDID(50), 0x78000000u);
    EXPECT_EQ(DataTypeRegistry::GetLastDID(32), 0x26FFFFFFu);
    EXPECT_TRUE(DataTypeRegistry::IsRegionDataType(17));
    EXPECT_TRUE(DataTypeRegistry::IsLanguageDataType(32));
    EXPECT_TRUE(DataTypeRegistry::IsGlobalDataType(73));
    EXPECT_TRUE(DataTypeRegistry::HasHeaderWord(5));
    EXPECT_FALSE(DataTypeRegistry::HasHeaderWord(73));
    EXPECT_TRUE(DataTypeRegistry::AllowsSubstitute(10));
    EXPECT_FALSE(DataTypeRegistry::AllowsSubstitute(73));
    EXPECT_EQ(DataTypeRegistry::GetDataFileKind(47), 10);
    const DataTypeCachePolicy& policy = DataTypeRegistry::GetCachePolicy(21);
    EXPECT_EQ(policy.keptCount, 2048u);
    EXPECT_EQ(policy.maxIdleCount, 4096u);
    EXPECT_EQ(policy.trimInterval, 2.0);
    EXPECT_EQ(policy.idleAge, 30.0);
    EXPECT_EQ(policy.maxIdleAge, 180.0);
    // An unknown type gets a default policy instead of an error: 16 kept objects and the largest
    // 32-bit value as its byte limit.
    const DataTypeCachePolicy& none = DataTypeRegistry::GetCachePolicy(200);
    EXPECT_EQ(none.keptCount, 16u);
    EXPECT_EQ(none.maxIdleBytes, 0xFFFFFFFFu);
}

TEST(DataTypeRegistry, secondInstallationIsRefused)
{
    dbtest::EnsureEngineRegistry();
    DataTypeRegistry* first = GetInstalledDataTypeRegistry();
    auto* second = new EngineDataTypeRegistry();
    EXPECT_FALSE(InstallDataTypeRegistry(second));
    EXPECT_EQ(GetInstalledDataTypeRegistry(), first);
    // A refused registry still belongs to the caller, who must delete it.
    delete second;
    EXPECT_FALSE(InstallDataTypeRegistry(nullptr));
}

TEST(DataTypeRegistry, firstRegistrationOfATypeWins)
{
    DataTypeDescriptorMap map(23);
    DataTypeDescriptor a;
    a.firstDID = 1;
    DataTypeDescriptor b;
    b.firstDID = 2;
    EXPECT_TRUE(RegisterDataTypeDescriptor(map, 300, a));
    // The second descriptor is rejected and not merged, so firstDID stays 1.
    EXPECT_FALSE(RegisterDataTypeDescriptor(map, 300, b));
    EXPECT_EQ(map.FindNode(300)->descriptor.firstDID, 1u);
    map.Clear();
}

} // namespace
