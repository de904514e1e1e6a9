// A point light's shadow cube on the library core's device. The light is a real light scene
// object whose neighbours are the casters; a render draws the near casters into the six faces,
// converts them and gives the frame back. The cubes are the library core's own textures, in the
// formats the device took from the library when it started.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/client/render/core/RecordingCoreLibrary.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/core/RenderPorts.h"
#include "engine/client/render/core/corelib/RenderDeviceCoreLib.h"
#include "engine/client/render/core/texture/CoreLibTextures.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneLight.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/client/render/scene/objects/LightSceneObject.h"
#include "engine/client/render/scenerender/OffscreenTestDevice.h"
#include "engine/client/render/scenerender/SceneOffscreenDevice.h"
#include "engine/client/render/scenerender/SceneRenderTestKinds.h"
#include "engine/client/render/scenerender/shadow/ShadowMapRenderer.h"

namespace pointlightshadowcubetest {

using corelibtest::RecordingLibrary;
using scenerendertest::TestSceneObject;

DBObject* CubeStubLoader(std::uint32_t, std::uint32_t)
{
    return new offscreentest::StubDataObject();
}

double CubeClock()
{
    return 1234.5;
}

// A point light of range 10 at the camera's position.
class TestLightSource final : public LightSourcePort {
public:
    std::uint32_t Type() const override { return 2; }
    const Position& GetPosition() const override { return position; }
    float Range() const override { return 10.0f; }
    SceneLightDescription* Description() const override { return description; }
    Position position;
    SceneLightDescription* description = nullptr;
};

class CubeCaster final : public TestSceneObject {
public:
    explicit CubeCaster(std::uint32_t flags) : TestSceneObject(KindEntity, flags) { SetViewVisible(0, true); }
    bool DrawOccluder() override
    {
        ++occluderDraws;
        return true;
    }
    // A box one unit across whose nearest point lies `distance` along +x from the light.
    void PlaceAlongX(float distance)
    {
        worldBounds = BoundingBox(Vec3{distance, -0.5f, -0.5f}, Vec3{distance + 1.0f, 0.5f, 0.5f});
    }
    int occluderDraws = 0;
};

// A cube made without the depth-texture usage (a core without depth cubes), whose level
// surfaces are the recording library's, wrapped as the library core wraps its own.
class LibraryFacedCube final : public RenderTexture {
public:
    explicit LibraryFacedCube(CoreDeviceInterface* library) : m_library(library) {}
    DBObject* CreateNew() const override { return new LibraryFacedCube(m_library); }
    bool InitCube(std::uint32_t edge, std::uint32_t mips, std::uint32_t format, std::uint32_t usage) override
    {
        return RenderTexture::InitCube(edge, mips, format, usage & ~0x10u);
    }
    HRESULT GetSurfaceLevel(std::uint32_t face, std::uint32_t level, Surface** surface) override
    {
        *surface = nullptr;
        void* librarySurface = nullptr;
        if (level >= GetMips() || face >= GetLayers() ||
            m_library->GetTextureLevel(this, face, level, &librarySurface) < 0)
            return E_FAIL;
        auto* wrapper = new CoreLibSurface(m_library);
        const std::int32_t attached = wrapper->AttachDeviceSurface(librarySurface);
        m_library->ReleaseObject(librarySurface);
        if (attached < 0) {
            wrapper->Release();
            return E_FAIL;
        }
        *surface = wrapper;
        return S_OK;
    }

private:
    CoreDeviceInterface* m_library;
};

CoreDeviceInterface* g_faceLibrary = nullptr;
TexturePort* MakeLibraryFacedCube()
{
    return new LibraryFacedCube(g_faceLibrary);
}

class PointLightShadowCubeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetRenderOptionsForTesting();
        RenderOptions().ShadowMapQuality = 2;
        SetSceneRenderDataLoader(&CubeStubLoader);
        SetGraphicsResourceClockForTesting(&CubeClock);
        ResetSceneTransformState();
        device = std::make_unique<RenderDeviceCoreLib>(&library);
        device->InitDefaults();
        // The start takes the device's formats from the library.
        RenderDisplaySettings settings;
        settings.window = 7;
        settings.width = 320;
        settings.height = 240;
        ASSERT_TRUE(device->Init(settings, RenderCreationOptions{}, false));
        // The start-up's texture types: the library core's surfaces and textures.
        RegisterCoreLibTextureTypes();
        ASSERT_EQ(GetCurrentRenderDevice(), device.get());
        source.description = &description;
        description.type = SceneLightDescription::Point;
        description.range = 10.0f;
        lightObject = LightSceneObject::Create(&source, 0);
        ASSERT_NE(lightObject, nullptr);
        lightObject->AttachToScene(nullptr, false);
    }
    void TearDown() override
    {
        if (lightObject != nullptr) {
            lightObject->DetachFromScene();
            lightObject->neighbours.Clear();
            delete lightObject;
        }
        cube.reset();
        GetRenderResourceFactories().createTexture = nullptr;
        g_faceLibrary = nullptr;
        device.reset();
        ResetSceneTransformState();
        SetGraphicsResourceClockForTesting(nullptr);
        SetSceneRenderDataLoader(nullptr);
        ResetRenderOptionsForTesting();
    }
    std::string Joined() const
    {
        std::string all;
        for (const std::string& line : library.log)
            all += line + "\n";
        return all;
    }
    std::size_t Count(const std::string& prefix) const
    {
        std::size_t n = 0;
        for (const std::string& line : library.log)
            if (line.rfind(prefix, 0) == 0) ++n;
        return n;
    }

    RecordingLibrary library;
    std::unique_ptr<RenderDeviceCoreLib> device;
    std::unique_ptr<PointLightShadowCube> cube = std::make_unique<PointLightShadowCube>();
    TestLightSource source;
    SceneLightDescription description;
    LightSceneObject* lightObject = nullptr;
    SceneCamera camera;
};

TEST_F(PointLightShadowCubeTest, theLibraryCoreMakesTheDepthCubeAndBothConvertedCubesInItsOwnFormats)
{
    ASSERT_TRUE(cube->CreateResources());
    ASSERT_NE(cube->GetResource(), nullptr);
    EXPECT_NE(cube->GetConvertedCube(0), nullptr);
    EXPECT_NE(cube->GetConvertedCube(1), nullptr);
    // The library answered R32 typeless and A16B16G16R16 float; the classic float codes have
    // no library counterpart.
    EXPECT_EQ(dynamic_cast<RenderTexture*>(cube->GetResource())->GetFormat(), 1002u);
    EXPECT_EQ(dynamic_cast<RenderTexture*>(cube->GetConvertedCube(0))->GetFormat(), 1009u);
    EXPECT_EQ(dynamic_cast<RenderTexture*>(cube->GetConvertedCube(1))->GetFormat(), 1009u);
    EXPECT_EQ(description.sceneObject, lightObject) << "the light object links itself on attach";
    lightObject->DetachFromScene();
    EXPECT_EQ(description.sceneObject, nullptr);
    lightObject->AttachToScene(nullptr, false);
}

// Only a point light with a scene object renders; the others leave the device alone.
TEST_F(PointLightShadowCubeTest, aLightThatIsNotAPointLightInASceneRendersNothing)
{
    ASSERT_TRUE(cube->CreateResources());
    library.log.clear();
    SceneLightDescription directional = description;
    directional.type = SceneLightDescription::Directional;
    EXPECT_FALSE(cube->RenderForLight(camera, directional, {0, 0, 0, 1}));
    SceneLightDescription unplaced = description;
    unplaced.sceneObject = nullptr;
    EXPECT_FALSE(cube->RenderForLight(camera, unplaced, {0, 0, 0, 1}));
    EXPECT_EQ(Count("SetRenderTargets"), 0u);
    EXPECT_EQ(Count("Clear"), 0u);
    EXPECT_DOUBLE_EQ(cube->LastUseTime(), -1.0);
}

// The cubes are made, but when the library cannot make their storage there are no faces and
// the render stops before it binds anything.
TEST_F(PointLightShadowCubeTest, aCubeWithoutFacesRendersNothing)
{
    ASSERT_TRUE(cube->CreateResources());
    library.textureFailures = 2; // the first try and the one after the memory release
    library.log.clear();
    EXPECT_FALSE(cube->RenderForLight(camera, description, {0, 0, 0, 1}));
    EXPECT_EQ(Count("SetRenderTargets"), 0u);
    EXPECT_EQ(Count("Clear"), 0u);
    EXPECT_DOUBLE_EQ(cube->LastUseTime(), -1.0);
}

TEST_F(PointLightShadowCubeTest, aRenderDrawsTheNearCastersIntoTheSixFacesConvertsThemAndGivesTheFrameBack)
{
    ASSERT_TRUE(cube->CreateResources());
    CubeCaster near(0x40000), far(0x40000), excluded(0x40000 | 0x1000), notCasting(0), hidden(0x40000);
    near.PlaceAlongX(8.4f); // 0.84 of the range
    far.PlaceAlongX(8.6f);  // 0.86 of the range
    excluded.PlaceAlongX(2.0f);
    notCasting.PlaceAlongX(2.0f);
    hidden.PlaceAlongX(2.0f);
    hidden.SetHidden(true);
    for (SceneObject* o :
         {static_cast<SceneObject*>(&near), static_cast<SceneObject*>(&far), static_cast<SceneObject*>(&excluded),
          static_cast<SceneObject*>(&notCasting), static_cast<SceneObject*>(&hidden)})
        lightObject->neighbours.Add(o);

    SetPerspectiveProjection(1.0f, 500.0f, 1.0f, 60.0f);
    const RenderMatrix projectionBefore = GetSceneTransformState().currentProjection;
    const RenderRect viewportBefore = device->GetViewport();
    library.log.clear();

    ASSERT_TRUE(cube->RenderForLight(camera, description, {0.25f, 0.5f, 0.75f, 1.0f})) << Joined();

    ASSERT_EQ(cube->Casters().Count(), 1u);
    EXPECT_EQ(cube->Casters()[0], &near);
    // The near caster lies in the +x face's view only.
    EXPECT_EQ(near.occluderDraws, 1);
    EXPECT_EQ(far.occluderDraws + excluded.occluderDraws + notCasting.occluderDraws + hidden.occluderDraws, 0);
    EXPECT_EQ(cube->LastFacesCleared(), 6u);
    // A depth cube's faces clear depth (and stencil where the core has one), never colour.
    std::size_t depthClears = 0, colourClears = 0;
    for (const std::string& line : library.log) {
        if (line.rfind("Clear(", 0) != 0) continue;
        const unsigned long flags = std::stoul(line.substr(6));
        depthClears += (flags & 8u) != 0 ? 1 : 0;
        colourClears += (flags & 1u) != 0 ? 1 : 0;
    }
    EXPECT_EQ(depthClears, 6u);
    EXPECT_EQ(colourClears, 0u);
    // Six depth faces, then twelve converted faces.
    EXPECT_GE(Count("SetRenderTargets"), 18u);

    const DeviceSceneParameters& p = device->SceneParameters();
    EXPECT_FLOAT_EQ(p.shadowQuality, 2.0f);
    EXPECT_FLOAT_EQ(p.shadowFade[0], 10.0f / 3.0f);
    EXPECT_FLOAT_EQ(p.shadowFade[1], 10.0f);
    EXPECT_FLOAT_EQ(p.shadowFade[2], 1.0f / (10.0f - 10.0f / 3.0f));
    EXPECT_FLOAT_EQ(p.shadowTint[1], 0.5f);
    EXPECT_FLOAT_EQ(p.shadowTintComplement[2], 0.25f);
    EXPECT_EQ(p.shadowMapTexture, cube->GetResource());
    EXPECT_EQ(p.shadowMapResources[0], cube->GetResource());
    EXPECT_EQ(p.shadowMapResources[1], cube->GetConvertedCube(0));
    EXPECT_EQ(p.shadowMapResources[2], cube->GetConvertedCube(1));
    EXPECT_EQ(p.shadowMapMatrix, IdentityRenderMatrix());

    // Each face looks its own way; the last conversion carried the last face's w row.
    EXPECT_NE(cube->FaceViewProjection(0), cube->FaceViewProjection(1));
    const float* row = device->ConstantSlot("c_ShadowMapSplitTargetOutput");
    ASSERT_NE(row, nullptr);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(row[i], cube->FaceViewProjection(5)[12 + i]);

    EXPECT_EQ(GetSceneTransformState().currentProjection, projectionBefore) << "the camera is given back";
    EXPECT_EQ(device->GetViewport().width, viewportBefore.width);
    EXPECT_DOUBLE_EQ(cube->LastUseTime(), 1234.5);
}

// A cube that is no depth texture takes its faces as colour targets and clears colour only.
TEST_F(PointLightShadowCubeTest, aColourCubesFacesAreClearedAsColourTargets)
{
    g_faceLibrary = &library;
    GetRenderResourceFactories().createTexture = &MakeLibraryFacedCube;
    ASSERT_TRUE(cube->CreateResources());
    library.log.clear();
    ASSERT_TRUE(cube->RenderForLight(camera, description, {0, 0, 0, 1}));
    std::size_t depthClears = 0, colourClears = 0;
    for (const std::string& line : library.log) {
        if (line.rfind("Clear(", 0) != 0) continue;
        const unsigned long flags = std::stoul(line.substr(6));
        depthClears += (flags & 8u) != 0 ? 1 : 0;
        colourClears += flags == 1u ? 1 : 0;
    }
    EXPECT_EQ(colourClears, 6u);
    EXPECT_EQ(depthClears, 0u);
}

// The shadow map renderer hands a point light to its cube, which renders it.
TEST_F(PointLightShadowCubeTest, theShadowMapRendererRendersAPointLightThroughItsCube)
{
    ShadowMapRenderer* renderer = nullptr;
    ASSERT_EQ(ShadowMapRenderer::Create(renderer), S_OK);
    std::unique_ptr<ShadowMapRenderer> owned(renderer);
    ASSERT_NE(renderer->PointCube().GetResource(), nullptr);
    EXPECT_TRUE(renderer->RenderForLight(camera, description, {0, 0, 0, 1}));
    EXPECT_EQ(renderer->PointCube().LastFacesCleared(), 6u);
    EXPECT_DOUBLE_EQ(renderer->PointCube().LastUseTime(), 1234.5);
}

} // namespace pointlightshadowcubetest
