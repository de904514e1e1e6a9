#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "UITestWorld.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"

using namespace uitest;

namespace basicelementclasses_test {

// Records what the handles ask of window behaviour (the windowing unit's side).
class FakeWindowing final : public UIWindowing {
public:
    void BeginMove(UIElement& window, std::int32_t, std::int32_t) override
    {
        calls.push_back("beginMove " + std::to_string(window.GetElementID()));
        window.SetFlags1(UIElement::kF1Moving, true);
    }
    void EndMove(UIElement& window) override
    {
        calls.push_back("endMove " + std::to_string(window.GetElementID()));
        window.SetFlags1(UIElement::kF1Moving, false);
    }
    void BeginResize(UIElement& window, std::uint32_t mode, std::int32_t, std::int32_t) override
    {
        calls.push_back("beginResize " + std::to_string(window.GetElementID()) + " " + std::to_string(mode));
        window.SetFlags1(UIElement::kF1Resizing, true);
    }
    void EndResize(UIElement& window) override
    {
        calls.push_back("endResize " + std::to_string(window.GetElementID()));
        window.SetFlags1(UIElement::kF1Resizing, false);
    }
    std::vector<std::string> calls;
};

class WindowInputs final : public UIElementObserver {
public:
    int HandleMessage(UIMessage& m) override
    {
        if (m.target != nullptr && m.target->GetElementID() == 100) types.push_back(m.type);
        return kUINotHandled;
    }
    std::vector<std::uint32_t> types;
};

class BasicClasses : public ::testing::Test {
protected:
    BasicClasses() { world.Manager().SetWindowing(&windowing); }
    ~BasicClasses() override { world.Manager().SetWindowing(nullptr); }

    UIElement* Window()
    {
        if (m_window == nullptr) m_window = world.Build(MakeDesc(100, 14, 0, 0, 200, 200));
        return m_window;
    }
    UIElement* Handle(std::uint32_t type, const std::vector<std::pair<PropertyID, bool>>& edges = {})
    {
        ElementDesc desc = MakeDesc(101, type, 0, 0, 10, 10);
        for (const auto& edge : edges) {
            PropertyValue value(edge.first);
            value.SetBool(edge.second);
            desc.properties.Set(value);
        }
        UIElement* inner = world.Build(MakeDesc(102, 14, 0, 0, 50, 50), Window());
        return world.Build(desc, inner);
    }
    static void Press(UIElement* handle, std::uint32_t action) { handle->OnInputDown(5, 5, action); }
    static void Release(UIElement* handle, std::uint32_t action) { handle->OnInputUp(5, 5, action); }

    UIWorld world;
    FakeWindowing windowing;

private:
    UIElement* m_window = nullptr;
};

} // namespace basicelementclasses_test

using namespace basicelementclasses_test;

TEST_F(BasicClasses, eachClassShouldAnswerIsAForItsOwnNumberOnly)
{
    for (std::uint32_t number : {14u, 1u, 15u, 18u}) {
        UIElement* e = world.Build(MakeDesc(0x300 + number, number, 0, 0, 5, 5));
        ASSERT_NE(e, nullptr) << number;
        EXPECT_EQ(e->GetClassNumber(), number);
        EXPECT_EQ(e->IsA(number), e);
        EXPECT_EQ(e->IsA(number == 14 ? 1 : 14), nullptr);
    }
}

TEST_F(BasicClasses, theClassesShouldDescribeCategory94AndTheirOwn)
{
    UIElement* group = world.Build(MakeDesc(0x400, 1, 0, 0, 5, 5));
    PropertyCollection described;
    EXPECT_TRUE(group->DescribeProperties(described));
    EXPECT_TRUE(described.Contains(750));
    EXPECT_TRUE(described.Contains(uiprop::kOpacity));
    EXPECT_FALSE(described.Contains(2783));
}

TEST_F(BasicClasses, aMoveHandleWithoutItsPropertyShouldMoveItsParent)
{
    UIElement* handle = Handle(15);
    WindowInputs inputs;
    handle->GetParent()->AddObserver(&inputs);
    Press(handle, uiaction::kSelect);
    EXPECT_EQ(handle->GetState(), 0u); // no state 3 in its description
    EXPECT_TRUE(handle->ElementQueryD());
    Release(handle, uiaction::kSelect);
    EXPECT_FALSE(handle->ElementQueryD());
    EXPECT_EQ(windowing.calls, (std::vector<std::string>{"beginMove 102", "endMove 102"}));
}

TEST_F(BasicClasses, aMoveHandleNamingAnAncestorShouldMoveThatAncestorAndANonAncestorItsParent)
{
    UIElement* handle = Handle(15);
    ASSERT_TRUE(handle->SetEnumProperty(UIElement_MoveHandle::kWindowId, 100));
    Press(handle, uiaction::kSelect);
    Release(handle, uiaction::kSelect);
    ASSERT_TRUE(handle->SetEnumProperty(UIElement_MoveHandle::kWindowId, 999));
    Press(handle, uiaction::kSelect);
    EXPECT_EQ(windowing.calls, (std::vector<std::string>{"beginMove 100", "endMove 100", "beginMove 102"}));
}

TEST_F(BasicClasses, aPressOfAnotherActionOnAMoveHandleShouldGoToTheBaseHandling)
{
    UIElement* handle = Handle(15);
    Press(handle, uiaction::kActivate);
    EXPECT_TRUE(windowing.calls.empty());
    EXPECT_TRUE(handle->ComputeMouseEnabled());
}

struct ResizeCase {
    const char* name;
    bool right, left, top, bottom;
    std::uint32_t mode;
};

class ResizeModes : public BasicClasses, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(ResizeModes, shouldFollowTheEdgeProperties)
{
    const ResizeCase& c = GetParam();
    UIElement* handle = Handle(18, {{UIElement_ResizeHandle::kRightEdge, c.right},
                                    {UIElement_ResizeHandle::kLeftEdge, c.left},
                                    {UIElement_ResizeHandle::kTopEdge, c.top},
                                    {UIElement_ResizeHandle::kBottomEdge, c.bottom}});
    EXPECT_EQ(static_cast<UIElement_ResizeHandle*>(handle)->ComputeSizingMode(), c.mode);
}

INSTANTIATE_TEST_SUITE_P(Edges, ResizeModes,
                         ::testing::Values(ResizeCase{"topRight", true, false, true, false, 3},
                                           ResizeCase{"bottomRight", true, false, false, true, 5},
                                           ResizeCase{"right", true, false, false, false, 4},
                                           ResizeCase{"leftAndRightIsRight", true, true, false, false, 4},
                                           ResizeCase{"topLeft", false, true, true, false, 1},
                                           ResizeCase{"bottomLeft", false, true, false, true, 7},
                                           ResizeCase{"left", false, true, false, false, 8},
                                           ResizeCase{"topAndBottomIsTop", false, false, true, true, 2},
                                           ResizeCase{"bottom", false, false, false, true, 6},
                                           ResizeCase{"none", false, false, false, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BasicClasses, aResizeHandleWithoutEdgesShouldStartNoResizeButStillPassThePressToTheWindow)
{
    UIElement* handle = Handle(18);
    std::vector<std::uint32_t> windowTypes;
    class Watch final : public UIElementObserver {
    public:
        explicit Watch(std::vector<std::uint32_t>& out) : m_out(out) {}
        int HandleMessage(UIMessage& m) override
        {
            m_out.push_back(m.type);
            return kUINotHandled;
        }

    private:
        std::vector<std::uint32_t>& m_out;
    } watch(windowTypes);
    handle->GetParent()->AddObserver(&watch);
    Press(handle, uiaction::kSelect);
    EXPECT_TRUE(windowing.calls.empty());
    EXPECT_NE(std::find(windowTypes.begin(), windowTypes.end(), uimsg::kInputDown), windowTypes.end());
}

TEST_F(BasicClasses, aResizeHandleShouldStopEveryMessageItReceives)
{
    UIElement* handle = Handle(18, {{UIElement_ResizeHandle::kRightEdge, true}, {UIElement_ResizeHandle::kBottomEdge, true}});
    UIMessage elsewhere;
    EXPECT_EQ(handle->HandleMessage(elsewhere), kUIHandledStop);
    Press(handle, uiaction::kSelect);
    Release(handle, uiaction::kSelect);
    EXPECT_EQ(windowing.calls, (std::vector<std::string>{"beginResize 102 5", "endResize 102"}));
}

namespace basicelementclasses_test {

ElementDesc GroupDesc()
{
    ElementDesc group = MakeDesc(0x500, 1, 0, 0, 100, 100);
    for (UIElementID id : {0x501u, 0x502u}) {
        ElementDesc option = MakeDesc(id, 14, 0, 0, 10, 10);
        for (StateID state : {7u, 11u}) {
            StateDesc s;
            s.stateId = state;
            option.AddState(s);
        }
        group.AddChild(option);
    }
    return group;
}

} // namespace basicelementclasses_test

using namespace basicelementclasses_test;

TEST_F(BasicClasses, aSelectionGroupShouldMoveItsSelectionAndStopAReclick)
{
    ElementDesc desc = GroupDesc();
    PropertyValue initial(UIElement_RadioGroup::kInitialSelection);
    initial.SetInlineWord(0x501);
    desc.properties.Set(initial);
    auto* group = static_cast<UIElement_RadioGroup*>(world.Build(desc));
    UIElement* first = group->FindChild(0x501);
    UIElement* second = group->FindChild(0x502);
    EXPECT_EQ(group->GetSelectedId(), 0x501u);
    EXPECT_EQ(first->GetState(), 7u);

    UIMessage click;
    click.type = uimsg::kSelect;
    click.target = second;
    click.targetId = 0x502;
    group->HandleMessage(click);
    EXPECT_EQ(group->GetSelectedId(), 0x502u);
    EXPECT_EQ(first->GetState(), 11u);
    EXPECT_EQ(second->GetState(), 7u);

    UIMessage again = click;
    EXPECT_EQ(group->HandleMessage(again), kUIHandledStop);
    ASSERT_TRUE(group->SetBoolProperty(UIElement_RadioGroup::kReclickPassesOn, true));
    UIMessage third = click;
    EXPECT_NE(group->HandleMessage(third), kUIHandledStop);
}

TEST_F(BasicClasses, anInitialSelectionNoDescendantHasShouldStillBeStored)
{
    ElementDesc desc = GroupDesc();
    PropertyValue initial(UIElement_RadioGroup::kInitialSelection);
    initial.SetInlineWord(0x999);
    desc.properties.Set(initial);
    auto* group = static_cast<UIElement_RadioGroup*>(world.Build(desc));
    EXPECT_EQ(group->GetSelectedId(), 0x999u);
    EXPECT_EQ(group->FindChild(0x501)->GetState(), 0u);
}
