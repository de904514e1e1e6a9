/*
 * Runs gmCharacterMenuHandler against a host that builds its elements by hand and a services
 * object that records what the menu asks of the game. Notices go in through the ECM_ senders and
 * clicks through HandleMessage; results are read back from element visibility, the recorded
 * scripts and a count of name reads. The services are reached through one global pointer, so the
 * object has to be installed before a test relies on its answers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "../../../../../support/gameui/GameUITestKit.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/roots/gameplay/GamePlayUIServices.h"
#include "game/client/ui/roots/gameplay/commands/gmCharacterMenuHandler.h"

using namespace uitest;

namespace charactermenu_test {

class MenuHost : public UIMainFramework {
public:
    explicit MenuHost(UIWorld& world) : m_world(world) {}
    // The layout key is ignored: the host builds a root under the requested id with five children
    // whose ids the handler declares, and Child() finds them again by id.
    UIElement* CreateElementFromMappedLayout(std::uint32_t, UIElementID id) override
    {
        UIElement* root = m_world.Build(MakeDesc(id, 14, 0, 0, 100, 100));
        for (UIElementID child :
             {gmCharacterMenuHandler::kMenuButton, gmCharacterMenuHandler::kScriptButton,
              gmCharacterMenuHandler::kPlainA, gmCharacterMenuHandler::kPlainB, gmCharacterMenuHandler::kName})
            m_world.Build(MakeDesc(child, 14, 0, 0, 10, 10), root);
        return root;
    }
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
    bool PlayerName(RefWString& out) override
    {
        // The count is the evidence of a rewritten name line, since the text itself is not
        // compared.
        ++nameReads;
        out = RefWString(u"Tester");
        return true;
    }
    int nameReads = 0;
    void RunScript(std::uint32_t function, std::int32_t) override { scripts.push_back(function); }
    bool flagged = false;
    std::vector<std::uint32_t> scripts;
};

class CharacterMenu : public ::testing::Test {
protected:
    // The menu member is built before this body runs and destroyed after the destructor's body, so
    // its construction and destruction happen while this fixture's services are not installed.
    CharacterMenu() { SetGamePlayUIServices(&services); }
    ~CharacterMenu() override { SetGamePlayUIServices(nullptr); }
    UIElement* Child(UIElementID id) { return menu.GetRoot()->FindDescendant(id); }

    NoticeTestSources sources;
    UIWorld world;
    MenuHost host{world};
    MenuServices services;
    // Declared last so that it is destroyed first, while the host and world it uses still exist.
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
    ECM_Game06::SendNotice_1000004D(0x12345, 0);
    EXPECT_TRUE(menu.GetRoot()->IsVisible());
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_FALSE(menu.GetRoot()->IsVisible());
    // Opened again so that the click has something to close; otherwise the last check would pass
    // on the menu that the zero id just shut.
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
    EXPECT_EQ(services.scripts, std::vector<std::uint32_t>{gmCharacterMenuHandler::kScript});
}

// A rename (the player's property 852) writes the name line again; before the login nothing
// listens, and a menu gone listens no more.
TEST(CharacterMenuName, aRenameOfThePlayerWritesTheNameLineAgain)
{
    NoticeTestSources sources;
    UIWorld world;
    gameuitest::GameUIEntityWorld entities;
    // rename stores a StringInfo under this property, so the definition is added when the shared
    // table has none; one that is already there is kept.
    if (MasterProperty* table = MasterProperty::Get();
        table != nullptr && table->FindDefinition(gmCharacterMenuHandler::kNameProperty) == nullptr)
        table->AddDefinition(proptest::MakeDefinition(gmCharacterMenuHandler::kNameProperty, PropertyType::StringInfo));
    MenuHost host{world};
    MenuServices services;
    SetGamePlayUIServices(&services);
    WorldEntity* player = entities.Make(0x0200000000000001ull);
    entities.SetLocalPlayer(player);
    const auto rename = [&](const char16_t* name) {
        StringInfo text;
        text.SetLiteral(RefWString(name), false);
        PropertyValue value(gmCharacterMenuHandler::kNameProperty);
        // A failed ASSERT returns from this lambda and not from the test, so the lines after a
        // rename still run.
        ASSERT_TRUE(value.SetStringInfo(text));
        EntityProperties::Set(player, value);
    };
    {
        gmCharacterMenuHandler menu{&host};
        rename(u"Before");
        EXPECT_EQ(services.nameReads, 0) << "the menu listened before the login";
        ECM_Session::SendNotice_LoginFinished();
        // The login may read the name itself, so the rename is measured against the count taken
        // here; any increase passes.
        const int atLogin = services.nameReads;
        rename(u"Renamed");
        EXPECT_GT(services.nameReads, atLogin) << "a rename left the name line as it was";
    }
    const int gone = services.nameReads;
    rename(u"Later");
    EXPECT_EQ(services.nameReads, gone);
    // The services object is a local, so the global pointer is cleared before it goes out of
    // scope.
    SetGamePlayUIServices(nullptr);
}
