/*
 * Checks RenderTexture and the functions around it against a test device. The base fixture
 * installs the engine types and sets the device around each test, and its helpers build a record
 * as bytes and read it back through a MemoryArchive. The tests then follow the way of a texture:
 * serialize, drop top levels by the device's detail value, attach surfaces, build a source
 * texture. The movie tests add a fake movie behind a global opener and set the frame timer by
 * hand, so a decode depends on the stored time and not on how long the test runs.
 */
#include "engine/client/render/core/texture/RenderTexture.h"

#include "core/serialize/Archive.h"
#include "core/time/Clock.h"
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

// Textures are let go with Release and not with delete, so a TexturePtr owns one reference and
// gives up just that one.
struct TextureReleaser {
    void operator()(RenderTexture* t) const { t->Release(); }
};
using TexturePtr = std::unique_ptr<RenderTexture, TextureReleaser>;

class RenderTextureTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The initialiser of a function-local static runs once per process, so later tests skip
        // the installation.
        static const bool registered = InstallEngineTypesOnce();
        static_cast<void>(registered);
        SetSurfaceDevice(&m_device);
    }
    // m_device dies with the fixture, so the global pointer to it has to be cleared before that.
    void TearDown() override { SetSurfaceDevice(nullptr); }

    // A 2D texture record (header word as the type has it) with the given face-0 ids.
    static Bytes Record(std::uint8_t kind, const std::vector<std::uint32_t>& ids, std::uint8_t loadFlags = 0,
                        std::uint32_t movieId = 0, std::uint32_t frameRate = 15)
    {
        Bytes out = testsupport::HexBytes("0100000A");
        // The registry decides whether four more bytes stand before the body. A fixed layout here
        // would shift all later fields by four whenever the type says otherwise.
        if (DataTypeRegistry::HasHeaderWord(RenderTexture::kDataType)) out.insert(out.end(), {0, 0, 0, 0});
        // The count is a single byte, so ids can hold up to 255 entries; 256 would be written as
        // 0.
        out.insert(out.end(), {kind, static_cast<std::uint8_t>(ids.size()), loadFlags, 0, 0});
        // Low byte first: 0x41000001 goes out as 01 00 00 41.
        auto le = [&out](std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        };
        for (std::uint32_t id : ids)
            le(id);
        le(movieId);
        le(frameRate);
        return out;
    }
    // Hands the texture back even when the archive went into error. A test that expects a bad
    // record has to pass ok, as without it the failure passes silently.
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
    // Nine levels from 256 by 256 down to 1 by 1 hold 87381 pixels, at four bytes each 349524.
    EXPECT_EQ(TextureMemorySize(256, 256, 9, 21), 349524u);
    // At three bytes a pixel the levels are 4 by 2 (24 bytes), 2 by 1 (6) and 1 by 0. The halved
    // side is not held at one, so the third level adds nothing.
    EXPECT_EQ(TextureMemorySize(4, 2, 3, 20), 24u + 6u + 0u);
}

TEST(MipCountForSurface, stopsAtThreePixels)
{
    // The longer side sets the count: 256 halves down to 1 in nine levels, where 128 alone would
    // give eight. A side of 3 gives two levels, 3 and 1.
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
    // The first index is the level and the second the face; a 2D texture uses face 0.
    EXPECT_EQ(t->GetFullLevels()[1][0].surfaceId, 0x41000002u);
    EXPECT_EQ(t->GetMovieFrameRate(), 15u);
    MemoryArchive out;
    out.InitForWrite();
    // The same Serialize reads or writes depending on how the archive was set up, so comparing the
    // output with the input checks both directions against each other.
    t->Serialize(out);
    const BufferSlice written = out.GetWrittenSlice();
    EXPECT_BYTES_EQ(bytes, Bytes(written.GetData(), written.GetData() + written.GetLength()));
    // Kind 3 is not accepted, and the refusal shows as an archive error.
    Read(Record(3, {1}), &ok);
    EXPECT_FALSE(ok);
    Bytes shortTable = Record(2, {1, 2, 3});
    // Twelve bytes are the movie id, the frame rate and the last surface id. The count still says
    // three while two ids remain, so the reader runs out of data.
    shortTable.resize(shortTable.size() - 12);
    Read(shortTable, &ok);
    EXPECT_FALSE(ok);
}

// One row of the reduction table: detail and marker go to the device, ids and loadFlags into the
// record, and levelsLeft is the length of the level list afterwards.
struct ReductionCase {
    std::int32_t detail;
    std::vector<std::uint32_t> ids;
    std::uint8_t loadFlags;
    bool marker;
    std::size_t levelsLeft;
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second testing::Test
// base beside the one from the fixture.
class TextureReduction : public RenderTextureTest, public testing::WithParamInterface<ReductionCase> {};

TEST_P(TextureReduction, dropsTopLevelsByTheDetailOption)
{
    const ReductionCase& c = GetParam();
    m_device.detail = c.detail;
    m_device.marker = c.marker;
    TexturePtr t = Read(Record(2, c.ids, c.loadFlags));
    t->ReduceResolution();
    ASSERT_EQ(t->GetLevels().size(), c.levelsLeft);
    // Levels go from the front, so the smallest one has to survive: {1, 2, 3} cut to two levels
    // still ends in 3.
    EXPECT_EQ(t->GetLevels().back()[0].surfaceId, c.ids.back());
}

// The larger of two numbers is dropped: what the detail value asks for, and the repeats of the
// first id. Detail 3 asks for one, so {1, 1, 1, 2, 3} loses its two repeats, while {1, 1, 2, 3, 4}
// loses one. At least one level stays, as detail 0 with {1, 2, 3} shows. Load flag 1 switches the
// reduction off, and with the marker set detail 4 asks for nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextureReduction,
    testing::Values(ReductionCase{3, {1, 1, 1, 2, 3}, 0, false, 3}, // duplicates (2) exceed the one to drop
                    ReductionCase{3, {1, 1, 2, 3, 4}, 0, false, 4}, ReductionCase{0, {1}, 0, false, 1},
                    ReductionCase{0, {1, 2, 3}, 0, false, 1}, ReductionCase{4, {1, 2, 3}, 0, false, 2},
                    ReductionCase{4, {1, 2, 3}, 0, true, 3}, ReductionCase{0, {1, 2, 3}, 1, false, 3},
                    ReductionCase{9, {1, 2, 3}, 0, false, 3},
                    // A value that drops nothing keeps the full table, repeated top levels too.
                    ReductionCase{4, {1, 1, 1, 2, 3}, 0, true, 5}, ReductionCase{9, {1, 1, 2}, 0, false, 3}));

TEST_F(RenderTextureTest, describesItself)
{
    TexturePtr t(new RenderTexture());
    EXPECT_EQ(std::string(t->Describe().CStr()), "UNINITIALIZED");
    ASSERT_TRUE(t->Init2D(256, 256, 9, 21, 0));
    EXPECT_EQ(std::string(t->Describe().CStr()), "A8R8G8B8 256x256 (9 mips)");
    // Initialising the same object again replaces its earlier 2D state, and the description then
    // counts six faces.
    ASSERT_TRUE(t->InitCube(64, 7, 0x31545844, 0));
    EXPECT_EQ(std::string(t->Describe().CStr()), "DXT1 64x64x6 (7 mips)");
    // A render target in system memory is a combination Init2D refuses.
    EXPECT_FALSE(t->Init2D(4, 4, 1, 21, RenderTexture::kUsageRenderTarget | RenderTexture::kUsageSystemMemory));
    m_device.cube = false;
    EXPECT_FALSE(t->InitCube(64, 1, 21, 0));
}

TEST_F(RenderTextureTest, buildRefusesSurfacesOfDifferentFormats)
{
    // With the marker set, detail 4 drops no level, so both ids of the record stay and each gets a
    // surface below.
    m_device.detail = 4;
    m_device.marker = true;
    TexturePtr t = Read(Record(2, {0x41000001, 0x41000002}));
    t->ReduceResolution();
    SurfacePtr top = MakeSurface(4, 4, 21), next = MakeSurface(2, 2, 20);
    // The ids are set because the error text names both surfaces by id and format.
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
    // Marking a pixel of the second surface proves that level 1 was filled from it and not derived
    // from the top level.
    SetPixel32(*next, 1, 1, 0xCAFEF00D);
    t->AttachLevelSurface(0, 0, top.get());
    t->AttachLevelSurface(1, 0, next.get());
    ASSERT_TRUE(t->Build());
    // The source texture still belongs to t, so the test does not release it.
    auto* source = static_cast<CpuRenderTexture*>(t->GetSourceTexture());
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
    // The request comes back with a reference that the caller owns; the TexturePtr takes it over.
    TexturePtr texture(request.texture);
    EXPECT_EQ(Pixel32(*static_cast<CpuRenderTexture*>(texture.get())->levels[0], 3, 1), 0x11223344u);
    // Without a device the call fails and leaves the request's texture null, so there is nothing
    // to release.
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
    TexturePtr target(new CpuRenderTexture());
    // This has to come before the attach, because attaching the source is what settles the
    // target's usage bits.
    target->SetAutoMips(true);
    auto* source = new CpuRenderTexture();
    ASSERT_TRUE(source->Init2D(8, 8, c.sourceMips, c.format, RenderTexture::kUsageSystemMemory));
    ASSERT_TRUE(target->AttachSourceTexture(source));
    EXPECT_EQ(target->GetWidth(), 8u);
    EXPECT_EQ(target->GetFormat(), c.format);
    EXPECT_EQ((target->GetUsage() & RenderTexture::kUsageGenerateMips) != 0, c.expected);
    // The target takes size and format from its source, but not the system memory usage.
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

namespace {

// A movie of one colour per frame that reports a new frame while `frames` lasts.
class FakeMovie final : public MovieFrameSource {
public:
    // Counts without ever deleting, as the movie is a member of the fixture. The tests read refs
    // to see who still holds it.
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override { return --refs; }
    std::uint32_t Width() const override { return 4; }
    std::uint32_t Height() const override { return 2; }
    void DecodeFrame(Surface& target, bool paced, bool* copied) override
    {
        ++decodes;
        lastPaced = paced;
        lastFormat = target.GetFormat();
        *copied = frames > 0;
        if (frames == 0) return;
        --frames;
        // Counting up before painting makes the first frame 0xFF000001 and the second 0xFF000002,
        // so a pixel tells which frame it came from.
        ++colour;
        for (std::int32_t y = 0; y < 2; ++y)
            for (std::int32_t x = 0; x < 4; ++x)
                SetPixel32(target, x, y, colour);
    }
    // The fixture's own reference; a texture that opened the movie brings the count to 2.
    std::uint32_t refs = 1;
    int decodes = 0;
    int frames = 100;
    // Starts as true so that a later false can only come from a decode.
    bool lastPaced = true;
    std::uint32_t lastFormat = 0;
    std::uint32_t colour = 0xFF000000;
};

// The opener is a plain function without a context argument, so the movie and the log of calls
// have to be global.
FakeMovie* g_fakeMovie = nullptr;
std::vector<std::pair<DID, std::uint32_t>> g_movieOpens;

// Logs the call even when there is no movie to give. Otherwise the caller receives a reference of
// its own and has to release it.
MovieFrameSource* OpenFakeMovie(DID id, std::uint32_t flags)
{
    g_movieOpens.emplace_back(id, flags);
    if (g_fakeMovie != nullptr) g_fakeMovie->AddRef();
    return g_fakeMovie;
}

class MovieTexture : public RenderTextureTest {
protected:
    void SetUp() override
    {
        RenderTextureTest::SetUp();
        g_movieOpens.clear();
        g_fakeMovie = &m_movie;
        SetTextureMovieOpener(&OpenFakeMovie);
        FrameTimerSeconds.store(100.0);
    }
    // Textures are locals of the test bodies and are gone by now, so none still holds m_movie when
    // the fixture ends.
    void TearDown() override
    {
        SetTextureMovieOpener(nullptr);
        g_fakeMovie = nullptr;
        FrameTimerSeconds.store(0.0);
        RenderTextureTest::TearDown();
    }
    FakeMovie m_movie;
};

TEST_F(MovieTexture, aMovieRecordShouldOpenItsMovieWhenBuilt)
{
    bool ok = false;
    const Bytes bytes = Record(5, {}, 0, 0x22000001, 10);
    TexturePtr t = Read(bytes, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(t->GetMovieId(), 0x22000001u);
    EXPECT_EQ(t->GetMovieFrameRate(), 10u);
    MemoryArchive out;
    out.InitForWrite();
    t->Serialize(out);
    const BufferSlice written = out.GetWrittenSlice();
    EXPECT_BYTES_EQ(bytes, Bytes(written.GetData(), written.GetData() + written.GetLength()));

    ASSERT_TRUE(t->Build());
    ASSERT_EQ(g_movieOpens.size(), 1u);
    EXPECT_EQ(g_movieOpens[0], (std::pair<DID, std::uint32_t>(0x22000001, 14)));
    EXPECT_EQ(t->GetWidth(), 4u);
    EXPECT_EQ(t->GetHeight(), 2u);
    EXPECT_EQ(m_movie.refs, 2u);
    // A second build lets the first movie go before opening again.
    ASSERT_TRUE(t->Build());
    // A build that kept the first movie's reference would leave 3 here.
    EXPECT_EQ(m_movie.refs, 2u);
    t.reset();
    EXPECT_EQ(m_movie.refs, 1u);
}

TEST_F(MovieTexture, aMovieThatCannotOpenShouldFailTheBuild)
{
    // Two ways to fail: an opener that returns null, and further down no opener at all.
    g_fakeMovie = nullptr;
    EXPECT_FALSE(Read(Record(5, {}, 0, 0x22000001))->Build());
    SetTextureMovieOpener(nullptr);
    EXPECT_FALSE(Read(Record(5, {}, 0, 0x22000001))->Build());
    // A texture that was never built has no movie, and asking it for a frame gives null.
    EXPECT_EQ(Read(Record(5, {}, 0, 0x22000001))->UpdateMovieFrame(), nullptr);
}

TEST_F(MovieTexture, framesShouldArriveAtTheTexturesFrameRate)
{
    TexturePtr t = Read(Record(5, {}, 0, 0x22000001, 10));
    ASSERT_TRUE(t->Build());
    // The first use decodes at once, even before a frame interval passed.
    auto* display = dynamic_cast<CpuRenderTexture*>(t->UpdateMovieFrame());
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(m_movie.decodes, 1);
    // The movie is told not to pace itself, as the texture decides by the frame timer when to
    // decode.
    EXPECT_FALSE(m_movie.lastPaced);
    EXPECT_EQ(m_movie.lastFormat, m_device.PreferredColourAlphaFormat());
    EXPECT_EQ(display->GetUsage(), RenderTexture::kUsageGenerateMips | RenderTexture::kUsageDynamic);
    EXPECT_EQ(display->GetWidth(), 4u);
    EXPECT_EQ(Pixel32(*display->levels[0], 3, 1), 0xFF000001u);

    FrameTimerSeconds.store(100.1); // exactly one interval: not yet
    EXPECT_EQ(t->UpdateMovieFrame(), display);
    EXPECT_EQ(m_movie.decodes, 1);
    // Ten frames a second make an interval of 0.1 seconds; 0.2 have passed since the first decode,
    // so the second one is due.
    FrameTimerSeconds.store(100.2);
    EXPECT_EQ(t->UpdateMovieFrame(), display);
    EXPECT_EQ(m_movie.decodes, 2);
    EXPECT_EQ(Pixel32(*display->levels[0], 0, 0), 0xFF000002u);

    // A decode without a new frame leaves the display texture as it was.
    m_movie.frames = 0;
    FrameTimerSeconds.store(100.4);
    EXPECT_EQ(t->UpdateMovieFrame(), display);
    EXPECT_EQ(m_movie.decodes, 3);
    // Three decodes but two copies: the one that brought no frame caused no upload.
    EXPECT_EQ(display->copies, 2);
    EXPECT_EQ(Pixel32(*display->levels[0], 0, 0), 0xFF000002u);
}

TEST_F(MovieTexture, theDisplayTextureShouldAskOnlyForWhatTheDeviceOffers)
{
    m_device.autoMips = false;
    m_device.dynamicTextures = false;
    TexturePtr t = Read(Record(5, {}, 0, 0x22000001));
    ASSERT_TRUE(t->Build());
    RenderTexture* display = t->UpdateMovieFrame();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->GetUsage(), 0u);
    // Until a frame arrives there is nothing to show.
    TexturePtr empty = Read(Record(5, {}, 0, 0x22000001));
    // Both textures share m_movie, so its frames run out only after the first texture has shown
    // one.
    m_movie.frames = 0;
    ASSERT_TRUE(empty->Build());
    EXPECT_EQ(empty->UpdateMovieFrame(), nullptr);
}

} // namespace
