/*
 * Makes and edits a grid of fog texels in main memory, stored row after row from the top left.
 * Create goes through a replaceable factory and may give null; a new picture starts fully hidden.
 * Fill sets the whole picture at once, while EraseBrush only ever lowers alpha, so reveals add up
 * in any order until the next Fill.
 */
#include "game/client/ui/map/world/MapFogTexture.h"

#include <algorithm>
#include <cmath>

namespace {

// The largest side a texture may have.
constexpr std::int32_t kMaxSide = 4096;
MapFogTexture::Factory g_factory = nullptr;

} // namespace

std::unique_ptr<MapFogTexture> MapFogTexture::CreateDefault(std::int32_t width, std::int32_t height)
{
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
    return std::make_unique<MapFogTexture>(width, height);
}

std::unique_ptr<MapFogTexture> MapFogTexture::Create(std::int32_t width, std::int32_t height)
{
    return g_factory != nullptr ? g_factory(width, height) : CreateDefault(width, height);
}

void MapFogTexture::SetFactory(Factory factory) { g_factory = factory; }

MapFogTexture::MapFogTexture(std::int32_t width, std::int32_t height)
    : m_width(width), m_height(height), m_texels(static_cast<std::size_t>(width) * height, kHidden)
{
}

void MapFogTexture::Fill(std::uint32_t texel) { std::fill(m_texels.begin(), m_texels.end(), texel); }

void MapFogTexture::EraseBrush(float x, float y, float innerRadius, float outerRadius)
{
    // The box around the circle is cut to the picture, so a brush centred near or beyond an edge
    // touches only real texels; when the circle lies wholly outside, the loops have nothing to
    // visit.
    const auto left = std::max(0, static_cast<std::int32_t>(std::floor(x - outerRadius)));
    const auto top = std::max(0, static_cast<std::int32_t>(std::floor(y - outerRadius)));
    const auto right = std::min(m_width - 1, static_cast<std::int32_t>(std::ceil(x + outerRadius)));
    const auto bottom = std::min(m_height - 1, static_cast<std::int32_t>(std::ceil(y + outerRadius)));
    const float falloff = outerRadius - innerRadius;
    for (std::int32_t ty = top; ty <= bottom; ++ty) {
        std::uint32_t* row = m_texels.data() + static_cast<std::size_t>(ty) * m_width;
        const float dy = static_cast<float>(ty) - y;
        for (std::int32_t tx = left; tx <= right; ++tx) {
            const float dx = static_cast<float>(tx) - x;
            const float distance = std::sqrt(dx * dx + dy * dy);
            float weight = 1.0f;
            if (distance >= outerRadius)
                continue;
            else if (distance > innerRadius && falloff > 0.0f)
                weight = (outerRadius - distance) / falloff;
            // With radii 12 and 32, a texel at distance 22 has weight 10 / 20 = 0.5 and gets 255 -
            // 127.5 + 0.5 = 128; the added half rounds, since the cast cuts the fraction off.
            const auto erased = static_cast<std::uint32_t>(255.0f - weight * 255.0f + 0.5f);
            const std::uint32_t alpha = row[tx] >> 24;
            if (erased < alpha) row[tx] = (row[tx] & 0x00FFFFFFu) | (erased << 24);
        }
    }
}

bool MapFogTexture::ReadTexel(std::int32_t x, std::int32_t y, std::uint32_t& out) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return false;
    out = m_texels[static_cast<std::size_t>(y) * m_width + x];
    return true;
}
