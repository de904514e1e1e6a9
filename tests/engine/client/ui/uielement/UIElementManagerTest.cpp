/*
 * Drives an element manager, built inside the UIWorld helper, through its public calls and checks
 * what it does with factories, update requests, delayed destruction, layouts, skins and set
 * entries. Most tests share the Manager fixture, which builds a fresh world for each test and
 * points a global at its own vector, so that the plain factory functions can report which of them
 * ran. Small observer classes stand in for client code: they record what they are told and can
 * change the manager's lists while it is walking them. The tests outside the fixture make their
 * own UIWorld, at the moment they need it.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include <functional>
#include <string>
#include <vector>

#include "UITestSkins.h"
#include "UITestWorld.h"
#include "core/console/Console.h"
#include "core/log/CapturingLogSink.h"
#include "core/log/LogSystem.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"

using namespace uitest;

namespace uielementmanager_test {

// The factories are free functions with no state of their own, so they report through this
// pointer. While it is null they still build but record nothing.
std::vector<int>* g_madeElements = nullptr;

// Builds the same element type as SecondFactory, so the number pushed is what tells a test which
// of the two ran.
UIElement* FirstFactory(LayoutDesc* layout, const ElementDesc& desc)
{
    if (g_madeElements != nullptr) g_madeElements->push_back(1);
    return new UIElement_Type14(layout, desc);
}

UIElement* SecondFactory(LayoutDesc* layout, const ElementDesc& desc)
{
    if (g_madeElements != nullptr) g_madeElements->push_back(2);
    return new UIElement_Type14(layout, desc);
}

class ElementRequester : public UIElementObserver {
public:
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t) override
    {
        // Pushed before onCall runs, so a callback that reads calls.size() finds the current call
        // already counted.
        calls.push_back(kind);
        if (onCall) onCall();
    }
    std::vector<std::uint32_t> calls;
    // Runs inside the manager's walk over its requests, so a test can add or remove requests in
    // the middle of it. When left empty, the call is just recorded.
    std::function<void()> onCall;
};

class Manager : public ::testing::Test {
protected:
    // The body runs after both members are built, so elements made while the world sets itself up
    // are not recorded.
    Manager() { g_madeElements = &made; }
    // Cleared before the members are destroyed: made goes first, then world, and a factory must
    // not find a pointer to a dead vector.
    ~Manager() override { g_madeElements = nullptr; }
    UIWorld world;
    std::vector<int> made;
};

} // namespace uielementmanager_test

using namespace uielementmanager_test;

// Nothing is built here beyond what UIWorld sets up, so the window stack holds the root alone, at
// index 0.
TEST_F(Manager, initialiseShouldBuildAScreenSizedRootOfClass14AtTheBottomOfTheWindowStack)
{
    UIElement* root = world.Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetClassNumber(), 14u);
    EXPECT_EQ(root->GetElementID(), 0x13u);
    EXPECT_EQ(root->GetWidth(), 1024);
    EXPECT_EQ(root->GetHeight(), 768);
    EXPECT_TRUE(root->WasActivated());
    ASSERT_EQ(world.Manager().GetWindowStack().size(), 1u);
    EXPECT_EQ(world.Manager().GetWindowStack()[0], root);
    EXPECT_EQ(world.Manager().FindElementById(0x13), root);
    EXPECT_NE(root->IsA(14), nullptr);
    EXPECT_EQ(root->IsA(15), nullptr);
}

TEST_F(Manager, theFiveOptionsAndTheCommandShouldBeRegisteredUntilShutdown)
{
    ConsoleEntry* entry = nullptr;
    for (const char* name : {"Misc.TooltipDelay", "Misc.TooltipEnable", "UI.FloatyTextScale", "UI.FloatyTextOpacity",
                             "UI.FloatyTextOnTop"})
        EXPECT_TRUE(Console::FindVariable(RefString(name), entry)) << name;
    EXPECT_TRUE(Console::FindCommand(RefString("UIElementManager.PrintUISurfaceUsage"), entry));
    // Shut down by hand, so the world is later torn down with a manager that has already been
    // through Shutdown.
    world.Manager().Shutdown();
    // One option and the command stand for the rest; the other four options are not looked up
    // again.
    EXPECT_FALSE(Console::FindVariable(RefString("Misc.TooltipDelay"), entry));
    EXPECT_FALSE(Console::FindCommand(RefString("UIElementManager.PrintUISurfaceUsage"), entry));
}

// The order of registration decides: class 0x10000050 keeps FirstFactory although SecondFactory is
// offered later, so made holds {1}. A null factory leaves its class without one, and for class
// number 0 the test asks just that the call returns.
TEST_F(Manager, theFirstFactoryRegisteredForAClassNumberShouldWin)
{
    world.Manager().RegisterElementFactory(0x10000050, &FirstFactory);
    world.Manager().RegisterElementFactory(0x10000050, &SecondFactory);
    world.Manager().RegisterElementFactory(0, &SecondFactory);
    world.Manager().RegisterElementFactory(0x10000051, nullptr);
    ASSERT_NE(world.Build(MakeDesc(0x1, 0x10000050, 0, 0, 5, 5)), nullptr);
    EXPECT_EQ(made, (std::vector<int>{1}));
    EXPECT_EQ(world.Manager().FindFactory(0x10000051), nullptr);
}

// No factory is registered for 0x10000099, so the manager turns to the description's fallbackType,
// 0x10000052, and SecondFactory records a 2.
TEST_F(Manager, anUnregisteredTypeShouldBeBuiltByTheFallbackTypesFactory)
{
    world.Manager().RegisterElementFactory(0x10000052, &SecondFactory);
    ElementDesc desc = MakeDesc(0x2, 0x10000099, 0, 0, 5, 5);
    desc.fallbackType = 0x10000052;
    EXPECT_NE(world.Build(desc), nullptr);
    EXPECT_EQ(made, (std::vector<int>{2}));
    // The same type with no fallback set by the test: the build answers null instead of
    // substituting some general element.
    EXPECT_EQ(world.Build(MakeDesc(0x3, 0x10000099, 0, 0, 5, 5)), nullptr);
}

// A child that can't be built neither fails its parent nor ends the loop over its siblings: three
// children are described and two are built.
TEST_F(Manager, aChildWithoutFactoryShouldBeSkippedAndItsSiblingsBuilt)
{
    ElementDesc desc = MakeDesc(0x10, 14, 0, 0, 50, 50);
    desc.AddChild(MakeDesc(0x11, 0x10000099, 0, 0, 5, 5));
    desc.AddChild(MakeDesc(0x12, 14, 0, 0, 5, 5));
    desc.AddChild(MakeDesc(0x14, 15, 0, 0, 5, 5));
    UIElement* e = world.Build(desc);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetChildCount(), 2u);
    EXPECT_EQ(e->FindChild(0x11), nullptr);
    EXPECT_NE(e->FindChild(0x12), nullptr);
    // The id and the pointer are checked together, so the parent's child list and the manager's
    // register must hold the same object.
    EXPECT_TRUE(world.Manager().IsElementRegistered(0x14, e->FindChild(0x14)));
}

// A layout's element of a class no factory makes, or whose factory makes nothing, is named in a
// warning once per class, so a data set or a missing registration shows.
TEST_F(Manager, anElementLeftOutShouldBeNamedOncePerClass)
{
    // Replaced by an empty log system after the world was built, so whatever the setup logged is
    // not among the lines counted below.
    LogSystem::Destroy();
    LogSystem::CreateEmpty();
    testsupport::SinkRef<testsupport::CapturingLogSink> sink{new testsupport::CapturingLogSink()};
    LogAddSink(kLogChannelDefault, sink.get());
    // The second way to be left out: the class has a factory, but it returns null. The warning
    // words the two cases differently.
    world.Manager().RegisterElementFactory(0x10000098,
                                           [](LayoutDesc*, const ElementDesc&) -> UIElement* { return nullptr; });
    ElementDesc desc = MakeDesc(0x20, 14, 0, 0, 50, 50);
    // 0x21 and 0x22 share a class, so only 0x21 is named; 0x23 is of another class and gets its
    // own warning. Three children left out therefore give two warnings.
    desc.AddChild(MakeDesc(0x21, 0x10000099, 0, 0, 5, 5));
    desc.AddChild(MakeDesc(0x22, 0x10000099, 0, 0, 5, 5));
    desc.AddChild(MakeDesc(0x23, 0x10000098, 0, 0, 5, 5));
    ASSERT_NE(world.Build(desc), nullptr);
    std::vector<std::string> warnings;
    // Lines of other levels are passed over, so the count does not depend on what else the build
    // logs.
    for (const auto& line : sink->Lines())
        if (line.level == kLogLevelWarning) warnings.push_back(line.text);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(
        warnings[0].find("element 0x00000021 of layout 0x40000001 is of class 0x10000099, which no factory makes"),
        std::string::npos)
        << warnings[0];
    EXPECT_NE(
        warnings[1].find("element 0x00000023 of layout 0x40000001 is of class 0x10000098, whose factory made nothing"),
        std::string::npos)
        << warnings[1];
    LogSystem::Destroy();
}

// The subscription works by id, not by element: it sets the flag on the element already built
// under 0x20 and on a second one built later with the same id. Subscribing is enough; no click is
// sent.
TEST_F(Manager, subscribingToClicksShouldMakeBuiltAndLaterElementsOfThatIdMouseEnabled)
{
    ElementRequester observer;
    UIElement* before = world.Build(MakeDesc(0x20, 14, 0, 0, 5, 5));
    EXPECT_EQ(before->GetFlags2() & UIElement::kF2MouseEnabled, 0u);
    world.Manager().SubscribeToElement(&observer, 0x20, uimsg::kClick);
    EXPECT_NE(before->GetFlags2() & UIElement::kF2MouseEnabled, 0u);
    UIElement* after = world.Build(MakeDesc(0x20, 14, 0, 0, 5, 5));
    EXPECT_NE(after->GetFlags2() & UIElement::kF2MouseEnabled, 0u);
}

// Repeated requests of one observer for one kind are counted, not called twice. The three updates
// make 1, 1 and 0 calls, which gives the 2 below; a separate entry per request would have given 3.
TEST_F(Manager, twoRequestsShouldNeedTwoRemovalsBeforeTheObserverStopsBeingCalled)
{
    ElementRequester r;
    world.Manager().AddUpdateRequest(&r, 7);
    world.Manager().AddUpdateRequest(&r, 7);
    world.Manager().Update();
    world.Manager().RemoveUpdateRequest(&r, 7);
    world.Manager().Update();
    world.Manager().RemoveUpdateRequest(&r, 7);
    world.Manager().Update();
    EXPECT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(world.Manager().GetUpdateRequestListSize(7), 0u);
}

// A request removed during the walk leaves its entry in the list, where it is passed over until
// the purge. Calling the service and the purge separately lets the state in between be seen: size
// 1, but no second call.
TEST_F(Manager, anObserverRemovingItsLastRequestInItsCallbackShouldNotBeCalledAgainAndLeaveAtTheNextPurge)
{
    ElementRequester r;
    r.onCall = [&] { world.Manager().RemoveUpdateRequest(&r, 7); };
    world.Manager().AddUpdateRequest(&r, 7);
    world.Manager().ServiceUpdateRequests(7, 0);
    EXPECT_EQ(world.Manager().GetUpdateRequestListSize(7), 1u);
    world.Manager().ServiceUpdateRequests(7, 0);
    EXPECT_EQ(r.calls.size(), 1u);
    world.Manager().PurgeUpdateRequests();
    EXPECT_EQ(world.Manager().GetUpdateRequestListSize(7), 0u);
}

// The walk must read the list's size afresh as it goes: a adds c while [a, b] is being served, and
// c is still called in that same pass. Removing a then makes the purge fill the gap from the end,
// so [a, b, c] becomes [c, b] and the order of service changes.
TEST_F(Manager, entriesAppendedDuringServiceShouldBeVisitedAndAPurgeShouldMoveTheLastEntryForward)
{
    ElementRequester a, b, c;
    a.onCall = [&] {
        // The current call is already counted, so 1 means the first call.
        if (a.calls.size() == 1) world.Manager().AddUpdateRequest(&c, 7);
    };
    world.Manager().AddUpdateRequest(&a, 7);
    world.Manager().AddUpdateRequest(&b, 7);
    world.Manager().ServiceUpdateRequests(7, 0);
    EXPECT_EQ(c.calls.size(), 1u);
    world.Manager().RemoveUpdateRequest(&a, 7);
    world.Manager().PurgeUpdateRequests();
    b.calls.clear();
    c.calls.clear();
    // Both callbacks write to one list, since the separate calls vectors could not show which
    // observer was served first.
    std::vector<char> order;
    b.onCall = [&] { order.push_back('b'); };
    c.onCall = [&] { order.push_back('c'); };
    world.Manager().ServiceUpdateRequests(7, 0);
    EXPECT_EQ(order, (std::vector<char>{'c', 'b'}));
}

TEST_F(Manager, aDestroyedObserverShouldDropItsRequestsAndSubscriptions)
{
    // On the heap, so that it can be deleted while the manager still holds its request and its
    // subscription.
    auto* r = new ElementRequester();
    world.Manager().AddUpdateRequest(r, 7);
    world.Manager().SubscribeToElement(r, 0x30, 14);
    delete r;
    world.Manager().ServiceUpdateRequests(7, 0); // must not call the deleted observer
    EXPECT_FALSE(world.Manager().NotifySubscribers(0x30, nullptr, 14, 0));
    // The dead observer's entry may stay in the list until here, so the size is checked only after
    // the purge.
    world.Manager().PurgeUpdateRequests();
    EXPECT_EQ(world.Manager().GetUpdateRequestListSize(7), 0u);
}

// Destruction has two stages. At once the panel is hidden, loses its parent and is marked as
// pending, yet it can still be found by its id. The next Update deletes it, and its child 0x41
// goes with it.
TEST_F(Manager, destroyLaterShouldHideAndDetachOnceAndDeleteAtTheNextUpdate)
{
    UIElement* panel = world.Build(MakeDesc(0x40, 14, 0, 0, 10, 10));
    world.Build(MakeDesc(0x41, 14, 0, 0, 5, 5), panel);
    panel->DestroyLater();
    // A second call must not queue the panel again, or the Update would delete it twice.
    panel->DestroyLater();
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_EQ(panel->GetParent(), nullptr);
    EXPECT_TRUE(world.Manager().IsDestroyPending(panel));
    EXPECT_NE(world.Manager().FindElementById(0x40), nullptr);
    world.Manager().Update();
    EXPECT_EQ(world.Manager().FindElementById(0x40), nullptr);
    EXPECT_EQ(world.Manager().FindElementById(0x41), nullptr);
}

// Message 4 to a reaches the sender, which in the middle of that delivery sends message 5 to the
// target. A message sent during a delivery is queued, so the target is deleted while its message
// still waits.
TEST_F(Manager, aMessageToADestroyedElementShouldLeaveTheQueue)
{
    class Sender final : public UIElementObserver {
    public:
        int HandleMessage(UIMessage&) override
        {
            if (target != nullptr) {
                target->SendMessage(5, 0, 0);
                delete target;
                // Nulled so that a further message to the sender neither sends to the deleted
                // element nor deletes it again.
                target = nullptr;
            }
            return kUINotHandled;
        }
        UIElement* target = nullptr;
    } sender;
    UIElement* a = world.Build(MakeDesc(0x42, 14, 0, 0, 10, 10));
    sender.target = world.Build(MakeDesc(0x43, 14, 0, 0, 10, 10));
    a->AddObserver(&sender);
    a->SendMessage(4, 0, 0); // the queued message to the deleted element is dropped
    // There is no result to compare: the test passes if the queue empties without touching the
    // deleted element.
    SUCCEED();
}

TEST_F(Manager, resizingTheScreenShouldResizeTheRootAndCallKind5Requesters)
{
    ElementRequester r;
    world.Manager().AddUpdateRequest(&r, 5);
    // The root starts at 1024 by 768, so it is first given another size; otherwise the width check
    // would hold even if OnScreenResize did nothing.
    world.Root()->SetSize(800, 600);
    world.Manager().OnScreenResize();
    EXPECT_EQ(world.Root()->GetWidth(), 1024);
    // Exactly one call, and without an Update: the resize serves the requesters of kind 5 itself.
    EXPECT_EQ(r.calls, (std::vector<std::uint32_t>{5}));
}

TEST_F(Manager, buildingFromALayoutShouldFindTheTopLevelDescriptionAndAnswerNullWhenMissing)
{
    // Local to the test, so it is destroyed before the fixture's world, and the elements built
    // from it outlive it.
    LayoutTable layouts;
    layouts.Add(0x40000100)->AddElement(MakeDesc(0x50, 14, 10, 10, 100, 100));
    // Builds the description as a top-level window under the root with a surface of its own.
    // CreateElementFromLayout below builds the same description under a given parent, and there it
    // gets no surface.
    UIElement* window = world.Manager().CreateRootFromLayout(0x40000100, 0x50);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetParent(), world.Root());
    EXPECT_NE(window->GetFlags1() & UIElement::kF1TopLevel, 0u);
    EXPECT_NE(window->GetUISurface(), nullptr);
    // Two ways to miss, both answered with null: a known layout without the element 0x51, and a
    // layout id the table does not hold.
    EXPECT_EQ(world.Manager().CreateRootFromLayout(0x40000100, 0x51), nullptr);
    EXPECT_EQ(world.Manager().CreateRootFromLayout(0x40000199, 0x50), nullptr);
    UIElement* inner = world.Manager().CreateElementFromLayout(window, 0x40000100, 0x50);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetParent(), window);
    EXPECT_EQ(inner->GetUISurface(), nullptr);
    // The element keeps the layout alive after the table's own reference goes.
    EXPECT_EQ(inner->GetLayout(), layouts.Find(0x40000100));
}

TEST_F(Manager, theFreeFunctionsShouldAnswerFalseOrNullWithoutAManager)
{
    world.Manager().Shutdown();
    // The manager is gone from here on, so the checks use the free functions alone and no longer
    // go through world.Manager().
    DestroyUIElementManager();
    EXPECT_EQ(GetUIElementManager(), nullptr);
    EXPECT_FALSE(RegisterElementFactory(1, &FirstFactory));
    EXPECT_FALSE(SubscribeToElement(nullptr, 1, 1));
    // 0x13 is the root's id, which is found as long as the manager lives.
    EXPECT_EQ(FindElementById(0x13), nullptr);
}

TEST_F(Manager, recreateShouldBuildANewInstanceAndTellTheOldOnesObservers)
{
    class Watch final : public UIElementObserver {
    public:
        int HandleMessage(UIMessage& m) override
        {
            // The new element's address travels in param1 as an integer, so it is cast back to a
            // pointer here.
            if (m.type == uimsg::kReplaced) replacement = reinterpret_cast<UIElement*>(m.param1);
            return kUINotHandled;
        }
        UIElement* replacement = nullptr;
    } watch;
    UIElement* old = world.Build(MakeDesc(0x60, 14, 0, 0, 10, 10));
    ASSERT_TRUE(old->SetIntProperty(kTestInt, 42));
    old->AddObserver(&watch);
    // Starts out equal to old, because Recreate writes the new element through this reference. A
    // Recreate that left it alone would fail the check after the call.
    UIElement* fresh = old;
    ASSERT_TRUE(old->Recreate(fresh));
    ASSERT_NE(fresh, old);
    EXPECT_EQ(watch.replacement, fresh);
    std::int32_t v = 0;
    // The value was set on the old element after it was built, so it can't come from the
    // description; Recreate has to carry it over.
    EXPECT_TRUE(fresh->GetIntProperty(kTestInt, v));
    EXPECT_EQ(v, 42);
    // This property makes Recreate refuse: it answers false and leaves the caller's pointer as it
    // was.
    ASSERT_TRUE(fresh->SetBoolProperty(uiprop::kNoRecreate, true));
    UIElement* same = fresh;
    EXPECT_FALSE(fresh->Recreate(same));
    EXPECT_EQ(same, fresh);
}

// The preferences an earlier run saved are applied while they register, before the root exists:
// their change handlers must not reach for it.
TEST(ManagerPreferences, savedTooltipPreferencesShouldBeTakenBeforeTheRootExists)
{
    Console::ApplyPreference(RefString("Misc.TooltipEnable"), RefString("0"));
    Console::ApplyPreference(RefString("Misc.TooltipDelay"), RefString("2"));
    {
        // The inner block ends the world, and its manager with it, before the defaults are put
        // back.
        UIWorld world;
        ASSERT_NE(world.Root(), nullptr);
        // Both saved values differ from the defaults of 1 and 0.25, so a manager that ignored them
        // would fail here.
        EXPECT_FALSE(world.Manager().AreTooltipsEnabled());
        EXPECT_FLOAT_EQ(world.Manager().GetTooltipDelay(), 2.0f);
    }
    // The saved values outlive the manager: put the defaults back for the other tests.
    Console::ApplyPreference(RefString("Misc.TooltipEnable"), RefString("1"));
    Console::ApplyPreference(RefString("Misc.TooltipDelay"), RefString("0.25"));
}

// Rows go in from the largest to the smallest, 1011000 bytes for i = 0 down to 1000000 for i = 11,
// and the report must turn them round. Twelve rows are enough to need two-digit numbers, which
// shows the padding of the single-digit ones.
TEST(SurfaceUsage, theReportSortsBySizeThenNameAndLinesUpItsColumns)
{
    // With no rows the report is one plain sentence, without a totals line.
    EXPECT_EQ(FormatUISurfaceUsage({}), "No Root Elements w/ UISurfaces\n");
    std::vector<UISurfaceUsageRow> rows;
    for (std::uint32_t i = 0; i < 12; ++i) {
        UISurfaceUsageRow row;
        char name[16];
        std::snprintf(name, sizeof(name), "0x%08X", 0x100 + i);
        row.name = name;
        // Two equal sizes: the names decide.
        row.bytes = i == 11 ? 1000000 : 1000000 + (11 - i) * 1000;
        row.elementWidth = 100;
        row.elementHeight = 50;
        row.surfaceWidth = 128;
        row.surfaceHeight = 64;
        rows.push_back(row);
    }
    const std::string text = FormatUISurfaceUsage(rows);
    const std::string first = text.substr(0, text.find('\n') + 1);
    // The smallest row is i = 11, named 0x100 + 11 = 0x10B. A megabyte is 1048576 bytes here, so
    // 1000000 bytes print as 0.95MB. Each width and height is padded to four places.
    EXPECT_EQ(first, " 1.) 0x0000010B - 1000000 bytes, 0.95MB e:( 100x  50) s:( 128x  64)\n");
    EXPECT_NE(text.find(" 2.) 0x0000010A - 1001000 bytes"), std::string::npos) << text;
    EXPECT_NE(text.find("12.) 0x00000100 - 1011000 bytes"), std::string::npos) << text;
    // The sum is 12 * 1000000 + 1000 * (1 + 2 + ... + 11) = 12066000 bytes, which is 11.51 MB.
    EXPECT_NE(text.find(" 12 elements, 12066000 bytes tot, 11.51 MB tot\n"), std::string::npos) << text;
    // The headless tree has no surface textures.
    UIWorld world;
    EXPECT_TRUE(world.Manager().CollectSurfaceUsage().empty());
    // Having nothing to list still counts as success.
    EXPECT_TRUE(PrintUISurfaceUsage());
}

namespace uielementmanager_test {

// Counts the set-change messages the root element hears.
class SetChangeWatcher : public UIElementObserver {
public:
    int HandleMessage(UIMessage& message) override
    {
        if (message.type == UIElementManager::kSetsChangedMessage) ++changes;
        // Answers not handled, so that counting does not change how the message goes on.
        return kUINotHandled;
    }
    int changes = 0;
};

} // namespace uielementmanager_test

// The manager hands the game's skin choices to its skins, always as the one skin of its kind;
// without skins of its own every choice answers false.
TEST_F(Manager, skinChoicesShouldGoToTheSkinsExclusivelyAndAnswerFalseWithoutThem)
{
    UIElementManager& manager = world.Manager();
    EXPECT_FALSE(manager.ActivateUserSkin(RefWString(u"Wide")));
    EXPECT_FALSE(manager.ActivateGameSkin(5));
    std::vector<RefWString> names;
    {
        // The skins serve the manager for the length of this block; once they are destroyed, the
        // same choice answers false again.
        UserSkinsByName skins(manager, {u"Compact", u"Wide"});
        manager.GetUserSkinNames(names);
        EXPECT_EQ(names.size(), 2u);
        // Names match without regard to case, and the active name keeps the skin's own spelling,
        // not the caller's.
        EXPECT_TRUE(manager.ActivateUserSkin(RefWString(u"wIDE")));
        EXPECT_EQ(skins.active, u"Wide");
        EXPECT_FALSE(manager.ActivateUserSkin(RefWString(u"Narrow")));
        EXPECT_TRUE(skins.active.empty()) << "an exclusive choice of an unknown name leaves none";
        // The failed choice left no skin active, so one is chosen first to give
        // DeactivateAllUserSkins something to undo.
        EXPECT_TRUE(manager.ActivateUserSkin(RefWString(u"Compact")));
        EXPECT_TRUE(manager.DeactivateAllUserSkins());
        EXPECT_TRUE(skins.active.empty());
    }
    EXPECT_FALSE(manager.ActivateUserSkin(RefWString(u"Wide"))) << "the skins are gone again";
}

// The set entries tell the root of every change, and no change tells nothing.
TEST_F(Manager, everySetEntryChangeShouldBeToldToTheRoot)
{
    // The running count is 0 after the entry 0, 2 after adding 7 and 9, still 2 after removing 8,
    // 3 after removing 7 and 4 after the first clear. The second clear finds the list empty and
    // adds nothing.
    UIElementManager& manager = world.Manager();
    uielementmanager_test::SetChangeWatcher watcher;
    world.Root()->AddObserver(&watcher);
    manager.AddSetEntry(0);
    EXPECT_EQ(watcher.changes, 0) << "no entry, no change";
    manager.AddSetEntry(7);
    manager.AddSetEntry(9);
    EXPECT_EQ(manager.GetSetEntries(), (std::vector<std::uint32_t>{7, 9}));
    manager.RemoveSetEntry(8);
    EXPECT_EQ(watcher.changes, 2) << "an entry not held changes nothing";
    manager.RemoveSetEntry(7);
    manager.ClearSetEntries();
    manager.ClearSetEntries();
    EXPECT_TRUE(manager.GetSetEntries().empty());
    EXPECT_EQ(watcher.changes, 4);
    // The watcher is local and dies before the world does, so it is taken off the root while both
    // still exist.
    world.Root()->RemoveObserver(&watcher);
}
