/*
 * Exercises NetPacket, NetPacketPool and PacketQueue with small headers and fragments whose
 * encoded sizes are known, so that the limits can be hit to the byte. Headers, fragments and
 * packets are reference counted: a packet takes its own reference to what is added, and the test
 * gives back the one it got on creation. Packets come from NetPacket::Take, with a pool or with
 * null for none, and are given up through Release. The queue tests pack or queue first and pop
 * afterwards, and a popped packet is the caller's to release.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "net/packet/BlobFragment.h"
#include "net/packet/NetPacket.h"
#include "net/packet/PacketHeader.h"
#include "net/packet/StandardHeaders.h"

namespace {

// A header of a given flag and properties with a payload of n bytes.
class SizedHeader final : public OptionalHeader {
public:
    SizedHeader(std::uint32_t flag, std::uint32_t props, std::uint32_t size) : OptionalHeader(flag, props), m_size(size)
    {
        // The packet tests rely on the payload size, so the payload is written at once. m_size is
        // already set here, and a virtual call made from this constructor body reaches the
        // SerializeFields below; from the base constructor it would not.
        EncodePayload();
    }

private:
    bool SerializeFields(Archive& archive) override
    {
        std::uint8_t* p = archive.GetBytes(m_size);
        if (p != nullptr && archive.IsWriting())
            for (std::uint32_t i = 0; i < m_size; ++i) p[i] = static_cast<std::uint8_t>(i);
        // A header of zero bytes succeeds whatever pointer came back. With a size above zero, null
        // means that the archive could not supply the bytes, and the failure is passed on.
        return m_size == 0 || p != nullptr;
    }
    std::uint32_t m_size;
};

// Returns an encoded fragment that is a whole blob by itself, since totalSize equals the data
// size. dataSize must not exceed 464, the length of the buffer, or the slice would reach past its
// end. The caller owns the reference and has to release it.
BlobFragment* MakeFragment(std::uint32_t dataSize)
{
    // Static, so the bytes stay valid after the return for a fragment that still refers to them.
    static std::vector<std::uint8_t> data(464, 0x33);
    auto* fragment = new BlobFragment();
    fragment->totalSize = dataSize;
    fragment->SetData(BufferSlice(data.data(), dataSize));
    fragment->Encode();
    return fragment;
}

// Leaving the scope gives back one reference; the default deleter would destroy the packet
// whatever its count.
struct PacketDeleter {
    void operator()(NetPacket* p) const { p->Release(); }
};
using PacketPtr = std::unique_ptr<NetPacket, PacketDeleter>;

TEST(NetPacket, headersShouldBeKeptInAscendingFlagOrder)
{
    PacketPtr packet(NetPacket::Take(7, nullptr));
    // The flags come out of order, so the ascending order checked below has to be the work of
    // AddHeader.
    for (std::uint32_t flag : {0x4000u, 0x100u, 0x8000000u, 0x1000u}) {
        auto* header = new SizedHeader(flag, 0x01, 4);
        ASSERT_TRUE(packet->CanAddHeader(*header));
        packet->AddHeader(header);
        header->Release();
    }
    ASSERT_EQ(packet->GetHeaderCount(), 4u);
    EXPECT_EQ(packet->GetHeader(0)->GetFlag(), 0x100u);
    EXPECT_EQ(packet->GetHeader(1)->GetFlag(), 0x1000u);
    EXPECT_EQ(packet->GetHeader(2)->GetFlag(), 0x4000u);
    EXPECT_EQ(packet->GetHeader(3)->GetFlag(), 0x8000000u);
    EXPECT_EQ(packet->payloadSize, 16u);
    EXPECT_EQ(packet->packetFlags & kNetPacketSequenced, 0u); // all headers have property 0x01
    PacketHeader wire;
    // The flags are separate bits, so combining them is the same as adding them: 0x100 + 0x1000 +
    // 0x4000 + 0x8000000 = 0x8005100.
    EXPECT_EQ(packet->CombinedFlags(&wire), 0x8005100u);
    EXPECT_EQ(wire.flags, 0x8005100u);
}

TEST(NetPacket, shouldRefuseASecondHeaderOfTheSameFlagAndRespectSizeLimits)
{
    PacketPtr packet(NetPacket::Take(7, nullptr));
    auto* first = new SizedHeader(0x4000, 0x81, 470);
    packet->AddHeader(first);
    // With 4 bytes more the packet would hold 474, which is below 480, so the refusal comes from
    // the flag that is already there.
    auto* again = new SizedHeader(0x4000, 0x81, 4);
    EXPECT_FALSE(packet->CanAddHeader(*again));
    auto* fits = new SizedHeader(0x1000, 0x01, 10);         // 480 in all
    auto* tooBig = new SizedHeader(0x1000, 0x01, 11);     // 481
    auto* urgent = new SizedHeader(0x100, 0x60, 4);        // urgent: 464 limit
    // None of the candidates is added, so each question starts from the same 470 bytes.
    EXPECT_TRUE(packet->CanAddHeader(*fits));
    EXPECT_FALSE(packet->CanAddHeader(*tooBig));
    // 470 + 4 = 474 would pass the limit of 480 but not the one of 464.
    EXPECT_FALSE(packet->CanAddHeader(*urgent));
    for (OptionalHeader* h : std::initializer_list<OptionalHeader*>{first, again, fits, tooBig, urgent}) h->Release();
}

TEST(NetPacket, anExclusiveHeaderShouldTakeNothingElse)
{
    PacketPtr packet(NetPacket::Take(7, nullptr));
    auto* disconnect = new DisconnectHeader();
    disconnect->Encode();
    packet->AddHeader(disconnect);
    EXPECT_TRUE(packet->IsExclusive());
    // Ten bytes of data are far below the size limit and the packet has no fragment yet, so the
    // exclusive header is the reason for the refusal.
    BlobFragment* fragment = MakeFragment(10);
    EXPECT_FALSE(packet->CanAddFragment(*fragment));
    fragment->Release();
    disconnect->Release();
}

TEST(NetPacket, fragmentLimitsShouldBe20AndPayload464)
{
    PacketPtr packet(NetPacket::Take(7, nullptr));
    // Even at 6 header bytes apiece, 20 fragments of 2 bytes come to 160 bytes, so the
    // twenty-first is refused for the count and not for the size.
    for (int i = 0; i < 20; ++i) {
        BlobFragment* fragment = MakeFragment(2);
        ASSERT_TRUE(packet->CanAddFragment(*fragment));
        packet->AddFragment(fragment, 7, 1.0f);
        fragment->Release();
    }
    BlobFragment* twentyFirst = MakeFragment(2);
    EXPECT_FALSE(packet->CanAddFragment(*twentyFirst));
    twentyFirst->Release();

    PacketPtr other(NetPacket::Take(7, nullptr));
    BlobFragment* big = MakeFragment(450); // 6 header bytes: 456
    other->AddFragment(big, 7, 1.0f);
    BlobFragment* eight = MakeFragment(4);  // 4 + 4 header bytes: 464 exactly
    BlobFragment* nine = MakeFragment(5);   // 465
    EXPECT_TRUE(other->CanAddFragment(*eight));
    EXPECT_FALSE(other->CanAddFragment(*nine));
    // Adding a fragment marks the packet as sequenced, while headers with property 0x01 leave the
    // mark clear.
    EXPECT_NE(other->packetFlags & kNetPacketSequenced, 0u);
    big->Release();
    eight->Release();
    nine->Release();
}

TEST(NetPacket, checksumShouldStayTheSumOfItsPieces)
{
    PacketPtr packet(NetPacket::Take(7, nullptr));
    auto* ack = new AckHeader(7);
    ack->Encode();
    packet->AddHeader(ack);
    BlobFragment* fragment = MakeFragment(3);
    packet->AddFragment(fragment, 7, 0.5f);
    // Built up step by step from one header and one fragment; adding up the contents afresh must
    // give the same number.
    const std::uint32_t running = packet->checksum;
    packet->RecomputeChecksum();
    EXPECT_EQ(packet->checksum, running);
    EXPECT_TRUE(packet->RemoveFragment(0));
    EXPECT_EQ(packet->checksum, 0u);
    // The one fragment is gone, so index 0 is now out of range and the answer is false.
    EXPECT_FALSE(packet->RemoveFragment(0));
    bool changed = false;
    EXPECT_EQ(packet->DropUnsequencedHeaders(changed), 0u);
    // changed went in as false, so true shows that the call itself altered the packet.
    EXPECT_TRUE(changed);
    EXPECT_EQ(packet->payloadSize, 0u);
    fragment->Release();
    ack->Release();
}

TEST(NetPacketPool, releasedRecordShouldServeTheNextTake)
{
    NetPacketPool pool;
    EXPECT_EQ(pool.GetFreeCount(), 8u);
    NetPacket* first = NetPacket::Take(3, &pool);
    EXPECT_EQ(pool.GetFreeCount(), 7u);
    auto* ack = new AckHeader(1);
    ack->Encode();
    first->AddHeader(ack);
    first->Release();
    EXPECT_EQ(pool.GetFreeCount(), 8u);
    EXPECT_EQ(ack->GetRefCount(), 1); // the pool cleared the record
    NetPacket* again = NetPacket::Take(4, &pool);
    // The record that came back last is handed out first, although seven others are free. Its
    // recipient is set anew and its headers are gone.
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->recipient, 4);
    EXPECT_EQ(again->GetHeaderCount(), 0u);
    again->Release();
    ack->Release();

    std::vector<NetPacket*> taken;
    for (int i = 0; i < 9; ++i) taken.push_back(NetPacket::Take(1, &pool)); // the ninth is allocated
    EXPECT_EQ(pool.GetFreeCount(), 0u);
    for (NetPacket* p : taken) p->Release();
    // Nine packets were released but the count ends at 8: the pool does not grow by the extra one.
    EXPECT_EQ(pool.GetFreeCount(), 8u);
}

TEST(PacketQueue, headersShouldJoinAnOpenPacketOrStartANewOne)
{
    NetPacketPool pool;
    // Declared after the pool, so the queue is destroyed first. Packets that it opens carry its
    // recipient, 9.
    PacketQueue queue(&pool, 9);
    auto* ack = new AckHeader(1);
    ack->Encode();
    auto* ackAgain = new AckHeader(2);
    ackAgain->Encode();
    auto* list = new RetransmitRequestHeader();
    list->Add(3);
    list->Encode();
    ASSERT_TRUE(queue.PackHeader(ack, true));
    ASSERT_TRUE(queue.PackHeader(list, true));     // joins the first packet
    ASSERT_TRUE(queue.PackHeader(ackAgain, true)); // same flag: a new packet
    NetPacket* first = queue.PopPacket();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetHeaderCount(), 2u);
    EXPECT_EQ(first->recipient, 9);
    NetPacket* second = queue.PopPacket();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetHeaderCount(), 1u);
    EXPECT_EQ(queue.PopPacket(), nullptr);
    first->Release();
    second->Release();
    ack->Release();
    ackAgain->Release();
    list->Release();
}

TEST(PacketQueue, fragmentsShouldFillTheOpenPacketThenStartANewOne)
{
    NetPacketPool pool;
    PacketQueue queue(&pool, 9);
    BlobFragment* a = MakeFragment(300);
    BlobFragment* b = MakeFragment(100);
    BlobFragment* c = MakeFragment(100);
    ASSERT_TRUE(queue.PackFragment(a, 1.0f, true));
    ASSERT_TRUE(queue.PackFragment(b, 0.5f, true)); // 306 + 104 = 410: still open
    EXPECT_EQ(queue.GetOpenHead(), queue.PeekPacket());
    // A packet's deadline is the earliest among its fragments: 1.0 from the first, then 0.5 once
    // the second has joined.
    EXPECT_EQ(queue.PeekPacket()->earliestDeadline, 0.5f);
    ASSERT_TRUE(queue.PackFragment(c, 1.0f, true)); // 518 would pass 464: a new packet
    NetPacket* first = queue.PopPacket();
    NetPacket* second = queue.PopPacket();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetFragmentCount(), 2u);
    EXPECT_EQ(second->GetFragmentCount(), 1u);
    first->Release();
    second->Release();
    a->Release();
    b->Release();
    c->Release();
}

TEST(PacketQueue, priorityPacketsShouldGoAfterTheSealedRun)
{
    PacketQueue queue(nullptr, 1);
    NetPacket* sealed = NetPacket::Take(1, nullptr);
    sealed->packetFlags |= kNetPacketSealed;
    NetPacket* plain = NetPacket::Take(1, nullptr);
    NetPacket* priority = NetPacket::Take(1, nullptr);
    queue.QueuePacket(sealed, false);
    queue.QueuePacket(plain, false);
    // Goes in behind the sealed packet but ahead of the plain one, so sealed, plain, priority
    // comes out as sealed, priority, plain.
    queue.QueuePacket(priority, true);
    EXPECT_EQ(queue.PopPacket(), sealed);
    EXPECT_EQ(queue.PopPacket(), priority);
    EXPECT_EQ(queue.PopPacket(), plain);
    for (NetPacket* p : {sealed, plain, priority}) {
        p->Release(); // the queue's reference
        p->Release(); // ours
    }
}

} // namespace

namespace {

TEST(NetPacketPool, recordsStillOutShouldBeFreedOnTheirLastReleaseAfterThePoolIsGone)
{
    // Held by pointer so that the pool can be destroyed while one of its records is still out.
    auto pool = std::make_unique<NetPacketPool>();
    NetPacket* outstanding = NetPacket::Take(1, pool.get());
    pool.reset();
    EXPECT_EQ(outstanding->Release(), 0); // deleted, not pushed to the gone pool
}

// Two holders dropping a shared packet at once on two threads: whichever lets go last returns
// it to the pool, exactly once, with its header released.
TEST(NetPacketPool, aPacketReleasedOnTwoThreadsAtOnceReturnsToThePoolOnce)
{
    NetPacketPool pool;
    auto* ack = new AckHeader(1);
    ack->Encode();
    for (int round = 0; round < 2000; ++round) {
        NetPacket* packet = NetPacket::Take(1, &pool);
        ASSERT_NE(packet, nullptr);
        packet->AddHeader(ack);
        // The second reference has to exist before the thread starts. Taken later, the other
        // release could be the last one and return the packet while it is still in use here.
        packet->AddRef();
        std::int32_t counts[2] = {-1, -1};
        std::thread other([&] { counts[1] = packet->Release(); });
        counts[0] = packet->Release();
        // The sum below reads what the other thread wrote to counts, and the join makes that write
        // visible.
        other.join();
        ASSERT_EQ(counts[0] + counts[1], 1) << round; // one saw 1 left, the other 0
        ASSERT_EQ(pool.GetFreeCount(), 8u) << round;
        ASSERT_EQ(ack->GetRefCount(), 1) << round;
    }
    ack->Release();
}

} // namespace
