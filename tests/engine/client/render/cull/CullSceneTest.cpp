/*
 * Checks which objects a camera sees when space is divided into cells joined by portals, and how
 * objects come to lie in those cells. CullScene builds two interior cells with a door between
 * them, places box proxies by name and resolves visibility from chosen camera positions. The later
 * fixtures test the step before that, where a scene object's position decides the cells of its
 * proxy. An object that is in no cell is not found by a resolution, so the two halves depend on
 * each other.
 */
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "CullTestSupport.h"
#include "engine/client/render/cull/CullProxy.h"
#include "engine/client/render/cull/InteriorPortalQueue.h"
#include "engine/client/render/cull/VisibilityCommander.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneTestObject.h"

namespace {

// Locations from here differ in the cell number alone, so their cells lie in the same block.
CellLocation Interior(std::uint16_t cell)
{
    CellLocation l;
    l.region = 1;
    l.blockX = 0x12;
    l.blockY = 0x34;
    l.cell = cell;
    return l;
}

// Row 3 holds the translation. The other rows keep what a default-constructed matrix has.
Matrix4 AtCull(float x, float y, float z)
{
    Matrix4 m;
    m.SetRow(3, {x, y, z}, 1.0f);
    return m;
}

// Two interior cells A and B joined by a 2 x 2 portal in A's wall at y = 10, and the outdoor
// cell; engine axes (z up), the camera looking along +y unless turned.
class CullScene : public CullSystemFixture {
protected:
    void SetUp() override
    {
        CullSystemFixture::SetUp();
        VisibilityCellPort* cell = nullptr;
        // Both cells have to exist before the flush below, because a portal whose neighbour is not
        // loaded is skipped.
        ASSERT_TRUE(scene->AddCell(keyA, Buffer<std::uint64_t>(), cell));
        ASSERT_TRUE(scene->AddCell(keyB, Buffer<std::uint64_t>(), cell));
        record.location = Interior(0x100);
        InteriorPolygon door;
        door.vertices = {{-1, 10, -1}, {1, 10, -1}, {1, 10, 1}, {-1, 10, 1}};
        record.polygons.push_back(door);
        // Polygon 0 opens into cell 0x101. A negative last value would mark the entry as no
        // portal.
        record.portals.push_back({0, 0x101, 0});
        queue.registry.SetScene(scene);
        // Queue also records the wish to flush, without which FlushIfWanted would do nothing.
        queue.Queue(&record);
        queue.FlushIfWanted();
        ASSERT_EQ(CullCamera::Create(camera), S_OK);
    }
    void TearDown() override
    {
        // Each proxy is released and unlinked while its object still exists. The camera follows,
        // and the base fixture takes the system down last.
        for (auto& entry : objects) {
            entry.second->firstProxy->Release();
            entry.second->firstProxy = nullptr;
        }
        objects.clear();
        camera->Release();
        CullSystemFixture::TearDown();
    }
    // Places a unit box centred on the position in the cell with this key. The asserts leave just
    // this helper, so after a failure the name is missing from objects.
    void Add(const char* name, std::uint64_t key, float x, float y, float z)
    {
        auto object = std::make_unique<SceneTestObject>();
        CullProxy* proxy = nullptr;
        const float bounds[6] = {-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
        ASSERT_EQ(CullProxy::CreateBox(bounds, object.get(), proxy), S_OK);
        ASSERT_TRUE(proxy->SetCells(*scene, &key, 1));
        proxy->SetTransform(AtCull(x, y, z));
        object->firstProxy = proxy;
        // The map keeps the object alive for the proxy that points to it.
        objects[name] = std::move(object);
    }
    // The names whose proxies the resolution stamped.
    std::vector<std::string> Resolve(const CellLocation& where, const Matrix4& transform)
    {
        SceneCamera view;
        view.cellLocation = where;
        view.transform = transform;
        view.fieldOfView = 90.0f;
        view.nearDistance = 1.0f;
        view.farDistance = 500.0f;
        SetupCullCamera(*camera, *scene, view, 1.0f, 200, 200, false, false);
        // Read before resolving, because ResolveVisibility advances the counter by one. Visible
        // proxies carry the value from before the step, and those seen in an earlier resolution
        // carry an older one.
        const std::uint32_t stamp = system->visibilityStamp;
        system->ResolveVisibility(camera, false, 1);
        EXPECT_EQ(system->visibilityStamp, stamp + 1);
        std::vector<std::string> seen;
        // The map iterates in name order, so the result is alphabetical and can be compared with a
        // fixed list.
        for (auto& entry : objects)
            if (static_cast<CullProxy*>(entry.second->firstProxy)->lastVisibleStamp == stamp) seen.push_back(entry.first);
        return seen;
    }

    const std::uint64_t keyA = MakeCellKey(Interior(0x100));
    const std::uint64_t keyB = MakeCellKey(Interior(0x101));
    InteriorCellRecord record;
    InteriorPortalQueue queue;
    CullCamera* camera = nullptr;
    std::map<std::string, std::unique_ptr<SceneTestObject>> objects;
};

TEST_F(CullScene, eachCameraPositionSeesItsExpectedSet)
{
    Add("front", keyA, 0, 5, 0);
    Add("behind", keyA, 0, -5, 0);
    Add("aside", keyA, 50, 5, 0);
    Add("throughDoor", keyB, 0, 20, 0);
    Add("besideDoor", keyB, 30, 20, 0);
    // Key 0 is the outdoor cell. This box sits exactly where "front" does, so it is the cell and
    // not the position that tells them apart.
    Add("outdoors", 0, 0, 5, 0);
    EXPECT_EQ(scene->CellPortalCount(keyA), 1u);

    using Names = std::vector<std::string>;
    // The view opens 45 degrees to each side. "aside" at x = 50 is only 5 ahead, so it falls
    // outside. The door spans 1 to each side at distance 10, so at distance 20 it shows x from -2
    // to 2: enough for "throughDoor", not for "besideDoor" at x = 30.
    EXPECT_EQ(Resolve(Interior(0x100), Matrix4::Identity()), (Names{"front", "throughDoor"}));

    Matrix4 turned;
    // Negating the x and y rows is a half turn about the vertical axis, so the camera looks along
    // -y and the door is behind it.
    turned.SetRow(0, {-1, 0, 0}, 0.0f);
    turned.SetRow(1, {0, -1, 0}, 0.0f);
    EXPECT_EQ(Resolve(Interior(0x100), turned), (Names{"behind"}));

    // The camera now stands in cell B beyond the door, which is behind it, so nothing of cell A
    // shows.
    EXPECT_EQ(Resolve(Interior(0x101), AtCull(0, 15, 0)), (Names{"throughDoor"}));

    // From the outdoor cell no portal leads inside, so the interior boxes stay hidden although
    // some lie straight ahead.
    CellLocation outside = Interior(CellOutside);
    EXPECT_EQ(Resolve(outside, Matrix4::Identity()), (Names{"outdoors"}));
}

TEST_F(CullScene, aCameraOffToTheSideNoLongerSeesThroughTheDoor)
{
    Add("throughDoor", keyB, 0, 20, 0);
    // The straight view comes first to show that the box can be seen at all. From x = 12 the
    // view's left edge at distance 10 reaches x = 2, while the door ends at x = 1.
    EXPECT_EQ(Resolve(Interior(0x100), AtCull(0, 0, 0)).size(), 1u);
    // Looking along +y from x = 12, the door lies outside the 90-degree view.
    EXPECT_TRUE(Resolve(Interior(0x100), AtCull(12, 0, 0)).empty());
}

TEST_F(CullScene, flushingWithoutAWishDoesNothingAndBadPortalsAreSkipped)
{
    InteriorCellRecord bad;
    bad.location = Interior(0x100);
    InteriorPolygon line;
    line.vertices = {{0, 0, 0}, {1, 0, 0}};
    InteriorPolygon nan;
    nan.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, std::nanf("")}};
    InteriorPolygon good;
    good.vertices = {{-1, 10, -1}, {1, 10, -1}, {1, 10, 1}};
    // Two polygons are unusable and the third is good, so the entries that use index 2 have to
    // fail for other reasons than their shape.
    bad.polygons = {line, nan, good};
    bad.portals = {{0, 0x101, 0},  // fewer than three vertices
                   {1, 0x101, 0},  // not a number
                   {7, 0x101, 0},  // no such polygon
                   {2, 0x101, -1}, // not a portal
                   {2, 0x102, 0},  // neighbour not loaded
                   {2, 0x101, 0}}; // excluded below
    bad.excludedCells = {0x101};
    // Added to the list directly and not through Queue, so no flush is wanted and FlushIfWanted
    // leaves it waiting. Flush works without the wish.
    queue.pending.Add(&bad);
    queue.FlushIfWanted();
    EXPECT_EQ(queue.pending.Count(), 1u);
    queue.Flush();
    // The record leaves the list although none of its portals could be made. It has to be queued
    // again to get another chance.
    EXPECT_EQ(queue.pending.Count(), 0u);
    // Still the one door made in SetUp.
    EXPECT_EQ(scene->CellPortalCount(keyA), 1u);

    // With the exclusion gone, the last entry is the one that passes the checks, so the count
    // rises by exactly one.
    bad.excludedCells.clear();
    queue.Queue(&bad);
    queue.FlushIfWanted();
    EXPECT_FALSE(queue.flushWanted);
    EXPECT_EQ(scene->CellPortalCount(keyA), 2u);
}

TEST_F(CullScene, proxiesKeepTheirVisibilityObjectsForTheSameKeysAndShareCells)
{
    Add("front", keyA, 0, 5, 0);
    auto* proxy = static_cast<CullProxy*>(objects["front"]->firstProxy);
    VisibilityObject* first = proxy->GetVisibilityObjects()[0];
    ASSERT_TRUE(proxy->SetCells(*scene, &keyA, 1));
    // Setting the same keys again has to keep the existing visibility object and not build a new
    // one.
    EXPECT_EQ(proxy->GetVisibilityObjects()[0], first);
    EXPECT_TRUE(proxy->IsInCell(*scene, keyA));
    EXPECT_FALSE(proxy->IsInCell(*scene, keyB));

    const std::uint64_t shared = MakeCellKey(Interior(0x105));
    VisibilityCellPort* cell = nullptr;
    Buffer<std::uint64_t> sharing;
    // The new key is added as a sharer of keyA, so both keys lead to the same cell. Two keys then
    // need just one visibility object.
    sharing.Add(keyA);
    ASSERT_TRUE(scene->AddCell(shared, sharing, cell));
    const std::uint64_t both[2] = {keyA, shared};
    ASSERT_TRUE(proxy->SetCells(*scene, both, 2));
    EXPECT_EQ(proxy->GetVisibilityObjects().Count(), 1u);
}

} // namespace

namespace {

class CullCellLinks : public CullSystemFixture {
protected:
    // The switches are process-wide: a test elsewhere in the program may have left culling on.
    void SetUp() override
    {
        CullSystemFixture::SetUp();
        GetSceneCullSwitches() = SceneCullSwitches{};
    }
    void TearDown() override
    {
        // Restores the defaults for whatever test runs next in the same process.
        GetSceneCullSwitches() = SceneCullSwitches{};
        CullSystemFixture::TearDown();
    }
};

TEST_F(CullCellLinks, anOutdoorObjectWithoutCellNeighboursLiesInTheDefaultCell)
{
    SceneTestObject object;
    object.scene = scene;
    const float bounds[6] = {-1, -1, -1, 1, 1, 1};
    CullProxy* proxy = nullptr;
    ASSERT_EQ(CullProxy::CreateBox(bounds, &object, proxy), S_OK);
    object.firstProxy = proxy;
    // The object's own position serves as the camera location, so the distance between them is
    // zero.
    object.UpdateVisibilityCells(object.position);
    ASSERT_EQ(proxy->CellKeys().Count(), 1u);
    EXPECT_EQ(proxy->CellKeys()[0], 0u);
    EXPECT_TRUE(proxy->IsInCell(*scene, 0));
    // The update clears the request for new cells and marks the proxy's matrix for renewal.
    EXPECT_FALSE(object.touchesCell);
    EXPECT_TRUE(object.proxyMatrixDirty);
}

// The selection of a culled frame is where an object finds its cells: without them the
// library never visits its proxy.
TEST_F(CullCellLinks, theSelectionOfACulledFrameGivesAnObjectItsCells)
{
    SceneTestObject object;
    object.scene = scene;
    const float bounds[6] = {-1, -1, -1, 1, 1, 1};
    CullProxy* proxy = nullptr;
    ASSERT_EQ(CullProxy::CreateBox(bounds, &object, proxy), S_OK);
    object.firstProxy = proxy;
    // Asks for the cells to be worked out. The first selection runs without culling and leaves the
    // request standing; the second, with culling on, carries it out and clears it.
    object.touchesCell = true;
    Buffer<SceneObject*> candidates;
    candidates.Add(&object);
    Buffer<SceneObject*> out;
    scene->SelectVisible(candidates, out);
    EXPECT_FALSE(proxy->IsInCell(*scene, 0)) << "no culling, no cells";
    GetSceneCullSwitches().culling = true;
    scene->SelectVisible(candidates, out);
    EXPECT_TRUE(proxy->IsInCell(*scene, 0));
    EXPECT_FALSE(object.touchesCell);
}

// One row of the table: the object's kind, its distance from the camera in blocks and whether the
// visible-cell test should be made at that distance.
struct NearCase {
    std::uint32_t kind;
    std::uint8_t blocksAway;
    bool tested;
};

void PrintTo(const NearCase& c, std::ostream* out)
{
    *out << "kind " << c.kind << ", " << static_cast<int>(c.blocksAway) << " blocks away";
}

class CullVisibleCellReach : public CullCellLinks, public ::testing::WithParamInterface<NearCase> {};

TEST_P(CullVisibleCellReach, onlyObjectsNearTheCameraTakeTheVisibleCellTest)
{
    const NearCase& c = GetParam();
    SceneTestObject object(c.kind);
    object.scene = scene;
    const float bounds[6] = {-1, -1, -1, 1, 1, 1};
    CullProxy* proxy = nullptr;
    ASSERT_EQ(CullProxy::CreateBox(bounds, &object, proxy), S_OK);
    object.firstProxy = proxy;
    GetSceneCullSwitches().staticCellCulling = true;
    // An object without neighbours lies in cell 0, so with 0 in the visible set the test succeeds
    // whenever it is made. A false inVisibleCell therefore means that it was skipped because of
    // distance.
    GetSceneCullSwitches().visibleCells = {0};
    CellLocation camera = object.position;
    // The sum of two bytes is an int, hence the cast back. Just the x block moves.
    camera.blockX = static_cast<std::uint8_t>(camera.blockX + c.blocksAway);
    object.UpdateVisibilityCells(camera);
    EXPECT_EQ(object.inVisibleCell, c.tested);
}

// Pairs on both sides of the limits, which are inclusive: landscape is tested up to 20 blocks
// away, entities up to 16.
INSTANTIATE_TEST_SUITE_P(Table, CullVisibleCellReach,
                         ::testing::Values(NearCase{SceneObject::KindLandscape, 20, true},
                                           NearCase{SceneObject::KindEntity, 16, true},
                                           NearCase{SceneObject::KindEntity, 17, false},
                                           NearCase{SceneObject::KindLandscape, 21, false}));

} // namespace
