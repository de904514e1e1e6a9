// A material of two passes (one stage each) and an instance of it, resident in a test cache,
// with a device that counts the passes set on it and its indexed draws: what the draws that
// go pass by pass (particles, beams, streaks) are checked against.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "../RenderTestSupport.h"
#include "MaterialTestSupport.h"
#include "engine/client/render/material/LayerStage.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/material/MaterialTypes.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/support/MemoryFileStore.h"

namespace materialtest {

class PassCountingDevice final : public rendertest::PlainDevice {
public:
    bool ApplyMaterialPass(const MaterialDrawState*, const MaterialLayer&, const std::array<float, 4>& tint,
                           const std::array<float, 3>&, bool, double) override
    {
        ++passes;
        lastAlpha = tint[3];
        return acceptPasses;
    }
    bool DrawIndexedPrimitive(std::uint32_t, VertexBuffer&, std::uint32_t, std::uint32_t, IndexBuffer&, std::uint32_t,
                              std::uint32_t) override
    {
        ++draws;
        return true;
    }
    int passes = 0;
    int draws = 0;
    float lastAlpha = 0.0f;
    bool acceptPasses = true;
};

class TwoPassMaterialWorld : public ::testing::Test {
protected:
    // The material, and the instance of it the cache holds (the instance is not resident when
    // adopt is false: the test keeps it).
    void Build(DID materialId, DID instanceId, RenderTexture* stageTexture = nullptr, bool adopt = true)
    {
        // The material keeps its passes as stored: no device analysis drops any.
        materialDevice.renderData = false;
        dbtest::EnsureEngineRegistry();
        cache = new dbtest::TestDBCache(store);
        ASSERT_TRUE(RegisterMaterialTypes());
        material = new Material();
        material->SetDID(materialId);
        for (int i = 0; i < 2; ++i) {
            auto pass = std::make_unique<MaterialPass>();
            auto stage = std::make_unique<LayerStage>();
            if (stageTexture != nullptr) {
                ASSERT_TRUE(stage->SetTextureObject(stageTexture));
            }
            pass->stages.push_back(std::move(stage));
            material->passes.push_back(std::move(pass));
        }
        ASSERT_TRUE(GetTypeCacheOf(Material::kDataType)->Adopt(material));
        instance = new MaterialInstance();
        instance->SetDID(instanceId);
        instance->materialId = materialId;
        ASSERT_TRUE(instance->Resolve());
        if (adopt) {
            ASSERT_TRUE(GetTypeCacheOf(MaterialInstance::kDataType)->Adopt(instance));
            instance->Release();
            instance = nullptr;
        }
    }
    void TearDown() override
    {
        if (instance != nullptr) instance->Release();
        if (material != nullptr) material->Release();
        if (cache == nullptr) return;
        cache->ReleaseAll();
        cache->ReleaseTypeCaches();
        cache->Release();
    }

    PassCountingDevice device;
    FakeMaterialDevice materialDevice;
    dbtest::MemoryFileStore store;
    dbtest::TestDBCache* cache = nullptr;
    // The material (held by the test until tear-down) and the instance when not adopted.
    Material* material = nullptr;
    MaterialInstance* instance = nullptr;
};

} // namespace materialtest
