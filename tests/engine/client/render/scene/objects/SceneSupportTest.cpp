/*
 * Checks the helpers that scene passes share, from height sampling and target clears to sort
 * order, gathering and box clipping. Most tests build their own small inputs and compare exact
 * results. The sort and gather tests also go through process-wide state: the cull stamps and the
 * pick state. Each gather test therefore starts from fresh stamps and ends by resetting the pick
 * state, so that its identifiers do not reach the next test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../SceneTestObject.h"
#include "engine/client/render/RenderTestSupport.h"
#include "engine/client/render/scene/ScenePick.h"
#include "engine/client/render/scene/objects/SceneObjectOwners.h"
#include "engine/client/render/scene/objects/SceneSupport.h"
#include "engine/shared/random/Random.h"

namespace {

TEST(SceneHeightGrid, outsideTheGridIsZeroAndAFlatGridIsFlat)
{
    // Each stored step is worth 2000 units of height, so a grid filled with 10 reads 20000.
    SceneHeightGrid grid(4, std::vector<std::uint16_t>(16, 10));
    // A coordinate equal to the side length already counts as outside.
    EXPECT_FLOAT_EQ(grid.Sample(4.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(grid.Sample(0.0f, 4.0f), 0.0f);
    EXPECT_FLOAT_EQ(grid.Sample(0.0f, 0.0f), 20000.0f);
    // 3.9 lies past the last sample, at 3. Taking the missing neighbour as zero would pull the
    // result down to about 2000, so this holds the flat height right up to the edge.
    EXPECT_FLOAT_EQ(grid.Sample(3.9f, 2.5f), 20000.0f);
}

TEST(SceneHeightGrid, interpolatesBetweenSamples)
{
    SceneHeightGrid grid(2, {0, 1, 0, 1});
    // Half way from 0 to 1 along x is 0.5 steps, or 1000 units.
    EXPECT_FLOAT_EQ(grid.Sample(0.5f, 0.0f), 1000.0f);
    // Both rows are equal, so only x counts: 0.25 of 2000 is 500. With the axes swapped the answer
    // would be 1500.
    EXPECT_FLOAT_EQ(grid.Sample(0.25f, 0.75f), 500.0f);
}

// Keeps the flags of every clear in order, but the other arguments of the last clear only.
class RecordingClearDevice : public rendertest::PlainDevice {
public:
    void Clear(std::uint32_t flags, const std::array<float, 4>& colour, float depth, std::uint32_t stencil, bool,
               bool zeroAlpha) override
    {
        calls.push_back(flags);
        lastColour = colour;
        lastDepth = depth;
        lastStencil = stencil;
        lastZeroAlpha = zeroAlpha;
    }
    std::vector<std::uint32_t> calls;
    std::array<float, 4> lastColour{};
    float lastDepth = 0.0f;
    // Starts at a value no test expects, so a 0 read later must have come from a clear.
    std::uint32_t lastStencil = 99;
    bool lastZeroAlpha = false;
};

TEST(ClearSceneTargets, passesTheFlagsOfWhatIsAsked)
{
    struct Case {
        bool colour, depth;
        std::vector<std::uint32_t> expected;
    };
    // Colour contributes 1 and depth contributes 12, which includes the 4 that the stencil-only
    // clear sends in the next test. Both together give 13, and asking for neither makes no device
    // call at all.
    for (const Case& c : {Case{true, true, {13}}, Case{false, true, {12}}, Case{true, false, {1}}, Case{false, false, {}}}) {
        RecordingClearDevice device;
        SceneClearRequest request;
        request.colour = c.colour;
        request.depth = c.depth;
        request.clearColour = {0.5f, 0.25f, 0.125f, 1.0f};
        ClearSceneTargets(device, request);
        EXPECT_EQ(device.calls, c.expected);
        if (!c.expected.empty()) {
            // The request asks for alpha 1, but the device is handed alpha 0.
            EXPECT_FLOAT_EQ(device.lastColour[3], 0.0f);
            EXPECT_FLOAT_EQ(device.lastDepth, 1.0f);
            EXPECT_EQ(device.lastStencil, 0u);
        }
    }
}

TEST(ClearSceneTargets, stencilClearRunsOnlyWhenPending)
{
    RecordingClearDevice device;
    bool dirty = false;
    ClearStencilIfPending(device, dirty, false);
    EXPECT_TRUE(device.calls.empty());
    dirty = true;
    // The flag is taken by reference and lowered once the clear is done, so one pending request
    // leads to one clear.
    ClearStencilIfPending(device, dirty, false);
    EXPECT_EQ(device.calls, std::vector<std::uint32_t>{4});
    EXPECT_FALSE(dirty);
}

TEST(TranslucentSort, groupLastAndDepthOrderWithinEach)
{
    SceneTestObject a, b, c;
    // The depths below are stored for view 0, so the shared stamps must name that view.
    GetSceneCullStamps().viewIndex = 0;
    a.SetSortDepth(0, 5.0f);
    b.SetSortDepth(0, 10.0f);
    c.SetSortDepth(0, 1.0f);
    c.AddFlags(SceneObject::FlagSortGroup);
    // The sort group outranks depth: c comes last although its depth of 1 is smaller than 5.
    EXPECT_TRUE(TranslucentSortLess(&a, &c));
    EXPECT_FALSE(TranslucentSortLess(&c, &a));
    EXPECT_TRUE(TranslucentSortLess(&a, &b)); // without the group: smaller depth first
    a.AddFlags(SceneObject::FlagSortGroup);
    b.AddFlags(SceneObject::FlagSortGroup);
    EXPECT_TRUE(TranslucentSortLess(&b, &a)); // within the group: larger depth first
}

TEST(ShuffleIndices, keepsEveryIndexAndFollowsTheProgramGenerator)
{
    Buffer<std::uint32_t> first, second;
    for (std::uint32_t i = 0; i < 50; ++i) {
        first.Add(i);
        second.Add(i);
    }
    SeedRandom(1234);
    ShuffleIndices(first);
    // The first shuffle has advanced the generator, so it needs the same seed again to repeat the
    // sequence.
    SeedRandom(1234);
    ShuffleIndices(second);
    std::vector<std::uint32_t> a(first.begin(), first.end());
    EXPECT_EQ(a, std::vector<std::uint32_t>(second.begin(), second.end()));
    // Sorting a copy must give back 0 to 49, which shows that no index was lost or doubled.
    std::vector<std::uint32_t> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    for (std::uint32_t i = 0; i < 50; ++i) EXPECT_EQ(sorted[i], i);
    // The seed is fixed, so this cannot fail now and then by chance.
    bool moved = false;
    for (std::uint32_t i = 0; i < 50; ++i) moved = moved || a[i] != i;
    EXPECT_TRUE(moved);
}

TEST(SceneGatherFilter, skipsHiddenAndPicksCellsByMesh)
{
    SceneTestObject cell(SceneObject::KindCell);
    GetSceneCullStamps() = SceneCullStamps{};
    GetSceneCullStamps().visibility = 4;
    GetSceneCullStamps().drawFrame = 9;
    // Matches the visibility stamp of 4, which marks the object as handled in the current view.
    cell.views[0].lastHandledStamp = 4;
    // Neither identifier belongs to an object here, so exclusion plays no part in the answers.
    ScenePick::State().excludedId = 0xDEAD;
    ScenePick::State().specialId = 0xBEEF;
    EXPECT_EQ(SceneGatherFilter(cell), 2u);
    cell.SetHidden(true);
    EXPECT_EQ(SceneGatherFilter(cell), 0u);

    SceneTestObject entity(SceneObject::KindEntity);
    entity.views[0].lastHandledStamp = 4;
    // A plain entity answers 2 in the last gather test; with this bit set the answer is 3.
    entity.AddFlags(0x200u);
    EXPECT_EQ(SceneGatherFilter(entity), 3u);
    // An object faded almost to nothing is dropped even though it is not hidden.
    entity.views[0].fade = 0.0001f;
    EXPECT_EQ(SceneGatherFilter(entity), 0u);
    ScenePick::Reset();
}

TEST(SceneGatherFilter, takesTranslucentEntitiesOnlyWhenAskedTo)
{
    GetSceneCullStamps() = SceneCullStamps{};
    GetSceneCullStamps().visibility = 4;
    GetSceneCullStamps().drawFrame = 9;
    SceneTestObject fading(SceneObject::KindEntity), faint(SceneObject::KindEntity);
    fading.views[0].lastHandledStamp = faint.views[0].lastHandledStamp = 4;
    fading.SetForcedTranslucent(true); // a running view fade
    faint.SetAlpha(0.5f);
    ScenePick::State().excludedId = 0xDEAD;
    ScenePick::State().specialId = 0xBEEF;
    EXPECT_EQ(SceneGatherFilter(fading), 0u);
    EXPECT_EQ(SceneGatherFilter(faint), 0u);
    // Nothing but this switch changes between the two pairs of checks, so it alone turns the
    // answer from 0 to 2.
    ScenePick::State().includeFlag = true;
    EXPECT_EQ(SceneGatherFilter(fading), 2u);
    EXPECT_EQ(SceneGatherFilter(faint), 2u);
    ScenePick::Reset();
}

// An entity whose owner gives it a key, as a render component does.
class GatherKeyedEntity final : public SceneTestObject {
public:
    explicit GatherKeyedEntity(std::uint32_t ownerKey) : SceneTestObject(KindEntity), key(ownerKey) {}
    std::uint32_t GetOwnerKey() const override { return key; }
    std::uint32_t key;
};

// The world view picks with no object to leave out (identifier 0) while no player is drawn:
// objects whose owners give no key (key 0) must still count, and a keyed object is left out
// only by its own key or its root's.
TEST(SceneGatherFilter, leavesOutOnlyTheExcludedKeyAndNothingForIdentifierZero)
{
    GetSceneCullStamps() = SceneCullStamps{};
    GetSceneCullStamps().visibility = 4;
    GetSceneCullStamps().drawFrame = 9;
    SceneTestObject landscape(SceneObject::KindLandscape), unkeyed(SceneObject::KindEntity);
    GatherKeyedEntity player(0x51), rider(0x52);
    // The rider's own key, 0x52, is never excluded here; it can only be left out through its root.
    rider.root = &player;
    // A braced list in a range-for needs a single element type, hence the casts to the base class.
    for (SceneObject* object : {static_cast<SceneObject*>(&landscape), static_cast<SceneObject*>(&unkeyed),
                                static_cast<SceneObject*>(&player), static_cast<SceneObject*>(&rider)})
        object->views[0].lastHandledStamp = 4;
    ScenePick::State().excludedId = 0;
    EXPECT_EQ(SceneGatherFilter(landscape), 2u);
    EXPECT_EQ(SceneGatherFilter(unkeyed), 2u);
    EXPECT_EQ(SceneGatherFilter(player), 2u);
    ScenePick::State().excludedId = 0x51;
    EXPECT_EQ(SceneGatherFilter(landscape), 2u);
    EXPECT_EQ(SceneGatherFilter(unkeyed), 2u);
    EXPECT_EQ(SceneGatherFilter(player), 0u);
    EXPECT_EQ(SceneGatherFilter(rider), 0u);
    ScenePick::Reset();
}

TEST(SetFlagBits, setsAndClearsOnlyTheGivenBits)
{
    EntityRenderDescription description;
    description.flags = 0x101;
    // 0x101 with 0x6 added is 0x107; the bits already set stay.
    SetFlagBits(description, 0x6, true);
    EXPECT_EQ(description.flags, 0x107u);
    // Clearing 0x102 from 0x107 leaves 0x5.
    SetFlagBits(description, 0x102, false);
    EXPECT_EQ(description.flags, 0x5u);
    // An empty mask changes nothing, even when asked to set.
    SetFlagBits(description, 0, true);
    EXPECT_EQ(description.flags, 0x5u);
}

TEST(ClipSegmentToBox, movesOutsideEndsOntoTheBoxAndRefusesMisses)
{
    const BoundingBox box(Vec3{0.0f, 0.0f, 0.0f}, Vec3{10.0f, 10.0f, 10.0f});
    Vec3 start{-5.0f, 5.0f, 5.0f}, end{15.0f, 5.0f, 5.0f};
    // Both ends are rewritten in place, from -5 to 0 and from 15 to 10 along x.
    ASSERT_TRUE(ClipSegmentToBox(box, start, end));
    EXPECT_FLOAT_EQ(start.x, 0.0f);
    EXPECT_FLOAT_EQ(end.x, 10.0f);
    Vec3 inside{2.0f, 2.0f, 2.0f}, alsoInside{3.0f, 3.0f, 3.0f};
    ASSERT_TRUE(ClipSegmentToBox(box, inside, alsoInside));
    EXPECT_FLOAT_EQ(inside.x, 2.0f);
    // The segment spans the box along x, but at y 20 it runs above the top at 10 all the way.
    Vec3 a{-5.0f, 20.0f, 5.0f}, b{15.0f, 20.0f, 5.0f};
    EXPECT_FALSE(ClipSegmentToBox(box, a, b));
}

TEST(SceneObjectIsNearPosition, needsTheSameRegionAndInstanceWithinTheBlocks)
{
    CellLocation a, b;
    a.region = b.region = 1;
    a.blockX = 10;
    a.blockY = 10;
    b.blockX = 12;
    b.blockY = 9;
    // The blocks differ by 2 in x and 1 in y. A limit of 2 accepts them, so each axis is measured
    // alone; their sum, 3, would be refused.
    EXPECT_TRUE(SceneObjectIsNearPosition(a, b, 2));
    EXPECT_FALSE(SceneObjectIsNearPosition(a, b, 1));
    // The limit of 5 covers the distance easily, so the refusal comes from the instance alone.
    b.instance = 3;
    EXPECT_FALSE(SceneObjectIsNearPosition(a, b, 5));
}

} // namespace
