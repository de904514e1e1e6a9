/*
 * Drives a UIInputRouter through hovering, capture, wheel, keys, dragging and tooltips, with a
 * faked input source in place of a device. Tests set the cursor in the fake, feed the router moves
 * and action events, and read the outcome from the router or from probe elements that log the
 * calls they get. The fixture installs the router as the manager's windowing, so calls made
 * through that interface reach the same router. Time is faked too: the tooltip delay passes only
 * when a test changes the clock.
 */
#include <gtest/gtest.h>

#include "../uielement/UITestWorld.h"
#include "core/console/Console.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"

using namespace uitest;

namespace uiinputrouter_test {

// Answers from plain fields, so a test changes the input by assignment. The router polls these
// getters, so a field has to be set before the router call that should see it.
class FakeInput : public UIRouterInput {
public:
    void GetCursor(std::int32_t& x, std::int32_t& y) const override
    {
        x = cx;
        y = cy;
    }
    bool IsMouseLook() const override { return mouseLook; }
    std::uint32_t ToggleType(std::uint32_t) const override { return 1; }
    bool HasActionTable() const override { return true; }
    void ClearClickHistory() override { ++clicksCleared; }
    bool IsSelectHeld() const override { return selectHeld; }
    double FrameTime() const override { return now; }
    std::int32_t cx = 0, cy = 0;
    bool selectHeld = false;
    double now = 0.0;
    bool mouseLook = false;
    int clicksCleared = 0;
};

// Records what the router calls on it.
class Probe : public UIElement {
public:
    using UIElement::UIElement;
    // Logs each call, even one that would change nothing, so a repeated notice shows up as a
    // second "in" or "out". The base call keeps the normal element behaviour.
    bool SetPointerInside(bool inside) override
    {
        log.push_back(inside ? "in" : "out");
        return UIElement::SetPointerInside(inside);
    }
    bool OnPointerMove(std::int32_t, std::int32_t) override
    {
        ++moves;
        return true;
    }
    bool OnPointerAction(std::int32_t, std::int32_t, std::uint32_t action) override
    {
        wheel = action;
        return true;
    }
    // Does not call the base, so a probe counts rests without a tooltip being built. The tooltip
    // tests use plain elements instead, whose own OnPointerRest leads to one.
    bool OnPointerRest(std::int32_t, std::int32_t) override
    {
        ++rests;
        return true;
    }
    // The answer decides where a key goes next: true claims it, and the observers waiting for
    // unclaimed presses are not told.
    bool OnAnalogAction(std::uint32_t action, float) override
    {
        key = action;
        return claimKeys;
    }
    std::vector<std::string> log;
    int moves = 0;
    int rests = 0;
    std::uint32_t wheel = 0, key = 0;
    bool claimKeys = true;
};

// A drop target that counts the drop messages sent to it and those that complete at it.
class DropSink : public Probe {
public:
    using Probe::Probe;
    int HandleMessage(UIMessage& message) override
    {
        // Only drops aimed at this element count. The record is asked before the message goes on
        // to the base handler, so the count reflects the drop as it arrived here.
        if (message.type == uimsg::kDrop && message.target == this) {
            ++drops;
            if (const UIDropRecord* record = UIDropRecord::Of(message); record != nullptr && record->CompletesAt(this))
                ++completed;
        }
        return Probe::HandleMessage(message);
    }
    int drops = 0, completed = 0;
};

// The router is built on the world's manager, so the world must be declared before it. Members are
// destroyed in reverse order, which means the router dies first; the destructor body clears the
// manager's pointer to it before that happens.
class Routing : public ::testing::Test {
protected:
    Routing() : router(world.Manager(), input) { world.Manager().SetWindowing(&router); }
    ~Routing() override { world.Manager().SetWindowing(nullptr); }

    // Makes a mouse-enabled probe under the given parent, or under the root for null. The position
    // is relative to the parent: (100, 100) in a window at (10, 10) is (110, 110) on the screen.
    Probe* Add(UIElementID id, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, UIElement* parent)
    {
        auto* probe = new Probe(world.Layout(), MakeDesc(id, 14, x, y, w, h));
        probe->SetParent(parent != nullptr ? parent : world.Root());
        probe->SetMouseEnabled(true);
        return probe;
    }
    // Builds one full-strength event of the UI group; active true is the press of action id and
    // false its release.
    ActionEvent Group(std::uint32_t id, bool active)
    {
        ActionEvent e;
        e.groupCategory = UIInputRouter::kUiGroupCategory;
        e.groupId = id;
        e.active = active;
        e.weight = 1.0f;
        e.value[0] = 1.0f;
        return e;
    }
    // Updates the polled cursor before sending the move, so the router finds the same point
    // whether it uses the arguments or asks the input.
    void MoveTo(std::int32_t x, std::int32_t y)
    {
        input.cx = x;
        input.cy = y;
        router.OnCursorMove(x, y);
    }

    UIWorld world;
    FakeInput input;
    UIInputRouter router;
};

} // namespace uiinputrouter_test

using namespace uiinputrouter_test;

TEST_F(Routing, movingShouldHoverTheDeepestElementAndTellOnlyTheElementsEnteredOrLeft)
{
    Probe* window = Add(0x100, 10, 10, 200, 200, nullptr);
    Probe* a = Add(0x101, 0, 0, 50, 50, window);
    Probe* b = Add(0x102, 100, 100, 50, 50, window);
    // The window starts at (10, 10) and a covers 10 to 59 on both axes, so (20, 20) lies in both
    // and the child wins. The later point (120, 120) falls in b, which covers 110 to 159.
    MoveTo(20, 20);
    EXPECT_EQ(router.GetHoveredElement(), a);
    EXPECT_EQ(a->log, (std::vector<std::string>{"in"}));
    EXPECT_EQ(window->log, (std::vector<std::string>{"in"}));
    MoveTo(120, 120);
    EXPECT_EQ(router.GetHoveredElement(), b);
    EXPECT_EQ(a->log, (std::vector<std::string>{"in", "out"}));
    EXPECT_EQ(window->log, (std::vector<std::string>{"in"})) << "the shared window stays inside";
    EXPECT_EQ(b->moves, 1);
}

// Actions 86 and 76 are both held at once. The first press takes the capture, the second only
// prolongs it, and the order of release does not matter: the capture ends when nothing is held.
TEST_F(Routing, aPressShouldCaptureTheElementUntilTheLastHeldActionIsReleased)
{
    Probe* a = Add(0x110, 0, 0, 50, 50, nullptr);
    Probe* b = Add(0x111, 100, 0, 50, 50, nullptr);
    MoveTo(10, 10);
    router.OnGroupValue(Group(86, true));
    EXPECT_EQ(router.GetCaptureElement(), a);
    router.OnGroupValue(Group(76, true));
    MoveTo(110, 10);
    EXPECT_EQ(router.GetHoveredElement(), nullptr) << "only the captured element may be hovered";
    // One move came from hovering and one from the captured move to (110, 10), which lies outside
    // a. The captured element goes on hearing moves wherever the pointer is.
    EXPECT_EQ(a->moves, 2);
    EXPECT_EQ(b->moves, 0);
    router.OnGroupValue(Group(86, false));
    EXPECT_EQ(router.GetCaptureElement(), a);
    router.OnGroupValue(Group(76, false));
    EXPECT_EQ(router.GetCaptureElement(), nullptr);
    // No move is sent after the last release, so the router must search for the element under the
    // pointer again by itself when the capture ends.
    EXPECT_EQ(router.GetHoveredElement(), b);
}

TEST_F(Routing, theWheelShouldGoToTheCaptureElseTheHitElement)
{
    Probe* a = Add(0x120, 0, 0, 50, 50, nullptr);
    MoveTo(10, 10);
    router.OnGroupValue(Group(UIInputRouter::kWheelDown, true));
    EXPECT_EQ(a->wheel, UIInputRouter::kWheelDown);
    // An ignored action must not reach the element at all; the wheel field would otherwise have
    // been overwritten.
    router.OnGroupValue(Group(UIInputRouter::kIgnored, true));
    EXPECT_EQ(a->wheel, UIInputRouter::kWheelDown);
}

// With no focus, the press of action 300 reaches the observer registered for unclaimed presses,
// with the action id as its argument. Once a focused probe claims 301, the observer's list must
// not grow.
TEST_F(Routing, keysShouldGoToTheFocusElseToTheUnclaimedRequesters)
{
    struct Requester : UIElementObserver {
        void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override
        {
            kinds.push_back(kind);
            args.push_back(argument);
        }
        std::vector<std::uint32_t> kinds;
        std::vector<std::uintptr_t> args;
    } requester;
    world.Manager().AddUpdateRequest(&requester, UIElementManager::kRequestPressUnclaimed);
    router.OnGroupValue(Group(300, true));
    ASSERT_EQ(requester.args.size(), 1u);
    EXPECT_EQ(requester.args[0], 300u);
    Probe* field = Add(0x130, 0, 0, 10, 10, nullptr);
    router.SetKeyboardFocus(field);
    router.OnGroupValue(Group(301, true));
    EXPECT_EQ(field->key, 301u);
    EXPECT_EQ(requester.args.size(), 1u) << "the focused element claimed it";
    // The requester is a local and dies before the fixture's world, so it has to be taken off the
    // manager here or the manager would keep a dangling pointer.
    world.Manager().DropObserver(&requester);
}

TEST_F(Routing, thePointerLeavingTheWindowShouldClearTheHoverUntilItComesBack)
{
    Add(0x140, 0, 0, 50, 50, nullptr);
    MoveTo(10, 10);
    ASSERT_NE(router.GetHoveredElement(), nullptr);
    router.PointerLeftWindow();
    EXPECT_TRUE(router.IsPointerOutside());
    EXPECT_EQ(router.GetHoveredElement(), nullptr);
    // The answer depends on whether an image is set, not on where the pointer is: it is false with
    // none, and true after SetCursorImage although the pointer is still outside.
    EXPECT_FALSE(router.SetCursorForWindow());
    router.SetCursorImage(7);
    EXPECT_TRUE(router.SetCursorForWindow());
    MoveTo(11, 10);
    EXPECT_FALSE(router.IsPointerOutside());
    EXPECT_NE(router.GetHoveredElement(), nullptr);
}

// The element is captured, focused and hovered when it is deleted directly, without waiting for a
// frame. All three references must be gone as soon as the delete returns, since any of them would
// then point at freed memory.
TEST_F(Routing, aDestroyedElementShouldBeForgotten)
{
    Probe* a = Add(0x150, 0, 0, 50, 50, nullptr);
    MoveTo(10, 10);
    router.OnGroupValue(Group(86, true));
    router.SetKeyboardFocus(a);
    delete a;
    EXPECT_EQ(router.GetCaptureElement(), nullptr);
    EXPECT_EQ(router.GetFocusElement(), nullptr);
    EXPECT_EQ(router.GetHoveredElement(), nullptr);
}

// An offset from the press point, and whether moving that far must begin a drag.
struct DragCase {
    const char* name;
    std::int32_t dx, dy;
    bool starts;
};

class DragDistance : public Routing, public ::testing::WithParamInterface<DragCase> {};

// The press at (110, 110) grabs the item 10 pixels in from its left and top edges. For "four
// right" the pointer ends at x 114, so the proxy's left edge is 114 - 10 = 104, which is 100 + dx.
TEST_P(DragDistance, shouldStartOnlyOnceThePointerMovedFourPixels)
{
    const DragCase& c = GetParam();
    UIElement* item = world.Build(MakeDesc(0x160, 14, 100, 100, 40, 40));
    item->SetMouseEnabled(true);
    item->SetFlags1(UIElement::kF1Draggable, true);
    MoveTo(110, 110);
    input.selectHeld = true;
    router.OnGroupValue(Group(UIInputRouter::kSelectAction, true));
    MoveTo(110 + c.dx, 110 + c.dy);
    EXPECT_EQ(router.IsDragging(), c.starts) << c.name;
    // Below the distance there is no proxy, so the remaining checks apply only to a drag that
    // started.
    if (!c.starts) return;
    UIElement* proxy = router.GetDragProxy();
    ASSERT_NE(proxy, nullptr);
    EXPECT_NE(proxy, item);
    // The capture moves from the pressed item to the proxy, so the proxy gets the pointer for the
    // rest of the drag.
    EXPECT_EQ(router.GetCaptureElement(), proxy);
    EXPECT_EQ(proxy->GetLayoutRect().left, 100 + c.dx) << "the proxy keeps the grab point under the pointer";
    EXPECT_EQ(proxy->GetLayoutRect().top, 100 + c.dy);
    // The polled button state is changed together with the release event, so both sources agree
    // when the router ends the drag.
    input.selectHeld = false;
    router.OnGroupValue(Group(UIInputRouter::kSelectAction, false));
    EXPECT_FALSE(router.IsDragging());
    EXPECT_EQ(router.GetDragProxy(), nullptr);
    // The router forgets the proxy at once, but the element itself stays alive until the pending
    // destruction runs, so the pointer can still be passed here.
    EXPECT_TRUE(world.Manager().IsDestroyPending(proxy)) << "the proxy goes at the next frame";
}

// The cases sit on both sides of the limit. In "three and three" neither axis reaches four, yet
// the drag starts, so the axes are combined: the straight distance is about 4.24. "three up"
// checks that a negative offset is measured by its size.
INSTANTIATE_TEST_SUITE_P(Pixels, DragDistance,
                         ::testing::Values(DragCase{"three right", 3, 0, false}, DragCase{"four right", 4, 0, true},
                                           DragCase{"three and three", 3, 3, true}, DragCase{"three up", 0, -3, false}),
                         [](const ::testing::TestParamInfo<DragCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so "three right" has to become "three_right".
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

TEST_F(Routing, aPlainChildShouldHandTheDragToItsDraggableParent)
{
    UIElement* parent = world.Build(MakeDesc(0x170, 14, 100, 100, 60, 60));
    parent->SetFlags1(UIElement::kF1Draggable, true);
    Probe* child = Add(0x171, 10, 10, 20, 20, parent);
    MoveTo(115, 115);
    input.selectHeld = true;
    router.OnGroupValue(Group(UIInputRouter::kSelectAction, true));
    // Until the pointer has moved far enough, the capture belongs to the child that was hit. Only
    // the drag that follows looks up to the draggable parent.
    EXPECT_EQ(router.GetCaptureElement(), child);
    MoveTo(125, 115);
    ASSERT_TRUE(router.IsDragging());
    ASSERT_NE(router.GetDragProxy(), nullptr);
    // Grab point (5, 5) in the child is (15, 5 + 10) in the parent.
    EXPECT_EQ(router.GetDragProxy()->GetLayoutRect().left, 125 - 15);
}

// The proxy has to take over the object mode along with the 60 by 40 size of its source; reading
// the mode back from the proxy shows that it was set there as well.
TEST_F(Routing, anElementInObjectModeOneDragsAProxyOfThatModeAndSize)
{
    UIElement* parent = world.Build(MakeDesc(0x172, 14, 100, 100, 60, 40));
    parent->SetFlags1(UIElement::kF1Draggable, true);
    parent->SetMouseEnabled(true);
    parent->SetEnumProperty(uiprop::kObjectMode, 1);
    MoveTo(115, 115);
    input.selectHeld = true;
    router.OnGroupValue(Group(UIInputRouter::kSelectAction, true));
    MoveTo(125, 115);
    ASSERT_TRUE(router.IsDragging());
    UIElement* proxy = router.GetDragProxy();
    ASSERT_NE(proxy, nullptr);
    std::uint32_t mode = 0;
    EXPECT_TRUE(proxy->GetEnumProperty(uiprop::kObjectMode, mode));
    EXPECT_EQ(mode, 1u);
    EXPECT_EQ(proxy->GetWidth(), 60);
    EXPECT_EQ(proxy->GetHeight(), 40);
}

TEST_F(Routing, aDropBackOntoItsOwnSourceShouldCompleteThereOnce)
{
    // The shelf is both the drop's target and the drag's source (the dragged item's parent): it
    // hears the drop twice, and only the first, the target's, completes the drop.
    auto* shelf = new DropSink(world.Layout(), MakeDesc(0x1A0, 14, 100, 100, 80, 80));
    shelf->SetParent(world.Root());
    shelf->SetMouseEnabled(true);
    shelf->SetBoolProperty(uiprop::kDropTarget, true);
    // Accepts whatever is dragged, so the result depends only on how the drop is delivered.
    shelf->SetDropPredicate([](const void*, const UIElement&) { return true; });
    UIElement* item = world.Build(MakeDesc(0x1A1, 14, 10, 10, 20, 20), shelf);
    item->SetMouseEnabled(true);
    item->SetFlags1(UIElement::kF1Draggable, true);
    MoveTo(115, 115);
    input.selectHeld = true;
    router.OnGroupValue(Group(UIInputRouter::kSelectAction, true));
    // This point is inside the shelf, which covers 100 to 179, but off the item's own place at 110
    // to 129, so the drop lands on the shelf itself.
    MoveTo(150, 150);
    ASSERT_TRUE(router.IsDragging());
    input.selectHeld = false;
    router.OnGroupValue(Group(UIInputRouter::kSelectAction, false));
    EXPECT_EQ(shelf->drops, 2);
    EXPECT_EQ(shelf->completed, 1);
}

// The clock starts at 10.0 with the move. A step 0.01 before the delay has run out must do
// nothing, and one 0.01 after it rests the pointer. The second late step shows that a rest is
// reported once, not on each step.
TEST_F(Routing, theTooltipRestShouldWaitForTheDelay)
{
    Probe* a = Add(0x180, 0, 0, 50, 50, nullptr);
    input.now = 10.0;
    MoveTo(10, 10);
    input.now = 10.0 + world.Manager().GetTooltipDelay() - 0.01;
    router.TooltipStep();
    EXPECT_EQ(a->rests, 0);
    input.now = 10.0 + world.Manager().GetTooltipDelay() + 0.01;
    router.TooltipStep();
    router.TooltipStep();
    EXPECT_EQ(a->rests, 1) << "one rest until the pointer moves";
    EXPECT_TRUE(router.IsPointerResting());
    router.EndPointerRest();
    EXPECT_FALSE(router.IsPointerResting());
}

// A tooltip is placed one cursor size right of and below the pointer, then pulled back if it would
// leave the screen. At x = w - 5 the left edge would be w + 11, so it becomes w - 120; at y = h -
// 2 the top would be h + 14, so it becomes h - 30. The other axis keeps its plain offset: 40 + 16
// = 56 and 10 + 16 = 26.
TEST_F(Routing, aTooltipAtTheScreenEdgeShouldBeKeptOnTheScreen)
{
    UIElement* tip = world.Build(MakeDesc(0x190, 14, 0, 0, 120, 30));
    router.SetCursorSize(16, 16);
    const std::int32_t w = static_cast<std::int32_t>(world.Manager().GetScreenWidth());
    const std::int32_t h = static_cast<std::int32_t>(world.Manager().GetScreenHeight());
    input.cx = w - 5;
    input.cy = 40;
    router.PlaceTooltip(nullptr, tip);
    EXPECT_EQ(tip->GetLayoutRect().left, w - 120);
    EXPECT_EQ(tip->GetLayoutRect().top, 56);
    input.cx = 10;
    input.cy = h - 2;
    router.PlaceTooltip(nullptr, tip);
    EXPECT_EQ(tip->GetLayoutRect().left, 26);
    EXPECT_EQ(tip->GetLayoutRect().top, h - 30);
    router.HideTooltip();
    EXPECT_TRUE(world.Manager().IsDestroyPending(tip));
}

namespace uiinputrouter_test {

// An element that shows a tooltip from a layout when the pointer rests on it.
class TooltipRouting : public Routing {
protected:
    // Returns an element with all a tooltip needs: a text, the flag to show it, and the two
    // properties that name a layout and an element in it. Those ids must match the layout added
    // here, because the tooltip is looked up only when the pointer rests.
    UIElement* Owner()
    {
        LayoutDesc* layout = layouts.Add(0x21000060);
        layout->AddElement(MakeDesc(0x500, 14, 0, 0, 80, 20));
        UIElement* owner = world.Build(MakeDesc(0x1A0, 14, 0, 0, 50, 50));
        StringInfo text;
        text.SetLiteral(u"Close the window", false);
        owner->SetStringInfoProperty(uiprop::kTooltipText, text);
        owner->SetBoolProperty(uiprop::kShowsTooltip, true);
        owner->SetIntProperty(UIInputRouter::kTooltipIdProperty, 0x500);
        owner->SetDataIDProperty(UIInputRouter::kTooltipLayoutProperty, DataID::Raw(0x21000060, 0));
        return owner;
    }
    LayoutTable layouts;
};

TEST_F(TooltipRouting, restingBuildsTheTooltipFromTheLayoutBelowTheCursor)
{
    UIElement* owner = Owner();
    router.SetCursorSize(16, 16);
    input.cx = 20;
    input.cy = 30;
    // The rest is delivered directly, so no delay has to pass and no hover is needed. The position
    // comes from the polled cursor: 20 + 16 = 36 and 30 + 16 = 46.
    owner->OnPointerRest(20, 30);
    UIElement* tip = router.GetTooltip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->GetElementID(), 0x500u);
    EXPECT_EQ(router.GetTooltipOwner(), owner);
    EXPECT_EQ(tip->GetLayoutRect().left, 36);
    EXPECT_EQ(tip->GetLayoutRect().top, 46);
    // As a child of the root, the tooltip has layout coordinates that are screen coordinates, and
    // its owner's bounds do not matter.
    EXPECT_EQ(tip->GetParent(), world.Root());

    // An id the layout does not describe builds nothing, and the old tooltip is gone.
    StringInfo text;
    text.SetLiteral(u"x", false);
    EXPECT_EQ(router.ShowTooltipFromLayout(text, owner, 0x501, 0x21000060, 0), nullptr);
    EXPECT_EQ(router.GetTooltip(), nullptr);
    EXPECT_TRUE(world.Manager().IsDestroyPending(tip));
}

TEST_F(TooltipRouting, hidingTheTooltipOfAnElementTouchesOnlyTheOwnersTooltip)
{
    UIElement* owner = Owner();
    UIElement* other = world.Build(MakeDesc(0x1A1, 14, 60, 0, 50, 50));
    owner->OnPointerRest(20, 30);
    UIElement* tip = router.GetTooltip();
    ASSERT_NE(tip, nullptr);
    // A request for an element that does not own the open tooltip must leave it alone; otherwise
    // any element could close the tooltip of another.
    world.Manager().GetWindowing().HideTooltipOf(*other);
    EXPECT_EQ(router.GetTooltip(), tip);
    world.Manager().GetWindowing().HideTooltipOf(*owner);
    EXPECT_EQ(router.GetTooltip(), nullptr);
    EXPECT_EQ(router.GetTooltipOwner(), nullptr);
    EXPECT_TRUE(world.Manager().IsDestroyPending(tip));
}

TEST_F(TooltipRouting, aNewTextOfTheOwnerBuildsItsOpenTooltipAgainAndOtherTextsLeaveIt)
{
    UIElement* owner = Owner();
    UIElement* other = world.Build(MakeDesc(0x1A1, 14, 60, 0, 50, 50));
    owner->OnPointerRest(20, 30);
    UIElement* tip = router.GetTooltip();
    ASSERT_NE(tip, nullptr);
    StringInfo text;
    text.SetLiteral(u"Open the window", false);
    other->SetText(text);
    EXPECT_EQ(router.GetTooltip(), tip);

    // A new text replaces the tooltip element instead of editing it, so a pointer kept from before
    // SetText refers to an element that is about to be destroyed. Code that needs the tooltip has
    // to ask the router again.
    owner->SetText(text);
    UIElement* rebuilt = router.GetTooltip();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt, tip);
    EXPECT_TRUE(world.Manager().IsDestroyPending(tip));
    EXPECT_EQ(router.GetTooltipOwner(), owner);
    EXPECT_EQ(rebuilt->GetElementID(), 0x500u);
}

TEST_F(TooltipRouting, withTooltipsOffRestingShowsNothingButStillRests)
{
    UIElement* owner = Owner();
    Console::ApplyPreference(RefString("Misc.TooltipEnable"), RefString("0"));
    ASSERT_FALSE(world.Manager().AreTooltipsEnabled());
    EXPECT_FALSE(world.Manager().GetWindowing().TooltipsEnabled());
    owner->OnPointerRest(20, 30);
    EXPECT_EQ(router.GetTooltip(), nullptr);
    // The preference is set through a static call and not on the fixture, so it is switched on
    // again to leave the setting as later tests expect it.
    Console::ApplyPreference(RefString("Misc.TooltipEnable"), RefString("1"));
    EXPECT_TRUE(world.Manager().AreTooltipsEnabled());
}

} // namespace uiinputrouter_test

namespace uiinputrouter_test {

// An owner that shows its tooltip from a point on one of its parts.
class AnchoredOwner : public UIElement {
public:
    using UIElement::UIElement;
    // The anchor arrives filled with the default point and is changed in place. The incoming
    // values are recorded before the early return, so the default can be checked; with a part set,
    // the anchor becomes the point (2, 3) inside it.
    void GetTooltipAnchor(UITooltipAnchor& anchor) const override
    {
        seenReference = anchor.reference;
        seenX = anchor.x;
        seenY = anchor.y;
        if (part == nullptr) return;
        anchor.reference = part;
        anchor.x = 2;
        anchor.y = 3;
    }
    UIElement* part = nullptr;
    // Mutable because GetTooltipAnchor is const and still has to record what it was given.
    mutable const UIElement* seenReference = nullptr;
    mutable std::int32_t seenX = 0, seenY = 0;
};

} // namespace uiinputrouter_test

TEST_F(Routing, aTooltipShouldBePlacedFromThePointItsOwnerAnchorsItAt)
{
    auto* owner = new AnchoredOwner(world.Layout(), MakeDesc(0x1B0, 14, 100, 50, 60, 40));
    owner->SetParent(world.Root());
    UIElement* part = world.Build(MakeDesc(0x1B1, 14, 30, 20, 10, 10));
    part->SetParent(owner);
    UIElement* tip = world.Build(MakeDesc(0x1B2, 14, 0, 0, 40, 20));
    router.SetCursorSize(16, 16);
    input.cx = 110;
    input.cy = 57;

    // Left alone, the anchor is the pointer's point over the owner.
    router.PlaceTooltip(owner, tip);
    // The owner is at (100, 50) and the cursor at (110, 57), so the default anchor is (10, 7)
    // relative to the owner. Adding the cursor size gives 126 and 73.
    EXPECT_EQ(owner->seenReference, owner);
    EXPECT_EQ(owner->seenX, 10);
    EXPECT_EQ(owner->seenY, 7);
    EXPECT_EQ(tip->GetLayoutRect().left, 126);
    EXPECT_EQ(tip->GetLayoutRect().top, 73);

    owner->part = part;
    router.PlaceTooltip(owner, tip);
    // The sum is owner, part, anchor point and cursor size: 148 across and 89 down. The pointer
    // has not moved, so the change comes from the anchor alone, and the cursor size is added in
    // this case too.
    EXPECT_EQ(tip->GetLayoutRect().left, 100 + 30 + 2 + 16);
    EXPECT_EQ(tip->GetLayoutRect().top, 50 + 20 + 3 + 16);
    EXPECT_EQ(router.GetTooltipOwner(), owner);
}
