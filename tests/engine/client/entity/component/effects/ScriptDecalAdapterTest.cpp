// The decal nodes' owners over an entity's effects component, a volume table and a decal
// manager: attached, timed and static decals each reach their owner.
#include "engine/client/entity/component/effects/ScriptDecalAdapter.h"

#include <gtest/gtest.h>

#include "core/time/Clock.h"
#include "engine/client/entity/component/effects/EffectsEntityWorld.h"
#include "engine/client/render/decal/DecalManager.h"
#include "engine/client/render/decal/DecalVolume.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/WorldEntity.h"

namespace script_decal_adapter_test {

// Runs the adapter that script nodes use to place decals, on an entity at z 7 whose holding
// location is 2 higher, so a decal placed there is expected at z 9. An attached decal goes through
// the entity's effects component into the volume table, a timed one straight into that table, and
// a static one into the decal manager. The adapter finds its owners through getters, which read
// globals that the fixture sets and clears.
constexpr DID kSetup = 0x02000102;
constexpr std::uint32_t kHolding = 41;

DecalVolumeTable* g_volumes = nullptr;
DecalManager* g_manager = nullptr;

class ScriptDecals : public effectstest::EffectsEntityWorld {
protected:
    void SetUp() override
    {
        ComponentWorld::SetUp();
        SkeletonDesc* setup = nullptr;
        BuildEntity(kSetup, kHolding, 2.0f, setup);
        ASSERT_NE(nullptr, setup);
        g_volumes = &volumes;
        g_manager = &manager;
        SetEffectsDecalTable([] { return g_volumes; });
    }
    void TearDown() override
    {
        // The effects go while the getter still returns the table, so that their volumes can be
        // taken out of it.
        effects->RemoveAllEffects();
        SetEffectsDecalTable(nullptr);
        g_volumes = nullptr;
        g_manager = nullptr;
        ReleaseEntity();
        ComponentWorld::TearDown();
    }
    DecalVolumeTable volumes;
    DecalManager manager;
    // The getters are asked for the owners instead of holding them; the last one gives a fixed
    // time of 0.
    ScriptDecalAdapter adapter{[] { return g_manager; }, [] { return g_volumes; }, [] { return 0.0; }};
};

TEST_F(ScriptDecals, anAttachedDecalIsAVolumeOfTheEntityUntilDetached)
{
    DecalScriptNode node;
    // A persistent decal has no end of its own, so its disappearance below is due to the detach.
    node.persistent = true;
    node.holdingLocation = kHolding;
    node.material = 0x05000001;
    ScriptDecalPlacement at;
    at.size = Vec3(2.0f, 2.0f, 1.0f);
    EXPECT_TRUE(adapter.HasEffects(&entity));
    // One handle serves both sides: the effects component finds the volume by it, and so does the
    // table.
    const ScriptDecalOwners::Handle id = adapter.AttachDecal(&entity, node, at, 0);
    ASSERT_NE(0u, id);
    EXPECT_EQ(1u, adapter.attached);
    DecalVolume* volume = effects->GetDecal(id);
    ASSERT_NE(nullptr, volume);
    EXPECT_EQ(0x05000001u, volume->GetMaterial());
    EXPECT_NEAR(9.0f, volume->position.frame.origin.z, 1e-4f);
    EXPECT_TRUE(volumes.IsActive(id));
    // Detached, the volume ramps out and the table lets it go.
    adapter.DetachDecal(&entity, id);
    // The first update at 0 sets the ramp going and the one at 5 finds it finished; a single
    // update would not show the fade.
    volumes.Update(0.0);
    FrameTimeSeconds = 5.0; // the fade runs on the frame clock
    volumes.Update(5.0);
    // Put back by hand, because this fixture's TearDown does not reset the clock.
    FrameTimeSeconds = 0.0;
    EXPECT_EQ(nullptr, volumes.Find(id));
    // An entity without effects takes none.
    WorldEntity bare;
    EXPECT_FALSE(adapter.HasEffects(&bare));
    EXPECT_EQ(0u, adapter.AttachDecal(&bare, node, at, 0));
}

TEST_F(ScriptDecals, timedAndStaticDecalsGoWhereTheHoldingLocationIs)
{
    DecalScriptNode node;
    node.holdingLocation = kHolding;
    ScriptDecalPlacement at;
    ScriptDecalSpot spot;
    // Locate works out the spot first, and the two Add calls then place their decals from it
    // without looking at the entity again.
    ASSERT_TRUE(adapter.Locate(&entity, node, at, spot));
    EXPECT_NEAR(9.0f, spot.where.frame.origin.z, 1e-4f);
    EXPECT_NEAR(9.0f, spot.height, 1e-4f);
    adapter.AddManagedDecal(node, at, spot);
    EXPECT_EQ(1u, adapter.managed);
    EXPECT_EQ(1u, volumes.Count());
    adapter.AddStaticDecal(node, at, spot, node.StaticFlags());
    EXPECT_EQ(1u, adapter.placedStatic);
    // The static decal shows up as a group in the manager, not as another volume.
    EXPECT_EQ(1u, manager.groups.Count());
    // A holding location the model lacks cannot be placed.
    node.holdingLocation = kHolding + 1;
    EXPECT_FALSE(adapter.Locate(&entity, node, at, spot));
}

TEST(ScriptDecalAdapterAlone, withoutOwnersNothingIsPlaced)
{
    // Both getters return null, as when neither owner exists.
    ScriptDecalAdapter adapter([]() -> DecalManager* { return nullptr; }, []() -> DecalVolumeTable* { return nullptr; },
                               [] { return 0.0; });
    DecalScriptNode node;
    ScriptDecalPlacement at;
    ScriptDecalSpot spot;
    EXPECT_EQ(0u, adapter.GetCell(nullptr));
    EXPECT_FALSE(adapter.Locate(nullptr, node, at, spot));
    // Locate has failed, so the spot still has its default values. With no owners both calls must
    // do nothing, and the counters stay at 0.
    adapter.AddManagedDecal(node, at, spot);
    adapter.AddStaticDecal(node, at, spot, 0);
    EXPECT_EQ(0u, adapter.managed + adapter.placedStatic);
}

} // namespace script_decal_adapter_test
