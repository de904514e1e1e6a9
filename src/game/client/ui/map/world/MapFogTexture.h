// The fog picture of a map fog element: width by height A8R8G8B8 texels (render format 21) kept
// in main memory, as the UI's canvases are, so the fog reads its own texels back and draws
// headless alike. Alpha is the fog: 255 hides, 0 shows the map. The brush erases in a soft
// circle: full up to an inner radius, falling linearly to nothing at an outer radius; a texel's
// alpha becomes the smaller of its alpha and 255 - weight x 255. Textures come from one factory,
// which tests replace to make creation fail. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class MapFogTexture {
public:
    static constexpr std::uint32_t kFormat = 21;
    static constexpr std::uint32_t kHidden = 0xFF000000, kRevealed = 0x00FFFFFF;

    // Null for a size of 0 or beyond what a texture may hold.
    static std::unique_ptr<MapFogTexture> Create(std::int32_t width, std::int32_t height);
    using Factory = std::unique_ptr<MapFogTexture> (*)(std::int32_t width, std::int32_t height);
    // Null puts the default back.
    static void SetFactory(Factory factory);
    static std::unique_ptr<MapFogTexture> CreateDefault(std::int32_t width, std::int32_t height);

    MapFogTexture(std::int32_t width, std::int32_t height);

    std::int32_t Width() const { return m_width; }
    std::int32_t Height() const { return m_height; }
    void Fill(std::uint32_t texel);
    // Erase mode (7) of the texture brush around (x, y) with strength 1.
    void EraseBrush(float x, float y, float innerRadius, float outerRadius);
    // False outside the texture.
    bool ReadTexel(std::int32_t x, std::int32_t y, std::uint32_t& out) const;
    std::uint8_t AlphaAt(std::int32_t x, std::int32_t y) const
    {
        return static_cast<std::uint8_t>(m_texels[static_cast<std::size_t>(y) * m_width + x] >> 24);
    }

private:
    std::int32_t m_width, m_height;
    std::vector<std::uint32_t> m_texels;
};
