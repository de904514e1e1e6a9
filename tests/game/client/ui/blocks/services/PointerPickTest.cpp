// The pointer ray of both projections and the nearest hit under the cursor.
#include "game/client/ui/blocks/services/PointerPick.h"

#include <gtest/gtest.h>

namespace pointer_pick_test {

// Drives the pointer ray setup and the cursor pick through a fake source that supplies the
// pointer, the camera, the projection and the ray hits. Each test sets fields on the fake, then
// calls SetupPointerRayQuery or PickPositionUnderCursor, which reach it through
// SetPointerRaySource. The fake must therefore be alive before either is called. Positions share
// the same SetOutside arguments, so they differ only in their offset.
Position At(float x, float y, float z)
{
    Position p;
    EXPECT_TRUE(p.SetOutside(1, 3, 4, 0));
    p.SetOffset(Vec3{x, y, z});
    return p;
}

class FakePointerSource final : public PointerRaySource {
public:
    // Registers itself for its own lifetime, so a test needs just one local, and no pointer to it
    // is left registered afterwards.
    FakePointerSource() { SetPointerRaySource(this); }
    ~FakePointerSource() override { SetPointerRaySource(nullptr); }
    bool GetPointer(std::int32_t& x, std::int32_t& y) override
    {
        x = 10, y = 20;
        return input;
    }
    bool GetCamera(PointerCamera& out) override
    {
        // The camera stands at (1, 2, 3) and looks along +y, while ViewToWorldDirection answers
        // -z. A test can thus tell from the ray direction which of the two was used.
        out.position = At(1.0f, 2.0f, 3.0f);
        out.viewingAxis = Vec3{0.0f, 1.0f, 0.0f};
        out.valid = cameraValid;
        return worldManager;
    }
    void ScreenToViewport(std::int32_t x, std::int32_t y, float& u, float& v) override
    {
        // The fixed pointer (10, 20) becomes (0.1, 0.2), which ViewPlaneOffset turns into an
        // offset of 0.1 on x and 0.2 on z.
        u = static_cast<float>(x) / 100.0f;
        v = static_cast<float>(y) / 100.0f;
    }
    Vec3 ViewToWorldDirection(const Vec3&) override { return Vec3{0.0f, 0.0f, -1.0f}; }
    Vec3 ViewPlaneOffset(float u, float v) override { return Vec3{u, 0.0f, v}; }
    bool IsOrthographic(float& n, float& f) override
    {
        n = nearDistance, f = farDistance;
        return orthographic;
    }
    bool CastRay(const PhysicsQuery&, std::uint32_t m, std::uint32_t s, std::vector<Position>& out) override
    {
        mask = m, secondMask = s;
        // The hits are handed out even when castResult is false, so a caller has to heed the
        // result and not just the list.
        out = hits;
        return castResult;
    }
    bool GetFacing(WorldEntity*, Quaternion& out) override
    {
        out = facing;
        return true;
    }

    bool input = true, worldManager = true, cameraValid = true, orthographic = false, castResult = true;
    float nearDistance = 1.0f, farDistance = 3001.0f;
    std::vector<Position> hits;
    std::uint32_t mask = 0, secondMask = 0;
    Quaternion facing;
};

TEST(PointerRay, aPerspectiveRayStartsAtTheCameraAndIsClampedTo1000)
{
    FakePointerSource source;
    PhysicsQuery query;
    ASSERT_TRUE(SetupPointerRayQuery(query));
    EXPECT_FLOAT_EQ(query.ray.origin.x, 1.0f);
    EXPECT_FLOAT_EQ(query.ray.direction.z, -1.0f);
    EXPECT_FLOAT_EQ(query.ray.length, 800.0f);
}

TEST(PointerRay, anOrthographicRayRunsAlongTheViewingAxisFromBehindThePlane)
{
    FakePointerSource source;
    source.orthographic = true;
    source.nearDistance = 10.0f;
    source.farDistance = 110.0f; // depth 100
    PhysicsQuery query;
    ASSERT_TRUE(SetupPointerRayQuery(query));
    // camera + (u, 0, v) - R * 200 + R * 110
    EXPECT_FLOAT_EQ(query.ray.origin.x, 1.1f);
    // 2 - 200 + 110 gives -88. Pointer offsets touch only x (1 + 0.1) and z (3 + 0.2), so y shows
    // the shift along the viewing axis alone.
    EXPECT_FLOAT_EQ(query.ray.origin.y, 2.0f - 200.0f + 110.0f);
    EXPECT_FLOAT_EQ(query.ray.origin.z, 3.2f);
    EXPECT_FLOAT_EQ(query.ray.direction.y, 1.0f);
    EXPECT_FLOAT_EQ(query.ray.length, 100.0f);
    source.farDistance = 3001.0f; // min(3000, 2000), then the query's 1000
    ASSERT_TRUE(SetupPointerRayQuery(query));
    EXPECT_FLOAT_EQ(query.ray.length, 1000.0f);
}

TEST(PointerRay, withoutInputWorldManagerOrAValidCameraTheQueryIsUntouched)
{
    FakePointerSource source;
    for (int which = 0; which < 3; ++which) {
        // Each pass switches off one condition and leaves the other two on: input at 0, the world
        // manager at 1, the camera's valid flag at 2. Each must be enough alone to fail the setup.
        source.input = which != 0;
        source.worldManager = which != 1;
        source.cameraValid = which != 2;
        PhysicsQuery query;
        query.ray.length = 5.0f;
        EXPECT_FALSE(SetupPointerRayQuery(query)) << which;
        EXPECT_FLOAT_EQ(query.ray.length, 5.0f) << which;
    }
    SetPointerRaySource(nullptr);
    PhysicsQuery query;
    EXPECT_FALSE(SetupPointerRayQuery(query));
}

TEST(PointerPick, theNearestHitWinsAndTiesKeepTheFirst)
{
    FakePointerSource source;
    // Distances from the camera at z = 3 are 10, 3 and 3. The second and third tie, and the
    // earlier one, z = 0, is expected.
    source.hits = {At(1.0f, 2.0f, -7.0f), At(1.0f, 2.0f, 0.0f), At(1.0f, 2.0f, 6.0f)};
    Position out;
    ASSERT_TRUE(PickPositionUnderCursor(out, nullptr));
    EXPECT_FLOAT_EQ(out.GetOffset().z, 0.0f);
    EXPECT_EQ(source.mask, 0x10009u);
    EXPECT_EQ(source.secondMask, 0x100000u);
    // With the order swapped, z = 6 wins, although it lies behind the camera for a ray along -z.
    // Plain distance decides, not the position along the ray.
    source.hits = {At(1.0f, 2.0f, 6.0f), At(1.0f, 2.0f, 0.0f)}; // both 3 away
    ASSERT_TRUE(PickPositionUnderCursor(out, nullptr));
    EXPECT_FLOAT_EQ(out.GetOffset().z, 6.0f);
}

TEST(PointerPick, noHitsOrAFailedQueryLeaveTheCallersPosition)
{
    FakePointerSource source;
    Position out = At(9.0f, 9.0f, 9.0f);
    // The cast succeeds here with an empty list; below it fails with a hit in the list. Both must
    // return false and leave the 9s in place.
    EXPECT_FALSE(PickPositionUnderCursor(out, nullptr));
    source.hits = {At(0.0f, 0.0f, 0.0f)};
    source.castResult = false;
    EXPECT_FALSE(PickPositionUnderCursor(out, nullptr));
    EXPECT_FLOAT_EQ(out.GetOffset().x, 9.0f);
}

} // namespace pointer_pick_test
