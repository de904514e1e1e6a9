// The client's network object: the current instance, its connection and the forwarding of
// connection events.
#include "game/client/eventmsg/ClientNetService.h"

#include <gtest/gtest.h>

#include <memory>

#include "net/client/EngineClientNet.h"
#include "net/client/NetQueue.h"

namespace {

TEST(ClientNetService, theNewestIsCurrentAndOnlyItsOwnDestructionClearsThePointer)
{
    // Requires that no service from another test is still alive, since the current pointer is
    // shared by the whole process.
    EXPECT_EQ(nullptr, ClientNetService::GetCurrent());
    // Taken as a baseline, so the later checks test the change in the count and not its absolute
    // value.
    const std::int32_t before = ClientNetService::GetLiveCount();
    auto first = std::make_unique<ClientNetService>(false);
    EXPECT_EQ(first.get(), ClientNetService::GetCurrent());
    auto second = std::make_unique<ClientNetService>(false);
    EXPECT_EQ(second.get(), ClientNetService::GetCurrent());
    EXPECT_EQ(before + 2, ClientNetService::GetLiveCount());
    // The older service is destroyed while the newer one is current; clearing the pointer without
    // comparing it would lose the live service.
    first.reset();
    EXPECT_EQ(second.get(), ClientNetService::GetCurrent()) << "a service that is not current leaves the pointer";
    second.reset();
    EXPECT_EQ(nullptr, ClientNetService::GetCurrent());
    EXPECT_EQ(before, ClientNetService::GetLiveCount());
}

TEST(ClientNetService, makesTheGamesEndpointAsItsConnection)
{
    ClientNetService service(false);
    // Construction alone makes no connection; CreateConnection has to be called first.
    EXPECT_EQ(nullptr, service.GetConnection());
    ASSERT_TRUE(service.CreateConnection());
    // The cast gives null for a missing endpoint as well as for one of another class, so this
    // check covers both.
    EXPECT_NE(nullptr, dynamic_cast<EngineClientNet*>(service.GetEndpoint()));
    EXPECT_EQ(service.GetEndpoint(), service.GetConnection());
}

TEST(ClientNetService, aStopRequestStopsTakingMessages)
{
    ClientNetService service(false);
    EXPECT_TRUE(service.IsRequestedToRun());
    service.RequestStop();
    EXPECT_FALSE(service.IsRequestedToRun());
    // The request does more than clear the run flag: it also queues a record that tells the
    // receiving side to stop accepting.
    NetQueueItem* item = service.GetCommandQueue().Take();
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(static_cast<std::uint32_t>(kNetRecordStopAccepting), static_cast<NetRecord*>(item)->kind);
}

TEST(ClientNetService, forwardsOnlyConnectionEventsWithCodeFFFD)
{
    NetQueue queue;
    EXPECT_FALSE(ClientNetService::ForwardConnectionEvent(queue, 5, 0xFFFC));
    // A refused event must leave no record behind.
    EXPECT_EQ(nullptr, queue.Take());
    EXPECT_TRUE(ClientNetService::ForwardConnectionEvent(queue, 0x1122334455667788ull, 0xFFFD));
    NetQueueItem* item = queue.Take();
    ASSERT_NE(nullptr, item);
    auto* record = static_cast<NetRecord*>(item);
    EXPECT_EQ(0x2000u, record->kind);
    // The 64-bit id is split with its low half first, then the high half, and the code follows in
    // the third value.
    EXPECT_EQ(0x55667788u, record->values[0]);
    EXPECT_EQ(0x11223344u, record->values[1]);
    EXPECT_EQ(0xFFFDu, record->values[2]);
}

} // namespace
