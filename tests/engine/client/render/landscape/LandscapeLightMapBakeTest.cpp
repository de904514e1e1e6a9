/*
 * Checks the light map bake against a fake device that records what it is asked to do. The bake
 * turns a light direction into a basis, projects the patches' vertices into light space, writes
 * UVs through locked streams and then sets up the target, camera and clear. The helper tests pin
 * the basis and the scratch growth, and the others read the UVs and the call list. A device
 * registers itself for as long as it lives, so its scope decides whether a bake finds one.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/client/render/landscape/LandscapeLightMapBake.h"

namespace {

// Stands in for the graphics device. Setup calls are logged in order, while queries answer from
// the public fields, which a test sets before baking. Construction registers the device and
// destruction unregisters it, so two should not be alive at once.
class RecordingBakeDevice final : public LightMapBakeDevice {
public:
    RecordingBakeDevice() { SetLightMapBakeDevice(this); }
    ~RecordingBakeDevice() override { SetLightMapBakeDevice(nullptr); }
    int GetCoreType() override { return coreType; }
    Vec3 GetViewerPosition() override { return viewer; }
    bool BindTarget(void* target, void* depth) override
    {
        // Logs "bind both" only if the colour and depth pointers arrive in the right places. The
        // targets are plain ints whose addresses serve as handles and are never dereferenced here.
        calls.push_back(std::string("bind") + (target == &colourTarget && depth == &depthTarget ? " both" : " other"));
        return bindWorks;
    }
    void ApplyCamera(const Vec3& f, const Vec3& u, const Vec3& s) override
    {
        calls.push_back("camera");
        forward = f, up = u, side = s;
    }
    void SetOrthographic(float minX, float maxX, float minZ, float maxZ, float nearY, float farY) override
    {
        calls.push_back("ortho");
        ortho = {minX, maxX, minZ, maxZ, nearY, farY};
    }
    bool IsInsideFrame() override { return insideFrame; }
    void StartFrame() override { calls.push_back("frame"); }
    bool IsWireframe() override { return wireframe; }
    void SetFillMode(std::uint32_t mode) override { calls.push_back("fill " + std::to_string(mode)); }
    void ClearAll(const std::array<float, 4>& c, float depth, std::uint32_t stencil) override
    {
        calls.push_back("clear");
        colour = c, clearDepth = depth, clearStencil = stencil;
    }

    int coreType = 1;
    Vec3 viewer;
    bool bindWorks = true, insideFrame = true, wireframe = false;
    int colourTarget = 0, depthTarget = 0;
    std::vector<std::string> calls;
    Vec3 forward, up, side;
    std::vector<float> ortho;
    std::array<float, 4> colour{};
    float clearDepth = 0.0f;
    // Starts at a value the clear is not expected to pass, so a later 0 shows that ClearAll really
    // delivered it.
    std::uint32_t clearStencil = 99;
};

// Holds two floats per vertex, filled with -7. Baked UVs lie between 0 and 1, so an entry that was
// never written stands out.
class UVs final : public LightMapUVStream {
public:
    explicit UVs(std::size_t vertices) : values(2 * vertices, -7.0f) {}
    float* Lock() override
    {
        // Counted before the result is chosen, so a refused lock is counted too.
        ++locks;
        return lockWorks ? values.data() : nullptr;
    }
    void Unlock() override { ++unlocks; }
    std::vector<float> values;
    bool lockWorks = true;
    int locks = 0, unlocks = 0;
};

void ExpectVec(const Vec3& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, 1e-6f);
    EXPECT_NEAR(v.y, y, 1e-6f);
    EXPECT_NEAR(v.z, z, 1e-6f);
}

// A 10 x 10 square on the ground, seen from straight above.
struct Square {
    // The part points at this object's own corners and UVs, so a copied Square would still refer
    // to the original's data.
    Square() { patches[0].parts.push_back({4, corners, &uvs}); }
    Vec3 corners[4] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}};
    UVs uvs{4};
    std::vector<LightMapBakePatch> patches{1};
};

// A zero vector cannot be normalised, so it falls back to straight down. The slanted light has
// length 5, which gives forward (0, 0.6, -0.8); an up vector such as (0, 0.8, 0.6) meets the three
// checks on it.
TEST(LightMapBake, aLightWithoutLengthBakesFromStraightAboveAndALightAlongUpStillGetsABasis)
{
    const LightBasis still = MakeLightBasis(Vec3(0, 0, 0));
    ExpectVec(still.forward, 0, 0, -1);
    ExpectVec(still.up, 0, 1, 0);
    ExpectVec(still.side, 1, 0, 0);
    const LightBasis slanted = MakeLightBasis(Vec3(0, 3, -4));
    ExpectVec(slanted.forward, 0, 0.6f, -0.8f);
    EXPECT_NEAR(slanted.up.Dot(slanted.forward), 0.0f, 1e-6f);
    EXPECT_NEAR(slanted.up.Length(), 1.0f, 1e-6f);
    EXPECT_GT(slanted.up.z, 0.0f);
    ExpectVec(slanted.side, 1, 0, 0);
}

// Capacity starts at 4 and doubles up to 16384. Beyond that it rounds up to a multiple of 16384,
// so 40000 needs three steps, 49152, instead of 65536.
TEST(LightMapBake, theScratchGrowsInPowersOfTwoThenInWholeSteps)
{
    const std::pair<std::size_t, std::size_t> cases[] = {{0, 4},         {4, 4},         {5, 8},        {1000, 1024},
                                                         {16384, 16384}, {16385, 32768}, {40000, 49152}};
    for (const auto& [count, capacity] : cases)
        EXPECT_EQ(LightMapScratchCapacity(count), capacity) << count;
}

TEST(LightMapBake, vRunsAgainstTheTargetOnCoreTypesOneTwoAndFiveAndWithItOnSix)
{
    const std::pair<int, bool> cases[] = {{1, true}, {2, true}, {5, true}, {6, false}};
    // Device and square are rebuilt for each type, so no UVs or counts carry over from the
    // previous case.
    for (const auto& [type, flipped] : cases) {
        RecordingBakeDevice device;
        device.coreType = type;
        Square square;
        ASSERT_TRUE(
            BakeLandscapeLightMap(Vec3(0, 0, -1), &device.colourTarget, &device.depthTarget, square.patches, {}))
            << type;
        const std::vector<float>& uv = square.uvs.values;
        // (0, 0), (10, 0), (0, 10), (10, 10): u follows x, t follows y.
        const float t[4] = {0, 0, 1, 1};
        for (int k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(uv[2 * k], k % 2 == 0 ? 0.0f : 1.0f) << type << " " << k;
            // Corner (0, 10) has t = 1: core type 1 stores v = 0 for it, and core type 6 stores v
            // = 1.
            EXPECT_FLOAT_EQ(uv[2 * k + 1], flipped ? 1.0f - t[k] : t[k]) << type << " " << k;
        }
        EXPECT_EQ(square.uvs.locks, 1);
        EXPECT_EQ(square.uvs.unlocks, 1);
    }
}

// Three ways to fail early. An unsupported core type is refused before any stream is locked, and a
// refused lock stops the bake before the device logs a call. The inner scopes end each device's
// registration, so the last case runs with none.
TEST(LightMapBake, anUnknownCoreTypeOrAUVStreamThatDoesNotLockFailsTheBakeBeforeTheTargetIsBound)
{
    {
        RecordingBakeDevice device;
        device.coreType = 3;
        Square square;
        EXPECT_FALSE(
            BakeLandscapeLightMap(Vec3(0, 0, -1), &device.colourTarget, &device.depthTarget, square.patches, {}));
        EXPECT_EQ(square.uvs.locks, 0);
        EXPECT_TRUE(device.calls.empty());
    }
    {
        RecordingBakeDevice device;
        Square square;
        square.uvs.lockWorks = false;
        EXPECT_FALSE(
            BakeLandscapeLightMap(Vec3(0, 0, -1), &device.colourTarget, &device.depthTarget, square.patches, {}));
        EXPECT_TRUE(device.calls.empty());
    }
    Square square;
    EXPECT_FALSE(BakeLandscapeLightMap(Vec3(0, 0, -1), nullptr, nullptr, square.patches, {})) << "no device";
    EXPECT_EQ(square.uvs.locks, 0);
}

// The viewer, the offset and a light that is not of unit length are all chosen to affect the
// result. Being outside a frame and in wireframe brings the "frame" and "fill 3" calls into the
// list.
TEST(LightMapBake, theTargetIsClearedWhiteWithZeroAlphaUnderAnOrthographicViewOfTheLightSpaceBox)
{
    RecordingBakeDevice device;
    device.viewer = Vec3(5, 5, 100);
    device.insideFrame = false;
    device.wireframe = true;
    Square square;
    // The patch's offset moves it; the box is where the camera at the viewer sees it.
    ASSERT_TRUE(BakeLandscapeLightMap(Vec3(0, 0, -2), &device.colourTarget, &device.depthTarget, square.patches,
                                      {Vec3(20, 0, 10)}));
    // The whole list is compared, so the order counts: the target is bound before anything else,
    // and the clear comes last.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"bind both", "camera", "ortho", "frame", "fill 3", "clear"}));
    ExpectVec(device.forward, 0, 0, -1);
    ASSERT_EQ(device.ortho.size(), 6u);
    // Light x = world x - 5 over 20..30; light z = world y - 5; depth = -(z + 10 - 100) = 90.
    EXPECT_FLOAT_EQ(device.ortho[0], 15.0f);
    EXPECT_FLOAT_EQ(device.ortho[1], 25.0f);
    EXPECT_FLOAT_EQ(device.ortho[2], -5.0f);
    EXPECT_FLOAT_EQ(device.ortho[3], 5.0f);
    // The box is flat at depth 90, and a margin of 1000 on both sides gives a range from -910 to
    // 1090.
    EXPECT_FLOAT_EQ(device.ortho[4], 90.0f - 1000.0f);
    EXPECT_FLOAT_EQ(device.ortho[5], 90.0f + 1000.0f);
    EXPECT_EQ(device.colour, (std::array<float, 4>{1, 1, 1, 0}));
    EXPECT_FLOAT_EQ(device.clearDepth, 1.0f);
    EXPECT_EQ(device.clearStencil, 0u);
    // The UVs do not move with the offset: they span the box.
    EXPECT_FLOAT_EQ(square.uvs.values[2], 1.0f);
    // Corner (10, 0) has t = 0, and the fake's default core type 1 flips that to v = 1.
    EXPECT_FLOAT_EQ(square.uvs.values[3], 1.0f);
}

// Both points share y = 0, so scaling by that extent would divide zero by zero. The axis gets t =
// 0 instead, stored as v = 1 after the flip, while u still runs from 0 to 1.
TEST(LightMapBake, partsWithoutExtentOnAnAxisGetZeroThereRatherThanNaN)
{
    RecordingBakeDevice device;
    Vec3 line[2] = {{0, 0, 0}, {10, 0, 0}};
    UVs uvs(2);
    std::vector<LightMapBakePatch> patches(1);
    patches[0].parts.push_back({2, line, &uvs});
    ASSERT_TRUE(BakeLandscapeLightMap(Vec3(0, 0, -1), &device.colourTarget, &device.depthTarget, patches, {}));
    EXPECT_EQ(uvs.values, (std::vector<float>{0, 1, 1, 1}));
    // A part without extent does not cut the bake short; the target is still set up and cleared.
    EXPECT_EQ(device.calls.back(), "clear");
}

} // namespace
