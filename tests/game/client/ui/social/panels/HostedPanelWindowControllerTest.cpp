// The hosted panel window: opened by the content notice only while its panel exists, by the open
// notice for its own window and closed by its close button and the close notice (0 or its own
// id); the instance pointer names the running controller and only that one empties it.
#include "game/client/ui/social/panels/HostedPanelWindowController.h"

#include <gtest/gtest.h>

#include <memory>

#include "../../../../../support/gameui/GameUITestKit.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/notice/support/NoticeTestSources.h"

namespace hosted_panel_test {

using uitest::MakeDesc;

// Provides the one layout the controller asks for: a window under the requested id with the close
// button as its child. Any other layout key gives nullptr.
class HostedRoot final : public UIMainFramework {
public:
    explicit HostedRoot(uitest::UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        if (layoutKey != HostedPanelWindowController::kLayoutKey) return nullptr;
        UIElement* window = m_world.Build(MakeDesc(id, 14, 0, 0, 300, 200));
        m_world.Build(MakeDesc(HostedPanelWindowController::kCloseButton, 14, 0, 0, 10, 10), window);
        return window;
    }
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }

private:
    uitest::UIWorld& m_world;
};

// Set by MakeTestPanel and not reset between tests, so it says something only after a controller
// was built with that maker.
UIElement* g_panelHost = nullptr;

// A plain function, since its address is what SetPanelMaker gets. It notes the window it was given
// and returns a bare handler, which the caller then owns.
std::unique_ptr<UIMessageHandler> MakeTestPanel(UIMessageHandlerBase* owner, UIElement* window)
{
    g_panelHost = window;
    return std::make_unique<UIMessageHandler>(owner);
}

class HostedWindow : public ::testing::Test {
protected:
    HostedWindow() { root.SetState(true); }
    // The maker is static and would outlive the test. Resetting it here, which happens even after
    // a failed ASSERT, lets the test without a panel rely on there being none.
    ~HostedWindow() override { HostedPanelWindowController::SetPanelMaker(nullptr); }
    bool Shown(const HostedPanelWindowController& c) const { return c.GetWindow()->IsVisible(); }
    NoticeTestSources sources;
    gameuitest::GameUIElementWorld elements;
    HostedRoot root{elements.World()};
};

// No maker is set, so the controller has no panel and ignores the content notice. The open notice
// does not depend on the panel and still shows the window.
TEST_F(HostedWindow, withoutItsPanelTheContentNoticeLeavesTheWindowClosed)
{
    HostedPanelWindowController controller(&root);
    ASSERT_NE(controller.GetWindow(), nullptr);
    EXPECT_EQ(controller.GetPanel(), nullptr);
    EXPECT_FALSE(Shown(controller)) << "closed at construction";
    ECM_Game11::SendNotice_10000058(0);
    EXPECT_FALSE(Shown(controller));
    // Its own open notice still opens it.
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(HostedPanelWindowController::kWindow), 0);
    EXPECT_TRUE(Shown(controller));
}

TEST_F(HostedWindow, theContentNoticeOpensItAndTheCloseButtonAndCloseNoticesCloseIt)
{
    // Must come before the controller is built, because the panel already has to exist right after
    // construction.
    HostedPanelWindowController::SetPanelMaker(&MakeTestPanel);
    HostedPanelWindowController controller(&root);
    ASSERT_NE(controller.GetPanel(), nullptr);
    EXPECT_EQ(g_panelHost, controller.GetWindow()) << "the panel lives in the window";
    EXPECT_EQ(controller.GetWindowId(), HostedPanelWindowController::kWindow);

    ECM_Game11::SendNotice_10000058(0);
    EXPECT_TRUE(Shown(controller));
    // A click reaches the controller as a message with the button's id; both the type and the
    // target id are filled in.
    UIMessage close;
    close.type = HostedPanelWindowController::kClickMessage;
    close.targetId = HostedPanelWindowController::kCloseButton;
    controller.HandleMessage(close);
    EXPECT_FALSE(Shown(controller));

    struct Case {
        std::int32_t window;
        bool closes;
    };
    // A foreign id leaves the window open, while 0 and the window's own id close it.
    for (const Case& c : {Case{0x10000999, false}, Case{0, true},
                          Case{static_cast<std::int32_t>(HostedPanelWindowController::kWindow), true}}) {
        // Each round opens the window again, as the round before may have closed it.
        ECM_Game11::SendNotice_10000058(0);
        ASSERT_TRUE(Shown(controller));
        ECM_Game06::SendNotice_1000004D(c.window, 0);
        EXPECT_EQ(Shown(controller), !c.closes) << std::hex << c.window;
    }
}

// A newer controller takes the pointer over from the older one, so two may exist at once.
TEST_F(HostedWindow, theInstancePointerNamesTheRunningControllerAndOnlyItEmptiesIt)
{
    EXPECT_EQ(HostedPanelWindowController::Instance(), nullptr);
    auto first = std::make_unique<HostedPanelWindowController>(&root);
    EXPECT_EQ(HostedPanelWindowController::Instance(), first.get());
    auto second = std::make_unique<HostedPanelWindowController>(&root);
    EXPECT_EQ(HostedPanelWindowController::Instance(), second.get());
    // The older one goes first, while the pointer names the newer. Its destructor must compare
    // before emptying, or the running controller could no longer be found.
    first.reset();
    EXPECT_EQ(HostedPanelWindowController::Instance(), second.get()) << "the older one leaves the newer in place";
    second.reset();
    EXPECT_EQ(HostedPanelWindowController::Instance(), nullptr);
}

} // namespace hosted_panel_test
