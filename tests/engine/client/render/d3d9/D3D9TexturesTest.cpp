/*
 * Checks the D3D9 textures and surfaces on the null runtime, from creation and locking to uploads,
 * eviction, screenshots and movies. Pixels are written into surfaces or system-memory textures,
 * reach a video texture through UpdateTexture, and are read back from the null device. Asking for
 * the bindable texture is what creates or refills a missing device object. The tests judge results
 * by return codes, logged calls, memory statistics and pixels. The resource clock, movie opener
 * and deferred-upload switch are shared by the whole process, so a test that changes one puts it
 * back at its end.
 */
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "../RenderTestSupport.h"
#include "engine/client/render/core/GraphicsMemoryStats.h"
#include "engine/client/render/core/GraphicsResource.h"
#include "engine/client/render/core/texture/TextureTypes.h"
#include "engine/client/render/d3d9/D3D9Textures.h"
#include "core/serialize/Archive.h"
#include "engine/shared/database/DataTypeRegistry.h"

using namespace rendertest;
using namespace platform::d9;

namespace d3d9texturestest {

// Releases a database-style object at the end of a scope.
struct D3D9Releaser {
    // One deleter serves textures and surfaces alike. The objects are reference counted, so it
    // gives back one reference instead of deleting.
    template <class T> void operator()(T* object) const
    {
        if (object != nullptr) object->Release();
    }
};
using D3D9TexturePtr = std::unique_ptr<D3D9Texture, D3D9Releaser>;
using D3D9SurfacePtr = std::unique_ptr<Surface, D3D9Releaser>;

// Four bytes per pixel, which the offsets, pitches and byte counts in these tests rely on.
constexpr std::uint32_t kA8R8G8B8 = 21;

} // namespace d3d9texturestest
using namespace d3d9texturestest;

// The engine on the null runtime with the device's own texture classes and the surface
// services answered by the device.
class TexturesFixture : public RenderFixture {
protected:
    void SetUp() override
    {
        // The factory and the surface services are set before the engine starts, so that whatever
        // the start creates already goes through them. The statistics and the log are cleared
        // afterwards, so that they cover only what the test itself does.
        GetRenderResourceFactories().createTexture = nullptr;
        SetSurfaceDevice(&services);
        ASSERT_TRUE(StartEngine());
        device = GetCurrentD3D9Device();
        ASSERT_NE(device, nullptr);
        GraphicsMemoryStats::Clear();
        ClearCallLog();
    }
    // The services object is a member of the fixture, so the global pointer to it has to be
    // cleared before the fixture goes away.
    void TearDown() override { SetSurfaceDevice(nullptr); }

    // Only describes the texture. The device object comes later, from CreateDeviceObject or the
    // first bind, so a test can inspect or provoke that step.
    D3D9TexturePtr MakeTexture(std::uint32_t width, std::uint32_t height, std::uint32_t mips, std::uint32_t usage,
                               std::uint32_t format = kA8R8G8B8)
    {
        D3D9TexturePtr texture(static_cast<D3D9Texture*>(device->CreateTexture()));
        // EXPECT is used because a fatal ASSERT can only return from a function without a result.
        EXPECT_TRUE(texture->Init2D(width, height, mips, format, usage));
        return texture;
    }
    // The returned pointer owns the reference handed out by GetSurfaceLevel. If that call fails,
    // the pointer stays null and the test can check for it.
    D3D9SurfacePtr Level(RenderTexture& texture, std::uint32_t level, std::uint32_t face = 0)
    {
        Surface* surface = nullptr;
        EXPECT_EQ(texture.GetSurfaceLevel(face, level, &surface), S_OK);
        return D3D9SurfacePtr(surface);
    }
    // Writes a 32-bit pixel through the surface's lock.
    static void Poke(Surface& surface, std::int32_t x, std::int32_t y, std::uint32_t value)
    {
        std::int32_t pitch = 0;
        std::uint8_t* bits = nullptr;
        ASSERT_TRUE(surface.Lock(nullptr, 0, &pitch, &bits));
        // Rows are stepped by the pitch the lock reports and not by the width, because rows may be
        // padded. In an 8 pixel wide texture with a pitch of 32, pixel (3, 2) lies at 2 * 32 + 3 *
        // 4 = 76 bytes.
        std::memcpy(bits + y * pitch + x * 4, &value, 4);
        surface.Unlock();
    }
    static std::uint32_t Peek(Surface& surface, std::int32_t x, std::int32_t y)
    {
        std::int32_t pitch = 0;
        std::uint8_t* bits = nullptr;
        std::uint32_t value = 0;
        // A failed lock returns a marker value that no test expects, so the comparison in the
        // caller fails visibly.
        if (!surface.Lock(nullptr, Surface::kLockReadOnly, &pitch, &bits)) return 0xDEADBEEF;
        std::memcpy(&value, bits + y * pitch + x * 4, 4);
        surface.Unlock();
        return value;
    }

    RenderDeviceSurfaceServices services;
    RenderDeviceD3D9* device = nullptr;
};

TEST_F(TexturesFixture, aTextureShouldBeCreatedInThePoolAndCategoryOfItsUsage)
{
    D3D9TexturePtr video = MakeTexture(64, 64, 1, 0);
    D3D9TexturePtr system = MakeTexture(64, 64, 1, RenderTexture::kUsageSystemMemory);
    ASSERT_EQ(video->CreateDeviceObject(), S_OK);
    ASSERT_EQ(system->CreateDeviceObject(), S_OK);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(video->GetTexture2D()->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
    ASSERT_EQ(system->GetTexture2D()->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Pool, D3DPOOL_SYSTEMMEM);
    // Both textures take 64 * 64 * 4 = 16384 bytes. If one were booked under the wrong category,
    // one counter would show 32768 and the other 0.
    EXPECT_EQ(GraphicsMemoryStats::Get(GraphicsMemoryStats::VideoTextures).current, 64u * 64 * 4);
    EXPECT_EQ(GraphicsMemoryStats::Get(GraphicsMemoryStats::SystemTextures).current, 64u * 64 * 4);
    EXPECT_EQ(video->GetVideoBytes(), 64u * 64 * 4);
    EXPECT_EQ(system->GetSystemBytes(), 64u * 64 * 4);
    // Releasing the device object must take its bytes out of the statistics and out of the
    // texture's own count, while the texture itself lives on.
    video->ReleaseDeviceObject();
    EXPECT_FALSE(video->HasDeviceObject());
    EXPECT_EQ(GraphicsMemoryStats::Get(GraphicsMemoryStats::VideoTextures).current, 0u);
    EXPECT_EQ(video->GetVideoBytes(), 0u);
}

TEST_F(TexturesFixture, automaticMipsOnCapableHardwareShouldMakeOneLevel)
{
    ASSERT_TRUE(device->Features().autoMipMaps);
    // Seven levels are requested, but with generated mips the texture keeps one level of its own
    // and corrects its mip count to match.
    D3D9TexturePtr texture = MakeTexture(64, 64, 7, RenderTexture::kUsageGenerateMips);
    ASSERT_EQ(texture->CreateDeviceObject(), S_OK);
    EXPECT_EQ(texture->GetMips(), 1u);
    EXPECT_EQ(texture->GetTexture2D()->GetLevelCount(), 1u);
}

TEST_F(TexturesFixture, creationShouldRefuseWhatCannotBeMade)
{
    // Zero levels, usage 0x10 and an array of three are all accepted when the texture is
    // described. The refusal comes only when the device object is made.
    EXPECT_EQ(MakeTexture(16, 16, 0, 0)->CreateDeviceObject(), E_FAIL);
    EXPECT_EQ(MakeTexture(16, 16, 1, 0x10)->CreateDeviceObject(), E_FAIL);
    D3D9TexturePtr array(static_cast<D3D9Texture*>(device->CreateTexture()));
    ASSERT_TRUE(array->InitArray(16, 16, 3, 1, kA8R8G8B8, 0));
    EXPECT_EQ(array->CreateDeviceObject(), E_FAIL);
}

TEST_F(TexturesFixture, outOfVideoMemoryWithNothingToFreeShouldFailAndTheNextUseRetry)
{
    D3D9TexturePtr texture = MakeTexture(32, 32, 1, 0);
    // One injected fault is used up by the first attempt. The failure must leave no half-made
    // object behind, so that the second attempt starts clean and succeeds.
    GetNullFaults().outOfVideoMemory = 1;
    EXPECT_EQ(texture->CreateDeviceObject(), E_FAIL);
    EXPECT_FALSE(texture->HasDeviceObject());
    EXPECT_EQ(texture->CreateDeviceObject(), S_OK);
}

// The destination is always 16 by 16 with two levels. Each failing row changes a single property
// of the accepted first row, so a wrong result points to one rule.
struct CopyCase {
    const char* name;
    std::uint32_t sourceUsage, destUsage;
    std::uint32_t sourceWidth, sourceMips;
    HRESULT expected;
};

class TextureCopy : public TexturesFixture, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(TextureCopy, shouldNeedASystemSourceOfTheSameShape)
{
    const CopyCase& c = GetParam();
    D3D9TexturePtr source = MakeTexture(c.sourceWidth, 16, c.sourceMips, c.sourceUsage);
    D3D9TexturePtr dest = MakeTexture(16, 16, 2, c.destUsage);
    ASSERT_EQ(source->CreateDeviceObject(), S_OK);
    ASSERT_EQ(dest->CreateDeviceObject(), S_OK);
    ClearCallLog();
    EXPECT_EQ(dest->CopyFrom(*source), c.expected);
    // A refused copy has to be stopped before it reaches the device, so no UpdateTexture call may
    // appear.
    EXPECT_EQ(CallsNamed("UpdateTexture").size(), c.expected == S_OK ? 1u : 0u);
}

// In these rows usage 2 marks a system-memory texture and 0 a video one. The names become part of
// the test names, so they have to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(D3D9Textures, TextureCopy,
                         ::testing::Values(CopyCase{"systemIntoVideo", 2, 0, 16, 2, S_OK},
                                           CopyCase{"videoSource", 0, 0, 16, 2, E_INVALIDARG},
                                           CopyCase{"systemDestination", 2, 2, 16, 2, E_INVALIDARG},
                                           CopyCase{"otherWidth", 2, 0, 32, 2, E_INVALIDARG},
                                           CopyCase{"otherMips", 2, 0, 16, 1, E_INVALIDARG}),
                         [](const ::testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

TEST_F(TexturesFixture, levelSurfacesShouldExistOnlyForValidFacesAndLevels)
{
    D3D9TexturePtr flat = MakeTexture(16, 16, 2, RenderTexture::kUsageSystemMemory);
    D3D9TexturePtr cube(static_cast<D3D9Texture*>(device->CreateTexture()));
    ASSERT_TRUE(cube->InitCube(16, 1, kA8R8G8B8, RenderTexture::kUsageSystemMemory));
    Surface* surface = nullptr;
    // Each refused request is one past the last valid value: face 1 of a flat texture, level 2 of
    // two levels, face 6 of a cube.
    EXPECT_EQ(flat->GetSurfaceLevel(1, 0, &surface), E_FAIL);
    EXPECT_EQ(flat->GetSurfaceLevel(0, 2, &surface), E_FAIL);
    EXPECT_EQ(cube->GetSurfaceLevel(6, 0, &surface), E_FAIL);
    EXPECT_EQ(surface, nullptr);
    D3D9SurfacePtr level1 = Level(*flat, 1);
    ASSERT_NE(level1, nullptr);
    // Each level halves the one above it, so level 1 of a 16 pixel texture is 8 wide. It holds no
    // CPU copy, because its pixels are those of the texture.
    EXPECT_EQ(level1->GetWidth(), 8u);
    EXPECT_FALSE(level1->HasCpuCopy());
    D3D9SurfacePtr face5 = Level(*cube, 0, 5);
    ASSERT_NE(face5, nullptr);
    EXPECT_EQ(face5->GetWidth(), 16u);
}

TEST_F(TexturesFixture, aLevelSurfaceShouldLockTheTexturesPixels)
{
    D3D9TexturePtr texture = MakeTexture(8, 8, 1, RenderTexture::kUsageSystemMemory);
    D3D9SurfacePtr level = Level(*texture, 0);
    Poke(*level, 3, 2, 0xFF102030u);
    EXPECT_TRUE(level->IsModified());
    // A second surface object for the same level sees the pixel, so the write went into the
    // texture and not into memory of the first surface.
    D3D9SurfacePtr again = Level(*texture, 0);
    EXPECT_EQ(Peek(*again, 3, 2), 0xFF102030u);
    // Only one lock at a time; a failed lock leaves the surface unlocked.
    std::int32_t pitch = 0;
    std::uint8_t* bits = nullptr;
    ASSERT_TRUE(again->Lock(nullptr, 0, &pitch, &bits));
    // Eight pixels of four bytes give 32. The second lock below must be refused without disturbing
    // the first, which is then ended by a single Unlock.
    EXPECT_EQ(pitch, 32);
    EXPECT_FALSE(again->Lock(nullptr, 0, &pitch, &bits));
    again->Unlock();
}

TEST_F(TexturesFixture, aSourceTextureShouldUploadOnceIntoTheDeviceTexture)
{
    D3D9TexturePtr target(static_cast<D3D9Texture*>(device->CreateTexture()));
    D3D9TexturePtr source = MakeTexture(8, 8, 1, RenderTexture::kUsageSystemMemory);
    Poke(*Level(*source, 0), 0, 0, 0x80402010u);
    // This extra reference is for the target, since the smart pointer still gives back its own at
    // the end of the test.
    source->AddRef();
    ASSERT_TRUE(target->AttachSourceTexture(source.get()));
    // The target was never initialised. It takes its shape from the source but drops the
    // system-memory flag, so that its own device object can be drawn with.
    EXPECT_EQ(target->GetWidth(), 8u);
    EXPECT_EQ(target->GetUsage() & RenderTexture::kUsageSystemMemory, 0u);
    EXPECT_TRUE(target->HasPendingUploadFromSource());
    ClearCallLog();
    ASSERT_NE(target->GetBindableTexture(), nullptr);
    // The first call uploads and the second must find nothing pending, which leaves a single
    // UpdateTexture in the log.
    ASSERT_NE(target->GetBindableTexture(), nullptr);
    EXPECT_EQ(CallsNamed("UpdateTexture").size(), 1u);
    EXPECT_FALSE(target->IsUploadPending());
    CpuSurfaceView view;
    // The pixel is read from the device's own surface, so the check covers the uploaded data and
    // not the source. GetSurfaceLevel adds a reference, hence the Release at the end.
    IDirect3DSurface9* level0 = nullptr;
    ASSERT_EQ(target->GetTexture2D()->GetSurfaceLevel(0, &level0), D3D_OK);
    ASSERT_TRUE(GetCpuSurfaceView(level0, &view));
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, view.bits, 4);
    EXPECT_EQ(pixel, 0x80402010u);
    level0->Release();
}

TEST_F(TexturesFixture, deviceLossShouldDropVideoTexturesAndKeepSystemOnes)
{
    D3D9TexturePtr video = MakeTexture(16, 16, 1, 0);
    D3D9TexturePtr system = MakeTexture(16, 16, 1, RenderTexture::kUsageSystemMemory);
    ASSERT_EQ(video->CreateDeviceObject(), S_OK);
    ASSERT_EQ(system->CreateDeviceObject(), S_OK);
    ReleaseAllResources(false, true);
    EXPECT_FALSE(video->HasDeviceObject());
    // The flag records that the pixels went with the device object. Restore makes a new object and
    // clears it.
    EXPECT_TRUE(video->contentsLost);
    EXPECT_TRUE(system->HasDeviceObject());
    EXPECT_TRUE(video->Restore(0));
    EXPECT_TRUE(video->HasDeviceObject());
    EXPECT_FALSE(video->contentsLost);
}

namespace d3d9texturestest {
// Time is set by hand so that textures can age without waiting. It is a global because the clock
// is installed as a plain function pointer, which cannot carry state.
double g_resourceClock = 0.0;
double ResourceClockOfTest()
{
    return g_resourceClock;
}
} // namespace d3d9texturestest

// The resource manager takes textures unused for a while to free video memory; one the device
// binds for drawing every frame is in use and must keep its pixels (a bound texture that kept
// its creation stamp was taken a few seconds after start, and everything it coloured drew black).
TEST_F(TexturesFixture, aTextureBoundForDrawingShouldNotBeTakenForAnIdleOne)
{
    // The clock is set to zero before the textures exist, so that neither starts with a stamp from
    // an earlier test.
    g_resourceClock = 0.0;
    SetGraphicsResourceClockForTesting(&ResourceClockOfTest);
    D3D9TexturePtr drawn = MakeTexture(16, 16, 1, 0);
    D3D9TexturePtr idle = MakeTexture(16, 16, 1, 0);
    ASSERT_EQ(drawn->CreateDeviceObject(), S_OK);
    ASSERT_EQ(idle->CreateDeviceObject(), S_OK);
    // Twenty seconds pass in steps of one. The drawn texture is bound just before each pass of the
    // manager, so its last use is always fresh, while the idle one ages from 0 until it is taken.
    for (double now = 1.0; now <= 20.0; now += 1.0) {
        g_resourceClock = now;
        ASSERT_NE(drawn->GetBindableTexture(), nullptr);
        bool limitReached = false;
        ThrashVideoMemory(5.0, 32, 0x7FFFFFFF, limitReached);
    }
    EXPECT_TRUE(drawn->HasDeviceObject());
    EXPECT_FALSE(drawn->contentsLost);
    EXPECT_FALSE(idle->HasDeviceObject());
    EXPECT_TRUE(idle->contentsLost);
    SetGraphicsResourceClockForTesting(nullptr);
}

namespace d3d9texturestest {
// The first pixel of the device texture's level 0 (0xDEADBEEF when it cannot be read).
std::uint32_t FirstDevicePixel(D3D9Texture& texture)
{
    IDirect3DSurface9* level0 = nullptr;
    // The null check comes first, because a texture without a device object has nothing to ask for
    // a level.
    if (texture.GetTexture2D() == nullptr || texture.GetTexture2D()->GetSurfaceLevel(0, &level0) != D3D_OK)
        return 0xDEADBEEF;
    CpuSurfaceView view;
    std::uint32_t pixel = 0xDEADBEEF;
    // The pixel is copied before the surface is released, since the view points into that surface.
    if (GetCpuSurfaceView(level0, &view)) std::memcpy(&pixel, view.bits, 4);
    level0->Release();
    return pixel;
}
} // namespace d3d9texturestest

// When the resource manager takes a texture's device object (the texture was out of sight a
// while), the next use fills a new one: from the source the texture kept, or, for a texture of
// the data archives that let its source go after the first upload, built again from its
// surfaces. Either way it must come back with its pixels, not empty.
TEST_F(TexturesFixture, aTextureTheResourceManagerTookShouldComeBackWithItsPixels)
{
    const bool deferred = DeferredUploadSwitch();
    SetGraphicsResourceClockForTesting(&ResourceClockOfTest);
    // Both ways of refilling run through the same steps, and the switch below decides which one
    // the texture uses.
    for (const bool keepSource : {true, false}) {
        SCOPED_TRACE(keepSource ? "the source kept" : "the source let go");
        DeferredUploadSwitch() = keepSource;
        g_resourceClock = 0.0;
        // The stored record of a 2D texture of one level, its surface named by id.
        std::vector<std::uint8_t> record = {0x0A, 0x00, 0x00, 0x01};
        // Some data types carry one more header word. The record has to follow the registry, or
        // the fields after it would be read four bytes off.
        if (DataTypeRegistry::HasHeaderWord(RenderTexture::kDataType)) record.insert(record.end(), {0, 0, 0, 0});
        record.insert(record.end(), {2, 1, 0, 0, 0, 0x01, 0x00, 0x00, 0x41, 0, 0, 0, 0, 15, 0, 0, 0});
        D3D9TexturePtr texture(static_cast<D3D9Texture*>(device->CreateTexture()));
        MemoryArchive archive;
        archive.InitForRead(BufferSlice(record.data(), static_cast<std::uint32_t>(record.size())));
        texture->Serialize(archive);
        ASSERT_FALSE(archive.IsInError());
        texture->ReduceResolution();
        D3D9SurfacePtr surface(services.CreateSurface());
        ASSERT_TRUE(surface->Init(8, 8, kA8R8G8B8, 0));
        Poke(*surface, 0, 0, 0x80402010u);
        ASSERT_TRUE(texture->AttachLevelSurface(0, 0, surface.get()));
        ASSERT_TRUE(texture->Build());
        ASSERT_NE(texture->GetBindableTexture(), nullptr);
        // After the first bind the source is still there only in the deferred case. This makes
        // sure that each round really tests the path it names.
        EXPECT_EQ(texture->GetSourceTexture() != nullptr, keepSource);
        EXPECT_EQ(FirstDevicePixel(*texture), 0x80402010u);

        // The texture was last used at time 0, so at 30 it counts as idle and the next pass takes
        // its device object.
        g_resourceClock = 30.0;
        bool limitReached = false;
        ThrashVideoMemory(5.0, 32, 0x7FFFFFFF, limitReached);
        ASSERT_FALSE(texture->HasDeviceObject());
        // A texture of the archives let its surfaces go too; the database hands them back when
        // the texture asks (here the test, which holds no database, does).
        if (!keepSource) {
            ASSERT_TRUE(texture->AttachLevelSurface(0, 0, surface.get()));
        }
        // Binding is the only trigger here. It has to notice the missing object, make a new one
        // and fill it before returning.
        ASSERT_NE(texture->GetBindableTexture(), nullptr);
        EXPECT_EQ(FirstDevicePixel(*texture), 0x80402010u) << "the texture came back empty";
    }
    DeferredUploadSwitch() = deferred;
    SetGraphicsResourceClockForTesting(nullptr);
}

TEST_F(TexturesFixture, releasingATextureShouldForgetItsStageBindings)
{
    D3D9TexturePtr texture = MakeTexture(16, 16, 1, 0);
    ASSERT_TRUE(device->StateCache().SetTexture(0, texture.get()));
    ASSERT_NE(GetNullDeviceState(device->GetDevice())->textures[0], 0u);
    // The cache compares against what it last bound. If it kept the released texture, a new object
    // at the same address could look already bound and would never be sent.
    texture->ReleaseDeviceObject();
    ClearCallLog();
    // The cache entry was cleared without a send, so binding a new texture sends again.
    D3D9TexturePtr other = MakeTexture(16, 16, 1, 0);
    ASSERT_TRUE(device->StateCache().SetTexture(0, other.get()));
    EXPECT_EQ(CallsNamed("SetTexture").size(), 1u);
}

struct StretchCase {
    std::uint32_t destWidth;
    std::uint32_t expected; // pixel 0 of the copy of alternating black and white columns
};

class SurfaceCopyFilter : public TexturesFixture, public ::testing::WithParamInterface<StretchCase> {};

// Equal sizes copy without a filter; a smaller destination is filtered (the two columns
// average to grey) instead of sampling one of them.
TEST_P(SurfaceCopyFilter, shouldFilterOnlyWhenTheSizesDiffer)
{
    auto* from = static_cast<Surface*>(device->CreateSurface());
    auto* to = static_cast<Surface*>(device->CreateSurface());
    // These own the references, while the raw pointers are only used for the calls.
    D3D9SurfacePtr hold1(from), hold2(to);
    ASSERT_TRUE(from->Init(256, 256, kA8R8G8B8, Surface::kUsageHardwareOnly));
    ASSERT_TRUE(to->Init(GetParam().destWidth, GetParam().destWidth, kA8R8G8B8, Surface::kUsageHardwareOnly));
    std::int32_t pitch = 0;
    std::uint8_t* bits = nullptr;
    ASSERT_TRUE(from->Lock(nullptr, 0, &pitch, &bits));
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // Even columns are black and odd ones white. Halving the width puts one of each under
            // every destination pixel, so a filtered copy gives about (0 + 255) / 2 = 127.5, close
            // to 0x80. Sampling a single column would give 0 or 255.
            const std::uint32_t value = x % 2 == 0 ? 0xFF000000u : 0xFFFFFFFFu;
            std::memcpy(bits + y * pitch + x * 4, &value, 4);
        }
    from->Unlock();
    ASSERT_TRUE(to->CopyFrom(*from));
    EXPECT_TRUE(to->IsModified());
    // Column 4 is even, so a copy of equal size must show pure black here.
    const std::uint32_t pixel = Peek(*to, 4, 4);
    // 0x80 stands for one grey channel and selects the tolerant comparison, because rounding may
    // differ by a step or two. An unfiltered copy has to match exactly.
    if (GetParam().expected == 0x80u)
        EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 0x80, 2);
    else
        EXPECT_EQ(pixel, 0xFF000000u);
}

INSTANTIATE_TEST_SUITE_P(D3D9Textures, SurfaceCopyFilter,
                         ::testing::Values(StretchCase{256, 0xFF000000u}, StretchCase{128, 0x80u}));

TEST_F(TexturesFixture, aRenderTargetTextureShouldBeBoundAndReadBack)
{
    D3D9TexturePtr target = MakeTexture(32, 32, 1, RenderTexture::kUsageRenderTarget);
    D3D9TexturePtr copy = MakeTexture(32, 32, 1, RenderTexture::kUsageSystemMemory);
    D3D9SurfacePtr level = Level(*target, 0);
    ASSERT_NE(level, nullptr);
    ClearCallLog();
    ASSERT_TRUE(device->SetRenderTargets(level.get(), nullptr, nullptr));
    const auto sets = CallsNamed("SetRenderTarget");
    ASSERT_EQ(sets.size(), 1u);
    // A null surface is logged as 0, so any other value shows that the level's real surface was
    // bound.
    EXPECT_NE(sets[0], "SetRenderTarget(0, 0)");
    device->Clear(1, {1.0f, 0.0f, 0.0f, 1.0f}, 1.0f, 0, true, false);
    ASSERT_EQ(device->ReadBackTexture(*target, *copy), S_OK);
    // Clearing to red and reading back into system memory must give red in bits 16 to 23. The mask
    // leaves alpha out of the comparison.
    EXPECT_EQ(Peek(*Level(*copy, 0), 5, 5) & 0x00FFFFFFu, 0x00FF0000u);
    // A video-memory destination cannot receive render-target data.
    D3D9TexturePtr video = MakeTexture(32, 32, 1, 0);
    EXPECT_EQ(device->ReadBackTexture(*target, *video), E_FAIL);
}

TEST_F(TexturesFixture, stretchTextureRegionShouldCopyLevelZeroWithoutFilter)
{
    D3D9TexturePtr a = MakeTexture(32, 32, 1, RenderTexture::kUsageRenderTarget);
    D3D9TexturePtr b = MakeTexture(16, 16, 1, RenderTexture::kUsageRenderTarget);
    ClearCallLog();
    EXPECT_EQ(device->StretchTextureRegion(*a, *b), S_OK);
    const auto calls = CallsNamed("StretchRect");
    ASSERT_EQ(calls.size(), 1u);
    // The filter is the last argument of StretchRect, so the text after the last space is enough
    // to check it. It must be 0 even though the sizes differ, unlike in the surface copy above.
    EXPECT_EQ(calls[0].substr(calls[0].rfind(' ')), " 0)");
}

TEST_F(TexturesFixture, aDepthTargetSurfaceShouldUseTheDevicesDepthFormat)
{
    auto* depth = static_cast<Surface*>(device->CreateSurface());
    D3D9SurfacePtr hold(depth);
    // A width of zero is refused, and the same object must still be usable for the valid request
    // that follows.
    EXPECT_FALSE(depth->InitRenderTarget(0, 16, false));
    ASSERT_TRUE(depth->InitRenderTarget(64, 32, false));
    EXPECT_EQ(depth->GetFormat(), device->Capabilities().depthFormat);
    EXPECT_NE(depth->GetUsage() & Surface::kUsageRenderTarget, 0u);
    EXPECT_EQ(GraphicsMemoryStats::Get(GraphicsMemoryStats::TargetSurfaces).current, depth->GetByteSize());
    ClearCallLog();
    ASSERT_TRUE(device->SetRenderTargets(device->GetBackBuffer(), nullptr, depth));
    // at() throws when no such call was logged, so a missing bind fails the test instead of
    // reading past the end of the list.
    EXPECT_NE(CallsNamed("SetDepthStencilSurface").at(0), "SetDepthStencilSurface(0)");
}

TEST_F(TexturesFixture, aWindowedScreenshotShouldCopyTheBackBuffer)
{
    D3D9SurfacePtr shot(device->CaptureScreen());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->GetWidth(), 800u);
    EXPECT_EQ(shot->GetHeight(), 600u);
    // In a window the picture comes from the back buffer. The front buffer would hold the whole
    // desktop and not just this window.
    EXPECT_EQ(CallsNamed("GetRenderTargetData").size(), 1u);
    EXPECT_TRUE(CallsNamed("GetFrontBufferData").empty());
}

// Replaces the base setup instead of extending it, because the engine has to start in full-screen
// mode from the beginning. The two hooks are therefore repeated here, and the inherited TearDown
// still clears the services.
class FullScreenTextures : public TexturesFixture {
protected:
    void SetUp() override
    {
        GetRenderResourceFactories().createTexture = nullptr;
        SetSurfaceDevice(&services);
        RenderDisplaySettings settings = Windowed(1024, 768);
        settings.fullScreen = true;
        settings.bitsPerPixel = 32;
        settings.refreshRate = 60;
        ASSERT_TRUE(StartEngine(settings, false));
        device = GetCurrentD3D9Device();
        ClearCallLog();
    }
};

TEST_F(FullScreenTextures, aScreenshotShouldComeFromTheFrontBufferAtTheDisplayModeSize)
{
    D3D9SurfacePtr shot(device->CaptureScreen());
    ASSERT_NE(shot, nullptr);
    // The expected size is taken from the adapter's display mode and not from the 1024 by 768
    // requested above, because front buffer data always covers the whole display.
    D3DDISPLAYMODE mode = GetNullConfig().adapters[0].desktopMode;
    EXPECT_EQ(shot->GetWidth(), mode.Width);
    EXPECT_EQ(shot->GetHeight(), mode.Height);
    EXPECT_EQ(shot->GetFormat(), static_cast<std::uint32_t>(D3DFMT_A8R8G8B8));
    EXPECT_EQ(CallsNamed("GetFrontBufferData").size(), 1u);
}

TEST_F(FullScreenTextures, aLostDeviceShouldGiveNoScreenshotAndBeMarked)
{
    // Queues one failure for the next front buffer read. The capture must then return nothing and
    // leave the device marked as lost, so that the loss is not noticed only at the next frame.
    GetNullFaults().frontBuffer.push_back(D3DERR_DEVICELOST);
    EXPECT_EQ(device->CaptureScreen(), nullptr);
    EXPECT_TRUE(device->IsDeviceLost());
}

TEST_F(TexturesFixture, theSurfaceServicesShouldAnswerFromTheDevice)
{
    EXPECT_TRUE(services.HasGraphicsCore());
    EXPECT_EQ(services.GraphicsCoreType(), 1);
    EXPECT_EQ(services.BackBufferFormat(), device->Capabilities().renderTargetFormat);
    EXPECT_EQ(services.PreferredColourAlphaFormat(), device->Capabilities().translucentFormat);
    EXPECT_EQ(services.PreferredAlphaFormat(), device->Capabilities().alphaFormat);
    EXPECT_TRUE(services.SupportsAutoMips());
    D3D9SurfacePtr surface(services.CreateSurface());
    // The services return base class pointers, so a cast at run time is needed to see which class
    // was really made.
    EXPECT_NE(dynamic_cast<D3D9Surface*>(surface.get()), nullptr);
    std::unique_ptr<RenderTexture, D3D9Releaser> texture(services.CreateTexture());
    EXPECT_NE(dynamic_cast<D3D9Texture*>(texture.get()), nullptr);
}

namespace d3d9texturestest {

// A movie of 8×4 pixels whose every frame is new.
class ColourMovie final : public MovieFrameSource {
public:
    // The movie lives on the test's stack, so Release only counts and never deletes. The count
    // starts at 1 for the test itself, which lets the end of the test detect a leaked reference.
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override { return --refs; }
    std::uint32_t Width() const override { return 8; }
    std::uint32_t Height() const override { return 4; }
    void DecodeFrame(Surface& target, bool, bool* copied) override
    {
        std::int32_t pitch = 0;
        std::uint8_t* bits = nullptr;
        *copied = target.Lock(nullptr, 0, &pitch, &bits);
        // When the lock fails, the caller learns through copied that no frame was written, and
        // there is nothing to unlock.
        if (!*copied) return;
        const std::uint32_t colour = 0xFF102030;
        for (std::int32_t y = 0; y < 4; ++y)
            for (std::int32_t x = 0; x < 8; ++x)
                std::memcpy(bits + y * pitch + x * 4, &colour, 4);
        target.Unlock();
    }
    std::uint32_t refs = 1;
};
// Borrowed pointer through which the opener, a plain function, finds the movie of the running
// test.
ColourMovie* g_colourMovie = nullptr;

MovieFrameSource* OpenColourMovie(DID, std::uint32_t)
{
    // The caller gets a reference of its own and has to release it, which the reference check at
    // the end of the movie test depends on.
    g_colourMovie->AddRef();
    return g_colourMovie;
}

} // namespace d3d9texturestest

TEST_F(TexturesFixture, aMovieTextureShouldBindItsDisplayTextureFedFromTheStagingTexture)
{
    ColourMovie movie;
    g_colourMovie = &movie;
    SetTextureMovieOpener(&OpenColourMovie);
    D3D9TexturePtr texture(static_cast<D3D9Texture*>(device->CreateTexture()));
    // Header, kind 5 without levels, movie id, frame rate 15.
    std::vector<std::uint8_t> record = {0x0A, 0x00, 0x00, 0x01};
    if (DataTypeRegistry::HasHeaderWord(RenderTexture::kDataType)) record.insert(record.end(), {0, 0, 0, 0});
    record.insert(record.end(), {5, 0, 0, 0, 0, 0x01, 0x00, 0x00, 0x22, 15, 0, 0, 0});
    MemoryArchive archive;
    archive.InitForRead(BufferSlice(record.data(), static_cast<std::uint32_t>(record.size())));
    texture->Serialize(archive);
    ASSERT_FALSE(archive.IsInError());
    ASSERT_TRUE(texture->Build());
    // The movie texture has no device object of its own, since the frames live in a separate
    // display texture.
    EXPECT_FALSE(texture->HasDeviceObject());

    ClearCallLog();
    ASSERT_TRUE(device->StateCache().SetTexture(0, texture.get()));
    // A single bind has to decode the first frame and send it to the display texture with one
    // upload. That texture, not the movie texture, then sits in stage 0.
    EXPECT_EQ(CallsNamed("UpdateTexture").size(), 1u);
    EXPECT_NE(GetNullDeviceState(device->GetDevice())->textures[0], 0u);
    // Within the frame interval the display texture is handed out again without a decode.
    auto* display = dynamic_cast<D3D9Texture*>(texture->UpdateMovieFrame());
    ASSERT_NE(display, nullptr);
    // The log was not cleared since the bind, so a count still at 1 means that this request
    // uploaded nothing.
    EXPECT_EQ(CallsNamed("UpdateTexture").size(), 1u);
    IDirect3DTexture9* bound = display->GetTexture2D();
    ASSERT_NE(bound, nullptr);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(bound->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, 8u);
    EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
    EXPECT_EQ(desc.Format, static_cast<D3DFORMAT>(services.PreferredColourAlphaFormat()));
    // The display texture is dynamic on this device, so the frame can be read in place.
    ASSERT_NE(desc.Usage & D3DUSAGE_DYNAMIC, 0u);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(bound->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    std::uint32_t pixel = 0;
    // Reads the last pixel, row 3 and column 7, which is only right when the whole 8 by 4 frame
    // arrived. A check of the first pixel would miss a copy that stopped early.
    std::memcpy(&pixel, static_cast<std::uint8_t*>(locked.pBits) + 3 * locked.Pitch + 7 * 4, 4);
    bound->UnlockRect(0);
    EXPECT_EQ(pixel, 0xFF102030u);
    // The texture goes first, while the movie is still alive, and must give back every reference
    // it took. Only the test's own reference remains.
    texture.reset();
    EXPECT_EQ(movie.refs, 1u);
    SetTextureMovieOpener(nullptr);
}

// Archived textures and the landscape's light maps are made through this: a plain texture
// could not be bound by a material stage of the open device.
TEST_F(TexturesFixture, aNewTextureShouldBeTheOpenDevicesOwnClass)
{
    RenderTexture* texture = NewDeviceTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_NE(dynamic_cast<D3D9Texture*>(texture), nullptr);
    EXPECT_TRUE(texture->Init2D(8, 8, 1, kA8R8G8B8, 0));
    // The function hands back a raw pointer that no smart pointer owns here, so its reference is
    // released by hand.
    texture->Release();
}
