// A CPU texture and a render device answering as a client with a graphics core, for tests of
// code that builds textures.
#pragma once

#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/core/texture/SurfaceDevice.h"
#include "engine/client/render/core/texture/SurfaceRegion.h"

#include "SurfaceTestSupport.h"

#include <algorithm>
#include <vector>

// A texture whose levels are CPU surfaces: what a device texture offers the code under test.
class CpuRenderTexture : public RenderTexture {
public:
    // The base class has to accept the texture first; if it refuses, no levels are made. Each
    // level halves the sides but keeps at least one pixel: 8 x 2 with four mips gives 8 x 2, 4 x
    // 1, 2 x 1 and 1 x 1.
    bool Init2D(std::uint32_t width, std::uint32_t height, std::uint32_t mips, std::uint32_t format,
                std::uint32_t usage) override
    {
        if (!RenderTexture::Init2D(width, height, mips, format, usage)) return false;
        for (std::uint32_t level = 0; level < mips; ++level) {
            levels.emplace_back(new Surface());
            levels.back()->Init(std::max(width >> level, 1u), std::max(height >> level, 1u), format, 0);
        }
        return true;
    }
    // The first argument is ignored, as there is one chain of levels. The caller gets its own
    // reference and has to release it. A level past the end fails and leaves the output pointer as
    // it was.
    HRESULT GetSurfaceLevel(std::uint32_t, std::uint32_t level, Surface** surface) override
    {
        if (level >= levels.size()) return E_FAIL;
        levels[level]->AddRef();
        *surface = levels[level].get();
        return S_OK;
    }
    // Reports success without touching the levels, so lower levels keep whatever was written to
    // them.
    HRESULT GenerateMips() override { return S_OK; }
    // Level by level, as a device copy of a same-shaped texture would.
    HRESULT CopyFrom(RenderTexture& source) override
    {
        // Counted before the checks, so a refused copy raises the count too.
        ++copies;
        // Null for a texture of another class, which is then refused like one with a different
        // number of levels.
        auto* from = dynamic_cast<CpuRenderTexture*>(&source);
        if (from == nullptr || from->levels.size() != levels.size()) return E_INVALIDARG;
        for (std::size_t i = 0; i < levels.size(); ++i)
            if (!SurfaceRegion::CopyRegion(levels[i]->GetWholeRegion(), from->levels[i]->GetWholeRegion()))
                return E_FAIL;
        return S_OK;
    }
    std::vector<SurfacePtr> levels;
    int copies = 0;
};

// Answers come from the public fields below, so a test can change a capability on the live object
// before it runs the code under test.
class TestDevice : public SurfaceDevice {
public:
    bool HasGraphicsCore() const override { return true; }
    std::int32_t TextureDetail() const override { return detail; }
    // Pretends that a single data object exists, and that only while marker is set.
    bool HasDataObject(std::uint32_t id) const override { return marker && id == 0x01080000; }
    bool SupportsCubeTextures() const override { return cube; }
    bool SubstituteFormats() const override { return substitute; }
    bool SupportsAutoMips() const override { return autoMips; }
    bool SupportsDynamicTextures() const override { return dynamicTextures; }
    int GraphicsCoreType() const override { return coreType; }
    // A new object per call, handed to the caller to own.
    RenderTexture* CreateTexture() override { return new CpuRenderTexture(); }
    Surface* CreateSurface() override { return new Surface(); }
    std::int32_t detail = 3;
    bool marker = false;
    bool cube = true;
    bool substitute = false;
    bool autoMips = true;
    bool dynamicTextures = true;
    int coreType = 1;
};
