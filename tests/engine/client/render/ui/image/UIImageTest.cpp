/*
 * Checks how UIImage obtains, shares, copies and draws its surface, using a cache filled by hand
 * instead of real picture data. The source picture encodes its own coordinates in its pixels, so a
 * blit is verified by reading target pixels and comparing them with the source position they
 * should have come from. Reference counts show whether an image shares the cached surface or owns
 * a private one. The failure cases pin down when an image shows a placeholder, keeps no surface or
 * loses the one it had.
 */
#include "engine/client/render/ui/image/UIImage.h"

#include <gtest/gtest.h>

#include "engine/client/render/UIDataDouble.h"
#include "engine/client/render/core/texture/SurfaceTestSupport.h"

namespace {

constexpr DID kPicture = 0x41000020;
// Never put into the cache, so it plays the missing picture throughout.
constexpr DID kOtherPicture = 0x41000021;
constexpr DID kNotAPicture = 0x40000020; // a texture id
// With this operation the source pixel arrives in the target unchanged, which lets the tests
// compare exact values.
constexpr std::uint32_t kCopy = 7;

// Every pixel tells where it came from: 0xFF00yyxx.
Surface* MakePattern(std::uint32_t width, std::uint32_t height)
{
    auto* s = new Surface();
    // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value.
    EXPECT_TRUE(s->Init(width, height, 21, 0));
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            SetPixel32(*s, x, y, 0xFF000000u | y << 8 | x);
    return s;
}

// Must use the same formula as MakePattern. Source(3, 4) is 0xFF000403: y = 4 in the second lowest
// byte, x = 3 in the lowest.
std::uint32_t Source(std::uint32_t x, std::uint32_t y)
{
    return 0xFF000000u | y << 8 | x;
}

class UIImageTest : public ::testing::Test {
protected:
    UIImageTest()
    {
        InstallEngineTypesOnce();
        // The cache takes over the creation reference, so a picture that no image uses has a count
        // of 1.
        cache.Put(kPicture, MakePattern(10, 10));
    }

    // A blank destination image of the size.
    static UIImage Destination(std::uint32_t width, std::uint32_t height)
    {
        // The local pointer lets go of the surface on return, and the image's own reference keeps
        // it alive.
        SurfacePtr s = MakeSurface(width, height, 21);
        return UIImage(s.get());
    }

    rendertest::ObjectTableCache cache;
};

TEST(PixelRect, isInclusiveAndInvalidWhenEmptyOrInverted)
{
    PixelRect r;
    // Set takes position and size, while the braces used elsewhere give left, top, right and
    // bottom. Edges are inclusive: right = 2 + 4 - 1 = 5 and bottom = 3 + 5 - 1 = 7.
    r.Set(2, 3, 4, 5);
    EXPECT_EQ(r.right, 5);
    EXPECT_EQ(r.bottom, 7);
    EXPECT_TRUE(r.IsValid());
    PixelRect empty;
    // A width of 0 puts right at -1, left of left, which is what makes the rectangle invalid.
    empty.Set(0, 0, 0, 4);
    EXPECT_FALSE(empty.IsValid());
    PixelRect out;
    EXPECT_TRUE(r.Intersect({4, 0, 10, 4}, out));
    EXPECT_EQ(out.left, 4);
    EXPECT_EQ(out.top, 3);
    EXPECT_EQ(out.right, 5);
    EXPECT_EQ(out.bottom, 4);
    // Starts at column 6, one past the inclusive right edge 5, so no column is shared.
    EXPECT_FALSE(r.Intersect({6, 0, 10, 10}, out));
}

TEST_F(UIImageTest, loadsItsPictureByIdAndSharesTheSurface)
{
    UIImage image(kPicture);
    ASSERT_NE(image.GetSurface(), nullptr);
    EXPECT_EQ(image.GetSurface(), cache.objects[kPicture]);
    EXPECT_EQ(image.GetWidth(), 10u);
    EXPECT_EQ(image.GetImageId(), kPicture);
    {
        UIImage copy(image);
        EXPECT_EQ(copy.GetSurface(), image.GetSurface());
        // The three references belong to the cache, the image and the copy.
        EXPECT_EQ(image.GetSurface()->GetRefCount(), 3);
    }
    EXPECT_EQ(image.GetSurface()->GetRefCount(), 2);
}

TEST_F(UIImageTest, aMissingPictureOrAnIdOfAnotherTypeShowsThePlaceholder)
{
    // The first id has the right type but no entry, the second has the wrong type; both end in the
    // same placeholder.
    for (DID id : {kOtherPicture, kNotAPicture}) {
        UIImage image(id);
        ASSERT_NE(image.GetSurface(), nullptr) << std::hex << id;
        EXPECT_NE(image.GetSurface(), cache.objects[kPicture]);
        EXPECT_EQ(image.GetWidth(), 32u);
        EXPECT_EQ(image.GetHeight(), 32u);
        Surface& s = *image.GetSurface();
        // Channels are cut, not rounded: 0.3 * 255 = 76.5 gives 0x4C, and 0.4 * 255 = 102 gives
        // 0x66.
        EXPECT_EQ(Pixel32(s, 0, 0), 0xFF4C4C66u) << "(0.3, 0.3, 0.4)";
        EXPECT_EQ(Pixel32(s, 28, 28), 0xFF4C4C66u);
        // Columns 29 to 31 form the border, so (28, 28) above is the last pixel of the fill.
        EXPECT_EQ(Pixel32(s, 29, 0), 0xFFFFFFFFu) << "right border";
        EXPECT_EQ(Pixel32(s, 0, 31), 0xFFFFFFFFu) << "bottom border";
    }
    EXPECT_EQ(cache.requests.count(kNotAPicture), 0u) << "an id of another type is never looked up";
}

TEST_F(UIImageTest, aTintedImageWhosePictureIsMissingKeepsNoSurface)
{
    // Unlike the constructor without a tint, this one leaves the surface null, so a missing
    // picture can later be drawn as a plain fill.
    UIImage image(kOtherPicture, UITint{1, 0, 0, 1});
    EXPECT_EQ(image.GetSurface(), nullptr);
    EXPECT_EQ(image.GetWidth(), 0u);
    // Both queries have to answer false without a surface to read.
    EXPECT_FALSE(image.HasColorAt(0, 0));
    EXPECT_FALSE(image.IsOpaqueAt(0, 0, 0));
}

TEST_F(UIImageTest, answersColourAndOpacityInsideTheImageOnly)
{
    UIImage image(kPicture);
    EXPECT_TRUE(image.HasColorAt(1, 0));
    EXPECT_FALSE(image.HasColorAt(0, 0)) << "colour bits of (0, 0) are zero";
    // The threshold is inclusive: an alpha of 255 passes 255.
    EXPECT_TRUE(image.IsOpaqueAt(0, 0, 255));
    // Column 10 is one past the last, and even a threshold of 0 does not make it opaque.
    EXPECT_FALSE(image.IsOpaqueAt(10, 0, 0));
    EXPECT_FALSE(image.HasColorAt(-1, 0));
}

struct TileCase {
    // Becomes part of the test name, so it may hold only letters, digits and underscores.
    const char* name;
    PixelRect area;
    // The picture position shown at the top left pixel of the area; it may be negative or larger
    // than the picture.
    std::int32_t offsetX, offsetY;
};

// Uses WithParamInterface because UIImageTest already derives from Test; TestWithParam would bring
// in that base a second time.
class TiledBlit : public UIImageTest, public ::testing::WithParamInterface<TileCase> {};

// Every pixel of the area shows the picture wrapped from the offset; nothing outside it.
TEST_P(TiledBlit, wrapsThePictureOverTheArea)
{
    const TileCase& c = GetParam();
    UIImage picture(kPicture);
    UIImage target = Destination(40, 40);
    picture.TiledBlit(false, kCopy, 1.0f, c.area, {0, 0, 39, 39}, {0, 0, 9, 9}, c.offsetX, c.offsetY, &target);
    Surface& s = *target.GetSurface();
    for (std::int32_t y = 0; y < 40; ++y)
        for (std::int32_t x = 0; x < 40; ++x) {
            const bool inside = x >= c.area.left && x <= c.area.right && y >= c.area.top && y <= c.area.bottom;
            // In C++ the remainder of a negative number is negative or zero, so 10 is added before
            // the second remainder: -1 gives 9 and -12 gives 8.
            const auto wrap = [](std::int32_t v) { return static_cast<std::uint32_t>(((v % 10) + 10) % 10); };
            const std::uint32_t expected =
                inside ? Source(wrap(x - c.area.left + c.offsetX), wrap(y - c.area.top + c.offsetY)) : 0u;
            ASSERT_EQ(Pixel32(s, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)), expected)
                << x << "," << y;
        }
}

// An area 25 wide over a picture 10 wide needs three columns, the last cut to 5, and the same for
// rows. In the last case the corner pixel (5, 0) shows Source(9, 8).
INSTANTIATE_TEST_SUITE_P(UIImage, TiledBlit,
                         ::testing::Values(TileCase{"nineCopiesOver25", {0, 0, 24, 24}, 0, 0},
                                           TileCase{"offsetStartsAtColumn3", {2, 2, 11, 11}, 3, 0},
                                           TileCase{"negativeOffsetWraps", {5, 0, 30, 12}, -1, -12}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UIImageTest, aTiledBlitClipsToTheClipAndDrawsNothingWhenTheyDoNotMeet)
{
    UIImage picture(kPicture);
    UIImage target = Destination(40, 40);
    // The area ends at 24 and the clip starts at 30.
    picture.TiledBlit(false, kCopy, 1.0f, {0, 0, 24, 24}, {30, 30, 39, 39}, {0, 0, 9, 9}, 0, 0, &target);
    Surface& s = *target.GetSurface();
    for (std::uint32_t y = 0; y < 40; ++y)
        for (std::uint32_t x = 0; x < 40; ++x)
            ASSERT_EQ(Pixel32(s, x, y), 0u);
    picture.TiledBlit(false, kCopy, 1.0f, {0, 0, 24, 24}, {12, 12, 14, 39}, {0, 0, 9, 9}, 0, 0, &target);
    // The pattern is anchored at the area and not at the clip: 12 - 0 wraps to 2, so clipping does
    // not shift the tiles.
    EXPECT_EQ(Pixel32(s, 12, 12), Source(2, 2));
    EXPECT_EQ(Pixel32(s, 11, 12), 0u);
    // Row 25 lies inside the clip but below the area, whose last row is 24.
    EXPECT_EQ(Pixel32(s, 12, 25), 0u);
}

TEST_F(UIImageTest, anImageThatCoversTheAreaIsCopiedOnceIntoTheClip)
{
    UIImage picture(kPicture);
    UIImage target = Destination(20, 20);
    // Source and area are both 5 by 5, so one copy fills the area without wrapping.
    picture.TiledBlit(false, kCopy, 1.0f, {4, 4, 8, 8}, {4, 4, 8, 8}, {1, 2, 5, 6}, 0, 0, &target);
    EXPECT_EQ(Pixel32(*target.GetSurface(), 4, 4), Source(1, 2));
    EXPECT_EQ(Pixel32(*target.GetSurface(), 8, 8), Source(5, 6));
    EXPECT_EQ(Pixel32(*target.GetSurface(), 9, 9), 0u);
}

TEST_F(UIImageTest, copyingAnImageLosesTheIdentity)
{
    UIImage picture(kPicture);
    UIImage target = Destination(10, 10);
    target.SetTint({});
    ASSERT_TRUE(target.CopyImageFrom(picture, kCopy));
    // The pixels now come from a copy, so the image no longer answers with a picture id.
    EXPECT_EQ(target.GetImageId(), InvalidDID);
    EXPECT_EQ(Pixel32(*target.GetSurface(), 3, 4), Source(3, 4));
    UIImage empty;
    // An image without a surface has nothing to copy into.
    EXPECT_FALSE(empty.CopyImageFrom(picture, kCopy));
}

TEST_F(UIImageTest, aTintedCopyIsAPrivateSurfaceOfTheTemplatesSize)
{
    SurfacePtr sizeTemplate = MakeSurface(10, 10, 21);
    UIImage image(kPicture);
    // The braces hold the picture id, the tint and the operation; the template is there for its
    // size.
    ASSERT_TRUE(image.MakeTintedCopy({kPicture, {}, 0}, *sizeTemplate));
    EXPECT_NE(image.GetSurface(), cache.objects[kPicture]);
    EXPECT_EQ(Pixel32(*image.GetSurface(), 7, 3), Source(7, 3)) << "the default tint copies plainly";
    ASSERT_TRUE(image.MakeTintedCopy({kPicture, {0, 0, 0, 1}, 3}, *sizeTemplate));
    // The mask leaves alpha out of the comparison.
    EXPECT_EQ(Pixel32(*image.GetSurface(), 7, 3) & 0x00FFFFFFu, 0u) << "multiplied by black";
    // Only the cache still holds the picture, since the image now owns a separate surface.
    EXPECT_EQ(cache.objects[kPicture]->GetRefCount(), 1) << "the picture is released";
}

TEST_F(UIImageTest, aLayeredPictureCompositesItsLayersIntoAPrivateSurface)
{
    constexpr DID kSquare = 0x41000022;
    Surface* square = new Surface();
    ASSERT_TRUE(square->Init(4, 4, 21, 0));
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 4; ++x)
            SetPixel32(*square, x, y, 0xFF123456u);
    cache.Put(kSquare, square);

    UIImage image;
    // The missing layer in the middle is skipped, and the layers after it are still drawn.
    ASSERT_TRUE(image.MakeLayered({{kPicture, 0}, {kOtherPicture, kCopy}, {kSquare, kCopy}}));
    Surface& s = *image.GetSurface();
    EXPECT_NE(&s, cache.objects[kPicture]);
    EXPECT_EQ(s.GetWidth(), 10u) << "the first layer gives the size";
    // (3, 3) is the last pixel under the 4 by 4 square and (4, 4) the first beyond it, so the two
    // checks bracket its edge.
    EXPECT_EQ(Pixel32(s, 3, 3), 0xFF123456u) << "a later layer goes over the first";
    EXPECT_EQ(Pixel32(s, 4, 4), Source(4, 4));
    EXPECT_EQ(Pixel32(*static_cast<Surface*>(cache.objects[kPicture]), 3, 3), Source(3, 3))
        << "the cached picture is untouched";
    EXPECT_EQ(cache.objects[kPicture]->GetRefCount(), 1);
    EXPECT_EQ(cache.objects[kSquare]->GetRefCount(), 1);
    EXPECT_EQ(image.GetImageId(), InvalidDID);

    EXPECT_FALSE(image.MakeLayered({{kOtherPicture, 0}, {kPicture, kCopy}})) << "no first picture";
    // A failed call also drops the surface composed by the successful call above.
    EXPECT_EQ(image.GetSurface(), nullptr);
    EXPECT_FALSE(image.MakeLayered({}));
}

TEST_F(UIImageTest, aFailedTintedCopyLeavesNoSurface)
{
    SurfacePtr sizeTemplate = MakeSurface(10, 10, 21);
    UIImage image(kPicture);
    EXPECT_FALSE(image.MakeTintedCopy({InvalidDID, {}, 0}, *sizeTemplate));
    // The picture loaded by the constructor is not kept as a fallback when the copy fails.
    EXPECT_EQ(image.GetSurface(), nullptr);
    UIImage other(kPicture);
    EXPECT_FALSE(other.MakeTintedCopy({kOtherPicture, {}, 0}, *sizeTemplate));
    EXPECT_EQ(other.GetSurface(), nullptr);
}

TEST_F(UIImageTest, aTintedBlitAppliesTheTintAndAnImageWithoutPictureFillsWithIt)
{
    UIImage picture(kPicture);
    picture.SetTint({0, 0, 0, 1});
    UIImage target = Destination(10, 10);
    // The target starts white, so black pixels can come only from the blit.
    target.GetSurface()->GetWholeRegion().FillRect({1, 1, 1, 1});
    // The first argument asks for the tint. The rectangle is inclusive and ends at 4, which leaves
    // (5, 5) white.
    picture.BlitRegion(true, 4, 1.0f, {0, 0, 4, 4}, {0, 0, 4, 4}, &target);
    EXPECT_EQ(Pixel32(*target.GetSurface(), 3, 3) & 0x00FFFFFFu, 0u) << "multiplied by the black tint";
    EXPECT_EQ(Pixel32(*target.GetSurface(), 5, 5), 0xFFFFFFFFu) << "outside the destination rectangle";
    UIImage plain(kOtherPicture, UITint{1, 0, 0, 1});
    ASSERT_EQ(plain.GetSurface(), nullptr);
    // There is no picture to sample, so the destination takes the tint colour itself, opaque red.
    plain.BlitRegion(true, 0, 1.0f, {0, 0, 1, 1}, {6, 6, 7, 7}, &target);
    EXPECT_EQ(Pixel32(*target.GetSurface(), 7, 7), 0xFFFF0000u);
    plain.BlitRegion(false, 0, 1.0f, {0, 0, 1, 1}, {8, 8, 9, 9}, &target);
    EXPECT_EQ(Pixel32(*target.GetSurface(), 9, 9), 0xFFFFFFFFu) << "untinted without a picture: nothing";
}

TEST(UIImageBlend, mapsUiBlendModesToImageOperations)
{
    // Indexed by the UI blend mode; modes 0, 2 and 9 all map to operation 0.
    const std::uint32_t expected[] = {0, 3, 0, 4, 2, 1, 6, 5, 7, 0};
    for (std::uint32_t mode = 0; mode < 10; ++mode)
        EXPECT_EQ(UIImage::ImageBlendOperation(mode), expected[mode]) << mode;
    // Packed as alpha, red, green, blue from the top byte, with fractions cut: 0.25 * 255 = 63.75
    // gives 0x3F and 0.5 * 255 = 127.5 gives 0x7F.
    EXPECT_EQ(UIImage::PackTint({1.0f, 0.5f, 0.0f, 0.25f}), 0x3FFF7F00u);
}

} // namespace
