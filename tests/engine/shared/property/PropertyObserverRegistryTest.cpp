/*
 * Exercises a registry that keeps a list of counted listeners per property id and sends them
 * added, changed and removed notices. Recording observers append to one log owned by the fixture,
 * so a test can check who was told and in what order. A one-shot hook lets an observer subscribe,
 * unsubscribe or notify from inside a notice. Removal during a dispatch leaves a dormant entry
 * that is purged later, and a nested notice for the same property ends the outer one.
 */
#include "engine/shared/property/PropertyObserverRegistry.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/shared/property/PropertyCollection.h"
#include "support/PropertyTestWorld.h"

namespace {

using namespace proptest;

// Records every notice as "<name>:<kind>" into a shared log; an optional hook runs inside.
class PropertyRegistryRecordingObserver : public PropertyObserver {
public:
    // The log is held by reference, so it must outlive the observer.
    PropertyRegistryRecordingObserver(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    void OnPropertyAdded(void*, const PropertyValue&) override { Record("added"); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override { Record("changed"); }
    void OnPropertyRemoved(void*, const PropertyValue&) override { Record("removed"); }
    std::function<void()> hook;

private:
    void Record(const char* kind)
    {
        // The entry is logged before the hook runs, so whatever the hook triggers appears after
        // it.
        m_log.push_back(m_name + ":" + kind);
        if (hook) {
            // The hook is moved out and cleared before the call. A hook that sends a notice
            // reaches this observer again, and would otherwise start itself over without end.
            auto once = std::move(hook);
            hook = nullptr;
            once();
        }
    }
    std::string m_name;
    std::vector<std::string>& m_log;
};

class PropertyObserverRegistryTest : public ::testing::Test {
protected:
    PropertyTestWorld world;
    PropertyObserverRegistry registry;
    // Declared before the observers, since members are built in declaration order and each
    // observer binds to the log.
    std::vector<std::string> log;
    PropertyRegistryRecordingObserver a{"a", log}, b{"b", log}, c{"c", log};
    PropertyValue count = IntValue(kCount, 1);
};

TEST_F(PropertyObserverRegistryTest, subscriptionsAreCounted)
{
    registry.AddListener(kCount, &a);
    // The second subscription only raises the count, so it takes two removals to end it.
    registry.AddListener(kCount, &a);
    registry.RemoveListener(kCount, &a);
    EXPECT_TRUE(registry.IsListening(&a, kCount));
    registry.RemoveListener(kCount, &a);
    EXPECT_FALSE(registry.IsListening(&a, kCount));
    registry.NotifyAdded(nullptr, count);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(registry.HasList(kCount)); // purged at once outside a dispatch
    // A null observer is ignored and creates no list.
    registry.AddListener(kCount, nullptr);
    EXPECT_FALSE(registry.HasList(kCount));
}

TEST_F(PropertyObserverRegistryTest, noticesReachListenersInOrder)
{
    registry.AddListener(kCount, &a);
    registry.AddListener(kCount, &b);
    // c listens to another property and must stay out of the log.
    registry.AddListener(kName, &c);
    registry.NotifyChanged(nullptr, count, count);
    registry.NotifyRemoved(nullptr, count);
    EXPECT_EQ(log, (std::vector<std::string>{"a:changed", "b:changed", "a:removed", "b:removed"}));
}

TEST_F(PropertyObserverRegistryTest, selfRemovalInsideANoticeIsDeferred)
{
    registry.AddListener(kCount, &a);
    registry.AddListener(kCount, &b);
    a.hook = [&] {
        registry.RemoveListener(kCount, &a);
        EXPECT_EQ(registry.ListLength(kCount), 2u); // dormant, not yet purged
    };
    registry.NotifyAdded(nullptr, count);
    // The second notice skips the dormant a and reaches b alone. The list is down to one entry
    // once the dispatches are over.
    registry.NotifyAdded(nullptr, count);
    EXPECT_EQ(log, (std::vector<std::string>{"a:added", "b:added", "b:added"}));
    EXPECT_EQ(registry.ListLength(kCount), 1u);
}

TEST_F(PropertyObserverRegistryTest, nestedNoticeForTheSamePropertySupersedesTheOuterOne)
{
    registry.AddListener(kCount, &a);
    registry.AddListener(kCount, &b);
    registry.AddListener(kCount, &c);
    // The outer notice reaches a and b, then this hook starts an inner one that reaches a, b and
    // c. The outer one then stops, so c is told once and not twice.
    b.hook = [&] { registry.NotifyChanged(nullptr, count, count); };
    registry.NotifyChanged(nullptr, count, count);
    EXPECT_EQ(log, (std::vector<std::string>{"a:changed", "b:changed", "a:changed", "b:changed", "c:changed"}));
}

TEST_F(PropertyObserverRegistryTest, listenersAddedDuringADispatchAreReached)
{
    registry.AddListener(kCount, &a);
    // b joins the end of the list while it is being walked, so the same dispatch still gets to it.
    a.hook = [&] { registry.AddListener(kCount, &b); };
    registry.NotifyAdded(nullptr, count);
    EXPECT_EQ(log, (std::vector<std::string>{"a:added", "b:added"}));
}

TEST_F(PropertyObserverRegistryTest, removeFromAllDropsEverySubscription)
{
    registry.AddListener(kCount, &a);
    registry.AddListener(kName, &a);
    registry.AddListener(kName, &b);
    Buffer<PropertyID> ids;
    ASSERT_TRUE(registry.GetListenedIDs(&a, ids));
    // The ids do not come in subscription order: kCount was added first but is listed last.
    EXPECT_EQ(std::vector<PropertyID>(ids.begin(), ids.end()), (std::vector<PropertyID>{kName, kCount}));
    registry.RemoveListenerFromAll(&a);
    EXPECT_FALSE(registry.IsListening(&a, kCount));
    // a was the only listener for kCount, so that list disappears, while b keeps the one for
    // kName.
    EXPECT_FALSE(registry.HasList(kCount));
    EXPECT_TRUE(registry.IsListening(&b, kName));
    Buffer<PropertyID> none;
    EXPECT_FALSE(registry.GetListenedIDs(&a, none));
    EXPECT_FALSE(registry.GetListenedIDs(nullptr, none));
}

TEST_F(PropertyObserverRegistryTest, resubscribingBeforeThePurgeKeepsTheObserver)
{
    registry.AddListener(kCount, &a);
    a.hook = [&] {
        // The count falls to zero and rises again before the purge, so the entry must be revived.
        // Two log entries in all mean one per notice, with no extra one for subscribing again.
        registry.RemoveListener(kCount, &a);
        registry.AddListener(kCount, &a);
    };
    registry.NotifyAdded(nullptr, count);
    EXPECT_TRUE(registry.IsListening(&a, kCount));
    registry.NotifyAdded(nullptr, count);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(PropertyObserverRegistryTest, differencesSendAddedChangedAndRemoved)
{
    registry.AddListener(kCount, &a);
    registry.AddListener(kName, &a);
    registry.AddListener(kSmall, &a);
    PropertyCollection before, after;
    before.Set(IntValue(kCount, 1));
    before.Set(TextProperty(kName, "x"));
    after.Set(IntValue(kCount, 2));
    after.Set(IntValue(kSmall, 3));
    registry.NotifyDifferences(nullptr, &before, &before);
    EXPECT_TRUE(log.empty());
    // kCount goes from 1 to 2 (changed), kSmall is new (added) and kName is gone (removed).
    registry.NotifyDifferences(nullptr, &before, &after);
    // Sorted because the order of the notices follows the collections' iteration, which this test
    // does not fix.
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{"a:added", "a:changed", "a:removed"}));
    log.clear();
    PropertyCollection empty;
    registry.NotifyDifferences(nullptr, &empty, &after);
    EXPECT_EQ(log.size(), 2u);
    log.clear();
    // A null "before" works like an empty collection: both entries are reported as added.
    registry.NotifyDifferences(nullptr, nullptr, &after);
    EXPECT_EQ(log, (std::vector<std::string>{"a:added", "a:added"}));
}

} // namespace
