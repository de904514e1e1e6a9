/*
 * Drives a character menu handler with broadcast notices and hand-made click messages, then checks
 * which of its elements are visible and which scripts it ran. A fake host builds the menu's
 * elements in a test world, and fake game services supply a player flag and record script calls.
 * The handler reaches those services through a process-wide pointer that the fixture sets and
 * clears.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../../../../engine/client/ui/uielement/UITestWorld.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/root/GamePlayUIServices.h"
#include "game/client/ui/root/gmCharacterMenuHandler.h"

using namespace uitest;

namespace charactermenu_test {

class MenuHost : public UIMainFramework {
public:
    explicit MenuHost(UIWorld& world) : m_world(world) {}
    // The layout key is ignored: any request yields a root with the five children the tests look
    // up by id.
    UIElement* CreateElementFromMappedLayout(std::uint32_t, UIElementID id) override
    {
        UIElement* root = m_world.Build(MakeDesc(id, 14, 0, 0, 100, 100));
        for (UIElementID child :
             {gmCharacterMenuHandler::kMenuButton, gmCharacterMenuHandler::kScriptButton,
              gmCharacterMenuHandler::kPlainA, gmCharacterMenuHandler::kPlainB, gmCharacterMenuHandler::kName})
            m_world.Build(MakeDesc(child, 14, 0, 0, 10, 10), root);
        return root;
    }
    // Only empties the caller's slot, which is what the handler sees of a release; the element
    // itself is not deleted here.
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }

private:
    UIWorld& m_world;
};

class MenuServices : public GamePlayUIServices {
public:
    bool PlayerHasFlagTwoOrThree() override { return flagged; }
    void RunScript(std::uint32_t function, std::int32_t) override { scripts.push_back(function); }
    bool flagged = false;
    std::vector<std::uint32_t> scripts;
};

class CharacterMenu : public ::testing::Test {
protected:
    // This body runs after the members are built, so the menu is constructed before these services
    // are installed. The destructor likewise clears them before the menu is destroyed, so neither
    // step may rely on them.
    CharacterMenu() { SetGamePlayUIServices(&services); }
    ~CharacterMenu() override { SetGamePlayUIServices(nullptr); }
    UIElement* Child(UIElementID id) { return menu.GetRoot()->FindDescendant(id); }

    // Order matters: the notice sources, world and host must exist before the menu is built and
    // must outlive it.
    NoticeTestSources sources;
    UIWorld world;
    MenuHost host{world};
    MenuServices services;
    gmCharacterMenuHandler menu{&host};
};

} // namespace charactermenu_test

using namespace charactermenu_test;

TEST_F(CharacterMenu, opensForItsOwnElementAndClosesForItOrForEveryWindow)
{
    EXPECT_EQ(gmCharacterMenuHandler::GetInstance(), &menu);
    EXPECT_FALSE(menu.GetRoot()->IsVisible());
    ECM_Game06::SendNotice_10000065(gmCharacterMenuHandler::kRoot, 0);
    EXPECT_TRUE(menu.GetRoot()->IsVisible());
    // The close notice carries an element id. A foreign id such as 0x12345 leaves the menu open,
    // while 0 addresses every window.
    ECM_Game06::SendNotice_1000004D(0x12345, 0);
    EXPECT_TRUE(menu.GetRoot()->IsVisible());
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_FALSE(menu.GetRoot()->IsVisible());
    // Opened again so that the click has an open menu to close.
    ECM_Game06::SendNotice_10000065(gmCharacterMenuHandler::kRoot, 0);
    UIMessage click;
    click.type = 53;
    click.targetId = gmCharacterMenuHandler::kCloseSecond;
    menu.HandleMessage(click);
    EXPECT_FALSE(menu.GetShownByte());
}

TEST_F(CharacterMenu, theMenuButtonNeedsFlagTwoOrThreeAndTheScriptModeSwapsTheButtons)
{
    ECM_Session::SendNotice_LoginFinished();
    EXPECT_FALSE(Child(gmCharacterMenuHandler::kMenuButton)->IsVisible());
    services.flagged = true;
    // The flag is read when the login notice arrives, so changing it takes effect only with
    // another notice.
    ECM_Session::SendNotice_LoginFinished();
    EXPECT_TRUE(Child(gmCharacterMenuHandler::kMenuButton)->IsVisible());

    ECM_Game10::SendNotice_1000048F(true);
    EXPECT_TRUE(Child(gmCharacterMenuHandler::kScriptButton)->IsVisible());
    EXPECT_FALSE(Child(gmCharacterMenuHandler::kPlainA)->IsVisible());
    ECM_Game10::SendNotice_1000048F(false);
    EXPECT_FALSE(Child(gmCharacterMenuHandler::kScriptButton)->IsVisible());
    EXPECT_TRUE(Child(gmCharacterMenuHandler::kPlainB)->IsVisible());

    UIMessage click;
    click.type = 53;
    click.targetId = gmCharacterMenuHandler::kScriptButton;
    menu.HandleMessage(click);
    // Comparing the whole list also shows that the click ran the script exactly once.
    EXPECT_EQ(services.scripts, std::vector<std::uint32_t>{gmCharacterMenuHandler::kScript});
}
