// A device with a back buffer of a given size for the UI render-object tests, counting the
// material passes it is asked to draw, and a bound-material double recording what is set.
#pragma once

#include <map>
#include <vector>

#include "engine/client/render/RenderTestSupport.h"
#include "engine/client/render/core/MaterialPorts.h"

namespace uiobjecttest {

// Nothing is rasterized: a material pass only appends the state it was called with, and tests read
// the vectors afterwards.
class ScreenDevice final : public rendertest::PlainDevice {
public:
    ScreenDevice(std::uint32_t width, std::uint32_t height)
    {
        m_backBuffer = new SwapChainTargetSurface(width, height);
        SetViewport(0, 0, width, height, false);
        Features().maxTextureWidth = Features().maxTextureHeight = 4096;
    }
    ~ScreenDevice() override
    {
        // The device holds the creation reference of the back buffer. The pointer is cleared after
        // the release so that the base destructor does not find a released surface.
        m_backBuffer->Release();
        m_backBuffer = nullptr;
    }
    bool ApplyMaterialPass(const MaterialDrawState*, const MaterialLayer& layer, const std::array<float, 4>& tint,
                           const std::array<float, 3>&, bool, double) override
    {
        // tints, fogAtDraw and blendAtDraw grow together, so one index means the same pass in all
        // three.
        tints.push_back(tint);
        fogAtDraw.push_back(IsFogEnabled());
        blendAtDraw.push_back({layer.sourceBlend, layer.destinationBlend, layer.blendOperation});
        // Adds an entry only while the scissor is on, so its indices match those of the other
        // vectors only if it was on for every earlier pass.
        if (scissor) scissorAtDraw.push_back({scissorRect.x, scissorRect.y, scissorRect.width, scissorRect.height});
        return true;
    }
    void SetScissor(const RenderRect* rect) override
    {
        // A null rectangle switches the test off; scissorRect then keeps its old value and must
        // not be read as current.
        scissor = rect != nullptr;
        if (rect != nullptr) scissorRect = *rect;
    }
    std::vector<std::array<float, 4>> tints;
    std::vector<bool> fogAtDraw;
    // The scissor test, and the rectangle of each draw while it is on.
    bool scissor = false;
    RenderRect scissorRect;
    std::vector<std::array<std::int64_t, 4>> scissorAtDraw;
    std::vector<std::array<std::uint32_t, 3>> blendAtDraw;
};

// Keeps the last value set for each property; earlier values are overwritten and the order of the
// calls is not recorded.
class RecordingMaterial final : public BoundMaterial {
public:
    // One layer with one stage exists from the start, so code that fills in the first stage has
    // something to write to.
    explicit RecordingMaterial(std::uint32_t key) : key(key) { layers.resize(1), layers[0].stages.resize(1); }
    void SetTexture(std::uint32_t property, TexturePort* texture) override { textures[property] = texture; }
    // Booleans share the map with integers as 1 and 0, so a test looks for both kinds in ints.
    void SetBool(std::uint32_t property, bool value) override { ints[property] = value ? 1 : 0; }
    void SetInt(std::uint32_t property, std::int32_t value) override { ints[property] = value; }
    void SetFloat(std::uint32_t property, float value) override { floats[property] = value; }
    void SetConstantWave(std::uint32_t property, float value) override { waves[property] = value; }
    const MaterialDrawState* GetInstance() override { return &instance; }
    // Returned by reference, so changes made by the caller show up in this material.
    std::vector<MaterialLayer>& GetLayers() override { return layers; }

    std::uint32_t key;
    // Plain pointers without a reference; they are valid only as long as the texture lives
    // elsewhere.
    std::map<std::uint32_t, TexturePort*> textures;
    std::map<std::uint32_t, std::int32_t> ints;
    std::map<std::uint32_t, float> floats;
    std::map<std::uint32_t, float> waves;
    MaterialDrawState instance;
    std::vector<MaterialLayer> layers;
};

// Keys of the materials made, in order; installed as the bound-material factory.
inline std::vector<std::uint32_t>& MadeMaterialKeys()
{
    // One list for the whole test program; a test that counts keys has to clear it first.
    static std::vector<std::uint32_t> keys;
    return keys;
}

inline BoundMaterial* MakeRecordingMaterial(std::uint32_t key, std::uint32_t selector, std::uint32_t type)
{
    // Checked on each creation, so a wrong selector or type fails the test that caused it.
    EXPECT_EQ(selector, 15u);
    EXPECT_EQ(type, 81u);
    MadeMaterialKeys().push_back(key);
    return new RecordingMaterial(key);
}

} // namespace uiobjecttest
