/*
 * Runs the texture font through its whole life without a GPU: atlas build, material choice, vertex
 * generation and flush. Fonts and pages are synthetic and come from an object table, textures live
 * in CPU memory, and a recording device notes the material passes. A test puts its font data in
 * the cache, creates the font, then calls BeginText, DrawText and in some cases Flush. The
 * vertices collect in one static list shared by all fonts, so the fixture empties it after each
 * test.
 */
#include "engine/client/render/font/TextureBasedFont.h"

#include <gtest/gtest.h>

#include "engine/client/render/RenderTestSupport.h"
#include "engine/client/render/UIDataDouble.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/font/FontTestSupport.h"
#include "engine/client/render/material/LayerStage.h"
#include "engine/client/render/material/Material.h"
#include "engine/client/render/material/MaterialTypes.h"

namespace {

using namespace fonttest;

// Create looks this number up together with 16 in the cache's mapping to find the font object. The
// fixture registers that pair in its constructor.
constexpr std::uint32_t kFontKey = 2;

// Records each material pass with the batch it was asked to draw.
class DrawingDevice final : public rendertest::PlainDevice {
public:
    // Samples the shared vertex list during the pass. Flush leaves the list empty, so the size of
    // the batch could not be read afterwards.
    bool ApplyMaterialPass(const MaterialDrawState*, const MaterialLayer& layer, const std::array<float, 4>& tint,
                           const std::array<float, 3>&, bool, double) override
    {
        passes.push_back(layer);
        batchSizes.push_back(TextureBasedFont::TextVertexList().size());
        tints.push_back(tint);
        return true;
    }
    std::vector<MaterialLayer> passes;
    std::vector<std::size_t> batchSizes;
    std::vector<std::array<float, 4>> tints;
};

class TextureFontTest : public rendertest::RenderFixture {
protected:
    TextureFontTest()
    {
        // The surface device is a process-wide setting that points at a fixture member, which is
        // why the destructor has to set it back to null.
        SetSurfaceDevice(&textures);
        FontMapper::Init();
        device.Capabilities().alphaFormat = 28;
        // The clip-space expectations below divide by this 640 x 480 size, so changing it breaks
        // them.
        device.SetViewport(0, 0, 640, 480, false);
        cache.mapped[{kFontKey, 16}] = kFontId;
    }
    ~TextureFontTest() override
    {
        // Runs in the destructor body, when the cache, textures and device members are still
        // alive. The font must be released before the mapper is shut down.
        if (font != nullptr) font->Release();
        FontMapper::Shutdown();
        SetSurfaceDevice(nullptr);
        TextureBasedFont::TextVertexList().clear();
    }

    // Printable ASCII, cells of `width` pixels on one page.
    void PutAsciiFont(std::uint8_t width, std::uint32_t lineHeight)
    {
        // Both objects cover codes 32 to 127 (32 + 96 - 1). The page fills each glyph's pixels
        // with its own code, which lets the atlas test tell which glyph a pixel came from. Call
        // this before creating the font.
        cache.Put(kPageId, MakePage(32, 96, width, static_cast<std::uint8_t>(lineHeight)));
        cache.Put(kFontId, MakeFont(32, 96, width, lineHeight));
    }

    // Made by hand like the device does it: the fixed-function material.
    bool MakeFontObject() { return SUCCEEDED(TextureBasedFont::Create(kFontKey, font)) && font != nullptr; }

    const std::vector<TextVertex>& Vertices() const { return TextureBasedFont::TextVertexList(); }

    rendertest::ObjectTableCache cache;
    CpuTextureDevice textures;
    DrawingDevice device;
    TextureBasedFont* font = nullptr;
};

TEST_F(TextureFontTest, buildsAnAtlasOfPrintableAsciiWithOnePixelGaps)
{
    PutAsciiFont(5, 8);
    ASSERT_TRUE(MakeFontObject());
    EXPECT_EQ(font->GetLowestCode(), 32);
    EXPECT_EQ(font->GetHighestCode(), 127);
    EXPECT_EQ(font->GetLineHeight(), 8u);
    EXPECT_EQ(font->GetCellHeight(), 8u);
    EXPECT_EQ(font->GetFixedCellWidth(), 5u) << "the widest advance";
    ASSERT_EQ(font->GetAtlas().size(), 96u);
    // 42 cells of 5 + 1 fit a row of 256 (42 × 6 = 252); the 43rd (code 74) starts row 2 at y 9.
    const AtlasGlyph& a = font->GetAtlas()['A' - 32];
    // 'A' is glyph 33, and each glyph takes 5 pixels plus a gap of 1, so its left edge is at pixel
    // 198.
    EXPECT_FLOAT_EQ(a.uL, 33 * 6 / 256.0f);
    EXPECT_FLOAT_EQ(a.vT, 0.0f);
    // The right edge is the last pixel, 198 + 4 = 202, plus one whole pixel: 203 / 256. The bottom
    // edge follows the same rule with 7 + 1 = 8.
    EXPECT_FLOAT_EQ(a.uR, (33 * 6 + 4) / 256.0f + 1 / 256.0f);
    EXPECT_FLOAT_EQ(a.vB, 7 / 256.0f + 1 / 256.0f);
    const AtlasGlyph& j = font->GetAtlas()[74 - 32];
    EXPECT_FLOAT_EQ(j.uL, 0.0f);
    EXPECT_FLOAT_EQ(j.vT, 9 / 256.0f);
    // The atlas pixels are the page's: the work texture is the font texture's source.
    auto* source = static_cast<CpuTexture*>(font->GetTexture()->GetSourceTexture());
    ASSERT_NE(source, nullptr);
    Surface* atlas = source->Level0();
    EXPECT_EQ(atlas->GetFormat(), 28u);
    // Column 200 of the first row lies inside the cell of 'A', which spans 198 to 202. Column 203,
    // tested below, is the gap after it.
    EXPECT_EQ(atlas->GetPixels()[33 * 6 + 2], 'A');
    // The second atlas row starts at y 9, after 8 lines of glyphs and one of gap. Its first cell
    // belongs to code 74.
    EXPECT_EQ(atlas->GetPixels()[9 * atlas->GetPitch() + 1], 74);
    EXPECT_EQ(atlas->GetPixels()[33 * 6 + 5], 0) << "gap stays transparent";
}

TEST_F(TextureFontTest, aFontWhoseRowsExceedTheAtlasFailsItsBuild)
{
    // Cells of 40 pixels: six per row, sixteen rows of 40 + 1 > 256.
    PutAsciiFont(40, 40);
    // With 96 glyphs at six to a row the atlas would need 16 * 41 = 656 lines. The failed build
    // must also leave the caller's pointer null, or the fixture would release a dead font.
    EXPECT_EQ(TextureBasedFont::Create(kFontKey, font), E_FAIL);
    EXPECT_EQ(font, nullptr);
}

TEST_F(TextureFontTest, aFontNotCoveringPrintableAsciiOrAMissingFontMakesNoFont)
{
    // Codes 33 to 127 leave out 32, the space, and that one missing code is enough to refuse the
    // font.
    cache.Put(kPageId, MakePage(33, 95, 4, 6));
    cache.Put(kFontId, MakeFont(33, 95, 4, 6));
    EXPECT_EQ(TextureBasedFont::Create(kFontKey, font), E_FAIL);
    cache.mapped.clear();
    EXPECT_EQ(TextureBasedFont::Create(kFontKey, font), E_FAIL);
    textures.failTextures = true;
    EXPECT_EQ(TextureBasedFont::Create(kFontKey, font), E_FAIL);
    EXPECT_EQ(font, nullptr);
}

TEST_F(TextureFontTest, theFixedFunctionMaterialBlendsTheTextureAlphaWithThePointFilter)
{
    PutAsciiFont(5, 8);
    ASSERT_TRUE(MakeFontObject());
    // The device reports no pixel shader level unless a test sets one, and that selects the
    // fixed-function material.
    ASSERT_TRUE(font->IsFixedFunction());
    const MaterialLayer& layer = font->GetLayers()->front();
    EXPECT_EQ(layer.flags & 0x20, 0x20u);
    // The numbers are Direct3D 9 values: 5 is source alpha and 6 its inverse, the usual
    // transparency blend.
    EXPECT_EQ(layer.sourceBlend, 5u);
    EXPECT_EQ(layer.destinationBlend, 6u);
    EXPECT_EQ(layer.depthWrite, 0);
    // Comparison 8 passes at any depth and nothing is written to the depth buffer, so text covers
    // what was drawn before it and does not hide what follows.
    EXPECT_EQ(layer.depthFunction, 8u);
    EXPECT_EQ(layer.cullMode, 1u);
    ASSERT_EQ(layer.stages.size(), 1u);
    const MaterialStage& stage = layer.stages[0];
    EXPECT_EQ(stage.texture, font->GetTexture());
    // Address mode 3 clamps, so sampling at the atlas border does not wrap round to the glyphs on
    // the opposite side.
    EXPECT_EQ(stage.addressU, 3u);
    EXPECT_EQ(stage.minFilter, 1u);
    // Operation 3 takes the second argument unchanged, while the alpha operation 4 multiplies its
    // two arguments.
    EXPECT_EQ(stage.colourOp, 3u);
    EXPECT_EQ(stage.alphaOp, 4u);
}

TEST_F(TextureFontTest, withShadersTheMaterialComesFromTheMappedDefinition)
{
    // A pixel shader level above zero makes Create look for a material definition instead of
    // building the layer itself. None is mapped here, so creation fails although the font data is
    // good.
    device.Features().pixelShaderLevel = 1;
    PutAsciiFont(5, 8);
    EXPECT_EQ(TextureBasedFont::Create(kFontKey, font), E_FAIL) << "no material definition";
}

TEST_F(TextureFontTest, withShadersTheRegisteredMaterialsGiveTheFontItsMaterial)
{
    constexpr DID kMaterialId = 0x16000165;
    device.Features().pixelShaderLevel = 1;
    PutAsciiFont(5, 8);
    ASSERT_TRUE(RegisterMaterialTypes());
    auto* material = new Material();
    // One pass with one stage is all this definition holds, and Create accepts it.
    material->passes.push_back(std::make_unique<MaterialPass>());
    material->passes[0]->stages.push_back(std::make_unique<LayerStage>());
    cache.Put(kMaterialId, material);
    cache.mapped[{165, 15}] = kMaterialId;
    EXPECT_EQ(TextureBasedFont::Create(kFontKey, font), S_OK);
    ASSERT_NE(font, nullptr);
    // The factory slot is global and outlives the fixture, so it is emptied here and not handed on
    // to later tests.
    GetBoundMaterialFactory() = nullptr;
}

TEST_F(TextureFontTest, mapsAViewportPixelToClipSpaceWithHalfPixelWidening)
{
    PutAsciiFont(5, 8);
    ASSERT_TRUE(MakeFontObject());
    font->BeginText();
    font->DrawText(0, 0, 1.0f, "A", 0xFF112233, 0);
    ASSERT_EQ(Vertices().size(), 6u);
    const TextVertex& v = Vertices()[0];
    // A pixel is 2/640 wide in clip space, so subtracting 1/640 moves the left edge out by half a
    // pixel.
    EXPECT_FLOAT_EQ(v.x, -1.0f - 1.0f / 640);
    EXPECT_FLOAT_EQ(v.y, 1.0f + 1.0f / 480);
    // Vertex 2 is the opposite corner. It takes the last pixel, 4, and adds half a pixel, so the
    // quad runs from -0.5 to 4.5 and is 5 pixels wide.
    EXPECT_FLOAT_EQ(Vertices()[2].x, 2 * 4 / 640.0f - 1 + 1 / 640.0f);
    EXPECT_FLOAT_EQ(Vertices()[2].y, -(2 * 7 / 480.0f - 1 + 1 / 480.0f));
    EXPECT_EQ(v.colour, 0xFF112233u);
    EXPECT_FLOAT_EQ(v.z, 0.0f);
}

struct AlignCase {
    std::uint32_t flags;
    float expectedLeft; // pixels, for "AB" of 10 pixels measured at scale 2 drawn at x 100
    float expectedTop;  // for line height 8 at y 50
};

class TextAlignment : public TextureFontTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignment, anchorsTheTextAtItsFlags)
{
    PutAsciiFont(5, 8);
    ASSERT_TRUE(MakeFontObject());
    font->BeginText();
    font->DrawText(100, 50, 2.0f, "AB", 0xFFFFFFFF, GetParam().flags);
    ASSERT_EQ(Vertices().size(), 12u);
    float left = 0, top = 0;
    // Undo the clip mapping of the first vertex: X0 = 2·px/W − 1 − 1/W.
    left = (Vertices()[0].x + 1 + 1 / 640.0f) * 640 / 2;
    // The vertex y is negated before the same inversion, because the mapping flipped it.
    top = (-Vertices()[0].y + 1 + 1 / 480.0f) * 480 / 2;
    EXPECT_NEAR(left, GetParam().expectedLeft, 0.01);
    EXPECT_NEAR(top, GetParam().expectedTop, 0.01);
}

// At scale 2 the text is 20 by 16 pixels. Right gives 100 - 20 = 80, centred 100 - 10 = 90, bottom
// 50 - 16 = 34 and middle 50 - 8 = 42. When both flags of an axis are set, right wins over centred
// and bottom over middle.
INSTANTIATE_TEST_SUITE_P(TextureBasedFont, TextAlignment,
                         ::testing::Values(AlignCase{0, 100, 50}, AlignCase{kTextRight, 80, 50},
                                           AlignCase{kTextCentred, 90, 50},
                                           AlignCase{kTextRight | kTextCentred, 80, 50},
                                           AlignCase{kTextBottom, 100, 34}, AlignCase{kTextMiddle, 100, 42},
                                           AlignCase{kTextBottom | kTextMiddle, 100, 34}));

TEST_F(TextureFontTest, fixedPitchAdvancesByTheCellAndIgnoresBearings)
{
    cache.Put(kPageId, MakePage(32, 96, 5, 8));
    Font* made = MakeFont(32, 96, 5, 8);
    // Non-zero bearings and offsets make it visible that fixed pitch ignores them. With zeros the
    // position checks would pass either way.
    for (GlyphRecord& g : made->glyphs)
        g.leftBearing = 2, g.verticalOffset = 3;
    cache.Put(kFontId, made);
    ASSERT_TRUE(MakeFontObject());
    // The cell is wider than the 5-pixel glyph, so an advance of 8 can come only from the cell
    // size.
    font->SetCellSize(8, 12);
    font->BeginText();
    font->DrawText(0, 0, 1.0f, "ab", 0, kTextFixedPitch);
    ASSERT_EQ(Vertices().size(), 12u);
    const float first = (Vertices()[0].x + 1 + 1 / 640.0f) * 320;
    // Each glyph adds six vertices, so index 6 is the first corner of 'b'.
    const float second = (Vertices()[6].x + 1 + 1 / 640.0f) * 320;
    EXPECT_NEAR(first, 0.0f, 0.01);
    EXPECT_NEAR(second, 8.0f, 0.01);
    EXPECT_NEAR((-Vertices()[0].y + 1 + 1 / 480.0f) * 240, 0.0f, 0.01) << "no vertical offset";
    EXPECT_EQ(font->MeasureText("ab", kTextFixedPitch), 16u);
    EXPECT_EQ(font->MeasureText("ab", 0), 14u) << "width 5 + bearing 2 each";
    EXPECT_EQ(font->MeasureText("", 0), 0u);
}

TEST_F(TextureFontTest, swapsRedAndBlueWhenTheDeviceAsksForIt)
{
    PutAsciiFont(5, 8);
    ASSERT_TRUE(MakeFontObject());
    // The switch is set after the font exists, which shows that DrawText reads it for each call.
    // Alpha stays in place while the outer colour bytes trade: 0x112233 becomes 0x332211.
    device.Features().colorByteOrderReversed = true;
    font->BeginText();
    font->DrawText(0, 0, 1.0f, "A", 0x80112233, 0);
    for (const TextVertex& v : Vertices())
        EXPECT_EQ(v.colour, 0x80332211u);
}

TEST_F(TextureFontTest, theScaleDecidesTheFilteringOfTheFlush)
{
    PutAsciiFont(5, 8);
    ASSERT_TRUE(MakeFontObject());
    font->BeginText();
    font->DrawText(0, 0, 1.0f, "", 0, 0);
    EXPECT_TRUE(Vertices().empty());
    EXPECT_FALSE(font->IsFiltered()) << "an empty string changes nothing";
    // Scale 0 still adds the glyph, but asks for no filtering.
    font->DrawText(0, 0, 0.0f, "A", 0, 0);
    EXPECT_FALSE(font->IsFiltered());
    // One string drawn at a real scale turns filtering on for the whole batch, including the 'A'
    // already queued, because everything goes out in one pass.
    font->DrawText(0, 0, 1.0f, "BC", 0, 0);
    EXPECT_TRUE(font->IsFiltered());
    ASSERT_TRUE(font->IsInBatch());
    font->Flush();
    EXPECT_FALSE(font->IsInBatch());
    EXPECT_TRUE(Vertices().empty());
    ASSERT_EQ(device.passes.size(), 1u) << "one draw for the whole batch";
    // Three glyphs at 6 vertices each; the empty string added none.
    EXPECT_EQ(device.batchSizes[0], 18u);
    // Filter 2 is linear. The unfiltered layer has 1, the point filter.
    EXPECT_EQ(device.passes[0].stages[0].minFilter, 2u);
    EXPECT_EQ(device.tints[0], (std::array<float, 4>{1, 1, 1, 1}));
}

TEST_F(TextureFontTest, flushingAnEmptyBatchDrawsNothingAndEndsTheBatch)
{
    PutAsciiFont(5, 8);
    ASSERT_TRUE(MakeFontObject());
    font->BeginText();
    font->Flush();
    EXPECT_FALSE(font->IsInBatch());
    EXPECT_TRUE(device.passes.empty());
}

TEST_F(TextureFontTest, theDeviceDebugTextGoesThroughItsFont)
{
    PutAsciiFont(5, 8);
    // Registration comes before BeginDebugText, because the device obtains its debug font through
    // it.
    RegisterTextureBasedFonts();
    device.BeginDebugText();
    ASSERT_NE(device.GetDebugFont(), nullptr);
    // The debug font uses a cell of 8 by 12, not the 5 by 8 of the glyphs put in the cache.
    EXPECT_EQ(device.GetDebugCharWidth(), 8u);
    EXPECT_EQ(device.GetDebugLineHeight(), 12u);
    device.DrawDebugText(0, 0, "ab", 0xFFFFFFFF);
    device.DrawDebugTextScaled(0, 20, 1.0f, "c", 0xFFFFFFFF, 0);
    EXPECT_EQ(Vertices().size(), 18u);
    device.FlushDebugText();
    // The plain and the scaled call share one batch and therefore cost one pass.
    EXPECT_EQ(device.passes.size(), 1u);
    // The device holds its own font, which the fixture's destructor does not know about, so it is
    // released before the mapper and the surface device go away.
    device.ReleaseDebugFont();
}

TEST_F(TextureFontTest, withoutAFontTheDeviceDebugTextDoesNothing)
{
    // The fonts are registered but no font data is in the cache. The debug font stays null and the
    // later calls must tolerate that.
    RegisterTextureBasedFonts();
    device.BeginDebugText();
    EXPECT_EQ(device.GetDebugFont(), nullptr);
    device.DrawDebugText(0, 0, "ab", 0xFFFFFFFF);
    device.FlushDebugText();
    EXPECT_TRUE(Vertices().empty());
    EXPECT_TRUE(device.passes.empty());
}

} // namespace
