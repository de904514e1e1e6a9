/*
 * Tests the bookkeeping around UI render objects: the dirty rectangle list, the owner
 * notification, outline drawing and the transfer of an element's state to its object. The list has
 * to stay free of overlaps while covering all that was added, which is checked with exact pieces
 * and then pixel by pixel. Outline drawing is observed by swapping the global line drawer for one
 * that records its end points.
 */
#include "engine/client/render/ui/object/UIRenderObject.h"

#include <gtest/gtest.h>

#include "engine/client/render/ui/object/UIObjectTestSupport.h"

namespace {

using Rects = std::vector<IntRect>;

// Render objects are reference counted, so the unique_ptr has to give its reference back instead
// of deleting the object.
struct ObjectReleaser {
    void operator()(UIRenderObject* o) const { o->Release(); }
};

class DirtyRects : public ::testing::Test {
protected:
    // An outline object serves as the concrete type; the dirty list is reached through the
    // UIRenderObject interface.
    std::unique_ptr<UIRenderObject, ObjectReleaser> object{new UIOutlineObject()};
};

TEST_F(DirtyRects, anOverlappingRectangleIsCutIntoThePiecesOutsideTheListedOne)
{
    object->AddDirtyRect({0, 0, 9, 9});
    object->AddDirtyRect({5, 5, 14, 14});
    // The shared part is 5 to 9 in both directions. What remains is a right piece of full height,
    // 5 by 10, and the piece below the overlap, 5 by 5: 75 new pixels, equal to 100 - 25.
    EXPECT_EQ(object->GetDirtyRects(), (Rects{{0, 0, 9, 9}, {10, 5, 14, 14}, {5, 10, 9, 14}}));
}

TEST_F(DirtyRects, aContainedRectangleChangesNothingAndAContainingOneReplacesThoseInside)
{
    object->AddDirtyRect({0, 0, 9, 9});
    object->AddDirtyRect({20, 0, 29, 9});
    object->AddDirtyRect({2, 2, 5, 5});
    EXPECT_EQ(object->GetDirtyRects(), (Rects{{0, 0, 9, 9}, {20, 0, 29, 9}}));
    // Covers both listed rectangles, so the list shrinks to this one entry.
    object->AddDirtyRect({-1, -1, 40, 10});
    EXPECT_EQ(object->GetDirtyRects(), (Rects{{-1, -1, 40, 10}}));
}

TEST_F(DirtyRects, aRectangleWithANegativeExtentIsIgnored)
{
    // Edges are inclusive, so right = left - 1 already means no columns at all.
    object->AddDirtyRect({5, 0, 4, 9});
    object->AddDirtyRect({0, 5, 9, 4});
    EXPECT_TRUE(object->GetDirtyRects().empty());
}

TEST_F(DirtyRects, overlapsFromEverySideLeaveDisjointRectanglesCoveringTheSameArea)
{
    object->AddDirtyRect({10, 10, 19, 19});
    object->AddDirtyRect({5, 5, 24, 12});
    object->AddDirtyRect({0, 15, 30, 16});
    // The exact pieces are not compared here, because the cut may differ as long as coverage is
    // right.
    const Rects& rects = object->GetDirtyRects();
    int covered = 0;
    for (std::int32_t y = -2; y < 35; ++y)
        for (std::int32_t x = -2; x < 35; ++x) {
            // Exactly one hit inside proves that the pieces do not overlap, and none outside
            // proves that nothing was added. The scan goes beyond the outermost edges, 0 and 30.
            int hits = 0;
            for (const IntRect& r : rects)
                hits += r.Contains(x, y) ? 1 : 0;
            const bool expected = IntRect{10, 10, 19, 19}.Contains(x, y) || IntRect{5, 5, 24, 12}.Contains(x, y) ||
                                  IntRect{0, 15, 30, 16}.Contains(x, y);
            ASSERT_EQ(hits, expected ? 1 : 0) << x << "," << y;
            covered += hits;
        }
    EXPECT_GT(covered, 0);
}

class CountingOwner final : public UIRenderObjectOwner {
public:
    void OnRenderObjectRectChanged(UIRenderObject&) override { ++changes; }
    int changes = 0;
};

TEST_F(DirtyRects, setRectTellsTheOwnerWhenThereIsOne)
{
    // Without an owner the call must still store the rectangle.
    object->SetRect(1, 2, 3, 4);
    EXPECT_EQ(object->GetWidth(), 3.0f);
    CountingOwner owner;
    object->SetOwner(&owner);
    object->SetRect(5, 6, 7, 8);
    // One and not two, since the first SetRect came before the owner was set.
    EXPECT_EQ(owner.changes, 1);
    EXPECT_EQ(object->GetX(), 5.0f);
}

TEST(IntRect, intersectionNeedsValidRectanglesSharingAPixel)
{
    // The two share the single pixel (9, 9); in the next line columns 9 and 10 only touch.
    EXPECT_TRUE((IntRect{0, 0, 9, 9}).Intersects({9, 9, 12, 12}));
    EXPECT_FALSE((IntRect{0, 0, 9, 9}).Intersects({10, 0, 12, 12}));
    EXPECT_FALSE((IntRect{0, 0, 9, 9}).Intersects({5, 5, 4, 4}));
    EXPECT_TRUE((IntRect{0, 0, 9, 9}).Contains(IntRect{0, 0, 9, 9}));
}

// Reached through a function so that the recording lambda needs no capture.
std::vector<std::pair<std::array<float, 3>, std::array<float, 3>>>& Lines()
{
    static std::vector<std::pair<std::array<float, 3>, std::array<float, 3>>> lines;
    return lines;
}

TEST(UIOutlineObject, drawsTheFourEdgesBetweenTheCornersInClipSpace)
{
    uiobjecttest::ScreenDevice device(100, 50);
    Lines().clear();
    // The drawer is a global, so the old one is kept here and put back at the end for later tests.
    const UIDebugLineDrawer scene = GetUIDebugLineDrawer();
    EXPECT_NE(scene, nullptr) << "the scene's debug line draws outlines unless another is installed";
    GetUIDebugLineDrawer() = [](const std::array<float, 3>& a, const std::array<float, 3>& b,
                                const std::array<float, 4>&) {
        Lines().push_back({a, b});
    };
    auto* outline = new UIOutlineObject();
    outline->SetRect(0, 0, 100, 50);
    outline->Render();
    ASSERT_EQ(Lines().size(), 4u);
    // Clip space is 2 wide for 100 pixels, so 1 / 100 is half a pixel. Column 0 lands at -1 - 0.01
    // = -1.01.
    EXPECT_FLOAT_EQ(Lines()[0].first[0], -1.0f - 1.0f / 100);
    // The right edge uses the last column, 99 and not 100: 1.98 - 1 - 0.01 = 0.97.
    EXPECT_FLOAT_EQ(Lines()[0].second[0], 2 * 99 / 100.0f - 1 - 1.0f / 100);
    EXPECT_EQ(Lines()[3].second, Lines()[0].first) << "the frame is closed";
    outline->Release();
    GetUIDebugLineDrawer() = scene;
}

// Returns fixed values that differ from each other, so a value that ends up in the wrong place is
// noticed.
class ElementDouble final : public UIElementView {
public:
    std::uint32_t GetElementFlags() const override { return flags; }
    void GetRect(float& x, float& y, float& w, float& h) const override { x = 1, y = 2, w = 30, h = 40; }
    bool IsVisible() const override { return false; }
    std::uint32_t GetDockSide() const override { return kDockLeft; }
    std::array<float, 4> GetOutlineColor() const override { return {1, 0, 0, 1}; }
    UIRenderObjectOwner* GetOwnerSurface() const override { return nullptr; }
    std::uint32_t flags = 0x4000 | 0x80000 | 0x1 | 0x8000;
};

TEST(UIElementView, anElementSetsUpItsRenderObject)
{
    ElementDouble element;
    EXPECT_TRUE(WantsOutlineObject(element.flags));
    // With 0x4000 and 0x1 alone, without 0x80000 and 0x8000, no outline object is wanted.
    EXPECT_FALSE(WantsOutlineObject(0x4000 | 0x1));
    auto* outline = new UIOutlineObject();
    // Copies the element's state into the object; the checks below read it back from the object
    // alone.
    SyncRenderObject(element, *outline);
    EXPECT_EQ(outline->GetColor(), (std::array<float, 4>{1, 0, 0, 1}));
    EXPECT_EQ(outline->GetElementFlag(), 1);
    EXPECT_EQ(outline->GetDockSide(), static_cast<std::uint32_t>(kDockLeft));
    EXPECT_FALSE(outline->IsVisible());
    EXPECT_EQ(outline->GetHeight(), 40.0f);
    outline->Release();
}

} // namespace
