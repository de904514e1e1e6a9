/*
 * Checks the scene object itself: its place in a parent tree, its transform and bounds, its
 * neighbour lists, its draw and cull decisions, its deferred updates and picking against its box.
 * The tests use SceneTestObject, which exposes the fields and counts the neighbour hooks. They
 * often clear a dirty or queued flag by hand first, so that the flag afterwards shows what the one
 * call under test did. World manager and proxies are recording fakes, and the global pointer to a
 * manager must be set before the calls and cleared after the object is gone. The cull stamps are
 * global as well and are put back by a scoped helper.
 */
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SceneTestObject.h"
#include "core/string/RefString.h"
#include "engine/shared/geometry/Ray.h"

namespace {

// Resets the global stamps at both ends of a scope. The destructor also runs when a failed ASSERT
// leaves the test early, so changed stamps don't reach the next test.
class ScopedStamps {
public:
    ScopedStamps() { GetSceneCullStamps() = SceneCullStamps{}; }
    ~ScopedStamps() { GetSceneCullStamps() = SceneCullStamps{}; }
};

// Keeps the two lists apart, so a test can tell an object put on the refresh list from one taken
// off the update list.
class RecordingWorldManager : public SceneWorldManagerPort {
public:
    void AddToRefreshList(SceneObject& object) override { refreshed.push_back(&object); }
    void RemoveFromUpdateList(SceneObject& object) override { removed.push_back(&object); }
    std::vector<SceneObject*> refreshed;
    std::vector<SceneObject*> removed;
};

class RecordingProxy : public CullProxyPort {
public:
    void AddRef() override { ++references; }
    void Release() override { --references; }
    void SetProperty(std::uint32_t index, std::uint32_t value) override { calls.push_back({index, value}); }
    void SetWorldMatrix(const Matrix4&) override { ++matrices; }
    // Starts with the one reference the object takes over when a test assigns the proxy; a count
    // of 0 afterwards shows it was released exactly once on balance.
    int references = 1;
    int matrices = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> calls;
};

CellLocation OriginAt(std::uint8_t bx, std::uint8_t by, std::uint16_t instance = 0)
{
    CellLocation l;
    l.region = 1;
    l.blockX = bx;
    l.blockY = by;
    l.cell = CellOutside;
    l.instance = instance;
    return l;
}

TEST(SceneObject, twoConstructionsInARowTakeConsecutiveSerialNumbers)
{
    SceneTestObject a;
    SceneTestObject b;
    EXPECT_EQ(b.serialNumber, a.serialNumber + 1);
    EXPECT_EQ(PeekNextSceneObjectSerial(), b.serialNumber + 1);
}

TEST(SceneObject, startsAsItsOwnRootWithEmptyBoundsAndDirtyTransform)
{
    SceneTestObject a;
    EXPECT_EQ(a.root, &a);
    EXPECT_EQ(a.handle.owner, &a);
    EXPECT_FALSE(a.localBounds.IsValid());
    EXPECT_TRUE(a.transformDirty);
    // The stamp is compared for equality with the current frame, so the largest value keeps a new
    // object from looking culled in an early frame.
    EXPECT_EQ(a.culledStamp, 0xFFFFFFFFu);
    for (const SceneObjectView& v : a.views) {
        EXPECT_TRUE(v.visible);
        EXPECT_FLOAT_EQ(v.fade, 1.0f);
        EXPECT_EQ(v.lastHandledStamp, 0xFFFFFFFFu);
    }
}

// The fields every walk of the frame reads of every object lie in the object's first 128
// bytes (the transform walk's, the draws' and the routing's reads in the first 64), wherever
// the object was allocated: on the heap, by a kind, or on the stack.
TEST(SceneObject, theFieldsEveryFrameWalkReadsLieInTheFirst128Bytes)
{
    SceneTestObject onStack;
    auto onHeap = std::make_unique<SceneTestObject>();
    // The addresses are measured from the SceneObject part, hence the casts. Trying stack and heap
    // shows that the layout doesn't depend on where the object lives.
    for (const SceneObject* object : {static_cast<const SceneObject*>(&onStack),
                                      static_cast<const SceneObject*>(onHeap.get())}) {
        const auto base = reinterpret_cast<std::uintptr_t>(object);
        const auto within = [base](const void* field, std::size_t size, std::uintptr_t end) {
            const auto at = reinterpret_cast<std::uintptr_t>(field);
            // The whole field has to fit before the limit, not just its first byte: a field of 4
            // bytes at offset 62 would fail for 64.
            return at >= base && at + size <= base + end;
        };
        EXPECT_TRUE(within(&object->kind, sizeof object->kind, 64));
        EXPECT_TRUE(within(&object->flags, sizeof object->flags, 64));
        EXPECT_TRUE(within(&object->lights, sizeof object->lights, 64));
        EXPECT_TRUE(within(&object->parent, sizeof object->parent, 64));
        EXPECT_TRUE(within(&object->boundsChanged, 1, 64));
        EXPECT_TRUE(within(&object->transformDirty, 1, 64));
        EXPECT_TRUE(within(&object->willDraw, 1, 64));
        EXPECT_TRUE(within(&object->hidden, 1, 64));
        EXPECT_TRUE(within(&object->alpha, sizeof object->alpha, 64));
        EXPECT_TRUE(within(&object->forcedTranslucent, 1, 64));
        EXPECT_TRUE(within(&object->viewStamp, sizeof object->viewStamp, 128));
        EXPECT_TRUE(within(&object->views[0].lastHandledStamp, sizeof(std::uint32_t), 128));
        EXPECT_TRUE(within(&object->views[0].visible, 1, 128));
    }
}

struct KindNameCase {
    std::uint32_t kind;
    const char* name;
};

class SceneObjectKindName : public ::testing::TestWithParam<KindNameCase> {};

TEST_P(SceneObjectKindName, indexZeroNamesTheKind)
{
    SceneTestObject o(GetParam().kind);
    RefString text;
    // An arbitrary mark that must survive the call, which shows that naming the kind leaves the
    // colour alone.
    std::uint32_t colour = 77;
    ASSERT_TRUE(o.GetKindName(0, text, colour));
    EXPECT_STREQ(text.CStr(), GetParam().name);
    EXPECT_EQ(colour, 77u);
}

// The kind is matched as a whole value and not bit by bit: 0x3 combines Entity and Cell and yet
// gives the unknown name, as do 0 and 0x80.
INSTANTIATE_TEST_SUITE_P(Kinds, SceneObjectKindName,
                         ::testing::Values(KindNameCase{0x1, "Entity"}, KindNameCase{0x2, "Cell"},
                                           KindNameCase{0x4, "Light"}, KindNameCase{0x8, "Particle"},
                                           KindNameCase{0x10, "Decal"}, KindNameCase{0x20, "Shadow"},
                                           KindNameCase{0x40, "Landscape"}, KindNameCase{0x80, "???"},
                                           KindNameCase{0x100, "ImposterGroup"}, KindNameCase{0x3, "???"},
                                           KindNameCase{0, "???"}));

TEST(SceneObject, aKindNameBeyondIndexZeroIsFalseAndWritesNoText)
{
    SceneTestObject o;
    RefString text;
    std::uint32_t colour = 0;
    EXPECT_FALSE(o.GetKindName(1, text, colour));
    EXPECT_TRUE(text.IsEmpty());
}

TEST(SceneObject, destroyingAChildLeavesTheParentWithOneChildFewer)
{
    SceneTestObject parent;
    auto* a = new SceneTestObject();
    SceneTestObject b;
    a->SetParent(&parent);
    b.SetParent(&parent);
    // Adding the children already touched these flags. They are set to the opposite of what is
    // expected, so that the checks below see only the effect of the deletion.
    parent.transformDirty = false;
    parent.forcedUpdate = true;
    delete a;
    ASSERT_EQ(parent.children.Count(), 1u);
    EXPECT_EQ(parent.children[0], &b);
    EXPECT_TRUE(parent.transformDirty);
    EXPECT_FALSE(parent.forcedUpdate);
}

TEST(SceneObject, destroyingAParentMakesItsChildrenRootsInsteadOfLeavingThemAPointerToIt)
{
    auto* parent = new SceneTestObject();
    SceneTestObject child;
    child.SetParent(parent);
    // The parent goes first while the child lives on. The child's own destructor runs later and
    // must not find a pointer to the freed parent.
    delete parent;
    EXPECT_EQ(child.parent, nullptr);
    EXPECT_EQ(child.root, &child);
}

// Every write of a field the frame's routes read moves the route counter once when it changes
// the value, and not at all when it keeps it.
TEST(SceneObject, aRouteInputsSetterMovesTheRouteCounterOnlyWhenItChangesTheValue)
{
    // Pairs a setter call with a test of its result, so the loop proves for each entry both that
    // the value arrived and that the counter moved.
    struct Case {
        const char* name;
        void (*change)(SceneObject&);
        bool (*changed)(const SceneObject&);
    };
    const Case cases[] = {
        {"kind", [](SceneObject& o) { o.SetKind(SceneObject::KindCell); },
         [](const SceneObject& o) { return o.kind == SceneObject::KindCell; }},
        {"flags", [](SceneObject& o) { o.SetFlags(0x80u); }, [](const SceneObject& o) { return o.flags == 0x80u; }},
        {"a flag added", [](SceneObject& o) { o.AddFlags(0x2u); },
         [](const SceneObject& o) { return (o.flags & 0x2u) != 0; }},
        {"a flag cleared", [](SceneObject& o) { o.ClearFlags(SceneObject::FlagEnabled); },
         [](const SceneObject& o) { return (o.flags & SceneObject::FlagEnabled) == 0; }},
        {"a flag set off", [](SceneObject& o) { o.SetFlags(SceneObject::FlagEnabled, false); },
         [](const SceneObject& o) { return o.flags == 0u; }},
        {"alpha", [](SceneObject& o) { o.SetAlpha(0.5f); }, [](const SceneObject& o) { return o.alpha == 0.5f; }},
        {"hidden", [](SceneObject& o) { o.SetHidden(true); }, [](const SceneObject& o) { return o.hidden.Value(); }},
        {"forced translucent", [](SceneObject& o) { o.SetForcedTranslucent(true); },
         [](const SceneObject& o) { return o.forcedTranslucent.Value(); }},
        {"shadow suppressed", [](SceneObject& o) { o.SetShadowSuppressed(true); },
         [](const SceneObject& o) { return o.shadowSuppressed.Value(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneTestObject o;
        // Gives each case the same flags to start from; the cases that clear a flag would
        // otherwise have nothing to change.
        o.SetFlags(SceneObject::FlagEnabled);
        // The counter is static and shared by all objects, so only the difference from this moment
        // counts, taken after the setup has moved it.
        const std::uint64_t before = SceneObject::routeInputChanges;
        c.change(o);
        EXPECT_TRUE(c.changed(o));
        EXPECT_EQ(SceneObject::routeInputChanges, before + 1);
        // The same call again finds the value already in place and must leave the counter where it
        // is.
        c.change(o);
        EXPECT_EQ(SceneObject::routeInputChanges, before + 1);
    }
}

TEST(SceneObject, needsDrawingFailsForEachReasonAndHoldsOtherwise)
{
    ScopedStamps stamps;
    GetSceneCullStamps().drawFrame = 7;
    SceneTestObject o;
    EXPECT_TRUE(o.NeedsDrawing());
    o.culledStamp = 7;
    EXPECT_FALSE(o.NeedsDrawing());
    // Each reason is taken back before the next is tried, so a failure has a single cause. A stamp
    // of 6 belongs to an earlier frame than 7 and no longer hides the object.
    o.culledStamp = 6;
    o.SetHidden(true);
    EXPECT_FALSE(o.NeedsDrawing());
    o.SetHidden(false);
    o.AddFlags(SceneObject::FlagNeverDrawn);
    EXPECT_FALSE(o.NeedsDrawing());
    o.SetFlags(0);
    // Visibility is kept for each view, and the check reads the entry of the current view, here 2.
    GetSceneCullStamps().viewIndex = 2;
    o.SetViewVisible(2, false);
    EXPECT_FALSE(o.NeedsDrawing());
}

TEST(SceneObject, setParentWithTheCurrentParentChangesNothing)
{
    SceneTestObject parent;
    SceneTestObject child;
    child.SetParent(&parent);
    parent.transformDirty = child.transformDirty = false;
    // Set to a value that a real change of parent would disturb; it must still be true after the
    // repeated call.
    child.forcedUpdate = true;
    child.SetParent(&parent);
    EXPECT_FALSE(parent.transformDirty);
    EXPECT_FALSE(child.transformDirty);
    EXPECT_TRUE(child.forcedUpdate);
    EXPECT_EQ(parent.children.Count(), 1u);
}

TEST(SceneObject, reparentingMovesTheObjectAndEachParentHoldsItOnce)
{
    SceneTestObject first;
    SceneTestObject second;
    SceneTestObject child;
    SceneTestObject grandchild;
    grandchild.SetParent(&child);
    child.SetParent(&first);
    child.SetParent(&second);
    // Repeated on purpose: a second entry in the list would make the parent count the child twice.
    child.SetParent(&second);
    EXPECT_EQ(first.children.Count(), 0u);
    ASSERT_EQ(second.children.Count(), 1u);
    EXPECT_EQ(second.children[0], &child);
    EXPECT_EQ(child.root, &second);
    // The root is stored in each object, so moving the child has to carry the new root down to the
    // grandchild as well.
    EXPECT_EQ(grandchild.root, &second);
    child.SetParent(nullptr);
    EXPECT_EQ(child.root, &child);
    EXPECT_EQ(grandchild.root, &child);
}

TEST(SceneObject, aParentFromItsOwnSubtreeIsRefused)
{
    SceneTestObject a;
    SceneTestObject b;
    b.SetParent(&a);
    // b already hangs below a, so accepting this would close a loop, and a walk up to the root or
    // down the children would not end.
    a.SetParent(&b);
    EXPECT_EQ(a.parent, nullptr);
    a.SetParent(&a);
    EXPECT_EQ(a.parent, nullptr);
}

TEST(SceneObject, theInheritedFlagFlowsDownTheSubtree)
{
    SceneTestObject top;
    SceneTestObject mid;
    SceneTestObject leaf;
    leaf.SetParent(&mid);
    mid.SetParent(&top);
    EXPECT_FALSE(leaf.inherited);
    top.inheritsItself = true;
    // Setting the field alone reaches nobody; this call carries it down through mid to leaf.
    top.RefreshInheritedFlag();
    EXPECT_TRUE(mid.inherited);
    EXPECT_TRUE(leaf.inherited);
    // Here no refresh is called: leaving the parent has to update the subtree by itself.
    mid.SetParent(nullptr);
    EXPECT_FALSE(leaf.inherited);
}

TEST(SceneObject, aFreeStandingObjectGainsNoNeighboursAndKeepsItsBounds)
{
    SceneTestObject free;
    SceneTestObject other;
    free.AddFlags(SceneObject::FlagFreeStanding);
    free.AddNeighbour(&other);
    EXPECT_TRUE(free.neighbours.IsEmpty());
    EXPECT_EQ(free.added, 0);
    const BoundingBox before = free.worldBounds;
    // The offset would move ordinary bounds by 5 on each axis; a free-standing object must ignore
    // the call.
    free.UpdateBounds(Matrix4::Identity(), Vec3{5.0f, 5.0f, 5.0f});
    EXPECT_EQ(free.worldBounds.min, before.min);
    EXPECT_EQ(free.worldBounds.max, before.max);
}

TEST(SceneObject, boundsAreTheBoxOfTheTransformedCornersForAffineAndProjectiveMatrices)
{
    SceneTestObject o;
    o.box = BoundingBox(Vec3{-1, -2, -3}, Vec3{4, 5, 6});
    Matrix4 affine;
    const float c = 0.8f, s = 0.6f;
    affine.m[0][0] = c, affine.m[0][1] = s, affine.m[1][0] = -s, affine.m[1][1] = c;
    affine.m[2][2] = 2.0f;
    affine.m[3][0] = 10.0f, affine.m[3][1] = -7.0f, affine.m[3][2] = 0.5f;
    Matrix4 projective = affine;
    // This element makes the divisor depend on z, 1 + 0.01 * z, so a corner at z = 6 is divided by
    // 1.06 and one at z = -3 by 0.97. The box can then no longer be found by the affine rule.
    projective.m[2][3] = 0.01f;
    for (const Matrix4& m : {affine, projective}) {
        BoundingBox expected;
        expected.Reset();
        // The three lowest bits of i choose the low or high end of x, y and z, so 0 to 7 visit
        // each corner once.
        for (int i = 0; i < 8; ++i)
            expected.AddPoint(m.TransformPointProjective(Vec3{(i & 1) ? 4.0f : -1.0f, (i & 2) ? 5.0f : -2.0f,
                                                              (i & 4) ? 6.0f : -3.0f}));
        o.UpdateBounds(m, Vec3{160, 0, 0});
        EXPECT_EQ(o.localBounds.min, expected.min);
        EXPECT_EQ(o.localBounds.max, expected.max);
        // World bounds are the local ones moved by the offset, which is added after the transform
        // and not put through the matrix.
        EXPECT_EQ(o.worldBounds.min, (expected.min + Vec3{160, 0, 0}));
    }
}

TEST(SceneObject, addNeighbourIgnoresNullAndItself)
{
    SceneTestObject a;
    a.AddNeighbour(nullptr);
    a.AddNeighbour(&a);
    EXPECT_TRUE(a.neighbours.IsEmpty());
}

TEST(SceneObject, onlyANonCellGainingACellNeighbourMarksItsCellLinks)
{
    SceneTestObject entity;
    SceneTestObject cell(SceneObject::KindCell);
    SceneTestObject otherCell(SceneObject::KindCell);
    // Cleared first, so that true below can only come from gaining the neighbour.
    entity.touchesCell = cell.touchesCell = false;
    entity.AddNeighbour(&cell);
    cell.AddNeighbour(&otherCell);
    EXPECT_TRUE(entity.touchesCell);
    EXPECT_FALSE(cell.touchesCell);
    EXPECT_EQ(entity.added, 1);
}

TEST(SceneObject, topCornersRunAroundTheTopFace)
{
    SceneTestObject o;
    o.box = BoundingBox(Vec3{0, 0, 0}, Vec3{1, 2, 3});
    Vec3 p[4];
    o.GetTopCorners(p);
    EXPECT_EQ(p[0], (Vec3{0, 0, 3}));
    EXPECT_EQ(p[1], (Vec3{0, 2, 3}));
    EXPECT_EQ(p[2], (Vec3{1, 2, 3}));
    EXPECT_EQ(p[3], (Vec3{1, 0, 3}));
}

TEST(SceneObject, topPlaneOfAnUnrotatedObjectFacesUpThroughTheTopOfItsBox)
{
    SceneTestObject o;
    o.box = BoundingBox(Vec3{0, 0, 0}, Vec3{1, 1, 4});
    o.position.frame.origin = Vec3{3, 3, 2};
    o.UpdateTransform(OriginAt(10, 10));
    float plane[4];
    o.GetTopPlane(plane);
    EXPECT_FLOAT_EQ(plane[2], 1.0f);
    // The plane satisfies normal · point + d = 0. The object stands at z = 2 and its box reaches 4
    // higher, so the top lies at 6 and d is -6.
    EXPECT_FLOAT_EQ(plane[3], -6.0f);
}

TEST(SceneObject, aRootTakesItsBlockOffsetFromTheRenderOriginAndAnotherInstanceIsFarAway)
{
    SceneTestObject o;
    o.position.frame.origin = Vec3{1, 2, 3};
    o.UpdateTransform(OriginAt(9, 10));
    // The render origin is one block lower in x than the object, and a block measures 160 units.
    // The drawing matrix adds this to the object's own x of 1, giving 161.
    EXPECT_EQ(o.blockOffset, (Vec3{160, 0, 0}));
    EXPECT_FLOAT_EQ(o.drawMatrix.m[3][0], 161.0f);
    EXPECT_FLOAT_EQ(o.worldBounds.min.x, 160.0f);
    EXPECT_FALSE(o.transformDirty);
    EXPECT_TRUE(o.boundsChanged);

    SceneTestObject elsewhere;
    elsewhere.position.instance = 4;
    elsewhere.UpdateTransform(OriginAt(10, 10));
    // Another instance has no meaningful distance from the origin, so the object gets a fixed
    // offset far from it, whatever the blocks say.
    EXPECT_EQ(elsewhere.blockOffset, (Vec3{-2000, -2000, -2000}));
}

TEST(SceneObject, aChildComposesItsLocalMatrixWithItsParentsWorldAndSharesItsBlockOffset)
{
    SceneTestObject parent;
    SceneTestObject child;
    child.SetParent(&parent);
    parent.position.frame.origin = Vec3{10, 0, 0};
    // The parent has to be updated first, since the child reads the parent's world matrix and
    // block offset.
    parent.UpdateTransform(OriginAt(9, 10));
    Matrix4 local;
    local.m[3][1] = 5.0f;
    child.SetLocalMatrix(local);
    child.UpdateTransform(OriginAt(9, 10));
    // The x of 10 comes from the parent and the y of 5 from the child's local matrix; the bottom
    // row holds the translation.
    EXPECT_FLOAT_EQ(child.worldMatrix.m[3][0], 10.0f);
    EXPECT_FLOAT_EQ(child.worldMatrix.m[3][1], 5.0f);
    EXPECT_EQ(child.blockOffset, parent.blockOffset);
}

TEST(SceneObject, markSubtreeDirtyStopsAtAnObjectAlreadyDirty)
{
    SceneTestObject top;
    SceneTestObject child;
    child.SetParent(&top);
    // Normally a dirty object's children are dirty too, which is why the walk may stop there. A
    // clean child under a dirty top is arranged by hand to make the stop visible.
    child.transformDirty = false;
    top.transformDirty = true;
    top.MarkSubtreeDirty();
    EXPECT_FALSE(child.transformDirty);
    top.transformDirty = false;
    top.MarkSubtreeDirty();
    EXPECT_TRUE(child.transformDirty);
}

TEST(SceneObject, setLocalMatrixMarksOnlyChildren)
{
    SceneTestObject top;
    SceneTestObject child;
    child.SetParent(&top);
    top.transformDirty = child.transformDirty = false;
    Matrix4 m;
    m.m[3][2] = 1.0f;
    top.SetLocalMatrix(m);
    // A root stores the matrix but isn't marked, whereas the child's world matrix is built from
    // its local one and has to be computed again.
    EXPECT_FALSE(top.transformDirty);
    EXPECT_FLOAT_EQ(top.localMatrix.m[3][2], 1.0f);
    child.SetLocalMatrix(m);
    EXPECT_TRUE(child.transformDirty);
}

TEST(SceneObject, removeAllNeighboursEmptiesOnlyItsOwnListAndMarksCellLossForNonCells)
{
    SceneTestObject entity;
    SceneTestObject cell(SceneObject::KindCell);
    SceneTestObject otherCell(SceneObject::KindCell);
    entity.AddNeighbour(&cell);
    cell.AddNeighbour(&entity);
    cell.AddNeighbour(&otherCell);
    entity.touchesCell = cell.touchesCell = false;
    entity.RemoveAllNeighbours();
    cell.RemoveAllNeighbours();
    EXPECT_TRUE(entity.neighbours.IsEmpty());
    EXPECT_TRUE(cell.neighbours.IsEmpty());
    EXPECT_TRUE(entity.touchesCell);
    EXPECT_FALSE(cell.touchesCell);
    EXPECT_EQ(entity.removed, 1);
    // Two removals show that the entity's own clearing left its entry in the cell's list: the
    // entity and the other cell were both still there.
    EXPECT_EQ(cell.removed, 2);
}

TEST(SceneObject, collectUnlessExcludedFillsThePreparedOutputWithoutGrowingIt)
{
    SceneTestObject a;
    SceneTestObject b;
    Buffer<SceneObject*> exclusion;
    exclusion.Add(&b);
    Buffer<SceneObject*> out;
    // The caller prepares the room. With space for one, a fills it, b is left out as excluded, and
    // c, though not excluded, is dropped because the list must not grow.
    out.SetCapacity(1);
    a.CollectUnlessExcluded(exclusion, out);
    b.CollectUnlessExcluded(exclusion, out);
    ASSERT_EQ(out.Count(), 1u);
    EXPECT_EQ(out[0], &a);
    SceneTestObject c;
    c.CollectUnlessExcluded(exclusion, out);
    EXPECT_EQ(out.Count(), 1u);
}

TEST(SceneObject, deferredUpdatesReachTheWorldManager)
{
    RecordingWorldManager manager;
    SetSceneWorldManagerPort(&manager);
    {
        SceneTestObject o;
        o.AddFlags(SceneObject::FlagDeferredQueued);
        o.RequeueDeferredUpdate();
        // The flag alone isn't enough; the object is requeued only once the queued byte is set as
        // well.
        EXPECT_TRUE(manager.refreshed.empty());
        o.deferredQueued = true;
        o.RequeueDeferredUpdate();
        ASSERT_EQ(manager.refreshed.size(), 1u);
        EXPECT_EQ(o.flags & SceneObject::FlagDeferredQueued, 0u);
        EXPECT_TRUE(o.deferredQueued);
        // The requeue has cleared the flag, so it is set again for the destructor, which runs at
        // the end of this block while the manager is still installed.
        o.AddFlags(SceneObject::FlagDeferredQueued);
    }
    EXPECT_EQ(manager.removed.size(), 1u);
    SetSceneWorldManagerPort(nullptr);
}

// An owner's change queues its object once on the world manager's list; the queued byte is
// cleared, and an object requeued with its flag already cleared still leaves the list when
// destroyed.
TEST(SceneObject, queueRefreshAppendsOnceAndARequeuedObjectLeavesTheListWhenDestroyed)
{
    {
        SceneTestObject alone;
        alone.QueueRefresh();
        EXPECT_EQ(alone.flags & SceneObject::FlagDeferredQueued, 0u) << "nothing queued without a world manager";
    }
    RecordingWorldManager manager;
    SetSceneWorldManagerPort(&manager);
    {
        SceneTestObject o;
        o.deferredQueued = true;
        o.QueueRefresh();
        // The flag set by the first call marks the object as listed, so this one adds nothing.
        o.QueueRefresh();
        ASSERT_EQ(manager.refreshed.size(), 1u);
        EXPECT_EQ(manager.refreshed[0], &o);
        EXPECT_NE(o.flags & SceneObject::FlagDeferredQueued, 0u);
        EXPECT_FALSE(o.deferredQueued);
        o.deferredQueued = true;
        o.RequeueDeferredUpdate();
        EXPECT_EQ(o.flags & SceneObject::FlagDeferredQueued, 0u);
        EXPECT_EQ(manager.refreshed.size(), 2u);
    }
    EXPECT_EQ(manager.removed.size(), 1u) << "the requeued object left a freed pointer behind";
    SetSceneWorldManagerPort(nullptr);
}

TEST(SceneObject, attachEnablesBothProxiesUnlessHiddenAndDestructionReleasesThem)
{
    RecordingProxy first;
    RecordingProxy second;
    {
        SceneTestObject o;
        o.firstProxy = &first;
        o.secondProxy = &second;
        o.AttachToScene(nullptr, false);
        o.SetHidden(true);
        o.AttachToScene(nullptr, false);
        o.DetachFromScene();
    }
    // The entries are, in order, the attach of a visible object, the attach of a hidden one and
    // the detach. Only the first switches property 0 on.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected{{0, 1}, {0, 0}, {0, 0}};
    EXPECT_EQ(first.calls, expected);
    EXPECT_EQ(second.calls, expected);
    EXPECT_EQ(first.references, 0);
    EXPECT_EQ(second.references, 0);
}

TEST(SceneObject, occluderFlagFollowsHiddenAndFreeStanding)
{
    SceneTestObject o;
    o.UpdateOccluderFlag();
    EXPECT_EQ(o.flags & SceneObject::FlagCullExempt, 0u);
    o.SetHidden(true);
    o.UpdateOccluderFlag();
    EXPECT_NE(o.flags & SceneObject::FlagCullExempt, 0u);
    // The other reason has to be gone before free standing is tested, or the flag would be set
    // either way.
    o.SetHidden(false);
    o.AddFlags(SceneObject::FlagFreeStanding);
    o.UpdateOccluderFlag();
    EXPECT_NE(o.flags & SceneObject::FlagCullExempt, 0u);
}

// ---- picking against the bounds ----

class PickBounds : public ::testing::Test {
protected:
    PickBounds()
    {
        object.box = BoundingBox(Vec3{-1, -1, -1}, Vec3{1, 1, 1});
        // Only the drawing matrix is moved, with no transform update, because picking takes the
        // ray into the box's space through this matrix.
        object.drawMatrix.m[3][0] = 10.0f; // the box spans x 9 to 11
    }
    ScopedStamps stamps;
    SceneTestObject object;
};

TEST_F(PickBounds, aRayThroughTheBoxReportsWhereItEnters)
{
    float fraction = 0.0f;
    ASSERT_TRUE(object.PickBounds(Ray(Vec3{0, 0, 0}, Vec3{1, 0, 0}, 20.0f), fraction));
    // The result is a share of the ray's length and not a distance: the near face is 9 units away
    // on a ray of 20.
    EXPECT_FLOAT_EQ(fraction, 9.0f / 20.0f);
}

TEST_F(PickBounds, aRayStartingInsideReportsWhereItLeaves)
{
    float fraction = 0.0f;
    ASSERT_TRUE(object.PickBounds(Ray(Vec3{10, 0, 0}, Vec3{1, 0, 0}, 4.0f), fraction));
    // From the centre at x = 10 the far face at 11 is 1 unit away, a quarter of the length 4.
    EXPECT_FLOAT_EQ(fraction, 0.25f);
}

TEST_F(PickBounds, anObjectCulledInTheCurrentFrameIsNotPicked)
{
    GetSceneCullStamps().visibility = 5;
    object.MarkCulled();
    float fraction = 0.0f;
    EXPECT_FALSE(object.PickBounds(Ray(Vec3{0, 0, 0}, Vec3{1, 0, 0}, 20.0f), fraction));
    // A miss still writes the output: 1, the full length, instead of the 0 the test put there.
    EXPECT_FLOAT_EQ(fraction, 1.0f);
}

TEST_F(PickBounds, aSingularDrawingMatrixPicksThroughTheIdentity)
{
    object.drawMatrix = Matrix4();
    // A matrix of zeros has no inverse. With the identity used in its place the box stays at -1 to
    // 1, and the ray from -5 enters after 4 of its 10 units.
    for (auto& row : object.drawMatrix.m)
        for (float& v : row) v = 0.0f;
    float fraction = 0.0f;
    EXPECT_TRUE(object.PickBounds(Ray(Vec3{-5, 0, 0}, Vec3{1, 0, 0}, 10.0f), fraction));
    EXPECT_FLOAT_EQ(fraction, 0.4f);
}

TEST_F(PickBounds, aRayThatStopsShortOrPassesBesideMisses)
{
    float fraction = 0.0f;
    // This ray ends at x = 8, short of the face at 9; the next is long enough but runs at y = 3,
    // beside a box that ends at 1.
    EXPECT_FALSE(object.PickBounds(Ray(Vec3{0, 0, 0}, Vec3{1, 0, 0}, 8.0f), fraction));
    EXPECT_FALSE(object.PickBounds(Ray(Vec3{0, 3, 0}, Vec3{1, 0, 0}, 20.0f), fraction));
}

TEST(RaySegment, coincidentEndsGiveAZeroLengthSegmentThatHitsNoBox)
{
    // Ends this close count as the same point. Dividing by their distance would give a useless
    // direction, so a fixed unit vector and a length of 0 are returned.
    const Ray r = MakeRaySegment(Vec3{0, 0, 0}, Vec3{0.0001f, -0.0001f, 0.0f});
    EXPECT_EQ(r.direction, (Vec3{0, 1, 0}));
    EXPECT_EQ(r.length, 0.0f);
    float fraction = 1.0f;
    // The point lies inside the box, so the miss comes from the zero length and not from the
    // position.
    EXPECT_FALSE(BoxSegmentFraction(BoundingBox(Vec3{-1, -1, -1}, Vec3{1, 1, 1}), r.origin, r.direction, r.length,
                                    fraction));
}

TEST(RaySegment, aNonFiniteInverseFallsBackToTheIdentity)
{
    Matrix4 m;
    // A NaN passes through the arithmetic of the inverse and would spoil every point later
    // transformed by it, so the result must be replaced as a whole.
    m.m[0][0] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(InvertOrIdentity(m), Matrix4::Identity());
}

} // namespace
