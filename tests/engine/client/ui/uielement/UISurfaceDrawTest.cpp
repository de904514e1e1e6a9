// Drawing into real canvases: with a render device, an element's surface paints its images
// into the canvas's pixels and its render target uploads them to the texture that is shown.
#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "UITestWorld.h"
#include "engine/client/render/RenderTestSupport.h"
#include "engine/client/render/UIDataDouble.h"
#include "engine/client/render/core/texture/SurfaceTestSupport.h"
#include "engine/client/render/core/texture/TextureTypes.h"
#include "engine/client/render/font/FontTestSupport.h"
#include "engine/client/render/ui/image/UIImage.h"
#include "engine/client/render/ui/object/UIObjectTestSupport.h"
#include "engine/client/render/ui/object/UISurfaceObject.h"
#include "engine/client/render/ui/object/UIViewportObject.h"

using namespace uitest;

namespace uisurfacedraw_test {

// A missing picture draws as the 32 × 32 placeholder: grey-blue with a white border of
// three pixels on its right and bottom.
enum class Pixel { Empty, Body, Border };

class SurfaceDraw : public ::testing::Test {
protected:
    SurfaceDraw() { SetSurfaceDevice(&textures); }
    ~SurfaceDraw() override { SetSurfaceDevice(nullptr); }

    static FloatColour CanvasPixel(UISurface& surface, std::int32_t x, std::int32_t y)
    {
        FloatColour c;
        EXPECT_TRUE(surface.GetCanvasImage()->GetSurface()->GetWholeRegion().GetPixel(c, x, y)) << x << "," << y;
        return c;
    }

    // An 8x8 picture of one colour, found by its DataID while the cache lives.
    static void PutSolidPicture(rendertest::ObjectTableCache& cache, DID did, std::uint32_t argb)
    {
        auto* s = new Surface();
        ASSERT_TRUE(s->Init(8, 8, 21, 0));
        for (std::uint32_t y = 0; y < 8; ++y)
            for (std::uint32_t x = 0; x < 8; ++x) SetPixel32(*s, x, y, argb);
        cache.Put(did, s);
    }

    static Pixel At(UISurface& surface, std::int32_t x, std::int32_t y)
    {
        const FloatColour c = CanvasPixel(surface, x, y);
        if (c.a < 0.5f) return Pixel::Empty;
        return c.r > 0.9f ? Pixel::Border : Pixel::Body;
    }

    fonttest::CpuTextureDevice textures;
    uiobjecttest::ScreenDevice device{800, 600};
    UIWorld world;
};

} // namespace uisurfacedraw_test

using namespace uisurfacedraw_test;

TEST_F(SurfaceDraw, aWindowShouldPaintItsChildsImageIntoTheCanvasAtTheChildsPlace)
{
    UIElement* window = world.Manager().CreateRootElement(world.Layout(), MakeDesc(0xA0, 14, 100, 50, 64, 48));
    UIElement* child = world.Build(MakeDesc(0xA1, 14, 8, 4, 32, 32), window);
    child->SetImage(0x06000001, 2);
    world.Manager().Update();

    UISurface* surface = window->GetUISurface();
    ASSERT_NE(surface, nullptr);
    ASSERT_NE(surface->GetCanvasImage(), nullptr) << "a render device gives the surface pixels";
    EXPECT_EQ(surface->GetCanvasWidth(), 64u);
    EXPECT_EQ(At(*surface, 0, 0), Pixel::Empty) << "nothing is drawn outside the child";
    EXPECT_EQ(At(*surface, 8, 4), Pixel::Body);
    EXPECT_EQ(At(*surface, 8 + 30, 4 + 10), Pixel::Border);
    EXPECT_EQ(At(*surface, 8 + 32, 4), Pixel::Empty);

    // What the canvas holds reaches the texture the surface object shows.
    UIRenderTarget* target = surface->GetRenderTarget();
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->IsCpuContent());
    ASSERT_TRUE(target->Prepare());
    auto* shown = static_cast<fonttest::CpuTexture*>(target->GetDisplayCopy());
    ASSERT_NE(shown, nullptr);
    FloatColour c;
    ASSERT_TRUE(shown->Level0()->GetWholeRegion().GetPixel(c, 8, 4));
    EXPECT_GT(c.a, 0.5f);
    ASSERT_TRUE(shown->Level0()->GetWholeRegion().GetPixel(c, 0, 0));
    EXPECT_LT(c.a, 0.5f);
}

TEST_F(SurfaceDraw, anImageSmallerThanItsElementShouldBeTiledFromTheElementsCorner)
{
    UIElement* window = world.Manager().CreateRootElement(world.Layout(), MakeDesc(0xA2, 14, 0, 0, 80, 40));
    window->SetImage(0x06000002, 2);
    world.Manager().Update();
    UISurface& surface = *window->GetUISurface();
    EXPECT_EQ(At(surface, 29, 0), Pixel::Border);
    EXPECT_EQ(At(surface, 32, 0), Pixel::Body) << "the second tile starts at 32";
    EXPECT_EQ(At(surface, 79, 0), Pixel::Body) << "the third tile is cut at the canvas's edge";
    EXPECT_EQ(At(surface, 65, 33), Pixel::Body);
}

TEST_F(SurfaceDraw, aRedrawShouldEmptyTheDirtyAreaAndPaintOnlyWhatIsThereNow)
{
    UIElement* window = world.Manager().CreateRootElement(world.Layout(), MakeDesc(0xA3, 14, 0, 0, 64, 64));
    UIElement* child = world.Build(MakeDesc(0xA4, 14, 0, 0, 32, 32), window);
    child->SetImage(0x06000003, 2);
    world.Manager().Update();
    UISurface& surface = *window->GetUISurface();
    ASSERT_EQ(At(surface, 2, 2), Pixel::Body);

    child->SetPosition(32, 32); // invalidates the old and the new place
    world.Manager().Update();
    EXPECT_EQ(At(surface, 2, 2), Pixel::Empty) << "the old place is emptied";
    EXPECT_EQ(At(surface, 34, 34), Pixel::Body);

    child->ClearImage();
    world.Manager().Update();
    EXPECT_EQ(At(surface, 34, 34), Pixel::Empty);
}

TEST_F(SurfaceDraw, aGrownWindowShouldDrawIntoItsNewCanvas)
{
    UIElement* window = world.Manager().CreateRootElement(world.Layout(), MakeDesc(0xA5, 14, 0, 0, 40, 40));
    window->SetImage(0x06000004, 2);
    world.Manager().Update();
    window->SetSize(300, 200);
    world.Manager().Update();
    UISurface& surface = *window->GetUISurface();
    EXPECT_EQ(surface.GetCanvasWidth(), 300u);
    EXPECT_EQ(At(surface, 32 * 8 + 2, 160 + 2), Pixel::Body);
}

namespace uisurfacedraw_test {

// The same frame on the program's Direct3D 9 device over the null runtime.
class SurfaceDrawOnDevice : public rendertest::RenderFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartEngine());
        GetRenderResourceFactories().createTexture = nullptr;
        // As the start-up list's texture types install it.
        GetRenderResourceFactories().createPlainSurface = [] { return static_cast<SurfacePort*>(new Surface()); };
        SetSurfaceDevice(&services);
        world = std::make_unique<UIWorld>();
    }
    void TearDown() override
    {
        world.reset();
        SetSurfaceDevice(nullptr);
    }
    RenderDeviceSurfaceServices services;
    std::unique_ptr<UIWorld> world;
};

} // namespace uisurfacedraw_test

TEST_F(SurfaceDrawOnDevice, aWindowsImageShouldReachItsCanvasAndTheTextureItShows)
{
    UIElement* window = world->Manager().CreateRootElement(world->Layout(), MakeDesc(0xA6, 14, 10, 10, 64, 64));
    world->Build(MakeDesc(0xA7, 14, 16, 16, 32, 32), window)->SetImage(0x06000005, 2);
    world->Manager().Update();
    UISurface* surface = window->GetUISurface();
    ASSERT_NE(surface, nullptr);
    ASSERT_NE(surface->GetCanvasImage(), nullptr);
    FloatColour c;
    ASSERT_TRUE(surface->GetCanvasImage()->GetSurface()->GetWholeRegion().GetPixel(c, 17, 17));
    EXPECT_GT(c.a, 0.5f) << "the child's image is painted at its place";
    ASSERT_TRUE(surface->GetCanvasImage()->GetSurface()->GetWholeRegion().GetPixel(c, 2, 2));
    EXPECT_LT(c.a, 0.5f);
    platform::d9::ClearCallLog();
    EXPECT_TRUE(surface->GetRenderTarget()->Prepare());
    EXPECT_FALSE(rendertest::CallsNamed("UpdateTexture").empty()) << "the shown texture is updated";
    const auto& registered = GetRegisteredUIRenderObjects();
    EXPECT_NE(std::find(registered.begin(), registered.end(), surface->GetRenderObject()), registered.end())
        << "the frame draws it";
}

TEST_F(SurfaceDraw, aTranslucentChildMovedOverItsOldPlaceShouldComposeOnceOverTheSiblingUnderIt)
{
    // An opaque red icon and a translucent black overlay (alpha 0x90) in front of it, drawn with
    // a blending mode: under the overlay the icon shows darkened, never emptied or darkened twice.
    InstallEngineTypesOnce();
    rendertest::ObjectTableCache cache;
    PutSolidPicture(cache, 0x41000470, 0xFFE04040);
    PutSolidPicture(cache, 0x41000471, 0x90000000);
    // Drawer modes: kOver composes the picture over what lies under it.
    constexpr std::uint32_t kPlainCopy = 0, kOver = 2;
    UIElement* window = world.Manager().CreateRootElement(world.Layout(), MakeDesc(0xB0, 14, 0, 0, 64, 64));
    UIElement* icon = world.Build(MakeDesc(0xB1, 14, 0, 0, 32, 32), window);
    icon->SetImage(0x41000470, kPlainCopy);
    UIElement* overlay = world.Build(MakeDesc(0xB2, 14, 0, 16, 32, 16), window);
    overlay->SetImage(0x41000471, kOver);
    world.Manager().Update();
    UISurface& surface = *window->GetUISurface();
    const auto red = [&surface](std::int32_t x, std::int32_t y) {
        const FloatColour c = CanvasPixel(surface, x, y);
        EXPECT_GT(c.a, 0.99f) << "the icon under the overlay keeps the canvas opaque at " << x << "," << y;
        return c.r;
    };
    const float iconRed = 0xE0 / 255.0f, darkened = iconRed * (1.0f - 0x90 / 255.0f);
    EXPECT_NEAR(red(4, 4), iconRed, 0.02f);
    EXPECT_NEAR(red(4, 20), darkened, 0.02f);

    // The old place (rows 16-31) and the new one (rows 8-23) overlap in rows 16-23.
    overlay->SetPosition(0, 8);
    world.Manager().Update();
    EXPECT_NEAR(red(4, 4), iconRed, 0.02f) << "outside both places nothing changed";
    EXPECT_NEAR(red(4, 10), darkened, 0.02f) << "the new place only";
    EXPECT_NEAR(red(4, 20), darkened, 0.02f) << "where the two places overlap the overlay is drawn once";
    EXPECT_NEAR(red(4, 28), iconRed, 0.02f) << "the old place shows the icon again";
    for (const IntRect& a : surface.GetRenderObject()->GetDirtyRects()) ADD_FAILURE() << "left dirty: " << RectText(a);

    // Invalidated twice over the same rows in one frame, the overlay still composes once.
    overlay->Invalidate();
    overlay->InvalidateRelative(IntRect{0, 4, 31, 15});
    icon->InvalidateRelative(IntRect{0, 0, 31, 12});
    EXPECT_EQ(surface.GetDirtyAreas().size(), 2u) << "the overlapping areas are held as disjoint pieces";
    world.Manager().Update();
    EXPECT_NEAR(red(4, 12), darkened, 0.02f);
    EXPECT_NEAR(red(4, 2), iconRed, 0.02f);
}

TEST_F(SurfaceDraw, aLayoutDrawModeShouldBlendTheImageOverTheBackgroundOnceConverted)
{
    // A half-transparent red picture (alpha 0x80) over an opaque background (0x40, 0x80, 0xC0),
    // each named by its layout value: the canvas shows what that layout value means, converted
    // once when the element stores it.
    InstallEngineTypesOnce();
    rendertest::ObjectTableCache cache;
    PutSolidPicture(cache, 0x41000480, 0xFF4080C0);
    PutSolidPicture(cache, 0x41000481, 0x80FF0000);
    constexpr std::uint32_t kLayoutCopy = 2;
    struct Case {
        std::uint32_t layoutMode;
        const char* meaning;
        float r, g, b; // what the canvas holds under the picture
    };
    // Alpha blend: halfway from the background to red. Multiply: the background times red
    // (0x40, 0, 0), half applied. Colour: the picture's hue at the background's brightness (0xC0, 0, 0),
    // half applied.
    const Case cases[] = {
        {4, "alpha blend", 0x9F / 255.0f, 0x40 / 255.0f, 0x60 / 255.0f},
        {3, "multiply", 0x40 / 255.0f, 0x40 / 255.0f, 0x60 / 255.0f},
        {1, "colour", 0x7F / 255.0f, 0x40 / 255.0f, 0x60 / 255.0f},
    };
    DID windowId = 0xC0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meaning);
        UIElement* window = world.Manager().CreateRootElement(world.Layout(), MakeDesc(windowId++, 14, 0, 0, 16, 16));
        window->SetImageWithMode(0x41000480, kLayoutCopy);
        UIElement* picture = world.Build(MakeDesc(windowId++, 14, 0, 0, 8, 8), window);
        picture->SetImageWithMode(0x41000481, c.layoutMode);
        world.Manager().Update();
        UISurface& surface = *window->GetUISurface();
        const FloatColour under = CanvasPixel(surface, 4, 4), beside = CanvasPixel(surface, 12, 12);
        EXPECT_NEAR(beside.r, 0x40 / 255.0f, 0.02f) << "the background shows beside the picture";
        EXPECT_GT(under.a, 0.99f) << "the blend keeps the opaque background";
        EXPECT_NEAR(under.r, c.r, 0.02f);
        EXPECT_NEAR(under.g, c.g, 0.02f);
        EXPECT_NEAR(under.b, c.b, 0.02f);
    }
}
