/*
 * Checks in which order script notices reach their listeners, how far they spread through linked
 * hubs, and which listened properties a hub reports. Each listener logs a number built from its id
 * and the notice arguments into one shared vector, so a single comparison proves who was told,
 * with what and in what order. Broadcast goes over the keys of a hub and on to its child hubs,
 * while Notify serves one key and needs a flag to tell listeners. The last test fills a small
 * database, because Check also merges property ids read from there.
 */
#include "engine/shared/script/runtime/ScriptNoticeLists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyType.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace {

TEST(ScriptNoticeLists, broadcastGoesInKeyThenArrayOrder)
{
    struct Listener : ScriptNoticeListener {
        std::vector<int>* log;
        int id;
        Listener(std::vector<int>* l, int i) : log(l), id(i) {}
        void OnNotice(std::uint32_t a, std::uint32_t, std::uint32_t c) override
        {
            log->push_back(id * 100 + int(a + c));
        }
    };
    std::vector<int> log;
    Listener one(&log, 1), two(&log, 2), three(&log, 3);
    ScriptNoticeLists lists;
    lists.Add(5, &three);
    // Key 5 goes in before key 2, so a list that kept the order of adding would log 303 first.
    lists.Add(2, &one);
    // A null listener is accepted and passed over; the two real listeners of key 2 around it must
    // both be told.
    lists.Add(2, nullptr);
    lists.Add(2, &two);
    lists.Broadcast(1, 0, 2);
    EXPECT_EQ((std::vector<int>{103, 203, 303}), log);
}

} // namespace

namespace {

struct HubListener : ScriptNoticeListener {
    std::vector<int>* log;
    int id;
    HubListener(std::vector<int>* l, int i) : log(l), id(i) {}
    void OnNotice(std::uint32_t a, std::uint32_t, std::uint32_t) override { log->push_back(id * 10 + int(a)); }
};

TEST(ScriptCompositeNoticeHub, noticesReachTheOwnListenersFirstThenEachChildHubOnce)
{
    std::vector<int> log;
    HubListener top(&log, 1), below(&log, 2), other(&log, 3);
    ScriptCompositeNoticeHub root, child;
    root.Listeners().Add(4, &top);
    child.Listeners().Add(4, &below);
    child.Listeners().Add(8, &other);
    root.AddChild(&child);
    // The back link makes a cycle and the repeated child a duplicate; without remembering visited
    // hubs the walk would not end, or 21 and 31 would show up twice.
    child.AddChild(&root);
    root.AddChild(&child);

    root.Broadcast(1, 0, 0);
    EXPECT_EQ((std::vector<int>{11, 21, 31}), log) << "each hub once, although reached three times";

    log.clear();
    root.Notify(4, ScriptCompositeNoticeHub::kNotifyListeners, 2, 0, 0);
    EXPECT_EQ((std::vector<int>{12, 22}), log) << "only the listeners of the notice's key";
    log.clear();
    root.Notify(4, 0, 2, 0, 0);
    EXPECT_TRUE(log.empty()) << "without the flag no listener is told";

    root.AddListenedProperty(100);
    child.AddListenedProperty(200);
    PropertyIDSet listened;
    EXPECT_TRUE(root.Check(listened));
    EXPECT_TRUE(listened.Contains(100));
    EXPECT_TRUE(listened.Contains(200));
}

TEST(ScriptCompositeNoticeHub, theCheckAddsTheProcesssListedPropertiesExceptTheComment)
{
    proptest::PropertyTestWorld world;
    // The listed properties are the ids of the collection key 5 of map 11 names.
    constexpr DID kMap11 = 0x2800000B;
    constexpr DID kListed = 0x78000021;
    dbtest::DIDMapContent master;
    master.dids1 = {{15, proptest::kMap15}, {7, proptest::kMap7}, {11, kMap11}};
    world.store.Put(proptest::kMasterDIDMap, dbtest::WriteDIDMap(proptest::kMasterDIDMap, master));
    dbtest::DIDMapContent map11;
    map11.dids1 = {{5, kListed}};
    world.store.Put(kMap11, dbtest::WriteDIDMap(kMap11, map11));
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(237, PropertyType::Int));
    PropertyCollection listed;
    listed.Set(proptest::IntValue(proptest::kHealth, 3));
    listed.Set(proptest::IntValue(237, 0));
    world.store.Put(kListed, proptest::WriteDBProperties(kListed, listed));

    ScriptCompositeNoticeHub hub;
    hub.AddListenedProperty(100);
    PropertyIDSet out;
    EXPECT_TRUE(hub.Check(out));
    EXPECT_TRUE(out.Contains(100));
    EXPECT_TRUE(out.Contains(proptest::kHealth));
    // 237 is in the stored collection, so it is the check that drops it; the count of 2 is 100
    // plus kHealth.
    EXPECT_FALSE(out.Contains(237));
    EXPECT_EQ(2u, out.Count());
}

} // namespace
