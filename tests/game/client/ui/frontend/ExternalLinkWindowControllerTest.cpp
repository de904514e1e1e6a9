/*
 * Checks the controller that opens a web link with an access token. A link needs a request, the
 * player's confirmation and a token, and the last two may come in either order. The fake ports
 * record dialogs and script calls, while the opener only collects the addresses it is given. Most
 * tests call the controller's handlers directly; the final one sends the same events as notices.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/frontend/ExternalLinkWindowController.h"
#include "platform/shellopen/ShellOpen.h"
#include "../../../../engine/client/ui/uidialog/ClosedDialogProperties.h"

namespace externallink_test {

class FakeLinkPorts final : public ExternalLinkPorts {
public:
    bool IsWebLinkAvailable() override { return available; }
    bool ShowsInformationInstead() override { return information; }
    std::uint32_t ShowDialog(std::uint32_t type, PropertyID, std::uint32_t) override
    {
        dialogs.push_back(type);
        // Numbers count up from 1, so each dialog can be told apart and a test can answer exactly
        // the one the controller waits for.
        return ++lastRequest;
    }
    // The base is read anew on each call, which lets a test change it between requests.
    RefString GetLinkBase() override { return RefString(base.c_str()); }
    void CallWindowScript(bool reload) override { scripts.push_back(reload); }
    bool IsFullScreen() override { return false; }
    void MinimizeWindow() override {}

    bool available = true;
    bool information = false;
    std::string base = "https://store.example.org/link";
    std::vector<std::uint32_t> dialogs;
    std::vector<bool> scripts;
    std::uint32_t lastRequest = 0;
};

class ExternalLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        MasterProperty::Get()->AddDefinition(
            proptest::MakeDefinition(ExternalLinkWindowController::kConfirmedProperty, PropertyType::Bool));
        // The opener is a global pointer to a fixture member. TearDown resets it before the
        // members are destroyed, so it is not left dangling.
        platform::SetExternalUrlOpener(&opener);
    }
    void TearDown() override { platform::SetExternalUrlOpener(nullptr); }
    PropertyCollection Answer(bool yes)
    {
        PropertyCollection result;
        PropertyValue value(ExternalLinkWindowController::kConfirmedProperty);
        value.SetBool(yes);
        result.Set(value);
        return result;
    }

    NoticeTestSources sources;
    proptest::PropertyTestWorld world;
    platform::NullExternalUrlOpener opener;
    FakeLinkPorts ports;
    UIMainFramework host;
    // Declared last, so it is built after the notice sources, the host and the ports it refers to,
    // and destroyed before them.
    ExternalLinkWindowController controller{&host, ports};
};

} // namespace externallink_test

using namespace externallink_test;

TEST_F(ExternalLink, aTokenBeforeTheAnswerShouldBeKeptAndUsedEscapedAtConfirmation)
{
    controller.RecvNotice_10000390(nullptr);
    // A second request while the dialog is still open must not show another one.
    controller.RecvNotice_10000390(nullptr);
    EXPECT_EQ(ports.dialogs, std::vector<std::uint32_t>{2});
    // The space and the ampersand have to be escaped as %20 and %26; a bare ampersand would end
    // the token's value in the query and start a new parameter.
    controller.OnTokenReceived(RefString("a b&c"));
    EXPECT_TRUE(opener.opened.empty());
    controller.OnDialogResult(controller.GetDialogRequest(), Answer(true));
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], "https://store.example.org/link?access_token=a%20b%26c");
    // The token serves one opening and is then forgotten.
    EXPECT_FALSE(controller.HasToken());
}

TEST_F(ExternalLink, aTokenAfterConfirmationShouldOpenAtOnceAndADeclineShouldDropIt)
{
    controller.RecvNotice_10000390(nullptr);
    controller.OnDialogResult(controller.GetDialogRequest(), Answer(true));
    EXPECT_TRUE(controller.IsConfirmed());
    // The confirmation is already there, so the arriving token opens the link without another
    // answer.
    controller.OnTokenReceived(RefString("t1"));
    EXPECT_EQ(opener.opened.size(), 1u);

    // The second round starts from a fresh request. Declining drops the waiting token, and the
    // count stays at the one link opened before.
    controller.RecvNotice_10000390(nullptr);
    controller.OnTokenReceived(RefString("t2"));
    controller.OnDialogResult(controller.GetDialogRequest(), Answer(false));
    EXPECT_FALSE(controller.HasToken());
    EXPECT_EQ(opener.opened.size(), 1u);
}

TEST_F(ExternalLink, aLinkBaseThatIsNotHttpsShouldBeRefusedWithTheInformationDialog)
{
    // None of these begins with https. The same controller runs through all three, so each round
    // also shows that a refusal leaves it able to take the next request.
    for (const char* base : {"http://store.example.org/link", "file:///home/user/.bashrc", "calc.exe"}) {
        ports.base = base;
        controller.RecvNotice_10000390(nullptr);
        controller.OnTokenReceived(RefString("secret"));
        controller.OnDialogResult(controller.GetDialogRequest(), Answer(true));
        // The last dialog shown is compared, since each round begins with the confirmation dialog.
        EXPECT_EQ(ports.dialogs.back(), ExternalLinkWindowController::kInformationType) << base;
    }
    EXPECT_TRUE(opener.opened.empty());
}

TEST_F(ExternalLink, suspensionsShouldPauseTheOpenWindowAndAnotherWindowsCloseBeIgnored)
{
    controller.SetState(true);
    controller.RecvNotice_000000CD();
    EXPECT_EQ(controller.GetMode(), ExternalLinkWindowController::kSuspendedA);
    controller.RecvNotice_100004F3();
    EXPECT_EQ(controller.GetMode(), ExternalLinkWindowController::kOpen);
    // The whole pause and return makes a single script call, with reload set.
    EXPECT_EQ(ports.scripts, std::vector<bool>{true});
    // A nonzero first argument belongs to another window and leaves this one shown; 0 closes it.
    controller.RecvNotice_1000004D(0x10000001, 0);
    EXPECT_TRUE(controller.IsShown());
    controller.RecvNotice_1000004D(0, 0);
    EXPECT_EQ(controller.GetMode(), ExternalLinkWindowController::kClosed);
}

// The request, the token and the player's answer arrive as the game's and the dialog queue's
// notices, not as calls.
TEST_F(ExternalLink, theGamesNoticesAndTheDialogQueuesAnswerShouldOpenTheLink)
{
    ECM_Game104::SendNotice_10000390(nullptr);
    ASSERT_EQ(ports.dialogs, std::vector<std::uint32_t>{ExternalLinkWindowController::kConfirmationType});
    RefString token("t1");
    ECM_Game104::SendNotice_100004ED(&token);
    // The token is already waiting and the answer is yes, so only the wrong request number keeps
    // the link from opening.
    ECM_Client::SendNotice_00000015(controller.GetDialogRequest() + 1, uitest::ClosedDialog(1).Properties()); // another window's dialog
    EXPECT_TRUE(opener.opened.empty());
    ECM_Client::SendNotice_00000015(controller.GetDialogRequest(), uitest::ClosedDialog(1).Properties());
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], "https://store.example.org/link?access_token=t1");

    ECM_Game104::SendNotice_10000390(nullptr);
    ECM_Game104::SendNotice_100004ED(&token);
    // The request number is read again because the second request opened a new dialog. The answer
    // 0 counts as a refusal and discards the token.
    ECM_Client::SendNotice_00000015(controller.GetDialogRequest(), uitest::ClosedDialog(0).Properties());
    EXPECT_FALSE(controller.HasToken());
    EXPECT_EQ(opener.opened.size(), 1u);
}
