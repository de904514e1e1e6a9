/*
 * Draws text as textured triangles, using an atlas copied glyph by glyph from a bitmap Font.
 * Create allocates the object and Init gives it a texture, a material and the atlas. After that,
 * BeginText, the DrawText calls and Flush form one batch. The vertices wait in a static list
 * shared by every font, and Flush draws all of it with its own material, so the batches of two
 * fonts must not overlap: a second BeginText throws away the text still waiting.
 */
#include "engine/client/render/font/TextureBasedFont.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/time/Clock.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/core/texture/SurfaceDevice.h"
#include "engine/client/render/font/Font.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/shared/database/DBAccess.h"

namespace texturebasedfont_detail {

constexpr std::uint32_t kMappedFontSelector = 16;
constexpr std::uint32_t kMaterialKey = 165;
constexpr std::uint32_t kMaterialSelector = 15;
constexpr std::uint32_t kMaterialDataType = 81;
constexpr std::uint32_t kTextureProperty = 3020;
constexpr std::uint32_t kUsageSystemMemory = 2;

DebugTextFont* MakeDebugFont(std::uint32_t fontKey)
{
    TextureBasedFont* font = nullptr;
    return SUCCEEDED(TextureBasedFont::Create(fontKey, font)) ? font : nullptr;
}

} // namespace texturebasedfont_detail

using namespace texturebasedfont_detail;

std::vector<TextVertex>& TextureBasedFont::TextVertexList()
{
    // Clearing the list leaves its capacity in place, so later batches of similar size need no new
    // allocation.
    static std::vector<TextVertex> list;
    return list;
}

HRESULT TextureBasedFont::Create(std::uint32_t fontKey, TextureBasedFont*& out)
{
    out = nullptr;
    auto* font = new (std::nothrow) TextureBasedFont();
    if (font == nullptr) return E_FAIL;
    if (!font->Init(fontKey)) {
        // Init may have stopped halfway; the destructor reached through Release gives back the
        // texture and material it had already made.
        font->Release();
        return E_FAIL;
    }
    out = font;
    return S_OK;
}

std::uint32_t TextureBasedFont::Release()
{
    // The count is copied to a local because the member no longer exists after the delete.
    const int left = --m_references;
    if (left == 0) delete this;
    return static_cast<std::uint32_t>(left);
}

TextureBasedFont::~TextureBasedFont()
{
    if (m_texture != nullptr) m_texture->Release();
    m_texture = nullptr;
    ReleaseMaterial();
    m_fixedFunction = false;
}

// Drops both the bound material and the hand-built layers, so CreateMaterial starts from nothing
// whichever kind was there before.
void TextureBasedFont::ReleaseMaterial()
{
    delete m_material;
    m_material = nullptr;
    m_layers.clear();
    m_instance = MaterialDrawState{};
    m_hasHandMaterial = false;
}

bool TextureBasedFont::Init(std::uint32_t fontKey)
{
    m_inBatch = false;
    // The texture has to exist before the material, which stores a pointer to it. A repeated Init
    // keeps both and only looks up the font and builds the atlas again.
    if (m_texture == nullptr) m_texture = GetSurfaceDevice().CreateTexture();
    if (m_texture == nullptr) return false;
    m_texture->keepAlive = false;
    if (!m_hasHandMaterial && m_material == nullptr && FAILED(CreateMaterial())) return false;
    DID id = InvalidDID;
    m_fontId = LookupMappedDID(id, fontKey, kMappedFontSelector);
    if (m_fontId == InvalidDID) return false;
    return BuildAtlas();
}

// A fixed-function device gets a layer built by hand; any other gets a bound material from the
// registered factory. Without a factory, or when it returns null, this fails and Init fails with
// it.
HRESULT TextureBasedFont::CreateMaterial()
{
    ReleaseMaterial();
    RenderDevice* device = GetCurrentRenderDevice();
    m_fixedFunction = device != nullptr && device->IsFixedFunction();
    if (m_fixedFunction) {
        MaterialStage stage;
        stage.texture = m_texture;
        stage.addressU = stage.addressV = 3;
        stage.minFilter = stage.magFilter = 1;
        stage.colourOp = 3;
        stage.colourArg1 = 2;
        stage.colourArg2 = 0;
        // Alpha is the texture's times the vertex's, so a glyph pixel of 0.5 in text of alpha 0.5
        // ends at 0.25.
        stage.alphaOp = 4;
        stage.alphaArg1 = 2;
        stage.alphaArg2 = 0;
        stage.texCoordWord = 0;
        MaterialLayer layer;
        layer.stages.push_back(stage);
        layer.flags |= 0x20;
        layer.sourceBlend = 5;
        layer.destinationBlend = 6;
        // With no depth writes and a depth test that always passes, text lies over what is already
        // drawn and leaves the depth buffer alone.
        layer.depthWrite = 0;
        layer.depthFunction = 8;
        layer.cullMode = 1;
        m_layers.push_back(layer);
        // This flag makes GetLayers and Flush use the members of this object, and keeps a later
        // Init from building the material again.
        m_hasHandMaterial = true;
        return S_OK;
    }
    BoundMaterialFactory factory = GetBoundMaterialFactory();
    m_material = factory != nullptr ? factory(kMaterialKey, kMaterialSelector, kMaterialDataType) : nullptr;
    if (m_material == nullptr) return E_FAIL;
    m_material->SetTexture(kTextureProperty, m_texture);
    for (std::uint32_t property : {4001u, 4002u, 4004u, 4005u, 4006u, 4003u})
        m_material->SetBool(property, false);
    return S_OK;
}

bool TextureBasedFont::BuildAtlas()
{
    // The font stays the property of FontMapper, so it is not released here.
    Font* font = FontMapper::GetFont(m_fontId);
    if (font == nullptr) return false;
    if (font->index.empty()) font->BuildGlyphIndex();
    // The font must cover the whole range of codes; one that covers only part of it is refused
    // before anything is allocated.
    if (font->lowest > kFirstCode || font->highest < kLastCode) return false;
    const std::uint16_t lowest = kFirstCode, highest = kLastCode;
    m_lowest = lowest;
    m_highest = highest;
    // Entries are found by code minus the lowest code. Both ends are included, hence the + 1:
    // codes 32 to 126 would take 95 entries.
    m_atlas.assign(std::size_t{highest} - lowest + 1, AtlasGlyph{});

    // Glyphs are drawn by the CPU into this system-memory texture, which is then attached to the
    // font's own. Until that hand-over, an early return has to release it.
    RenderTexture* work = GetSurfaceDevice().CreateTexture();
    if (work == nullptr) return false;
    work->keepAlive = false;
    RenderDevice* device = GetCurrentRenderDevice();
    const std::uint32_t alphaFormat = device != nullptr && device->Capabilities().alphaFormat != 0
                                          ? device->Capabilities().alphaFormat
                                          : GetSurfaceDevice().PreferredAlphaFormat();
    if (!work->Init2D(kAtlasSize, kAtlasSize, 1, alphaFormat, kUsageSystemMemory)) {
        work->Release();
        return false;
    }
    Surface* surface = nullptr;
    if (FAILED(work->GetSurfaceLevel(0, 0, &surface)) || surface == nullptr) {
        if (surface != nullptr) surface->Release();
        work->Release();
        return false;
    }
    SurfaceRegion& region = surface->GetWholeRegion();
    region.FillRect({1, 1, 1, 0});

    m_lineHeight = font->lineHeight;
    // Zero means not set yet. A cell height or width that already has a value is kept when the
    // atlas is built again.
    if (m_cellHeight == 0) m_cellHeight = m_lineHeight;
    if (m_fixedCellWidth == 0) {
        // The fixed cell is as wide as the widest advance in the range: advances of 5, 9 and 7
        // give 9.
        for (std::uint32_t c = lowest; c <= highest; ++c)
            m_fixedCellWidth =
                std::max<std::uint32_t>(m_fixedCellWidth, font->GetGlyphAdvance(static_cast<std::uint16_t>(c)));
    }

    bool ok = false;
    // The pages are locked only if the region was. The two flags remember what was taken, so the
    // end of the method undoes just those locks.
    const bool regionLocked = region.Lock(false);
    const bool pagesLocked = regionLocked && font->LockPages();
    if (regionLocked && pagesLocked) {
        ok = true;
        std::uint32_t x = 0, y = 0;
        const float texel = 1.0f / static_cast<float>(kAtlasSize);
        for (std::uint32_t c = lowest; c <= highest; ++c) {
            const GlyphRecord* g = font->FindGlyph(static_cast<std::uint16_t>(c));
            const std::uint32_t w = g != nullptr ? g->width : 0;
            // The test moves a glyph on even if it would fit exactly, which leaves the last column
            // empty: in an atlas 256 wide, x 250 with width 6 starts a new row.
            if (x + w >= kAtlasSize) {
                const std::uint32_t next = y + m_lineHeight + 1;
                if (next >= kAtlasSize) {
                    // Running out of rows only ends the loop. The locks are still undone and the
                    // texture attached before the false result makes Init fail.
                    ok = false;
                    break;
                }
                x = 0;
                y = next;
            }
            SurfaceRegion::DrawGlyph(region, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), *font,
                                     static_cast<std::uint16_t>(c), 0xFFFFFFFF, SurfaceRegion::kGlyphPlainCopy,
                                     0xFF000000);
            AtlasGlyph& entry = m_atlas[c - lowest];
            entry.uL = static_cast<float>(x) * texel;
            entry.vT = static_cast<float>(y) * texel;
            // This is the edge after the last pixel, (x + w) texels: in an atlas 256 wide, x 10
            // and width 6 give 16 / 256 = 0.0625. A missing glyph has width 0, so its two edges
            // coincide.
            entry.uR = (static_cast<float>(x) + static_cast<float>(w) - 1.0f) * texel + texel;
            entry.vB = (static_cast<float>(y) + static_cast<float>(m_lineHeight) - 1.0f) * texel + texel;
            entry.width = static_cast<std::uint8_t>(w);
            entry.height = static_cast<std::uint8_t>(m_lineHeight);
            if (g != nullptr) {
                entry.leftBearing = g->leftBearing;
                entry.rightBearing = g->rightBearing;
                entry.verticalOffset = g->verticalOffset;
            }
            // One empty column here, like the extra row in the line step above, keeps filtering
            // from picking up a neighbouring glyph.
            x += w + 1;
        }
    }
    if (pagesLocked) font->UnlockPages();
    // The region belongs to the surface, so it is unlocked before the surface is released.
    if (regionLocked) region.Unlock();
    surface->Release();
    // The font texture takes the work texture's reference.
    if (!m_texture->AttachSourceTexture(work)) return false;
    return ok;
}

void TextureBasedFont::BeginText()
{
    TextVertexList().clear();
    m_inBatch = true;
    m_filtered = false;
}

const AtlasGlyph* TextureBasedFont::EntryOf(char c) const
{
    // Going through signed char gives the same result on every platform: byte 0xE9 becomes -23,
    // falls outside the range and has no entry.
    const auto code = static_cast<std::int32_t>(static_cast<signed char>(c));
    if (code < m_lowest || code > m_highest || m_atlas.empty()) return nullptr;
    return &m_atlas[static_cast<std::size_t>(code - m_lowest)];
}

std::uint32_t TextureBasedFont::MeasureText(const char* text, std::uint32_t flags) const
{
    if (text == nullptr) return 0;
    std::int64_t sum = 0;
    for (const char* p = text; *p != 0; ++p) {
        const AtlasGlyph* g = EntryOf(*p);
        // A character without an entry takes no room, just as in DrawText, so the measured width
        // agrees with what is drawn.
        if (g == nullptr) continue;
        // The sum is signed because bearings can be negative. In fixed pitch, four characters in
        // cells of 9 measure 36.
        sum += (flags & kTextFixedPitch) != 0 ? static_cast<std::int64_t>(m_fixedCellWidth)
                                              : std::int64_t{g->width} + g->leftBearing + g->rightBearing;
    }
    return static_cast<std::uint32_t>(sum);
}

void TextureBasedFont::DrawText(float x, float y, float s, const char* text, std::uint32_t colour, std::uint32_t flags)
{
    if (text == nullptr || text[0] == 0) return;
    // Moves the start so that x is the right end or the middle of the text: a measured width of 40
    // at scale 2 shifts it by 80 or by 40. If both flags are set, right wins; in the same way
    // bottom wins over middle below.
    if ((flags & kTextRight) != 0)
        x -= s * static_cast<float>(MeasureText(text, flags));
    else if ((flags & kTextCentred) != 0)
        x -= s * static_cast<float>(MeasureText(text, flags)) * 0.5f;
    if ((flags & kTextBottom) != 0)
        y -= s * static_cast<float>(m_lineHeight);
    else if ((flags & kTextMiddle) != 0)
        y -= s * static_cast<float>(m_lineHeight) * 0.5f;

    RenderDevice* device = GetCurrentRenderDevice();
    // A missing device or an empty viewport counts as one pixel, so the divisions below stay
    // defined.
    const float W =
        device != nullptr && device->GetViewport().width != 0 ? static_cast<float>(device->GetViewport().width) : 1.0f;
    const float H = device != nullptr && device->GetViewport().height != 0
                        ? static_cast<float>(device->GetViewport().height)
                        : 1.0f;
    const float w = 1.0f / W, h = 1.0f / H;

    std::vector<TextVertex>& list = TextVertexList();
    const std::size_t length = std::strlen(text);
    try {
        // Six vertices per character is the most this call can add. Reserving them up front means
        // a failed allocation drops the whole string and leaves the waiting text intact.
        list.reserve(list.size() + length * 6);
    } catch (const std::exception&) {
        return;
    }
    // Swaps the lowest and third bytes and keeps the other two: 0xFF112233 becomes 0xFF332211.
    if (device != nullptr && device->Features().colorByteOrderReversed)
        colour = (colour & 0xFF00FF00u) | ((colour & 0xFFu) << 16) | ((colour >> 16) & 0xFFu);

    // The pen position is kept in unscaled font units; the scale is applied when each corner is
    // computed.
    float a = 0;
    const bool fixed = (flags & kTextFixedPitch) != 0;
    for (std::size_t i = 0; i < length; ++i) {
        const AtlasGlyph* g = EntryOf(text[i]);
        if (g == nullptr) continue;
        // In fixed pitch the bearings and vertical offset are ignored, so glyphs start at the left
        // of equal cells.
        const float b = fixed ? 0.0f : static_cast<float>(g->leftBearing);
        const float o = fixed ? 0.0f : static_cast<float>(g->verticalOffset);
        const float advance = fixed ? static_cast<float>(m_fixedCellWidth)
                                    : static_cast<float>(g->width + g->leftBearing + g->rightBearing);
        const float px = x + s * (a + b);
        const float py = y + s * o;
        const float right = px + s * (static_cast<float>(g->width) - 1.0f);
        const float bottom = py + s * (static_cast<float>(g->height) - 1.0f);
        // Converts pixels to -1..1 and widens the quad by half a pixel on either side, since px
        // and right are the first and last pixel. With W 800, px 400 and width 8, X0 is -0.00125
        // and X1 is 0.01875: a span of 0.02, which is 8 pixels. Y is negated because it grows
        // upwards there.
        const float X0 = 2.0f * px * w - 1.0f - w;
        const float X1 = 2.0f * right * w - 1.0f + w;
        const float Y0 = -(2.0f * py * h - 1.0f - h);
        const float Y1 = -(2.0f * bottom * h - 1.0f + h);
        // Each glyph is two separate triangles without an index list, which is why Flush divides
        // the vertex count by three.
        list.push_back({X0, Y0, 0, colour, g->uL, g->vT});
        list.push_back({X0, Y1, 0, colour, g->uL, g->vB});
        list.push_back({X1, Y1, 0, colour, g->uR, g->vB});
        list.push_back({X1, Y1, 0, colour, g->uR, g->vB});
        list.push_back({X1, Y0, 0, colour, g->uR, g->vT});
        list.push_back({X0, Y0, 0, colour, g->uL, g->vT});
        a += advance;
    }
    if (std::fabs(s) > 0.0002f) m_filtered = true;
}

void TextureBasedFont::DrawTextAt(std::int32_t x, std::int32_t y, const char* text, std::uint32_t colour,
                                  std::uint32_t flags)
{
    DrawText(static_cast<float>(x), static_cast<float>(y), 1.0f, text, colour, flags);
}

// Null means there is no material of either kind; Flush then draws nothing.
std::vector<MaterialLayer>* TextureBasedFont::GetLayers()
{
    if (m_hasHandMaterial) return &m_layers;
    return m_material != nullptr ? &m_material->GetLayers() : nullptr;
}

void TextureBasedFont::Flush()
{
    std::vector<TextVertex>& list = TextVertexList();
    std::vector<MaterialLayer>* layers = GetLayers();
    if (!list.empty()) {
        if (layers != nullptr && !layers->empty() && !layers->front().stages.empty()) {
            MaterialStage& stage = layers->front().stages.front();
            const std::uint32_t filter = m_filtered ? 2 : 1;
            if (stage.minFilter != filter) stage.minFilter = filter;
            if (stage.magFilter != filter) stage.magFilter = filter;
        }
        // The vertices are already in screen space, so the scene's transforms must not act on
        // them. They are put back below even when there was nothing to draw with.
        SaveTransforms();
        SetIdentityTransforms();
        RenderDevice* device = GetCurrentRenderDevice();
        if (device != nullptr && layers != nullptr) {
            // The bound material cannot be null here: without hand-built layers, GetLayers returns
            // a pointer only when it exists.
            const MaterialDrawState* instance = m_hasHandMaterial ? &m_instance : m_material->GetInstance();
            const double time = Clock::IsReady() ? Clock::Get()->GetTime() : 0.0;
            device->DrawMaterialFromMemory(4, static_cast<std::uint32_t>(list.size() / 3), list.data(), kVertexFormat,
                                           sizeof(TextVertex), instance, *layers, {1, 1, 1, 1}, time);
        }
        // The list is emptied even if no device took it, so old text cannot turn up in the next
        // batch.
        list.clear();
        RestoreSavedTransforms();
    }
    m_inBatch = false;
}

void RegisterTextureBasedFonts()
{
    // Only the function's address is stored; no font is made until someone calls it.
    GetRenderResourceFactories().createDebugFont = &MakeDebugFont;
}
