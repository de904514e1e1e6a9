/*
 * Checks how the router turns a received record into send options and how it counts records. The
 * first test takes a record through ResolveChannel, BuildSendOptions and ShouldDeliver in that
 * order, stopping where the options are refused; the second compares the delivered count with the
 * news count. Each case has a router of its own, so its counters start from zero.
 */
#include "net/client/ClientMessageRouter.h"

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"

namespace {

// Gives the bytes the options serialize to, so the routing data follows any change to their
// format. The options come by value and the caller's copy stays unchanged.
BufferSlice RoutingOf(MessageSendOptions options)
{
    MemoryArchive archive;
    archive.InitForWrite();
    options.Serialize(archive);
    return archive.GetWrittenSlice();
}

} // namespace

TEST(ClientMessageRouter, theRecordsAddressAndRoutingDataMakeTheOptions)
{
    MessageSendOptions sent;
    sent.word = 1;
    sent.flags = MessageSendOptions::kFlagTimed;
    sent.dueTime = 2.5;
    const BufferSlice routing = RoutingOf(sent);
    struct Case {
        const char* name;
        BufferSlice routing;
        bool accepted;
        std::uint32_t word;
        std::uint32_t flags;
    };
    // The last case drops one byte from a valid form: incomplete routing data must be refused,
    // while empty data is accepted and means default options.
    const Case cases[] = {
        {"no routing data: default options", BufferSlice(), true, 0, 0},
        {"the server's options", routing, true, 1, MessageSendOptions::kFlagTimed},
        {"routing data cut short", BufferSlice(routing).SubSlice(0, routing.GetLength() - 1), false, 0, 0},
    };
    for (const Case& c : cases) {
        ClientMessageRouter router;
        WireMessage* record = new WireMessage();
        record->address = 0x0300000000000010ull;
        record->recipient = 7;
        record->routingData = c.routing;
        std::uint16_t channel = 0;
        MessageAddressValue sender = 0;
        ASSERT_TRUE(router.ResolveChannel(*record, channel, sender)) << c.name;
        EXPECT_EQ(channel, 7) << c.name;
        MessageSendOptions options;
        EXPECT_EQ(router.BuildSendOptions(*record, options), c.accepted) << c.name;
        // A refused record raises the unroutable count by exactly one; its options are not looked
        // at.
        EXPECT_EQ(router.GetUnroutableCount(), c.accepted ? 0u : 1u) << c.name;
        if (c.accepted) {
            EXPECT_EQ(options.destination.kind, MessageAddress::kSingle) << c.name;
            EXPECT_EQ(options.destination.address, 0x0300000000000010ull) << c.name;
            EXPECT_EQ(options.word, c.word) << c.name;
            EXPECT_EQ(options.flags, c.flags) << c.name;
            EXPECT_EQ(router.ShouldDeliver(*record, options), 2) << c.name;
        }
        // Drops the reference that came with new.
        record->Release();
    }
}

TEST(ClientMessageRouter, routineTypesAreDeliveredButLeftOutOfTheNewsCount)
{
    struct Case {
        const char* name;
        std::vector<std::uint32_t> routine;
        std::uint32_t type;
        std::uint32_t news;
    };
    const Case cases[] = {
        {"no routine types: everything is news", {}, 0xCC, 1},
        {"a routine type", {0xCC, 0xCE}, 0xCC, 0},
        {"the other routine type", {0xCC, 0xCE}, 0xCE, 0},
        {"a type beside the routine ones", {0xCC, 0xCE}, 0xCD, 1},
    };
    for (const Case& c : cases) {
        ClientMessageRouter router;
        router.SetRoutineTypes(c.routine);
        WireMessage* record = new WireMessage();
        record->typeId = c.type;
        MessageSendOptions options;
        ASSERT_TRUE(router.BuildSendOptions(*record, options)) << c.name;
        EXPECT_EQ(router.ShouldDeliver(*record, options), 2) << c.name << ": delivered all the same";
        // With routine types 0xCC and 0xCE, a record of type 0xCC gives delivered 1 and news 0,
        // and one of type 0xCD gives 1 and 1.
        EXPECT_EQ(router.GetDeliveredCount(), 1u) << c.name;
        EXPECT_EQ(router.GetNewsCount(), c.news) << c.name;
        record->Release();
    }
}
