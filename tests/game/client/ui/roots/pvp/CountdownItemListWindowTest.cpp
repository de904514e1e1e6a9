// The countdown item list window: only the first window sets itself up and only it clears the
// window pointer; the close notice and button close it; its action buttons wait for a selection;
// an empty entry list closes it; the refresh button asks the scripts.
#include <gtest/gtest.h>

#include <vector>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/roots/pvp/CountdownItemListWindow.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "support/gameui/GameUITestKit.h"

namespace countdownlist_test {

using C = CountdownItemListWindow;

// Builds the window only for the expected layout key and id, and counts builds and releases so
// that a test can tell whether a window asked for its layout at all.
class ListHost final : public UIMainFramework {
public:
    explicit ListHost(uitest::UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        // Any other request gets null and is not counted as made.
        if (layoutKey != C::kLayoutKey || id != C::kWindow) return nullptr;
        ++made;
        ElementDesc root = uitest::MakeDesc(id, 14, 0, 0, 300, 200);
        root.AddChild(uitest::MakeDesc(C::kList, C::kListClass, 0, 20, 300, 140));
        for (UIElementID button : {C::kClose, C::kRefresh, C::kUse, C::kUseAlternative})
            root.AddChild(uitest::MakeDesc(button, 9, 0, 170, 40, 20));
        root.AddChild(uitest::MakeDesc(C::kCountText, 16, 0, 0, 100, 20));
        return m_world.Build(root);
    }
    int DestroyElement(UIElement*& slot) override
    {
        ++released;
        slot = nullptr;
        return 0;
    }
    int made = 0, released = 0;

private:
    uitest::UIWorld& m_world;
};

// Installs itself as the list's scripts for its own lifetime and counts each request, so a test
// can tell a click that got through from one that was ignored.
struct ListScripts final : CountdownListScripts {
    ListScripts() { CountdownListScripts::Set(this); }
    ~ListScripts() override { CountdownListScripts::Set(nullptr); }
    void Refresh() override { ++refreshes; }
    void UseEntry(const PropertyValue&) override { ++uses; }
    void UseEntryAlternative(const PropertyValue&) override { ++alternatives; }
    std::uint32_t MaximumEntries() override { return 10; }
    int refreshes = 0, uses = 0, alternatives = 0;
};

class CountdownLists : public ::testing::Test {
protected:
    // The factories have to be registered before a window is made, since the host builds the list
    // and buttons through this world.
    CountdownLists() { RegisterGameUIFactories(&ui.World().Manager()); }
    // The message carries only the button's id and no element pointer, so the window has to
    // recognise its buttons by id.
    static void Click(C& window, UIElementID id)
    {
        UIMessage message;
        message.type = 53;
        message.targetId = id;
        window.HandleMessage(message);
    }
    NoticeTestSources sources;
    gameuitest::GameUIElementWorld ui;
    ListHost host{ui.World()};
    ListScripts scripts;
};

} // namespace countdownlist_test

using namespace countdownlist_test;

TEST_F(CountdownLists, onlyTheFirstWindowSetsItselfUpAndOnlyItClearsThePointer)
{
    auto first = std::make_unique<C>(&host);
    EXPECT_EQ(C::GetInstance(), first.get());
    ASSERT_NE(first->GetWindow(), nullptr);
    EXPECT_NE(first->GetList(), nullptr);
    EXPECT_FALSE(first->GetWindow()->IsVisible());
    {
        // Made while the first window lives. The count of layouts stays at 1, so the second does
        // not even ask the host for one.
        C second(&host);
        EXPECT_EQ(second.GetWindow(), nullptr) << "a second window stays empty";
        EXPECT_EQ(host.made, 1);
    }
    EXPECT_EQ(C::GetInstance(), first.get()) << "the inert window does not clear the first's pointer";
    first.reset();
    EXPECT_EQ(C::GetInstance(), nullptr);
    // One release for the one layout made: the second window had nothing to give back.
    EXPECT_EQ(host.released, 1);
}

TEST_F(CountdownLists, itClosesByNoticeAndButtonAndItsActionsWaitForASelection)
{
    C window(&host);
    UIElement* use = window.GetWindow()->FindDescendant(C::kUse);
    ASSERT_NE(use, nullptr);
    EXPECT_TRUE(IsElementDisabled(use)) << "nothing is selected";

    window.SetState(true);
    EXPECT_TRUE(window.GetWindow()->IsVisible());
    // The notice names the window to close, so one that carries another id has to be ignored.
    ECM_Game06::SendNotice_1000004D(0x10000001, 0);
    EXPECT_TRUE(window.IsActive()) << "another window's id";
    ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(C::kWindow), 0);
    EXPECT_FALSE(window.IsActive());
    window.SetState(true);
    Click(window, C::kClose);
    EXPECT_FALSE(window.GetWindow()->IsVisible());

    // Refreshing needs neither a selection nor an open window: the window was closed just above.
    Click(window, C::kRefresh);
    EXPECT_EQ(scripts.refreshes, 1);
    // Sent straight to the window, past the disabled button, so the window itself must check for a
    // selection.
    Click(window, C::kUse);
    Click(window, C::kUseAlternative);
    EXPECT_EQ(scripts.uses + scripts.alternatives, 0) << "no selection, no action";

    // Entries that make no list entry leave the list empty, which closes the window.
    window.SetState(true);
    // A default value holds no entries at all.
    window.OnEntries(PropertyValue());
    EXPECT_FALSE(window.IsActive());
}
