// The scene renderer's answers to the landscape: each pass's surface switches as its params allow
// them, the tool switch, the frame's render time, the device's default material and the shared
// static shadow map, read through whatever the landscape has installed.
#include <gtest/gtest.h>

#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/material/DefaultMaterialLayers.h"
#include "engine/client/render/material/Material.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scenerender/OffscreenTestDevice.h"
#include "engine/client/render/scenerender/SceneLandscapeServices.h"
#include "engine/client/render/scenerender/SceneRenderTypes.h"
#include "engine/client/render/scenerender/SharedRenderTargets.h"

namespace {

// gtest builds a fresh fixture for each test, so the constructor and destructor bracket every body
// with an installed scene and a clean shutdown. What they touch is reached through global
// accessors and would otherwise carry over into the next test.
struct SceneLandscapeServicesTest : ::testing::Test {
    SceneLandscapeServicesTest() { InstallSceneLandscapeServices(true); }
    ~SceneLandscapeServicesTest() override
    {
        // Params set by a test are its own locals and are dead by the time this runs, so no
        // pointer to them may outlast the body.
        SetCurrentSceneRenderParams(nullptr);
        InstallSceneLandscapeServices(false);
        // The tool switch test expects to start from false, so a value left set here would make
        // its result depend on test order.
        SceneToolOptions().toolSwitch = false;
        GetSceneFadeSettings().gameTime = 0.0;
    }
};

// The params each pass that draws landscape hands the scene render, as far as the switches go.
struct LandscapePassCase {
    // Only printed when an expectation fails, to name the row.
    const char* pass;
    // Edits default-constructed params, so a row states just what differs from the defaults. The
    // lambdas capture nothing, which is what lets them convert to a plain function pointer.
    void (*fill)(SceneRenderParams&);
    LandscapePassSwitches expected;
};

// The rows show which param drives which answer: showCeiling clears the first value, showFloor the
// second, and specialView raises the third while leaving both surfaces on.
const LandscapePassCase kLandscapePasses[] = {
    {"main view, every surface on", [](SceneRenderParams&) {}, {true, true, false}},
    {"main view, ceiling option off", [](SceneRenderParams& p) { p.showCeiling = false; }, {false, true, false}},
    {"main view, floor option off", [](SceneRenderParams& p) { p.showFloor = false; }, {true, false, false}},
    {"reflection view with its landscape passes off",
     [](SceneRenderParams& p) {
         // A reflection view is not a special one: the third expected value stays false although
         // this flag is set.
         p.reflectionView = true;
         p.showCeiling = p.showFloor = p.showWater = false;
     },
     {false, false, false}},
    {"static shadow view",
     [](SceneRenderParams& p) {
         p.showCeiling = p.showFloor = p.showWater = false;
         // Allowing the landscape as a whole does not bring a surface back; with ceiling and floor
         // off, both surface answers are still false.
         p.showLandscape = true;
     },
     {false, false, false}},
    {"special view", [](SceneRenderParams& p) { p.specialView = true; }, {true, true, true}},
};

TEST_F(SceneLandscapeServicesTest, theLandscapeReadsThePassSwitchesOfTheSceneRenderInProgress)
{
    for (const LandscapePassCase& c : kLandscapePasses) {
        // New params for each row keep one row's switches out of the next. They must stay alive
        // until GetPassSwitches has been called, because the scene render is given only their
        // address.
        SceneRenderParams params;
        c.fill(params);
        SetCurrentSceneRenderParams(&params);
        const LandscapePassSwitches pass = GetLandscapeServices().GetPassSwitches();
        EXPECT_EQ(pass.secondary, c.expected.secondary) << c.pass;
        EXPECT_EQ(pass.primary, c.expected.primary) << c.pass;
        EXPECT_EQ(pass.special, c.expected.special) << c.pass;
    }
    // Between scene renders every surface is allowed and no pass is special.
    SetCurrentSceneRenderParams(nullptr);
    const LandscapePassSwitches between = GetLandscapeServices().GetPassSwitches();
    EXPECT_TRUE(between.secondary && between.primary && !between.special);
}

TEST_F(SceneLandscapeServicesTest, theToolSwitchAndRenderTimeAreTheScenes)
{
    EXPECT_FALSE(GetLandscapeServices().GetSceneToolSwitch());
    SceneToolOptions().toolSwitch = true;
    EXPECT_TRUE(GetLandscapeServices().GetSceneToolSwitch());
    GetSceneFadeSettings().gameTime = 1234.5;
    // 1234.5 has an exact binary form, so the comparison shows that the time arrives unscaled.
    EXPECT_DOUBLE_EQ(GetLandscapeServices().GetRenderTime(), 1234.5);
}

TEST_F(SceneLandscapeServicesTest, theDefaultMaterialIsTheDevicesOnceItHasOne)
{
    EXPECT_EQ(GetLandscapeServices().GetDefaultMaterial(), nullptr);
    auto* material = new Material();
    auto* instance = new MaterialInstance();
    instance->SetMaterial(material);
    // The answer follows the instance that is current at the time of the call: the material while
    // this one is set, and null again as soon as it is cleared.
    SetDefaultMaterialInstance(instance);
    EXPECT_EQ(GetLandscapeServices().GetDefaultMaterial(), material);
    SetDefaultMaterialInstance(nullptr);
    EXPECT_EQ(GetLandscapeServices().GetDefaultMaterial(), nullptr);
    // The test gives up its own references only after the default has been cleared, so the
    // device's default never names an object that the test has let go.
    instance->Release();
    material->Release();
}

// A render texture the test device makes as its render targets.
class StaticShadowTexture final : public RenderTexture {
public:
    // Reports success without creating anything, which is enough for a test that looks only at the
    // pointer and the lost flag.
    bool Init(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override { return true; }
};

class StaticShadowTextureDevice final : public rendertest::PlainDevice {
public:
    // The map under test is a render target texture, so the device has to claim that it supports
    // them before the map is requested.
    StaticShadowTextureDevice() { Capabilities().renderTargetTextures = true; }
    TexturePort* CreateTexture() override { return new StaticShadowTexture(); }
};

TEST_F(SceneLandscapeServicesTest, theStaticShadowTextureIsTheSharedMapUntilItIsLost)
{
    ResetRenderOptionsForTesting();
    EXPECT_EQ(GetLandscapeServices().GetStaticShadowTexture(), nullptr) << "no map made yet";
    {
        // The inner scope ends the device's life before the last check. The shared targets are
        // released inside it, while the device that made the map still exists.
        StaticShadowTextureDevice device;
        ASSERT_TRUE(EnsureStaticShadowMap());
        // The map must really be a RenderTexture, since that is the type compared with the
        // landscape's answer below.
        auto* map = dynamic_cast<RenderTexture*>(GetStaticShadowMap());
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(GetLandscapeServices().GetStaticShadowTexture(), map);
        // The map object still exists after this; only its flag changes, and the next query
        // already answers null, so the flag is looked at on each call.
        static_cast<GraphicsResource*>(map)->contentsLost = true;
        EXPECT_EQ(GetLandscapeServices().GetStaticShadowTexture(), nullptr) << "a lost map has no texels";
        ReleaseSharedRenderTargets();
    }
    EXPECT_EQ(GetLandscapeServices().GetStaticShadowTexture(), nullptr);
    ResetRenderOptionsForTesting();
}

// A test's double, as the landscape's own tests install.
class DoubleLandscapeServices final : public LandscapeServices {};

TEST_F(SceneLandscapeServicesTest, anotherInstallationIsNeitherReplacedNorRemoved)
{
    // The fixture has already installed the scene's services, so the slot is emptied first to let
    // the double get there before them.
    SetLandscapeServices(nullptr);
    DoubleLandscapeServices other;
    SetLandscapeServices(&other);
    InstallSceneLandscapeServices(true);
    EXPECT_EQ(&GetLandscapeServices(), &other) << "installed before the scene started";
    // Removal takes out only the scene's own services; with the double in the slot it changes
    // nothing.
    InstallSceneLandscapeServices(false);
    EXPECT_EQ(&GetLandscapeServices(), &other);
    // The double is a local, so it leaves the slot before it is destroyed. With the slot empty,
    // the same install call that was ignored above now takes effect.
    SetLandscapeServices(nullptr);
    InstallSceneLandscapeServices(true);
    EXPECT_EQ(&GetLandscapeServices(), &GetSceneLandscapeServices());
}

} // namespace
