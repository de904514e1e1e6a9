// Surfaces for tests: created with one reference and released by the holder.
#pragma once

#include "engine/client/render/core/texture/Surface.h"
#include "engine/shared/database/DataTypeRegistry.h"

#include <memory>

struct SurfaceReleaser {
    void operator()(Surface* s) const
    {
        if (s != nullptr) s->Release();
    }
};
using SurfacePtr = std::unique_ptr<Surface, SurfaceReleaser>;

inline SurfacePtr MakeSurface(std::uint32_t width, std::uint32_t height, std::uint32_t format)
{
    SurfacePtr s(new Surface());
    if (!s->Init(width, height, format, 0)) return nullptr;
    return s;
}

inline std::uint32_t Pixel32(Surface& s, std::uint32_t x, std::uint32_t y)
{
    const std::uint8_t* p = s.GetPixels() + static_cast<std::ptrdiff_t>(y) * s.GetPitch() + x * 4;
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

inline void SetPixel32(Surface& s, std::uint32_t x, std::uint32_t y, std::uint32_t v)
{
    std::uint8_t* p = s.GetPixels() + static_cast<std::ptrdiff_t>(y) * s.GetPitch() + x * 4;
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Installs the engine's data types unless a registry is already there (a refused one stays ours).
inline bool InstallEngineTypesOnce()
{
    auto registry = std::make_unique<EngineDataTypeRegistry>();
    if (InstallDataTypeRegistry(registry.get()))
        registry.release();
    return true;
}
