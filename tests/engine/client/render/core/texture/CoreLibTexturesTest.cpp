/*
 * Runs the surface and texture classes against a recording library that turns calls into lines of
 * text, then compares those lines, the returned handles and the memory counters. The library
 * numbers the objects it makes from 1, and the expected lines refer to them by that number. A
 * second fixture registers small fake modules to test how the graphics core is loaded, replaced
 * and unloaded. The memory counters, the loaded core and the resource makers are shared by the
 * whole process, so each test that touches them has to put them back.
 */
#include "engine/client/render/core/texture/CoreLibTextures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../RecordingCoreLibrary.h"
#include "SurfaceTestSupport.h"
#include "engine/client/render/core/corelib/GraphicsCoreLoader.h"
#include "engine/client/render/core/GraphicsMemoryStats.h"
#include "engine/client/render/core/corelib/RenderDeviceCoreLib.h"
#include "platform/kernel/ModuleRegistry.h"

using corelibtest::RecordingLibrary;

namespace {

// These objects are reference counted, so the smart pointers give up their reference through
// Release instead of deleting the object.
template <class T> struct Releaser {
    void operator()(T* object) const
    {
        if (object != nullptr) object->Release();
    }
};
using CoreSurfacePtr = std::unique_ptr<CoreLibSurface, Releaser<CoreLibSurface>>;
using CoreTexturePtr = std::unique_ptr<CoreLibTexture, Releaser<CoreLibTexture>>;

class CoreLibTextures : public testing::Test {
protected:
    CoreLibTextures()
    {
        // A function-local static is initialised once per process, so the types are installed by
        // the first test of this fixture and not again.
        static const bool registered = InstallEngineTypesOnce();
        static_cast<void>(registered);
        GraphicsMemoryStats::Clear();
    }
    // Clearing on both sides keeps counts from leaking into or out of a test. The pointers local
    // to the test body have already been released by this time.
    ~CoreLibTextures() override { GraphicsMemoryStats::Clear(); }

    // Swapping leaves the library's log empty, so the next check sees only the calls made after
    // this one.
    std::vector<std::string> TakeLog()
    {
        std::vector<std::string> log;
        log.swap(library.log);
        return log;
    }
    CoreSurfacePtr NewSurface() { return CoreSurfacePtr(new CoreLibSurface(&library)); }
    CoreTexturePtr NewTexture() { return CoreTexturePtr(new CoreLibTexture(&library)); }
    static std::uint32_t Current(std::uint32_t category) { return GraphicsMemoryStats::Get(category).current; }

    // Surfaces and textures hold a pointer to this object. As a fixture member it outlives the
    // smart pointers in the test bodies, whose final Release still calls it.
    RecordingLibrary library;
};

TEST(CoreFormats, shouldConvertByTheLibraryTableBothWays)
{
    struct Case {
        // back differs from render where several render formats share one core format: 240 and 32
        // become 3 and 1 but both come back as 32, and dxt2 goes to 7 and returns as dxt1.
        std::uint32_t render, core, back;
    };
    const std::uint32_t dxt1 = 0x31545844, dxt2 = 0x32545844, dxt3 = 0x33545844, dxt4 = 0x34545844;
    for (const Case& c : {Case{21, 2, 21}, Case{240, 3, 32}, Case{32, 1, 32}, Case{dxt2, 7, dxt1}, Case{dxt4, 8, dxt3},
                          Case{1013, 20, 1013}}) {
        std::uint32_t core = 0, back = 0;
        ASSERT_TRUE(RenderFormatToCoreFormat(c.render, core)) << c.render;
        EXPECT_EQ(core, c.core) << c.render;
        ASSERT_TRUE(CoreFormatToRenderFormat(core, back)) << c.render;
        EXPECT_EQ(back, c.back) << c.render;
    }
    // 77 is a marker: the refused conversions below must leave the output as it was, which the
    // check after them proves.
    std::uint32_t out = 77;
    EXPECT_FALSE(RenderFormatToCoreFormat(27, out)); // no library counterpart
    EXPECT_FALSE(CoreFormatToRenderFormat(13, out));
    EXPECT_FALSE(CoreFormatToRenderFormat(36, out));
    EXPECT_EQ(out, 77u);
    EXPECT_EQ(CoreBlendFactor(2), 2u);
    // Factor 12 is folded onto 2, and operation 0 below becomes 1, while the other values tried
    // pass through unchanged.
    EXPECT_EQ(CoreBlendFactor(12), 2u);
    EXPECT_EQ(CoreBlendFactor(6), 6u);
    EXPECT_EQ(CoreBlendOp(0), 1u);
    EXPECT_EQ(CoreBlendOp(4), 4u);
}

TEST(CoreFormats, theFurtherEnumerationKeepsOneToFiveMapsTheForceValueAndRefusesTheRest)
{
    for (std::uint32_t value = 1; value <= 5; ++value) {
        std::uint32_t out = 99;
        EXPECT_TRUE(ConvertCoreEnum(value, out));
        EXPECT_EQ(out, value);
    }
    std::uint32_t out = 99;
    EXPECT_TRUE(ConvertCoreEnum(0x7FFFFFFF, out));
    EXPECT_EQ(out, 0u);
    for (std::uint32_t value : {0u, 6u, 0x7FFFFFFEu, 0xFFFFFFFFu}) {
        // The marker is set again for each value, so a write by one refused value cannot hide
        // behind another.
        out = 99;
        EXPECT_FALSE(ConvertCoreEnum(value, out)) << value;
        EXPECT_EQ(out, 99u);
    }
}

namespace coreloader_test {

// Never makes a device. The loader tests only compare its address to see which core was handed
// out.
class NoCore final : public GraphicsCoreFactory {
public:
    std::int32_t CreateDeviceInterface(const CoreDeviceParameters&, bool&, CoreDeviceInterface*&) override
    {
        return -1;
    }
};

NoCore g_core;
std::uint32_t g_version = 0;

// Stands in for the exported exchange function of a library that accepts. The version is stored
// before the null check, so it is recorded even for a call that is then refused; a return of 0
// means refusal.
std::uint8_t Answering(std::uint32_t version, std::uint32_t* word, GraphicsCoreFactory** factory)
{
    g_version = version;
    if (word == nullptr) return 0;
    *factory = &g_core;
    return 1;
}

std::uint8_t Refusing(std::uint32_t, std::uint32_t*, GraphicsCoreFactory**)
{
    return 0;
}

class CoreLoader : public ::testing::Test {
protected:
    // One module answers, one exports the function but refuses, and one lacks the export, which
    // covers the ways a library that was found can turn out.
    CoreLoader()
    {
        platform::RegisterModule({"TestGoodCore.dll", {{"GraphicsCoreDLLInterface_ExchangeData", &Answering}}});
        platform::RegisterModule({"TestRefusingCore.dll", {{"GraphicsCoreDLLInterface_ExchangeData", &Refusing}}});
        platform::RegisterModule({"TestExportlessCore.dll", {}});
    }
    ~CoreLoader() override
    {
        // The core is unloaded while the modules are still registered, so the loader does not hold
        // on to a module that is gone from the registry.
        UnloadGraphicsCore();
        platform::UnregisterModule("TestGoodCore.dll");
        platform::UnregisterModule("TestRefusingCore.dll");
        platform::UnregisterModule("TestExportlessCore.dll");
    }
};

} // namespace coreloader_test

using coreloader_test::CoreLoader;

TEST_F(CoreLoader, aLibraryThatAnswersHandsOutItsCoreAndIsReloadedCleanly)
{
    EXPECT_EQ(LoadGraphicsCore("TestGoodCore.dll"), &coreloader_test::g_core);
    EXPECT_EQ(coreloader_test::g_version, 12u);
    EXPECT_EQ(GetLoadedGraphicsCore(), &coreloader_test::g_core);
    EXPECT_EQ(LoadGraphicsCore("TestGoodCore.dll"), &coreloader_test::g_core);
    // Loading the same library twice leaves a count of 1, not 2, so a single unload brings it to
    // 0.
    EXPECT_EQ(platform::GetModuleLoadCount("TestGoodCore.dll"), 1u);
    UnloadGraphicsCore();
    EXPECT_EQ(GetLoadedGraphicsCore(), nullptr);
    EXPECT_EQ(platform::GetModuleLoadCount("TestGoodCore.dll"), 0u);
}

TEST_F(CoreLoader, aMissingLibraryExportOrRefusalFailsAndALoadedLibraryStaysUntilTheNextLoad)
{
    ASSERT_NE(LoadGraphicsCore("TestGoodCore.dll"), nullptr);
    // The library loaded before is let go even though the new one cannot be found, so a failed
    // load leaves no core at all.
    EXPECT_EQ(LoadGraphicsCore("NoSuchCore.dll"), nullptr);
    EXPECT_EQ(GetLoadedGraphicsCore(), nullptr); // the old core went with its library
    EXPECT_EQ(platform::GetModuleLoadCount("TestGoodCore.dll"), 0u);

    EXPECT_EQ(LoadGraphicsCore("TestExportlessCore.dll"), nullptr);
    // A library that was found but is unusable keeps its load count until the next load or an
    // explicit unload. The following lines show the next load dropping it, although that load
    // fails as well.
    EXPECT_EQ(platform::GetModuleLoadCount("TestExportlessCore.dll"), 1u);
    EXPECT_EQ(LoadGraphicsCore("TestRefusingCore.dll"), nullptr);
    EXPECT_EQ(platform::GetModuleLoadCount("TestExportlessCore.dll"), 0u);
    EXPECT_EQ(platform::GetModuleLoadCount("TestRefusingCore.dll"), 1u);
    EXPECT_EQ(GetLoadedGraphicsCore(), nullptr);
    UnloadGraphicsCore();
    EXPECT_EQ(platform::GetModuleLoadCount("TestRefusingCore.dll"), 0u);
}

// ---------------------------------------------------------------- surfaces

TEST_F(CoreLibTextures, aHardwareOnlySurfaceShouldBeMadeAtOnceAndLockedThroughTheLibrary)
{
    CoreSurfacePtr surface = NewSurface();
    ASSERT_TRUE(surface->Init(16, 16, 21, Surface::kUsageHardwareOnly));
    EXPECT_FALSE(surface->HasCpuCopy());
    // 16 x 16 pixels of four bytes make 1024. A surface of this usage is counted under system
    // surfaces.
    EXPECT_EQ(Current(GraphicsMemoryStats::SystemSurfaces), 1024u);
    EXPECT_EQ(surface->GetSystemMemory(), 1024);
    std::int32_t pitch = 0;
    std::uint8_t* bits = nullptr;
    ASSERT_TRUE(surface->Lock(nullptr, 0, &pitch, &bits));
    EXPECT_FALSE(surface->Lock(nullptr, 0, &pitch, &bits)); // one lock at a time
    surface->Unlock();
    // A lock that may write marks the surface as modified once unlocked; the read-only lock
    // further down must not.
    EXPECT_TRUE(surface->IsModified());
    surface->ClearModified();
    const SurfaceRect part{2, 2, 4, 4};
    ASSERT_TRUE(surface->Lock(&part, Surface::kLockReadOnly, &pitch, &bits));
    surface->Unlock();
    EXPECT_FALSE(surface->IsModified());
    EXPECT_EQ(pitch, 64);
    // Only two maps are listed, so the second lock was refused without reaching the library. The
    // last argument of MapSurface changes from 2 to 1 for the read-only lock.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"CreateSurface(16x16, 1/1, format 2, usage 8, bind 0, cpu 3)",
                                                   "MapSurface(1, 2)", "UnmapSurface(1)", "MapSurface(1, rect, 1)",
                                                   "UnmapSurface(1)"}));
    surface.reset();
    EXPECT_EQ(Current(GraphicsMemoryStats::SystemSurfaces), 0u);
    // Destroying the surface returns the one library object it made and takes its bytes off the
    // counter.
    EXPECT_EQ(library.released, 1);
}

TEST_F(CoreLibTextures, aSurfaceWhoseFormatTheLibraryLacksShouldNotBeMade)
{
    CoreSurfacePtr surface = NewSurface();
    // Format 27 has no core counterpart, so the surface is refused before the library is called.
    // The check of the log at the end covers both calls of Init.
    EXPECT_FALSE(surface->Init(16, 16, 27, Surface::kUsageHardwareOnly));
    EXPECT_TRUE(library.surfaces.empty());
    // With a CPU copy nothing is asked of the library.
    EXPECT_TRUE(surface->Init(16, 16, 27, 0));
    EXPECT_TRUE(library.log.empty());
}

TEST_F(CoreLibTextures, aRenderTargetShouldBeATargetViewCountedAsVideoMemory)
{
    CoreSurfacePtr target = NewSurface();
    // A width of zero is refused, and no creation for it appears in the log below.
    EXPECT_FALSE(target->InitRenderTarget(0, 32, false));
    ASSERT_TRUE(target->InitRenderTarget(64, 32, true)); // no device: no multisampling to grant
    // The hardware-only flag is added to the usage without the caller asking for it.
    EXPECT_EQ(target->GetUsage(), Surface::kUsageRenderTarget | Surface::kUsageHardwareOnly);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"CreateSurface(64x32, 1/1, format 2, usage 2, bind 64, cpu 0)"}));
    EXPECT_EQ(Current(GraphicsMemoryStats::TargetSurfaces), 64u * 32u * 4u);
    EXPECT_EQ(target->GetCoreView(), reinterpret_cast<void*>(1));
    // A lost target is made again on its next use.
    GraphicsResource& resource = *target;
    // This Release with two arguments frees the device object and its count but leaves the surface
    // itself alive, unlike the Release that drops a reference.
    EXPECT_TRUE(resource.Release(false, false));
    EXPECT_EQ(Current(GraphicsMemoryStats::TargetSurfaces), 0u);
    // Asking for the view makes the target anew, so the handle is now the second one the library
    // gave out.
    EXPECT_EQ(target->GetCoreView(), reinterpret_cast<void*>(2));
}

TEST_F(CoreLibTextures, aKeptSurfaceShouldHoldItsObjectUnlessForced)
{
    CoreSurfacePtr kept = NewSurface();
    ASSERT_TRUE(kept->Init(8, 8, 21, Surface::kUsageHardwareOnly | Surface::kUsageKeepA));
    GraphicsResource& resource = *kept;
    // With the first argument false, a surface carrying the keep flag refuses and still has its
    // object. With it true, the object is freed despite the flag.
    EXPECT_FALSE(resource.Release(false, true));
    EXPECT_TRUE(kept->HasDeviceObject());
    EXPECT_TRUE(resource.Release(true, false));
    EXPECT_FALSE(kept->HasDeviceObject());
}

TEST_F(CoreLibTextures, hardwareSurfacesShouldCopyThroughTheLibrary)
{
    CoreSurfacePtr from = NewSurface(), to = NewSurface(), smaller = NewSurface();
    ASSERT_TRUE(from->Init(8, 8, 21, Surface::kUsageHardwareOnly));
    ASSERT_TRUE(to->Init(8, 8, 21, Surface::kUsageHardwareOnly));
    ASSERT_TRUE(smaller->Init(4, 4, 21, Surface::kUsageHardwareOnly));
    // Drops the three creation lines. The handles are now 1 for from, 2 for to and 3 for smaller,
    // and the copy lines name the target first.
    library.log.clear();
    EXPECT_TRUE(to->CopyIfSameShape(*from));
    // The sizes differ, so this returns false without a library call. CopyFrom on the next line
    // does not compare sizes and passes the whole copy on.
    EXPECT_FALSE(to->CopyIfSameShape(*smaller));
    EXPECT_TRUE(to->CopyFrom(*smaller));
    EXPECT_TRUE(to->IsModified());
    // A negative answer from the library must come back as false, although the call itself is
    // still logged.
    library.copyAnswer = -1;
    EXPECT_FALSE(to->CopyFrom(*from));
    EXPECT_EQ(TakeLog(),
              (std::vector<std::string>{"CopyRect(2, 1, 0, 0, 8, 8, 0, 0)", "CopyWhole(2, 3)", "CopyWhole(2, 1)"}));
}

TEST_F(CoreLibTextures, theDeviceShouldMakeItsScreenshotAndTexturesOfTheseClasses)
{
    // The device makes its surfaces and textures through makers held for the whole process. This
    // call installs the ones for these classes, and the last line of the test resets them so that
    // later tests start from the default.
    RegisterCoreLibTextureTypes();
    RenderDeviceCoreLib device(&library);
    // Describes the object that the capture returns under the handle 0xC0, so that the surface can
    // read its size and format from the library.
    library.surfaces[reinterpret_cast<void*>(std::uintptr_t{0xC0})] = CoreTextureDesc{320, 200, 1, 1, 30};
    SurfacePort* shot = device.CaptureScreen();
    auto* surface = dynamic_cast<CoreLibSurface*>(shot);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->GetWidth(), 320u);
    EXPECT_EQ(surface->GetFormat(), 20u); // core 30 is R8G8B8
    EXPECT_EQ(surface->GetCoreHandle(), reinterpret_cast<void*>(std::uintptr_t{0xC0}));
    EXPECT_EQ(library.addRefs, 1); // the surface keeps its own reference; the device dropped its one
    EXPECT_EQ(library.released, 1);
    shot->Release();
    // The second release is the surface giving back its own reference.
    EXPECT_EQ(library.released, 2);
    TexturePort* texture = device.CreateTexture();
    EXPECT_NE(dynamic_cast<CoreLibTexture*>(texture), nullptr);
    texture->Release();
    GetCoreLibResourceMakers() = CoreLibResourceMakers{};
}

// ---------------------------------------------------------------- textures

struct TextureCase {
    const char* name;
    std::uint32_t usage;
    // The exact line that creating the texture must log.
    const char* created;
    std::uint32_t category;
};

class CoreLibTextureKinds : public CoreLibTextures, public testing::WithParamInterface<TextureCase> {};

TEST_P(CoreLibTextureKinds, shouldDescribeTheTextureToTheLibraryAndCountIt)
{
    const TextureCase& c = GetParam();
    CoreTexturePtr texture = NewTexture();
    // Init2D only stores the description; the single line in the log comes from
    // CreateDeviceObject.
    ASSERT_TRUE(texture->Init2D(256, 256, 9, 21, c.usage));
    ASSERT_EQ(texture->CreateDeviceObject(), S_OK);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{c.created});
    // The nine levels from 256 x 256 down to 1 x 1 hold 87381 pixels, and four bytes each make
    // 349524.
    EXPECT_EQ(Current(c.category), 349524u);
    texture->ReleaseDeviceObject();
    EXPECT_EQ(Current(c.category), 0u);
}

// The lambda turns the name of each case into part of the test name, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    CoreLib, CoreLibTextureKinds,
    testing::Values(TextureCase{"plain", 0, "CreateTexture(256x256, 9/1, format 2, usage 2, bind 8, cpu 0)",
                                GraphicsMemoryStats::VideoTextures},
                    TextureCase{"systemMemory", RenderTexture::kUsageSystemMemory,
                                "CreateTexture(256x256, 9/1, format 2, usage 8, bind 0, cpu 3)",
                                GraphicsMemoryStats::SystemTextures},
                    TextureCase{"dynamic", RenderTexture::kUsageDynamic,
                                "CreateTexture(256x256, 9/1, format 2, usage 4, bind 8, cpu 1)",
                                GraphicsMemoryStats::VideoTextures},
                    // Library mips make the texture a render target as well.
                    TextureCase{"generatedMips", RenderTexture::kUsageGenerateMips,
                                "CreateTexture(256x256, 9/1, format 2, usage 2, bind 40, cpu 0, mips)",
                                GraphicsMemoryStats::VideoTextures}),
    [](const testing::TestParamInfo<TextureCase>& info) { return std::string(info.param.name); });

TEST_F(CoreLibTextures, aRefusedTextureShouldBeTriedOnceMore)
{
    CoreTexturePtr texture = NewTexture();
    ASSERT_TRUE(texture->Init2D(4, 4, 1, 21, 0));
    // The library refuses this many creations before it accepts again. One refusal is hidden by
    // the second try, while two use up both tries and give E_FAIL.
    library.textureFailures = 1;
    EXPECT_EQ(texture->CreateDeviceObject(), S_OK);
    texture->ReleaseDeviceObject();
    library.textureFailures = 2;
    EXPECT_EQ(texture->CreateDeviceObject(), E_FAIL);
    EXPECT_FALSE(texture->HasDeviceObject());
    // Two attempts for each of the two calls, as refused attempts are logged too.
    EXPECT_EQ(library.log.size(), 4u);
}

TEST_F(CoreLibTextures, aLevelSurfaceShouldBeAttachedToTheLibrarysLevel)
{
    CoreTexturePtr texture = NewTexture();
    ASSERT_TRUE(texture->Init2D(256, 128, 3, 21, 0));
    Surface* level = nullptr;
    // Three levels are numbered 0 to 2, so level 3 is refused.
    EXPECT_EQ(texture->GetSurfaceLevel(0, 3, &level), E_FAIL);
    ASSERT_EQ(texture->GetSurfaceLevel(0, 1, &level), S_OK);
    // Level 1 is half the texture in each direction: 256 x 128 becomes 128 x 64.
    EXPECT_EQ(level->GetWidth(), 128u);
    EXPECT_EQ(level->GetHeight(), 64u);
    EXPECT_EQ(level->GetFormat(), 21u);
    EXPECT_FALSE(level->HasCpuCopy());
    EXPECT_EQ(Current(GraphicsMemoryStats::SystemSurfaces), 0u); // an attached surface counts nothing
    // The level surface takes a reference of its own and the one from the lookup is given back, so
    // one remains until level is released below.
    EXPECT_EQ(library.addRefs, 1);
    EXPECT_EQ(library.released, 1);
    level->Release();
    EXPECT_EQ(library.released, 2);
}

TEST_F(CoreLibTextures, levelUpdatesShouldCheckTheirTargetAndMakeOneLevelTexturesWithTheirData)
{
    const std::vector<std::uint8_t> pixels(16 * 16 * 4, 0x7F);
    CoreTexturePtr single = NewTexture(), chain = NewTexture(), system = NewTexture();
    ASSERT_TRUE(single->Init2D(16, 16, 1, 21, 0));
    ASSERT_TRUE(chain->Init2D(16, 16, 2, 21, 0));
    ASSERT_TRUE(system->Init2D(16, 16, 1, 21, RenderTexture::kUsageSystemMemory));
    // Three refusals: a system memory texture, level 2 of a chain with two levels, and a last
    // argument of 1 on a plain 2D texture. The empty log shows that none of them made a device
    // object first.
    EXPECT_EQ(system->UpdateLevel(pixels.data(), 64, 0, 0), E_INVALIDARG);
    EXPECT_EQ(chain->UpdateLevel(pixels.data(), 64, 2, 0), E_INVALIDARG);
    EXPECT_EQ(chain->UpdateLevel(pixels.data(), 64, 0, 1), E_INVALIDARG);
    EXPECT_TRUE(library.log.empty());
    EXPECT_EQ(single->UpdateLevel(pixels.data(), 64, 0, 0), S_OK);
    // Level 1 is 8 x 8, so its rows take 32 bytes. A texture with several levels is created empty
    // and then updated, while the one with a single level above was created straight from its
    // data.
    EXPECT_EQ(chain->UpdateLevel(pixels.data(), 32, 1, 0), S_OK);
    EXPECT_EQ(TakeLog(),
              (std::vector<std::string>{"CreateTexture(16x16, 1/1, format 2, usage 2, bind 8, cpu 0, data/64)",
                                        "CreateTexture(16x16, 2/1, format 2, usage 2, bind 8, cpu 0)",
                                        "UpdateTexture(2, 32, 1)"}));
}

TEST_F(CoreLibTextures, aBoundTextureShouldBeUploadedFromItsSourceFirst)
{
    CoreTexturePtr texture = NewTexture();
    ASSERT_TRUE(texture->Init2D(8, 8, 1, 21, 0));
    CoreLibTexture* source = new CoreLibTexture(&library);
    ASSERT_TRUE(source->Init2D(8, 8, 1, 21, RenderTexture::kUsageSystemMemory));
    ASSERT_TRUE(texture->AttachSourceTexture(source));
    EXPECT_TRUE(texture->IsUploadPending());
    // Asking for the handle does the pending upload first, so the caller binds a texture that
    // already holds the pixels of its source.
    void* handle = texture->GetCoreHandle();
    EXPECT_NE(handle, nullptr);
    EXPECT_FALSE(texture->IsUploadPending());
    const std::vector<std::string> log = TakeLog();
    ASSERT_FALSE(log.empty());
    // Searching backwards from position 0 can only match at the start, so this tests the prefix
    // and leaves the arguments open.
    EXPECT_EQ(log.back().rfind("CopyFromTexture(", 0), 0u);
    // A shape that differs is refused.
    CoreTexturePtr other = NewTexture();
    ASSERT_TRUE(other->Init2D(4, 4, 1, 21, 0));
    // Unlike the surface copy, copying between textures of 8 x 8 and 4 x 4 is refused.
    EXPECT_EQ(other->CopyFrom(*texture), E_INVALIDARG);
}

} // namespace
