// The request list and its entries: which timed requests show, their bar and countdown, the
// buttons a type hides, the answers the buttons send, and the choice entry's accept, decline
// and refused choices.
#include "game/client/ui/requests/entries/RequestEntries.h"
#include "game/client/ui/requests/entries/RequestList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "../../../../../support/gameui/GameUITestKit.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/records/QueryRecords.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/text/CountdownTextElement.h"
#include "game/client/ui/requests/entries/RequestServices.h"

namespace request_entries_test {

// What the entries asked of the game, one line a call.
std::vector<std::string>* g_requestCalls = nullptr;
// This clock stands still at 100 unless a test moves it, so the time left is always start +
// duration - 100. A request with start 90 and duration 60 has 50 seconds to run.
double g_requestNow = 0.0;
// The fake services read these switches when they are called, not when they are installed, so a
// test can flip one between two entries without installing the services again.
bool g_autoAnswer = false, g_choiceAllowed = true, g_choiceBlocked = false;

// With no fixture alive the pointer is null and the line is dropped.
void RecordRequestCall(const std::string& line)
{
    if (g_requestCalls != nullptr) g_requestCalls->push_back(line);
}

// Starts from the default services, so a service that is not replaced here keeps its default
// behaviour. The lambdas capture nothing and reach the test through the globals above.
RequestServices FakeRequestServices()
{
    RequestServices services = DefaultRequestServices();
    services.answeredAutomatically = [](WorldEntity*, std::int32_t) { return g_autoAnswer; };
    // Ids are written in decimal, so entity 0x900 with code 3 is recorded as "answer 2304 3".
    services.answer = [](InstanceID entity, std::int32_t code) {
        RecordRequestCall("answer " + std::to_string(entity) + " " + std::to_string(code));
    };
    // The choice comes before the entity: choice 0x501 for entity 0x900 gives "accept 1281 2304".
    services.accept = [](InstanceID choice, InstanceID entity) {
        RecordRequestCall("accept " + std::to_string(choice) + " " + std::to_string(entity));
    };
    services.decline = [](InstanceID entity) { RecordRequestCall("decline " + std::to_string(entity)); };
    services.showsExtra = [](std::int32_t) { return true; };
    // Offers a single location, 0x501 named "home", whichever player is passed in.
    services.locations = [](WorldEntity*, ScriptQueryResult& out) {
        NamedLocation home;
        home.name.SetLiteral(RefWString(u"home"), false);
        out.AddEntry(0x501, home);
        return true;
    };
    services.allowed = [](WorldEntity*, InstanceID) { return g_choiceAllowed; };
    services.blocked = [](WorldEntity*, InstanceID) { return g_choiceBlocked; };
    services.report = [](std::int32_t message) { RecordRequestCall("report " + std::to_string(message)); };
    services.now = [] { return g_requestNow; };
    return services;
}

// Puts fake services and a property table in place, then builds an empty request list. Each test
// adds entries with Timed() or Choice(), calls Setup on them, and reads the outcome from the
// recorded calls and from whether the entry is still in the list.
class RequestEntries : public ::testing::Test {
protected:
    RequestEntries()
    {
        MasterProperty* table = MasterProperty::Get();
        // A definition is added only where the table has none, so definitions left by an earlier
        // test are not added twice.
        for (auto [id, type] : {std::pair{PropertyID{ChoiceRequestEntry::kChoiceId}, PropertyType::InstanceID},
                                std::pair{PropertyID{TimedRequestEntry::kBarAnimate}, PropertyType::Bool},
                                std::pair{PropertyID{TimedRequestEntry::kBarValue}, PropertyType::Float},
                                std::pair{PropertyID{TimedRequestEntry::kBarSeconds}, PropertyType::Float},
                                std::pair{PropertyID{TimedRequestEntry::kBarTarget}, PropertyType::Float}})
            if (table != nullptr && table->FindDefinition(id) == nullptr)
                table->AddDefinition(proptest::MakeDefinition(id, type));
        // The factories go in before the first Build, because the list and the entries are made
        // from their class ids.
        RegisterGameUIFactories(&kit.World().Manager());
        g_requestCalls = &calls;
        g_requestNow = 100.0;
        g_autoAnswer = false;
        g_choiceAllowed = true;
        g_choiceBlocked = false;
        // The services that were in place are kept so that the destructor can put them back.
        previous = SetRequestServices(FakeRequestServices());
        list = static_cast<RequestList*>(Built(uitest::MakeDesc(0x700, RequestList::kClassId, 0, 0, 200, 200))
                                             ->IsA(RequestList::kClassId));
    }
    // The pointer has to be cleared here: calls is declared after kit and so is destroyed before
    // it, and an element that still made a call while kit goes down would otherwise write into a
    // dead vector.
    ~RequestEntries() override
    {
        SetRequestServices(previous);
        g_requestCalls = nullptr;
    }
    UIElement* Built(const ElementDesc& desc) { return kit.World().Build(desc); }
    // Builds an entry with its countdown, its bar and six buttons, and puts it in the list before
    // Setup runs. A test that finds the entry gone afterwards therefore knows that Setup or a
    // message took it out.
    TimedRequestEntry* Timed()
    {
        ElementDesc desc = uitest::MakeDesc(0x10000102, TimedRequestEntry::kClassId, 0, 0, 100, 20);
        desc.AddChild(uitest::MakeDesc(TimedRequestEntry::kCountdown, CountdownTextElement::kClassId, 0, 0, 20, 10));
        desc.AddChild(uitest::MakeDesc(TimedRequestEntry::kBar, 17, 0, 10, 20, 10));
        // The buttons all lie on the same spot. That does no harm, since Click() sends its message
        // straight to the entry and no mouse position is involved.
        for (UIElementID id : {TimedRequestEntry::kAnswer4, TimedRequestEntry::kAnswer2, TimedRequestEntry::kAnswer1,
                               TimedRequestEntry::kAnswer3A, TimedRequestEntry::kAnswer3B, TimedRequestEntry::kExtra})
            desc.AddChild(uitest::MakeDesc(id, 14, 30, 0, 10, 10));
        auto* entry = static_cast<TimedRequestEntry*>(Built(desc)->IsA(TimedRequestEntry::kClassId));
        list->AppendItem(entry);
        return entry;
    }
    // Same pattern as Timed(): the entry is in the list before Setup, here with a menu and the
    // accept and decline buttons.
    ChoiceRequestEntry* Choice()
    {
        ElementDesc desc = uitest::MakeDesc(0x1000010B, ChoiceRequestEntry::kClassId, 0, 0, 100, 20);
        desc.AddChild(uitest::MakeDesc(ChoiceRequestEntry::kMenu, UIElement_Menu::kClassNumber, 0, 0, 60, 10));
        for (UIElementID id : {ChoiceRequestEntry::kAccept, ChoiceRequestEntry::kDecline})
            desc.AddChild(uitest::MakeDesc(id, 14, 70, 0, 10, 10));
        auto* entry = static_cast<ChoiceRequestEntry*>(Built(desc)->IsA(ChoiceRequestEntry::kClassId));
        list->AppendItem(entry);
        return entry;
    }
    // Hands the entry a ready-made message of type 53 that names the button both by id and by
    // pointer. The button must be a descendant of the entry, or target stays null.
    static void Click(UIElement& entry, UIElementID button)
    {
        UIMessage message;
        message.type = 53;
        message.targetId = button;
        message.target = entry.FindDescendant(button);
        entry.HandleMessage(message);
    }
    bool Listed(UIElement* entry) const { return list->IndexOfItem(entry) >= 0; }

    NoticeTestSources sources;
    gameuitest::GameUIElementWorld kit;
    gameuitest::GameUIEntityWorld entities;
    std::vector<std::string> calls;
    RequestServices previous{};
    RequestList* list = nullptr;
};

// At time 100 a request that began at 70 and lasts 60 has used 30 seconds, so the bar starts at 30
// / 60 = 0.5.
TEST_F(RequestEntries, aTimedRequestHalfWayThroughStartsWithAHalfBarAndThirtySecondsLeft)
{
    ASSERT_NE(list, nullptr);
    TimedRequestEntry* entry = Timed();
    entry->Setup(list, 0x900, 0x70000001, nullptr, 70.0, 60.0f, 0);
    ASSERT_TRUE(Listed(entry));
    UIElement* bar = entry->FindDescendant(TimedRequestEntry::kBar);
    // Each variable starts at a value other than the expected one, so an untouched variable cannot
    // pass. This is why target starts at 1 when 0 is expected.
    float value = 0.0f, seconds = 0.0f, target = 1.0f;
    ASSERT_TRUE(bar->GetFloatProperty(TimedRequestEntry::kBarValue, value));
    EXPECT_FLOAT_EQ(value, 0.5f);
    ASSERT_TRUE(bar->GetFloatProperty(TimedRequestEntry::kBarSeconds, seconds));
    // The bar is given the whole length of 60 seconds, not the 30 that are left.
    EXPECT_FLOAT_EQ(seconds, 60.0f);
    ASSERT_TRUE(bar->GetFloatProperty(TimedRequestEntry::kBarTarget, target));
    EXPECT_FLOAT_EQ(target, 0.0f) << "the bar drains to empty";
    auto* countdown = static_cast<CountdownTextElement*>(
        entry->FindDescendant(TimedRequestEntry::kCountdown)->IsA(CountdownTextElement::kClassId));
    EXPECT_TRUE(countdown->IsRunning());
}

// Setup itself removes an entry it cannot show, so no message or timer is needed before the list
// is checked.
TEST_F(RequestEntries, expiredZeroLengthAndInvalidRequestsNeverStay)
{
    struct Case {
        const char* what;
        InstanceID entity;
        std::int32_t kind;
        double start;
        float duration;
    };
    // The first three cases leave no time: 40 + 60 is exactly 100, which already counts as over,
    // 10 + 60 is 70, and 100 + 0 is 100. The last two would have 50 seconds left, so only the
    // missing entity or kind can be what removes them.
    const Case cases[] = {
        {"ends now", 0x900, 0x70000001, 40.0, 60.0f},
        {"already over", 0x900, 0x70000001, 10.0, 60.0f},
        {"no duration", 0x900, 0x70000001, 100.0, 0.0f},
        {"no entity", kInvalidEntityInstanceID, 0x70000001, 90.0, 60.0f},
        {"no kind", 0x900, 0, 90.0, 60.0f},
    };
    for (const Case& c : cases) {
        TimedRequestEntry* entry = Timed();
        entry->Setup(list, c.entity, c.kind, nullptr, c.start, c.duration, 0);
        EXPECT_FALSE(Listed(entry)) << c.what;
    }
}

TEST_F(RequestEntries, theTypeChoosesWhichButtonsHide)
{
    // Types 6 and 4 hide the same pair. Type 0 hides the other three and leaves kAnswer4 and
    // kAnswer3B.
    const struct {
        std::int32_t type;
        std::vector<UIElementID> hidden;
    } cases[] = {
        {6, {TimedRequestEntry::kAnswer4, TimedRequestEntry::kAnswer3B}},
        {4, {TimedRequestEntry::kAnswer4, TimedRequestEntry::kAnswer3B}},
        {0, {TimedRequestEntry::kAnswer2, TimedRequestEntry::kAnswer1, TimedRequestEntry::kAnswer3A}},
    };
    for (const auto& c : cases) {
        TimedRequestEntry* entry = Timed();
        entry->Setup(list, 0x900, 0x70000001, nullptr, 90.0, 60.0f, c.type);
        for (UIElementID id : {TimedRequestEntry::kAnswer4, TimedRequestEntry::kAnswer2, TimedRequestEntry::kAnswer1,
                               TimedRequestEntry::kAnswer3A, TimedRequestEntry::kAnswer3B}) {
            // Each of the five answer buttons is checked both ways, so a button hidden without
            // being listed fails just like a listed one that still shows. kExtra is not part of
            // the check.
            const bool hidden = std::find(c.hidden.begin(), c.hidden.end(), id) != c.hidden.end();
            EXPECT_EQ(entry->FindDescendant(id)->IsVisible(), !hidden) << "type " << c.type << " " << std::hex << id;
        }
    }
}

TEST_F(RequestEntries, eachButtonSendsItsAnswerAndTheEntryLeaves)
{
    // kAnswer3A and kAnswer3B are two buttons for the same code, 3.
    const struct {
        UIElementID button;
        int code;
    } cases[] = {{TimedRequestEntry::kAnswer4, 4}, {TimedRequestEntry::kAnswer2, 2}, {TimedRequestEntry::kAnswer1, 1},
                 {TimedRequestEntry::kAnswer3A, 3}, {TimedRequestEntry::kAnswer3B, 3}};
    for (const auto& c : cases) {
        calls.clear();
        TimedRequestEntry* entry = Timed();
        entry->Setup(list, 0x900, 0x70000001, nullptr, 90.0, 60.0f, 1);
        Click(*entry, c.button);
        // The whole vector is compared, so a second answer or any other call would fail as well.
        // 2304 is 0x900.
        EXPECT_EQ(calls, std::vector<std::string>{"answer 2304 " + std::to_string(c.code)});
        EXPECT_FALSE(Listed(entry));
    }
    // The countdown's end removes the entry without an answer.
    calls.clear();
    TimedRequestEntry* entry = Timed();
    entry->Setup(list, 0x900, 0x70000001, nullptr, 90.0, 60.0f, 1);
    // This entry still has 50 seconds on the fake clock, so it is the message that takes it out
    // and not the time.
    UIMessage timeUp;
    timeUp.type = TimedRequestEntry::kTimeUpMessage;
    timeUp.targetId = TimedRequestEntry::kCountdown;
    entry->HandleMessage(timeUp);
    EXPECT_FALSE(Listed(entry));
    EXPECT_TRUE(calls.empty());
}

// Goes through the list's OnTimedRequest rather than an entry's Setup, because the decision falls
// before an entry is made. The request has 50 seconds left, so running out of time cannot explain
// the empty list.
TEST_F(RequestEntries, aKindThePlayerAnswersByItselfIsAnsweredWithThreeAndGetsNoEntry)
{
    WorldEntity* player = entities.Make(0x0200000000000001ull);
    entities.SetLocalPlayer(player);
    g_autoAnswer = true;
    list->OnTimedRequest(0x900, 0x70000001, nullptr, 90.0, 60.0f, 0);
    EXPECT_EQ(calls, std::vector<std::string>{"answer 2304 3"});
    EXPECT_EQ(list->GetItemCount(), 0);
}

// The fake services allow the choice and do not block it, so the decline comes from the empty
// selection and not from a refusal.
TEST_F(RequestEntries, aChoiceAcceptedWithNothingChosenDeclines)
{
    ChoiceRequestEntry* entry = Choice();
    entry->Setup(list, 0x900, 0x70000001, nullptr);
    ASSERT_NE(entry->GetMenu(), nullptr);
    // Setup may leave something selected in the menu, so the selection is cleared before accept is
    // clicked.
    entry->GetMenu()->ClearSelection();
    Click(*entry, ChoiceRequestEntry::kAccept);
    EXPECT_EQ(calls, std::vector<std::string>{"decline 2304"});
    EXPECT_FALSE(Listed(entry));
}

TEST_F(RequestEntries, refusedChoicesAreReportedAndTheEntryStays)
{
    const struct {
        const char* what;
        bool allowed, blocked;
        std::string call;
        bool stays;
    } cases[] = {
        {"blocked", true, true, "report " + std::to_string(ChoiceRequestEntry::kBlockedReport), true},
        {"blocked and not allowed", false, true, "report " + std::to_string(ChoiceRequestEntry::kBlockedReport), true},
        {"not allowed", false, false, "report " + std::to_string(ChoiceRequestEntry::kNotAllowedReport), true},
        {"allowed", true, false, "accept 1281 2304", false},
    };
    for (const auto& c : cases) {
        calls.clear();
        g_choiceAllowed = c.allowed;
        g_choiceBlocked = c.blocked;
        ChoiceRequestEntry* entry = Choice();
        entry->Setup(list, 0x900, 0x70000001, nullptr);
        // The choice is passed in directly, so the outcome depends on the two switches and not on
        // what the menu has selected.
        entry->AcceptChoice(true, 0x501);
        EXPECT_EQ(calls, std::vector<std::string>{c.call}) << c.what;
        EXPECT_EQ(Listed(entry), c.stays) << c.what;
    }
}

} // namespace request_entries_test
