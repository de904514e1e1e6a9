// A render device for the off-screen resource tests: its back buffer has a chosen size, and
// every texture and depth surface it makes records how it was initialised and stays counted
// while alive, so creation, device loss and reset can be followed.
#pragma once

#include <string>
#include <vector>

#include "engine/client/render/RenderTestSupport.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/shared/database/DBObject.h"

namespace offscreentest {

struct Made {
    std::string what; // "texture" or "depth"
    std::uint32_t width = 0, height = 0, levels = 0, format = 0, usage = 0;
};

inline std::vector<Made>& MadeLog()
{
    static std::vector<Made> log;
    return log;
}
inline int& LiveObjects()
{
    static int live = 0;
    return live;
}

class RecordedTexture final : public TexturePort {
public:
    RecordedTexture() { ++LiveObjects(); }
    std::uint32_t AddRef() override { return static_cast<std::uint32_t>(++m_references); }
    std::uint32_t Release() override
    {
        const int left = --m_references;
        if (left == 0) delete this;
        return static_cast<std::uint32_t>(left);
    }
    bool Init(std::uint32_t w, std::uint32_t h, std::uint32_t levels, std::uint32_t format,
              std::uint32_t usage) override
    {
        width = w, height = h;
        MadeLog().push_back({"texture", w, h, levels, format, usage});
        return true;
    }
    bool Upload() override { return true; }
    // A stand-in surface of the texture's size, so the texture can be bound as a target.
    SurfacePort* GetSurfaceLevel(std::uint32_t) override { return new SwapChainTargetSurface(width, height); }
    std::uint32_t GetMemorySize() const override { return width * height * 4; }
    std::uint32_t width = 0, height = 0;

private:
    ~RecordedTexture() override { --LiveObjects(); }
    int m_references = 1;
};

class RecordedDepth final : public Surface {
public:
    RecordedDepth() { ++LiveObjects(); }
    bool InitRenderTarget(std::uint32_t w, std::uint32_t h, bool multisample) override
    {
        MadeLog().push_back({"depth", w, h, 0, 0, multisample ? 1u : 0u});
        return Surface::InitRenderTarget(w, h, multisample);
    }

protected:
    ~RecordedDepth() override { --LiveObjects(); }
};

class OffscreenTestDevice final : public rendertest::PlainDevice {
public:
    OffscreenTestDevice(std::uint32_t width, std::uint32_t height)
    {
        m_backBuffer = new SwapChainTargetSurface(width, height);
        m_backBufferDepth = new SwapChainTargetSurface(width, height);
        Capabilities().renderTargetTextures = true;
        Capabilities().renderTargetFormat = 21;
        Features().nonPowerOfTwoTextures = true;
        Features().stretchFromTextures = true;
        Features().hardwareClass = 6;
        MadeLog().clear();
    }
    SurfacePort* CreateSurface() override { return failDepth ? nullptr : new RecordedDepth(); }
    TexturePort* CreateTexture() override { return new RecordedTexture(); }
    bool IsDirect3D10Or11() override { return direct3D11; }
    // Records the material layers applied (the draws themselves go nowhere).
    bool ApplyMaterialPass(const MaterialDrawState*, const MaterialLayer& layer, const std::array<float, 4>&,
                           const std::array<float, 3>&, bool, double) override
    {
        appliedLayers.push_back(layer);
        return true;
    }
    // The compute stage: the constants of the last run, the groups of each run and the
    // bindings in order (null entries unbind).
    bool SetComputeConstants(const void* data, std::uint32_t size) override
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        computeConstants.assign(bytes, bytes + size);
        return true;
    }
    void RunShaderDataBlock(ShaderDataBlock&, std::uint32_t x, std::uint32_t y, std::uint32_t z) override
    {
        computeRuns.push_back({x, y, z});
    }
    void SetShaderInputTextures(std::uint32_t first, std::uint32_t count, TexturePort* const* textures) override
    {
        for (std::uint32_t i = 0; i < count; ++i)
            computeInputs.push_back(first + i == 0 ? textures[i] : nullptr);
    }
    void SetShaderOutputTextures(std::uint32_t first, std::uint32_t count, TexturePort* const* textures) override
    {
        for (std::uint32_t i = 0; i < count; ++i)
            computeOutputs.push_back(first + i == 0 ? textures[i] : nullptr);
    }
    bool failDepth = false;
    bool direct3D11 = false;
    std::vector<MaterialLayer> appliedLayers;
    std::vector<std::uint8_t> computeConstants;
    std::vector<std::array<std::uint32_t, 3>> computeRuns;
    std::vector<TexturePort*> computeInputs;
    std::vector<TexturePort*> computeOutputs;
};

// A stand-in for a database object the stage loads.
class StubDataObject final : public DBObject {
public:
    void Serialize(Archive&) override {}
};

} // namespace offscreentest
