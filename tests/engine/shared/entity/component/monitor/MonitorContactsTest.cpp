/*
 * Feeds enter and leave events straight into the contact tracker, with a hand-set clock and
 * listeners that write a log, so no world or service is needed. An event updates the contact for
 * its monitor and object, notifies the listeners of the handle, and a leave also queues a
 * departure that is later purged or cancelled. The remaining tests write the timeline, contacts
 * and index to an archive and check that damaged data is refused.
 */
#include "engine/shared/entity/component/monitor/MonitorContacts.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/shared/physics/monitor/RecordingMonitorListener.h"

namespace {

class MonitorContactsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Time moves only when a test changes now, which makes the exact limits testable. Both
        // callbacks capture the fixture, which owns the tracker and so outlives them.
        contacts.clock = [this] { return now; };
        contacts.sendPurge = [this](double at) { purges.push_back(at); };
        monitor = MonitorID::Make(0x200000001, 0);
        contacts.IndexMonitor(7, monitor);
    }

    // Sends an event under handle 7 without a direct listener. The result tells whether the event
    // changed anything. The fixed 5 shows up in the log as w5, and the default object 0x200000002
    // as 8589934594.
    bool Event(bool entered, std::uint32_t sequence, InstanceID object = 0x200000002)
    {
        return contacts.OnMonitorEvent(entered, monitor, 7, nullptr, 5,
                                       WorldObjectRef(nullptr, kWotMobileEntity, object), sequence);
    }

    double now = 100.0;
    std::vector<double> purges;
    // The recorders are declared before the tracker, so they are destroyed after it, and it may
    // still hold them when it goes.
    RecordingMonitorListener recorder{'w'};
    RecordingMonitorListener second{'w'};
    MonitorContacts contacts;
    MonitorID monitor;
};

// Enter at 100, leave at 101, enter again at 102: the queued departure is withdrawn, but the
// listener still hears all three events.
TEST_F(MonitorContactsTest, reenterWithinFiveSecondsCancelsTheDeparture)
{
    contacts.AddMonitorListener(7, &recorder, false);
    EXPECT_TRUE(Event(true, 1));
    now += 1;
    EXPECT_TRUE(Event(false, 2));
    EXPECT_EQ(contacts.DepartureCount(), 1u);
    now += 1;
    EXPECT_TRUE(Event(true, 3));
    EXPECT_EQ(contacts.DepartureCount(), 0u);
    EXPECT_EQ(recorder.log,
              (std::vector<std::string>{"enter 8589934594 w5", "leave 8589934594 w5", "enter 8589934594 w5"}));
}

// Sequence numbers are compared across the 32-bit wrap: 0 follows 0xFFFFFFFF and is accepted,
// while 0xFFFFFFFE is then two steps old and is dropped. A plain greater-than test would get both
// wrong.
TEST_F(MonitorContactsTest, olderSequencesAreDroppedAcrossTheWrap)
{
    EXPECT_TRUE(Event(true, 0xFFFFFFFFu));
    EXPECT_TRUE(Event(false, 0));
    EXPECT_FALSE(Event(true, 0xFFFFFFFEu));
    const auto* contact = contacts.FindContact(monitor.guid, {kWotMobileEntity, 0x200000002});
    ASSERT_NE(contact, nullptr);
    EXPECT_FALSE(contact->inside);
    EXPECT_EQ(contact->sequence, 0u);
}

// The second leave has a newer sequence, but the object is already outside. No listener is called
// and the departure keeps its first time, so repeated leaves cannot put off the purge.
TEST_F(MonitorContactsTest, repeatedLeaveChangesNothing)
{
    contacts.AddMonitorListener(7, &recorder, false);
    Event(true, 1);
    Event(false, 2);
    const double departed = contacts.Departures().front().time;
    now += 1;
    EXPECT_FALSE(Event(false, 3));
    EXPECT_EQ(recorder.log.size(), 2u);
    ASSERT_EQ(contacts.DepartureCount(), 1u);
    EXPECT_EQ(contacts.Departures().front().time, departed);
}

// The limit is exclusive: a departure made at 100 survives a purge at 105 and goes at 105.01,
// together with its contact.
TEST_F(MonitorContactsTest, departuresArePurgedAfterFiveSecondsWithTheirContacts)
{
    Event(true, 1);
    Event(false, 2);
    now += 5.0;
    contacts.PurgeContacts();
    EXPECT_EQ(contacts.DepartureCount(), 1u);
    now += 0.01;
    contacts.PurgeContacts();
    EXPECT_EQ(contacts.DepartureCount(), 0u);
    EXPECT_EQ(contacts.FindContact(monitor.guid, {kWotMobileEntity, 0x200000002}), nullptr);
}

// The leave at 100 sends a purge for 120, twenty seconds ahead. The leave at 103 comes too soon
// after it and sends nothing; the one at 111 is eleven seconds later and sends 131.
TEST_F(MonitorContactsTest, purgeMessageIsSentAtMostOncePerTenSeconds)
{
    Event(true, 1, 2);
    Event(false, 2, 2);
    Event(true, 3, 3);
    now += 3;
    Event(false, 4, 3);
    now += 8;
    Event(true, 5, 2);
    Event(false, 6, 2);
    EXPECT_EQ(purges, (std::vector<double>{120.0, 131.0}));
}

// Removing a listener during dispatch must neither free it under the running call nor keep the
// second listener from being called. The extra reference is dropped once the dispatch is over,
// leaving the recorder with its own count of 1.
TEST_F(MonitorContactsTest, listenerRemovedInsideItsOwnCallbackIsReleasedAfterTheDispatch)
{
    GUID cookie = contacts.AddMonitorListener(7, &recorder, false);
    contacts.AddMonitorListener(7, &second, false);
    recorder.onEnter = [&] {
        EXPECT_TRUE(contacts.RemoveMonitorListener(7, cookie, false));
        EXPECT_GT(recorder.refs, 1u); // still held until the dispatch ends
    };
    Event(true, 1);
    EXPECT_EQ(recorder.refs, 1u);
    EXPECT_EQ(contacts.ListenerCount(7), 1u);
    // The callback captures the local cookie by reference, while the recorder outlives this test
    // body.
    recorder.onEnter = nullptr;
    Event(false, 2);
    EXPECT_EQ(recorder.log.size(), 1u);
    EXPECT_EQ(second.log.size(), 2u);
}

// Only object 2 is still inside when the listener joins, so only it is replayed. Replayed calls
// carry w1, not the 5 of the original event. Removing with the same flag sends the matching leave,
// and an already removed cookie or an unknown handle returns false.
TEST_F(MonitorContactsTest, replayTellsANewListenerWhoIsInside)
{
    Event(true, 1, 2);
    Event(true, 1, 3);
    Event(false, 2, 3);
    GUID cookie = contacts.AddMonitorListener(7, &recorder, true);
    EXPECT_EQ(recorder.log, std::vector<std::string>{"enter 2 w1"});
    EXPECT_TRUE(contacts.RemoveMonitorListener(7, cookie, true));
    EXPECT_EQ(recorder.log.back(), "leave 2 w1");
    EXPECT_FALSE(contacts.RemoveMonitorListener(7, cookie, false));
    EXPECT_FALSE(contacts.RemoveMonitorListener(8, cookie, false));
}

// A listener registered under handle 0 hears nothing; the one passed along with the event is
// called instead.
TEST_F(MonitorContactsTest, handleZeroNotifiesOnlyTheDirectListener)
{
    contacts.AddMonitorListener(0, &recorder, false);
    RecordingMonitorListener direct{'w'};
    contacts.OnMonitorEvent(true, monitor, 0, &direct, 9, WorldObjectRef(nullptr, kWotMobileEntity, 4), 1);
    EXPECT_TRUE(recorder.log.empty());
    EXPECT_EQ(direct.log, std::vector<std::string>{"enter 4 w9"});
}

TEST_F(MonitorContactsTest, savedStateRoundTrips)
{
    Event(true, 1, 2);
    Event(false, 2, 2);
    Event(true, 3, 3);
    MemoryArchive out;
    out.InitForWrite();
    // The three parts share one stream, so they must be read back in the order they are written.
    contacts.SerializeTimeline(out);
    contacts.SerializeContacts(out);
    contacts.SerializeIndex(out);
    ASSERT_FALSE(out.IsInError());

    MonitorContacts read;
    double later = 50.0;
    read.clock = [&] { return later; };
    MemoryArchive in(out.GetWrittenSlice());
    read.SerializeTimeline(in);
    read.SerializeContacts(in);
    read.SerializeIndex(in);
    ASSERT_FALSE(in.IsInError());
    ASSERT_EQ(read.DepartureCount(), 1u);
    // The departure was made at 100 on the writer's clock but comes back as 50, the reader's time.
    // The reader's clock therefore has to be set before loading.
    EXPECT_DOUBLE_EQ(read.Departures().front().time, 50.0);
    const auto* inside = read.FindContact(monitor.guid, {kWotMobileEntity, 3});
    ASSERT_NE(inside, nullptr);
    EXPECT_TRUE(inside->inside);
    MonitorID found;
    ASSERT_TRUE(read.FindMonitorKey(7, found));
    EXPECT_EQ(found.guid, monitor.guid);
}

// The claimed bucket count is not used for allocation, which would mean over a billion buckets.
// The table is sized from its entries, and none gives 11.
TEST(MonitorContactsArchive, claimedHugeTimelineIsSizedByItsEntries)
{
    // Bucket count 0x3FFFFFFF in the four-byte form, no entries.
    const std::uint8_t bytes[] = {0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    MonitorContacts contacts;
    MemoryArchive in(BufferSlice(bytes, sizeof bytes));
    contacts.SerializeTimeline(in);
    EXPECT_FALSE(in.IsInError());
    EXPECT_EQ(contacts.TimelineBucketCount(), 11u);
    // Buckets may be fewer than entries: 100 entries get 89.
    EXPECT_EQ(MonitorContacts::TimelineBucketsFor(100), 89u);
}

struct DamagedCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int table; // 0 timeline, 1 contacts, 2 index
};

class MonitorContactsDamaged : public ::testing::TestWithParam<DamagedCase> {};

// The table number picks the one loader to run, and each input must end in E_FAIL instead of a
// partly accepted table.
TEST_P(MonitorContactsDamaged, failsToLoad)
{
    const DamagedCase& c = GetParam();
    MonitorContacts contacts;
    MemoryArchive in(BufferSlice(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size())));
    if (c.table == 0) contacts.SerializeTimeline(in);
    if (c.table == 1) contacts.SerializeContacts(in);
    if (c.table == 2) contacts.SerializeIndex(in);
    EXPECT_EQ(in.GetError(), E_FAIL) << c.name;
}

// Builds a contact table with one monitor and one object in which only the last byte varies, so a
// failed load can be traced to that byte.
std::vector<std::uint8_t> ContactWithInsideByte(std::uint8_t inside)
{
    std::vector<std::uint8_t> b = {1, 0, 1};     // present, 11 buckets, one monitor
    b.insert(b.end(), 32, 0);                    // the monitor key
    b.insert(b.end(), {0, 1});                   // 11 buckets, one object
    b.insert(b.end(), {0x10, 0, 0, 0});          // mobile entity
    b.insert(b.end(), {4, 0, 0, 0, 0, 0, 0, 0}); // InstanceID
    b.insert(b.end(), {1, 0, 0, 0, inside});
    return b;
}

// Three cases claim more entries than their table or the remaining bytes can hold. The inside byte
// case shows that a flag must be 0 or 1, not just non-zero.
INSTANTIATE_TEST_SUITE_P(Cases, MonitorContactsDamaged,
                         ::testing::Values(DamagedCase{"more entries than twice the buckets", {1, 3}, 0},
                                           DamagedCase{"entries beyond the bytes", {11, 9, 0}, 0},
                                           DamagedCase{"prime index 23", {1, 23, 0}, 1},
                                           DamagedCase{"inside byte 2", ContactWithInsideByte(2), 1},
                                           DamagedCase{"index count beyond the bytes", {1, 1, 50}, 2}));

} // namespace
