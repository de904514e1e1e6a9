/*
 * Runs the decal manager against fake scenes, materials and a device that only records what it is
 * told to draw. Adding a decal builds it at once and files it in a group sharing one material and
 * depth bias. A frame then goes through Update, which sweeps out dead decals and empty groups,
 * PrepareMaterials, which settles which groups can draw, and DrawPhase, which sends the vertices
 * to the device. Frame numbers passed to DrawPhase are compared with the stamp a persistent decal
 * received when it was lit.
 */
#include "engine/client/render/decal/DecalManager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

class FloorScene : public DecalScenePort {
public:
    void GatherObjectTriangles(const Position&, const Vec3&, const Vec3&, const DecalParams&,
                               Buffer<DecalCandidateVertex>& out) override
    {
        const Vec3 up{0, 0, 1};
        // One large triangle is enough: part of it lies within the 2-unit box, so the build is not
        // empty and the decal is accepted.
        for (const Vec3& p : {Vec3{-5, -5, 0}, Vec3{5, -5, 0}, Vec3{5, 5, 0}}) out.Add({p, up});
    }
};

class FakeMaterial : public DecalMaterialPort {
public:
    explicit FakeMaterial(std::uint32_t dataId) : id(dataId) {}
    std::uint32_t DataId() const override { return id; }
    bool CanDraw() const override { return drawable; }
    std::uint32_t id;
    bool drawable = true;
};

class FakeMaterials : public DecalMaterialSourcePort {
public:
    // Returns null while the id is in pending, which makes a group request a load. Otherwise the
    // material is created on first use and the same pointer is returned from then on. Only the
    // presence of the key counts, not the bool stored with it.
    DecalMaterialPort* Find(std::uint32_t dataId) override
    {
        if (pending.count(dataId) != 0) return nullptr;
        auto& slot = loaded[dataId];
        if (!slot) slot = std::make_unique<FakeMaterial>(dataId);
        return slot.get();
    }
    // Counting up before returning means a request is never numbered 0, the value a group holds
    // when no load is outstanding.
    std::uint32_t RequestLoad(std::uint32_t, DecalGroup*) override { return ++requests; }
    std::map<std::uint32_t, std::unique_ptr<FakeMaterial>> loaded;
    std::map<std::uint32_t, bool> pending;
    std::uint32_t requests = 0;
};

class DecalRecordingDevice : public DecalDevicePort {
public:
    void SetDepthBiasLevel(std::uint32_t level) override { biases.push_back(level); }
    void DrawTriangles(const DecalMaterialPort& material, const void*, const void*, bool, std::uint32_t count,
                       const DecalDrawVertex* vertices) override
    {
        draws.push_back({material.DataId(), count});
        // Reads the first vertex without looking at count, so it relies on the manager drawing
        // only when there is something to draw.
        lastAlpha = vertices[0].colour >> 24;
    }
    std::vector<std::uint32_t> biases;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> draws;
    std::uint32_t lastAlpha = 0;
};

Position DownPosition()
{
    Position p;
    p.frame.rotation.SetFromAxisAngle(Vec3{1, 0, 0}, -3.14159265f / 2.0f);
    return p;
}

DecalParams Params(std::uint32_t material, std::uint32_t bias = 1, std::uint32_t extraFlags = 0)
{
    DecalParams params;
    params.flags = OnEntities | BuildAtOnce | extraFlags;
    params.material = material;
    params.depthBias = bias;
    params.size = {2, 2, 2};
    params.lifetime = 2.0f;
    return params;
}

// The keys are (7, 1), (7, 2) and (7, 1) again, so the third decal joins the first group and two
// groups remain. Ids rise across groups, and a lookup by id has to search beyond the first one.
TEST(DecalManager, groupsByMaterialAndKeysFirstMatchWins)
{
    FakeMaterials materials;
    FloorScene scene;
    DecalManager manager(&materials);
    std::uint32_t a = 0, b = 0, c = 0;
    ASSERT_TRUE(manager.AddDecal(DownPosition(), Params(7, 1), &scene, 0.0, a));
    ASSERT_TRUE(manager.AddDecal(DownPosition(), Params(7, 2), &scene, 0.0, b));
    ASSERT_TRUE(manager.AddDecal(DownPosition(), Params(7, 1), &scene, 0.0, c));
    ASSERT_EQ(manager.groups.Count(), 2u);
    EXPECT_EQ(manager.groups[0]->instances.Count(), 2u);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    DecalInstance* found = nullptr;
    ASSERT_TRUE(manager.FindDecal(b, found));
    EXPECT_EQ(found->params.depthBias, 2u);
}

TEST(DecalManager, refusedDecalStillWritesItsIdAndRemovedGroupsGo)
{
    FakeMaterials materials;
    // The plain port supplies no triangles, so the timed decal's build is empty and AddDecal
    // refuses it.
    DecalScenePort nothing;
    FloorScene scene;
    DecalManager manager(&materials);
    std::uint32_t id = 0;
    EXPECT_FALSE(manager.AddDecal(DownPosition(), Params(3), &nothing, 0.0, id));
    EXPECT_NE(id, 0u);
    manager.Update(0.0);
    EXPECT_EQ(manager.groups.Count(), 0u);

    ASSERT_TRUE(manager.AddDecal(DownPosition(), Params(3), &scene, 0.0, id));
    // RemoveDecal only marks the decal dead. It can still be found until the next Update, which
    // takes it out together with the group it leaves empty.
    manager.RemoveDecal(id);
    DecalInstance* found = nullptr;
    ASSERT_TRUE(manager.FindDecal(id, found));
    EXPECT_FALSE(found->alive);
    manager.Update(0.1);
    EXPECT_FALSE(manager.FindDecal(id, found));
    EXPECT_TRUE(manager.groups.IsEmpty());
}

TEST(DecalManager, persistentDecalDrawsOnlyInStampedFrames)
{
    FakeMaterials materials;
    FloorScene scene;
    DecalManager manager(&materials);
    DecalRecordingDevice device;
    Position origin;
    std::uint32_t id = 0;
    ASSERT_TRUE(manager.AddDecal(DownPosition(), Params(9, 3, Persistent), &scene, 0.0, id));
    manager.Update(0.0);
    manager.PrepareMaterials();
    // Nothing has lit the decal yet, so its stamp does not match frame 4 and it stays hidden.
    EXPECT_FALSE(manager.HasDrawable(1, 4));
    manager.DrawPhase(device, 1, nullptr, nullptr, false, 4, origin);
    EXPECT_TRUE(device.draws.empty());

    DecalInstance* decal = nullptr;
    ASSERT_TRUE(manager.FindDecal(id, decal));
    const float ambient[3] = {0, 0, 0};
    const float tint[4] = {1, 1, 1, 1};
    // Lighting stamps the decal with frame 4 and makes it drawable for that frame. The factor of
    // 0.5 shows up below as alpha 255 * 0.5, rounded to 128.
    decal->Light(4, ambient, tint, 0.5f, 0.0f, nullptr, 0.0);
    EXPECT_TRUE(manager.HasDrawable(1, 4));
    // The decal belongs to phase 1, so a matching stamp is not enough in phase 2.
    EXPECT_FALSE(manager.HasDrawable(2, 4));
    manager.DrawPhase(device, 1, nullptr, nullptr, false, 4, origin);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].first, 9u);
    EXPECT_EQ(device.draws[0].second, decal->triangles.Count());
    // The group's bias of 3 is set before its draw, and 0 is set afterwards so that later drawing
    // is not shifted.
    EXPECT_EQ(device.biases, (std::vector<std::uint32_t>{3, 0}));
    EXPECT_EQ(device.lastAlpha, 128u);
    // Vertices are assembled in a buffer shared by the decals, which has to hold three for each
    // triangle.
    EXPECT_GE(DecalSharedVertices().Count(), decal->triangles.Count() * 3);
}

TEST(DecalManager, groupWaitsForItsMaterial)
{
    FakeMaterials materials;
    materials.pending[5] = true;
    FloorScene scene;
    DecalManager manager(&materials);
    DecalRecordingDevice device;
    Position origin;
    std::uint32_t id = 0;
    ASSERT_TRUE(manager.AddDecal(DownPosition(), Params(5), &scene, 0.0, id));
    DecalGroup* group = manager.groups[0];
    // The decal is accepted even though its material is not there; the group simply keeps an
    // outstanding request and draws nothing.
    EXPECT_EQ(group->material, nullptr);
    EXPECT_NE(group->loadRequest, 0u);
    manager.PrepareMaterials();
    manager.DrawPhase(device, 1, nullptr, nullptr, false, 0, origin);
    EXPECT_TRUE(device.draws.empty());

    // A second decal of the same material joins the loading group.
    std::uint32_t second = 0;
    ASSERT_TRUE(manager.AddDecal(DownPosition(), Params(5), &scene, 0.0, second));
    EXPECT_EQ(manager.groups.Count(), 1u);

    materials.pending.clear();
    // The fake never reports a finished load itself, so the test delivers it by hand, after
    // clearing pending so that the material can be found.
    group->OnMaterialLoaded(5);
    EXPECT_EQ(group->loadRequest, 0u);
    // At age 0.5 the decals are past their fade-in and well short of their lifetime of 2.
    manager.Update(0.5);
    manager.PrepareMaterials();
    manager.DrawPhase(device, 1, nullptr, nullptr, false, 0, origin);
    // Both decals go out in a single draw, because they share a group.
    EXPECT_EQ(device.draws.size(), 1u);

    // PrepareMaterials asks the material again each time, so one that stops being drawable
    // silences its group. The count stays at the earlier 1.
    materials.loaded[5]->drawable = false;
    manager.PrepareMaterials();
    manager.DrawPhase(device, 1, nullptr, nullptr, false, 0, origin);
    EXPECT_EQ(device.draws.size(), 1u);
}

TEST(DecalManager, singleFrameDecalDrawsOnce)
{
    FakeMaterials materials;
    FloorScene scene;
    DecalManager manager(&materials);
    DecalRecordingDevice device;
    Position origin;
    std::uint32_t id = 0;
    ASSERT_TRUE(manager.AddDecal(DownPosition(), Params(2, 1, SingleFrame), &scene, 0.0, id));
    manager.Update(0.0);
    manager.PrepareMaterials();
    manager.DrawPhase(device, 1, nullptr, nullptr, false, 0, origin);
    // The first DrawPhase uses the decal up, so the next frame draws nothing. The following Update
    // then removes it, long before its lifetime of 2 has passed.
    manager.DrawPhase(device, 1, nullptr, nullptr, false, 1, origin);
    EXPECT_EQ(device.draws.size(), 1u);
    manager.Update(0.1);
    EXPECT_TRUE(manager.groups.IsEmpty());
}

} // namespace
