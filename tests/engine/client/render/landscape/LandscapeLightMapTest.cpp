/*
 * Checks how light is gathered into a landscape light map and how the result reaches the mesh.
 * RenderLightsIntoLightMap draws each light into a scratch target and adds that to the light map
 * surface, and RenderTopDown sets up the camera, culling, ambient, fog and lights for one such
 * view. A recording device logs these steps as strings, which the tests filter by prefix. The
 * remaining tests cover a baked light map, whose texels end up in the vertex colours, and the
 * small box and matrix helpers.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "LandscapeTestSupport.h"
#include "engine/client/render/landscape/LandscapeLightMap.h"
#include "engine/client/render/landscape/LandscapeMesh.h"

using namespace landscapetest;

namespace {

// Registers itself as the top-down device for its lifetime. Calls that matter for order become
// strings, and values such as ambient and fog are kept in fields. Methods with empty bodies leave
// no trace, so no test can rely on them.
class RecordingTopDownDevice : public LandscapeTopDownDevice {
public:
    RecordingTopDownDevice() { SetLandscapeTopDownDevice(this); }
    ~RecordingTopDownDevice() override
    {
        // Released while this device is still registered, so the target can go back to the device
        // that created it.
        ReleaseLightMapTarget();
        SetLandscapeTopDownDevice(nullptr);
    }
    void* CreateTarget(std::uint32_t width, std::uint32_t height) override
    {
        calls.push_back("target " + std::to_string(width) + "x" + std::to_string(height));
        return &target;
    }
    void ReleaseTarget(void*) override { calls.push_back("release target"); }
    void ScreenSize(std::uint32_t& width, std::uint32_t& height) override { width = 1920, height = 600; }
    bool BeginRenderTo(void*, void*) override
    {
        calls.push_back("render to target");
        // Refuses the first refusedRenders calls and accepts the rest. Starting at 1, the first
        // call tests 1 <= 0 and fails, and the next tests 0 <= 0 and succeeds.
        return refusedRenders-- <= 0;
    }
    bool BeginRenderToSurface(Surface&) override
    {
        calls.push_back("render to light map");
        return true;
    }
    void EndRender() override { calls.push_back("end"); }
    void BeginScene() override {}
    void RestoreSceneTargets() override {}
    bool FlipSwitch() override { return flip; }
    void SetCullMode(std::uint32_t mode) override { calls.push_back("cull " + std::to_string(mode)); }
    void Clear(std::uint32_t mask, const Color&, float, std::uint32_t) override
    {
        calls.push_back("clear " + std::to_string(mask));
    }
    void SetOrthographicCamera(const BoundingBox&, float nearHeight, float farHeight) override
    {
        // Heights are cut to whole numbers, which keeps the strings easy to compare.
        calls.push_back("camera " + std::to_string(static_cast<int>(nearHeight)) + " " +
                        std::to_string(static_cast<int>(farHeight)));
    }
    void SetColourWriteMask(std::uint32_t) override {}
    void ResetProjector() override {}
    void SetAmbient(const Color& average, const Color& half) override
    {
        ambient = average;
        ambientHalf = half;
    }
    void SetFog(const Color&, float start, float) override { fogStart = start; }
    void ClearLights() override {}
    void SetMainLight(const LandscapeLight& light) override { mainKind = light.kind; }
    void AddLight(const LandscapeLight&, float) override { ++added; }
    void SetWorldTranslation(const Vec3&) override {}
    void SetReverseCulling(bool on) override { calls.push_back(on ? "reverse on" : "reverse off"); }
    void Resolve(void*) override {}
    void DrawFullSurfaceQuad(void* texture, std::uint32_t source, std::uint32_t destination) override
    {
        // A null texture is logged as a black quad and anything else as a target quad, followed by
        // the source and destination blend factors.
        calls.push_back(std::string(texture == nullptr ? "black quad " : "target quad ") + std::to_string(source) +
                        " " + std::to_string(destination));
    }
    bool ClearRenderTargetLightMap(LandscapeMesh&) override { return true; }

    std::vector<std::string> calls;
    int target = 0;
    int refusedRenders = 0;
    bool flip = false;
    Color ambient, ambientHalf;
    float fogStart = 0.0f;
    std::uint32_t mainKind = 0;
    int added = 0;
};

// Keeps the calls that begin with the prefix, in their original order. A match further into the
// string does not count, so "target 1" finds target creation but not "render to target".
std::vector<std::string> Only(const std::vector<std::string>& calls, const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
}

} // namespace

// The first of three lights is refused, so the clearing has to follow the first light that really
// renders, not the first in the list.
TEST(LandscapeLightMapTest, theFirstRenderedLightShouldClearTheLightMapAndLaterOnesOnlyAdd)
{
    FakeLandscapeServices services;
    RecordingTopDownDevice device;
    device.refusedRenders = 1;
    LandscapeMesh mesh(true);
    Surface* surface = services.AddSurface(1, 8, 8, 21);
    const std::vector<LandscapeLight> lights = {{2, nullptr}, {2, nullptr}, {2, nullptr}};
    Position block;
    block.SetOutside(1, 2, 2, 0);
    ASSERT_TRUE(RenderLightsIntoLightMap(mesh, block, block, false, lights, surface));
    // The screen is 1920 x 600, so the width stops at 1024 and the height at the screen's 600. The
    // single entry also shows that the lights share one target.
    EXPECT_EQ(Only(device.calls, "target 1"), std::vector<std::string>{"target 1024x600"});
    EXPECT_EQ(Only(device.calls, "black quad"), std::vector<std::string>{"black quad 2 1"});
    EXPECT_EQ(Only(device.calls, "target quad").size(), 2u) << "two lights rendered, both added";
    EXPECT_TRUE(Only(device.calls, "camera").empty()) << "an empty box keeps the camera";
    // Two rendered lights, each with one "reverse on" and one "reverse off", make four calls.
    EXPECT_EQ(Only(device.calls, "reverse").size(), 4u) << "the secondary set flips culling around each draw";
}

// The first call has a light but no device, the second a device but no lights. Each must report
// failure, so the caller can tell that the surface received nothing.
TEST(LandscapeLightMapTest, withoutADeviceOrALightNothingShouldBeAccumulated)
{
    FakeLandscapeServices services;
    LandscapeMesh mesh(false);
    Surface* surface = services.AddSurface(1, 8, 8, 21);
    EXPECT_FALSE(RenderLightsIntoLightMap(mesh, Position(), Position(), false, {{1, nullptr}}, surface));
    RecordingTopDownDevice device;
    EXPECT_FALSE(RenderLightsIntoLightMap(mesh, Position(), Position(), false, {}, surface));
}

// One mesh is drawn with a main light and two extra lights. The main light goes through
// SetMainLight and the extras through AddLight, so their different kinds show whether they were
// mixed up.
TEST(LandscapeLightMapTest, aTopDownRenderShouldFrameTheBoxAndChooseThePassKind)
{
    FakeLandscapeServices services;
    RecordingTopDownDevice device;
    device.flip = true;
    LandscapeMesh mesh(true);
    LightMapRenderParams params;
    params.upperAmbient = Color{1, 1, 1, 1};
    params.lowerAmbient = Color{0, 0, 0, 1};
    const BoundingBox box(Vec3(0, 0, 10), Vec3(160, 160, 50));
    const LandscapeLight sun{1, nullptr};
    const LandscapeLight extra[2] = {{2, nullptr}, {2, nullptr}};
    ASSERT_TRUE(RenderTopDown(params, extra, 2, &sun, 68, nullptr, box, Position(), false, &device.target, nullptr,
                              {TopDownEntry{Position(), &mesh}}));
    // The box spans heights 10 to 50, and a margin of 100 on each side gives -90 and 150.
    EXPECT_EQ(Only(device.calls, "camera"), std::vector<std::string>{"camera -90 150"});
    EXPECT_EQ(Only(device.calls, "cull"), (std::vector<std::string>{"cull 3", "cull 2"}));
    EXPECT_EQ(Only(device.calls, "clear"), std::vector<std::string>{"clear 13"});
    EXPECT_EQ(Only(device.calls, "reverse"), (std::vector<std::string>{"reverse on", "reverse off"}));
    // Upper ambient 1 and lower ambient 0 average to 0.5.
    EXPECT_EQ(device.ambient.r, 0.5f);
    EXPECT_EQ(device.ambientHalf.r, 0.5f);
    EXPECT_EQ(device.fogStart, 4000.0f) << "no fog given: white from 4000";
    EXPECT_EQ(device.mainKind, 1u);
    EXPECT_EQ(device.added, 2);
    // Without a target, lights or entries there is nothing to render, and the call reports
    // failure.
    EXPECT_FALSE(RenderTopDown(params, nullptr, 0, nullptr, 68, nullptr, box, Position(), false, nullptr, nullptr, {}));
}

// The light map id, texture and surface are in place before Build, since that is when the mesh
// picks up its baked light map. An update must then give the mesh another texture and rewrite its
// vertex colours.
TEST(LandscapeLightMapTest, aBakedLightMapShouldBeReplacedOnEveryUpdateAndTheColoursFollow)
{
    FakeLandscapeServices services;
    MakeFlatBlock(*services.block);
    services.AddTerrain(7, 0);
    services.lightMapId = 0x06000010;
    services.AddTexture(services.lightMapId);
    services.AddSurface(services.lightMapId, 33, 33, 21);
    LandscapeMesh mesh(false);
    CellLocation location;
    location.region = 1;
    location.blockX = location.blockY = 1;
    ASSERT_TRUE(mesh.Build(location, 0, 0, 1, false, false, false, nullptr));
    ASSERT_TRUE(mesh.IsLightMapBaked());
    RenderTexture* before = mesh.GetLightMap();
    Surface* update = services.AddSurface(2, 33, 33, 21);
    std::int32_t pitch = 0;
    std::uint8_t* bits = nullptr;
    ASSERT_TRUE(update->Lock(nullptr, 0, &pitch, &bits));
    // The pitch may be wider than a row's texels, so the fill covers pitch * 33 bytes. With every
    // byte equal, the expected colour 0x40404040 does not depend on channel order.
    std::memset(bits, 0x40, static_cast<std::size_t>(pitch) * 33);
    update->Unlock();
    UpdateLightMap(mesh, *update);
    EXPECT_NE(mesh.GetLightMap(), before);
    const MeshVertexBuffer& buffer = *mesh.GetVertexBuffer();
    std::uint32_t colour = 0;
    // The vertex data is raw bytes, so the colour of vertex 0 is copied out from its offset rather
    // than read through a cast pointer.
    std::memcpy(&colour, buffer.data.data() + buffer.format.diffuseOffset, 4);
    EXPECT_EQ(colour, 0x40404040u);
    ClearLightMap(mesh);
    // Read through the reference taken before the clear, so the colours must have been rewritten
    // in the same buffer.
    std::memcpy(&colour, buffer.data.data() + buffer.format.diffuseOffset, 4);
    EXPECT_EQ(colour, 0xFF000000u) << "cleared to opaque black";
}

// Each axis is ordered on its own: x (5, 1) and z (9, 2) are swapped, while y (1, 6) is already in
// order. The offset then moves min from (1, 1, 2) to (11, 1, 0).
TEST(LandscapeLightMapTest, boxesShouldOrderTheirCornersAndMove)
{
    BoundingBox box(Vec3(5, 1, 9), Vec3(1, 6, 2));
    NormalizeBox(box);
    EXPECT_EQ(box.min, Vec3(1, 1, 2));
    EXPECT_EQ(box.max, Vec3(5, 6, 9));
    OffsetBox(box, Vec3(10, 0, -2));
    EXPECT_EQ(box.min, Vec3(11, 1, 0));
    const std::array<float, 16> m = MakeTranslationMatrix(Vec3(1, 2, 3));
    // The translation sits in elements 12 to 14, the last row of a row-major matrix that
    // multiplies row vectors.
    EXPECT_EQ(m[12], 1.0f);
    EXPECT_EQ(m[14], 3.0f);
    EXPECT_EQ(m[15], 1.0f);
}
