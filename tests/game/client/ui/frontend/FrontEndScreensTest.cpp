/*
 * These tests drive the start-up screens by hand and check which screen they ask for next. A
 * recording data service registers itself as the global FrontEndData, the screens reach it through
 * that global, and their requests land in its vector in the order made. Tests that use it declare
 * it ahead of the screen, so the screen is destroyed first and can still unregister its listeners.
 * Messages, update kinds and progress reports are passed straight to the screens, with no window
 * or layout behind them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/client/datfile/ResourcePreloader.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/frontend/ExitScreen.h"
#include "game/client/ui/blocks/services/FrontEndData.h"
#include "game/client/ui/frontend/FrontEndScreens.h"
#include "game/client/ui/frontend/LogonScreen.h"
#include "game/client/ui/frontend/NoticeScreen.h"
#include "game/client/ui/frontend/TitleScreen.h"
#include "game/client/ui/frontend/WorldEntryScreen.h"
#include "game/client/ui/frontend/gmLoadScreenUI.h"

namespace frontendscreens_test {

// Records what the screens ask of the program and answers from its fields.
class RecordingFrontEnd final : public FrontEndData {
public:
    // Construction installs the object as the global service and destruction sets that global back
    // to null. Two recorders must therefore not overlap: the second would replace the first, and
    // the end of either would leave the screens with none.
    RecordingFrontEnd() { SetFrontEndData(this); }
    ~RecordingFrontEnd() override { SetFrontEndData(nullptr); }

    std::vector<FrontEndCharacter> GetCharacterList() override { return characters; }
    // Hands the name over and leaves an empty one behind, so a second call gets nothing. The
    // character list cases rely on this to show that the name acts once.
    RefString TakeStartupCharacterName() override
    {
        RefString taken = startupName;
        startupName = RefString();
        return taken;
    }
    // Returns a raw pointer while the vector keeps ownership. The pointer stays valid when the
    // vector grows, because only the unique_ptr moves and not the preloader, and the test can
    // still inspect it after the screen is done.
    ResourcePreloader* CreateResourcePreloader() override
    {
        if (!makePreloaders) return nullptr;
        preloaders.push_back(std::make_unique<ResourcePreloader>());
        return preloaders.back().get();
    }
    double Now() override { return now; }
    void RequestQuit() override { ++quits; }
    FrontEndError Connect() override
    {
        ++connects;
        // Captured during the call, because a check after construction could not tell whether the
        // listener was added before or after the connection started.
        listenedAtConnect = progress != nullptr;
        return connectOutcome;
    }
    void AddLogonProgressListener(LogonProgressListener* listener) override { progress = listener; }
    // Clears the slot only for the listener that holds it, so removing some other listener does
    // not hide a missing removal.
    void RemoveLogonProgressListener(LogonProgressListener* listener) override
    {
        if (progress == listener) progress = nullptr;
    }
    void AddDownloadProgressListener(DownloadProgressListener* listener) override
    {
        download = listener;
        // Counts additions as well as keeping the pointer: adding the same listener twice would
        // leave the pointer unchanged and go unnoticed.
        ++downloadAdds;
    }
    void RemoveDownloadProgressListener(DownloadProgressListener* listener) override
    {
        if (download == listener) download = nullptr;
    }
    // Keeps the screen id and drops the text, so these tests cannot tell whether a request carried
    // a message.
    void RequestScreen(std::uint32_t screen, const StringInfo*) override { requests.push_back(screen); }

    std::vector<FrontEndCharacter> characters;
    RefString startupName;
    bool makePreloaders = false;
    std::vector<std::unique_ptr<ResourcePreloader>> preloaders;
    // Starts away from zero so that a recorded start time of 10.0 differs from the 0.0 of a load
    // screen that has not started.
    double now = 10.0;
    int quits = 0;
    int connects = 0;
    FrontEndError connectOutcome;
    LogonProgressListener* progress = nullptr;
    bool listenedAtConnect = false;
    DownloadProgressListener* download = nullptr;
    int downloadAdds = 0;
    std::vector<std::uint32_t> requests;
};

// The two flags decide whether a name match counts: a deleted entry is passed over, and a pending
// one leads to a different screen.
FrontEndCharacter ListEntry(InstanceID id, const char16_t* name, bool deleted, bool pending)
{
    FrontEndCharacter entry;
    entry.id = id;
    entry.name = name;
    entry.deleted = deleted;
    entry.pendingCreation = pending;
    return entry;
}

// Fills in the type and the target id and leaves the target pointer at its default, which is
// enough for screens that compare ids.
UIMessage MessageFrom(std::uint32_t type, UIElementID id)
{
    UIMessage message;
    message.type = type;
    message.targetId = id;
    return message;
}

} // namespace frontendscreens_test

using namespace frontendscreens_test;

TEST(FrontEndScreens, theFrontEndShouldMakeItsSixScreensAndNoOther)
{
    for (std::uint32_t screen : {0x1000000Eu, 0x10000008u, 0x10000001u, 0x1000000Fu, 0x10000004u, 0x10000011u})
        EXPECT_NE(FindFrontEndScreenFactory(screen), nullptr) << std::hex << screen;
    // Ids can be requested without having a factory here: the logon screen asks for 0x1000000D in
    // the cases below, yet this lookup returns null for it.
    EXPECT_EQ(FindFrontEndScreenFactory(0x1000000D), nullptr);
    EXPECT_EQ(FindFrontEndScreenFactory(0x10000010), nullptr);
}

TEST(FrontEndScreens, theLoadScreenShouldCloseAtOnceWithoutAPreloaderAndIgnoreOtherUpdateKinds)
{
    RecordingFrontEnd data;
    gmLoadScreenUI screen;
    // Kind 6 is not the load screen's update kind, so the start time stays 0.0 and nothing is
    // requested.
    screen.OnUpdateRequest(6, 0);
    EXPECT_EQ(screen.GetStartTime(), 0.0);
    EXPECT_TRUE(data.requests.empty());
    // The first matching update takes the start time from Now(), 10.0, and asks for a preloader.
    // The recorder returns null by default, so the next screen is requested within the same call.
    screen.OnUpdateRequest(gmLoadScreenUI::kUpdateKind, 0);
    EXPECT_EQ(screen.GetStartTime(), 10.0);
    EXPECT_EQ(data.requests, std::vector<std::uint32_t>{0x10000005});
    // Loading started once: a later update neither restarts it nor asks again without a preloader.
    data.now = 11.0;
    screen.OnUpdateRequest(gmLoadScreenUI::kUpdateKind, 0);
    EXPECT_EQ(screen.GetStartTime(), 10.0);
    EXPECT_EQ(data.requests.size(), 1u);
}

TEST(FrontEndScreens, theLoadScreenShouldDriveItsPreloaderUntilItIsDoneAndThenAskForTheCharacterScreen)
{
    RecordingFrontEnd data;
    data.makePreloaders = true;
    gmLoadScreenUI screen;
    // Stops at the first request. The limit of 20 makes a preloader that never finishes fail the
    // checks below instead of hanging the run.
    for (int update = 0; update < 20 && data.requests.empty(); ++update)
        screen.OnUpdateRequest(gmLoadScreenUI::kUpdateKind, 0);
    // Several updates must share one preloader. This is an ASSERT because the following lines
    // index the first element.
    ASSERT_EQ(data.preloaders.size(), 1u);
    EXPECT_TRUE(data.preloaders[0]->IsFinished());
    EXPECT_EQ(data.preloaders[0]->Progress(), 1.0f);
    ASSERT_FALSE(data.requests.empty());
    EXPECT_EQ(data.requests.back(), 0x10000005u);
}

TEST(FrontEndScreens, theTitleNoticeAndExitScreensShouldActOnlyOnTheirOwnMessage)
{
    RecordingFrontEnd data;
    {
        TitleScreen title;
        // One message has the right type with a foreign target, the other the right target with a
        // foreign type. Both must be ignored, which proves that the screen tests the two fields
        // together.
        UIMessage other = MessageFrom(TitleScreen::kFinishedMessage, 0x10000DCC);
        UIMessage wrongType = MessageFrom(53, TitleScreen::kRoot);
        title.HandleMessage(other);
        title.HandleMessage(wrongType);
        EXPECT_TRUE(data.requests.empty());
        UIMessage finished = MessageFrom(TitleScreen::kFinishedMessage, TitleScreen::kRoot);
        title.HandleMessage(finished);
        EXPECT_EQ(data.requests, std::vector<std::uint32_t>{0x10000008});
    }
    // The recorder outlives the title screen, so its request is dropped here to let the notice
    // screen's be compared as a whole list.
    data.requests.clear();
    {
        NoticeScreen notice;
        // Without a layout the message has nowhere to go; the button still works.
        notice.OnScreenMessage(StringInfo(1));
        UIMessage elsewhere = MessageFrom(NoticeScreen::kClickMessage, 0x10000DC9);
        notice.HandleMessage(elsewhere);
        EXPECT_TRUE(data.requests.empty());
        UIMessage click = MessageFrom(NoticeScreen::kClickMessage, NoticeScreen::kButton);
        notice.HandleMessage(click);
        EXPECT_EQ(data.requests, std::vector<std::uint32_t>{0x1000000F});
    }
    {
        // The exit screen has two ways to quit, an update of the input kind and the end message
        // from its root. The counter is not reset between them, hence 1 and then 2.
        ExitScreen exit;
        exit.OnUpdateRequest(7, 0);
        EXPECT_EQ(data.quits, 0);
        exit.OnUpdateRequest(ExitScreen::kInputKind, 1234);
        EXPECT_EQ(data.quits, 1);
        UIMessage end = MessageFrom(ExitScreen::kEndMessage, ExitScreen::kRoot);
        exit.HandleMessage(end);
        EXPECT_EQ(data.quits, 2);
    }
}

TEST(FrontEndScreens, theWorldEntryScreenShouldGoBackToTheCharacterScreenWithoutAWorldInstance)
{
    RecordingFrontEnd data;
    // Construction alone makes the request; no update or message is needed when there is no world
    // instance to enter.
    WorldEntryScreen entry;
    EXPECT_EQ(data.requests, std::vector<std::uint32_t>{0x10000005});
    // The recorder does not override this getter, so the value comes from the FrontEndData base.
    EXPECT_EQ(data.GetPendingWorldInstance(), kInvalidEntityInstanceID);
    EXPECT_EQ(WorldEntryScreen::ReadWorldInstance(nullptr), kInvalidEntityInstanceID);
}

TEST(FrontEndScreens, theLogonScreenShouldStartTheLogonAndStayWhenAnErrorHasNoText)
{
    RecordingFrontEnd data;
    // Must be set before the screen is built, because the constructor already calls Connect and
    // receives this outcome.
    data.connectOutcome = FrontEndError{0x0CADD483, 0};
    LogonScreen logon;
    EXPECT_EQ(data.connects, 1);
    // No string table resolves the error: nothing happens.
    EXPECT_TRUE(data.requests.empty());
    StringInfo text;
    // With no string table to resolve the error, building the text reports false. That is why the
    // failed connection above leaves the player on the logon screen, where cancel still works.
    EXPECT_FALSE(LogonScreen::BuildErrorText({0x0321EDB4, 0}, RefWString(u"host"), 9000, text));
    UIMessage cancel = MessageFrom(LogonScreen::kClickMessage, LogonScreen::kCancelButton);
    logon.HandleMessage(cancel);
    EXPECT_EQ(data.requests, std::vector<std::uint32_t>{0x1000000F});
}

TEST(FrontEndScreens, theLogonScreenShouldHearTheConnectionFromBeforeTheLogonStartsAndTheDownloadOnceLoggedOnUntilItGoes)
{
    RecordingFrontEnd data;
    {
        LogonScreen logon;
        // Listening has to begin before Connect, or progress reported while connecting would be
        // lost.
        EXPECT_TRUE(data.listenedAtConnect);
        ASSERT_EQ(data.progress, static_cast<LogonProgressListener*>(&logon));
        EXPECT_EQ(data.download, nullptr);
        // Progress value 3 is the logged-on report. The download listener is added inside this
        // call, not at construction, as the null check above shows.
        data.progress->OnLogonProgress(3, 0x7F000001, 9000);
        EXPECT_TRUE(logon.IsDownloadListening());
        // Logged on: the data download is heard, until it is done.
        ASSERT_EQ(data.download, static_cast<DownloadProgressListener*>(&logon));
        // A repeated logged-on report while already listening must not add the listener a second
        // time, so the count stays at 1.
        data.progress->OnLogonProgress(3, 0x7F000001, 9000);
        EXPECT_EQ(data.downloadAdds, 1);
        // Download kind 3 carries the total, here 2048. Kind 4 below ends the download and makes
        // the screen remove itself as listener.
        data.download->OnDownloadProgress(3, 2048);
        EXPECT_EQ(logon.GetTotalAmount(), 2048);
        data.download->OnDownloadProgress(4, 0);
        EXPECT_EQ(data.download, nullptr);
        EXPECT_FALSE(logon.IsDownloadListening());
        // After a finished download, another logged-on report starts listening again. The scope
        // then ends with both listeners registered, so the null checks after it prove that
        // destruction removes them.
        data.progress->OnLogonProgress(3, 0x7F000001, 9000);
        EXPECT_EQ(data.download, static_cast<DownloadProgressListener*>(&logon));
    }
    EXPECT_EQ(data.progress, nullptr);
    EXPECT_EQ(data.download, nullptr) << "the screen stops listening as it goes";
}

// Adds nothing to its base. The test holds one from its first line so that it outlives the screen
// and is still there for the last send.
class LogonNoticeSource final : public GlobalNoticeSource {};

TEST(FrontEndScreens, aTextToDisplayShouldShowAsTheLogonScreensStatusWhileItShows)
{
    LogonNoticeSource notices;
    RecordingFrontEnd data;
    StringInfo text;
    text.SetLiteral(RefWString(u"The servers are busy"), false);
    {
        LogonScreen logon;
        // Taken as a baseline, so the test does not depend on how many messages the screen has
        // shown while being built.
        const std::uint32_t before = logon.GetMessagesShown();
        ECM_Text::SendNotice_00000005(0, 0, &text);
        EXPECT_EQ(logon.GetMessagesShown(), before + 1);
        ECM_Text::SendNotice_00000005(0, 0x800000, &text);
        EXPECT_EQ(logon.GetMessagesShown(), before + 2) << "whatever its flags";
        // A null text is ignored: the count stays at two above the baseline.
        ECM_Text::SendNotice_00000005(0, 0, nullptr);
        EXPECT_EQ(logon.GetMessagesShown(), before + 2);
    }
    // The screen gone, the text reaches nothing.
    ECM_Text::SendNotice_00000005(0, 0, &text);
}

TEST(FrontEndScreens, theLogonScreensBarShouldBeFullForAnEmptyDownloadAndClampedOtherwise)
{
    RecordingFrontEnd data;
    LogonScreen logon;
    // Sent before the logon and before any total is known, so the bar keeps -1.0, its value while
    // there is nothing to show.
    logon.OnDownloadProgress(5, 10);
    EXPECT_EQ(logon.GetBarFraction(), -1.0f);
    logon.OnLogonProgress(3, 0, 0);
    EXPECT_TRUE(logon.IsDownloadListening());
    // A total of 0 gives a full bar at once, which also avoids dividing by zero.
    logon.OnDownloadProgress(3, 0);
    EXPECT_EQ(logon.GetBarFraction(), 1.0f);
    logon.OnDownloadProgress(3, 100);
    // The expected half is 50 of 100: the 10 reported before the logon still counts and is added
    // to these 40.
    logon.OnDownloadProgress(5, 40);
    EXPECT_FLOAT_EQ(logon.GetBarFraction(), 0.5f);
    // Another 500 takes the amount far beyond the total of 100, and the fraction stops at 1.0.
    logon.OnDownloadProgress(5, 500);
    EXPECT_EQ(logon.GetBarFraction(), 1.0f);
    // The end of the download also brings the done amount level with the total, whatever was
    // counted before.
    logon.OnDownloadProgress(4, 0);
    EXPECT_FALSE(logon.IsDownloadListening());
    EXPECT_EQ(logon.GetDoneAmount(), logon.GetTotalAmount());
}

// Holds a start-up name and a character list as input, then the screen and the pending world
// instance expected from them.
struct CharacterListCase {
    const char* name;
    std::vector<FrontEndCharacter> characters;
    std::uint32_t screen;
    InstanceID pending;
};

class LogonCharacterList : public ::testing::TestWithParam<CharacterListCase> {};

TEST_P(LogonCharacterList, theCharacterListShouldSendThePlayerOn)
{
    RecordingFrontEnd data;
    data.characters = GetParam().characters;
    data.startupName = RefString(GetParam().name);
    LogonScreen logon;
    logon.OnCharacterListReceived();
    EXPECT_EQ(data.requests, std::vector<std::uint32_t>{GetParam().screen});
    EXPECT_EQ(data.GetPendingWorldInstance(), GetParam().pending);
    // The start-up name acts once: the next list shows the intro.
    data.requests.clear();
    // Only the case that matched a character hears a second list. The name was taken the first
    // time, so the same characters now lead to 0x1000000B.
    if (GetParam().screen == 0x1000000D) {
        logon.OnCharacterListReceived();
        EXPECT_EQ(data.requests, std::vector<std::uint32_t>{0x1000000B});
    }
}

// No start-up name leads to 0x1000000B. The name "tester" matches "+Tester", ignoring case and the
// leading plus, and makes the second entry's id the pending instance. In the third case a deleted
// entry and one with an invalid id are both passed over, so the result is as without a name. In
// the last, a match still pending creation leads to 0x10000012 and sets no pending instance.
INSTANTIATE_TEST_SUITE_P(
    FrontEndLogonLists, LogonCharacterList,
    ::testing::Values(
        CharacterListCase{
            "", {ListEntry(0x5000000000000001, u"Tester", false, false)}, 0x1000000B, kInvalidEntityInstanceID},
        CharacterListCase{"tester",
                          {ListEntry(0x5000000000000001, u"Other", false, false),
                           ListEntry(0x5000000000000002, u"+Tester", false, false)},
                          0x1000000D,
                          0x5000000000000002},
        CharacterListCase{"tester",
                          {ListEntry(0x5000000000000001, u"Tester", true, false),
                           ListEntry(kInvalidEntityInstanceID, u"tester", false, false)},
                          0x1000000B,
                          kInvalidEntityInstanceID},
        CharacterListCase{
            "tester", {ListEntry(0x5000000000000001, u"Tester", false, true)}, 0x10000012, kInvalidEntityInstanceID}));
