/*
 * Drives a UI surface quad and the render target behind it against recording doubles, then reads
 * back sizes, texels, material keys and draw calls. In the usual path a target is created,
 * attached to an object and given a rectangle, and Render leaves its tint, blend, fog and scissor
 * state in the screen device and its filters in the material. Separate tests feed raw texels and
 * material layers to the functions that find the filled tiles of a canvas and decide whether
 * drawing just those tiles is allowed. The last fixture runs a CPU canvas through a started engine
 * device and looks at the logged device calls. Targets and objects are reference counted, and the
 * surface device and material factory are global, so fixtures install and clear them around each
 * test.
 */
#include "engine/client/render/ui/object/UISurfaceObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "engine/client/render/core/GraphicsResource.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/core/texture/TextureTypes.h"
#include "engine/client/render/font/FontTestSupport.h"
#include "engine/client/render/ui/object/UIObjectTestSupport.h"

namespace {

using namespace uiobjecttest;

class UISurfaceTest : public rendertest::RenderFixture {
protected:
    UISurfaceTest()
    {
        SetSurfaceDevice(&textures);
        // The key list outlives a test, so it is emptied here; otherwise the exact list
        // comparisons would also see keys from earlier tests.
        MadeMaterialKeys().clear();
        GetBoundMaterialFactory() = &MakeRecordingMaterial;
    }
    ~UISurfaceTest() override
    {
        // A destructor body runs before the members are destroyed, so the global pointer to
        // textures is gone before the object it points at.
        GetBoundMaterialFactory() = nullptr;
        SetSurfaceDevice(nullptr);
    }

    fonttest::CpuTextureDevice textures;
    // The 800 and 600 are the divisors in the matrix expectations below; another size needs new
    // numbers there.
    ScreenDevice device{800, 600};
};

TEST_F(UISurfaceTest, withoutNonPowerOfTwoTexturesTheTargetIsRoundedUp)
{
    auto* target = new UIRenderTarget();
    // Without the non-power-of-two feature each side is rounded up by itself: 300 to 512 and 200
    // to 256. The used size stays 300 by 200.
    ASSERT_TRUE(target->Create(300, 200, 0));
    EXPECT_EQ(target->GetTextureWidth(), 512u);
    EXPECT_EQ(target->GetTextureHeight(), 256u);
    const auto& quad = *target->GetQuad();
    // The far texture coordinate is (used - 1) / (texture - 1), so the last of 300 used texels in
    // 512 lies at 299/511 and not at 300/512.
    EXPECT_FLOAT_EQ(quad[3].u, 299.0f / 511.0f);
    EXPECT_FLOAT_EQ(quad[3].v, 199.0f / 255.0f);
    // Corner 0 is the top left of a quad one unit wide around the origin with y pointing up; the
    // world matrix later scales and moves it onto the rectangle.
    EXPECT_FLOAT_EQ(quad[0].x, -0.5f);
    EXPECT_FLOAT_EQ(quad[0].y, 0.5f);
    EXPECT_TRUE(target->NeedsClear());
    target->Release();
}

TEST_F(UISurfaceTest, withNonPowerOfTwoTexturesTheSizeIsKeptUnlessForced)
{
    device.Features().nonPowerOfTwoTextures = true;
    std::uint32_t w = 0, h = 0;
    // The last argument forces power-of-two sizes. With false on this device 300 stays 300, with
    // true it becomes 512 although the device could take 300.
    UIRenderTarget::SizeForDevice(300, 200, w, h, false);
    EXPECT_EQ(w, 300u);
    // 5000 would round up to 8192, so here the limit of 4096 decides the height.
    UIRenderTarget::SizeForDevice(300, 5000, w, h, true);
    EXPECT_EQ(w, 512u);
    EXPECT_EQ(h, 4096u) << "clamped to the maximum";
    // Zero stays zero instead of being rounded up to 1, and 256 is already a power of two and is
    // not doubled.
    UIRenderTarget::SizeForDevice(0, 256, w, h, true);
    EXPECT_EQ(w, 0u);
    EXPECT_EQ(h, 256u);
    EXPECT_TRUE(UIRenderTarget::IsPowerOfTwoSize(256, 64));
    EXPECT_FALSE(UIRenderTarget::IsPowerOfTwoSize(256, 65));
}

TEST_F(UISurfaceTest, createRefusesEmptyAndOversizedTargets)
{
    auto* target = new UIRenderTarget();
    EXPECT_FALSE(target->Create(0, 10, 0));
    // SizeForDevice would clamp 5000 to 4096, but Create refuses the request rather than give a
    // texture smaller than the size asked for.
    EXPECT_FALSE(target->Create(10, 5000, 0));
    EXPECT_FALSE(target->IsCreated());
    // A refused Create leaves the target uncreated, and Resize does not stand in for Create, even
    // with a size that would be valid.
    EXPECT_FALSE(target->Resize(10, 10)) << "not created";
    target->Release();
}

TEST_F(UISurfaceTest, resizeRecreatesUnlessBothSidesAreStrictlySmaller)
{
    auto* target = new UIRenderTarget();
    ASSERT_TRUE(target->Create(256, 128, UIRenderTarget::kKeepFormat));
    // The surface pointer is kept to tell a shrink in place from a new texture: after the resize
    // to 200 by 100 it must be the same one.
    Surface* before = target->GetDrawSurface();
    EXPECT_TRUE(target->Resize(200, 100));
    EXPECT_EQ(target->GetDrawSurface(), before) << "only the used size changes";
    EXPECT_EQ(target->GetUsedWidth(), 200u);
    // The texture is still 256 wide, so just the used part of the coordinate shrinks, to (200 - 1)
    // / (256 - 1).
    EXPECT_FLOAT_EQ((*target->GetQuad())[3].u, 199.0f / 255.0f);
    // A width equal to the texture's leaves 256 texels, now used in full again after the 200
    // before. The next step to 300 no longer fits and takes the width to 512.
    EXPECT_TRUE(target->Resize(256, 100));
    EXPECT_EQ(target->GetTextureWidth(), 256u);
    EXPECT_EQ(target->GetUsedWidth(), 256u);
    EXPECT_TRUE(target->Resize(300, 100));
    EXPECT_EQ(target->GetTextureWidth(), 512u);
    target->Release();
}

TEST_F(UISurfaceTest, prepareCopiesChangedContentIntoTheDisplayCopy)
{
    auto* target = new UIRenderTarget();
    ASSERT_TRUE(target->Create(4, 4, 0));
    std::uint8_t* pixels = target->GetDrawSurface()->GetPixels();
    // A new target counts as changed, so the first Prepare copies this byte without a call to
    // MarkContentChanged.
    pixels[0] = 0x7F;
    ASSERT_TRUE(target->Prepare());
    // The cast holds because the fixture's texture device hands out CPU textures, whose texels a
    // test can read directly.
    auto* display = static_cast<fonttest::CpuTexture*>(target->GetDisplayCopy());
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->Level0()->GetPixels()[0], 0x7F);
    // Writing through the pixel pointer tells the target nothing. Prepare therefore keeps showing
    // 0x7F until MarkContentChanged is called, and whoever draws into the surface has to make that
    // call.
    pixels[0] = 0x11;
    ASSERT_TRUE(target->Prepare());
    EXPECT_EQ(display->Level0()->GetPixels()[0], 0x7F) << "unchanged content is not copied again";
    target->MarkContentChanged();
    ASSERT_TRUE(target->Prepare());
    EXPECT_EQ(display->Level0()->GetPixels()[0], 0x11);
    target->Release();
}

TEST_F(UISurfaceTest, aCpuCanvasStartsEmptyAndIsUploadedToTheDisplayCopy)
{
    auto* target = new UIRenderTarget();
    ASSERT_TRUE(target->Create(3, 2, UIRenderTarget::kCpuContent));
    EXPECT_TRUE(target->IsCpuContent());
    EXPECT_TRUE(target->HasContent());
    // The display copy is not made by Create; it appears with the first successful Prepare.
    EXPECT_EQ(target->GetDisplayCopy(), nullptr);
    Surface* canvas = target->GetDrawSurface();
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(canvas->GetPixels(), nullptr) << "the UI draws into system memory";
    EXPECT_EQ(canvas->GetWidth(), 4u) << "rounded as the display copy is";
    // Byte 3 of the first texel is its alpha, so zero there means nothing shows yet.
    EXPECT_EQ(canvas->GetPixels()[3], 0) << "transparent until drawn";
    canvas->GetPixels()[3] = 0xFF;
    ASSERT_TRUE(target->Prepare());
    auto* display = static_cast<fonttest::CpuTexture*>(target->GetDisplayCopy());
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->Level0()->GetPixels()[3], 0xFF);
    canvas->GetPixels()[3] = 0x40;
    target->MarkContentChanged();
    ASSERT_TRUE(target->Prepare());
    // The same display pointer is read again: a second Prepare refreshes the existing copy instead
    // of making another one.
    EXPECT_EQ(display->Level0()->GetPixels()[3], 0x40);

    // 300 by 100 does not fit the 4 by 2 canvas, so it has to grow. The flag for CPU content must
    // survive that, and the draw surface is fetched again below because the old pointer belongs to
    // the smaller canvas.
    ASSERT_TRUE(target->Resize(300, 100));
    EXPECT_TRUE(target->IsCpuContent()) << "a grown canvas stays in main memory";
    EXPECT_NE(target->GetDrawSurface()->GetPixels(), nullptr);
    EXPECT_EQ(target->GetUsedWidth(), 300u);
    target->Release();
}

TEST_F(UISurfaceTest, aFadeSwitchesTheMaterialOnlyWhenItsSignChanges)
{
    auto* object = new UISurfaceObject();
    // Switching linear filtering off before the first material is asked for makes 78 the first key
    // in the list; with filtering left on, the key would be 144.
    object->SetLinearFiltering(false);
    ASSERT_EQ(MadeMaterialKeys(), (std::vector<std::uint32_t>{78}));
    // Going from no fade to 0.5 is the one change of sign in this test, and so the one that asks
    // for a second material.
    object->SetFade(0.5f);
    EXPECT_EQ(MadeMaterialKeys(), (std::vector<std::uint32_t>{78, 144}));
    auto* material = static_cast<RecordingMaterial*>(object->GetMaterial());
    EXPECT_EQ(material->ints[4004], 1);
    EXPECT_FLOAT_EQ(material->waves[1043], 0.5f);
    // 0.5001 differs from 0.5 by 0.0001, which is below the tolerance and counts as no change.
    object->SetFade(0.5001f);
    EXPECT_EQ(MadeMaterialKeys().size(), 2u) << "within 0.0002";
    // 0.5 to 0.8 is a real change without a change of sign: the same material stays, which is why
    // the pointer taken above can still be read, and its wave 1043 takes the new value.
    object->SetFade(0.8f);
    EXPECT_EQ(MadeMaterialKeys().size(), 2u);
    EXPECT_FLOAT_EQ(material->waves[1043], 0.8f) << "the fade parameter follows";
    object->Release();
}

TEST_F(UISurfaceTest, theMaterialKeyFollowsMaskShadingAndScaling)
{
    auto* object = new UISurfaceObject();
    EXPECT_EQ(object->MaterialKey(), 144u) << "linear filtering is wanted at first";
    // Each call from here on changes one input of the key, and the newest key made is compared.
    // Taking the mask away again must lead back to 66, so the key follows the present state and
    // not the history of calls.
    object->SetTextureTransform(0, 0, 2, 1);
    EXPECT_EQ(MadeMaterialKeys().back(), 66u);
    // The object takes over the reference that Create returned, so the test has nothing to release
    // for the mask.
    object->SetMaskTexture(rendertest::FakeTexture::Create());
    EXPECT_EQ(MadeMaterialKeys().back(), 174u);
    object->SetMaskTexture(nullptr);
    EXPECT_EQ(MadeMaterialKeys().back(), 66u);
    object->SetLinearFiltering(false);
    EXPECT_EQ(MadeMaterialKeys().back(), 3u);
    object->Release();
}

// An archive texture the mask lets go of stays loaded until the keep-alive set finds it idle.
TEST_F(UISurfaceTest, aMaskLetGoOfStaysAliveUntilItHasBeenIdle)
{
    // Static, so that the clock lambda can read it without a capture while the test moves the time
    // forward by assignment.
    static double now = 100.0;
    SetGraphicsResourceClockForTesting([] { return now; });
    TextureKeepAlive set;
    SetTextureKeepAlive(&set);
    TexturePort* texture = rendertest::FakeTexture::Create();
    texture->AddRef(); // the test's own
    auto* object = new UISurfaceObject();
    // The reference from Create passes to the mask here, and the keep-alive set adds one of its
    // own. The use count is separate from the references: it is 1 while the mask shows the
    // texture.
    object->SetMaskTexture(texture);
    EXPECT_TRUE(set.Contains(texture));
    EXPECT_EQ(texture->useCount, 1);
    object->SetMaskTexture(nullptr);
    EXPECT_EQ(texture->useCount, 0);
    // The moment the use count falls to zero is stamped on the texture, and idle time is measured
    // from there.
    EXPECT_EQ(texture->lastReleaseTime, 100.0);
    now = 103.0;
    // At 103 the texture has been idle for 103 - 100 = 3 seconds, below the limit of 5. At 106 it
    // is 6 seconds, and the set lets go of it.
    TextureKeepAlive::PurgeIdle(5.0f, 0);
    EXPECT_TRUE(set.Contains(texture)) << "idle for 3 s only";
    now = 106.0;
    TextureKeepAlive::PurgeIdle(5.0f, 0);
    EXPECT_FALSE(set.Contains(texture));
    EXPECT_EQ(texture->Release(), 0u) << "the set and the mask gave back their references";
    object->Release();
    // The set is a local of this test, so the global pointer to it is cleared before it goes out
    // of scope; the clock is put back so that later tests do not run on a fixed time.
    SetTextureKeepAlive(nullptr);
    SetGraphicsResourceClockForTesting(nullptr);
}

TEST_F(UISurfaceTest, aMissingMaterialDefinitionLeavesNoMaterial)
{
    // Replaces the factory the fixture has just installed, before the object exists and can ask it
    // for a material.
    GetBoundMaterialFactory() = nullptr;
    auto* object = new UISurfaceObject();
    object->SetFade(0.5f);
    EXPECT_EQ(object->GetMaterial(), nullptr);
    // Rendering without a material must return without a draw; the device notes one tint per draw,
    // so an empty list proves it.
    object->Render();
    EXPECT_TRUE(device.tints.empty());
    object->Release();
}

TEST_F(UISurfaceTest, hitTestAtTheTopLeftPixelFindsTexelZero)
{
    auto* target = new UIRenderTarget();
    ASSERT_TRUE(target->Create(64, 32, 0));
    auto* object = new UISurfaceObject();
    object->AttachRenderTarget(target, false);
    object->SetRect(100, 50, 64, 32);
    std::int32_t tx = -1, ty = -1;
    // The start values of -1 make sure that the zeros are written by HitTest and were not there
    // before.
    EXPECT_TRUE(object->HitTest(100, 50, tx, ty));
    EXPECT_EQ(tx, 0);
    EXPECT_EQ(ty, 0);
    // A pixel's clip point lies half a pixel left of its centre (the screen mapping's).
    EXPECT_TRUE(object->HitTest(163, 81, tx, ty));
    // The plain difference 163 - 100 is 63, but the half pixel to the left brings the column down
    // to 62. The row is the plain difference, 81 - 50 = 31.
    EXPECT_EQ(tx, 62);
    EXPECT_EQ(ty, 31);
    // 90 lies left of the rectangle's edge at 100.
    EXPECT_FALSE(object->HitTest(90, 50, tx, ty));
    object->Release();
    target->Release();
}

TEST_F(UISurfaceTest, rendersTheQuadInTheObjectsColourWithTheDisplayCopyBound)
{
    auto* target = new UIRenderTarget();
    ASSERT_TRUE(target->Create(64, 32, 0));
    auto* object = new UISurfaceObject();
    // Attaching with false leaves the test's own reference alone, so object and target are each
    // released at the end.
    object->AttachRenderTarget(target, false);
    object->SetRect(0, 0, 64, 32);
    object->SetColor(1, 0.5f, 0.25f);
    object->SetAlpha(0.75f);
    object->Render();
    ASSERT_EQ(device.tints.size(), 1u);
    // The object's colour and its alpha arrive at the draw as a single tint, with alpha last.
    EXPECT_EQ(device.tints[0], (std::array<float, 4>{1, 0.5f, 0.25f, 0.75f}));
    auto* material = static_cast<RecordingMaterial*>(object->GetMaterial());
    EXPECT_EQ(material->textures[3000], target->GetDisplayCopy());
    EXPECT_EQ(material->layers[0].stages[0].minFilter, 1u) << "whole pixels at the used size: point";
    // The quad spans the rectangle: scale 2·64/800 by 2·32/600, centred on the rectangle.
    const auto& m = object->GetWorldMatrix();
    EXPECT_FLOAT_EQ(m[0], 128.0f / 800);
    EXPECT_FLOAT_EQ(m[5], 64.0f / 600);
    // The centre is 32 pixels from the left, which is -1 + 2 * 32 / 800 in clip space, and 16
    // pixels from the top, which is 1 - 2 * 16 / 600 because clip y points up.
    EXPECT_FLOAT_EQ(m[12], -1.0f + 64.0f / 800);
    EXPECT_FLOAT_EQ(m[13], 1.0f - 32.0f / 600);
    // Half a pixel to the right, texels no longer line up with pixels, and point filtering would
    // have to pick one of two neighbours.
    object->SetRect(0.5f, 0, 64, 32);
    object->Invalidate();
    object->Render();
    EXPECT_EQ(material->layers[0].stages[0].minFilter, 2u) << "a fractional position filters linearly";
    object->Release();
    target->Release();
}

// The quad is drawn in clip space: fog is off for its draw and back as it was afterwards, and
// a fading surface blends over what is behind it while an unfaded one keeps its material's blend.
TEST_F(UISurfaceTest, theQuadIsDrawnWithoutFogAndBlendsOnlyWhileFading)
{
    auto* target = new UIRenderTarget();
    ASSERT_TRUE(target->Create(64, 32, 0));
    auto* object = new UISurfaceObject();
    object->AttachRenderTarget(target, false);
    object->SetRect(0, 0, 64, 32);
    // Both starting states are tried, since code that simply switched fog on after the draw would
    // pass with true alone.
    for (const bool fogBefore : {true, false}) {
        device.SetFogEnabled(fogBefore);
        device.fogAtDraw.clear();
        object->Render();
        ASSERT_EQ(device.fogAtDraw.size(), 1u);
        EXPECT_FALSE(device.fogAtDraw[0]);
        EXPECT_EQ(device.IsFogEnabled(), fogBefore) << "the fog state is put back";
    }
    // A default layer gives the blend that the recorded material leaves untouched, so the test
    // does not repeat those defaults as numbers.
    const MaterialLayer plain;
    EXPECT_EQ(device.blendAtDraw.back(),
              (std::array<std::uint32_t, 3>{plain.sourceBlend, plain.destinationBlend, plain.blendOperation}));
    // A fade replaces the three blend values at the draw, whatever the material's own layer holds.
    object->SetFade(0.5f);
    object->Render();
    EXPECT_EQ(device.blendAtDraw.back(), (std::array<std::uint32_t, 3>{5, 6, 1})) << "source alpha over the rest";
    object->Release();
    target->Release();
}

TEST_F(UISurfaceTest, rotationAndDepthRebuildTheMatrix)
{
    auto* object = new UISurfaceObject();
    // Covering the whole 800 by 600 screen makes the scale 2 * 800 / 800 = 2, the value that turns
    // up in m[1] after the quarter turn.
    object->SetRect(0, 0, 800, 600);
    object->Render();
    EXPECT_FALSE(object->IsMatrixDirty());
    // A turn this small is within the tolerance and leaves the matrix clean, which spares a
    // rebuild for noise in the angle.
    object->SetRotation(0, 0, 0.0001f);
    EXPECT_FALSE(object->IsMatrixDirty());
    // Angles are in degrees: 90 moves the x scale from m[0] to m[1].
    object->SetRotation(0, 0, 90);
    EXPECT_TRUE(object->IsMatrixDirty());
    object->SetDepth(true, 0.25f);
    object->Render();
    const auto& m = object->GetWorldMatrix();
    EXPECT_NEAR(m[0], 0.0f, 1e-6);
    EXPECT_NEAR(m[1], 2.0f, 1e-6) << "x turned onto y";
    // The depth goes straight into the z translation of the matrix.
    EXPECT_FLOAT_EQ(m[14], 0.25f);
    object->Release();
}

// Switching the depth on or off, or turning a quad from square to rotated and back, reaches
// the material at the next draw: the depth switch and the filters follow.
TEST_F(UISurfaceTest, depthAndTurningReachTheMaterialAtTheNextDraw)
{
    auto* target = new UIRenderTarget();
    ASSERT_TRUE(target->Create(64, 32, 0));
    auto* object = new UISurfaceObject();
    object->AttachRenderTarget(target, false);
    object->SetRect(0, 0, 64, 32);
    object->Render();
    auto* material = static_cast<RecordingMaterial*>(object->GetMaterial());
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->ints[4001], 0);
    EXPECT_EQ(material->layers[0].stages[0].minFilter, 1u);
    object->SetDepth(true, 0.5f);
    // SetDepth just marks the material dirty; the switch in int 4001 is written by the Render that
    // follows.
    EXPECT_TRUE(object->IsMaterialDirty());
    object->Render();
    EXPECT_EQ(material->ints[4001], 1);
    EXPECT_TRUE(object->IsDepthEnabled());
    EXPECT_FLOAT_EQ(object->GetDepth(), 0.5f);
    object->SetDepth(true, 0.75f);
    EXPECT_FALSE(object->IsMaterialDirty()) << "a new depth moves only the matrix";
    object->SetRotation(0, 0, 30);
    EXPECT_TRUE(object->IsMaterialDirty());
    object->Render();
    EXPECT_EQ(material->layers[0].stages[0].minFilter, 2u) << "a turned quad filters linearly";
    // From 30 to 45 the quad was turned before and still is, so the filters stay right and the
    // material is left clean.
    object->SetRotation(0, 0, 45);
    EXPECT_FALSE(object->IsMaterialDirty());
    object->SetRotation(0, 0, 0);
    // Both switches go back before one Render, which has to apply the two changes together.
    object->SetDepth(false, 0.0f);
    object->Render();
    EXPECT_EQ(material->layers[0].stages[0].minFilter, 1u);
    EXPECT_EQ(material->ints[4001], 0);
    object->Release();
    target->Release();
}

// A canvas of 32-bit texels with the given texels set to a value.
struct Canvas {
    // The buffer starts as zeros, which is what an empty canvas means to the search. Widening w
    // first keeps the product out of 32-bit arithmetic.
    Canvas(std::uint32_t w, std::uint32_t h) : width(w), height(h), bits(std::size_t{w} * h * 4, 0) {}
    // The coordinates are not checked, so x must be below width and y below height.
    void Set(std::uint32_t x, std::uint32_t y, std::uint32_t value)
    {
        std::memcpy(bits.data() + (std::size_t{y} * width + x) * 4, &value, 4);
    }
    std::vector<UICanvasPart> Parts() const
    {
        // Rows follow each other without padding, so the pitch is exactly four bytes per texel of
        // width.
        return FindCanvasParts(bits.data(), static_cast<std::int32_t>(width * 4), width, height);
    }
    std::uint32_t width, height;
    std::vector<std::uint8_t> bits;
};

TEST(UICanvasParts, anEmptyCanvasHasNoParts)
{
    EXPECT_TRUE(Canvas(100, 70).Parts().empty());
    EXPECT_TRUE(FindCanvasParts(nullptr, 0, 10, 10).empty());
}

// Texels are tested whole: a colour without alpha still counts, as an added blend would show it.
TEST(UICanvasParts, aTexelTakesItsTileAndTheTilesItsFilterReaches)
{
    const std::uint32_t t = kCanvasTile;
    struct Case {
        std::uint32_t x, y, value;
        std::vector<UICanvasPart> parts;
    };
    // A texel less than or exactly a halo away from the next tile's edge pulls that tile in, so x
    // = 2t - halo gives a part 2t wide, while x = t + halo is already clear of the tile on its
    // left. The last case needs 99 in column 3 and 69 in row 2, which holds for tile sizes from 25
    // to 33; another kCanvasTile needs other coordinates.
    const Case cases[] = {
        {t + 10, t + 10, 0xFF000000u, {{t, t, t, t}}},
        {t + 10, t + 10, 0x00000001u, {{t, t, t, t}}},
        {0, 0, 0x80FFFFFFu, {{0, 0, t, t}}},
        // Within the halo of the tile to the right, and of the tile below.
        {2 * t - kCanvasHalo, t + 10, 0xFF000000u, {{t, t, 2 * t, t}}},
        {t + 10, 2 * t - 1, 0xFF000000u, {{t, t, t, 70 - t}}},
        // Past the halo of the tile to the left.
        {t + kCanvasHalo, t + 10, 0xFF000000u, {{t, t, t, t}}},
        // Parts are clipped to the canvas (100 x 70).
        {99, 69, 0xFF000000u, {{3 * t, 2 * t, 100 - 3 * t, 70 - 2 * t}}},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh canvas, so its parts come from a single texel.
        Canvas canvas(100, 70);
        canvas.Set(c.x, c.y, c.value);
        EXPECT_EQ(canvas.Parts(), c.parts) << c.x << "," << c.y;
    }
}

TEST(UICanvasParts, runsOfTilesMergeAlongRowsAndDownColumnsWithoutOverlapping)
{
    const std::uint32_t t = kCanvasTile;
    Canvas canvas(8 * t, 6 * t);
    // The margin of 5 texels keeps the block out of the halos of the tiles around it, so that
    // exactly four tiles are filled.
    for (std::uint32_t y = t + 5; y < 3 * t - 5; ++y) // tiles (1..2, 1..2): one block
        for (std::uint32_t x = t + 5; x < 3 * t - 5; ++x)
            canvas.Set(x, y, 0xFF102030u);
    canvas.Set(6 * t + 9, t + 9, 0xFF000000u); // tile (6, 1)
    // Rows 2 and 3 of this column are empty, so the two single tiles must not be joined into one
    // part; with the block that makes three.
    canvas.Set(6 * t + 9, 4 * t + 9, 0xFF000000u); // tile (6, 4)
    const std::vector<UICanvasPart> parts = canvas.Parts();
    ASSERT_EQ(parts.size(), 3u);
    // One counter per tile: a gap shows as 0 and an overlap as 2. An overlap would blend the same
    // pixels twice when the parts are drawn.
    std::vector<std::uint8_t> covered(std::size_t{8} * 6, 0);
    for (const UICanvasPart& part : parts)
        for (std::uint32_t ty = part.y / t; ty < (part.y + part.height) / t; ++ty)
            for (std::uint32_t tx = part.x / t; tx < (part.x + part.width) / t; ++tx)
                ++covered[ty * 8 + tx];
    for (std::uint32_t ty = 0; ty < 6; ++ty)
        for (std::uint32_t tx = 0; tx < 8; ++tx) {
            const bool wanted = (tx >= 1 && tx <= 2 && ty >= 1 && ty <= 2) || (tx == 6 && (ty == 1 || ty == 4));
            EXPECT_EQ(covered[ty * 8 + tx], wanted ? 1 : 0) << tx << "," << ty;
        }
    EXPECT_NE(std::find(parts.begin(), parts.end(), UICanvasPart{t, t, 2 * t, 2 * t}), parts.end())
        << "the block is one part";
}

// A layer over what is behind it, its one stage showing the canvas.
MaterialLayer OverLayer(const TexturePort* canvas)
{
    MaterialLayer layer;
    // The same three blend values that a fading surface draws with.
    layer.sourceBlend = 5;
    layer.destinationBlend = 6;
    layer.blendOperation = 1;
    layer.stages.resize(1);
    layer.stages[0].texture = const_cast<TexturePort*>(canvas);
    // The stage passes on the texture alone for colour and alpha, so a zero texel leaves the stage
    // as zero in every channel.
    layer.stages[0].colourOp = layer.stages[0].alphaOp = 2;
    layer.stages[0].colourArg1 = layer.stages[0].alphaArg1 = 2;
    return layer;
}

TEST(UICanvasParts, onlyLayersThatLeaveTheTargetUnderZeroTexelsAllowParts)
{
    auto* texture = new fonttest::CpuTexture();
    const TexturePort* canvas = texture;
    struct Case {
        const char* what;
        std::function<void(MaterialLayer&)> change;
        bool keeps;
    };
    // Parts are allowed if a zero source gives back the target. Over: 0 * 0 + target * (1 - 0) is
    // the target. Added and reverse subtracted give target + 0 and target - 0. Opaque and
    // destination by source alpha multiply the target by 0, and subtracting gives 0 - target, so
    // these three must draw whole.
    const Case cases[] = {
        {"source alpha over the rest", [](MaterialLayer&) {}, true},
        {"added", [](MaterialLayer& l) { l.sourceBlend = l.destinationBlend = 2; }, true},
        {"reverse subtracted", [](MaterialLayer& l) { l.destinationBlend = 2, l.blendOperation = 3; }, true},
        {"opaque", [](MaterialLayer& l) { l.sourceBlend = 2, l.destinationBlend = 1; }, false},
        {"destination by source alpha", [](MaterialLayer& l) { l.destinationBlend = 5; }, false},
        {"subtracted from zero", [](MaterialLayer& l) { l.blendOperation = 2; }, false},
        {"texture times diffuse", [](MaterialLayer& l) { l.stages[0].colourOp = 4, l.stages[0].colourArg2 = 0; }, true},
        {"texture plus diffuse", [](MaterialLayer& l) { l.stages[0].colourOp = 7, l.stages[0].colourArg2 = 0; }, false},
        {"diffuse alpha", [](MaterialLayer& l) { l.stages[0].alphaArg1 = 0; }, false},
        {"the first stage disabled", [](MaterialLayer& l) { l.stages[0].colourOp = 1; }, false},
        {"another texture", [](MaterialLayer& l) { l.stages[0].texture = nullptr; }, false},
        {"a mask stage times the current colour",
         [](MaterialLayer& l) {
             // The second stage multiplies its texture with the result of the first, and zero
             // times a mask is still zero.
             l.stages.resize(2);
             l.stages[1].colourOp = l.stages[1].alphaOp = 4;
             l.stages[1].colourArg1 = l.stages[1].alphaArg1 = 2;
             l.stages[1].colourArg2 = l.stages[1].alphaArg2 = 1;
         },
         true},
        {"a second stage showing its own texture",
         [](MaterialLayer& l) {
             // This stage ignores the result of the first, so its own texture would show even
             // where the canvas is empty.
             l.stages.resize(2);
             l.stages[1].colourOp = l.stages[1].alphaOp = 2;
             l.stages[1].colourArg1 = l.stages[1].alphaArg1 = 2;
         },
         false},
        {"a disabled second stage",
         [](MaterialLayer& l) {
             // A disabled colour operation ends the stages, so the alpha operation set beside it
             // must not count.
             l.stages.resize(2);
             l.stages[1].colourOp = 1;
             l.stages[1].alphaOp = 7;
         },
         true},
    };
    for (const Case& c : cases) {
        std::vector<MaterialLayer> layers{OverLayer(canvas)};
        // Each case alters one fresh base layer, so a wrong answer points at that single change.
        c.change(layers[0]);
        EXPECT_EQ(LayersKeepTargetWhereTexelsAreZero(layers, canvas), c.keeps) << c.what;
    }
    // Without layers there is nothing that shows the target is kept, so the answer is no.
    EXPECT_FALSE(LayersKeepTargetWhereTexelsAreZero({}, canvas));
    std::vector<MaterialLayer> two{OverLayer(canvas), OverLayer(canvas)};
    two[1].destinationBlend = 1;
    EXPECT_FALSE(LayersKeepTargetWhereTexelsAreZero(two, canvas)) << "every layer counts";
    texture->Release();
}

// A canvas in main memory shown one texel a pixel over what is behind it is drawn only where it
// holds anything: nothing for an empty one, the quad once a part through the scissor test else.
TEST_F(UISurfaceTest, aMostlyEmptyCanvasIsDrawnOnlyWhereItHoldsAnything)
{
    device.Features().scissorTest = true;
    const std::uint32_t t = kCanvasTile;
    auto* target = new UIRenderTarget();
    ASSERT_TRUE(target->Create(4 * t, 3 * t, UIRenderTarget::kCpuContent));
    auto* object = new UISurfaceObject();
    object->AttachRenderTarget(target, false);
    object->SetRect(100, 50, 4 * t, 3 * t);
    // The first draw makes the material and the display copy; the layer below can be set up after
    // that because it has to name this very copy.
    object->Render();
    ASSERT_EQ(device.tints.size(), 1u) << "a material that replaces the target draws whole";
    auto* material = static_cast<RecordingMaterial*>(object->GetMaterial());
    // From here on the layer blends over the target and shows the canvas, which is the condition
    // for drawing in parts.
    material->layers[0] = OverLayer(target->GetDisplayCopy());
    device.tints.clear();
    object->Render();
    EXPECT_TRUE(device.tints.empty()) << "an empty canvas changes no pixel";

    Surface* canvas = target->GetDrawSurface();
    // One texel, three in from the corner of tile (1, 2) and so past the halo of its neighbours;
    // with the corner texels in tile (0, 0) this makes two parts.
    const SurfaceRect dot{t + 3, 2 * t + 3, t + 4, 2 * t + 4};
    ASSERT_TRUE(canvas->GetWholeRegion().FillRect(FloatColour{1, 1, 1, 1}, &dot));
    const SurfaceRect corner{0, 0, 2, 2};
    ASSERT_TRUE(canvas->GetWholeRegion().FillRect(FloatColour{1, 0, 0, 1}, &corner));
    target->MarkContentChanged();
    object->Render();
    ASSERT_EQ(device.tints.size(), 2u);
    // Scissor rectangles are the parts moved by the object's position: tile (1, 2) starts at 100 +
    // t, 50 + 2t. The list was not cleared before, so it also shows that the first, whole draw ran
    // without a scissor.
    EXPECT_EQ(device.scissorAtDraw, (std::vector<std::array<std::int64_t, 4>>{{100, 50, t, t}, {100 + t, 50 + 2 * t, t, t}}));
    EXPECT_FALSE(device.scissor) << "the scissor test is off again";

    device.tints.clear();
    object->SetRect(100.5f, 50, 4 * t, 3 * t);
    object->Render();
    EXPECT_EQ(device.tints.size(), 1u) << "between pixels the quad is drawn whole";
    object->SetRect(100, 50, 4 * t, 3 * t);
    // The feature is looked at for each draw, so taking it away now is enough to fall back to one
    // whole quad.
    device.Features().scissorTest = false;
    device.tints.clear();
    object->Render();
    EXPECT_EQ(device.tints.size(), 1u) << "without a scissor test the quad is drawn whole";
    object->Release();
    target->Release();
}

// On the Direct3D 9 device (null runtime), where textures the device renders into and
// textures in video memory cannot be locked, a CPU canvas still reaches the shown texture.
class UISurfaceOnDeviceTest : public rendertest::RenderFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartEngine());
        // With the factory cleared, textures are made by the started device, and their calls show
        // up in its log.
        GetRenderResourceFactories().createTexture = nullptr;
        SetSurfaceDevice(&services);
    }
    // The services are a member of the fixture, so the global pointer to them is cleared before
    // they are destroyed.
    void TearDown() override { SetSurfaceDevice(nullptr); }
    RenderDeviceSurfaceServices services;
};

TEST_F(UISurfaceOnDeviceTest, aCpuCanvasShouldBeLockableAndUpdateTheShownTexture)
{
    // The device does offer textures it can render into, so the canvas is in main memory because
    // of the flag and not for want of an alternative.
    ASSERT_TRUE(GetCurrentRenderDevice()->Capabilities().renderTargetTextures);
    auto* target = new UIRenderTarget();
    ASSERT_TRUE(target->Create(64, 32, UIRenderTarget::kCpuContent));
    const SurfaceRect corner{0, 0, 4, 4};
    ASSERT_TRUE(target->GetDrawSurface()->GetWholeRegion().FillRect(FloatColour{1, 0, 0, 1}, &corner))
        << "the UI paints into the canvas";
    FloatColour c;
    // Reading the texel back shows that the painted canvas can also be locked for reading, which
    // the upload depends on.
    ASSERT_TRUE(target->GetDrawSurface()->GetWholeRegion().GetPixel(c, 1, 1));
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    // Clearing the log right before Prepare ties any UpdateTexture found afterwards to that call.
    // The same is done for the second upload, which would otherwise find the first one's entry.
    platform::d9::ClearCallLog();
    ASSERT_TRUE(target->Prepare()) << "the display copy is made and filled";
    EXPECT_FALSE(rendertest::CallsNamed("UpdateTexture").empty());
    target->MarkContentChanged();
    platform::d9::ClearCallLog();
    ASSERT_TRUE(target->Prepare());
    EXPECT_FALSE(rendertest::CallsNamed("UpdateTexture").empty()) << "changed content goes up again";
    target->Release();
}

} // namespace
