// The character screens over the program's ports: the selection panel made by its registered
// creator lists the account's characters from the front-end data by slot, the character screen's
// overlay makes its side panels through the program, and the file entry list asks the entry
// scripts.
#include "game/client/program/ProgramCharacterScreenPorts.h"
#include "game/client/program/ProgramCharacterSelectPorts.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "game/client/scriptglue/ids/GameScriptCallIds.h"
#include "game/client/ui/charselect/CharacterSelectPanel.h"
#include "game/client/ui/charselect/screen/CharacterScreen.h"
#include "game/client/ui/frontend/FrontEndData.h"
#include "shell/client/Client.h"
#include "support/script/ScriptStubProbe.h"

namespace programcharacterscreens_test {

class ListedAccount final : public FrontEndData {
public:
    std::vector<FrontEndCharacter> GetCharacterList() override { return characters; }
    std::vector<FrontEndCharacter> characters;
};

FrontEndCharacter Listed(InstanceID id, const char16_t* name, std::uint32_t race, std::uint32_t variant,
                         bool deleted = false)
{
    FrontEndCharacter character;
    character.id = id;
    character.name = name;
    character.selectors[0] = race;
    character.selectors[1] = variant;
    character.level = 3;
    character.deleted = deleted;
    return character;
}

class ProgramLinks final : public ExternalLinkPorts {
public:
    bool IsWebLinkAvailable() override { return false; }
    bool ShowsInformationInstead() override { return false; }
    std::uint32_t ShowDialog(std::uint32_t, PropertyID, std::uint32_t) override { return 0; }
    RefString GetLinkBase() override { return RefString(); }
    void CallWindowScript(bool) override {}
    bool IsFullScreen() override { return false; }
    void MinimizeWindow() override {}
};

// The front-end data and the ports installed as the program installs them, and put back.
class ProgramCharacterScreens : public ::testing::Test {
protected:
    void SetUp() override { SetFrontEndData(&account); }
    void TearDown() override
    {
        CharacterSelectPanel::SetProgramPorts(nullptr);
        SetCharacterScreenPorts(nullptr);
        SetFrontEndData(nullptr);
    }
    ListedAccount account;
    ProgramLinks links;
};

// Characters of one race and variant are one slot's variants; a deleted one is not listed.
TEST_F(ProgramCharacterScreens, theSelectionPanelsCreatorShouldListTheAccountsCharactersBySlot)
{
    account.characters = {Listed(0x51, u"Anna", 1, 2), Listed(0x52, u"Berit", 3, 1), Listed(0x53, u"Carl", 1, 2),
                          Listed(0x54, u"Dora", 3, 1, true)};
    ProgramCharacterSelectPorts ports;
    const std::vector<SessionCharacter> session = ports.GetSessionCharacters();
    ASSERT_EQ(session.size(), 3u);
    EXPECT_EQ(session[0].key, ProgramCharacterSelectPorts::SlotKey(1, 2));
    EXPECT_EQ(session[2].key, session[0].key);
    EXPECT_NE(session[1].key, session[0].key);
    EXPECT_EQ(session[1].level, 3);

    // Without the program's ports the creator's panel lists nothing.
    std::unique_ptr<UIMainFramework> standIn(CharacterSelectPanel::Create());
    ASSERT_NE(standIn, nullptr);
    EXPECT_TRUE(static_cast<CharacterSelectPanel&>(*standIn).GetItems().empty());
    standIn.reset();

    CharacterSelectPanel::SetProgramPorts(&ports);
    std::unique_ptr<UIMainFramework> made(CharacterSelectPanel::Create());
    ASSERT_NE(made, nullptr);
    auto& panel = static_cast<CharacterSelectPanel&>(*made);
    ASSERT_EQ(panel.GetItems().size(), 2u);
    const CharacterListItem& first = panel.GetItems()[0];
    EXPECT_TRUE(first.variantItem);
    EXPECT_EQ(first.character, 0x51u);
    EXPECT_EQ(first.shownName, u"Anna");
    EXPECT_TRUE(first.nextArrow);
    EXPECT_FALSE(first.previousArrow);
    EXPECT_EQ(panel.GetItems()[1].character, 0x52u);
    EXPECT_FALSE(panel.GetItems()[1].nextArrow);
    EXPECT_EQ(panel.GetSelected(), 0);
    // The slot's next variant is the account's second character of that race and variant.
    panel.CycleVariant(0, true);
    EXPECT_EQ(panel.GetItems()[0].character, 0x53u);
    EXPECT_EQ(ports.GetRoot(), nullptr); // the data hold no layout of the panel
    made.reset();
}

// A deletion asked for is sent only once the typed name matches; the request goes to the server
// as the panel's delete message (none is connected here, so the count of sent ones stays).
TEST_F(ProgramCharacterScreens, theSelectionPanelShouldAskForTheTypedNameBeforeItDeletes)
{
    account.characters = {Listed(0x61, u"Anna", 1, 2)};
    ProgramCharacterSelectPorts ports;
    CharacterSelectPanel::SetProgramPorts(&ports);
    std::unique_ptr<UIMainFramework> made(CharacterSelectPanel::Create());
    auto& panel = static_cast<CharacterSelectPanel&>(*made);
    ASSERT_TRUE(panel.ConfirmDelete());
    EXPECT_EQ(panel.GetPendingDelete(), 0x61u);
    panel.OnDeleteDialogResult(u"Ann");
    EXPECT_EQ(panel.GetPendingDelete(), 0x61u);
    panel.OnDeleteDialogResult(u"aNNA");
    EXPECT_EQ(panel.GetPendingDelete(), kInvalidEntityInstanceID);
    EXPECT_EQ(ports.GetDeleteRequests(), 0u);
}

TEST_F(ProgramCharacterScreens, theNameFiltersShouldRefuseAnEmptyNameOnly)
{
    ProgramCharacterSelectPorts ports;
    // Without a filter table every non-empty name passes; the rename window's check agrees.
    ProgramCharacterRenamePorts rename;
    EXPECT_EQ(rename.CheckName(u"Anna"), 0u);
    EXPECT_TRUE(ports.PassesNameFilters(u"Anna"));
}

// The screen's overlay makes the options window, the plug-in manager's window and the file entry
// list through the installed ports; with the defaults it makes none.
TEST_F(ProgramCharacterScreens, theCharacterScreensOverlayShouldMakeItsThreeSidePanelsThroughTheProgram)
{
    account.characters = {Listed(0x71, u"Anna", 1, 2)};
    ProgramCharacterScreenPorts ports(links);
    EXPECT_EQ(GetCharacterScreenPorts().OverlayPorts(), nullptr);
    SetCharacterScreenPorts(&ports);
    EXPECT_EQ(GetCharacterScreenPorts().OverlayPorts(), &ports.GetOverlayPorts());
    EXPECT_EQ(&GetCharacterScreenPorts().RenamePorts(), static_cast<CharacterRenamePorts*>(&ports.GetRenamePorts()));
    std::unique_ptr<UIMainFramework> screen(CharacterScreen::Create());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(ports.GetOverlayPorts().GetPanelsMade(), 3u);
    // Without the client object the file entry list asks the entry scripts nothing.
    EXPECT_EQ(ports.GetOverlayPorts().GetFileEntryPorts().GetEntryQueries(), 0u);
    screen.reset();
}

TEST_F(ProgramCharacterScreens, theOverlaysPanelsShouldBeTheThreeKnownOnesAndTheMusicNoneWithoutItsList)
{
    ProgramPregameOverlayPorts ports(links);
    UIMainFramework host;
    for (int which : {1, 2, 3})
        EXPECT_NE(ports.CreatePanel(which, &host), nullptr) << which;
    EXPECT_EQ(ports.CreatePanel(4, &host), nullptr);
    EXPECT_EQ(ports.CreatePanel(0, &host), nullptr);
    EXPECT_EQ(ports.GetPanelsMade(), 3u);
    EXPECT_EQ(ProgramPregameOverlayPorts::MusicFor(87), InvalidDID);
    EXPECT_EQ(ports.PlayMusic(87), 0u);
    EXPECT_EQ(&ports.LinkPorts(), static_cast<ExternalLinkPorts*>(&links));
}

// The available entries and the others come from the two entry scripts, in their order.
TEST_F(ProgramCharacterScreens, theFileEntriesShouldComeFromTheEntryScripts)
{
    ProgramFileEntryPorts ports;
    struct Case {
        bool available;
        std::uint32_t script;
    } const cases[] = {{true, game_script_calls::kInvokeScript_07C1_0002},
                       {false, game_script_calls::kInvokeScript_07C1_0003}};
    for (const Case& c : cases) {
        ScriptCallRecorder scripts;
        scripts.hasRuntime = true;
        EXPECT_TRUE(ports.GetEntries(c.available).empty());
        EXPECT_EQ(scripts.calledId, c.script) << c.available;
    }
    EXPECT_EQ(ports.GetEntryQueries(), 2u);
    EXPECT_TRUE(ports.HasClient() == (Client::Get() != nullptr));
    FileEntryData data;
    EXPECT_FALSE(ports.LoadEntry(InvalidDID, data));
}

} // namespace programcharacterscreens_test
