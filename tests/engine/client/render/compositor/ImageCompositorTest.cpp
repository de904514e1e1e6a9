/*
 * Writes compositor records byte by byte, reads them back through ImageCompositor and checks the
 * images it composes, down to single pixels. Textures come from a map in the fixture through the
 * installed loader, so a case adds its textures, reads a record, calls LoadTextures and only then
 * composes. The last case goes through CompositorRequest and checks how ComposedImageCache shares
 * one image between equal requests. The surface device, the loader and the cache are global, and
 * the fixture sets them up and takes them down around each case.
 */
#include "engine/client/render/compositor/ImageCompositor.h"

#include "core/serialize/Archive.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/core/texture/SurfaceDevice.h"

#include <gtest/gtest.h>

#include "engine/client/render/core/texture/TextureTestDoubles.h"
#include "support/Bytes.h"

#include <map>

namespace {

using testsupport::Bytes;

// Appends the value with its lowest byte first, whatever the host's byte order: 0x26000001 becomes
// 01 00 00 26.
void Le(Bytes& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

struct LayerSpec {
    std::uint32_t id, textureId;
    std::int32_t x, y;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> subLayers; // id, mask id
};

// DID, level count, levels {id, layer count, layers {id, unused id, texture id, x, y, sub count, subs}}, flag.
Bytes Record(const std::vector<std::vector<LayerSpec>>& levels, std::uint8_t flag = 1)
{
    Bytes out;
    Le(out, 0x26000001);
    Le(out, static_cast<std::uint32_t>(levels.size()));
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // Level ids start at 100, which keeps them apart from indices and layer ids: the first
        // level is asked for as 100, not 0.
        Le(out, static_cast<std::uint32_t>(100 + i));
        Le(out, static_cast<std::uint32_t>(levels[i].size()));
        for (const LayerSpec& layer : levels[i]) {
            Le(out, layer.id);
            // No test adds a texture with this id. It fills a field that the reader must step
            // over, and the layer's `unusedId` is expected to stay InvalidDID.
            Le(out, 0x41009999);
            Le(out, layer.textureId);
            Le(out, static_cast<std::uint32_t>(layer.x));
            Le(out, static_cast<std::uint32_t>(layer.y));
            Le(out, static_cast<std::uint32_t>(layer.subLayers.size()));
            for (const auto& [id, mask] : layer.subLayers) {
                Le(out, id);
                Le(out, 0x41009999);
                Le(out, mask);
            }
        }
    }
    // Written as the raw byte, so a case can also pass a value that is neither 0 nor 1.
    out.push_back(flag);
    return out;
}

// Compositors are counted by reference, so the pointer gives its reference back with Release and
// never deletes the object itself.
struct CompositorReleaser {
    void operator()(ImageCompositor* c) const { c->Release(); }
};
using CompositorPtr = std::unique_ptr<ImageCompositor, CompositorReleaser>;

class ImageCompositorTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetSurfaceDevice(&m_device);
        ImageCompositor::SetTextureLoader([this](DID id) -> Surface* {
            auto found = m_textures.find(id);
            if (found == m_textures.end()) return nullptr;
            // The caller receives a reference of its own, while the map keeps the one it holds.
            // Without this, releasing a loaded texture would free a surface the map still points
            // to.
            found->second->AddRef();
            return found->second.get();
        });
        ComposedImageCache::Startup();
    }
    void TearDown() override
    {
        // The cache goes first, while the device is still set, in the reverse of the order in
        // SetUp.
        ComposedImageCache::Shutdown();
        ImageCompositor::SetTextureLoader(nullptr);
        SetSurfaceDevice(nullptr);
    }
    void AddTexture(DID id, std::uint32_t w, std::uint32_t h, std::uint32_t format, std::uint32_t fill)
    {
        SurfacePtr s = MakeSurface(w, h, format);
        for (std::uint32_t y = 0; y < h; ++y)
            for (std::uint32_t x = 0; x < w; ++x) {
                // Format 28 is stored as one byte per pixel, so only the low byte of `fill`
                // counts. Rows are stepped by the pitch, which may be wider than the image.
                if (format == 28)
                    s->GetPixels()[y * s->GetPitch() + x] = static_cast<std::uint8_t>(fill);
                else
                    SetPixel32(*s, x, y, fill);
            }
        m_textures[id] = std::move(s);
    }
    // Returns the compositor even when reading failed, so a case that expects a refusal has to
    // look at `error`.
    static CompositorPtr Read(const Bytes& bytes, HRESULT* error = nullptr)
    {
        CompositorPtr c(new ImageCompositor());
        MemoryArchive archive;
        archive.InitForRead(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        c->Serialize(archive);
        if (error != nullptr) *error = archive.IsInError() ? archive.GetError() : S_OK;
        return c;
    }
    static CompositorSelection Select(std::vector<std::pair<std::uint32_t, float>> pairs)
    {
        CompositorSelection s;
        for (const auto& [id, weight] : pairs)
            s.pairs.push_back({id, weight});
        return s;
    }

    // Declared before the textures and so destroyed after them: the device outlives the surfaces
    // in the map.
    TestDevice m_device;
    std::map<DID, SurfacePtr> m_textures;
};

TEST_F(ImageCompositorTest, readsItsRecordAndRefusesBadFlagsAndCounts)
{
    HRESULT error = S_OK;
    const Bytes bytes = Record({{{1, 0x41000001, 0, 0, {{7, 0x41000002}}}}, {{2, 0x41000003, 1, 1, {}}}});
    CompositorPtr c = Read(bytes, &error);
    ASSERT_EQ(error, S_OK);
    EXPECT_TRUE(c->IsComplete());
    EXPECT_TRUE(c->GetFlag());
    EXPECT_EQ(c->GetLayerCount(100), 1u);
    // A level id that isn't in the record counts as having no layers and is not an error.
    EXPECT_EQ(c->GetLayerCount(999), 0u);
    EXPECT_EQ(c->Levels()[0].layers[0].unusedId, InvalidDID);
    EXPECT_EQ(c->Levels()[0].layers[0].subLayers[0].maskId, 0x41000002u);
    Read(Record({{{1, 0x41000001, 0, 0, {}}}}, 2), &error);
    EXPECT_EQ(error, E_FAIL);
    Bytes huge;
    // Eight bytes that announce 0x10000000 levels and contain none. The count has to be refused
    // against the data that is left, not used to reserve memory.
    Le(huge, 0x26000001);
    Le(huge, 0x10000000);
    Read(huge, &error);
    EXPECT_EQ(error, E_FAIL);
}

TEST_F(ImageCompositorTest, aLayerWithoutTextureMakesItIncomplete)
{
    CompositorPtr c = Read(Record({{{1, InvalidDID, 0, 0, {}}}}));
    EXPECT_FALSE(c->IsComplete());
    // Loading an incomplete compositor must be harmless; the failure is reported by Compose.
    c->LoadTextures();
    Surface* target = nullptr;
    EXPECT_EQ(c->Compose(Select({{0, 1.0f}}), false, &target), E_FAIL);
}

TEST_F(ImageCompositorTest, composesBaseTintAndWeightedPaste)
{
    AddTexture(0x41000001, 4, 4, 21, 0xFF808080); // base
    AddTexture(0x41000002, 4, 4, 28, 0xFF);       // mask: everything
    AddTexture(0x41000003, 2, 2, 21, 0xFF00FF00); // pasted at (3, 3), clipped to the output
    CompositorPtr c = Read(Record({{{1, 0x41000001, 0, 0, {{7, 0x41000002}}}}, {{2, 0x41000003, 3, 3, {}}}}));
    c->LoadTextures();
    CompositorSelection selection = Select({{1, 1.0f}, {2, 1.0f}});
    // Keyed by the sublayer's id 7, not by the layer's id 1. The lift matters for the full
    // channel: 128 × 255 >> 8 would be 127, while 128 × 256 >> 8 keeps 128. The fourth value, 0.3,
    // leaves no trace in the alpha, which stays 0xFF.
    selection.tints[7] = {1.0f, 0.5f, 0.0f, 0.3f};
    Surface* target = nullptr;
    ASSERT_EQ(c->Compose(selection, false, &target), S_OK);
    SurfacePtr out(target);
    EXPECT_EQ(c->GetLastComposedLevelCount(), 2u);
    // Multiply: 0x80 × lift(255) >> 8 = 0x80, × lift(127) >> 8 = 0x40, × 0 = 0.
    EXPECT_EQ(Pixel32(*out, 0, 0), 0xFF804000u);
    // The 2 by 2 image pasted at (3, 3) would reach to (4, 4), but the output ends at 3, so a
    // single pixel of it lands. Its neighbour at (2, 3) keeps the tinted base.
    EXPECT_EQ(Pixel32(*out, 3, 3), 0xFF00FF00u);
    EXPECT_EQ(Pixel32(*out, 2, 3), 0xFF804000u);
}

TEST_F(ImageCompositorTest, levelsAtOrBelowTheMinimumWeightAreLeftOut)
{
    AddTexture(0x41000001, 4, 4, 21, 0xFF000000);
    AddTexture(0x41000003, 2, 2, 21, 0xFFFFFFFF);
    CompositorPtr c = Read(Record({{{1, 0x41000001, 0, 0, {}}}, {{2, 0x41000003, 0, 0, {}}}}));
    c->LoadTextures();
    // The limit itself is excluded: a weight of 0.0002 leaves one level, 0.00021 gives two.
    // Composing succeeds either way.
    for (const auto& [weight, levels] : {std::pair{0.0002f, 1u}, std::pair{0.00021f, 2u}}) {
        Surface* target = nullptr;
        ASSERT_EQ(c->Compose(Select({{1, 1.0f}, {2, weight}}), false, &target), S_OK);
        target->Release();
        EXPECT_EQ(c->GetLastComposedLevelCount(), levels) << weight;
    }
    Surface* target = nullptr;
    EXPECT_EQ(c->Compose(Select({{1, 1.0f}}), false, &target), E_FAIL); // fewer pairs than levels
}

TEST_F(ImageCompositorTest, equalRequestsShareOneComposedImage)
{
    AddTexture(0x41000001, 4, 4, 21, 0xFF102030);
    CompositorPtr c = Read(Record({{{1, 0x41000001, 0, 0, {}}}}));
    c->LoadTextures();
    // The two requests differ in their numbers but not in compositor or selection, and only the
    // latter may decide whether they share an image.
    CompositorRequest a(c.get(), 1, 2), b(c.get(), 3, 4);
    a.selection = b.selection = Select({{1, 1.0f}});
    a.Refresh();
    b.Refresh();
    ASSERT_NE(a.current, nullptr);
    EXPECT_EQ(a.current, b.current);
    EXPECT_EQ(a.current->useCount, 2u);
    ASSERT_NE(a.GetTexture(), nullptr);
    EXPECT_EQ(ComposedImageCache::Instance()->Size(), 1u);
    // The first release only lowers the use count from 2 to 1. The entry leaves the cache with its
    // last user, when `b` lets go.
    a.Release();
    EXPECT_EQ(ComposedImageCache::Instance()->Size(), 1u);
    EXPECT_EQ(b.current->useCount, 1u);
    b.Release();
    EXPECT_EQ(ComposedImageCache::Instance()->Size(), 0u);
    // A different tint is a different image.
    a.selection.tints[1] = {1, 0, 0, 1};
    a.Refresh();
    b.Refresh();
    EXPECT_NE(a.current, b.current);
}

} // namespace
