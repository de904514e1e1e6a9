// Fonts built in code for the font tests: an A8 glyph page with one cell per character, each
// cell's pixels set to the character code, and the texture double the atlas is built into.
#pragma once

#include <gtest/gtest.h>

#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/core/texture/SurfaceDevice.h"
#include "engine/client/render/font/Font.h"

namespace fonttest {

constexpr DID kPageId = 0x41000010;
constexpr DID kOutlineId = 0x41000011;
constexpr DID kFontId = 0x42000001;

// A page of `count` cells of width × height starting at code `first`; pixel value = code.
inline Surface* MakePage(std::uint16_t first, std::uint16_t count, std::uint8_t width, std::uint8_t height)
{
    auto* page = new Surface();
    EXPECT_TRUE(page->Init(std::uint32_t{count} * width, height, 28, 0));
    for (std::uint32_t c = 0; c < count; ++c)
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x)
                page->GetPixels()[y * page->GetPitch() + c * width + x] = static_cast<std::uint8_t>(first + c);
    return page;
}

// Glyph records for codes first..first+count-1 on such a page.
inline Font* MakeFont(std::uint16_t first, std::uint16_t count, std::uint8_t width, std::uint32_t lineHeight)
{
    auto* font = new Font();
    font->lineHeight = lineHeight;
    font->pageId = kPageId;
    for (std::uint16_t c = 0; c < count; ++c) {
        GlyphRecord g;
        g.width = width;
        g.height = static_cast<std::uint8_t>(lineHeight);
        g.character = static_cast<std::uint16_t>(first + c);
        g.pageX = static_cast<std::uint16_t>(c * width);
        font->glyphs.push_back(g);
    }
    return font;
}

// A texture whose level 0 is a CPU surface, as a device texture of system memory is.
class CpuTexture final : public RenderTexture {
public:
    bool Init2D(std::uint32_t width, std::uint32_t height, std::uint32_t mips, std::uint32_t format,
                std::uint32_t usage) override
    {
        if (!RenderTexture::Init2D(width, height, mips, format, usage)) return false;
        if (m_surface != nullptr) m_surface->Release();
        m_surface = new Surface();
        return m_surface->Init(width, height, format, 0);
    }
    HRESULT GetSurfaceLevel(std::uint32_t face, std::uint32_t level, Surface** out) override
    {
        if (out == nullptr || face != 0 || level != 0 || m_surface == nullptr) return E_FAIL;
        m_surface->AddRef();
        *out = m_surface;
        return S_OK;
    }
    using RenderTexture::GetSurfaceLevel;
    Surface* Level0() const { return m_surface; }

protected:
    ~CpuTexture() override
    {
        if (m_surface != nullptr) m_surface->Release();
    }

private:
    Surface* m_surface = nullptr;
};

class CpuTextureDevice final : public SurfaceDevice {
public:
    RenderTexture* CreateTexture() override
    {
        ++textures;
        return failTextures ? nullptr : new CpuTexture();
    }
    int textures = 0;
    bool failTextures = false;
};

} // namespace fonttest
