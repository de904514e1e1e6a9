/*
 * Checks how Direct3D 9 adapter data turns into the renderer's feature flags. The tests copy the
 * null runtime's default caps, change a few fields, let DeriveFeatureFlags fill the flags and then
 * pass these to ClassifyHardware with an identifier or null. The last two tests cover the data
 * beside that path: the chip table and the DxDiag memory text.
 */
#include <cstdio>

#include <gtest/gtest.h>

#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/d3d9/RenderD3D.h"
#include "platform/d9/NullRuntime.h"

using namespace platform::d9;

namespace {

struct Classification {
    const char* name;
    std::uint32_t vendor;
    std::uint32_t device;
    const char* description;
    std::uint32_t shaderMajor;
    std::uint32_t maxHardwareClass;
    std::uint32_t tier;
    std::uint32_t level;
};

class ClassifyHardwareTest : public ::testing::TestWithParam<Classification> {
protected:
    // The test writes MaxHardwareClass into the shared render options, so without this reset one
    // row's cap would carry over into the next.
    ~ClassifyHardwareTest() override { ResetRenderOptionsForTesting(); }
};

TEST_P(ClassifyHardwareTest, shouldGiveTheTierAndLevel)
{
    const Classification& c = GetParam();
    RenderOptions().MaxHardwareClass = c.maxHardwareClass;
    D3DCAPS9 caps = DefaultNullConfig().adapters[0].caps;
    caps.PixelShaderVersion = D3DPS_VERSION(c.shaderMajor, 0);
    caps.VertexShaderVersion = D3DVS_VERSION(c.shaderMajor, 0);
    D3DADAPTER_IDENTIFIER9 id;
    id.VendorId = c.vendor;
    id.DeviceId = c.device;
    std::snprintf(id.Description, sizeof id.Description, "%s", c.description);
    RenderFeatureFlags flags;
    DeriveFeatureFlags(flags, caps, true);
    ClassifyHardware(flags, &id);
    EXPECT_EQ(flags.shaderTier, c.tier);
    EXPECT_EQ(flags.hardwareClass, c.level);
}

// Chip 0x1234 shows the inputs one at a time: shader 3, 2 and 1 give tiers 4, 3 and 2, while a cap
// of 2 on shader 3 gives tier 2 and class 3, the same as shader 1. A cap of 0 leaves the result
// unlimited.
INSTANTIATE_TEST_SUITE_P(RenderD3D, ClassifyHardwareTest,
                         ::testing::Values(Classification{"unknownChip", 0x1234, 0x1, "Some Card", 3, 0, 4, 6},
                                           Classification{"firstRecordWins", 0x1002, 0x6741, "Radeon", 3, 0, 4, 6},
                                           Classification{"tableLevel", 0x10DE, 0x01D7, "GeForce Go 7300", 3, 0, 4, 3},
                                           Classification{"matroxInAnyCase", 0x102B, 0x527, "Matrox Parhelia 128MB", 3,
                                                          0, 4, 2},
                                           Classification{"xgiV3", 0x18CA, 0x1, "XGI Volari V3XT", 3, 0, 4, 1},
                                           Classification{"weakIntelDemoted", 0x8086, 0x2A00, "Intel 965", 3, 0, 2, 3},
                                           Classification{"maxHardwareClass2", 0x1234, 0x1, "Card", 3, 2, 2, 3},
                                           Classification{"shader2", 0x1234, 0x1, "Card", 2, 0, 3, 6},
                                           Classification{"shader1", 0x1234, 0x1, "Card", 1, 0, 2, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClassifyHardware, aTableIntelChipShouldClearTheIntelFlag)
{
    RenderFeatureFlags flags;
    DeriveFeatureFlags(flags, DefaultNullConfig().adapters[0].caps, true);
    D3DADAPTER_IDENTIFIER9 id;
    id.VendorId = 0x8086;
    id.DeviceId = 0x0116;
    ClassifyHardware(flags, &id);
    EXPECT_FALSE(flags.intel);
    EXPECT_EQ(flags.hardwareClass, 4u);
}

// A null identifier skips the chip lookup but not the caps: pixel shader version 0 still lowers
// the result to tier 1 and class 2.
TEST(ClassifyHardware, anUnreadableIdentifierShouldStillApplyTheTierCaps)
{
    D3DCAPS9 caps = DefaultNullConfig().adapters[0].caps;
    caps.PixelShaderVersion = 0;
    RenderFeatureFlags flags;
    DeriveFeatureFlags(flags, caps, true);
    ClassifyHardware(flags, nullptr);
    EXPECT_EQ(flags.shaderTier, 1u);
    EXPECT_EQ(flags.hardwareClass, 2u);
    EXPECT_TRUE(flags.intel);
}

TEST(DeriveFeatureFlags, softwareVertexProcessingShouldMeetEveryVertexShaderAndCapLights)
{
    D3DCAPS9 caps = DefaultNullConfig().adapters[0].caps;
    caps.VertexShaderVersion = 0;
    caps.MaxActiveLights = 16;
    RenderFeatureFlags flags;
    // The last argument is false for software vertex processing, where vertex shader version 0
    // does not hold the level back. The same caps with true give 0xFFFFFF, and the second call
    // overwrites the flags of the first.
    DeriveFeatureFlags(flags, caps, false);
    EXPECT_EQ(flags.pixelShaderLevel, 2u);
    EXPECT_EQ(flags.activeLights, 8u);
    EXPECT_EQ(flags.userClipPlanes, 0u);
    DeriveFeatureFlags(flags, caps, true);
    EXPECT_EQ(flags.pixelShaderLevel, 0xFFFFFFu);
    EXPECT_EQ(flags.userClipPlanes, 4u);
    EXPECT_TRUE(flags.filteredStretchFromTextures);
    EXPECT_TRUE(flags.largePointSprites);
}

TEST(GpuCapabilityTable, shouldHoldTheTellingRows)
{
    std::size_t count = 0;
    const GpuCapabilityRecord* table = GpuCapabilityTable(count);
    ASSERT_GT(count, 0u);
    bool es1000 = false;
    // No break here, so if the id occurred twice the last matching row would decide.
    for (std::size_t i = 0; i < count; ++i)
        if (table[i].vendor == 0x1002 && table[i].device == 0x515E) es1000 = table[i].level == 2;
    EXPECT_TRUE(es1000);
}

TEST(DxDiag, memoryTextShouldGiveItsLeadingMegabytes)
{
    EXPECT_EQ(ParseDxDiagMemoryText("256.0 MB"), 268435456u);
    EXPECT_EQ(ParseDxDiagMemoryText("n/a"), 0u);
    // Starts at 1 so that the 0 expected below proves the failing call wrote its output.
    std::uint64_t bytes = 1;
    EXPECT_NE(GetDxDiagVideoMemory(1, bytes), 0);
    EXPECT_EQ(bytes, 0u);
}

} // namespace
