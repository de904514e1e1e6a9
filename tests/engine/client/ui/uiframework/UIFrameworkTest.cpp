#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../uielement/UITestWorld.h"
#include "engine/client/datfile/ResourcePreloader.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uiframework/UIScreenManager.h"

using namespace uitest;

namespace uiframework_test {

// Shared by all Answering objects, in the order they are called. The Handlers fixture empties it
// before each test.
std::vector<std::string> g_log;

// Answers a fixed value and logs its name when offered a message.
class Answering : public UIMessageHandler {
public:
    Answering(UIMessageHandlerBase* host, std::string name, int answer)
        : UIMessageHandler(host), m_name(std::move(name)), m_answer(answer)
    {
    }
    // The name is logged before the base class runs, so it comes ahead of the names of any
    // children. The base class's answer is dropped in favour of the fixed one.
    int HandleMessage(UIMessage& message) override
    {
        g_log.push_back(m_name);
        UIMessageHandler::HandleMessage(message);
        return m_answer;
    }

private:
    std::string m_name;
    int m_answer;
};

class Handlers : public ::testing::Test {
protected:
    Handlers() { g_log.clear(); }
    UIWorld world;
    UIMainFramework framework;
};

// The third child is offered the message first and does not handle it, the second handles it
// without ending the walk, and the first ends it with the answer the framework returns.
TEST_F(Handlers, childrenAreOfferedMessagesLastToFirstAndTwoEndsTheWalk)
{
    Answering first(&framework, "first", kUIHandledStop);
    Answering second(&framework, "second", kUIHandled);
    Answering third(&framework, "third", kUINotHandled);
    UIMessage message;
    EXPECT_EQ(framework.HandleMessage(message), kUIHandledStop);
    const std::vector<std::string> expected = {"third", "second", "first"};
    EXPECT_EQ(g_log, expected);

    g_log.clear();
    Answering lone(nullptr, "lone", kUIHandled);
    UIMainFramework other;
    Answering a(&other, "a", kUIHandled);
    Answering b(&other, "b", kUINotHandled);
    // Here no child stops the walk: b leaves the message unhandled, a handles it, and the
    // framework reports it as handled.
    EXPECT_EQ(other.HandleMessage(message), kUIHandled);
}

TEST_F(Handlers, addingTwiceKeepsOneAndRemovalMovesTheLastChildIntoThePlace)
{
    Answering a(&framework, "a", 0), b(&framework, "b", 0), c(&framework, "c", 0);
    // The constructor has already added b, so this second adding must leave the count at three.
    framework.AddChild(&b);
    EXPECT_EQ(framework.GetChildren().size(), 3u);
    framework.RemoveChild(&a);
    // Removing a from a, b, c puts c in place 0 and leaves b at 1. Indexes held across a removal
    // may therefore be wrong, and the order of offering changes with them.
    EXPECT_EQ(framework.IndexOfChild(&c), 0);
    EXPECT_EQ(framework.IndexOfChild(&b), 1);
    EXPECT_EQ(framework.IndexOfChild(&a), -1);
}

TEST_F(Handlers, aHandlerWithoutHostIsNeverShownAndSuspensionKeepsTheShownByte)
{
    Answering orphan(nullptr, "orphan", 0);
    EXPECT_FALSE(orphan.IsShown());
    Answering child(&framework, "child", 0);
    // The child is marked suspendable first, so that suspending the framework hides it. Its own
    // shown byte stays set meanwhile, which is how it comes back without being shown again.
    child.SetSuspendable(true);
    EXPECT_TRUE(child.IsShown());
    framework.SetSuspended(true);
    EXPECT_FALSE(child.IsShown());
    EXPECT_TRUE(child.GetShownByte());
    framework.SetSuspended(false);
    EXPECT_TRUE(child.IsShown());

    // Unlike suspension, this changes the state through the framework and its children together.
    framework.SetStateTree(false);
    EXPECT_FALSE(child.IsShown());
    framework.SetStateTree(true);
    EXPECT_TRUE(child.IsShown());
}

// The handler asks its host for an element of a stored layout, and the framework builds it under
// the root and keeps it in its list. NotifyHost takes the element out again and sets the caller's
// pointer to null.
TEST_F(Handlers, theFrameworkKeepsTheElementsItMakesAndReleasesThem)
{
    LayoutTable layouts;
    LayoutDesc* layout = layouts.Add(0x21000050);
    layout->AddElement(MakeDesc(0x300, 14, 0, 0, 100, 100));
    Answering handler(&framework, "handler", 0);
    UIElement* element = handler.QueryHostLayout(0x21000050, 0x300);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(framework.GetElements().size(), 1u);
    EXPECT_EQ(element->GetParent(), world.Root());
    EXPECT_EQ(handler.NotifyHost(element), 1);
    EXPECT_EQ(element, nullptr);
    EXPECT_TRUE(framework.GetElements().empty());
    // The pointer is null by now, so there is nothing to release and the answer is 0.
    EXPECT_EQ(handler.NotifyHost(element), 0);
}

// A screen that counts itself.
// The calls an exclusive framework makes of the world and the render device, in order.
class RecordingFrameworkServices : public UIFrameworkServices {
public:
    void SetExclusiveUI(bool on) override { calls.push_back(on ? "exclusive on" : "exclusive off"); }
    void ResetWorld(std::int32_t how) override { calls.push_back("reset " + std::to_string(how)); }
    void EnsureDeviceInputListener() override { calls.push_back("listener made"); }
    void RemoveDeviceInputListener() override { calls.push_back("listener removed"); }
    std::vector<std::string> calls;
};

// The inner block ends the framework's life within the test, so the calls of its destructor can be
// compared too. The exclusive flag is dropped before the world is reset, and the listener is
// removed last.
TEST_F(Handlers, anExclusiveFrameworkHoldsTheWorldsExclusiveFlagWhileItLivesAndResetsTheWorldAfter)
{
    RecordingFrameworkServices services;
    SetUIFrameworkServices(&services);
    {
        UIExclusiveFramework exclusive;
        EXPECT_EQ(services.calls, (std::vector<std::string>{"exclusive on", "listener made"}));
    }
    // The services object is local, so the global pointer to it must be cleared before the test
    // returns.
    SetUIFrameworkServices(nullptr);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"exclusive on", "listener made", "exclusive off", "reset 1",
                                                        "listener removed"}));
}

// The counters are static because the screen manager deletes the screens, and a test still has to
// read the counts afterwards.
class CountingScreen : public UIMainFramework {
public:
    CountingScreen() { ++made; }
    ~CountingScreen() override { ++deleted; }
    void OnNoticeStoreChanged() override { ++storeChanges; }
    static int made, deleted, storeChanges;
};
int CountingScreen::made = 0, CountingScreen::deleted = 0, CountingScreen::storeChanges = 0;

// Makes a new screen on each call; the manager that receives it deletes it on switching away.
UIMainFramework* MakeCounting()
{
    return new CountingScreen();
}

class RecordingNotices : public UIScreenNotices {
public:
    void ScreenChanged(std::uint32_t from, std::uint32_t to) override { changes.emplace_back(from, to); }
    void StoreChanged(const std::map<std::uint64_t, std::int32_t>&) override { ++stores; }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> changes;
    int stores = 0;
};

// The factory list and the screen counters outlast a test, so they are reset here. The screen
// manager is declared last and is thus destroyed first, while the notices it points to and the
// world are still alive.
class Screens : public ::testing::Test {
protected:
    Screens()
    {
        ClearUIScreenFactories();
        CountingScreen::made = CountingScreen::deleted = CountingScreen::storeChanges = 0;
        screens.SetNotices(&notices);
    }
    ~Screens() override { ClearUIScreenFactories(); }
    UIWorld world;
    RecordingNotices notices;
    UIScreenManager screens;
};

// A request only records the key, and the switch happens in the element manager's next Update. A
// key without a factory stays pending and the current screen lives on. Once a factory is
// registered, the next Update makes the second screen and deletes the first.
TEST_F(Screens, aRequestSwitchesAtTheNextFrameAndAnUnknownKeyWaits)
{
    EXPECT_TRUE(RegisterUIScreenFactory(UIScreenManager::kFirstScreen, &MakeCounting));
    // A key takes one factory; a second registration is refused.
    EXPECT_FALSE(RegisterUIScreenFactory(UIScreenManager::kFirstScreen, &MakeCounting));
    RequestUIScreen(UIScreenManager::kFirstScreen);
    EXPECT_EQ(screens.GetCurrentScreen(), nullptr);
    world.Manager().Update();
    EXPECT_EQ(screens.GetCurrentKey(), UIScreenManager::kFirstScreen);
    ASSERT_NE(screens.GetCurrentScreen(), nullptr);
    EXPECT_TRUE(screens.GetCurrentScreen()->IsShown());
    ASSERT_EQ(notices.changes.size(), 1u);
    // The old key is 0 because no screen was there before.
    EXPECT_EQ(notices.changes[0].first, 0u);

    RequestUIScreen(0x10000020);
    world.Manager().Update();
    EXPECT_EQ(screens.GetPendingKey(), 0x10000020u);
    EXPECT_EQ(CountingScreen::deleted, 0);
    RegisterUIScreenFactory(0x10000020, &MakeCounting);
    world.Manager().Update();
    EXPECT_EQ(screens.GetCurrentKey(), 0x10000020u);
    EXPECT_EQ(CountingScreen::made, 2);
    EXPECT_EQ(CountingScreen::deleted, 1);
}

TEST_F(Screens, theNoticeStoreTakesTablesAndIgnoresANegativeThirdWord)
{
    RegisterUIScreenFactory(UIScreenManager::kFirstScreen, &MakeCounting);
    RequestUIScreen(UIScreenManager::kFirstScreen);
    world.Manager().Update();
    // A table key holds the first word in its upper 32 bits and the second in its lower, so the
    // first entry here is 1, 2 and the other is 0, 7.
    screens.OnTableNotice({{(std::uint64_t{1} << 32) | 2, 5}, {7, 1}});
    EXPECT_TRUE(screens.GetNoticeStore().WasReceived());
    EXPECT_EQ(CountingScreen::storeChanges, 1);
    EXPECT_EQ(notices.stores, 1);
    // A third word of -1 leaves both entries in place and sends no notice. With 0 below, entry 1,
    // 2 goes and the count of store notices rises to two.
    screens.OnRemoveEntryNotice(1, 2, -1);
    EXPECT_EQ(screens.GetNoticeStore().GetTable().size(), 2u);
    EXPECT_EQ(notices.stores, 1);
    screens.OnRemoveEntryNotice(1, 2, 0);
    EXPECT_EQ(screens.GetNoticeStore().GetTable().size(), 1u);
    EXPECT_EQ(notices.stores, 2);

    GetUINoticeStore()->Set(3, RefString("three"));
    RefString value;
    EXPECT_TRUE(GetUINoticeStore()->Lookup(3, value));
    EXPECT_STREQ(value.CStr(), "three");
}

TEST_F(Screens, onlyItsOwnInterfaceIdAnswersAndTrackersStay)
{
    void* out = nullptr;
    EXPECT_EQ(screens.QueryInterface(UIScreenManager::kInterfaceId, &out), S_OK);
    EXPECT_EQ(out, &screens);
    // Gives back the reference that the successful QueryInterface added, as COM requires.
    screens.Release();
    GUID other = UIScreenManager::kInterfaceId;
    // A difference in one field of the id is enough for the query to be refused.
    other.Data1 = 1;
    EXPECT_EQ(screens.QueryInterface(other, &out), E_NOINTERFACE);
    // A tracker starts unfinished, and each request makes one more that the manager keeps.
    ResourcePreloader* tracker = screens.CreateLoadTracker();
    ASSERT_NE(tracker, nullptr);
    EXPECT_FALSE(tracker->IsFinished());
    EXPECT_FLOAT_EQ(tracker->Progress(), 0.0f);
    EXPECT_NE(screens.CreateLoadTracker(), tracker);
    // Both trackers belong to the manager, so the test does not delete them.
    EXPECT_EQ(screens.GetLoadTrackerCount(), 2u);
}

} // namespace uiframework_test
