/*
 * Checks how the world is placed and projected for drawing: the render origin relative to the
 * viewer, the exchange between engine axes (z up) and device axes (y up), the products a device
 * derives from its matrices, and the conversions between world, clip space and pixels. The
 * functions under test leave their results in shared state, read back through
 * GetSceneTransformState and GetWorldViewCamera, and in the PlainDevice a test creates. Order
 * therefore matters: a device is made before the matrices that must reach it, and the fixture
 * resets the shared state around each test. Matrices are 16 floats for row vectors, with the
 * translation in elements 12 to 14.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "../RenderTestSupport.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/shared/geometry/Plane.h"

using namespace rendertest;

namespace {

// Clears the render world and the transform state both before and after a test, because both
// outlive a single test. A PlainDevice local to a test body is destroyed before this destructor
// runs, so the closing reset happens without it.
class SceneTransformsTest : public ::testing::Test {
protected:
    SceneTransformsTest()
    {
        ClearRenderWorld();
        ResetSceneTransformState();
    }
    ~SceneTransformsTest() override
    {
        ResetSceneTransformState();
        ClearRenderWorld();
    }

    // Leaves the frame as Position constructs it; tests that need a place inside the block call
    // SetOffset afterwards.
    static Position At(std::int32_t region, std::uint8_t bx, std::uint8_t by, std::uint16_t instance = 0)
    {
        Position p;
        p.region = region;
        p.blockX = bx;
        p.blockY = by;
        p.cell = CellOutside;
        p.instance = instance;
        return p;
    }
};

struct OriginCase {
    const char* name;
    Position origin;
    Vec3 offset;
};

// A block is 160 units wide, so going from block 12 to 10 gives -320 and from 40 to 41 gives 160.
// Another region or instance has no such distance and gives -2000 on every axis.
TEST_F(SceneTransformsTest, theRenderOriginShouldBeTheBlockDisplacementFromTheViewer)
{
    SetViewerPosition(At(1, 12, 40));
    Position invalid = At(1, 13, 40);
    // The block stays one east of the viewer, so the expected zero offset shows that the invalid
    // cell outweighs the block difference of 160.
    invalid.cell = CellInvalid;
    const OriginCase cases[] = {
        {"own block", At(1, 12, 40), {0, 0, 0}},
        {"one block east", At(1, 13, 40), {160, 0, 0}},
        {"two blocks west, one north", At(1, 10, 41), {-320, 160, 0}},
        {"another region", At(2, 12, 40), {-2000, -2000, -2000}},
        {"another instance", At(1, 12, 40, 7), {-2000, -2000, -2000}},
        {"an invalid location", invalid, {0, 0, 0}},
    };
    for (const OriginCase& c : cases) {
        SetRenderOrigin(c.origin);
        const Vec3& o = GetSceneTransformState().renderOriginOffset;
        EXPECT_EQ(o.x, c.offset.x) << c.name;
        EXPECT_EQ(o.y, c.offset.y) << c.name;
        EXPECT_EQ(o.z, c.offset.z) << c.name;
        // The origin is kept field for field even where the offset is a substitute, as for another
        // region or an invalid cell.
        EXPECT_TRUE(GetSceneTransformState().renderOrigin.SameFields(c.origin)) << c.name;
    }
}

TEST_F(SceneTransformsTest, worldTransformsShouldCarryTheOriginAndReachTheDeviceWithYAndZExchanged)
{
    PlainDevice device;
    SetViewerPosition(At(1, 12, 40));
    // Written straight into the state, so the test depends on no viewer or block arithmetic. Three
    // different values make a swapped axis visible.
    GetSceneTransformState().renderOriginOffset = Vec3{10, 20, 30};
    SetWorldTransform(IdentityRenderMatrix());
    const RenderMatrix& current = GetSceneTransformState().currentWorld;
    EXPECT_EQ(current[12], 10.0f);
    EXPECT_EQ(current[13], 20.0f);
    EXPECT_EQ(current[14], 30.0f);
    // The state keeps the engine form (10, 20, 30), while the device receives (10, 30, 20).
    const RenderMatrix& onDevice = device.Transforms().World();
    EXPECT_EQ(onDevice[12], 10.0f);
    EXPECT_EQ(onDevice[13], 30.0f);
    EXPECT_EQ(onDevice[14], 20.0f);
    // The fixed pipeline and the shaders see the same matrix.
    EXPECT_EQ(device.State().sourceTransforms[0].m, onDevice);
    EXPECT_TRUE(device.State().transformChanged[0]);

    // The offset of (10, 20, 30) was set above, yet the world must come out as a plain identity,
    // without that translation.
    SetIdentityTransforms();
    EXPECT_EQ(GetSceneTransformState().currentWorld, IdentityRenderMatrix());
    EXPECT_EQ(device.Transforms().Projection(), IdentityRenderMatrix());
}

TEST_F(SceneTransformsTest, toDeviceFormShouldConjugateAnAffineMatrixByTheAxisExchange)
{
    // Both the second and third rows and the second and third columns change places. The row 4, 5,
    // 6 becomes 4, 6, 5 and moves down to third, while the translation row stays last and turns
    // from 10, 11, 12 into 10, 12, 11.
    RenderMatrix m{1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1};
    ToDeviceForm(m);
    const RenderMatrix expected{1, 3, 2, 0, 7, 9, 8, 0, 4, 6, 5, 0, 10, 12, 11, 1};
    EXPECT_EQ(m, expected);
}

// A mesh's box is kept in the device's axes and drawn through the device form of the entity's
// matrix; its box in the engine's axes, placed by the engine form, holds every corner where it is
// drawn: a flat square far from its origin stays flat at its height, not standing on end.
TEST_F(SceneTransformsTest, aDeviceBoxInEngineAxesShouldHoldTheMeshWhereTheDeviceFormDrawsIt)
{
    const BoundingBox deviceBox(Vec3{78.0f, 0.0f, 98.0f}, Vec3{92.0f, 0.5f, 112.0f});
    // Exchanging y and z gives x 78 to 92, y 98 to 112 and z 0 to 0.5, so the thin side becomes
    // the engine's height.
    const BoundingBox engineBox = DeviceBoxToEngineAxes(deviceBox);
    EXPECT_EQ(engineBox.min.z, 0.0f);
    EXPECT_EQ(engineBox.max.z, 0.5f);
    // A quarter turn about the height and a lift, as an entity's frame gives.
    const RenderMatrix engineWorld{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7.5f, 1};
    RenderMatrix deviceWorld = engineWorld;
    ToDeviceForm(deviceWorld);
    // Multiplies a point as a row vector and adds the translation; the matrices here are affine,
    // so no division by w is needed.
    const auto transform = [](const RenderMatrix& m, const Vec3& p) {
        return Vec3{p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
                    p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
    };
    BoundingBox placed;
    placed.Reset();
    // The low three bits of i pick min or max for x, y and z: i = 5 takes max x, min y, max z. The
    // placed box comes out as x -107 to -93, y 84 to 98, z 7.5 to 8.
    for (int i = 0; i < 8; ++i)
        placed.AddPoint(transform(engineWorld, Vec3{(i & 1) ? engineBox.max.x : engineBox.min.x,
                                                    (i & 2) ? engineBox.max.y : engineBox.min.y,
                                                    (i & 4) ? engineBox.max.z : engineBox.min.z}));
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner{(i & 1) ? deviceBox.max.x : deviceBox.min.x, (i & 2) ? deviceBox.max.y : deviceBox.min.y,
                          (i & 4) ? deviceBox.max.z : deviceBox.min.z};
        // The device corner (78, 0, 98) is drawn at (-93, 7.5, 84), which is (-93, 84, 7.5) in
        // engine axes and lies on a corner of the placed box.
        const Vec3 drawn = transform(deviceWorld, corner);
        // Back in the engine's axes.
        const Vec3 at{drawn.x, drawn.z, drawn.y};
        EXPECT_GE(at.x, placed.min.x - 1e-4f) << i;
        EXPECT_LE(at.x, placed.max.x + 1e-4f) << i;
        EXPECT_GE(at.y, placed.min.y - 1e-4f) << i;
        EXPECT_LE(at.y, placed.max.y + 1e-4f) << i;
        EXPECT_GE(at.z, placed.min.z - 1e-4f) << i;
        EXPECT_LE(at.z, placed.max.z + 1e-4f) << i;
    }
    // Holding the corners would also be true of a box that is too large, so the height is checked
    // by itself. Taken from the wrong axis it would be 14 instead of 0.5.
    EXPECT_NEAR(placed.max.z - placed.min.z, 0.5f, 1e-4f) << "the flat square stood on end";
}

TEST_F(SceneTransformsTest, derivedMatricesShouldFollowEverySetter)
{
    PlainDevice device;
    const RenderMatrix world{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    const RenderMatrix view{0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 1, 2, 3, 1};
    RenderMatrix projection{};
    // Element 11 copies the view depth into w and element 15 stays zero, which makes this a
    // perspective matrix.
    projection[0] = 2, projection[5] = 3, projection[10] = 1.5f, projection[11] = 1, projection[14] = -1.5f;
    // World, projection and view are set in an order unlike that of the product, so the result
    // must be right after the last setter, whichever matrix it changed.
    device.SetEyePosition({1, 2, 3});
    device.SetWorldMatrix(world.data());
    device.SetProjectionMatrix(projection.data());
    device.SetViewMatrix(view.data());
    const DeviceTransformBlock& t = device.Transforms();
    // With row vectors the world comes first and the projection last; the reverse order would give
    // another matrix.
    const RenderMatrix wvp = MultiplyRenderMatrices(world, MultiplyRenderMatrices(view, projection));
    for (std::size_t i = 0; i < 16; ++i) EXPECT_NEAR(t.WorldViewProjection()[i], wvp[i], 1e-5f) << i;
    EXPECT_EQ(t.WorldViewProjectionTransposed(), TransposeRenderMatrix(t.WorldViewProjection()));
    // The shader constant holds the transposed product, so it is compared with that form and not
    // with the plain one.
    const float* clip = device.State().Slot(kConstModelToClipMatrix);
    ASSERT_NE(clip, nullptr);
    for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(clip[i], t.WorldViewProjectionTransposed()[i]);
    // The eye in object space: the world only translates by (5, 6, 7).
    EXPECT_EQ(t.EyeObject(), (std::array<float, 3>{-4, -4, -4}));
    // The world-view product is requested by its own call before it is read.
    device.UpdateWorldViewMatrix();
    EXPECT_EQ(t.WorldView(), MultiplyRenderMatrices(world, view));
}

// A world set again to the matrix it holds finds its products made: they must still be those
// of the view and projection as they stand.
TEST_F(SceneTransformsTest, aWorldSetAgainShouldGiveTheProductsOfTheCurrentView)
{
    PlainDevice device;
    // The scale of 2 on y makes the inverse more than a reversed translation, so a stale or
    // skipped inverse would show.
    const RenderMatrix world{1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    const RenderMatrix first{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    const RenderMatrix second{0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 4, 5, 6, 1};
    RenderMatrix projection{};
    projection[0] = 2, projection[5] = 3, projection[10] = 1.5f, projection[11] = 1, projection[14] = -1.5f;
    const DeviceTransformBlock& t = device.Transforms();
    // Reads the device's block by reference, so each call sees the matrices as they are then. A
    // failing ASSERT inside leaves only this lambda, not the whole test.
    const auto expectProductsOf = [&](const RenderMatrix& view, const RenderMatrix& proj, const char* when) {
        const RenderMatrix wvp = MultiplyRenderMatrices(world, MultiplyRenderMatrices(view, proj));
        for (std::size_t i = 0; i < 16; ++i) EXPECT_NEAR(t.WorldViewProjection()[i], wvp[i], 1e-5f) << when << " " << i;
        EXPECT_EQ(t.WorldViewProjectionTransposed(), TransposeRenderMatrix(t.WorldViewProjection())) << when;
        EXPECT_EQ(t.WorldInverse(), InvertRenderMatrixOrIdentity(world)) << when;
        const float* clip = device.State().Slot(kConstModelToClipMatrix);
        ASSERT_NE(clip, nullptr) << when;
        for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(clip[i], t.WorldViewProjectionTransposed()[i]) << when;
    };
    device.SetProjectionMatrix(projection.data());
    device.SetViewMatrix(first.data());
    device.SetWorldMatrix(world.data());
    expectProductsOf(first, projection, "first view");
    device.SetWorldMatrix(world.data());
    expectProductsOf(first, projection, "set again");
    device.SetViewMatrix(second.data());
    // The world is unchanged but the view is not: skipping the work by comparing the world alone
    // would leave the products of the first view in place.
    device.SetWorldMatrix(world.data());
    expectProductsOf(second, projection, "after the view moved");
    // Changes only the x scale, from 2 to 4, so the first column of the product must double while
    // the others stay.
    projection[0] = 4;
    device.SetProjectionMatrix(projection.data());
    device.SetWorldMatrix(world.data());
    expectProductsOf(second, projection, "after the projection changed");
}

TEST_F(SceneTransformsTest, aSingularViewShouldGiveAnIdentityInverseAndAZeroProduct)
{
    PlainDevice device;
    // A zero matrix has no inverse, so the identity stands in for it. The product is zero whatever
    // projection the device holds.
    const RenderMatrix zero{};
    device.SetViewMatrix(zero.data());
    EXPECT_EQ(device.Transforms().ViewProjectionInverse(), IdentityRenderMatrix());
    EXPECT_EQ(device.Transforms().WorldViewProjection(), zero);
}

TEST_F(SceneTransformsTest, projectionBuildersShouldGiveTheirElements)
{
    PlainDevice device;
    // Near 1, far 1001 and a 90 degree angle: 1 / tan(45°) = 1 for both scales, 1001 / 1000 =
    // 1.001 for element 10 and -1 * 1.001 for element 14.
    SetPerspectiveProjection(1.0f, 1001.0f, 1.0f, 90.0f);
    const RenderMatrix& p = device.Transforms().Projection();
    EXPECT_EQ(p[0], 1.0f);
    EXPECT_EQ(p[5], 1.0f);
    EXPECT_FLOAT_EQ(p[10], 1.001f);
    EXPECT_FLOAT_EQ(p[14], -1.001f);
    EXPECT_EQ(p[11], 1.0f);
    EXPECT_FALSE(GetSceneTransformState().orthographic);
    EXPECT_EQ(RenderDevice::sceneNear, 1.0f);
    EXPECT_EQ(RenderDevice::sceneFar, 1001.0f);

    // Near 2 and far 12 give element 14 as -2 / (12 - 2) = -0.2.
    SetOrthoProjection(2.0f, 12.0f, 4.0f, 2.0f);
    EXPECT_FLOAT_EQ(device.Transforms().Projection()[0], 0.25f);
    EXPECT_FLOAT_EQ(device.Transforms().Projection()[14], -0.2f);
    EXPECT_TRUE(GetSceneTransformState().orthographic);

    // Screenshot tiles reach the device only.
    SetOffCenterPerspectiveProjection(-1, 1, 1, -1, 1, 100);
    EXPECT_TRUE(GetSceneTransformState().orthographic);
    // Still the near distance of the orthographic call above, although the device now holds a
    // perspective matrix.
    EXPECT_EQ(GetSceneTransformState().nearDistance, 2.0f);
    EXPECT_EQ(device.Transforms().Projection()[11], 1.0f);

    // The box is 2 wide and 4 high, giving 2 / 2 = 1 and 2 / 4 = 0.5. It is centred on x, so
    // element 12 is 0, and its near side at 0 makes element 14 zero. Unlike the off-centre call,
    // this one updates the kept distances.
    SetOrthoBoxProjection(Vec3{-1, -2, 0}, Vec3{1, 2, 10});
    const RenderMatrix& box = device.Transforms().Projection();
    EXPECT_FLOAT_EQ(box[0], 1.0f);
    EXPECT_FLOAT_EQ(box[5], 0.5f);
    EXPECT_FLOAT_EQ(box[12], 0.0f);
    EXPECT_FLOAT_EQ(box[14], 0.0f);
    EXPECT_EQ(GetSceneTransformState().farDistance, 10.0f);
}

TEST_F(SceneTransformsTest, pixelsAndClipSpaceShouldConvertBothWays)
{
    // The 1 by 1 size guards against dividing by size minus one, which would be zero here.
    const float sizes[][2] = {{640, 480}, {1, 1}, {1920, 1080}};
    for (const auto& size : sizes)
        for (float x : {0.0f, 1.0f, size[0] - 1})
            for (float y : {0.0f, size[1] / 2, size[1] - 1}) {
                float cx, cy, bx, by;
                PixelToClip(x, y, size[0], size[1], cx, cy);
                ClipToPixel(cx, cy, size[0], size[1], bx, by);
                EXPECT_NEAR(bx, x, 1e-3f);
                EXPECT_NEAR(by, y, 1e-3f);
            }
    // Without a device the viewport is 1×1: 3.999999 maps to 2.9999995, which counts as 3.
    std::int32_t x = 0, y = 0;
    ViewportClipToPixel(3.999999f, -6.999999f, x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 3);
    // By the same mapping -7.999999 lands at -2.9999995 and counts as -3; plain truncation would
    // give -2.
    ViewportClipToPixel(-7.999999f, 0.0f, x, y);
    EXPECT_EQ(x, -3);
}

TEST_F(SceneTransformsTest, frustumTestsShouldUseTheirTolerances)
{
    // With no planes built there is nothing to reject a point, so everything counts as inside.
    FrustumPlanes empty;
    EXPECT_TRUE(empty.ContainsPoint(Vec3{1e6f, 0, 0}));
    RenderMatrix projection{};
    projection[0] = 1, projection[5] = 1, projection[10] = 1.001f, projection[11] = 1, projection[14] = -1.001f;
    FrustumPlanes f;
    f.Build(Vec3{}, IdentityRenderMatrix(), projection);
    // Asserted because the checks below read planes[4], which is the near plane.
    ASSERT_EQ(f.count, 5u);
    // Engine axes: the near plane faces +y at distance 1.
    EXPECT_NEAR(f.planes[4][1], 1.0f, 1e-6f);
    EXPECT_NEAR(f.planes[4][3], -1.0f, 1e-6f);
    // The point lies about 0.0001 outside the near plane and is accepted, while the next lies
    // 0.001 outside and is refused; the tolerance is between the two.
    EXPECT_TRUE(f.ContainsPoint(Vec3{0, 0.9999f, 0}));
    EXPECT_FALSE(f.ContainsPoint(Vec3{0, 0.999f, 0}));
    // 2 means wholly inside, 1 touching or crossing, 0 outside. The view is as wide to each side
    // as it is deep, so at depth 5 a box reaching 1 to each side fits. The last box starts at x =
    // 20 but is at most 7 deep, and falls outside.
    EXPECT_EQ(f.ClassifyBox(Vec3{-1, 5, -1}, Vec3{1, 7, 1}), 2);
    EXPECT_EQ(f.ClassifyBox(Vec3{-1, 1, -0.5f}, Vec3{1, 7, 0.5f}), 1); // touches the near plane
    EXPECT_EQ(f.ClassifyBox(Vec3{-1, -5, -1}, Vec3{1, -3, 1}), 0);
    EXPECT_EQ(f.ClassifyBox(Vec3{20, 5, -1}, Vec3{30, 7, 1}), 0);
}

TEST_F(SceneTransformsTest, worldToScreenShouldRefusePointsBehindTheCameraAndOffTheScreen)
{
    PlainDevice device;
    SetIdentityTransforms();
    SetPerspectiveProjection(1.0f, 1001.0f, 1.0f, 90.0f);
    Vec3 out;
    EXPECT_TRUE(WorldToScreen(Vec3{0, 10, 0}, out, true, 0.0f)); // engine y is the view depth
    EXPECT_NEAR(out.x, 0.0f, 1e-6f);
    // Refused even though the flag for the screen's edges is off: a point behind the camera has no
    // place on the screen.
    EXPECT_FALSE(WorldToScreen(Vec3{0, -10, 0}, out, false, 0.0f));
    // The point projects to 20 / 10 = 2, beyond the edge at 1 plus the margin of 0.5. The next one
    // gives 12 / 10 = 1.2 and passes, and with the flag off 2 passes as well.
    EXPECT_FALSE(WorldToScreen(Vec3{20, 10, 0}, out, true, 0.5f));
    EXPECT_TRUE(WorldToScreen(Vec3{12, 10, 0}, out, true, 0.5f));
    EXPECT_TRUE(WorldToScreen(Vec3{20, 10, 0}, out, false, 0.0f));

    // The direction carries its depth in z, whereas the vector below carries it in y and is not
    // scaled to unit length.
    const Vec3 ahead = ScreenToWorldDirection(0.0f, 0.0f);
    EXPECT_NEAR(ahead.z, 1.0f, 1e-6f);
    const Vec3 vector = ScreenToWorldVector(0.5f, 0.0f);
    EXPECT_NEAR(vector.x, 0.5f, 1e-6f);
    EXPECT_NEAR(vector.y, 1.0f / 1.001f, 1e-6f); // through the inverse of the 3×3 block
}

TEST_F(SceneTransformsTest, sceneMathHelpers)
{
    EXPECT_FLOAT_EQ(BoxFarthestDistanceSquared(Vec3{0, 0, 0}, Vec3{2, 2, 2}, Vec3{1, 1, 1}), 3.0f);
    // The farthest corner from (5, 0, 0) is (0, 2, 2), chosen axis by axis.
    EXPECT_FLOAT_EQ(BoxFarthestDistanceSquared(Vec3{0, 0, 0}, Vec3{2, 2, 2}, Vec3{5, 0, 0}), 25.0f + 4.0f + 4.0f);
    Vec3 v{2, 8, 4};
    ScaleByLargestComponent(v);
    EXPECT_EQ(v.y, 1.0f);
    EXPECT_EQ(v.x, 0.25f);
    Vec3 zero;
    // A zero vector must stay zero; dividing by its largest component would give NaN.
    ScaleByLargestComponent(zero);
    EXPECT_EQ(zero.x, 0.0f);
    // The normal has length 2, so d is halved along with it, from 4 to 2.
    Plane p(Vec3{0, 0, 2}, 4.0f);
    EXPECT_TRUE(p.Normalize());
    EXPECT_EQ(p.d, 2.0f);
    // A normal this short cannot be scaled reliably: the call reports false and leaves d as it
    // was.
    Plane flat(Vec3{0, 0, 0.0000001f}, 4.0f);
    EXPECT_FALSE(flat.Normalize());
    EXPECT_EQ(flat.d, 4.0f);
}

TEST_F(SceneTransformsTest, theFrameTickShouldBalanceMemoryUnforced)
{
    // The callback captures nothing, so it reports through statics, which also stay valid after
    // the test body ends. The count is cleared below in case the test runs more than once in a
    // process.
    static int calls = 0;
    static bool forcedSeen = true;
    calls = 0;
    SetRenderMemoryBalancer([](bool forced) {
        ++calls;
        forcedSeen = forced;
    });
    GraphicsFrameTick();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(forcedSeen);
}

// Labels over the world are placed between frames, when the device holds the interface's
// transforms or no device is current: they project through the camera the world view kept.
TEST_F(SceneTransformsTest, theWorldViewsCameraShouldProjectAPositionsPointsAfterTheDeviceMovedOn)
{
    Position entity = At(1, 3, 4);
    entity.SetOffset(Vec3{2, 10, 0});
    Vec3 out;
    EXPECT_FALSE(ProjectThroughWorldViewCamera(entity, Vec3{}, 0.2f, out)) << "no camera kept yet";
    {
        // The inner scope destroys the device before the projections below, so those can rely only
        // on the kept camera.
        PlainDevice device;
        device.SetViewport(0, 0, 640, 480, false);
        // The camera at its block's origin, looking along the block's y (engine y is the depth).
        SetViewerPosition(At(1, 3, 4));
        SetIdentityTransforms();
        SetPerspectiveProjection(1.0f, 1001.0f, 1.0f, 90.0f);
        // Must come after the viewport, viewer and projection are set and before the interface
        // replaces the transforms, since it keeps what is current at this moment.
        RememberWorldViewCamera();
        // The interface draws after the world, with transforms of its own.
        SetIdentityTransforms();
    }
    const WorldViewCamera& camera = GetWorldViewCamera();
    EXPECT_TRUE(camera.valid);
    EXPECT_EQ(camera.width, 640.0f);
    EXPECT_EQ(camera.height, 480.0f);
    // The entity is 2 to the side at depth 10, so x is 2 / 10 = 0.2.
    ASSERT_TRUE(ProjectThroughWorldViewCamera(entity, Vec3{}, 0.2f, out));
    EXPECT_NEAR(out.x, 0.2f, 1e-5f);
    // Points are in the position's own coordinates: its origin is the frame's.
    ASSERT_TRUE(ProjectThroughWorldViewCamera(entity, Vec3{-2, 0, 1}, 0.2f, out));
    // The point (-2, 0, 1) added to the offset (2, 10, 0) is (0, 10, 1), which projects to x = 0
    // and y = 1 / 10.
    EXPECT_NEAR(out.x, 0.0f, 1e-5f);
    EXPECT_NEAR(out.y, 0.1f, 1e-5f);
    // A position of the next block is seen across the displacement between the blocks.
    Position next = At(1, 3, 5);
    next.SetOffset(Vec3{2, 10, 0});
    // The next block adds 160 to the depth, so x shrinks from 0.2 to 2 / 170, about 0.012. The
    // assertion below makes sure the displacement counts in the viewing direction.
    const float depth = 10.0f + At(1, 3, 4).BlockDisplacement(next).y;
    ASSERT_GT(depth, 10.0f);
    ASSERT_TRUE(ProjectThroughWorldViewCamera(next, Vec3{}, 0.2f, out));
    EXPECT_NEAR(out.x, 2.0f / depth, 1e-5f);
    // Behind the camera, and beside the screen by more than the margin.
    Position behind = At(1, 3, 4);
    behind.SetOffset(Vec3{0, -10, 0});
    EXPECT_FALSE(ProjectThroughWorldViewCamera(behind, Vec3{}, 0.2f, out));
    Position beside = At(1, 3, 4);
    // Projects to 13 / 10 = 1.3, which is outside 1 + 0.2 but within 1 + 0.4, so the margin alone
    // decides between the two results.
    beside.SetOffset(Vec3{13, 10, 0});
    EXPECT_FALSE(ProjectThroughWorldViewCamera(beside, Vec3{}, 0.2f, out));
    EXPECT_TRUE(ProjectThroughWorldViewCamera(beside, Vec3{}, 0.4f, out));
}

} // namespace
