/*
 * Builds small scenes by hand, resolves what the camera sees and compares the commands the library
 * reports with those worked out from the geometry. A scene test adds boxes to the fixture's cells,
 * calls Resolve, and reads what the recording commander kept during the callbacks. Objects are
 * told apart by the address held in their user pointer. Library initialisation and the steady
 * switch are global to the process, so a test that changes either puts it back before it ends. The
 * last tests need no scene: they cover the debug flags and the models that must be refused.
 */
#include "platform/viskit/VisKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <vector>

namespace {

using namespace platform::viskit;

// Records every command with the object it names; user pointers name the objects.
class RecordingCommander final : public Commander {
public:
    void command(Command code) override
    {
        codes.push_back(code);
        const Instance* instance = getInstance();
        // Kept in report order with repeats, so a test can check order here or mere membership
        // through VisibleSet.
        if (code == InstanceVisible) visible.push_back(instance->getUserPointer());
        // The scissor is read during the callback because it belongs to the view just announced;
        // entry 0 is thus the camera's own view and later entries are those reached from it.
        if (code == ViewParameters) {
            std::int32_t l, t, r, b;
            getViewer()->getScissor(l, t, r, b);
            scissors.push_back({l, t, r, b});
        }
        if (code == OcclusionQueryResult) {
            OcclusionQuery* query = getOcclusionQuery();
            queried.push_back(query->getIndex());
            // The result is supplied at once, as if the device had counted this many pixels: the
            // default 0 hides the queried object, anything the test puts in answer beforehand can
            // show it.
            query->setResult(true, answer);
        }
    }
    std::set<void*> VisibleSet() const { return {visible.begin(), visible.end()}; }
    std::vector<Command> codes;
    std::vector<void*> visible;
    std::vector<std::vector<std::int32_t>> scissors;
    std::vector<std::int32_t> queried;
    std::int32_t answer = 0;
};

// Writes only the last column, so the axes stay those of a default matrix, which the scenes rely
// on being unturned.
Matrix4x4 Translation(float x, float y, float z)
{
    Matrix4x4 m;
    m.m[0][3] = x;
    m.m[1][3] = y;
    m.m[2][3] = z;
    return m;
}

// A scene in library space (y up, the camera looking along +z): cell A holds the camera,
// a wall plane at z = 10 with a 2 x 2 portal into cell B centred on x = 0, y = 0.
class VisKitScene : public ::testing::Test {
protected:
    // With the near plane at 1 and sides at -1 and 1, the side planes run at 45 degrees: at depth
    // z the view reaches from -z to z in x and y. Positions in the tests can be checked by that
    // alone. Library::init is not called here; the tests that need a configuration call it
    // themselves.
    void SetUp() override
    {
        a = Cell::create();
        b = Cell::create();
        camera = Camera::create();
        Frustum f;
        f.left = -1.0f, f.right = 1.0f, f.top = 1.0f, f.bottom = -1.0f, f.zNear = 1.0f, f.zFar = 500.0f;
        camera->setFrustum(f);
        camera->setParameters(200, 200, Camera::ViewFrustumCulling, 1.0f, 1.0f);
        camera->setCell(a);
        const Vector3 square[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
        const Vector3i fan[2] = {{0, 1, 2}, {0, 2, 3}};
        MeshModel* model = MeshModel::create(square, fan, 4, 2, false);
        portal = PhysicalPortal::create(model, b);
        // Drops the creator's reference only; the portal goes on using the model.
        model->release();
        portal->setCell(a);
        portal->setObjectToCellMatrix(Translation(0, 0, 10));
    }
    void TearDown() override
    {
        for (Object* o : objects) o->release();
        portal->release();
        camera->release();
        a->release();
        b->release();
        // Counts after everything of the fixture is released, so a test that creates a portal,
        // cell or model of its own must release it before it returns, or this fails.
        EXPECT_EQ(LiveObjectCount(), 0);
    }
    // The box is a unit cube centred on the given point, in the coordinates of its cell. The
    // fixture owns the returned object and releases it in TearDown, so callers must not release it
    // unless they also take it out of the list.
    Object* AddBox(Cell* cell, float x, float y, float z, void* tag)
    {
        OBBModel* box = OBBModel::create({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
        Object* o = Object::create(box);
        box->release();
        o->setCell(cell);
        o->setObjectToCellMatrix(Translation(x, y, z));
        o->setUserPointer(tag);
        objects.push_back(o);
        return o;
    }
    // Starts from empty records, so last describes only the latest resolution; the answer for
    // queries is left as it was. Portals are followed to a recursion depth of 1.
    std::set<void*> Resolve()
    {
        last.codes.clear();
        last.visible.clear();
        last.scissors.clear();
        last.queried.clear();
        camera->resolveVisibility(&last, 1, 0.0f);
        return last.VisibleSet();
    }

    Cell* a = nullptr;
    Cell* b = nullptr;
    Camera* camera = nullptr;
    PhysicalPortal* portal = nullptr;
    std::vector<Object*> objects;
    RecordingCommander last;
    // Only the addresses matter, as names for objects; the values are not read.
    int tags[8] = {};
};

TEST_F(VisKitScene, objectsBehindTheCameraOrOutsideTheFrustumAreNotReported)
{
    AddBox(a, 0, 0, 5, &tags[0]);   // in front
    AddBox(a, 0, 0, -5, &tags[1]);  // behind
    AddBox(a, 50, 0, 5, &tags[2]);  // far to the right
    AddBox(b, 0, 0, 20, &tags[3]);  // seen through the portal
    AddBox(b, 30, 0, 20, &tags[4]); // in B, but not through the portal
    // At depth 20 the portal's opening has widened from 1 to 2 on each side, so the box on the
    // axis of B fits within it while the one at x = 30 does not.
    EXPECT_EQ(Resolve(), (std::set<void*>{&tags[0], &tags[3]}));
    EXPECT_EQ(last.codes.front(), Commander::QueryBegin);
    EXPECT_EQ(last.codes.back(), Commander::QueryEnd);
}

// Moves one object to another cell on the first report of another, as a caller's handler may.
class MovingCommander final : public Commander {
public:
    void command(Command code) override
    {
        if (code != InstanceVisible) return;
        visible.push_back(getInstance()->getUserPointer());
        if (getInstance()->getObject() == trigger && moved != nullptr) {
            moved->setCell(to);
            // Cleared so that the move happens once, even if the trigger is reported again.
            moved = nullptr;
        }
    }
    Object* trigger = nullptr;
    Object* moved = nullptr;
    Cell* to = nullptr;
    std::vector<void*> visible;
};

// Leaving the cell swaps the last object into the place left: the walk under way still goes
// over the objects as it found them, each once, in their order then.
TEST_F(VisKitScene, anObjectMovedToAnotherCellDuringTheWalkLeavesTheWalkOverTheListItFound)
{
    for (const bool steady : {true, false}) {
        SCOPED_TRACE(steady ? "steady" : "testing every object");
        // Both ways of resolving must give the same walk, so the scene is built anew and run under
        // each.
        Library::setSteadyResolve(steady);
        // Beside the portal's view, so that none is seen through it from cell B.
        Object* first = AddBox(a, -3, 0, 5, &tags[0]);
        Object* second = AddBox(a, -2, 0, 5, &tags[1]);
        AddBox(a, 2, 0, 5, &tags[2]);
        AddBox(a, 3, 0, 5, &tags[3]);
        MovingCommander moving;
        moving.trigger = first;
        moving.moved = second;
        moving.to = b;
        camera->resolveVisibility(&moving, 1, 0.0f);
        // The second object is still reported although it left the cell during the first one's
        // report. The next resolution no longer finds it: it now stands in B at x = -2, z = 5,
        // where the portal's view is only about half a unit wide on each side.
        EXPECT_EQ(moving.visible, (std::vector<void*>{&tags[0], &tags[1], &tags[2], &tags[3]}));
        EXPECT_EQ(Resolve(), (std::set<void*>{&tags[0], &tags[2], &tags[3]}));
        for (Object* o : objects) o->release();
        // Without this the next pass and TearDown would release the same objects again.
        objects.clear();
    }
    Library::setSteadyResolve(true);
}

TEST_F(VisKitScene, thePortalNarrowsTheScissorToItsScreenExtent)
{
    Resolve();
    // Stops the test before the indexing below if the portal's view was never announced.
    ASSERT_GE(last.scissors.size(), 2u);
    EXPECT_EQ(last.scissors[0], (std::vector<std::int32_t>{0, 0, 200, 200}));
    // The 2 x 2 portal at distance 10 covers a tenth of the view around the centre.
    EXPECT_EQ(last.scissors[1], (std::vector<std::int32_t>{90, 90, 110, 110}));
}

TEST_F(VisKitScene, aPortalOutsideTheViewClosesItsCell)
{
    // The box in B lies straight ahead and would be seen through the portal at its usual place, so
    // an empty result comes from the portal being behind the camera.
    portal->setObjectToCellMatrix(Translation(0, 0, -10));
    AddBox(b, 0, 0, 20, &tags[3]);
    EXPECT_TRUE(Resolve().empty());
}

TEST_F(VisKitScene, withoutFrustumCullingEveryReachableObjectIsReported)
{
    // With no culling flag neither the box behind the camera nor the one off the portal's axis is
    // dropped, but B is still reached through the portal.
    camera->setParameters(200, 200, 0, 1.0f, 1.0f);
    AddBox(a, 0, 0, -5, &tags[1]);
    AddBox(b, 30, 0, 20, &tags[4]);
    EXPECT_EQ(Resolve(), (std::set<void*>{&tags[1], &tags[4]}));
}

TEST_F(VisKitScene, portalsLeadingBackDoNotLoop)
{
    const Vector3 square[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    const Vector3i fan[2] = {{0, 1, 2}, {0, 2, 3}};
    MeshModel* model = MeshModel::create(square, fan, 4, 2, false);
    PhysicalPortal* back = PhysicalPortal::create(model, a);
    model->release();
    back->setCell(b);
    // Placed behind the first portal and within its view, so the walk goes from A to B and is
    // offered A again; it has to end there.
    back->setObjectToCellMatrix(Translation(0, 0, 12));
    AddBox(a, 0, 0, 5, &tags[0]);
    EXPECT_EQ(Resolve(), (std::set<void*>{&tags[0]}));
    back->release();
}

TEST_F(VisKitScene, disabledObjectsAndChildrenOfHiddenParentsStayUnreported)
{
    Object* shown = AddBox(a, 0, 0, 5, &tags[0]);
    Object* hidden = AddBox(a, 0, 0, 6, &tags[1]);
    hidden->set(0, false);
    Object* child = AddBox(a, 0, 0, 5, &tags[2]);
    child->setVisibilityParent(shown);
    Object* orphan = AddBox(a, 0, 0, 5, &tags[3]);
    // The parent is behind the camera and so unreported, which hides the child although the child
    // itself is in view. This parent also comes later in the cell's list than its child, so the
    // outcome may not depend on parents being added first.
    orphan->setVisibilityParent(AddBox(a, 0, 0, -5, &tags[4]));
    EXPECT_EQ(Resolve(), (std::set<void*>{&tags[0], &tags[2]}));
}

TEST_F(VisKitScene, virtualPortalsShowTheirTargetsCellOnlyToTheRecursionDepth)
{
    const Vector3 square[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    const Vector3i fan[2] = {{0, 1, 2}, {0, 2, 3}};
    MeshModel* model = MeshModel::create(square, fan, 4, 2, false);
    // The second portal has no target of its own. It serves as the far end of the first, and its
    // cell is reached only by that link, as no physical portal leads there.
    VirtualPortal* second = VirtualPortal::create(model, nullptr);
    VirtualPortal* first = VirtualPortal::create(model, second);
    model->release();
    Cell* mirror = Cell::create();
    first->setCell(a);
    first->setObjectToCellMatrix(Translation(0, 0, 5));
    first->setUserPointer(&tags[7]);
    second->setCell(mirror);
    // Far to the side and behind, yet expected below: the culling flags were set on the camera,
    // and the test sets none on the virtual portals.
    AddBox(mirror, 100, 0, -50, &tags[5]);
    EXPECT_EQ(Resolve().count(&tags[5]), 1u);
    int depth = 0, maxDepth = 0;
    for (Commander::Command c : last.codes) {
        // Begin and end commands nest, so the running count is the current depth and its maximum
        // shows how far the walk went.
        if (c == Commander::RecursionBegin) maxDepth = std::max(maxDepth, ++depth);
        if (c == Commander::RecursionEnd) --depth;
    }
    EXPECT_EQ(maxDepth, 1);
    RecordingCommander none;
    // The same scene with no recursion allowed: the mirror cell must stay closed.
    camera->resolveVisibility(&none, 0, 0.0f);
    EXPECT_EQ(none.VisibleSet().count(&tags[5]), 0u);
    first->release();
    second->release();
    mirror->release();
}

TEST_F(VisKitScene, hardwareQueriesRunOnlyInTheQueryConfiguration)
{
    class QueryServices final : public LibraryDefs::Services {
    public:
        bool createQuery(std::int32_t index) override
        {
            created.push_back(index);
            return true;
        }
        std::vector<std::int32_t> created;
    } services;
    Object* queried = AddBox(a, 0, 0, 5, &tags[0]);
    // Marks this object for queries; the software run below shows that the mark alone starts none.
    queried->set(6, true);
    camera->setParameters(200, 200, Camera::ViewFrustumCulling | Camera::OcclusionCulling, 1.0f, 1.0f);

    ASSERT_TRUE(Library::init(Library::RowMajor, Library::Software, &services));
    EXPECT_EQ(Resolve().count(&tags[0]), 1u);
    EXPECT_TRUE(last.queried.empty());
    Library::exit();

    ASSERT_TRUE(Library::init(Library::RowMajor, Library::HardwareQueries, &services));
    // A second init is refused while the library is initialised and leaves the first in force, as
    // the resolutions after it still run queries.
    EXPECT_FALSE(Library::init(Library::RowMajor, Library::HardwareQueries, &services));
    EXPECT_TRUE(Resolve().empty()); // the device saw no pixel
    EXPECT_EQ(last.queried, (std::vector<std::int32_t>{0}));
    RecordingCommander seen;
    seen.answer = 12;
    camera->resolveVisibility(&seen, 1, 0.0f);
    EXPECT_EQ(seen.VisibleSet().count(&tags[0]), 1u);
    // Two resolutions with queries ran, yet a single creation was asked for, and none by the
    // software run before them.
    EXPECT_EQ(services.created.size(), 1u); // the object keeps its query
    Library::exit();
}

// An object with a write model is reported as an occluder once occlusion culling is on; the
// flush of the occluders is followed by the batch end, so the drawing state they set is undone.
TEST_F(VisKitScene, reportedOccludersAreFlushedAndTheirBatchEnded)
{
    Object* occluder = AddBox(a, 0, 0, 5, &tags[0]);
    const Vector3 corners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    const Vector3i fan[2] = {{0, 1, 2}, {0, 2, 3}};
    MeshModel* write = MeshModel::create(corners, fan, 4, 2, false);
    occluder->setWriteModel(write);
    write->release();
    ASSERT_TRUE(Library::init(Library::RowMajor, Library::Software, nullptr));

    Resolve();
    EXPECT_EQ(std::count(last.codes.begin(), last.codes.end(), Commander::Flush), 0) << "no occlusion culling";
    camera->setParameters(200, 200, Camera::ViewFrustumCulling | Camera::OcclusionCulling, 1.0f, 1.0f);
    Resolve();
    // Gives the place of the first such command in the latest resolution, or the size of the list
    // if there is none. A missing Flush or QueryBatchEnd therefore fails the comparison with the
    // command that should follow it.
    const auto at = [&](Commander::Command code) {
        return std::find(last.codes.begin(), last.codes.end(), code) - last.codes.begin();
    };
    ASSERT_LT(at(Commander::OccluderVisible), static_cast<std::ptrdiff_t>(last.codes.size()));
    EXPECT_LT(at(Commander::OccluderVisible), at(Commander::Flush));
    EXPECT_LT(at(Commander::Flush), at(Commander::QueryBatchEnd));
    EXPECT_LT(at(Commander::QueryBatchEnd), at(Commander::QueryEnd));
    Library::exit();
}

TEST(VisKitLibrary, debugFlagsAreSetAndClearedPerGroup)
{
    ASSERT_TRUE(Library::init(Library::RowMajor, Library::Software, nullptr));
    Library::setFlags(0, 0x810);
    Library::setFlags(1, 0x3);
    // 0x810 without 0x10 leaves 0x800, and group 1 keeps its 0x3 because clearing touches the
    // named group only.
    Library::clearFlags(0, 0x10);
    EXPECT_EQ(Library::getFlags(0), 0x800u);
    EXPECT_EQ(Library::getFlags(1), 0x3u);
    Library::exit();
    EXPECT_FALSE(Library::isInitialized());
}

struct BadMesh {
    const char* what;
    std::vector<Vector3> vertices;
    std::vector<Vector3i> triangles;
};

class VisKitBadMesh : public ::testing::TestWithParam<BadMesh> {};

TEST_P(VisKitBadMesh, isRefusedWithANullModel)
{
    const BadMesh& c = GetParam();
    // For the case without triangles the data pointer may be null, so the count has to be enough
    // for the refusal.
    EXPECT_EQ(MeshModel::create(c.vertices.data(), c.triangles.data(), static_cast<std::int32_t>(c.vertices.size()),
                                static_cast<std::int32_t>(c.triangles.size()), true),
              nullptr)
        << c.what;
}

const float kNan = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The bad values sit in different vertices and components, and one infinity is negative, so a
// check of only the first vertex or of one sign would miss some. Index 3 with three vertices is
// the first one past the valid 0 to 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, VisKitBadMesh,
    ::testing::Values(BadMesh{"no triangle", {{0, 0, 0}, {1, 0, 0}}, {}},
                      BadMesh{"NaN vertex", {{0, 0, 0}, {1, kNan, 0}, {0, 1, 0}}, {{0, 1, 2}}},
                      BadMesh{"infinite vertex", {{0, 0, 0}, {1, 0, 0}, {0, 1, -kInf}}, {{0, 1, 2}}},
                      BadMesh{"index out of range", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 3}}},
                      BadMesh{"negative index", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, -1, 2}}}));

TEST(VisKitModels, boxesAndSpheresRefuseNonFiniteInputAndSortCorners)
{
    EXPECT_EQ(OBBModel::create({kNan, 0, 0}, {1, 1, 1}), nullptr);
    EXPECT_EQ(SphereModel::create({0, 0, 0}, -1.0f), nullptr);
    EXPECT_EQ(SphereModel::create({0, kInf, 0}, 1.0f), nullptr);
    // The corners are given out of order in x and z but not in y; each axis is sorted by itself,
    // so z = 3 and 2 become minimum 2 and maximum 3.
    OBBModel* box = OBBModel::create({1, -1, 3}, {-1, 1, 2});
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getMinimum().x, -1.0f);
    EXPECT_EQ(box->getMinimum().z, 2.0f);
    EXPECT_EQ(box->getMaximum().z, 3.0f);
    box->release();
}

} // namespace
