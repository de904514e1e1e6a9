/*
 * Checks where elements lie, which surface they draw into and what a frame redraws, using a world
 * without a real render device. Positions pass from parent to child: a child's rectangle is
 * relative to its parent, and its screen position is summed up through the ancestors. Changes go
 * the other way, as an invalidated area is recorded on the nearest surface and redrawn by the
 * manager's next Update. The drawing tests therefore run one Update to use up the areas of new
 * elements, clear the recorded lines, invalidate a small area and update again. Rectangles have
 * inclusive edges, so the right edge is left + width - 1.
 */
#include <gtest/gtest.h>

#include "UITestWorld.h"
#include "core/math/Color.h"
#include "engine/client/render/ui/object/UIViewportObject.h"

using namespace uitest;

namespace uielementgeometry_test {

class Geometry : public ::testing::Test {
protected:
    UIWorld world;
};

} // namespace uielementgeometry_test

using namespace uielementgeometry_test;

// With inclusive edges an empty rectangle ends one before it starts: a width of 0 at 5 gives a
// right edge of 4, a height of 0 at 6 a bottom of 5. Code that tests for emptiness has to compare
// the edges and not look for zeros.
TEST_F(Geometry, aNewElementShouldStartAsAnEmptyRectangleUntilItsDescriptionIsApplied)
{
    UIElement e(world.Layout(), MakeDesc(0x70, 14, 5, 6, 0, 0));
    EXPECT_EQ(e.GetFlags2(), static_cast<std::uint32_t>(UIElement::kF2Visible));
    EXPECT_EQ(e.GetLayoutRect(), (IntRect{5, 6, 4, 5}));
}

TEST_F(Geometry, sizeLimitsShouldApplyOnlyWhenTheLayersHoldThem)
{
    UIElement* e = world.Build(MakeDesc(0x71, 14, 0, 0, 10, 10));
    e->SetSize(150, 20);
    EXPECT_EQ(e->GetWidth(), 150);
    ASSERT_TRUE(e->SetIntProperty(uiprop::kMaxWidth, 100));
    ASSERT_TRUE(e->SetIntProperty(uiprop::kMinHeight, 30));
    // The same size is asked for again, so the different result comes from the two limits alone:
    // 150 is cut to 100 and 20 is raised to 30.
    e->SetSize(150, 20);
    EXPECT_EQ(e->GetWidth(), 100);
    EXPECT_EQ(e->GetHeight(), 30);
}

// Each edge has an anchor mode of its own and is placed without regard to the opposite one. The
// child starts at 20,10 with a size of 40 by 20, so its edges are 20, 10, 59 and 29 before the
// parent grows by 200 and 100.
struct UIElementLayoutCase {
    const char* name;
    std::uint32_t left, top, right, bottom;
    IntRect expected; // in a parent grown from 200 x 100 to 400 x 200
};

// Geometry already brings the GoogleTest base class, so only the parameter interface is added;
// inheriting TestWithParam as well would bring in that base twice.
class Anchors : public Geometry, public ::testing::WithParamInterface<UIElementLayoutCase> {};

TEST_P(Anchors, shouldPlaceTheChildInItsGrownParent)
{
    const UIElementLayoutCase& c = GetParam();
    UIElement* parent = world.Build(MakeDesc(0x72, 14, 0, 0, 200, 100));
    ElementDesc desc = MakeDesc(0x73, 14, 20, 10, 40, 20);
    desc.leftAnchor = c.left;
    desc.topAnchor = c.top;
    desc.rightAnchor = c.right;
    desc.bottomAnchor = c.bottom;
    UIElement* child = world.Build(desc, parent);
    // The child is built first and the parent resized afterwards, because the modes work on the
    // difference between the old and the new parent size.
    parent->SetSize(400, 200);
    EXPECT_EQ(child->GetLayoutRect(), c.expected);
}

// Centred is (400 - 40) / 2 = 180. Proportional doubles the edges and not the size, so 59 becomes
// 118 and the width 79 instead of 80. Mode 4 on a near edge and mode 5 on a far edge add the
// growth, 20 + 200 and 59 + 200; used together they move the child and keep its size. With mode 4
// on the near edges alone, left passes right, and the rectangle is left that way round. The
// lambda's names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Modes, Anchors,
    ::testing::Values(UIElementLayoutCase{"fixed", 0, 0, 0, 0, {20, 10, 59, 29}},
                      UIElementLayoutCase{"centred", 1, 1, 1, 1, {180, 90, 219, 109}},
                      UIElementLayoutCase{"mirrored", 2, 2, 2, 2, {140, 70, 379, 189}},
                      UIElementLayoutCase{"proportional", 3, 3, 3, 3, {40, 20, 118, 58}},
                      UIElementLayoutCase{"followGrowthNear", 4, 4, 0, 0, {220, 110, 59, 29}},
                      UIElementLayoutCase{"stretch", 0, 0, 5, 5, {20, 10, 259, 129}},
                      UIElementLayoutCase{"moveWithFarEdge", 4, 4, 5, 5, {220, 110, 259, 129}}),
    [](const auto& info) { return std::string(info.param.name); });

// The description asks for -10,-10, and the clamp moves both near edges to 0 as soon as the child
// is built. Shrinking the parent places the child again, and its right edge, which follows the
// parent's width, must not end up beyond the new one.
TEST_F(Geometry, keepInsideShouldClampTheEdgesToTheParent)
{
    UIElement* parent = world.Build(MakeDesc(0x74, 14, 0, 0, 100, 100));
    ElementDesc desc = MakeDesc(0x75, 14, -10, -10, 50, 50);
    desc.clamp = true;
    desc.rightAnchor = 5;
    UIElement* child = world.Build(desc, parent);
    EXPECT_EQ(child->GetLayoutRect().left, 0);
    EXPECT_EQ(child->GetLayoutRect().top, 0);
    parent->SetSize(50, 100);
    EXPECT_LE(child->GetLayoutRect().right, 50);
}

// The sums are 100 + 10 = 110 and 50 + 20 = 70, and the right edge is 110 + 30 - 1 = 139.
// ScreenToLocal takes the same origin off again: 115 - 110 and 75 - 70 are both 5.
TEST_F(Geometry, screenPositionsShouldAddUpThroughTheParents)
{
    UIElement* a = world.Build(MakeDesc(0x76, 14, 100, 50, 200, 200));
    UIElement* b = world.Build(MakeDesc(0x77, 14, 10, 20, 30, 30), a);
    EXPECT_EQ(b->GetScreenX(), 110);
    EXPECT_EQ(b->GetScreenY(), 70);
    EXPECT_EQ(b->GetScreenRight(), 139);
    std::int32_t lx = 0, ly = 0;
    b->ScreenToLocal(115, 75, lx, ly);
    EXPECT_EQ(lx, 5);
    EXPECT_EQ(ly, 5);
}

TEST_F(Geometry, invalidationShouldReachTheNearestSurfaceInItsCoordinatesOrNothingOutside)
{
    UIElement* window = world.Manager().CreateRootElement(world.Layout(), MakeDesc(0x78, 14, 100, 100, 200, 200));
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->GetUISurface(), nullptr);
    UIElement* child = world.Build(MakeDesc(0x79, 14, 10, 20, 50, 50), window);
    // Building the window and its child may already have marked areas, so the list is emptied
    // first; the count of one below depends on it.
    window->GetUISurface()->TakeDirtyAreas();
    EXPECT_FALSE(child->InvalidateRect(IntRect{200, 200, 210, 210}));
    EXPECT_FALSE(window->GetUISurface()->HasDirtyAreas());
    // The rectangle is given in the surface's coordinates, not the child's. The child covers 10,20
    // to 59,69 there, so this area lies inside it and is recorded unchanged, without the child's
    // offset or the window's position of 100,100.
    EXPECT_TRUE(child->InvalidateRect(IntRect{15, 25, 19, 29}));
    ASSERT_EQ(window->GetUISurface()->GetDirtyAreas().size(), 1u);
    EXPECT_EQ(window->GetUISurface()->GetDirtyAreas()[0], (IntRect{15, 25, 19, 29}));
}

TEST_F(Geometry, theDrawingSurfaceShouldBeTheElementsOwnElseItsNearestAncestorsElseNone)
{
    UIElement* window = world.Manager().CreateRootElement(world.Layout(), MakeDesc(0x7A, 14, 0, 0, 100, 100));
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->GetUISurface(), nullptr);
    UIElement* child = world.Build(MakeDesc(0x7B, 14, 0, 0, 50, 50), window);
    UIElement* inner = world.Build(MakeDesc(0x7C, 14, 0, 0, 20, 20), child);
    EXPECT_EQ(inner->GetDrawingSurface(), window->GetUISurface());
    EXPECT_EQ(window->GetDrawingSurface(), window->GetUISurface());
    UIElement* second = world.Manager().CreateRootElement(world.Layout(), MakeDesc(0x7D, 14, 0, 0, 10, 10));
    ASSERT_NE(second, nullptr);
    UISurface* own = second->GetUISurface();
    ASSERT_NE(own, nullptr);
    // Moving the window under another element does not take its surface away, which gives an
    // element that has both a surface of its own and an ancestor with one.
    second->SetParent(inner);
    ASSERT_EQ(second->GetUISurface(), own);
    EXPECT_EQ(second->GetDrawingSurface(), own) << "its own before its ancestors'";
    // Instantiated without a parent, the element is in no tree and gets no surface, so the search
    // upwards ends with null. Callers of GetDrawingSurface have to expect that.
    UIElement* loose = world.Manager().InstantiateElement(nullptr, world.Layout(), MakeDesc(0x7E, 14, 0, 0, 10, 10));
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->GetDrawingSurface(), nullptr) << "detached and without a surface";
    UIElement* looseChild = world.Manager().InstantiateElement(loose, world.Layout(), MakeDesc(0x7F, 14, 0, 0, 5, 5));
    EXPECT_EQ(looseChild->GetDrawingSurface(), nullptr);
    world.Manager().DestroyLater(loose);
}

// The last number of the description sets the depth, and the lower one is in front: 1 lies before
// 5. The point 80,80 is outside both children and falls to the panel, which is hit only because
// its own mouse flag is set.
TEST_F(Geometry, hitTestsShouldPreferTheFrontChildAndFallBackToAMouseEnabledParent)
{
    UIElement* panel = world.Build(MakeDesc(0x7A, 14, 0, 0, 100, 100));
    UIElement* back = world.Build(MakeDesc(0x7B, 14, 0, 0, 50, 50, 5), panel);
    UIElement* front = world.Build(MakeDesc(0x7C, 14, 0, 0, 50, 50, 1), panel);
    back->SetMouseEnabled(true);
    front->SetMouseEnabled(true);
    panel->SetMouseEnabled(true);
    UIElement* hit = nullptr;
    ASSERT_TRUE(panel->HitTest(10, 10, hit));
    EXPECT_EQ(hit, front);
    ASSERT_TRUE(panel->HitTest(80, 80, hit));
    EXPECT_EQ(hit, panel);
    // The flag takes the front child out of the search without hiding it, so the same point now
    // reaches the one behind.
    front->SetFlags1(UIElement::kF1NoHitTest, true);
    ASSERT_TRUE(panel->HitTest(10, 10, hit));
    EXPECT_EQ(hit, back);
}

TEST_F(Geometry, anObjectMode2ElementOfAnOddSizeShouldBeMadeInMode3)
{
    ElementDesc desc = MakeDesc(0x7D, 14, 0, 0, 100, 64);
    PropertyValue mode(uiprop::kObjectMode);
    mode.SetInlineWord(2);
    // The mode has to be in the description before the build, since the element's surface is made
    // from it. The two descriptions differ in width, 100 against 64, and that decides whether the
    // surface is tiled.
    desc.properties.Set(mode);
    UIElement* e = world.Build(desc);
    ASSERT_NE(e->GetUISurface(), nullptr);
    EXPECT_FALSE(e->GetUISurface()->IsTiled());
    ElementDesc square = MakeDesc(0x7E, 14, 0, 0, 64, 64);
    square.properties.Set(mode);
    UIElement* tiled = world.Build(square);
    ASSERT_NE(tiled->GetUISurface(), nullptr);
    EXPECT_TRUE(tiled->GetUISurface()->IsTiled());
}

// A frame with the null render device: the manager redraws the dirty areas of each surface
// in tree order, each element with its children in list order and clipped to them.
TEST_F(Geometry, aHeadlessFrameShouldDrawTheDirtyAreasOfEachSurfaceInTreeOrder)
{
    RecordingDrawContext recorder;
    world.Manager().SetDrawContextProvider([&](UISurface&) { return &recorder; });
    UIElement* first = world.Manager().CreateRootElement(world.Layout(), MakeDesc(0x80, 14, 0, 0, 100, 100, 2));
    UIElement* second = world.Manager().CreateRootElement(world.Layout(), MakeDesc(0x81, 14, 50, 50, 100, 100, 1));
    UIElement* a = world.Build(MakeDesc(0x82, 14, 0, 0, 20, 20, 1), first);
    UIElement* b = world.Build(MakeDesc(0x83, 14, 10, 10, 20, 20, 0), first);
    b->SetImage(0x06000001, 2);
    world.Build(MakeDesc(0x84, 14, 60, 60, 10, 10), first);
    world.Manager().Update(); // everything is new: both surfaces draw whole
    ASSERT_EQ(world.Manager().GetSurfaceList().size(), 2u);
    EXPECT_EQ(world.Manager().GetSurfaceList()[0], first);
    EXPECT_EQ(world.Manager().GetSurfaceList()[1], second);
    const auto& registered = GetRegisteredUIRenderObjects();
    // Gives the position of an element's render object in the registered list, so the comparison
    // shows that the objects are kept in the same order as the surfaces.
    const auto at = [&](UIElement* e) {
        return std::find(registered.begin(), registered.end(), e->GetUISurface()->GetRenderObject()) - registered.begin();
    };
    EXPECT_LT(at(first), at(second));

    recorder.lines.clear();
    // The element 0x83 covers 10,10 to 29,29 and shares 10,10 to 19,19 with this area. Its image
    // is recorded in its own coordinates, hence 0,0-9,9. The element at 60,60 does not touch the
    // area and leaves no line.
    a->Invalidate();                       // 0,0-19,19 of the first surface
    second->InvalidateRect({5, 5, 9, 9}); // the second surface's own area
    world.Manager().Update();
    const std::vector<std::string> expected = {
        "draw 0x80", "draw 0x82", "draw 0x83", "image 0x83 mode 2 0,0-9,9", "draw 0x81",
    };
    EXPECT_EQ(recorder.lines, expected);

    recorder.lines.clear();
    // The previous update used up the dirty areas, so a frame without changes draws nothing.
    world.Manager().Update();
    EXPECT_TRUE(recorder.lines.empty());
}

// The window is still visited first, so its draw line leads, but its own image comes after the
// child's and so covers it. Without the property the image of the child would be on top.
TEST_F(Geometry, childrenDrawnFirstShouldLieUnderTheElementsImages)
{
    RecordingDrawContext recorder;
    world.Manager().SetDrawContextProvider([&](UISurface&) { return &recorder; });
    UIElement* window = world.Manager().CreateRootElement(world.Layout(), MakeDesc(0x90, 14, 0, 0, 50, 50));
    window->SetImage(0x06000002, 1);
    world.Build(MakeDesc(0x91, 14, 0, 0, 10, 10), window)->SetImage(0x06000003, 1);
    ASSERT_TRUE(window->SetBoolProperty(uiprop::kChildrenFirst, true));
    world.Manager().Update();
    recorder.lines.clear();
    window->InvalidateRect({0, 0, 4, 4});
    world.Manager().Update();
    const std::vector<std::string> expected = {"draw 0x90", "draw 0x91", "image 0x91 mode 1 0,0-4,4",
                                               "image 0x90 mode 1 0,0-4,4"};
    EXPECT_EQ(recorder.lines, expected);
}

TEST_F(Geometry, aBackgroundColourShouldFillTheDirtyAreaUnderTheImage)
{
    RecordingDrawContext recorder;
    world.Manager().SetDrawContextProvider([&](UISurface&) { return &recorder; });
    UIElement* window = world.Manager().CreateRootElement(world.Layout(), MakeDesc(0x93, 14, 0, 0, 50, 50));
    window->SetImage(0x06000002, 1);
    window->SetBackgroundColor(Color(1.0f, 0.0f, 0.0f, 1.0f), 4);
    Color colour;
    std::uint32_t mode = 0;
    ASSERT_TRUE(window->GetBackgroundColor(colour, mode));
    EXPECT_EQ(mode, 4u);
    world.Manager().Update();
    recorder.lines.clear();
    window->InvalidateRect({0, 0, 4, 4});
    world.Manager().Update();
    // The lines are read by index below, so a shorter list has to stop the test here.
    ASSERT_GE(recorder.lines.size(), 3u);
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test, and whatever follows the rectangle is not compared. The loop at the end uses
    // the same search to show that no line starts with a fill.
    EXPECT_EQ(recorder.lines[1].rfind("fill 0x93 1,0,0,1 0,0-4,4", 0), 0u) << recorder.lines[1];
    EXPECT_EQ(recorder.lines[2], "image 0x93 mode 1 0,0-4,4");
    window->ClearBackgroundColor();
    EXPECT_FALSE(window->GetBackgroundColor(colour, mode));
    recorder.lines.clear();
    window->InvalidateRect({0, 0, 4, 4});
    world.Manager().Update();
    for (const std::string& line : recorder.lines) EXPECT_EQ(line.rfind("fill", 0), std::string::npos) << line;
}

// Sums and conversions stop at the largest int instead of wrapping to a negative position. The
// child shows it twice: its left edge plus its width passes the limit, and so does its offset
// added to the window's position.
TEST_F(Geometry, positionsFromDataBeyondTheIntegerRangeShouldSaturate)
{
    UIElement* window =
        world.Manager().CreateRootElement(world.Layout(), MakeDesc(0x92, 14, 2147483647, 2147483000, 10, 10));
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->GetUISurface(), nullptr);
    // The surface keeps its place as a float (2^31 here), which no longer fits an int.
    EXPECT_EQ(window->GetScreenX(), 2147483647);
    EXPECT_EQ(window->GetScreenRight(), 2147483647);
    // Only a lower bound is checked, because a float of this size moves in steps of 128 and
    // 2147483000 is kept as 2147483008.
    EXPECT_GT(window->GetScreenY(), 2147480000);
    UIElement* child = world.Build(MakeDesc(0x93, 14, 2147483000, 0, 2147483000, 10), window);
    EXPECT_EQ(child->GetLayoutRect().right, 2147483647);
    EXPECT_EQ(child->GetScreenX(), 2147483647);
}

// A window gets its surface when it is shown, after a child with a surface of its own (a 3D view)
// took its place from the window's position without one. The child's surface, and the viewport
// the view draws through, follow the window's surface once it has one, and again once it has none.
TEST_F(Geometry, aChildsOwnSurfaceShouldFollowItsParentGainingOrLosingASurface)
{
    UIElement* window = world.Manager().InstantiateElement(nullptr, world.Layout(), MakeDesc(0x94, 14, 40, 40, 720, 520));
    ASSERT_NE(window, nullptr);
    UIElement* holder = world.Manager().InstantiateElement(window, world.Layout(), MakeDesc(0x95, 14, 20, 10, 600, 480));
    UIElement* view = world.Manager().InstantiateElement(holder, world.Layout(), MakeDesc(0x96, 14, 380, 70, 280, 360));
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(window->GetUISurface(), nullptr);
    // The test keeps this pointer to read back the place that the view's surface passes on to its
    // viewport.
    auto* viewport = new UIViewportObject();
    auto* viewSurface = new UISurface(viewport);
    view->SetUISurface(viewSurface);
    // Drops the reference held since new; the element now keeps the surface, which must stay alive
    // for the checks below.
    viewSurface->Release();
    // The offsets below the window add up to 20 + 380 = 400. Once the window has a surface, its
    // own position of 40 comes on top and gives 440, and vertically 40 + 10 + 70 gives 120.
    ASSERT_EQ(view->GetScreenX(), 400) << "placed from the window's position without a surface";

    auto* windowSurface = new UISurface(false);
    window->SetUISurface(windowSurface);
    windowSurface->Release();
    ASSERT_EQ(window->GetScreenX(), 40);
    EXPECT_EQ(view->GetScreenX(), 440);
    EXPECT_EQ(view->GetScreenY(), 120);
    EXPECT_FLOAT_EQ(viewport->GetX(), 440.0f) << "the 3D view would draw left of its place";
    EXPECT_FLOAT_EQ(viewport->GetY(), 120.0f);
    EXPECT_FLOAT_EQ(viewport->GetWidth(), 280.0f);

    // Taking the surface away must place the view again as well, back at 400. If only gaining one
    // did so, the viewport would stay 40 too far to the right.
    window->SetUISurface(nullptr);
    EXPECT_EQ(view->GetScreenX(), 400);
    EXPECT_FLOAT_EQ(viewport->GetX(), 400.0f);
    world.Manager().DestroyLater(window);
}
