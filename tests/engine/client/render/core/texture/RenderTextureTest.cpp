#include "engine/client/render/core/texture/RenderTexture.h"

#include "core/serialize/Archive.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/core/texture/SurfaceDevice.h"
#include "engine/shared/database/DataTypeRegistry.h"

#include <gtest/gtest.h>

#include "SurfaceTestSupport.h"
#include "TextureTestDoubles.h"
#include "support/Bytes.h"

#include <string>

namespace {

using testsupport::Bytes;

struct TextureReleaser {
    void operator()(RenderTexture* t) const { t->Release(); }
};
using TexturePtr = std::unique_ptr<RenderTexture, TextureReleaser>;

class RenderTextureTest : public testing::Test {
protected:
    void SetUp() override
    {
        static const bool registered = InstallEngineTypesOnce();
        static_cast<void>(registered);
        SetSurfaceDevice(&m_device);
    }
    void TearDown() override { SetSurfaceDevice(nullptr); }

    // A 2D texture record (header word as the type has it) with the given face-0 ids.
    static Bytes Record(std::uint8_t kind, const std::vector<std::uint32_t>& ids, std::uint8_t loadFlags = 0)
    {
        Bytes out = testsupport::HexBytes("0100000A");
        if (DataTypeRegistry::HasHeaderWord(RenderTexture::kDataType)) out.insert(out.end(), {0, 0, 0, 0});
        out.insert(out.end(), {kind, static_cast<std::uint8_t>(ids.size()), loadFlags, 0, 0});
        auto le = [&out](std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        };
        for (std::uint32_t id : ids)
            le(id);
        le(0);  // movie id
        le(15); // frame rate
        return out;
    }
    static TexturePtr Read(const Bytes& bytes, bool* ok = nullptr)
    {
        TexturePtr t(new RenderTexture());
        MemoryArchive archive;
        archive.InitForRead(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        t->Serialize(archive);
        if (ok != nullptr) *ok = !archive.IsInError();
        return t;
    }
    TestDevice m_device;
};

TEST(TextureMemorySize, sumsTheMipChain)
{
    EXPECT_EQ(TextureMemorySize(256, 256, 9, 21), 349524u);
    EXPECT_EQ(TextureMemorySize(4, 2, 3, 20), 24u + 6u + 0u);
}

TEST(MipCountForSurface, stopsAtThreePixels)
{
    EXPECT_EQ(MipCountForSurface(256, 128, true), 9u);
    EXPECT_EQ(MipCountForSurface(3, 3, true), 2u);
    EXPECT_EQ(MipCountForSurface(1, 1, true), 1u);
    EXPECT_EQ(MipCountForSurface(256, 256, false), 1u);
}

TEST_F(RenderTextureTest, readsAndWritesItsRecord)
{
    bool ok = false;
    const Bytes bytes = Record(2, {0x41000001, 0x41000002});
    TexturePtr t = Read(bytes, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(t->GetFullLevels().size(), 2u);
    EXPECT_EQ(t->GetFullLevels()[1][0].surfaceId, 0x41000002u);
    EXPECT_EQ(t->GetMovieFrameRate(), 15u);
    MemoryArchive out;
    out.InitForWrite();
    t->Serialize(out);
    const BufferSlice written = out.GetWrittenSlice();
    EXPECT_BYTES_EQ(bytes, Bytes(written.GetData(), written.GetData() + written.GetLength()));
    Read(Record(3, {1}), &ok);
    EXPECT_FALSE(ok);
    Bytes shortTable = Record(2, {1, 2, 3});
    shortTable.resize(shortTable.size() - 12);
    Read(shortTable, &ok);
    EXPECT_FALSE(ok);
}

struct ReductionCase {
    std::int32_t detail;
    std::vector<std::uint32_t> ids;
    std::uint8_t loadFlags;
    bool marker;
    std::size_t levelsLeft;
};

class TextureReduction : public RenderTextureTest, public testing::WithParamInterface<ReductionCase> {};

TEST_P(TextureReduction, dropsTopLevelsByTheDetailOption)
{
    const ReductionCase& c = GetParam();
    m_device.detail = c.detail;
    m_device.marker = c.marker;
    TexturePtr t = Read(Record(2, c.ids, c.loadFlags));
    t->ReduceResolution();
    ASSERT_EQ(t->GetLevels().size(), c.levelsLeft);
    EXPECT_EQ(t->GetLevels().back()[0].surfaceId, c.ids.back());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextureReduction,
    testing::Values(ReductionCase{3, {1, 1, 1, 2, 3}, 0, false, 3}, // duplicates (2) exceed the one to drop
                    ReductionCase{3, {1, 1, 2, 3, 4}, 0, false, 4}, ReductionCase{0, {1}, 0, false, 1},
                    ReductionCase{0, {1, 2, 3}, 0, false, 1}, ReductionCase{4, {1, 2, 3}, 0, false, 2},
                    ReductionCase{4, {1, 2, 3}, 0, true, 3}, ReductionCase{0, {1, 2, 3}, 1, false, 3},
                    ReductionCase{9, {1, 2, 3}, 0, false, 3}));

TEST_F(RenderTextureTest, describesItself)
{
    TexturePtr t(new RenderTexture());
    EXPECT_EQ(std::string(t->Describe().CStr()), "UNINITIALIZED");
    ASSERT_TRUE(t->Init2D(256, 256, 9, 21, 0));
    EXPECT_EQ(std::string(t->Describe().CStr()), "A8R8G8B8 256x256 (9 mips)");
    ASSERT_TRUE(t->InitCube(64, 7, 0x31545844, 0));
    EXPECT_EQ(std::string(t->Describe().CStr()), "DXT1 64x64x6 (7 mips)");
    EXPECT_FALSE(t->Init2D(4, 4, 1, 21, RenderTexture::kUsageRenderTarget | RenderTexture::kUsageSystemMemory));
    m_device.cube = false;
    EXPECT_FALSE(t->InitCube(64, 1, 21, 0));
}

TEST_F(RenderTextureTest, buildRefusesSurfacesOfDifferentFormats)
{
    m_device.detail = 4;
    m_device.marker = true;
    TexturePtr t = Read(Record(2, {0x41000001, 0x41000002}));
    t->ReduceResolution();
    SurfacePtr top = MakeSurface(4, 4, 21), next = MakeSurface(2, 2, 20);
    top->SetDID(0x41000001);
    next->SetDID(0x41000002);
    ASSERT_TRUE(t->AttachLevelSurface(0, 0, top.get()));
    ASSERT_TRUE(t->AttachLevelSurface(1, 0, next.get()));
    EXPECT_FALSE(t->Build());
    EXPECT_NE(t->GetLastDataError().find("is in a different format than the highest resolution surface "
                                         "[0x41000001][A8R8G8B8].  This is not allowed."),
              std::string::npos)
        << t->GetLastDataError();
    EXPECT_NE(t->GetLastDataError().find("[0x41000002][R8G8B8]"), std::string::npos);
}

TEST_F(RenderTextureTest, buildMakesASourceTextureFromTheSurfaces)
{
    m_device.detail = 4;
    m_device.marker = true;
    TexturePtr t = Read(Record(2, {0x41000001, 0x41000002}));
    t->ReduceResolution();
    SurfacePtr top = MakeSurface(4, 4, 21), next = MakeSurface(2, 2, 21);
    SetPixel32(*next, 1, 1, 0xCAFEF00D);
    t->AttachLevelSurface(0, 0, top.get());
    t->AttachLevelSurface(1, 0, next.get());
    ASSERT_TRUE(t->Build());
    auto* source = static_cast<CpuTexture*>(t->GetSourceTexture());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetMips(), 2u);
    EXPECT_EQ(Pixel32(*source->levels[1], 1, 1), 0xCAFEF00Du);
}

TEST_F(RenderTextureTest, textureFromASurfaceCopiesItsLevel)
{
    SurfacePtr surface = MakeSurface(4, 2, 21);
    SetPixel32(*surface, 3, 1, 0x11223344);
    TextureFromSurfaceRequest request;
    request.surface = surface.get();
    ASSERT_EQ(CreateTextureFromSurface(request), S_OK);
    TexturePtr texture(request.texture);
    EXPECT_EQ(Pixel32(*static_cast<CpuTexture*>(texture.get())->levels[0], 3, 1), 0x11223344u);
    SetSurfaceDevice(nullptr);
    TextureFromSurfaceRequest without;
    without.surface = surface.get();
    EXPECT_EQ(CreateTextureFromSurface(without), E_FAIL);
    EXPECT_EQ(without.texture, nullptr);
}

} // namespace

namespace {

struct AutoMipCase {
    int coreType;
    bool deviceMakesMips;
    std::uint32_t format;
    std::uint32_t sourceMips;
    bool expected;
};

class SourceAutoMips : public RenderTextureTest, public testing::WithParamInterface<AutoMipCase> {};

// One source level grows its mips on the device; Direct3D 9 does it for every format, the
// library cores not for block-compressed ones.
TEST_P(SourceAutoMips, shouldAskForGeneratedMipsOnlyWhereTheDeviceMakesThem)
{
    const AutoMipCase& c = GetParam();
    m_device.coreType = c.coreType;
    m_device.autoMips = c.deviceMakesMips;
    TexturePtr target(new CpuTexture());
    target->SetAutoMips(true);
    auto* source = new CpuTexture();
    ASSERT_TRUE(source->Init2D(8, 8, c.sourceMips, c.format, RenderTexture::kUsageSystemMemory));
    ASSERT_TRUE(target->AttachSourceTexture(source));
    EXPECT_EQ(target->GetWidth(), 8u);
    EXPECT_EQ(target->GetFormat(), c.format);
    EXPECT_EQ((target->GetUsage() & RenderTexture::kUsageGenerateMips) != 0, c.expected);
    EXPECT_EQ(target->GetUsage() & RenderTexture::kUsageSystemMemory, 0u);
    EXPECT_TRUE(target->IsUploadPending());
}

INSTANTIATE_TEST_SUITE_P(RenderTexture, SourceAutoMips,
                         testing::Values(AutoMipCase{1, true, 0x31545844u, 1, true},  // Direct3D 9, DXT1
                                         AutoMipCase{5, true, 0x31545844u, 1, false}, // library, DXT1
                                         AutoMipCase{5, true, 21, 1, true},           // library, A8R8G8B8
                                         AutoMipCase{1, false, 21, 1, false},         // no automatic mips
                                         AutoMipCase{1, true, 21, 3, false}));        // source has its mips

} // namespace
