// TextureBasedFont: a Font turned into a 256 × 256 texture atlas of the printable ASCII
// characters (32..127), drawing strings as screen-space quads through the render device.
//
// Text is batched: BeginText empties the one process-wide text vertex list, DrawText appends
// six vertices per character, Flush draws the whole batch in one material draw with identity
// transforms. A batch of one font must be flushed before another font begins. Characters
// outside the atlas range are skipped (they add no quad and no advance). Render thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/client/render/core/MaterialPorts.h"
#include "engine/client/render/core/RenderPorts.h"
#include "engine/shared/database/DataID.h"
#include "platform/base/Result.h"

class RenderTexture;

// Bits of the flags word of DrawText and MeasureText.
enum TextFlags : std::uint32_t {
    kTextFixedPitch = 1,
    kTextRight = 8,
    kTextCentred = 0x10,
    kTextBottom = 0x40,
    kTextMiddle = 0x80,
};

struct AtlasGlyph {
    float uL = 0, vT = 0, uR = 0, vB = 0;
    std::uint8_t width = 0;
    std::uint8_t height = 0;
    std::int8_t leftBearing = 0, rightBearing = 0, verticalOffset = 0;
};

// Position, diffuse colour, one texture coordinate pair: format 0x142, 24 bytes.
struct TextVertex {
    float x, y, z;
    std::uint32_t colour;
    float u, v;
};
static_assert(sizeof(TextVertex) == 24);

class TextureBasedFont final : public DebugTextFont {
public:
    static constexpr std::uint32_t kAtlasSize = 256;
    static constexpr std::uint32_t kVertexFormat = 0x142;
    static constexpr std::uint16_t kFirstCode = 32;
    static constexpr std::uint16_t kLastCode = 127;

    static HRESULT Create(std::uint32_t fontKey, TextureBasedFont*& out);

    std::uint32_t AddRef() override { return static_cast<std::uint32_t>(++m_references); }
    std::uint32_t Release() override;
    void SetCellSize(std::uint32_t width, std::uint32_t height) override
    {
        m_fixedCellWidth = width;
        m_cellHeight = height;
    }

    bool Init(std::uint32_t fontKey);
    HRESULT CreateMaterial();
    bool BuildAtlas();
    void BeginText() override;
    void DrawText(float x, float y, float scale, const char* text, std::uint32_t colour, std::uint32_t flags) override;
    void DrawTextAt(std::int32_t x, std::int32_t y, const char* text, std::uint32_t colour,
                    std::uint32_t flags) override;
    std::uint32_t MeasureText(const char* text, std::uint32_t flags) const;
    void Flush() override;

    DID GetFontId() const { return m_fontId; }
    void SetFontId(DID id) { m_fontId = id; }
    RenderTexture* GetTexture() const { return m_texture; }
    std::uint16_t GetLowestCode() const { return m_lowest; }
    std::uint16_t GetHighestCode() const { return m_highest; }
    std::uint32_t GetLineHeight() const { return m_lineHeight; }
    std::uint32_t GetFixedCellWidth() const { return m_fixedCellWidth; }
    std::uint32_t GetCellHeight() const { return m_cellHeight; }
    const std::vector<AtlasGlyph>& GetAtlas() const { return m_atlas; }
    bool IsInBatch() const { return m_inBatch; }
    bool IsFiltered() const { return m_filtered; }
    bool IsFixedFunction() const { return m_fixedFunction; }
    // The hand-built layer set (fixed-function devices), or the bound material's.
    std::vector<MaterialLayer>* GetLayers();

    // The vertex list every texture-based font shares.
    static std::vector<TextVertex>& TextVertexList();

private:
    TextureBasedFont() = default;
    ~TextureBasedFont() override;
    void ReleaseMaterial();
    const AtlasGlyph* EntryOf(char c) const;

    int m_references = 1;
    DID m_fontId = InvalidDID;
    RenderTexture* m_texture = nullptr;
    // Fixed-function devices: the layer set built by hand; others: a bound material.
    std::vector<MaterialLayer> m_layers;
    MaterialDrawState m_instance;
    bool m_hasHandMaterial = false;
    BoundMaterial* m_material = nullptr;
    bool m_fixedFunction = false;
    std::uint16_t m_lowest = 0, m_highest = 0;
    std::uint32_t m_lineHeight = 0;
    std::uint32_t m_fixedCellWidth = 0;
    std::uint32_t m_cellHeight = 0;
    std::vector<AtlasGlyph> m_atlas;
    bool m_inBatch = false;
    bool m_filtered = false;
};

// Installs the debug-font factory of the render device (font key → texture-based font).
void RegisterTextureBasedFonts();
