// Tracking counts, the sound category of tracked entities and the notice fan-out.
#include "game/client/ui/blocks/services/entity/EntityListenerRegistries.h"

#include <gtest/gtest.h>

#include "support/gameui/GameUITestKit.h"

namespace entity_listener_registries_test {

using gameuitest::CountingListenerHost;
using gameuitest::LooseEntity;
using gameuitest::RecordingNoticeClient;

// Interest in an id is counted, while the listener exists once per id: added with the first Track
// and removed with the last untrack.
TEST(TrackedEntities, countsKeepTheListenerUntilTheLastUntrack)
{
    CountingListenerHost host;
    // TrackedSoundCategory takes just an id and finds the registry made here by itself. After
    // Destroy the pointer must not be used again.
    TrackedEntityRegistry* registry = TrackedEntityRegistry::Create();
    const InstanceID id = 0x0300000000000001ull;
    registry->Track(id, true);
    registry->Track(id, true);
    EXPECT_EQ(host.perId[id], 1) << "one listener for two interests";
    registry->Track(id, false);
    EXPECT_EQ(host.perId.count(id), 1u);
    // The category is 5 while the id is tracked, whatever its count, and 0 otherwise.
    EXPECT_EQ(TrackedSoundCategory(id), 5);
    registry->Track(id, false);
    // count looks without inserting; operator[] would add an entry for the id and spoil the empty
    // check below.
    EXPECT_EQ(host.perId.count(id), 0u);
    EXPECT_FALSE(registry->Contains(id));
    EXPECT_EQ(TrackedSoundCategory(id), 0);
    // An untrack without a matching Track must neither create an entry nor leave a negative count
    // behind.
    registry->Track(0x0300000000000002ull, false); // never tracked
    EXPECT_TRUE(host.perId.empty());
    EXPECT_EQ(TrackedSoundCategory(kInvalidEntityInstanceID), 0);
    TrackedEntityRegistry::Destroy();
    EXPECT_EQ(TrackedSoundCategory(id), 0) << "no registry";
}

TEST(TrackedEntities, aDestroyedEntityIsDroppedWhateverItsCount)
{
    CountingListenerHost host;
    TrackedEntityRegistry registry;
    auto entity = LooseEntity(0x0300000000000003ull, 3);
    for (int i = 0; i < 3; ++i) registry.Track(entity->instanceID, true);
    // The count stands at 3, yet one notice drops the id and its listener; nobody has to untrack a
    // destroyed entity three times.
    registry.OnEntityDestroyed(entity.get(), 0);
    EXPECT_FALSE(registry.Contains(entity->instanceID));
    EXPECT_TRUE(host.perId.empty());
}

TEST(NoticeFanout, clientsHearBothNoticesOfFannedOutCreationTypesOnly)
{
    CountingListenerHost host;
    EntityNoticeFanout fanout;
    EXPECT_TRUE(fanout.Attach());
    EXPECT_EQ(host.global, 1);
    std::vector<std::string> log;
    RecordingNoticeClient a("a", &log);
    fanout.AddClient(&a);
    // Adding a client again changes nothing, otherwise each notice would be logged twice.
    fanout.AddClient(&a);
    EXPECT_EQ(fanout.GetClientCount(), 1u);
    // Types 3, 7 and 8 are heard but not passed on.
    for (std::int32_t type : {1, 2, 4, 5, 6, 3, 7, 8}) {
        // The type doubles as the low part of the id, so a log line shows which type it came from.
        auto entity = LooseEntity(0x0300000000000000ull + static_cast<std::uint32_t>(type), type);
        fanout.OnEntityConstructed(entity.get(), 1);
        fanout.OnEntityDestroyed(entity.get(), 1);
    }
    EXPECT_EQ(log.size(), 10u) << "types 1, 2, 4, 5 and 6";
    // Arrivals are counted as heard before the type is checked, so all 8 count here and 5 below.
    // Each of those 5 gives one arrival and one departure line, which makes the 10.
    EXPECT_EQ(fanout.GetHeardArrivalCount(), 8u);
    EXPECT_EQ(fanout.GetArrivedCount(), 5u);
    EXPECT_EQ(fanout.GetGoneCount(), 5u);
    EXPECT_EQ(log.front(), "a arrived 0x300000000000001");
    EXPECT_EQ(log[1], "a gone 0x300000000000001 0");
    fanout.Detach();
    EXPECT_EQ(host.global, 0);
}

TEST(NoticeFanout, aClientRemovingItselfOrAnotherDuringTheFanOutSkipsNoOther)
{
    CountingListenerHost host;
    EntityNoticeFanout fanout;
    std::vector<std::string> log;
    RecordingNoticeClient a("a", &log), b("b", &log), c("c", &log), d("d", &log);
    for (auto* client : {&a, &b, &c, &d}) fanout.AddClient(client);
    // Removing the current client during the loop must not shift b into a place already passed.
    a.onNotice = [&] { fanout.RemoveClient(&a); }; // itself
    // d is removed before its turn, so it gets no notice even in the round that is already
    // running.
    b.onNotice = [&] { fanout.RemoveClient(&d); }; // another, later in the list
    auto entity = LooseEntity(0x0300000000000005ull, 1);
    fanout.OnEntityConstructed(entity.get(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"a arrived 0x300000000000005", "b arrived 0x300000000000005",
                                             "c arrived 0x300000000000005"}));
    log.clear();
    // The second round shows that both removals last: b and c are left, in the order they were
    // added.
    fanout.OnEntityDestroyed(entity.get(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"b gone 0x300000000000005 0", "c gone 0x300000000000005 0"}));
}

// The callbacks are empty because the test needs an observer's address and counts the host's
// enumerations instead.
class CountingObserver final : public PropertyObserver {
public:
    void OnPropertyAdded(void*, const PropertyValue&) override {}
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override {}
    void OnPropertyRemoved(void*, const PropertyValue&) override {}
};

TEST(StopListening, everyKnownEntityIsVisitedAndNothingWithoutTheService)
{
    CountingListenerHost host;
    auto one = LooseEntity(0x0300000000000006ull, 3);
    host.entities = {one.get()};
    CountingObserver observer;
    StopListeningToAllEntities(&observer);
    EXPECT_EQ(host.enumerations, 1);
    host.available = false;
    // With the service unavailable the call returns before enumerating, so the count stays at 1;
    // the null observer below gets no further.
    StopListeningToAllEntities(&observer);
    StopListeningToAllEntities(nullptr);
    EXPECT_EQ(host.enumerations, 1);
}

} // namespace entity_listener_registries_test
