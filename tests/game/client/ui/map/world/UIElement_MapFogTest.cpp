#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/serialize/Compression.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "MapFogTestKit.h"

namespace {

using fogtest::FogWorld;

class MapFog : public FogWorld {};

std::unique_ptr<MapFogTexture> NoTexture(std::int32_t, std::int32_t) { return nullptr; }

// Writes a saved fog to the fuzz corpus folder named by the build, so the fuzz target is seeded
// with the forms the element itself writes.
void KeepAsSeed(const ArchiveBlob& blob, const char* name)
{
#ifdef QORIN_MAPFOG_CORPUS
    std::filesystem::create_directories(QORIN_MAPFOG_CORPUS);
    std::ofstream out(std::filesystem::path(QORIN_MAPFOG_CORPUS) / name, std::ios::binary);
    const BufferSlice bytes = blob.GetBytes();
    out.write(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetLength());
#else
    (void)blob;
    (void)name;
#endif
}

TEST_F(MapFog, aNewElementSizedHundredByFiftyShouldHaveOneBytePerRowAndFourBytes)
{
    UIElement_MapFog* fog = Fog(100, 50);
    ASSERT_NE(fog, nullptr);
    EXPECT_EQ(fog->GetClassNumber(), UIElement_MapFog::kClassId);
    EXPECT_EQ(fog->IsA(14), nullptr);
    ASSERT_TRUE(fog->SetMaskSize(100, 50));
    EXPECT_EQ(fog->GetBytesPerRow(), 1);
    EXPECT_EQ(fog->GetMaskLength(), 4);
    EXPECT_EQ(fog->GetCellCount(), 7u * 4u);
    EXPECT_EQ(fog->GetExploredCellCount(), 0u);
    EXPECT_FALSE(fog->IsRevealedAt(20, 5));
}

TEST_F(MapFog, aLiveRevealShouldSetTheCellBitOnceAndIgnoreTheSamePositionAgain)
{
    UIElement_MapFog* fog = Fog(100, 50);
    ASSERT_TRUE(fog->SetMaskSize(100, 50));
    fog->RevealAt(20, 5);
    EXPECT_EQ(fog->GetMask()[0], 0x02);
    EXPECT_EQ(fog->GetRevealCount(), 1u);
    EXPECT_TRUE(fog->IsRevealedAt(20, 5));
    fog->RevealAt(20, 5);
    EXPECT_EQ(fog->GetRevealCount(), 1u);
    // Outside: stored as the last position, nothing else; the next inside reveal counts again.
    fog->RevealAt(-1, 5);
    EXPECT_EQ(fog->GetLastRevealX(), -1);
    EXPECT_EQ(fog->GetRevealCount(), 1u);
    fog->RevealAt(20, 5);
    EXPECT_EQ(fog->GetRevealCount(), 2u);
    EXPECT_EQ(fog->GetExploredCellCount(), 1u);
}

TEST_F(MapFog, aDisabledElementShouldKeepItsStorageAndAnswerRevealed)
{
    UIElement_MapFog* fog = Fog(100, 50);
    ASSERT_TRUE(fog->SetMaskSize(100, 50));
    fog->SetEnabled(false);
    EXPECT_TRUE(fog->SetMaskSize(300, 300));
    EXPECT_EQ(fog->GetMaskWidth(), 100);
    EXPECT_TRUE(fog->IsRevealedAt(1, 1));
    EXPECT_FALSE(fog->RevealAll());
    EXPECT_FALSE(fog->HideAll());
    fog->SetEnabled(true);
    EXPECT_TRUE(fog->IsRevealedAt(500, 1));
    EXPECT_FALSE(fog->IsRevealedAt(1, 1));
}

TEST_F(MapFog, revealAllAndHideAllShouldJumpToTheExtremes)
{
    UIElement_MapFog* fog = Fog(64, 64);
    ASSERT_TRUE(fog->SetMaskSize(64, 64));
    EXPECT_TRUE(fog->RevealAll());
    EXPECT_TRUE(fog->IsRevealedAt(63, 63));
    EXPECT_EQ(fog->GetExploredCellCount(), fog->GetCellCount());
    EXPECT_TRUE(fog->HideAll());
    EXPECT_FALSE(fog->IsRevealedAt(0, 0));
    EXPECT_EQ(fog->GetExploredCellCount(), 0u);
}

// The map picture's holder scales the picture in a surface of its own; the fog laid over it
// must be shown after that surface, or the picture hides the fog.
TEST_F(MapFog, aSizedFogShouldBeShownAfterTheSurfaceOfTheMapPictureBeneathIt)
{
    UIElement* map = elements.World().Build(uitest::MakeDesc(0x82D, 14, 0, 0, 64, 64));
    ASSERT_NE(map, nullptr);
    UIElement* holder = elements.World().Build(uitest::MakeDesc(0x82E, 14, 0, 0, 64, 64), map);
    UIElement* built = elements.World().Build(uitest::MakeDesc(0x847, UIElement_MapFog::kClassId, 0, 0, 64, 64), map);
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(built, nullptr);
    auto* fog = static_cast<UIElement_MapFog*>(built->IsA(UIElement_MapFog::kClassId));
    ASSERT_NE(fog, nullptr);
    // Object mode 1: the holder's picture is scaled in its own surface.
    holder->SetEnumProperty(515, 1);
    ASSERT_NE(holder->GetUISurface(), nullptr);
    ASSERT_TRUE(fog->SetMaskSize(64, 64));
    ASSERT_NE(fog->GetUISurface(), nullptr);
    UIElementManager& manager = elements.World().Manager();
    manager.RebuildSurfaceList();
    const std::vector<UIElement*>& shown = manager.GetSurfaceList();
    const auto holderAt = std::find(shown.begin(), shown.end(), holder), fogAt = std::find(shown.begin(), shown.end(), fog);
    ASSERT_NE(holderAt, shown.end());
    ASSERT_NE(fogAt, shown.end());
    EXPECT_LT(holderAt - shown.begin(), fogAt - shown.begin());
}

TEST_F(MapFog, aTextureTheDeviceRefusesShouldLeaveTheElementWithoutStorage)
{
    UIElement_MapFog* fog = Fog(64, 64);
    MapFogTexture::SetFactory(&NoTexture);
    EXPECT_FALSE(fog->SetMaskSize(64, 64));
    MapFogTexture::SetFactory(nullptr);
    EXPECT_FALSE(fog->HasStorage());
    EXPECT_EQ(fog->GetMaskWidth(), 0);
    EXPECT_EQ(fog->GetCellShift(), UIElement_MapFog::kDefaultCellShift);
    fog->RevealAt(3, 3);
    EXPECT_EQ(fog->GetRevealCount(), 0u);
    ArchiveBlob blob;
    EXPECT_FALSE(fog->SaveToBlob(blob));
    EXPECT_TRUE(blob.GetBytes().IsEmpty());
}

TEST_F(MapFog, aSavedFogShouldLoadBackAndMergeWithWhatIsRevealed)
{
    UIElement_MapFog* saved = Fog(200, 120, 0x901);
    ASSERT_TRUE(saved->SetMaskSize(200, 120));
    saved->RevealAt(20, 5);
    saved->RevealAt(150, 100);
    ArchiveBlob blob;
    ASSERT_TRUE(saved->SaveToBlob(blob));
    KeepAsSeed(blob, "two-cells");

    UIElement_MapFog* loaded = Fog(200, 120, 0x902);
    ASSERT_TRUE(loaded->SetMaskSize(200, 120));
    loaded->RevealAt(90, 60);
    ASSERT_TRUE(loaded->LoadFromBlob(blob));
    EXPECT_EQ(loaded->GetExploredCellCount(), 3u);
    EXPECT_TRUE(loaded->IsRevealedAt(150 & ~15, 100 & ~15));
    EXPECT_TRUE(loaded->IsRevealedAt(90, 60));
    // Every bit saved is set after the load.
    for (std::size_t i = 0; i < saved->GetMask().size(); ++i)
        EXPECT_EQ(loaded->GetMask()[i] & saved->GetMask()[i], saved->GetMask()[i]) << i;
}

TEST_F(MapFog, aSavedFogOfAnotherWidthShouldResetTheFogToHidden)
{
    UIElement_MapFog* saved = Fog(201, 120, 0x901);
    ASSERT_TRUE(saved->SetMaskSize(201, 120));
    saved->RevealAll();
    ArchiveBlob blob;
    ASSERT_TRUE(saved->SaveToBlob(blob));
    KeepAsSeed(blob, "all-revealed");

    UIElement_MapFog* loaded = Fog(200, 120, 0x902);
    ASSERT_TRUE(loaded->SetMaskSize(200, 120));
    loaded->RevealAt(90, 60);
    ASSERT_TRUE(loaded->LoadFromBlob(blob));
    EXPECT_EQ(loaded->GetExploredCellCount(), 0u);
    EXPECT_FALSE(loaded->IsRevealedAt(90, 60));
}

// A saved section whose mask block declares another length than the mask's must read nothing:
// the declared length never sizes what is inflated.
TEST_F(MapFog, aMaskBlockDeclaringAnotherLengthShouldReadNothing)
{
    UIElement_MapFog* saved = Fog(200, 120, 0x901);
    ASSERT_TRUE(saved->SetMaskSize(200, 120));
    saved->RevealAll();
    ArchiveBlob blob;
    ASSERT_TRUE(saved->SaveToBlob(blob));
    // The mask block's declared length follows the slice count, the section's tag and version, the
    // five integers, the block's count and its tag word: overwrite it with a huge one.
    BufferSlice bytes = blob.GetBytes().Clone();
    const std::uint32_t lengthOffset = 4 + 8 + 5 * 4 + 4 + 4;
    ASSERT_GT(bytes.GetLength(), lengthOffset + 4);
    std::uint32_t declared = 0;
    std::memcpy(&declared, bytes.GetData() + lengthOffset, 4);
    ASSERT_EQ(declared, static_cast<std::uint32_t>(saved->GetMaskLength()));
    const std::uint32_t huge = 0x7FFFFFF0;
    std::memcpy(bytes.GetData() + lengthOffset, &huge, 4);
    ArchiveBlob tampered;
    tampered.SetBytes(bytes);
    KeepAsSeed(tampered, "declared-length-too-large");

    UIElement_MapFog* loaded = Fog(200, 120, 0x902);
    ASSERT_TRUE(loaded->SetMaskSize(200, 120));
    loaded->RevealAt(90, 60);
    EXPECT_TRUE(loaded->LoadFromBlob(tampered));
    EXPECT_EQ(loaded->GetExploredCellCount(), 1u);
}

// Bad outside bytes: each gives a clear false and leaves what the element knew.
TEST_F(MapFog, truncatedOrForeignBlobsShouldFailAndKeepTheFog)
{
    UIElement_MapFog* saved = Fog(200, 120, 0x901);
    ASSERT_TRUE(saved->SetMaskSize(200, 120));
    saved->RevealAll();
    ArchiveBlob good;
    ASSERT_TRUE(saved->SaveToBlob(good));
    const BufferSlice whole = good.GetBytes();

    UIElement_MapFog* loaded = Fog(200, 120, 0x902);
    ASSERT_TRUE(loaded->SetMaskSize(200, 120));
    loaded->RevealAt(90, 60);
    for (std::uint32_t cut : {0u, 3u, 9u, 20u, whole.GetLength() - 1}) {
        ArchiveBlob blob;
        BufferSlice part = whole.Clone();
        blob.SetBytes(part.SubSlice(0, cut));
        EXPECT_FALSE(loaded->LoadFromBlob(blob)) << cut;
        EXPECT_EQ(loaded->GetExploredCellCount(), 1u) << cut;
    }
}

} // namespace
