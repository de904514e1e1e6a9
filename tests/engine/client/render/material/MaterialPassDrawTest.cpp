// Geometry drawn with a database object as its material: once per pass of a material
// instance's run-time copy or of a material, with the pass's device state; once as it stands
// for any other object or none.
#include <gtest/gtest.h>

#include <memory>

#include "../RenderTestSupport.h"
#include "MaterialTestSupport.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/material/LayerStage.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/material/MaterialPassDraw.h"
#include "engine/client/render/material/MaterialTypes.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/support/MemoryFileStore.h"

namespace {

constexpr DID kPassDrawMaterial = 0x2B000031;
constexpr DID kPassDrawInstance = 0x31000031;

class PassDrawDevice final : public rendertest::PlainDevice {
public:
    bool ApplyMaterialPass(const MaterialDrawState*, const MaterialLayer&, const std::array<float, 4>&,
                           const std::array<float, 3>&, bool, double) override
    {
        ++passes;
        return acceptPasses;
    }
    int passes = 0;
    bool acceptPasses = true;
};

class MaterialPassDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        materialDevice.renderData = false;
        dbtest::EnsureEngineRegistry();
        cache = new dbtest::TestDBCache(store);
        ASSERT_TRUE(RegisterMaterialTypes());
        material = new Material();
        material->SetDID(kPassDrawMaterial);
        for (int i = 0; i < 2; ++i) {
            auto pass = std::make_unique<MaterialPass>();
            pass->stages.push_back(std::make_unique<LayerStage>());
            material->passes.push_back(std::move(pass));
        }
        ASSERT_TRUE(GetTypeCacheOf(Material::kDataType)->Adopt(material));
        instance = new MaterialInstance();
        instance->SetDID(kPassDrawInstance);
        instance->materialId = kPassDrawMaterial;
        ASSERT_TRUE(instance->Resolve());
    }
    void TearDown() override
    {
        instance->Release();
        material->Release();
        cache->ReleaseAll();
        cache->ReleaseTypeCaches();
        cache->Release();
    }
    bool Draw(const DBObject* object)
    {
        return DrawWithMaterialObject(device, object, {1.0f, 1.0f, 1.0f, 1.0f}, 0.0, [this] {
            ++draws;
            return true;
        });
    }

    PassDrawDevice device;
    materialtest::FakeMaterialDevice materialDevice;
    dbtest::MemoryFileStore store;
    dbtest::TestDBCache* cache = nullptr;
    Material* material = nullptr;
    MaterialInstance* instance = nullptr;
    int draws = 0;
};

TEST_F(MaterialPassDrawTest, anInstanceOrAMaterialDrawsOncePerPass)
{
    for (const DBObject* object : {static_cast<const DBObject*>(instance), static_cast<const DBObject*>(material)}) {
        device.passes = draws = 0;
        EXPECT_TRUE(Draw(object));
        EXPECT_EQ(device.passes, 2);
        EXPECT_EQ(draws, 2);
    }
}

TEST_F(MaterialPassDrawTest, passesWhoseStateCannotBeSetAreLeftOut)
{
    device.acceptPasses = false;
    EXPECT_FALSE(Draw(instance));
    EXPECT_EQ(device.passes, 2);
    EXPECT_EQ(draws, 0);
}

TEST_F(MaterialPassDrawTest, withoutAMaterialTheGeometryDrawsOnceAsItStands)
{
    auto* texture = new RenderTexture();
    for (const DBObject* object : {static_cast<const DBObject*>(nullptr), static_cast<const DBObject*>(texture)}) {
        draws = 0;
        EXPECT_TRUE(Draw(object));
        EXPECT_EQ(draws, 1);
    }
    EXPECT_EQ(device.passes, 0);
    texture->Release();
}

} // namespace
