/*
 * Checks how a message travels through the element tree and what each handler's answer changes on
 * the way. Elements, observers and subscribers write a name and a message type to one shared log,
 * so the order of delivery across objects can be compared as a list of strings. The Messages
 * fixture builds a parent with one child, both of a logging class, and empties the log before the
 * test starts. Later tests change the observer lists in the middle of a delivery, wrap the
 * sequence counter and turn presses, releases and pointer moves into messages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "UITestWorld.h"

using namespace uitest;

namespace uielementmessage_test {

// Points at the running fixture's log and is null otherwise, so lines written while the world is
// being built or torn down are dropped.
std::vector<std::string>* g_log = nullptr;

void ElementMessageLog(const std::string& line)
{
    if (g_log != nullptr) g_log->push_back(line);
}

// Logs each message it sees under its name and answers as told.
class Recorder : public UIElementObserver {
public:
    // The default answer lets a message go on, so a plain Recorder watches without changing the
    // delivery.
    explicit Recorder(std::string name, int answer = kUINotHandled) : m_name(std::move(name)), m_answer(answer) {}
    int HandleMessage(UIMessage& message) override
    {
        // Logged before the callback, which may remove observers or send messages of its own; this
        // line has to stand ahead of whatever they log.
        ElementMessageLog(m_name + ":" + std::to_string(message.type));
        if (onMessage) onMessage(message);
        return m_answer;
    }
    int HandleSubscribedMessage(UIElementID, UIElement*, std::uint32_t type, std::uintptr_t) override
    {
        // The "sub" mark tells a subscriber's call from an observer's: a Recorder named "w" logs
        // "w:sub77" for the one and "w:77" for the other.
        ElementMessageLog(m_name + ":sub" + std::to_string(type));
        return m_answer;
    }
    std::function<void(UIMessage&)> onMessage;

private:
    std::string m_name;
    int m_answer;
};

// An element that logs the messages its own handler is offered.
class LoggingElement final : public UIElement {
public:
    LoggingElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}
    int HandleMessage(UIMessage& message) override
    {
        ElementMessageLog("element" + std::to_string(GetElementID()) + ":" + std::to_string(message.type));
        // The base handler still decides the answer, so logging leaves the element's behaviour as
        // it is.
        return UIElement::HandleMessage(message);
    }
    // A constructor can't be passed as a function, so this static method gives the class the form
    // a factory needs.
    static UIElement* Create(LayoutDesc* layout, const ElementDesc& desc) { return new LoggingElement(layout, desc); }
};

constexpr std::uint32_t kLoggingClass = 0x10000001;

class Messages : public ::testing::Test {
protected:
    Messages()
    {
        g_log = &log;
        // Must come before the builds: without a factory for this class the manager would build
        // nothing and answer null.
        world.Manager().RegisterElementFactory(kLoggingClass, &LoggingElement::Create);
        parent = world.Build(MakeDesc(1, kLoggingClass, 0, 0, 100, 100));
        // Placed at 10, 10 and 20 by 20 in size, so it covers 10 to 29 on both axes. The pointer
        // tests depend on these numbers.
        child = world.Build(MakeDesc(2, kLoggingClass, 10, 10, 20, 20), parent);
        // Building may send messages of its own; a test should find only those it causes.
        log.clear();
    }
    // The log is destroyed before the world, which is declared ahead of it, so the pointer is
    // cleared first and dying elements can't write to a dead vector.
    ~Messages() override { g_log = nullptr; }

    UIWorld world;
    std::vector<std::string> log;
    UIElement* parent = nullptr;
    UIElement* child = nullptr;
};

} // namespace uielementmessage_test

using namespace uielementmessage_test;

TEST_F(Messages, aMessageShouldReachTheElementItsObserversTheParentItsObserversThenTheSubscribers)
{
    Recorder childObserver("childObs"), parentObserver("parentObs"), subscriber("sub");
    child->AddObserver(&childObserver);
    parent->AddObserver(&parentObserver);
    world.Manager().SubscribeToElement(&subscriber, 2, 77);
    // False, because nobody on the way answered that the message was handled.
    EXPECT_FALSE(child->SendMessage(77, 0, 0));
    const std::vector<std::string> expected = {"element2:77", "childObs:77", "element1:77", "parentObs:77"};
    // The root offers the subscribers last; the subscriber answers 0.
    ASSERT_GE(log.size(), expected.size());
    // The first four lines and the last are checked separately, so the test does not fix what may
    // be logged between them.
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 4), expected);
    EXPECT_EQ(log.back(), "sub:sub77");
}

// kUIHandled makes the send answer true but stops nobody: the next observer and the parent still
// get message 77. kUIHandledStop also answers true, yet ends the delivery on the spot, so 78
// reaches neither.
TEST_F(Messages, aHandledAnswerShouldGoOnToTheOtherObserversAndStopShouldEndTheDelivery)
{
    Recorder first("first", kUIHandled), second("second");
    child->AddObserver(&first);
    child->AddObserver(&second);
    EXPECT_TRUE(child->SendMessage(77, 0, 0));
    EXPECT_NE(std::find(log.begin(), log.end(), "second:77"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "element1:77"), log.end());

    log.clear();
    Recorder stopper("stop", kUIHandledStop);
    // Observers are called in the order they were added, so second is taken off and added again to
    // stand behind the stopper.
    child->RemoveObserver(&first);
    child->RemoveObserver(&second);
    child->AddObserver(&stopper);
    child->AddObserver(&second);
    EXPECT_TRUE(child->SendMessage(78, 0, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"element2:78", "stop:78"}));
}

// The message climbs from the child to the parent and meets the same observer at both. The
// sequence number the observer last saw tells the repeat from a new message.
TEST_F(Messages, anObserverOfBothAnElementAndItsParentShouldSeeABubblingMessageOnce)
{
    Recorder both("both");
    child->AddObserver(&both);
    parent->AddObserver(&both);
    child->SendMessage(77, 0, 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "both:77"), 1);
}

TEST_F(Messages, anObserverRemovingItselfDuringTheWalkShouldNotKeepTheNextFromItsMessage)
{
    Recorder leaving("leaving"), next("next");
    // The first of two observers drops out during its own call. If the list simply closed up, next
    // would slide into the place just visited and be passed over.
    leaving.onMessage = [&](UIMessage&) { child->RemoveObserver(&leaving); };
    child->AddObserver(&leaving);
    child->AddObserver(&next);
    child->SendMessage(77, 0, 0);
    EXPECT_NE(std::find(log.begin(), log.end(), "next:77"), log.end());
    EXPECT_EQ(child->GetObservers().size(), 1u);
}

TEST_F(Messages, anObserverAddedDuringTheWalkShouldWaitForTheNextMessage)
{
    Recorder adder("adder"), late("late");
    // Runs for message 79 as well, so late is handed to AddObserver a second time.
    adder.onMessage = [&](UIMessage&) { child->AddObserver(&late); };
    child->AddObserver(&adder);
    child->SendMessage(77, 0, 0);
    EXPECT_EQ(std::find(log.begin(), log.end(), "late:77"), log.end());
    child->SendMessage(79, 0, 0);
    EXPECT_NE(std::find(log.begin(), log.end(), "late:79"), log.end());
}

TEST_F(Messages, anObserverDestroyedDuringTheWalkShouldBeSkipped)
{
    auto* doomed = new Recorder("doomed");
    // Added ahead of doomed, so the deletion happens before doomed's turn in the same walk.
    Recorder killer("killer");
    killer.onMessage = [&](UIMessage&) {
        delete doomed;
        doomed = nullptr;
    };
    child->AddObserver(&killer);
    child->AddObserver(doomed);
    child->SendMessage(77, 0, 0);
    EXPECT_EQ(std::find(log.begin(), log.end(), "doomed:77"), log.end());
    EXPECT_EQ(child->GetObservers().size(), 1u);
}

// The nested send only queues its message and can't know how it will be answered, so it returns
// false. The outer send empties the queue before it returns, which is why both messages are in the
// log right afterwards.
TEST_F(Messages, aMessageSentDuringADeliveryShouldBeQueuedAnsweredFalseAndDeliveredBeforeTheFirstSendReturns)
{
    Recorder sender("sender", kUIHandled);
    // Starts as true, so the false checked below must come from the nested send.
    bool innerResult = true;
    sender.onMessage = [&](UIMessage& message) {
        if (message.type == 77) innerResult = parent->SendMessage(88, 0, 0);
    };
    child->AddObserver(&sender);
    EXPECT_TRUE(child->SendMessage(77, 0, 0));
    EXPECT_FALSE(innerResult);
    const auto outer = std::find(log.begin(), log.end(), "element1:77");
    const auto inner = std::find(log.begin(), log.end(), "element1:88");
    ASSERT_NE(outer, log.end());
    ASSERT_NE(inner, log.end());
    // Message 77 finishes its climb to the parent before 88 is delivered there.
    EXPECT_LT(outer, inner);
}

// A number is newer if it lies less than half the 32-bit range ahead, counted across the wrap.
// From 0xFFFFFFF0 to 2 is 18 steps, so 2 is newer. From 1, 0x80000000 is 0x7FFFFFFF ahead and
// still newer, while 0x80000001 is exactly half the range ahead and is not.
TEST_F(Messages, sequenceNumbersShouldCountFromOneAndStayNewerAcrossTheWrap)
{
    EXPECT_TRUE(IsNewerSequence(1, 0));
    EXPECT_FALSE(IsNewerSequence(5, 5));
    EXPECT_FALSE(IsNewerSequence(4, 5));
    EXPECT_TRUE(IsNewerSequence(2, 0xFFFFFFF0u));
    EXPECT_FALSE(IsNewerSequence(0xFFFFFFF0u, 2));
    EXPECT_TRUE(IsNewerSequence(0x80000000u, 1));
    EXPECT_FALSE(IsNewerSequence(0x80000001u, 1));

    Recorder watcher("watcher");
    child->AddObserver(&watcher);
    // Brought close to the counter: an observer whose last number was small would take 0xFFFFFFFF
    // for an old one and miss message 70.
    watcher.SetLastSequence(0xFFFFFFF0u);
    world.Manager().SetSequenceCounter(0xFFFFFFFEu);
    child->SendMessage(70, 0, 0); // 0xFFFFFFFF
    child->SendMessage(71, 0, 0); // 0: newer than 0xFFFFFFFF across the wrap
    child->SendMessage(72, 0, 0); // 1
    // rfind with position 0 can match only at the start of the line, so this counts the lines that
    // begin with the watcher's name.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("watcher:", 0) == 0; }),
              3);
}

// The kInteractive property decides what the press turns into. With it on, the watcher hears 43
// and no 50; with it off, the press goes out as 50 and climbs to the parent, which logs
// "element1:50".
TEST_F(Messages, aPressOfAction76OnAnInteractiveElementShouldBecomeMessage43AndStop)
{
    Recorder watcher("watcher");
    child->AddObserver(&watcher);
    ASSERT_TRUE(child->SetBoolProperty(uiprop::kInteractive, true));
    EXPECT_TRUE(child->OnInputDown(15, 15, uiaction::kActivate));
    EXPECT_EQ(std::find(log.begin(), log.end(), "watcher:50"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "watcher:43"), log.end());

    log.clear();
    ASSERT_TRUE(child->SetBoolProperty(uiprop::kInteractive, false));
    child->OnInputDown(15, 15, uiaction::kActivate);
    EXPECT_NE(std::find(log.begin(), log.end(), "element1:50"), log.end());
}

struct ClickCase {
    // Becomes part of the test's name, so googletest needs it to be unique and made of letters,
    // digits and underscores.
    const char* name;
    std::uint32_t action;
    bool altFlag;
    bool pressedFirst;
    // Each entry is a message type and its first parameter, as in "14/51", in the order of
    // arrival.
    std::vector<std::string> expected;
};

class Clicks : public Messages, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(Clicks, aReleaseOverTheHoveredElementShouldGiveMessage14AndTheClick)
{
    const ClickCase& c = GetParam();
    std::vector<std::string> seen;
    Recorder watcher("w");
    watcher.onMessage = [&](UIMessage& m) {
        // Other types, such as the message of the press itself, are left out, so the list holds
        // only what a release can give.
        if (m.type == 14 || m.type == 29 || m.type == 30) seen.push_back(std::to_string(m.type) + "/" + std::to_string(m.param1));
    };
    child->AddObserver(&watcher);
    // Set by hand, since no pointer move takes place in this test.
    child->SetHovered(true);
    child->SetFlags1(UIElement::kF1ClickAlt, c.altFlag);
    if (c.pressedFirst) child->OnInputDown(12, 12, c.action);
    child->OnInputUp(12, 12, c.action);
    EXPECT_EQ(seen, c.expected);
}

// A release after a press gives 14 and then a click. Without the flag the click is 30, and its
// parameter is another number for the actions 51, 46 and 147, while 99 passes unchanged. With the
// flag, 51 gives 29 and keeps its own number. A release without a press gives 14 alone.
INSTANTIATE_TEST_SUITE_P(
    Releases, Clicks,
    ::testing::Values(ClickCase{"secondary", 51, false, true, {"14/51", "30/86"}},
                      ClickCase{"secondaryWithAltFlag", 51, true, true, {"14/51", "29/51"}},
                      ClickCase{"primary", 46, false, true, {"14/46", "30/76"}},
                      ClickCase{"tertiary", 147, false, true, {"14/147", "30/164"}},
                      ClickCase{"otherAction", 99, false, true, {"14/99", "30/99"}},
                      ClickCase{"withoutPress", 51, false, false, {"14/51"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The first 46 is a press and gives 50; the same action again is taken as its release and gives
// 14. The wheel action has no release, so both of its events give 50.
TEST_F(Messages, aSecondEventOfAnActionOnTheCaptureShouldBeARelease)
{
    std::vector<std::uint32_t> types;
    Recorder watcher("w");
    watcher.onMessage = [&](UIMessage& m) { types.push_back(m.type); };
    child->AddObserver(&watcher);
    child->RouteInput(1, 1, 46);
    child->RouteInput(1, 1, 46);
    child->RouteInput(1, 1, uiaction::kWheelB);
    child->RouteInput(1, 1, uiaction::kWheelB);
    EXPECT_EQ(types, (std::vector<std::uint32_t>{50, 14, 50, 50}));
}

TEST_F(Messages, pointerPositionsShouldBeLocalToTheTarget)
{
    // Kept as a copy, because the reference passed to onMessage need not outlive the delivery.
    UIMessage seen;
    Recorder watcher("w");
    watcher.onMessage = [&](UIMessage& m) { seen = m; };
    child->AddObserver(&watcher);
    child->SetFlags1(UIElement::kF1AlwaysPointerMoves, true);
    // 40, 40 lies inside the parent but beyond the child, and the parent was not given the flag,
    // so the move is answered with false.
    EXPECT_FALSE(parent->OnPointerMove(40, 40));
    child->OnPointerMove(15, 17);
    EXPECT_EQ(seen.type, uimsg::kPointerMove);
    EXPECT_EQ(seen.screenX, 15);
    // The child starts at 10, 10, so the screen position 15, 17 becomes 5, 7.
    EXPECT_EQ(seen.localX, 5);
    EXPECT_EQ(seen.localY, 7);
}

// Calls the subscribers directly, without a message through the tree. While first answers stop,
// second is not asked and the result is true; once first has unsubscribed, second is called and
// its own answer makes the result false.
TEST_F(Messages, subscribersShouldStopAtTheFirstStopAnswer)
{
    Recorder first("first", kUIHandledStop), second("second");
    world.Manager().SubscribeToElement(&first, 2, 77);
    world.Manager().SubscribeToElement(&second, 2, 77);
    EXPECT_TRUE(world.Manager().NotifySubscribers(2, child, 77, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"first:sub77"}));
    world.Manager().UnsubscribeFromElement(&first, 2, 77);
    log.clear();
    EXPECT_FALSE(world.Manager().NotifySubscribers(2, child, 77, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"second:sub77"}));
}

// The link between an element and its observer is held on both sides, so whichever dies first has
// to take itself off the other's list. Both orders are tried.
TEST_F(Messages, destroyingAWatchedElementOrItsObserverShouldLeaveNoDanglingLink)
{
    Recorder watcher("w");
    UIElement* doomed = world.Build(MakeDesc(3, 14, 0, 0, 5, 5), parent);
    doomed->AddObserver(&watcher);
    delete doomed;
    EXPECT_TRUE(watcher.GetObservedElements().empty());

    auto* temporary = new Recorder("t");
    child->AddObserver(temporary);
    delete temporary;
    EXPECT_TRUE(child->GetObservers().empty());
}
