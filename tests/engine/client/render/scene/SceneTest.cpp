#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SceneTestObject.h"
#include "core/time/Clock.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/ScenePick.h"

namespace {

// Counts what the scene does to a cell. Release never deletes, because the static vector in
// Cells() owns the storage; that is why a test can still read the count after the scene has let go
// of its cells or is gone itself.
class CountedCell final : public VisibilityCellPort {
public:
    void AddRef() override { ++references; }
    void Release() override { --references; }
    void SetCellToWorld(const Matrix4&) override { ++matrixSets; }
    // Starts at one for the reference the factory hands to its caller, so zero means that
    // everything taken has been given back.
    int references = 1;
    int matrixSets = 0;
};

std::vector<CountedCell>& Cells()
{
    static std::vector<CountedCell> cells;
    return cells;
}

VisibilityCellPort* CreateCountedCell()
{
    if (Cells().size() == Cells().capacity()) return nullptr; // no reallocation under live pointers
    Cells().emplace_back();
    return &Cells().back();
}

// A global, because the hook is a plain function without arguments and has no other place to keep
// its count.
int g_imposterReleases = 0;
void CountImposterRelease()
{
    ++g_imposterReleases;
}

// A camera outside of any cell, in region 1. The tests vary the two block coordinates alone, since
// those decide which objects are near.
Position CameraAt(std::uint8_t bx, std::uint8_t by)
{
    Position p;
    p.region = 1;
    p.blockX = bx;
    p.blockY = by;
    p.cell = CellOutside;
    return p;
}

class SceneTest : public ::testing::Test {
protected:
    SceneTest()
    {
        Cells().clear();
        // The capacity has to exist before the scene asks for its first cell: the factory returns
        // null when size equals capacity, so an unreserved vector, 0 against 0, would refuse even
        // the default cell.
        Cells().reserve(16);
        SetVisibilityCellFactory(&CreateCountedCell);
        GetSceneCullSwitches() = SceneCullSwitches{};
        // Comes after the factory is installed, because creation asks it for the default cell and
        // fails without one.
        EXPECT_EQ(Scene::Create(scene), S_OK);
    }
    ~SceneTest() override
    {
        // Null when a test has released the scene itself and cleared the pointer.
        if (scene != nullptr) scene->Release();
        SetVisibilityCellFactory(nullptr);
        GetSceneCullSwitches() = SceneCullSwitches{};
    }
    SceneTestObject* Add(std::uint8_t bx, std::uint8_t by, std::uint32_t kind = SceneObject::KindEntity)
    {
        auto* o = new SceneTestObject(kind);
        o->position.blockX = bx;
        o->position.blockY = by;
        // The object counts its own destruction through this pointer, as the tests cannot look
        // into it once the scene has destroyed it.
        o->destroyed = &destroyed;
        scene->AddObject(o, false);
        return o;
    }
    // Refreshes first, so that pending additions and removals are in, then returns a copy that
    // later rebuilds of the scene's own list leave untouched.
    Buffer<SceneObject*> All()
    {
        scene->RefreshLists();
        return scene->allObjects;
    }

    Scene* scene = nullptr;
    int destroyed = 0;
};

TEST_F(SceneTest, creationRegistersTheDefaultCellAndTheLiveScene)
{
    EXPECT_NE(scene->FindCell(0), nullptr);
    EXPECT_TRUE(Scene::IsLiveScene(scene));
    // Keeps the address merely to ask whether it is still registered. Nothing may be read through
    // it after the release.
    Scene* gone = scene;
    scene->Release();
    scene = nullptr;
    EXPECT_FALSE(Scene::IsLiveScene(gone));
    EXPECT_EQ(Cells()[0].references, 0);
}

TEST_F(SceneTest, aFailingCellFactoryFailsCreation)
{
    SetVisibilityCellFactory([]() -> VisibilityCellPort* { return nullptr; });
    // Starts as a non-null value, so the check below proves that a failed creation clears the
    // caller's pointer.
    Scene* other = reinterpret_cast<Scene*>(1);
    EXPECT_EQ(Scene::Create(other), E_FAIL);
    EXPECT_EQ(other, nullptr);
}

TEST_F(SceneTest, cellsWhoseSharingListsNameEachOtherShareOneCountedCell)
{
    VisibilityCellPort* first = nullptr;
    VisibilityCellPort* second = nullptr;
    Buffer<std::uint64_t> firstSharing, secondSharing;
    // Both lists name both keys. The second AddCell therefore takes the cell made for key 7 and
    // adds a reference to it, which makes two, and the matrix is set only that first time.
    firstSharing.Add(7);
    firstSharing.Add(8);
    secondSharing.Add(8);
    secondSharing.Add(7);
    ASSERT_TRUE(scene->AddCell(7, firstSharing, first));
    ASSERT_TRUE(scene->AddCell(8, secondSharing, second));
    EXPECT_EQ(first, second);
    EXPECT_EQ(static_cast<CountedCell*>(first)->references, 2);
    EXPECT_EQ(static_cast<CountedCell*>(first)->matrixSets, 1);
    VisibilityCellPort* again = nullptr;
    // Key 7 is already present, so the call is refused and the caller gets no cell.
    EXPECT_FALSE(scene->AddCell(7, Buffer<std::uint64_t>(), again));
    EXPECT_EQ(again, nullptr);
    // Key 8 still uses the shared cell, so dropping key 7 gives back one reference of two.
    scene->RemoveCell(7);
    EXPECT_EQ(static_cast<CountedCell*>(first)->references, 1);
    EXPECT_EQ(scene->FindCell(7), nullptr);
}

// Every change of what a frame decides from moves the scene's stamp once; setting the value
// an object already has moves nothing, and neither does an object of no scene.
TEST_F(SceneTest, eachSetterOfWhatTheFrameDecidesFromMovesTheScenesStampOnlyOnAChange)
{
    // One setter per row. The loop applies each row three times: to change the value, to set the
    // same value again, and to an object outside the scene.
    struct Case {
        const char* name;
        void (*change)(SceneTestObject& object, SceneTestObject& other);
    };
    const Case cases[] = {
        {"kind", [](SceneTestObject& o, SceneTestObject&) { o.SetKind(SceneObject::KindCell); }},
        {"flags", [](SceneTestObject& o, SceneTestObject&) { o.AddFlags(0x2u); }},
        {"opacity", [](SceneTestObject& o, SceneTestObject&) { o.SetAlpha(0.5f); }},
        {"hidden", [](SceneTestObject& o, SceneTestObject&) { o.SetHidden(true); }},
        {"translucent", [](SceneTestObject& o, SceneTestObject&) { o.SetForcedTranslucent(true); }},
        {"shadow", [](SceneTestObject& o, SceneTestObject&) { o.SetShadowSuppressed(true); }},
        {"whether it draws", [](SceneTestObject& o, SceneTestObject&) { o.SetWillDraw(false); }},
        {"a view's depth", [](SceneTestObject& o, SceneTestObject&) { o.SetSortDepth(2, 7.0f); }},
        {"a view's visibility", [](SceneTestObject& o, SceneTestObject&) { o.SetViewVisible(1, false); }},
        {"the parent", [](SceneTestObject& o, SceneTestObject& other) { o.SetParent(&other); }},
        {"the bounds",
         [](SceneTestObject& o, SceneTestObject&) { o.UpdateBounds(Matrix4::Identity(), Vec3{5.0f, 0.0f, 0.0f}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneTestObject* object = Add(10, 10);
        SceneTestObject* other = Add(10, 10);
        // Gives the object known bounds at offset zero, so the bounds row with its offset of 5 is
        // a real change.
        object->UpdateBounds(Matrix4::Identity(), Vec3{});
        // Rebuilding dirty lists moves the stamp too, so it is done before the starting value is
        // read.
        scene->RefreshLists();
        const std::uint64_t before = scene->frameStamp;
        c.change(*object, *other);
        EXPECT_EQ(scene->frameStamp, before + 1);
        c.change(*object, *other);
        EXPECT_EQ(scene->frameStamp, before + 1) << "the same value again";
        SceneTestObject loose;
        // The parent row links the loose object to one that is in the scene, and even that must
        // leave the stamp alone.
        c.change(loose, *other);
        EXPECT_EQ(scene->frameStamp, before + 1) << "an object of no scene";
    }
    const std::uint64_t before = scene->frameStamp;
    SceneTestObject* added = Add(10, 10);
    // Adding, rebuilding and removing are only required to move the stamp forward, not by exactly
    // one as the setters are.
    EXPECT_GT(scene->frameStamp, before) << "an object added";
    const std::uint64_t afterAdding = scene->frameStamp;
    scene->RefreshLists();
    EXPECT_GT(scene->frameStamp, afterAdding) << "the lists rebuilt";
    const std::uint64_t afterRefresh = scene->frameStamp;
    scene->RefreshLists();
    EXPECT_EQ(scene->frameStamp, afterRefresh) << "lists that were not dirty";
    scene->RemoveObject(added);
    EXPECT_GT(scene->frameStamp, afterRefresh) << "an object removed";
}

TEST_F(SceneTest, theListsHoldParentsBeforeChildrenAndTheEnvironmentObjects)
{
    SceneTestObject* parent = Add(10, 10);
    SceneTestObject* child = Add(10, 10);
    SceneTestObject* grandchild = Add(10, 10);
    SceneTestObject* loner = Add(10, 10);
    // Linked from the bottom up, so the grandchild hangs below a child that is itself still a root
    // at that moment.
    grandchild->SetParent(child);
    child->SetParent(parent);
    loner->AddFlags(SceneObject::FlagEnvironment);
    const Buffer<SceneObject*> all = All();
    ASSERT_EQ(all.Count(), 4u);
    EXPECT_LT(all.IndexOf(parent), all.IndexOf(child));
    EXPECT_LT(all.IndexOf(child), all.IndexOf(grandchild));
    // Only parent and loner have no parent. The environment object is listed in addition to its
    // usual place, so it is among the roots, in the full list and in environmentObjects.
    EXPECT_EQ(scene->rootObjects.Count(), 2u);
    ASSERT_EQ(scene->environmentObjects.Count(), 1u);
    EXPECT_EQ(scene->environmentObjects[0], loner);
    // A refresh clears the request for a rebuild but leaves changed set; the two flags must not be
    // treated as one.
    EXPECT_FALSE(scene->listsDirty);
    EXPECT_TRUE(scene->changed);
}

// The lists are rebuilt whenever an object comes or goes: each rebuild names every object
// once, each hierarchy depth first with a parent before its children in their order, however
// many objects there are and whatever the rebuild before held.
TEST_F(SceneTest, rebuiltListsHoldEveryObjectOnceInHierarchyOrder)
{
    std::vector<SceneTestObject*> objects;
    const auto addObjects = [&](int count) {
        // Groups start at the vector's present size. Entries nulled by an earlier removal keep
        // their places, so the second call begins at index 300 and never reaches them.
        const auto first = static_cast<int>(objects.size());
        for (int i = 0; i < count; ++i)
            objects.push_back(Add(10, 10));
        // Of every ten, the first parents the next three, and the second of those one more.
        for (int i = first; i + 4 < first + count; i += 10) {
            for (int k = 1; k <= 3; ++k)
                objects[static_cast<std::size_t>(i + k)]->SetParent(objects[static_cast<std::size_t>(i)]);
            // With i = 0, object 0 parents 1, 2 and 3, object 2 parents 4, and 5 to 9 stay alone,
            // so the group's depth-first order from its first root is 0, 1, 2, 4, 3.
            objects[static_cast<std::size_t>(i + 4)]->SetParent(objects[static_cast<std::size_t>(i + 2)]);
        }
    };
    const auto expectHierarchyOrder = [&](std::size_t live) {
        const Buffer<SceneObject*> all = All();
        std::vector<SceneObject*> want;
        std::vector<SceneObject*> stack;
        // Works out the expected order independently of allObjects, from the roots and the
        // children links alone.
        for (SceneObject* root : scene->rootObjects) {
            stack.push_back(root);
            while (!stack.empty()) {
                SceneObject* object = stack.back();
                stack.pop_back();
                want.push_back(object);
                // Children are pushed last to first so that the first one is popped next. The
                // countdown tests before it decrements, so the unsigned index is usable down to 0
                // and an object without children pushes nothing.
                for (std::uint32_t i = object->children.Count(); i-- > 0;)
                    stack.push_back(object->children[i]);
            }
        }
        // Both sizes are asserted before the lists are indexed together. A failed assertion leaves
        // only this lambda, and the test goes on with its next step.
        ASSERT_EQ(want.size(), live);
        ASSERT_EQ(all.Count(), live);
        for (std::size_t i = 0; i < live; ++i)
            EXPECT_EQ(all[static_cast<std::uint32_t>(i)], want[i]) << "place " << i;
    };
    addObjects(300);
    expectHierarchyOrder(300);
    // Forces a rebuild with nothing changed, which would show entries of the previous one left
    // behind or listed twice.
    scene->listsDirty = true;
    expectHierarchyOrder(300);
    // A lone object and a parent go; the parent's children stand alone from then on.
    scene->RemoveObject(objects[5]);
    scene->RemoveObject(objects[20]);
    // Both objects are destroyed by now. Only two are gone, because removing object 20 turns 21,
    // 22 and 23 into roots, hence 298.
    objects[5] = objects[20] = nullptr;
    expectHierarchyOrder(298);
    addObjects(2000);
    expectHierarchyOrder(2298);
}

TEST_F(SceneTest, removingAnObjectUnlinksItsNeighboursDetachesItAndDestroysIt)
{
    SceneTestObject* a = Add(10, 10);
    SceneTestObject* cell = Add(10, 10, SceneObject::KindCell);
    SceneTestObject* child = Add(10, 10);
    child->SetParent(cell);
    // Linked by hand, so the test has neighbours without running the visibility walk first.
    SpatialDatabase::LinkPair(a, cell);
    // Set to the opposite of what is expected after the removal, so that the check shows the
    // neighbour was really updated.
    a->touchesCell = false;
    scene->RemoveObject(cell);
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(a->neighbours.IsEmpty());
    EXPECT_TRUE(a->touchesCell);
    EXPECT_EQ(a->removed, 1);
    // The child outlives its parent: it loses the link and stays in the scene, which is why two
    // objects remain.
    EXPECT_EQ(child->parent, nullptr);
    EXPECT_EQ(scene->ObjectCount(), 2u);
    EXPECT_EQ(All().Count(), 2u);
}

TEST_F(SceneTest, removingTheLastImposterGroupRunsTheReleaseHookAndOtherKindsDoNot)
{
    SetImposterReleaseHook(&CountImposterRelease);
    g_imposterReleases = 0;
    // The count is set directly, as adding a test object does not raise it. Removing an ordinary
    // object leaves it at 2, the first group brings it to 1 without the hook, and the second
    // brings it to 0 and runs the hook once.
    LiveImposterGroupCount() = 2;
    scene->RemoveObject(Add(10, 10));
    EXPECT_EQ(LiveImposterGroupCount(), 2u);
    scene->RemoveObject(Add(10, 10, SceneObject::KindImposterGroup));
    EXPECT_EQ(g_imposterReleases, 0);
    scene->RemoveObject(Add(10, 10, SceneObject::KindImposterGroup));
    EXPECT_EQ(LiveImposterGroupCount(), 0u);
    EXPECT_EQ(g_imposterReleases, 1);
    SetImposterReleaseHook(nullptr);
}

TEST_F(SceneTest, objectsNearTheCameraEnterTheDatabaseAndOneSevenBlocksAwayLeavesIt)
{
    SceneTestObject* near = Add(10, 10);
    // Six blocks off on both axes and still inside, so each axis is compared separately; far is
    // seven off on one axis and stays out.
    SceneTestObject* edge = Add(16, 4);
    SceneTestObject* far = Add(17, 10);
    scene->SynchronizeVisibility(CameraAt(10, 10), All());
    EXPECT_TRUE(near->inSpatialDatabase);
    EXPECT_TRUE(edge->inSpatialDatabase);
    EXPECT_FALSE(far->inSpatialDatabase);
    // The pending change is taken as dealt with even though the object was too far away to enter
    // the database.
    EXPECT_FALSE(far->boundsChanged);
    EXPECT_EQ(scene->spatialDatabase.objectCount, 2u);

    // The camera moves one block west: the edge object is now 7 blocks away.
    edge->boundsChanged = true;
    scene->SynchronizeVisibility(CameraAt(9, 10), All());
    EXPECT_FALSE(edge->inSpatialDatabase);
    EXPECT_TRUE(near->inSpatialDatabase);
    EXPECT_EQ(scene->spatialDatabase.referencePosition.blockX, 9);
}

TEST_F(SceneTest, aReferencePositionChangeReRegistersEveryObjectWithinSixBlocks)
{
    SceneTestObject* a = Add(10, 10);
    SceneTestObject* b = Add(10, 10);
    SceneTestObject* far = Add(30, 30);
    scene->SynchronizeVisibility(CameraAt(10, 10), All());
    ASSERT_EQ(a->neighbours.Count(), 1u);
    // Asks for a rebuild while the camera also moves a block. Objects a and b are then one block
    // away, far is 19.
    GetSceneCullSwitches().rebuild = true;
    scene->SynchronizeVisibility(CameraAt(11, 10), All());
    EXPECT_TRUE(a->inSpatialDatabase);
    EXPECT_TRUE(b->inSpatialDatabase);
    EXPECT_FALSE(far->inSpatialDatabase);
    // Still one neighbour each: the old pair link has to go before the new one is made, or the two
    // would be counted twice.
    EXPECT_EQ(a->neighbours.Count(), 1u);
    EXPECT_EQ(b->neighbours.Count(), 1u);
    EXPECT_EQ(scene->spatialDatabase.objectCount, 2u);
}

TEST_F(SceneTest, theDatabaseRefreshesAtMostEveryFifteenSecondsOfFrameTime)
{
    Add(10, 10);
    FrameTimeSeconds.store(100.0);
    scene->SynchronizeVisibility(CameraAt(10, 10), All());
    EXPECT_FALSE(scene->spatialDatabase.changed);
    EXPECT_DOUBLE_EQ(scene->spatialDatabase.lastRefreshTime, 100.0);
    Add(10, 10);
    // Only 10 seconds after the refresh at 100, so the database stays marked as changed although
    // an object has just been added.
    FrameTimeSeconds.store(110.0);
    scene->SynchronizeVisibility(CameraAt(10, 10), All());
    EXPECT_TRUE(scene->spatialDatabase.changed);
    // The frame time is shared with other tests, and the fixture does not reset it.
    FrameTimeSeconds.store(0.0);
}

TEST_F(SceneTest, selectVisibleKeepsDrawableObjectsAndCullsOutsideVisibleCells)
{
    SceneTestObject* shown = Add(10, 10);
    SceneTestObject* hidden = Add(10, 10);
    SceneTestObject* outside = Add(10, 10);
    hidden->SetHidden(true);
    GetSceneCullSwitches().culling = true;
    GetSceneCullSwitches().staticCellCulling = true;
    Buffer<SceneObject*> out;
    // The predicate stands for the visible-cell test and fails for one object. That object is
    // dropped from the output and also marked as not visible in view 0.
    scene->SelectVisible(All(), out, [outside](SceneObject& o) { return &o != outside; });
    ASSERT_EQ(out.Count(), 1u);
    EXPECT_EQ(out[0], shown);
    EXPECT_FALSE(outside->views[0].visible);
}

// Which objects the selection keeps, with culling off (no parent or proxy step applies) and
// on, in the view the stamps name.
TEST_F(SceneTest, selectVisibleKeepsTheDrawableObjectsOfTheViewWithAndWithoutCulling)
{
    // Each row changes a fresh object and states the outcome for both culling modes, so a rule
    // that depends on culling shows up as two different values.
    struct Case {
        const char* name;
        void (*change)(SceneTestObject& object, SceneTestObject& parent);
        bool keptWithoutCulling;
        bool keptWithCulling;
    };
    const Case cases[] = {
        {"a plain object", [](SceneTestObject&, SceneTestObject&) {}, true, true},
        {"a hidden object", [](SceneTestObject& o, SceneTestObject&) { o.SetHidden(true); }, false, false},
        {"one not visible in the view", [](SceneTestObject& o, SceneTestObject&) { o.SetViewVisible(2, false); },
         false, false},
        {"one not visible in another view", [](SceneTestObject& o, SceneTestObject&) { o.SetViewVisible(0, false); },
         true, true},
        {"one never drawn", [](SceneTestObject& o, SceneTestObject&) { o.AddFlags(SceneObject::FlagNeverDrawn); },
         false, false},
        {"the child of a hidden parent",
         [](SceneTestObject& o, SceneTestObject& parent) {
             // Only the parent is hidden. The object itself stays drawable, so it is kept with
             // culling off and dropped once the parent is looked at.
             o.SetParent(&parent);
             parent.SetHidden(true);
         },
         true, false},
        {"a culling-exempt child of a hidden parent",
         [](SceneTestObject& o, SceneTestObject& parent) {
             o.SetParent(&parent);
             // The exemption spares the child the check of its parent, so it is kept even with
             // culling on.
             o.AddFlags(SceneObject::FlagCullExempt);
             parent.SetHidden(true);
         },
         true, true},
    };
    // View 2 is the one being selected for, which is why losing visibility in view 2 drops an
    // object and losing it in view 0 does not.
    GetSceneCullStamps().viewIndex = 2;
    for (const Case& c : cases) {
        for (const bool culling : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (culling ? ", culling" : ", no culling"));
            SceneTestObject parent;
            SceneTestObject object;
            parent.SetHidden(false);
            c.change(object, parent);
            object.SetWillDraw(false); // the preparation sets it again
            GetSceneCullSwitches().culling = culling;
            Buffer<SceneObject*> candidates;
            // A null entry among the candidates must be passed over and add nothing to the output.
            candidates.Add(nullptr);
            candidates.Add(&object);
            Buffer<SceneObject*> out;
            out.Add(&parent); // the selection appends
            scene->SelectVisible(candidates, out);
            EXPECT_TRUE(object.willDraw);
            const bool kept = culling ? c.keptWithCulling : c.keptWithoutCulling;
            ASSERT_EQ(out.Count(), kept ? 2u : 1u);
            EXPECT_EQ(out[0], &parent);
            if (kept) {
                EXPECT_EQ(out[1], &object);
            }
            // Unlinked before both locals go out of scope, so neither is destroyed while the other
            // still refers to it.
            object.SetParent(nullptr);
        }
    }
    // The fixture restores the switches but not the stamps, so the view index is put back here.
    GetSceneCullStamps().viewIndex = 0;
}

// The transform walk of the scene's own objects takes only the listed ones: a new or moved
// object is transformed once, until its bounds are in the database, and then not; one whose
// owner changes every frame (keepsMoving) is transformed every frame until it settles.
TEST_F(SceneTest, theTransformWalkUpdatesOnlyTheObjectsListedMoved)
{
    SceneTestObject* still = Add(10, 10);
    SceneTestObject* moving = Add(10, 10);
    SceneTestObject* running = Add(10, 10);
    scene->RefreshLists();
    const auto walk = [&] { scene->SynchronizeVisibility(CameraAt(10, 10), scene->allObjects); };
    const auto updates = [&] {
        return std::vector<int>{still->transformUpdates, moving->transformUpdates, running->transformUpdates};
    };
    // New objects are listed as moved from the start, so the first walk transforms all three and
    // then empties the list.
    walk();
    EXPECT_EQ(updates(), (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(scene->movedObjects.IsEmpty());
    walk();
    EXPECT_EQ(updates(), (std::vector<int>{1, 1, 1})) << "a steady walk transforms nothing";

    moving->position.frame.origin = Vec3{5.0f, 0.0f, 0.0f};
    // The origin is written straight into the object, so the move has to be announced for the walk
    // to pick it up.
    moving->MarkSubtreeDirty();
    running->keepsMoving = true;
    // keepsMoving holds an object on the list from walk to walk; ListMoved puts it there in the
    // first place.
    running->ListMoved();
    walk();
    EXPECT_EQ(updates(), (std::vector<int>{1, 2, 2}));
    EXPECT_FLOAT_EQ(moving->worldMatrix.m[3][0], 5.0f);
    EXPECT_FALSE(moving->boundsChanged) << "its new bounds reached the database";
    walk();
    EXPECT_EQ(updates(), (std::vector<int>{1, 2, 3})) << "only the running one";
    running->keepsMoving = false;
    // Two walks add only one update, from 3 to 4: the first still finds the object listed and lets
    // it go, the second has nothing to do.
    walk();
    walk();
    EXPECT_EQ(updates(), (std::vector<int>{1, 2, 4})) << "settled, it leaves the list";
    EXPECT_TRUE(scene->movedObjects.IsEmpty());
}

// A child's world matrix is its local matrix times its parent's: wherever the list holds the
// two, a moved parent is transformed before its child in the same walk.
TEST_F(SceneTest, aMovedParentIsTransformedBeforeItsChildWhereverTheListHoldsThem)
{
    SceneTestObject* parent = Add(10, 10);
    SceneTestObject* child = Add(10, 10);
    child->SetParent(parent);
    scene->RefreshLists();
    scene->SynchronizeVisibility(CameraAt(10, 10), scene->allObjects);
    ASSERT_TRUE(scene->movedObjects.IsEmpty());
    // The child is listed first, its parent after it.
    child->MarkMoved();
    parent->position.frame.origin = Vec3{7.0f, 0.0f, 0.0f};
    parent->MarkMoved();
    // Guards the premise: with the parent in front, the checks below would pass without any
    // reordering.
    ASSERT_EQ(scene->movedObjects[0], child);
    scene->SynchronizeVisibility(CameraAt(10, 10), scene->allObjects);
    EXPECT_FLOAT_EQ(parent->worldMatrix.m[3][0], 7.0f);
    // Had the child been taken first, it would have used the parent's old matrix and stayed at 0.
    EXPECT_FLOAT_EQ(child->worldMatrix.m[3][0], 7.0f);
    // One update as a new object and one for this walk. Being listed itself as well as having a
    // moved parent must not cost a third.
    EXPECT_EQ(child->transformUpdates, 2);
}

// The selection prepares an object only when an input of its preparation changed; a kept
// preparation stands for the rest. A kind that prepares every frame stays prepared.
TEST_F(SceneTest, theSelectionPreparesOnlyTheObjectsWhosePreparationChanged)
{
    // Counts each preparation and then forwards it, so the object ends up prepared just as an
    // ordinary test object would.
    class CountedObject final : public SceneTestObject {
    public:
        void PrepareToDraw(bool flag) override
        {
            ++prepared;
            SceneTestObject::PrepareToDraw(flag);
        }
        int prepared = 0;
    };
    auto* plain = new CountedObject();
    auto* eachFrame = new CountedObject();
    eachFrame->preparesEachFrame = true;
    scene->AddObject(plain, false);
    scene->AddObject(eachFrame, false);
    scene->RefreshLists();
    Buffer<SceneObject*> out;
    const auto select = [&] {
        // SelectVisible appends, so the output is emptied first; otherwise the count of two below
        // would include earlier selections.
        out.Resize(0);
        scene->SelectVisible(scene->allObjects, out);
        return std::vector<int>{plain->prepared, eachFrame->prepared};
    };
    EXPECT_EQ(select(), (std::vector<int>{1, 1})) << "a new object is prepared";
    EXPECT_EQ(select(), (std::vector<int>{1, 2})) << "a steady frame prepares only the kind that asks";
    EXPECT_EQ(out.Count(), 2u) << "the kept preparation still draws";
    struct Change {
        const char* what;
        void (*apply)(Scene& scene, CountedObject& object);
    };
    const Change changes[] = {
        {"an input said changed", [](Scene&, CountedObject& o) { o.ListPrepared(); }},
        {"moved",
         [](Scene& s, CountedObject& o) {
             o.MarkMoved();
             // Marking only lists the object. The walk has to transform it before the selection,
             // as a frame would.
             s.SynchronizeVisibility(CameraAt(10, 10), s.allObjects);
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const int before = plain->prepared;
        change.apply(*scene, *plain);
        select();
        EXPECT_EQ(plain->prepared, before + 1);
        select();
        EXPECT_EQ(plain->prepared, before + 1) << "and then not again";
    }
    scene->RemoveObject(plain);
    scene->RemoveObject(eachFrame);
    EXPECT_TRUE(scene->preparedObjects.IsEmpty());
}

// An object leaves each list it stands in as the scene removes it, wherever it stands.
TEST_F(SceneTest, aRemovedObjectLeavesTheMovedAndPreparedLists)
{
    SceneTestObject* a = Add(10, 10);
    SceneTestObject* b = Add(10, 10);
    SceneTestObject* c = Add(10, 10);
    ASSERT_EQ(scene->movedObjects.Count(), 3u);
    ASSERT_EQ(scene->preparedObjects.Count(), 3u);
    // Takes out the object added first, so the others may have to change places in both lists.
    scene->RemoveObject(a);
    for (const Buffer<SceneObject*>* list : {&scene->movedObjects, &scene->preparedObjects}) {
        ASSERT_EQ(list->Count(), 2u);
        EXPECT_FALSE(list->Contains(a));
    }
    // The rule both lists keep: the entry at an object's stored slot is that object. Removal goes
    // by the slot, so a stale one would take out the wrong entry.
    EXPECT_EQ(scene->movedObjects[b->movedSlot], b);
    EXPECT_EQ(scene->movedObjects[c->movedSlot], c);
    EXPECT_EQ(scene->preparedObjects[b->preparedSlot], b);
    EXPECT_EQ(scene->preparedObjects[c->preparedSlot], c);
    scene->RemoveObject(c);
    scene->RemoveObject(b);
    EXPECT_TRUE(scene->movedObjects.IsEmpty());
    EXPECT_TRUE(scene->preparedObjects.IsEmpty());
}

TEST_F(SceneTest, clearRemovesEveryObjectAndCell)
{
    Add(10, 10);
    // The linked pair makes Clear deal with a parent and its child, whichever it reaches first,
    // and destroy each exactly once.
    Add(11, 10)->SetParent(Add(10, 11));
    scene->Clear();
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(scene->ObjectCount(), 0u);
    // Unlike removing the objects one by one, Clear also drops the default cell and its reference.
    EXPECT_EQ(scene->FindCell(0), nullptr);
    EXPECT_EQ(Cells()[0].references, 0);
}

struct CellKeyCase {
    std::int32_t region;
    std::uint8_t blockX, blockY;
    std::uint16_t cell, instance;
    std::uint64_t key;
};

// GoogleTest finds this overload by argument lookup and uses it to name a failing case in readable
// form.
void PrintTo(const CellKeyCase& c, std::ostream* out)
{
    *out << "region " << c.region << ", cell " << c.cell << ", instance " << c.instance;
}

class SceneCellKey : public ::testing::TestWithParam<CellKeyCase> {};

TEST_P(SceneCellKey, packsRegionBlocksInstanceAndCell)
{
    const CellKeyCase& c = GetParam();
    CellLocation l;
    l.region = c.region;
    l.blockX = c.blockX;
    l.blockY = c.blockY;
    l.cell = c.cell;
    l.instance = c.instance;
    EXPECT_EQ(MakeCellKey(l), c.key);
}

// The cell takes bits 0 to 15, the instance starts at bit 16, block y at 28, block x at 36 and the
// region at 44. Instance 2 thus adds 0x20000, and 0x1001 adds 0x10010000, which turns block y 0x34
// into 0x35. The last five rows name no usable cell and give 0, the key the scene's default cell
// is found under.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneCellKey,
    ::testing::Values(CellKeyCase{1, 0x12, 0x34, 0x0100, 0, 0x0000112340000100ull},
                      CellKeyCase{1, 0x12, 0x34, 0x0100, 2, 0x0000112340020100ull},
                      // An instance of 4096 or more spills into the landblock y bits.
                      CellKeyCase{1, 0x12, 0x34, 0x0100, 0x1001, 0x0000112350010100ull},
                      CellKeyCase{3, 0xFE, 0x01, 0xFFFE, 0, 0x00003FE01000FFFEull},
                      CellKeyCase{1, 0x12, 0x34, CellOutside, 0, 0}, CellKeyCase{1, 0x12, 0x34, CellInvalid, 0, 0},
                      CellKeyCase{0, 0x12, 0x34, 0x0100, 0, 0}, CellKeyCase{1, 0xFF, 0x34, 0x0100, 0, 0},
                      CellKeyCase{1, 0x12, 0xFF, 0x0100, 0, 0}));

// The fading list after the settled fades are dropped: the running ones in their order, each
// knowing its place, so that waking a dropped one again and removing a kept one leave the
// list whole.
TEST_F(SceneTest, droppingTheSettledFadesKeepsTheRunningOnesInOrderWithTheirPlaces)
{
    scene->fadeViewsKnown = 0xFu;
    // R: a fade runs in view 0 (or 2), S: settled.
    for (const std::string pattern : {"", "S", "R", "RSSRRS", "SSSS", "RRRR", "SRSRSR", "SSRRRS"}) {
        SCOPED_TRACE(pattern);
        std::vector<SceneTestObject*> objects, running, settled;
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            SceneTestObject* o = Add(static_cast<std::uint8_t>(i), 1);
            o->WakeFade(1u);
            // Waking puts the object on the list; the mask is then overwritten, one bit per view,
            // to make it running or settled. In RSSRRS the running ones stand at 0, 3 and 4 and
            // must close up to slots 0, 1 and 2.
            o->fadeViews = pattern[i] == 'R' ? (i % 2 == 0 ? 1u : 4u) : 0u;
            objects.push_back(o);
            (pattern[i] == 'R' ? running : settled).push_back(o);
        }
        // Checks order and stored slots together, since an entry in the right place with a stale
        // slot would break the next removal.
        const auto whole = [&](const std::vector<SceneTestObject*>& expected) {
            ASSERT_EQ(scene->fadingObjects.Count(), expected.size());
            for (std::uint32_t i = 0; i < scene->fadingObjects.Count(); ++i) {
                EXPECT_EQ(scene->fadingObjects[i], expected[i]) << i;
                EXPECT_EQ(scene->fadingObjects[i]->fadingSlot, i) << i;
            }
        };
        ASSERT_EQ(scene->fadingObjects.Count(), objects.size());
        scene->DropSettledFades();
        whole(running);
        for (SceneTestObject* o : settled)
            EXPECT_EQ(o->fadingSlot, SceneObject::kNotFading);
        if (!settled.empty()) {
            // A dropped object must be able to join again, and it does so at the end of the list,
            // not at its former place.
            settled.front()->WakeFade(2u);
            running.push_back(settled.front());
            whole(running);
        }
        if (!running.empty()) {
            scene->RemoveObject(running.front());
            // For RSSRRS the list is now 0, 3, 4, 1. Removing 0 puts 1 into its slot, giving 1, 3,
            // 4, and the rotation below does the same to the expected order.
            running.erase(running.begin());
            // The removal swaps the last into the freed place.
            if (!running.empty()) std::rotate(running.begin(), running.end() - 1, running.end());
            whole(running);
        }
        // Empties the scene before the next pattern, so each one starts from a fading list without
        // leftovers.
        scene->Clear();
        EXPECT_TRUE(scene->fadingObjects.IsEmpty());
    }
}

} // namespace
