#include <gtest/gtest.h>

#include "../uielement/UITestWorld.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"

using namespace uitest;

namespace uiinputrouter_test {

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
    std::int32_t cx = 0, cy = 0;
    bool mouseLook = false;
    int clicksCleared = 0;
};

// Records what the router calls on it.
class Probe : public UIElement {
public:
    using UIElement::UIElement;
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
    bool OnAnalogAction(std::uint32_t action, float) override
    {
        key = action;
        return claimKeys;
    }
    std::vector<std::string> log;
    int moves = 0;
    std::uint32_t wheel = 0, key = 0;
    bool claimKeys = true;
};

class Routing : public ::testing::Test {
protected:
    Routing() : router(world.Manager(), input) { world.Manager().SetWindowing(&router); }
    ~Routing() override { world.Manager().SetWindowing(nullptr); }

    Probe* Add(UIElementID id, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, UIElement* parent)
    {
        auto* probe = new Probe(world.Layout(), MakeDesc(id, 14, x, y, w, h));
        probe->SetParent(parent != nullptr ? parent : world.Root());
        probe->SetMouseEnabled(true);
        return probe;
    }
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
    EXPECT_EQ(a->moves, 2);
    EXPECT_EQ(b->moves, 0);
    router.OnGroupValue(Group(86, false));
    EXPECT_EQ(router.GetCaptureElement(), a);
    router.OnGroupValue(Group(76, false));
    EXPECT_EQ(router.GetCaptureElement(), nullptr);
    EXPECT_EQ(router.GetHoveredElement(), b);
}

TEST_F(Routing, theWheelShouldGoToTheCaptureElseTheHitElement)
{
    Probe* a = Add(0x120, 0, 0, 50, 50, nullptr);
    MoveTo(10, 10);
    router.OnGroupValue(Group(UIInputRouter::kWheelDown, true));
    EXPECT_EQ(a->wheel, UIInputRouter::kWheelDown);
    router.OnGroupValue(Group(UIInputRouter::kIgnored, true));
    EXPECT_EQ(a->wheel, UIInputRouter::kWheelDown);
}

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
    EXPECT_FALSE(router.SetCursorForWindow());
    router.SetCursorImage(7);
    EXPECT_TRUE(router.SetCursorForWindow());
    MoveTo(11, 10);
    EXPECT_FALSE(router.IsPointerOutside());
    EXPECT_NE(router.GetHoveredElement(), nullptr);
}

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
