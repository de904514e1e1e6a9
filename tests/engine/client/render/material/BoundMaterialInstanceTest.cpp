#include <gtest/gtest.h>

#include "MaterialTestSupport.h"
#include "engine/client/render/material/BoundMaterialInstance.h"
#include "engine/client/render/material/LayerStage.h"
#include "engine/client/render/material/Material.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/material/MaterialProperty.h"
#include "engine/client/render/material/MaterialTypes.h"
#include "engine/client/render/ui/object/UISurfaceObject.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/database/support/MemoryFileStore.h"

namespace boundmaterialtest {

constexpr DID kMaster = 0x28000000, kMaterialMap = 0x2800000F, kMaterialDid = 0x16000001;
constexpr std::uint32_t kSelector = 15, kBoundFontKey = 165, kDataType = 81;

// A database whose material map (selector 15) names one material under the given keys.
class BoundMaterialWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        dbtest::EnsureEngineRegistry();
        cache = new dbtest::TestDBCache(store);
        RegisterTypeCache(new DBTypeCache(&DIDMap::Create, DIDMap::kDataType));
        ASSERT_TRUE(RegisterMaterialTypes());
        cache->SetMasterDIDMap(kMaster);
        dbtest::DIDMapContent master;
        master.dids1 = {{kSelector, kMaterialMap}};
        store.Put(kMaster, dbtest::WriteDIDMap(kMaster, master));
        dbtest::DIDMapContent map;
        for (std::uint32_t key : {kBoundFontKey, 3u, 78u, 66u, 144u, 171u, 172u, 173u, 174u})
            map.dids1.emplace_back(key, kMaterialDid);
        store.Put(kMaterialMap, dbtest::WriteDIDMap(kMaterialMap, map));

        // Two passes; property 4002 (an integer) and 1043 (a waveform) bind to pass 0's alpha test
        // and alpha reference.
        auto* material = new Material();
        material->SetDID(kMaterialDid);
        for (int i = 0; i < 2; ++i) {
            auto pass = std::make_unique<MaterialPass>();
            pass->passKind = 3;
            pass->stages.push_back(std::make_unique<LayerStage>());
            material->passes.push_back(std::move(pass));
        }
        material->passes[1]->sourceBlend = 5;
        ASSERT_TRUE(GetTypeCacheOf(kDataType)->Adopt(material));
        material->Release();
    }
    void TearDown() override
    {
        GetBoundMaterialFactory() = nullptr;
        cache->ReleaseAll();
        cache->ReleaseTypeCaches();
        cache->Release();
    }

    materialtest::FakeMaterialDevice device; // a Direct3D 9 device of shader level 4
    dbtest::MemoryFileStore store;
    dbtest::TestDBCache* cache = nullptr;
};

} // namespace boundmaterialtest
using namespace boundmaterialtest;

TEST_F(BoundMaterialWorld, theRegisteredFactoryShouldBindTheMappedDefinition)
{
    BoundMaterialFactory factory = GetBoundMaterialFactory();
    ASSERT_EQ(factory, &CreateBoundMaterialInstance);
    EXPECT_EQ(factory(999, kSelector, kDataType), nullptr); // no such key
    EXPECT_EQ(factory(kBoundFontKey, kSelector, 54), nullptr); // not a material of that type

    BoundMaterial* bound = factory(kBoundFontKey, kSelector, kDataType);
    ASSERT_NE(bound, nullptr);
    auto& instance = static_cast<BoundMaterialInstance*>(bound)->Instance();
    EXPECT_EQ(instance.material->GetDID(), kMaterialDid);
    const MaterialDrawState* state = bound->GetInstance();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->program, nullptr); // no variants, no program
    std::vector<MaterialLayer>& layers = bound->GetLayers();
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[1].sourceBlend, 5u);
    // The setters reach the run-time copy, never the definition; unbound properties change nothing.
    bound->SetBool(4001, true);
    bound->SetInt(4002, 7);
    bound->SetConstantWave(1043, 0.25f);
    bound->SetFloat(1044, 0.5f);
    bound->SetTexture(3020, nullptr);
    EXPECT_EQ(bound->GetLayers().size(), 2u);
    EXPECT_NE(instance.runtimeMaterial, instance.material);
    delete bound;
}

TEST_F(BoundMaterialWorld, aSurfaceObjectShouldGetItsMaterial)
{
    auto* object = new UISurfaceObject();
    object->SetFade(0.5f);
    ASSERT_NE(object->GetMaterial(), nullptr);
    EXPECT_EQ(object->GetMaterial()->GetLayers().size(), 2u);
    object->Release();
}

// A renewed holder gets a new, unbound instance and gives up the one it held; an empty holder
// just gets the new one.
TEST(RenewMaterialInstance, shouldReleaseTheHeldInstanceAndStoreANewUnboundOne)
{
    MaterialInstance* holder = nullptr;
    ASSERT_EQ(RenewMaterialInstance(holder), holder);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->material, nullptr);

    MaterialInstance* old = holder;
    old->AddRef(); // kept alive here to see the holder's reference go
    const std::int32_t held = old->GetRefCount();
    ASSERT_NE(RenewMaterialInstance(holder), nullptr);
    EXPECT_NE(holder, old);
    EXPECT_EQ(old->GetRefCount(), held - 1);
    EXPECT_EQ(holder->material, nullptr);
    old->Release();
    holder->Release();
}
