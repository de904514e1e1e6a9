// The chat window manager's ids, the routing of key actions, its tables, the alert and player reports.
#include <gtest/gtest.h>

#include "engine/shared/property/PropertyValue.h"
#include "game/client/chat/ChatTextFormatter.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"
#include "game/client/ui/chat/windows/ChatActionRouting.h"
#include "game/client/ui/chat/windows/ChatWindowIdPool.h"
#include "game/client/ui/chat/windows/ChatWindowTables.h"
#include "game/client/ui/chat/windows/GameChatWindowManager.h"
#include "game/client/ui/chat/windows/PlayerReport.h"
#include "shell/web/SupportTicketService.h"
#include "support/gameui/GameUITestKit.h"
#include "support/script/ScriptStubProbe.h"

namespace {

// The manager installs its link for the chat windows; the process's manager is put back after.
struct InstalledChatManagerGuard {
    // Locals are destroyed in reverse order, so a guard must be declared before the manager: the
    // manager's own destructor then runs first, and this one clears whatever it left installed, so
    // that the next test does not inherit it.
    ~InstalledChatManagerGuard() { chatui::ChatWindowManager::Install(nullptr); }
};

TEST(ChatWindowIds, nineWindowsAtMostAndAnIdThatIsNotFreeGivesNone)
{
    ChatWindowIdPool pool;
    EXPECT_EQ(pool.Take(0x10004091), 0x10004091u);
    EXPECT_EQ(pool.Take(0x10004091), 0u) << "taken already";
    EXPECT_EQ(pool.Take(0x12345678), 0u) << "not a chat window id";
    // One id is already out, so eight more takes of 0, which asks for a free id, use up all nine.
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(pool.Take(0), 0u) << i;
    EXPECT_EQ(pool.Take(0), 0u) << "all nine are in use";
    EXPECT_TRUE(pool.Free().empty());
    pool.GiveBack(0x10000320);
    pool.GiveBack(0x10000320);
    EXPECT_EQ(pool.Free().size(), 1u) << "an id is given back once";
    EXPECT_EQ(pool.Take(0), 0x10000320u);
}

TEST(ChatWindowIds, failedCreationsGiveTheirIdBackSoWindowsCanStillOpenAfterNineFailures)
{
    // The manager without a host that can make windows: every creation fails.
    InstalledChatManagerGuard guard;
    GameChatWindowManager manager(nullptr);
    // Twelve rounds are more than the nine ids, so failures that kept their ids would empty the
    // pool. If ids were taken from the front and put back at the end, twelve rounds would leave
    // the fourth in front, which the last check rules out.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(manager.CreateWindow(0), nullptr);
    EXPECT_EQ(manager.GetIdPool().Free().size(), ChatWindowIdPool::kIds.size());
    EXPECT_EQ(manager.GetIdPool().Free().front(), 0x1000031Eu) << "the first id stays first";
}

// Answers with flags the test sets and records what it is asked to do. Show changes the same flag
// that IsShown reads, so a window brought up by one call counts as shown in the next.
class FakeChatHandler final : public ChatWindowHandler {
public:
    FakeChatHandler(bool shown, bool focus, bool accepts) : shown(shown), focus(focus), accepts(accepts) {}
    void Show(bool on) override
    {
        shown = on;
        ++shows;
    }
    bool IsShown() const override { return shown; }
    bool HasFocus() const override { return focus; }
    bool AcceptsAction(std::uint32_t) const override { return accepts; }
    void DoAction(std::uint32_t action) override { actions.push_back(action); }
    void InsertFormattedText(const StringInfo&) override {}
    void SetInputText(const StringInfo&) override {}
    bool shown, focus, accepts;
    int shows = 0;
    std::vector<std::uint32_t> actions;
};

TEST(ChatActionRouting, releasedActionsButOneAreDroppedAndTheOpeningActionsForce)
{
    struct Case {
        std::uint32_t action;
        bool pressed;
        bool routed;
        bool force;
    };
    using namespace chat_actions;
    // Releases are dropped except for kReleaseOnly, which works the other way round: its press is
    // dropped and its release is routed with force. A plain action such as 0x55 is routed on press
    // without force.
    for (const Case& c : {Case{kOpenChat, true, true, true}, Case{kOpenChatCommand, true, true, true},
                          Case{kReleaseOnly, true, false, false}, Case{0x55, true, true, false},
                          Case{kReleaseOnly, false, true, true}, Case{kOpenChat, false, false, false},
                          Case{0x55, false, false, false}}) {
        // Starts as the opposite of the expected value, so a routed case that leaves it unwritten
        // fails. For dropped cases the value is not checked.
        bool force = !c.force;
        EXPECT_EQ(DecideChatActionForce(c.action, c.pressed, force), c.routed) << c.action << " " << c.pressed;
        if (c.routed) {
            EXPECT_EQ(force, c.force) << c.action;
        }
    }
}

TEST(ChatActionRouting, aFocusedShownWindowGoesFirstThenTheCurrentThenAnyShownOne)
{
    // The flags are shown, focus, accepts. The hidden window has focus, and the refusing one is
    // shown and focused but takes no action, so both must be passed over although they come first
    // in the list.
    FakeChatHandler hidden(false, true, true), shown(true, false, true), focused(true, true, true), refusing(true, true, false);
    std::vector<ChatWindowHandler*> handlers{&hidden, &refusing, &shown, &focused};
    EXPECT_EQ(FindChatActionHandler(handlers, &shown, 1, false), &focused);
    handlers = {&hidden, &refusing, &shown};
    EXPECT_EQ(FindChatActionHandler(handlers, &shown, 1, false), &shown);
    FakeChatHandler other(true, false, true);
    handlers = {&hidden, &other, &shown};
    EXPECT_EQ(FindChatActionHandler(handlers, &hidden, 1, false), &other) << "the current one is hidden";
}

TEST(ChatActionRouting, withNoWindowShownOnlyAForcingActionShowsTheCurrentElseTheFirstThatAccepts)
{
    FakeChatHandler a(false, false, false), b(false, false, true), current(false, false, true);
    std::vector<ChatWindowHandler*> handlers{&a, &b, &current};
    EXPECT_EQ(FindChatActionHandler(handlers, &current, 1, false), nullptr);
    EXPECT_EQ(current.shows, 0);
    EXPECT_EQ(FindChatActionHandler(handlers, &current, 1, true), &current);
    EXPECT_EQ(current.shows, 1);
    // The forced call left this window shown. It has to be hidden again, or the search would find
    // it as a shown window that accepts and would not get as far as b.
    current.shown = false;
    FakeChatHandler refusingCurrent(false, false, false);
    EXPECT_EQ(FindChatActionHandler(handlers, &refusingCurrent, 1, true), &b);
    EXPECT_EQ(b.shows, 1);
}

TEST(ChatRangeTable, aRangeMapsEveryNumberFromFirstToLastAndFirstEqualToLastAddsNothing)
{
    ChatRangeTable table;
    EXPECT_TRUE(table.Add(5, 7, 0x06000001));
    EXPECT_FALSE(table.Add(9, 9, 0x06000002));
    EXPECT_FALSE(table.Add(12, 10, 0x06000002));
    EXPECT_FALSE(table.Add(1, 3, 0)) << "an invalid art id";
    for (int n : {5, 6, 7})
        EXPECT_EQ(table.Lookup(n), 0x06000001u) << n;
    EXPECT_EQ(table.Lookup(4), 0u);
    EXPECT_EQ(table.Lookup(8), 0u);
    EXPECT_EQ(table.Lookup(9), 0u);
    // A range over the whole 32-bit span costs one entry; an overlapping later range wins.
    EXPECT_TRUE(table.Add(INT32_MIN, INT32_MAX, 0x06000003));
    EXPECT_TRUE(table.Add(6, 6 + 1, 0x06000004));
    // The three accepted ranges are counted and the three refused ones left nothing. Number 6 lies
    // in all three and gets the latest art, while 5 lies in the first two and gets the second.
    EXPECT_EQ(table.RangeCount(), 3u);
    EXPECT_EQ(table.Lookup(6), 0x06000004u);
    EXPECT_EQ(table.Lookup(5), 0x06000003u);
    EXPECT_EQ(table.Lookup(-100000), 0x06000003u);
}

TEST(ChatRangeTable, aListThatIsNotAnArrayLoadsNothing)
{
    ChatRangeTable table;
    EXPECT_EQ(table.Load(PropertyValue()), 0u);
    EXPECT_TRUE(ReadChatEntityMarks(PropertyValue()).empty());
    EXPECT_TRUE(ReadChatCategories(PropertyValue()).empty());
}

TEST(ChatAlert, twoEntityMessagesWithinSixtySecondsAlertOnceAndTheSecondStillMovesTheTime)
{
    double now = 100.0;
    // The clock is a static setting that reads now by reference, so the test moves the time by
    // assigning to it. It has to be reset before now goes out of scope, as the last line does.
    GameChatWindowManager::SetClockForTesting([&now] { return now; });
    ScriptCallRecorder recorder;
    InstalledChatManagerGuard guard;
    GameChatWindowManager manager(nullptr);
    // The 2 in the bits from 56 up and the 0x02 from bit 40 are both needed: the two ids further
    // down each lack one of them and are ignored.
    const std::uint64_t admin = (std::uint64_t{2} << 56) | (std::uint64_t{0x02} << 40) | 7;
    manager.AlertOnEntityMessage(admin);
    EXPECT_EQ(recorder.calls, 1u);
    EXPECT_EQ(recorder.calledId, 0x010C0001u);
    now = 130.0;
    manager.AlertOnEntityMessage(admin);
    EXPECT_EQ(recorder.calls, 1u);
    EXPECT_EQ(manager.GetLastAlertTime(), 130.0);
    // The gap runs from the last message and not from the last alert: 130 is 30 seconds after 100
    // and only moves the time, while 191 is 61 seconds after 130.
    now = 191.0;
    manager.AlertOnEntityMessage(admin);
    EXPECT_EQ(recorder.calls, 2u);
    // Other ids than an administrator's are ignored.
    manager.AlertOnEntityMessage((std::uint64_t{2} << 56) | 7);
    manager.AlertOnEntityMessage((std::uint64_t{3} << 56) | (std::uint64_t{0x02} << 40));
    EXPECT_EQ(recorder.calls, 2u);
    EXPECT_EQ(manager.GetLastAlertTime(), 191.0);
    GameChatWindowManager::SetClockForTesting(nullptr);
}

TEST(ChatTextFormatterLifetime, eachSessionRemakesTheFormatterAtTheNameFilterLevelAndTheManagerReleasesIt)
{
    ScriptCallRecorder recorder;
    InstalledChatManagerGuard guard;
    gameuitest::GameUIEntityWorld entities;
    // The formatter is static state that can outlive a test, so one left by an earlier test would
    // spoil the null check below.
    ChatTextFormatter::Release();
    {
        GameChatWindowManager manager(nullptr);
        manager.OnSessionStart();
        EXPECT_EQ(ChatTextFormatter::Get(), nullptr) << "no session without a local player";
        entities.SetLocalPlayer(entities.Make(0x50000001));
        manager.OnSessionStart();
        ASSERT_NE(ChatTextFormatter::Get(), nullptr);
        EXPECT_EQ(ChatTextFormatter::Get()->GetFilterLevel(), static_cast<std::uint32_t>(GetGameUIMode()));
        // Level 7 serves as a mark: it survives if the formatter is kept and is lost when a new
        // one is made.
        ChatTextFormatter::SetFilterLevel(7);
        manager.OnSessionStart();
        EXPECT_EQ(ChatTextFormatter::Get()->GetFilterLevel(), 7u) << "the same player's session goes on";
        entities.SetLocalPlayer(entities.Make(0x50000002));
        manager.OnSessionStart();
        EXPECT_EQ(ChatTextFormatter::Get()->GetFilterLevel(), static_cast<std::uint32_t>(GetGameUIMode()))
            << "a new character's session remakes it";
        entities.SetLocalPlayer(nullptr);
    }
    EXPECT_EQ(ChatTextFormatter::Get(), nullptr) << "the manager releases it";
}

// The program's counting manager, or none, is the stand-in: every method is at it until the game's
// manager installs its link, which answers all eight itself.
TEST(ChatWindowManagerPort, onlyTheGamesManagersLinkAnswersTheWindowsMethods)
{
    InstalledChatManagerGuard guard;
    chatui::ChatWindowManager::Install(nullptr);
    EXPECT_EQ(GameChatWindowManager::InstalledManagerMethods().standIn.size(), 8u);
    EXPECT_EQ(GameChatWindowManager::InstalledManagerState(), PortState::StandIn);
    chatui::ChatWindowManager::Install(std::make_unique<chatui::CountingChatWindowManager>(chatui::kChatTabLimit));
    EXPECT_EQ(GameChatWindowManager::InstalledManagerMethods().standIn.size(), 8u);
    EXPECT_EQ(GameChatWindowManager::InstalledManagerState(), PortState::StandIn);
    gameuitest::GameUIEntityWorld entities;
    {
        // Building the manager installs its link over the counting one, and its destructor puts
        // the counting one back, so these checks need the manager alive.
        GameChatWindowManager manager(nullptr);
        const PortMethods methods = GameChatWindowManager::InstalledManagerMethods();
        EXPECT_EQ(methods.total, 8u);
        // GoogleTest evaluates the streamed part only when the check fails, so front() is not
        // reached on an empty list.
        EXPECT_TRUE(methods.standIn.empty()) << methods.standIn.front();
        EXPECT_EQ(GameChatWindowManager::InstalledManagerState(), PortState::Real);
    }
    EXPECT_EQ(GameChatWindowManager::InstalledManagerState(), PortState::StandIn) << "the counting manager is back";
}

// --- Player reports ---------------------------------------------------------------------------------

TEST(PlayerReportWords, theNameMustStandAsAWholeWordAndTheCaseMustMatch)
{
    struct Case {
        const char16_t* text;
        const char16_t* name;
        bool found;
    };
    // The apostrophe and the hyphen count as part of a word, as Al's and Al-bert show; a bracket,
    // a space, an exclamation mark and either end of the text are boundaries. In "Alaric, Al!" the
    // first hit fails and the search must go on to the second. The À before l is a letter too, so
    // a check for ASCII letters alone would not do. An empty name is not found.
    for (const Case& c : {Case{u"Alaric: hello", u"Al", false}, Case{u"[Al] says hi", u"Al", true},
                          Case{u"Al", u"Al", true}, Case{u"hi Al", u"Al", true}, Case{u"Al's sword", u"Al", false},
                          Case{u"Sal and Al-bert", u"Al", false}, Case{u"Alaric, Al!", u"Al", true},
                          Case{u"al says hi", u"Al", false}, Case{u"Àl", u"l", false}, Case{u"x", u"", false},
                          Case{u"Al", u"Alaric", false}}) {
        EXPECT_EQ(ContainsNameAsWord(c.text, c.name), c.found) << "text " << static_cast<int>(c.text[0]);
    }
}

TEST(PlayerReportText, matchingLinesFollowTheCategoryWithNothingBetweenThemTheHighestIndexFirst)
{
    const std::u16string category = u"Harassment";
    const std::vector<std::u16string> lines{u"Al: first", u"Alaric: not him", u"", u"Al: second", u"al: other case"};
    // Index 3 comes before index 0 with no separator, hence "secondAl". The lines of Alaric and of
    // lower-case al are left out.
    EXPECT_EQ(BuildReportDescription(&category, lines, u"Al"), u"Harassment Report: Al: secondAl: first");
    EXPECT_EQ(BuildReportDescription(nullptr, lines, u"Zed"), u"Undefined Report: ");
    EXPECT_EQ(BuildReportDescription(&category, {}, u"Al"), u"Harassment Report: ");
}

class RecordingReportPorts final : public PlayerReportPorts {
public:
    SupportTicketService* GetTicketService() override { return service; }
    bool LookupCategoryName(std::int32_t kind, std::u16string& out) override
    {
        // Just kind 3 has a name here; false leaves the output untouched and leads to the
        // Undefined heading.
        if (kind != 3) return false;
        out = u"Spam";
        return true;
    }
    bool GetReportingCharacter(ReportingCharacter& out) override
    {
        if (!hasPlayer) return false;
        out = {"Élf", "Ranger", 12, "0x1234 [1 2 3]"};
        return true;
    }
    void FileTicket(SupportTicketService&, const NewTicketRequest& request) override { filed.push_back(request); }
    SupportTicketService* service = nullptr;
    bool hasPlayer = true;
    std::vector<NewTicketRequest> filed;
};

TEST(PlayerReportTicket, theTicketCarriesTheCategoryTheNameAndTheCharactersDetailsAndIsDroppedWithoutServiceOrPlayer)
{
    RecordingReportPorts ports;
    const std::vector<std::u16string> lines{u"Zoë: buy gold", u"Zoëy: hello"};
    // A player is present by default, so the missing service alone refuses this report; the next
    // try has a service but no player.
    EXPECT_FALSE(SubmitPlayerReport(ports, 3, u"Zoë", &lines)) << "no ticket service";
    ports.service = reinterpret_cast<SupportTicketService*>(&ports); // never used beyond FileTicket
    ports.hasPlayer = false;
    EXPECT_FALSE(SubmitPlayerReport(ports, 3, u"Zoë", &lines));
    EXPECT_TRUE(ports.filed.empty());
    ports.hasPlayer = true;
    ASSERT_TRUE(SubmitPlayerReport(ports, 3, u"Zoë", &lines));
    ASSERT_EQ(ports.filed.size(), 1u);
    const NewTicketRequest& ticket = ports.filed[0];
    EXPECT_EQ(ticket.requestType, 3);
    EXPECT_STREQ(ticket.characterRace.CStr(), "Élf");
    EXPECT_STREQ(ticket.characterClass.CStr(), "Ranger");
    EXPECT_EQ(ticket.characterLevel, 12);
    EXPECT_STREQ(ticket.characterLocation.CStr(), "0x1234 [1 2 3]");
    // The name goes in as UTF-16 and is stored as UTF-8, where ë becomes the bytes C3 AB; the
    // description stays UTF-16, as its check shows.
    EXPECT_STREQ(ticket.reportee.CStr(), "Zo\xC3\xAB") << "the name in UTF-8";
    EXPECT_EQ(std::u16string(ticket.description.CStr()), u"Spam Report: Zoë: buy gold");
    // Without a current window only the category is sent.
    ASSERT_TRUE(SubmitPlayerReport(ports, 8, u"Zoë", nullptr));
    EXPECT_EQ(std::u16string(ports.filed[1].description.CStr()), u"Undefined Report: ");
}

} // namespace
