/*
 * Checks how a frame is begun, ended and presented, how debug geometry and screen quads reach the
 * device, how a camera becomes projection state, and how a large screenshot is put together from
 * tiles. The code under test keeps its state in globals reached through getter functions, so the
 * fixture resets them on both sides of a test and installs recording fakes as ports. A test then
 * sets up state, calls the free functions and reads back the globals, the device or the fake's
 * record. A frame needs a PlainDevice to exist before it begins, and tiles are captured only after
 * BeginTiledScreenshot. Camera properties come last, driven by a table of ids and types.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../RenderTestSupport.h"
#include "engine/client/render/scene/DebugDraw.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneFrame.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyDefinition.h"
#include "engine/shared/property/PropertyValue.h"

using namespace rendertest;

namespace {

// Writes a word for each call into one list, so that a test can compare the order across different
// ports and not just how often each was called.
class RecordingPorts : public SceneFramePorts {
public:
    void DropFinishedOffscreenTargets() override { calls.push_back("drop"); }
    void ResetVideoPost() override { calls.push_back("reset post"); }
    void FinishVideoPost() override { calls.push_back("finish post"); }
    void ClearFrameLightLists() override { calls.push_back("lights"); }
    void ComputeRenderFeatureFlags() override { calls.push_back("features"); }
    void PrepareUIViewports() override { calls.push_back("prepare ui"); }
    void DrawUIViewports() override { calls.push_back("draw ui"); }
    std::vector<std::string> calls;
};

// Answers that the world manager is active and viewing, the condition under which the end of a
// frame must leave the interface undrawn.
class ViewingWorldManager : public SceneWorldManagerPort {
public:
    void AddToRefreshList(SceneObject&) override {}
    void RemoveFromUpdateList(SceneObject&) override {}
    bool IsActive() const override { return true; }
    bool ViewQuery() const override { return true; }
};

class SceneFrameTest : public ::testing::Test {
protected:
    SceneFrameTest()
    {
        // The state is global and outlives a test, so it is cleared here as well as in the
        // destructor; a test then starts clean even if something outside this fixture touched it
        // before.
        ClearRenderWorld();
        ResetSceneFrameState();
        ResetSceneTransformState();
        GetTiledScreenshotState() = TiledScreenshotState{};
        SetSceneFramePorts(&ports);
    }
    ~SceneFrameTest() override
    {
        // The port pointers go first because the objects behind them belong to the test or the
        // fixture, and the globals must not keep pointers to them.
        SetSceneFramePorts(nullptr);
        SetSceneWorldManagerPort(nullptr);
        GetTiledScreenshotState() = TiledScreenshotState{};
        ResetSceneFrameState();
        ResetSceneTransformState();
        ClearRenderWorld();
    }
    RecordingPorts ports;
};

TEST_F(SceneFrameTest, aFrameBeginsOnceDrawsTheInterfaceAndPresents)
{
    PlainDevice device;
    SceneFrameBegin();
    // The second begin falls inside an open frame and must be ignored; the counter below therefore
    // reads 1, not 2.
    SceneFrameBegin();
    EXPECT_EQ(GetSceneFrameState().frameCounter, 1u);
    EXPECT_TRUE(device.IsInFrame());
    SceneFrameEnd(true);
    EXPECT_FALSE(device.IsInFrame());
    EXPECT_EQ(device.presents, 1);
    EXPECT_TRUE(GetSceneFrameState().sceneDrawn);
    // The list is compared whole, so a missing, extra or swapped call fails. The feature flags are
    // computed three times, the last time after the interface was drawn.
    const std::vector<std::string> expected{"drop",     "reset post",  "lights",   "features", "drop",
                                            "reset post", "prepare ui", "finish post", "features", "draw ui",
                                            "features"};
    EXPECT_EQ(ports.calls, expected);
    EXPECT_FLOAT_EQ(GetSceneFrameState().deviceDistances[1], 2000.0f);
    EXPECT_TRUE(GetSceneFrameState().uiLightReady);
}

// The frame's end notes where the camera stood under the interface and puts one step and a
// sample of 0.5 with weight 5 into the frame-time statistic.
TEST_F(SceneFrameTest, theEndKeepsTheCameraPlaceAndSamplesTheFrameStatistic)
{
    PlainDevice device;
    Position camera;
    camera.SetOutside(1, 10, 12, 0);
    camera.SetOffset({3.0f, 4.0f, 5.0f});
    GetSceneCameraParameters().current = camera;
    for (int frame = 0; frame < 2; ++frame) {
        SceneFrameBegin();
        SceneFrameEnd(true);
    }
    const SceneFrameState& state = GetSceneFrameState();
    EXPECT_TRUE(state.uiCameraPosition.SameFields(camera));
    EXPECT_EQ(state.uiCameraPosition.frame.origin, camera.frame.origin);
    EXPECT_EQ(state.statisticSteps, 2u);
    EXPECT_EQ(state.statisticSamples, 2u);
    // Two frames each add one sample of weight 5, giving a weight of 10 and a weighted sum of 5,
    // hence the mean of 0.5 below.
    EXPECT_DOUBLE_EQ(state.statisticWeights, 10.0);
    EXPECT_DOUBLE_EQ(state.statisticWeightedSum / state.statisticWeights, 0.5);
    // The test moved the global camera, so it puts the parameters back itself and later tests
    // don't start from this position.
    GetSceneCameraParameters() = SceneCameraParameters{};
}

TEST_F(SceneFrameTest, endingWithoutABeginDoesNothing)
{
    PlainDevice device;
    SceneFrameEnd(true);
    EXPECT_EQ(device.presents, 0);
    EXPECT_TRUE(ports.calls.empty());
    EXPECT_FALSE(GetSceneFrameState().sceneDrawn);
}

TEST_F(SceneFrameTest, theInterfaceStaysUndrawnWhenNotAskedOrWhileTheWorldManagerViews)
{
    PlainDevice device;
    SceneFrameBegin();
    // The first frame doesn't ask for the interface. The second asks for it, but the world manager
    // is viewing by then, so each frame covers one of the two reasons.
    SceneFrameEnd(false);
    ViewingWorldManager manager;
    SetSceneWorldManagerPort(&manager);
    SceneFrameBegin();
    SceneFrameEnd(true);
    for (const std::string& call : ports.calls) EXPECT_NE(call, "draw ui");
    // Leaving out the interface must not cost the frame itself: both are still presented.
    EXPECT_EQ(device.presents, 2);
}

TEST_F(SceneFrameTest, withoutADeviceNothingBegins)
{
    // No PlainDevice is made in this test, so there is no current device, and the begin must
    // return before it counts a frame.
    SceneFrameBegin();
    EXPECT_EQ(GetSceneFrameState().frameCounter, 0u);
}

// Samples the device and the transform state at the moment of the draw. The functions under test
// put the viewport back before they return, so the values used for drawing can't be read
// afterwards.
class CountingSink : public DebugDrawSink {
public:
    bool Draw(DebugMaterialKind, std::uint32_t, std::uint32_t, const DebugVertex*, std::uint32_t) override
    {
        ++draws;
        const RenderDevice* device = GetCurrentRenderDevice();
        viewportWidth = device->GetViewport().width;
        world0 = GetSceneTransformState().currentWorld[0];
        return true;
    }
    int draws = 0;
    std::uint32_t viewportWidth = 0;
    float world0 = 0.0f;
};

TEST_F(SceneFrameTest, screenQuadsDrawSolidOverTheWholeTargetWhenAskedAndGiveTheDeviceBack)
{
    PlainDevice device;
    // A viewport of 10 by 10 differs from the target's size, which lets the test tell both that
    // the whole target was used and that the old viewport came back.
    device.SetViewport(0, 0, 10, 10, false);
    CountingSink sink;
    SetDebugDrawSink(&sink);
    ScreenQuad quad;
    quad.fullViewport = true;
    quad.positionScale[0] = 0.5f;
    DrawScreenQuad(quad);
    EXPECT_EQ(sink.viewportWidth, device.GetTargetWidth());
    // Only the scaled variant is checked for putting the quad's scale into the world matrix, where
    // the sink finds 0.5 as the first element.
    DrawScreenQuadScaled(quad);
    EXPECT_FLOAT_EQ(sink.world0, 0.5f);
    SetDebugDrawSink(nullptr);
    EXPECT_EQ(sink.draws, 2);
    EXPECT_EQ(device.GetViewport().width, 10u);
    EXPECT_EQ(device.fillMode, 3u);
    // The scale must not stay behind in the transform state: after the draw the element reads 0,
    // not the quad's 0.5.
    EXPECT_FLOAT_EQ(GetSceneTransformState().currentWorld[0], 0.0f);
}

TEST_F(SceneFrameTest, withTwoSidedStencillingTheQueuedGeometryIsDrawnInOnePass)
{
    PlainDevice device;
    device.Features().twoSidedStencil = true;
    CountingSink sink;
    SetDebugDrawSink(&sink);
    DebugGeometryQueue& q = GetDebugGeometryQueue();
    // The queue is global, so it is emptied first; records left by something else would add to the
    // draw count.
    q = DebugGeometryQueue{};
    q.vertices = {{0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}};
    q.indices = {0, 1, 2};
    DebugGeometryRecord record;
    record.world = IdentityRenderMatrix();
    record.indexCount = 3;
    // Both records use the same three indices. One pass means one draw for each record, so two in
    // all, where a second pass would give four.
    q.records = {record, record};
    EXPECT_TRUE(FlushDebugGeometry());
    SetDebugDrawSink(nullptr);
    EXPECT_EQ(sink.draws, 2);
    // A flush also consumes the queue; records left in it would be drawn again by the next flush.
    EXPECT_TRUE(q.records.empty());
}

// ---- scene cameras ----

class SceneCameraTest : public SceneFrameTest {};

TEST_F(SceneCameraTest, theFarFadeIsFiftyFromFiveHundredAndATenthBelow)
{
    PlainDevice device;
    const float fars[] = {100.0f, 499.0f, 500.0f, 5000.0f};
    for (float far : fars) {
        SceneCamera camera;
        camera.farDistance = far;
        ApplySceneCamera(camera, 1.0f);
        // The fade length changes its rule at 500, and both rules meet there. A far distance of
        // 499 gives 49.9 and a start at 449.1; 500 gives 50 and a start at 450; 5000 still gives
        // 50, with a start at 4950.
        const float fade = far < 500.0f ? far * 0.1f : 50.0f;
        EXPECT_FLOAT_EQ(GetSceneCameraParameters().farFadeStart, far - fade) << far;
        EXPECT_FLOAT_EQ(GetSceneCameraParameters().farFadeReciprocal, 1.0f / fade) << far;
    }
}

TEST_F(SceneCameraTest, aPerspectiveCameraSetsTheProjectionViewAndDeviceEye)
{
    PlainDevice device;
    SceneCamera camera;
    camera.position = Vec3{1, 2, 3};
    camera.nearDistance = 1.0f;
    camera.farDistance = 1001.0f;
    camera.fieldOfView = 90.0f;
    ApplySceneCamera(camera, 1.0f);
    // With 90 degrees and an aspect of 1, both scale elements are 1 / tan(45°) = 1. The depth
    // element is far / (far - near) = 1001 / 1000 = 1.001.
    const RenderMatrix& p = device.Transforms().Projection();
    EXPECT_NEAR(p[0], 1.0f, 1e-5f);
    EXPECT_NEAR(p[5], 1.0f, 1e-5f);
    EXPECT_NEAR(p[10], 1.001f, 1e-5f);
    // The device's eye has y and z exchanged, because height is z in the scene but y on the
    // device.
    EXPECT_EQ(GetSceneCameraParameters().deviceCameraPosition, (Vec3{1, 3, 2}));
    EXPECT_FLOAT_EQ(GetSceneCameraParameters().aspect, 1.0f);
    EXPECT_FALSE(GetSceneTransformState().orthographic);
}

TEST_F(SceneCameraTest, bothScalesOneNeverUseTheTiledProjection)
{
    PlainDevice device;
    TiledScreenshotState& t = GetTiledScreenshotState();
    // An active capture with a tile count above one looks like tiling, but with both scales at one
    // there is nothing to divide. Element 8 is the sideways shift of the frustum, so 0 means the
    // ordinary centred projection was used.
    t.active = true;
    t.tileCount = 4; // stale count of an earlier capture
    SceneCamera camera;
    camera.nearDistance = 1.0f;
    camera.farDistance = 1001.0f;
    camera.fieldOfView = 90.0f;
    ApplySceneCamera(camera, 1.0f);
    EXPECT_NEAR(device.Transforms().Projection()[8], 0.0f, 1e-6f);
}

TEST_F(SceneCameraTest, aTileUsesTheOffCentreSubFrustumOfItsColumnAndRow)
{
    PlainDevice device;
    TiledScreenshotState& t = GetTiledScreenshotState();
    t.widthScale = 2;
    t.heightScale = 2;
    t.tileCount = 4;
    t.active = true;
    // At near distance 1 a view of 90 degrees spans -1 to 1 both ways. Cut into two by two, column
    // 1 is the right half and row 0 the top half.
    t.tileX = 1;
    t.tileY = 0;
    SceneCamera camera;
    camera.nearDistance = 1.0f;
    camera.farDistance = 1001.0f;
    camera.fieldOfView = 90.0f;
    ApplySceneCamera(camera, 1.0f);
    // Left 0, right 1, top 1, bottom 0 at near 1: elements 0 and 5 are 2, 8 is -1, 9 is -1.
    const RenderMatrix& p = device.Transforms().Projection();
    EXPECT_NEAR(p[0], 2.0f, 1e-5f);
    EXPECT_NEAR(p[5], 2.0f, 1e-5f);
    EXPECT_NEAR(p[8], -1.0f, 1e-5f);
    EXPECT_NEAR(p[9], -1.0f, 1e-5f);
}

// Plays the surfaces a capture works with, but keeps only the image's size and format and the
// rectangles copied. Two switches, resolveEffect and backBuffer, let a test make a single step
// fail.
class RecordingSurfaces : public ScreenshotSurfaces {
public:
    bool GetCaptureImageSize(std::uint32_t& w, std::uint32_t& h) override
    {
        w = width, h = height;
        // A width of zero means that there is no image yet, which is also the state
        // ReleaseCaptureImage goes back to.
        return width != 0;
    }
    bool CreateCaptureImage(std::uint32_t w, std::uint32_t h, std::uint32_t f) override
    {
        width = w, height = h, format = f;
        ++creations;
        return true;
    }
    void ReleaseCaptureImage() override { width = height = 0; }
    bool PrepareResolveTargets(std::uint32_t, std::uint32_t, std::uint32_t) override { return resolveEffect; }
    void ReleaseResolveTargets() override {}
    bool CopyTile(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, bool) override
    {
        // A failed copy leaves no rectangle, so the list holds only tiles that really reached the
        // image.
        if (!backBuffer) return false;
        rects.push_back({x0, y0, x1, y1});
        return true;
    }
    std::uint32_t width = 0, height = 0, format = 0;
    int creations = 0;
    bool resolveEffect = true;
    bool backBuffer = true;
    std::vector<std::array<std::int32_t, 4>> rects;
};

// Adds a capture to the frame fixture. The viewport of 100 by 50 is the size of one tile, and the
// image sizes and rectangles in these tests are multiples of it.
class TiledScreenshot : public SceneFrameTest {
protected:
    TiledScreenshot()
    {
        SetScreenshotSurfaces(&surfaces);
        device.SetViewport(0, 0, 100, 50, false);
    }
    // The global pointer is cleared while the surfaces still exist; the members are destroyed only
    // after this body, and the base fixture's resets run later still.
    ~TiledScreenshot() override { SetScreenshotSurfaces(nullptr); }
    PlainDevice device;
    RecordingSurfaces surfaces;
};

TEST_F(TiledScreenshot, scalesAreClampedToTenAndTheTileRangeLimitsTheColumns)
{
    TiledScreenshotState& t = GetTiledScreenshotState();
    // A scale of 12 is cut to 10. The range 3 to 5 includes both ends, so three columns by one row
    // are captured, and the image holds just those: 3 * 100 by 1 * 50.
    t.widthScale = 12;
    t.heightScale = 1;
    t.minX = 3;
    t.maxX = 5;
    ASSERT_TRUE(BeginTiledScreenshot());
    EXPECT_EQ(t.widthScale, 10u);
    EXPECT_EQ(t.columns, 3u);
    EXPECT_EQ(t.tileCount, 3u);
    EXPECT_EQ(surfaces.width, 300u);
    EXPECT_EQ(surfaces.height, 50u);
    EXPECT_EQ(surfaces.format, 20u);
    // Capturing starts at the lower end of the range, not at column 0.
    EXPECT_EQ(t.tileX, 3u);
    EXPECT_TRUE(t.active);
    // A second capture of the same size keeps the image.
    ASSERT_TRUE(BeginTiledScreenshot());
    EXPECT_EQ(surfaces.creations, 1);
}

TEST_F(TiledScreenshot, tilesFillTheImageRowByRowAndHalfOffsetsShiftThem)
{
    TiledScreenshotState& t = GetTiledScreenshotState();
    t.widthScale = 2;
    t.heightScale = 2;
    ASSERT_TRUE(BeginTiledScreenshot());
    for (int i = 0; i < 4; ++i) CaptureScreenshotTile();
    using R = std::array<std::int32_t, 4>;
    // The right and bottom edges are inclusive: the first tile covers 0 to 99 and the next begins
    // at 100. The column moves first, then the row.
    EXPECT_EQ(surfaces.rects, (std::vector<R>{{0, 0, 99, 49}, {100, 0, 199, 49}, {0, 50, 99, 99}, {100, 50, 199, 99}}));
    surfaces.rects.clear();
    // The four captures have moved the tile position on, so it is set back to the first tile by
    // hand before the shifted pass.
    t.tileX = t.minX;
    t.tileY = t.minY;
    t.halfOffsetX = true;
    CaptureScreenshotTile();
    CaptureScreenshotTile();
    // The shift is half a tile, 50 pixels. A second shifted tile would run from 150 to 249, past
    // the image's 200, so each row holds one tile fewer and the second capture already lies in row
    // 1.
    EXPECT_EQ(surfaces.rects, (std::vector<R>{{50, 0, 149, 49}, {50, 50, 149, 99}}));
}

TEST_F(TiledScreenshot, aMissingBackBufferSkipsTheTileWithoutAdvancing)
{
    GetTiledScreenshotState().widthScale = 2;
    ASSERT_TRUE(BeginTiledScreenshot());
    surfaces.backBuffer = false;
    CaptureScreenshotTile();
    // The position moves only after a successful copy, so the same tile can be captured again and
    // the image gets no gap.
    EXPECT_EQ(GetTiledScreenshotState().tileX, 0u);
}

TEST_F(TiledScreenshot, theMultiSamplePathNeedsTheResolveEffect)
{
    // This core type leads to the multi-sample path, recognisable by format 21 where the ordinary
    // path asks for 20.
    device.coreType = 5;
    TiledScreenshotState& t = GetTiledScreenshotState();
    t.widthScale = 2;
    t.heightScale = 2;
    surfaces.resolveEffect = false;
    EXPECT_FALSE(BeginTiledScreenshot());
    EXPECT_FALSE(t.active);
    // The format is recorded even though the begin failed, which shows that the capture image is
    // created before the resolve targets are prepared.
    EXPECT_EQ(surfaces.format, 21u);
    surfaces.resolveEffect = true;
    EXPECT_TRUE(BeginTiledScreenshot());
    EndTiledScreenshot();
    EXPECT_FALSE(t.active);
}

TEST(FrustumCorners, cornersLieOnTheNearAndFarPlanesAndScaleAboutTheirCentroid)
{
    SceneCamera camera;
    std::vector<Vec3> corners;
    // The arguments start with an aspect of 2, near 1, far 10 and 90 degrees. Half the height
    // equals the distance, and half the width is twice that: 1 and 2 on the near plane, 10 and 20
    // on the far one. The default camera looks along y.
    ComputeFrustumCorners(2.0f, 1.0f, 10.0f, 90.0f, 1.0f, camera, corners);
    ASSERT_EQ(corners.size(), 8u);
    EXPECT_NEAR(corners[0].y, 1.0f, 1e-5f);
    EXPECT_NEAR(corners[0].x, -2.0f, 1e-5f);
    EXPECT_NEAR(corners[0].z, 1.0f, 1e-5f);
    EXPECT_NEAR(corners[6].y, 10.0f, 1e-5f);
    EXPECT_NEAR(corners[6].x, 20.0f, 1e-5f);
    EXPECT_NEAR(corners[6].z, -10.0f, 1e-5f);
    std::vector<Vec3> scaled;
    ComputeFrustumCorners(2.0f, 1.0f, 10.0f, 90.0f, 2.0f, camera, scaled);
    // The planes at 1 and 10 average to 5.5. Doubling the distance from there moves the near
    // corner from 1 to 5.5 - 9 = -3.5, behind the camera.
    const float centroidY = 5.5f;
    EXPECT_NEAR(scaled[0].y, centroidY + (1.0f - centroidY) * 2.0f, 1e-4f);
}

TEST(SceneCameraRecord, constructionValuesAndTheOrthographicLightBox)
{
    SceneCamera camera;
    EXPECT_FALSE(camera.orthographic);
    EXPECT_FLOAT_EQ(camera.nearDistance, 0.1f);
    EXPECT_FLOAT_EQ(camera.farDistance, 2000.0f);
    EXPECT_FLOAT_EQ(camera.fieldOfView, 65.0f);
    EXPECT_FLOAT_EQ(camera.boxWidth, -1.0f);
    // The box gives every extent: y from 5 to 50 becomes near and far, x from -4 to 4 the width of
    // 8, and z from -1 to 2 the height of 3.
    camera.SetOrthographicBox(Vec3{1, 2, 3}, Vec3{-4, 5, -1}, Vec3{4, 50, 2}, Matrix4::Identity(), Matrix4::Identity(),
                              CellLocation());
    EXPECT_TRUE(camera.orthographic);
    EXPECT_EQ(camera.position, (Vec3{1, 2, 3}));
    EXPECT_FLOAT_EQ(camera.nearDistance, 5.0f);
    EXPECT_FLOAT_EQ(camera.farDistance, 50.0f);
    EXPECT_FLOAT_EQ(camera.boxWidth, 8.0f);
    EXPECT_FLOAT_EQ(camera.boxHeight, 3.0f);
    const SceneCamera copy = camera;
    EXPECT_FLOAT_EQ(copy.boxHeight, 3.0f);
    EXPECT_TRUE(copy.orthographic);
}

// A value of a property the test defines (type and category), with a float or a bool.
PropertyValue CameraValue(PropertyID id, PropertyType type, float number, std::uint32_t category = 117)
{
    auto* definition = new PropertyDefinition();
    definition->propertyID = id;
    definition->type = type;
    definition->group = category;
    PropertyValue value;
    value.SetDefinition(definition);
    // The test gives up its own reference once the value has the definition, so from here on the
    // value is what keeps the definition alive.
    definition->Release();
    // The setter has to match the definition's type; with a type other than these two the value is
    // returned without a number set.
    if (type == PropertyType::Float) value.SetFloat(number);
    if (type == PropertyType::Bool) value.SetBool(number != 0.0f);
    return value;
}

struct CameraPropertyCase {
    PropertyID id;
    PropertyType type;
    float value;
    bool applies;
};

// GoogleTest finds this overload by the parameter's namespace and prints the id when a case fails,
// instead of the raw bytes of the struct.
void PrintTo(const CameraPropertyCase& c, std::ostream* out) { *out << "property " << c.id; }

class SceneCameraProperty : public ::testing::TestWithParam<CameraPropertyCase> {};

// Each id sets its field from a value of its type; another id or type changes nothing.
TEST_P(SceneCameraProperty, setsItsFieldOnlyFromAValueOfItsType)
{
    const CameraPropertyCase& c = GetParam();
    SceneCamera camera;
    const SceneCamera before = camera;
    EXPECT_EQ(camera.SetProperty(CameraValue(c.id, c.type, c.value)), c.applies);
    const float fields[4] = {camera.nearDistance, camera.farDistance, camera.fieldOfView, camera.orthoHeight};
    const float was[4] = {before.nearDistance, before.farDistance, before.fieldOfView, before.orthoHeight};
    const PropertyID ids[4] = {73, 1414, 1266, 1265};
    // The fields are compared together, so a value written to the wrong one fails too. For id 73
    // with 0.5, the near distance must be 0.5 and the other three must equal what they were.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(fields[i], c.applies && c.id == ids[i] ? c.value : was[i]) << ids[i];
    EXPECT_EQ(camera.orthographic, c.applies && c.id == 1800);
}

// The first five rows pair an id with its own type. The next two give a known id the wrong type,
// and the last uses an id the camera doesn't know.
INSTANTIATE_TEST_SUITE_P(
    Ids, SceneCameraProperty,
    ::testing::Values(CameraPropertyCase{73, PropertyType::Float, 0.5f, true},
                      CameraPropertyCase{1414, PropertyType::Float, 900.0f, true},
                      CameraPropertyCase{1266, PropertyType::Float, 40.0f, true},
                      CameraPropertyCase{1265, PropertyType::Float, 12.0f, true},
                      CameraPropertyCase{1800, PropertyType::Bool, 1.0f, true},
                      CameraPropertyCase{1800, PropertyType::Float, 1.0f, false},
                      CameraPropertyCase{73, PropertyType::Bool, 1.0f, false},
                      CameraPropertyCase{74, PropertyType::Float, 3.0f, false}));

// Only the camera category is applied; one that does not apply makes the answer false.
TEST(ApplyCameraProperties, appliesTheCameraCategoryAndAnswersWhetherAllApplied)
{
    SceneCamera camera;
    PropertyCollection properties;
    // An empty collection has nothing that could fail to apply, so the answer is true.
    EXPECT_TRUE(ApplyCameraProperties(camera, properties));
    properties.Set(CameraValue(1414, PropertyType::Float, 750.0f));
    // This value has the id and type of the near distance but category 116 instead of 117. It is
    // passed over, and passing over doesn't count as a failure.
    properties.Set(CameraValue(73, PropertyType::Float, 9.0f, 116));
    EXPECT_TRUE(ApplyCameraProperties(camera, properties));
    EXPECT_EQ(camera.farDistance, 750.0f);
    EXPECT_EQ(camera.nearDistance, SceneCamera().nearDistance) << "another category is not the camera's";
    // The category is right but the type is not, a float where a bool belongs, so this one value
    // turns the whole answer false.
    properties.Set(CameraValue(1800, PropertyType::Float, 1.0f));
    EXPECT_FALSE(ApplyCameraProperties(camera, properties));
    EXPECT_FALSE(camera.orthographic);
}

} // namespace
