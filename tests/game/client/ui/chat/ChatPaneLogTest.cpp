/*
 * Checks writing chat lines to files, first through ChatPaneLog itself and then through the
 * commands of a ChatTabSet. Each test works in a temporary home, with fixed texts in place of the
 * string table and a list that collects the notices meant for the pane. A log opens its file with
 * a header, appends lines until it is stopped, and reports each outcome on a notice or failure
 * channel. Saving writes a separate file in one go and does not start a log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/time/CalendarTime.h"
#include "game/client/ui/chat/ChatPaneLog.h"
#include "game/client/ui/chat/ChatTabSet.h"
#include "game/client/ui/chat/ChatWindowManager.h"
#include "platform/crt/Utf16.h"
#include "shell/prefs/UserDataFolder.h"
#include "support/TempHome.h"

namespace chat_pane_log_test {

using chatui::ChatChannelMask;
using chatui::ChatPaneLog;

std::string Narrow(const std::u16string& text) { return platform::Utf16ToUtf8Lossy(text); }

// Plain texts in place of the string table's: "<name>_<date>_<n>.txt".
chatui::ChatLogTexts PlainTexts()
{
    chatui::ChatLogTexts texts;
    // Month and day are not padded, so month 3 and day 7 end in "-3-7". DateOf builds the same
    // form, and the two must change together.
    texts.date = [](std::int32_t month, std::int32_t day, std::int32_t year) {
        return platform::Utf8ToUtf16Lossy(std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day));
    };
    texts.fileName = [](const std::u16string& name, const std::u16string& date, std::uint32_t n) {
        // The number is part of the name, so each sequence number tried gives a different file.
        return name + u"_" + date + u"_" + platform::Utf8ToUtf16Lossy(std::to_string(n)) + u".txt";
    };
    texts.logHeader = [](const std::u16string& name, std::int32_t) { return u"Log of " + name; };
    texts.saveHeader = [](const std::u16string& name, std::int32_t) { return u"Saved " + name; };
    texts.started = [](const std::u16string& name, const std::u16string& path) { return u"logging " + name + u" to " + path; };
    texts.stopped = [](const std::u16string& name, const std::u16string&) { return u"stopped " + name; };
    texts.saved = [](const std::u16string& name, const std::u16string&) { return u"saved " + name; };
    texts.cannotMake = [] { return std::u16string(u"no file"); };
    texts.defaultName = [] { return std::u16string(u"Chat"); };
    return texts;
}

// Collects notices in the order they arrive. The function from Sink points back at this object, so
// the object must stay in place for as long as that function may be called.
struct Notices {
    std::vector<std::pair<ChatChannelMask, std::u16string>> seen;
    ChatPaneLog::Notice Sink()
    {
        return [this](ChatChannelMask channel, const std::u16string& text) { seen.emplace_back(channel, text); };
    }
};

class ChatPaneLogFiles : public testsupport::TempHomeTest {
protected:
    std::string Folder() const { return GetUserDataFolder(); }
    std::string DateOf(std::int32_t time) const
    {
        TimeFields fields;
        LocalTimeFieldsAt(time, &fields);
        // The year counts from 1900 and the month from 0, so fields of 100 and 0 give "2000-1".
        // The time is taken as local time, as the names under test expect.
        return std::to_string(fields.year + 1900) + "-" + std::to_string(fields.month + 1) + "-" +
               std::to_string(fields.dayOfMonth);
    }
    // Read once per test, so the file name and the expected date agree even if midnight passes in
    // between.
    const std::int32_t now = GetTime32();
};

TEST_F(ChatPaneLogFiles, loggingWritesTheHeaderAndEveryLineAsUtf8WithCrLfUnderTheUserDataFolder)
{
    ChatPaneLog log(Folder(), PlainTexts());
    Notices notices;
    log.StartLogging(u"Main", now, notices.Sink());
    ASSERT_TRUE(log.IsLogging());
    EXPECT_EQ(Narrow(log.Path()), Folder() + "/Main_" + DateOf(now) + "_1.txt");
    ASSERT_EQ(notices.seen.size(), 1u);
    EXPECT_EQ(notices.seen[0].first, chatui::kLogNoticeChannel);
    log.WriteLogLine(u"Guide: gr\u00fc\u00dfe");
    log.WriteLogLine(u"second");
    // The literal is split after \x9F because a hex escape takes every hex digit that follows, and
    // the "e" would be read as part of it.
    EXPECT_EQ(m_home.ReadFile(Narrow(log.Path())).value_or(""), "Log of Main\r\nGuide: gr\xC3\xBC\xC3\x9F" "e\r\nsecond\r\n");

    // A second start only repeats where it logs; stopping ends the appends.
    const std::u16string path = log.Path();
    log.StartLogging(u"Main", now, notices.Sink());
    EXPECT_EQ(log.Path(), path);
    ASSERT_EQ(notices.seen.size(), 2u);
    EXPECT_EQ(notices.seen[1].second, u"logging Main to " + path);
    log.StopLogging(u"Main", notices.Sink());
    EXPECT_FALSE(log.IsLogging());
    log.WriteLogLine(u"after");
    EXPECT_EQ(m_home.ReadFile(Narrow(path)).value_or("").find("after"), std::string::npos);
    EXPECT_EQ(notices.seen.back().second, u"stopped Main");
    // Stopping a log that does not run says nothing.
    log.StopLogging(u"Main", notices.Sink());
    // Start, repeated start and one stop make three; the second stop added none.
    EXPECT_EQ(notices.seen.size(), 3u);
}

TEST_F(ChatPaneLogFiles, takesTheFirstFreeSequenceNumberAndTheDefaultNameForAnEmptyOne)
{
    const std::string date = DateOf(now);
    // Occupies numbers 1 to 3, so 4 is the first free one. The path is written from the temporary
    // root and must lead to the same place as Folder().
    for (int n = 1; n <= 3; ++n)
        ASSERT_TRUE(m_home.WriteFile("home/.local/share/Qorin/Chat_" + date + "_" + std::to_string(n) + ".txt", "x"));
    ChatPaneLog log(Folder(), PlainTexts());
    EXPECT_EQ(Narrow(log.MakeLogFileName(u"", now)), Folder() + "/Chat_" + date + "_4.txt");
}

TEST_F(ChatPaneLogFiles, namesFromOutsideStayOneFileInsideTheFolder)
{
    ChatPaneLog log(Folder(), PlainTexts());
    const std::string date = DateOf(now);
    struct Case {
        const char16_t* name;
        std::string file;
    };
    // Dots count as unsafe in a name, as do both kinds of slash and the colon. The last name has
    // six such characters before "etc", hence six underscores.
    for (const Case& c : {Case{u"../x", "___x"}, Case{u"a:b/c", "a_b_c"}, Case{u"a.b/c?", "a_b_c_"},
                          Case{u"..\\..\\etc", "______etc"}}) {
        EXPECT_EQ(Narrow(log.MakeLogFileName(c.name, now)), Folder() + "/" + c.file + "_" + date + "_1.txt")
            << Narrow(c.name);
    }
    // A string table whose file-name text holds separators still names one file in the folder.
    chatui::ChatLogTexts unsafe = PlainTexts();
    unsafe.fileName = [](const std::u16string&, const std::u16string&, std::uint32_t) {
        return std::u16string(u"../../outside.txt");
    };
    ChatPaneLog other(Folder(), unsafe);
    // In the finished file name dots are kept, since the extension needs one, and only the
    // separators are replaced.
    EXPECT_EQ(Narrow(other.MakeLogFileName(u"Main", now)), Folder() + "/.._.._outside.txt");
    unsafe.fileName = [](const std::u16string&, const std::u16string&, std::uint32_t) { return std::u16string(u".."); };
    ChatPaneLog dots(Folder(), unsafe);
    // Without a separator ".." has nothing to replace, yet it names the parent folder, so no name
    // is given at all.
    EXPECT_TRUE(dots.MakeLogFileName(u"Main", now).empty());
}

TEST_F(ChatPaneLogFiles, savingWritesTheLinesToANewFileAndLeavesLoggingAlone)
{
    ChatPaneLog log(Folder(), PlainTexts());
    Notices notices;
    log.SaveToFile(u"Main", {u"one", u"two"}, now, notices.Sink());
    EXPECT_FALSE(log.IsLogging());
    const std::string file = Folder() + "/Main_" + DateOf(now) + "_1.txt";
    // The header comes from saveHeader, not logHeader, and each line ends in CR LF just as in a
    // running log.
    EXPECT_EQ(m_home.ReadFile(file).value_or(""), "Saved Main\r\none\r\ntwo\r\n");
    ASSERT_EQ(notices.seen.size(), 1u);
    EXPECT_EQ(notices.seen[0].second, u"saved Main");
    // Without a name the texts can make, nothing starts and the pane hears why.
    chatui::ChatLogTexts none = PlainTexts();
    // An empty file name stands for a name that cannot be made; it has to end in the failure
    // notice and not in a file.
    none.fileName = [](const std::u16string&, const std::u16string&, std::uint32_t) { return std::u16string(); };
    ChatPaneLog failing(Folder(), none);
    failing.StartLogging(u"Main", now, notices.Sink());
    EXPECT_FALSE(failing.IsLogging());
    EXPECT_EQ(notices.seen.back(), std::make_pair(chatui::kLogFailureChannel, std::u16string(u"no file")));
}

// A folder the files cannot go into (here a plain file stands where it should be): saving and
// starting a log tell the pane the log cannot be made, never that it was saved or started, and
// the tab's commands are refused.
TEST_F(ChatPaneLogFiles, aFileThatCannotBeWrittenIsReportedAsAFailureNotAsSaved)
{
    ASSERT_TRUE(m_home.WriteFile("home/.local/share/Qorin/blocked", "not a folder"));
    const std::string blocked = Folder() + "/blocked";
    const auto failure = std::make_pair(chatui::kLogFailureChannel, std::u16string(u"no file"));
    ChatPaneLog log(blocked, PlainTexts());
    Notices notices;
    EXPECT_FALSE(log.SaveToFile(u"Main", {u"one"}, now, notices.Sink()));
    EXPECT_EQ(notices.seen, (std::vector<std::pair<ChatChannelMask, std::u16string>>{failure}));
    EXPECT_FALSE(log.StartLogging(u"Main", now, notices.Sink()));
    EXPECT_FALSE(log.IsLogging());
    // A failed start leaves no path behind, so the log does not look half started.
    EXPECT_TRUE(log.Path().empty());
    EXPECT_EQ(notices.seen, (std::vector<std::pair<ChatChannelMask, std::u16string>>{failure, failure}));

    // Declared before the tab set, which holds a pointer to it, so that it is destroyed after it.
    chatui::CountingChatWindowManager manager(4);
    chatui::ChatTabSet tabs(true);
    tabs.SetManager(&manager);
    tabs.SetLogSetup(blocked, PlainTexts());
    chatui::ChatTabState* tab = tabs.AddDefaultTab();
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(tabs.RenameTab(tab, u"Main"), chatui::ChatRenameResult::Renamed);
    // Gives the tab something to save, and a last line that differs from the failure text checked
    // below.
    tab->pane.AddMessage(0x1, u"a line");
    EXPECT_FALSE(tabs.SaveTabLog(tab, now));
    EXPECT_FALSE(tabs.StartTabLog(tab, now));
    // Stops the test on an empty pane, where back() would be undefined.
    ASSERT_FALSE(tab->pane.Lines().empty());
    EXPECT_EQ(Narrow(tab->pane.Lines().back().text), "no file");
    // The same tab saves once its folder can be made.
    tabs.SetLogSetup(Folder(), PlainTexts());
    // The tab's log dates from the attempts in the blocked folder. Dropping it lets the next
    // command make one from the new setup.
    tab->log.reset();
    EXPECT_TRUE(tabs.SaveTabLog(tab, now));
    EXPECT_EQ(Narrow(tab->pane.Lines().back().text), "saved Main");
}

TEST_F(ChatPaneLogFiles, aTellConversationLogsItsLinesUnderItsTabAndPartnersName)
{
    chatui::CountingChatWindowManager manager(4);
    chatui::ChatTabSet tabs(true);
    tabs.SetManager(&manager);
    tabs.SetLogSetup(Folder(), PlainTexts());
    chatui::ChatTabState* tells = tabs.AddTellsTab();
    ASSERT_TRUE(tells != nullptr && tells->conversations != nullptr);
    ASSERT_EQ(tabs.RenameTab(tells, u"Whispers"), chatui::ChatRenameResult::Renamed);
    // The id 11 ties the later tells to this conversation, which sits at index 1.
    tells->conversations->AddConversation(u"Ash", 11, false, true);
    ASSERT_TRUE(tabs.StartConversationLog(tells, 1, now));
    EXPECT_FALSE(tabs.StartConversationLog(tells, 5, now)) << "no such conversation";
    // Arrives while the log runs, so it is written with the partner's name in front; the tell sent
    // after the stop must be missing from the file.
    tells->conversations->RouteTell(11, u"Ash", u"hi", true, false);
    ASSERT_TRUE(tabs.StopConversationLog(tells, 1));
    EXPECT_FALSE(tabs.StopConversationLog(tells, 1)) << "not logging any more";
    tells->conversations->RouteTell(11, u"Ash", u"after", true, false);
    // The log's name is the tab's name, "_", then the partner's.
    const std::string logName = "Whispers_Ash";
    const std::string file = Folder() + "/" + logName + "_" + DateOf(now) + "_1.txt";
    EXPECT_EQ(m_home.ReadFile(file).value_or(""), "Log of " + logName + "\r\nAsh: hi\r\n");
    ASSERT_TRUE(tabs.SaveConversationLog(tells, now)) << "the selected conversation";
    // Searching backwards from position 0 can match only at the start, so this checks the header
    // and leaves the saved lines open. The number is 2 because the log above already took 1. A
    // missing file reads as an empty string and fails the check.
    EXPECT_EQ(m_home.ReadFile(Folder() + "/" + logName + "_" + DateOf(now) + "_2.txt").value_or("").rfind("Saved " + logName + "\r\n", 0),
              0u);
}

} // namespace chat_pane_log_test
