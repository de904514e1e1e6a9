/*
 * Checks how ClientLandBlock turns the placements of its LBI into static objects and lights and
 * hands them to the scene host. The fixture prepares a fully loaded block, Place adds placements
 * to it, and a recording host writes down each scene call in order. BuildContents works only while
 * a contents mode function is installed and says yes, and ReleaseContents undoes what it built.
 * Host and mode function are process-wide, so the fixture clears both after each test.
 */
#include "engine/client/ccell/ClientLandBlock.h"

#include <gtest/gtest.h>

#include "engine/client/ccell/CEnvCell.h"
#include "engine/client/entity/LightSource.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/region/EntityDescSet.h"
#include "engine/shared/region/LBI.h"

namespace {

bool g_loadsInPlace = true;
// The mode is set as a plain function pointer, which cannot carry state, so the answer comes from
// a global.
bool LoadsInPlace()
{
    return g_loadsInPlace;
}

// Writes the calls into one string, so a single comparison covers their order, number, masks and
// modes.
class RecordingSceneHost final : public LandBlockSceneHost {
public:
    bool AddObjectToScene(LandBlockStaticObject&, std::uint32_t mask, std::uint32_t mode) override
    {
        calls += "static:" + std::to_string(mask) + ":" + std::to_string(mode) + " ";
        return true;
    }
    bool AddLightToScene(LightSource&, std::uint32_t mask, std::uint32_t mode) override
    {
        calls += "light:" + std::to_string(mask) + ":" + std::to_string(mode) + " ";
        return true;
    }
    void RemoveObjectFromScene(LandBlockStaticObject&) override { calls += "-static "; }
    void RemoveLightFromScene(LightSource&) override { calls += "-light "; }
    void RefreshObjectInScene(LandBlockStaticObject&) override { calls += "refresh "; }
    std::string calls;
};

class ClientLandBlockContents : public ::testing::Test {
protected:
    void SetUp() override
    {
        MasterProperty* table = MasterProperty::Get();
        ASSERT_NE(table, nullptr);
        table->AddDefinition(proptest::MakeDefinition(1150, PropertyType::Enum));
        SetLandBlockSceneHost(&host);
        block.location.region = 1;
        block.location.blockX = 10;
        block.location.blockY = 20;
        block.location.cell = CellOutside;
        block.location.instance = 3;
        block.loadMode = LandBlock::kFull;
        block.lbi = new LBI();
    }
    void TearDown() override
    {
        // The host is a member of this fixture, so the global pointer must not outlive it.
        SetLandBlockSceneHost(nullptr);
        SetLandBlockContentsMode(nullptr);
    }
    // Adds a placement whose kind is its own property 1150. SetUp has to define that property and
    // create the LBI first.
    void Place(std::uint32_t kind, const Vec3& at)
    {
        EntityDesc desc(0, 0x47000030);
        desc.frame.origin = at;
        PropertyCollection own;
        own.Set(proptest::InlineValue(1150, kind));
        desc.SetOwnProperties(own);
        block.lbi->entitySet->descs.push_back(desc);
    }

    // Members are destroyed in reverse order, so the block goes before the host and the property
    // world.
    proptest::PropertyTestWorld properties;
    RecordingSceneHost host;
    ClientLandBlock block;
};

TEST_F(ClientLandBlockContents, theClientsCacheBuildsNoContents)
{
    Place(9, Vec3(1, 2, 3));
    // No mode function is installed here, so even a light placement is left unbuilt, and the
    // release has nothing to report.
    EXPECT_FALSE(block.BuildContents());
    EXPECT_TRUE(block.lights.empty());
    EXPECT_TRUE(block.staticObjects.empty());
    block.ReleaseContents();
    EXPECT_EQ(host.calls, "");
}

TEST_F(ClientLandBlockContents, placementsOfKindsTwoAndNineBecomeStaticObjectsAndLightsInTheScene)
{
    SetLandBlockContentsMode(&LoadsInPlace);
    // Kind 9 becomes a light, kind 2 a static object, and kind 5 neither.
    Place(9, Vec3(1, 2, 3));
    Place(2, Vec3(40, 50, 0));
    Place(5, Vec3(0, 0, 0));
    ASSERT_TRUE(block.BuildContents());
    EXPECT_FALSE(block.BuildContents()) << "once";
    ASSERT_EQ(block.lights.size(), 1u);
    ASSERT_EQ(block.staticObjects.size(), 1u);
    const LightSource& light = *block.lights[0];
    EXPECT_EQ(light.localPosition, Vec3(1, 2, 3));
    // The light keeps its place within the block and also gets the block's location, here block 10
    // of instance 3.
    EXPECT_EQ(light.worldPosition.blockX, 10);
    EXPECT_EQ(light.worldPosition.instance, 3);
    EXPECT_EQ(block.staticObjects[0].position.frame.origin, Vec3(40, 50, 0));
    // Static objects enter the scene before lights although the light was placed first; the
    // release keeps that order.
    EXPECT_EQ(host.calls, "static:16:3 light:4:3 ");
    block.ReleaseContents();
    EXPECT_EQ(host.calls, "static:16:3 light:4:3 -static -light ");
    EXPECT_TRUE(block.lights.empty());
}

TEST(ClientLandBlock, makesClientCells)
{
    ClientLandBlock block;
    EnvCell* cell = block.CreateEnvCell();
    EXPECT_NE(dynamic_cast<CEnvCell*>(cell), nullptr);
    // The caller owns the cell that CreateEnvCell returns.
    delete cell;
}

} // namespace
