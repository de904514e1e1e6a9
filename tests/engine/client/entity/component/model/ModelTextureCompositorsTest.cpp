// The model's texture compositor table and material edits: duplicate and missing names, layer
// overrides by name, dirty instances taking their own nodes, and the order of edits.
#include "engine/client/entity/component/model/ModelTextureCompositors.h"

#include <gtest/gtest.h>

#include "../ComponentWorld.h"
#include "core/serialize/Archive.h"
#include "engine/client/render/core/GraphicsResource.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/core/texture/SurfaceTestSupport.h"
#include "engine/client/render/core/texture/TextureTestDoubles.h"

namespace model_texture_compositors_test {

using componenttest::ReportCapture;

constexpr DID kCompositor = 0x26000001;

// Adds one compositor with two levels, named 11 and 12, to the component world, and a table for
// the tests to fill.
class TextureCompositorsTest : public componenttest::ComponentWorld {
protected:
    void SetUp() override
    {
        // The base world comes first, since registering a type and adopting data need it.
        ComponentWorld::SetUp();
        ASSERT_TRUE(RegisterImageCompositorType());
        auto* data = new ImageCompositor();
        data->Levels().push_back({11, {}});
        data->Levels().push_back({12, {}});
        Adopt(kCompositor, data);
    }
    void TearDown() override
    {
        // Cleared by hand while the world still exists. As a member the table would otherwise let
        // go of its instances only after the world had been torn down.
        table.Clear();
        ComponentWorld::TearDown();
    }
    TextureCompositorTable table;
};

TEST_F(TextureCompositorsTest, aSecondCompositorOfOneNameFailsAndTheFirstStays)
{
    ReportCapture reports;
    ASSERT_EQ(S_OK, table.Add(5, kCompositor, 2, 7));
    TextureCompositorTable::Instance* first = table.Find(5);
    // Passes other targets than the first call, so that targetA still being 2 shows the failed
    // call changed nothing.
    EXPECT_EQ(E_FAIL, table.Add(5, kCompositor, 3, 3));
    EXPECT_TRUE(reports.Has("Texture compositor with name '<Unknown>' is already assigned to entity!"));
    EXPECT_EQ(first, table.Find(5));
    EXPECT_EQ(2, first->targetA);
    EXPECT_EQ(2u, first->overrides.size()) << "one override per layer of the data";
    // The name 6 is free, so the data is what fails. Nothing is left behind under that name, and
    // the count stays 1.
    EXPECT_EQ(E_FAIL, table.Add(6, 0x26000099, 0, 0)) << "data that does not load";
    EXPECT_EQ(1u, table.Count());
}

TEST_F(TextureCompositorsTest, layerOverridesGoToTheNamedLayerAndUnknownNamesAreReported)
{
    ReportCapture reports;
    ASSERT_EQ(S_OK, table.Add(5, kCompositor, 2, 2));
    // Level 12 is the second in the data, so the new layer id lands in overrides[1].
    table.SetLayer(5, 12, 40, 0.5f);
    EXPECT_EQ(40u, table.Find(5)->overrides[1].layerId);
    table.SetLayer(5, 99, 40, 0.5f);
    EXPECT_TRUE(reports.Has("Tried to modify a texture compositor layer, but the specified layer name '<Unknown>' did "
                            "not exist in the image compositor data!"));
    // No compositor is called 8. Layer and colour edits each report this with a text of their own,
    // and neither adds an instance.
    table.SetLayer(8, 12, 40, 0.5f);
    table.SetColor(8, 1, {1, 0, 0, 1});
    EXPECT_TRUE(reports.Has("Tried to modify a texture compositor layer, but the specified texture compositor name "
                            "'<Unknown>' did not exist on the entity!"));
    EXPECT_TRUE(reports.Has("Tried to modify a texture compositor color, but the specified texture compositor name "
                            "'<Unknown>' did not exist on the entity!"));
}

TEST_F(TextureCompositorsTest, dirtyInstancesTakeOnlyTheirOwnNodesWhenApplied)
{
    ReportCapture reports;
    ASSERT_EQ(S_OK, table.Add(5, kCompositor, 2, 2));
    // Both lists mix nodes for compositor 5 with nodes for 9, which is not in the table. Instance
    // 5 ends up with one colour, and its layer 11, the first level, takes id 21.
    table.Apply({{5, 3, {0, 1, 0, 1}}, {9, 4, {1, 1, 1, 1}}}, {{5, 11, 21, 1.0f}, {9, 11, 22, 1.0f}});
    const TextureCompositorTable::Instance* instance = table.Find(5);
    EXPECT_EQ(1u, instance->colours.size());
    EXPECT_EQ(21u, instance->overrides[0].layerId);
    EXPECT_FALSE(instance->dirty);
    EXPECT_EQ(1u, instance->compositions);
    EXPECT_TRUE(reports.Texts().empty()) << "nodes of compositors the entity lacks are passed over";
    // The first call cleared the dirty flag, so this one composes nothing. RecomposeAll() does not
    // look at the flag and raises the count to 2.
    table.Apply({}, {});
    EXPECT_EQ(1u, instance->compositions) << "a clean instance is not recomposed";
    table.RecomposeAll();
    EXPECT_EQ(2u, instance->compositions);
}

TEST_F(TextureCompositorsTest, materialEditsRunGreatestOrderFirstAndSkipBadNodes)
{
    ReportCapture reports;
    MaterialEditNode invalid;
    invalid.order = 1;
    MaterialEditNode unsupported;
    unsupported.order = 5;
    unsupported.property = 7000;
    MaterialEditNode colour;
    colour.order = 3;
    colour.property = 2001;
    // Passed in the order 1, 3, 5 but run as 5, 3, 1. The unsupported property is therefore
    // reported before the invalid one, and only the colour node counts as applied.
    EXPECT_EQ(1u, ApplyMaterialEdits({invalid, colour, unsupported}, {}));
    const std::vector<std::string> texts = reports.Texts();
    ASSERT_EQ(2u, texts.size());
    EXPECT_NE(std::string::npos, texts[0].find("Unsupported or unrecognized data type for EditMaterial script node."));
    EXPECT_NE(std::string::npos, texts[1].find("EditMaterial script has invalid material property."));
}

// Models that pick the same layers of the same compositor share one composed image through the
// scene renderer's cache; the last model to let go frees it and its texture goes first when
// video memory is short.
TEST_F(TextureCompositorsTest, equalSelectionsOfTwoModelsShareOneComposedImage)
{
    constexpr DID kLayerTexture = 0x41000001;
    constexpr DID kPainted = 0x26000002;
    TestDevice device;
    SetSurfaceDevice(&device);
    SurfacePtr layerTexture = MakeSurface(4, 4, 21);
    // Adds a reference for the caller on each load, so the test keeps its own. The lambda captures
    // local variables by reference and must be removed before this test returns.
    ImageCompositor::SetTextureLoader([&](DID id) -> Surface* {
        if (id != kLayerTexture) return nullptr;
        layerTexture->AddRef();
        return layerTexture.get();
    });
    ASSERT_EQ(S_OK, ComposedImageCache::Startup());
    // One level of one layer {id 1, the layer texture at 0, 0, no sub-layers}, flag 1.
    const std::uint32_t words[] = {kPainted, 1, 11, 1, 1, 0x41009999, kLayerTexture, 0, 0, 0};
    std::vector<std::uint8_t> record;
    // Writes each word with its lowest byte first, so 0x26000002 becomes 02 00 00 26. The flag
    // that follows is a single byte, which is why it is not in words.
    for (std::uint32_t w : words)
        for (int i = 0; i < 4; ++i) record.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
    record.push_back(1);
    auto* data = new ImageCompositor();
    MemoryArchive archive;
    archive.InitForRead(BufferSlice(record.data(), static_cast<std::uint32_t>(record.size())));
    data->Serialize(archive);
    ASSERT_FALSE(archive.IsInError());
    // Goes through the loader set above, so that has to be installed first.
    data->LoadTextures();
    Adopt(kPainted, data);

    // Stands for a second model. Its instance has another name and other targets, yet it shares
    // the image, so neither is part of what tells images apart.
    TextureCompositorTable other;
    ASSERT_EQ(S_OK, table.Add(5, kPainted, 2, 2));
    ASSERT_EQ(S_OK, other.Add(7, kPainted, 3, 3));
    table.RecomposeAll();
    other.RecomposeAll();
    RenderTexture* shared = table.Find(5)->Texture();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared, other.Find(7)->Texture());
    EXPECT_EQ(1u, ComposedImageCache::Instance()->Size());

    // A different tint is an image of its own.
    other.SetColor(7, 1, {1, 0, 0, 1});
    // The tinted image is added beside the shared one, which the first table still uses. Clearing
    // other therefore takes the cache from 2 back to 1.
    other.RecomposeAll();
    EXPECT_NE(shared, other.Find(7)->Texture());
    EXPECT_EQ(2u, ComposedImageCache::Instance()->Size());
    other.Clear();
    EXPECT_EQ(1u, ComposedImageCache::Instance()->Size());

    // An extra reference keeps the texture readable after the cache has let go of it, so that its
    // last use time can be checked.
    shared->AddRef();
    table.Clear();
    EXPECT_EQ(0u, ComposedImageCache::Instance()->Size());
    EXPECT_LT(shared->lastUseTime, GraphicsResourceClock() - 500.0) << "a freed composition is purged first";
    shared->Release();

    // The cache, the loader and the device are global, while the device and the layer texture are
    // locals of this test. All three are undone here because the fixture's TearDown() runs after
    // those locals are gone.
    ComposedImageCache::Shutdown();
    ImageCompositor::SetTextureLoader(nullptr);
    SetSurfaceDevice(nullptr);
}

} // namespace model_texture_compositors_test
