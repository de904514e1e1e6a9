/*
 * Feeds hand-made fragments to a BlobReassembler and checks what reaches its target. Helpers build
 * a message's blob payload, wrap slices of it in fragments and pass them in; the test then reads
 * the returned flags, the reject counter and the delivered messages. The first group covers order,
 * epochs, joining, bad pieces, time-out and reset. The trace group puts a sender's trace list
 * before the payload and checks how it is continued with the timing values of the fragments. Time
 * is passed in as a number, so no test waits.
 */
#include "net/flow/BlobReassembler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "net/packet/BlobFragment.h"
#include "support/Bytes.h"

namespace {

// Copies the numbers it needs out of each message, so it holds no reference once the delivery call
// returns.
class CollectingTarget final : public ReassemblyTarget {
public:
    MessageAddressValue GetOwnAddress() const override { return 0x0600000000000004ull; }
    bool DeliverReassembled(WireMessage* message) override
    {
        types.push_back(message->typeId);
        sizes.push_back(message->packedData.GetLength());
        blobs.push_back(message->descriptor.blobNumber);
        return true;
    }
    bool DeliverLocal(WireMessage*) override { return false; }
    std::vector<std::uint32_t> types, sizes;
    std::vector<std::uint16_t> blobs;
};

// The blob payload of a message with the given type id and packed size.
BufferSlice Payload(std::uint32_t typeId, std::uint32_t packedSize)
{
    auto* message = new WireMessage();
    message->typeId = typeId;
    std::vector<std::uint8_t> packed(packedSize, 0xAB);
    // A size of 0 leaves packedData as the message was created, so the payload then holds just
    // what WriteBlobPayload adds around the data.
    if (packedSize != 0) message->packedData = BufferSlice(packed.data(), packedSize).Clone();
    BufferSlice payload;
    EXPECT_TRUE(WriteBlobPayload(*message, payload));
    message->Release();
    return payload;
}

// The member order is what the brace lists below rely on: kind, stream, channel, blob, index,
// count. {2, 0xFFFE, 0, 1} is thus blob 1 on channel 0, whole in one piece, because index and
// count keep their defaults 0 and 1.
struct FragmentSpec {
    std::uint8_t kind = 2;
    std::uint16_t stream = 0xFFFE;
    std::uint16_t channel = 0;
    std::uint16_t blob = 0;
    std::uint32_t index = 0;
    std::uint32_t count = 1;
};

BlobFragment* Make(const FragmentSpec& spec, BufferSlice data)
{
    auto* fragment = new BlobFragment();
    fragment->kind = spec.kind;
    fragment->streamWord = spec.stream;
    fragment->channelWord = spec.channel;
    fragment->blobNumber = spec.blob;
    fragment->index = spec.index;
    fragment->count = spec.count;
    fragment->id = WireMessage::GetDefaultAddress();
    if (data.GetLength() != 0) {
        EXPECT_TRUE(fragment->SetData(data));
    }
    return fragment;
}

// The tests expect 1 for a piece that leaves its blob incomplete, 0 for a stale or malformed one,
// and 0x6000 when the piece completes a blob that can be delivered at once. The caller's reference
// is dropped right after the call.
std::uint32_t Add(BlobReassembler& r, const FragmentSpec& spec, BufferSlice data, double now = 0.0)
{
    BlobFragment* fragment = Make(spec, data);
    const std::uint32_t result = r.AddFragment(*fragment, 5, now);
    fragment->Release();
    return result;
}

} // namespace

TEST(BlobReassembler, orderedBlobsShouldBeDeliveredInOrder)
{
    CollectingTarget target;
    BlobReassembler r(target);
    EXPECT_EQ(Add(r, {2, 0xFFFE, 0, 0}, Payload(10, 4)), 0x2000u | 0x4000u);
    // Blob 2 is whole, but blob 1 has not come. It is held back: 0x4000 is missing from the result
    // and the stream is in set B until the gap closes.
    EXPECT_EQ(Add(r, {2, 0xFFFE, 0, 2}, Payload(12, 4)) & 0x4000u, 0u);
    EXPECT_TRUE(r.IsInSetB(WireMessage::GetDefaultAddress(), 0xFFFE));
    // Blob 1 fills the gap, and the same call also delivers the waiting blob 2, which gives 10,
    // 11, 12.
    EXPECT_EQ(Add(r, {2, 0xFFFE, 0, 1}, Payload(11, 4)) & 0x6000u, 0x6000u);
    EXPECT_EQ(target.types, (std::vector<std::uint32_t>{10, 11, 12}));
    EXPECT_FALSE(r.IsInSetB(WireMessage::GetDefaultAddress(), 0xFFFE));
}

TEST(BlobReassembler, aNewerChannelWordShouldStartANewEpochAndOlderOnesShouldBeIgnored)
{
    CollectingTarget target;
    BlobReassembler r(target);
    BufferSlice whole = Payload(20, 600);
    // A partial two-piece blob at channel 4.
    EXPECT_EQ(Add(r, {2, 0xFFFE, 4, 0, 0, 2}, whole.SubSlice(0, 432)), 1u);
    // Channel 5 drops it and restarts at blob 0.
    EXPECT_EQ(Add(r, {2, 0xFFFE, 5, 0}, Payload(21, 1)), 0x6000u);
    // The rest of the old blob, and anything of channel 3, is stale.
    EXPECT_EQ(Add(r, {2, 0xFFFE, 4, 0, 1, 2}, whole.SubSlice(432, whole.GetLength() - 432)), 0u);
    EXPECT_EQ(Add(r, {2, 0xFFFE, 3, 1}, Payload(22, 1)), 0u);
    // Type 20 never arrives, although both of its pieces were sent: the first was dropped with its
    // epoch and the second came too late.
    EXPECT_EQ(target.types, (std::vector<std::uint32_t>{21}));
}

TEST(BlobReassembler, piecesShouldBeJoinedWhateverTheirOrder)
{
    CollectingTarget target;
    BlobReassembler r(target);
    BufferSlice whole = Payload(30, 1000);
    const std::uint32_t n = whole.GetLength();
    // More than 2 * 432 = 864 bytes means three pieces: 0 to 432, 432 to 864, and the rest.
    ASSERT_GT(n, 864u);
    // The last piece comes first. Its place follows from its index, 2 * 432 = 864, so the earlier
    // pieces need not be there.
    EXPECT_EQ(Add(r, {1, 0xFFFF, 0, 9, 2, 3}, whole.SubSlice(864, n - 864)), 1u);
    EXPECT_EQ(Add(r, {1, 0xFFFF, 0, 9, 0, 3}, whole.SubSlice(0, 432)), 1u);
    // The repeat must not count towards the three. If it did, the blob would pass as complete
    // here, with bytes 432 to 864 still missing.
    EXPECT_EQ(Add(r, {1, 0xFFFF, 0, 9, 0, 3}, whole.SubSlice(0, 432)), 1u); // a duplicate piece
    EXPECT_EQ(Add(r, {1, 0xFFFF, 0, 9, 1, 3}, whole.SubSlice(432, 432)), 0x6000u);
    ASSERT_EQ(target.sizes.size(), 1u);
    EXPECT_EQ(target.sizes[0], 1000u);
}

TEST(BlobReassembler, malformedPiecesShouldBeIgnoredAndCounted)
{
    struct Case {
        const char* name;
        FragmentSpec spec;
        std::uint32_t dataSize;
    };
    // Each row breaks one rule. The first two carry a full 432 bytes, as a piece that is not the
    // last does, so that the count alone is at fault. In the third, a count of 3 allows indexes 0
    // to 2.
    const Case cases[] = {
        {"count above the limit", {1, 0xFFFF, 0, 3, 0, 9711}, 432},
        {"count of 2^30", {1, 0xFFFF, 0, 3, 0, 1u << 30}, 432},
        {"index not below count", {1, 0xFFFF, 0, 3, 3, 3}, 10},
        {"zero count", {1, 0xFFFF, 0, 3, 0, 0}, 10},
    };
    for (const Case& c : cases) {
        CollectingTarget target;
        // A new reassembler for each row keeps the reject count at exactly 1.
        BlobReassembler r(target);
        std::vector<std::uint8_t> data(c.dataSize, 1);
        EXPECT_EQ(Add(r, c.spec, BufferSlice(data.data(), c.dataSize).Clone()), 0u) << c.name;
        EXPECT_EQ(r.GetRejectedCount(), 1u) << c.name;
        EXPECT_TRUE(target.types.empty()) << c.name;
    }
    // A piece whose count differs from the blob's, or that passes the end of the data.
    CollectingTarget target;
    BlobReassembler r(target);
    std::vector<std::uint8_t> data(432, 1);
    // The first piece to arrive fixes the blob's count at 2; the next one claims 3 for the same
    // blob and is refused.
    EXPECT_EQ(Add(r, {1, 0xFFFF, 0, 4, 0, 2}, BufferSlice(data.data(), 432).Clone()), 1u);
    EXPECT_EQ(Add(r, {1, 0xFFFF, 0, 4, 1, 3}, BufferSlice(data.data(), 10).Clone()), 0u);
    EXPECT_EQ(r.GetRejectedCount(), 1u);
}

TEST(BlobReassembler, aLostBlobShouldBeGivenUpThirtySecondsLater)
{
    CollectingTarget target;
    BlobReassembler r(target);
    // Blob 0 never comes, so blob 1 is held from time 0.0 on.
    EXPECT_EQ(Add(r, {2, 0xFFFE, 0, 1}, Payload(41, 1), 0.0) & 0x4000u, 0u);
    r.TimerStep(29.0);
    EXPECT_TRUE(target.types.empty());
    // More than 30 s have passed since the hold began, so the wait for blob 0 ends and blob 1 is
    // delivered without it. At 29.0 it was still too early.
    r.TimerStep(30.5);
    EXPECT_EQ(target.types, (std::vector<std::uint32_t>{41}));
}

TEST(BlobReassembler, resetShouldKeepOnlyTheDefaultSenderAndTheMessageStreams)
{
    CollectingTarget target;
    BlobReassembler r(target);
    FragmentSpec state{3, 40, 1, 0};
    BlobFragment* fragment = Make(state, Payload(50, 4));
    // Make fills in the default sender, so the other sender has to be set afterwards.
    fragment->id = 0x1234;
    fragment->index = 0;
    fragment->count = 2; // stays incomplete
    r.AddFragment(*fragment, 5, 0.0);
    fragment->Release();
    // Blobs 0 to 2 are missing, so this one stays held and its stream has something pending when
    // the reset comes.
    Add(r, {2, 0xFFFE, 0, 3}, Payload(51, 4));
    EXPECT_EQ(r.GetStreamCount(), 2u);
    r.Reset();
    EXPECT_EQ(r.GetStreamCount(), 1u);
}

namespace {

// Keeps the last delivered message (one reference).
class KeepingTarget final : public ReassemblyTarget {
public:
    ~KeepingTarget()
    {
        if (last != nullptr) last->Release();
    }
    MessageAddressValue GetOwnAddress() const override { return 0x0600000000000004ull; }
    bool DeliverReassembled(WireMessage* message) override
    {
        if (last != nullptr) last->Release();
        // The test reads the message after AddFragment has returned, so the target needs a
        // reference of its own.
        message->AddRef();
        last = message;
        ++delivered;
        return true;
    }
    bool DeliverLocal(WireMessage*) override { return false; }
    WireMessage* last = nullptr;
    int delivered = 0;
};

// A traced blob's data: the sender's trace list, written by hand, then the payload.
std::vector<std::uint8_t> TracedData(std::uint32_t typeId, std::uint32_t packedSize)
{
    // The count and the source take one byte each, the hop four and the time eight: 14 bytes in
    // front of the payload.
    std::vector<std::uint8_t> data = testsupport::HexBytes(
        "01"                       // one entry
        "05"                       // source 5
        "44 75 12 02"              // hop 0x02127544, little-endian
        "10 00 00 00 00 00 00 00"); // time 16
    BufferSlice payload = Payload(typeId, packedSize);
    data.insert(data.end(), payload.GetData(), payload.GetData() + payload.GetLength());
    return data;
}

BlobFragment* MakeTraced(std::uint32_t index, std::uint32_t count, const std::vector<std::uint8_t>& data,
                         std::uint64_t resendStamp = 0)
{
    // Clamped to the data size, so an index past the end gives an empty piece instead of a
    // negative length. With 430 bytes and index 1, start is min(432, 430) = 430 and length is 0.
    const std::uint32_t start = std::min<std::uint32_t>(index * 432, static_cast<std::uint32_t>(data.size()));
    const std::uint32_t length = std::min<std::uint32_t>(432, static_cast<std::uint32_t>(data.size()) - start);
    BufferSlice piece = length != 0 ? BufferSlice(data.data() + start, length).Clone() : BufferSlice();
    BlobFragment* fragment = Make({1, 0xFFFF, 0, 1, index, count}, piece);
    fragment->extraWord = 1;
    fragment->timing.firstSendStamp = 100;
    fragment->timing.latestSendClock = 2.5;
    fragment->timing.resendStamp = resendStamp;
    fragment->timing.sourceId = 5;
    fragment->timing.receiveStamp = 300;
    fragment->timing.receiveClock = 3.5;
    EXPECT_TRUE(fragment->Encode()); // sets bit 7 of the kind byte for the extra word
    return fragment;
}

// Trace times are 64-bit integers, and a clock value is stored there as the bit pattern of its
// double, not rounded. memcpy gives that pattern without breaking the aliasing rules.
std::int64_t Bits(double value)
{
    std::int64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

TEST(BlobReassemblerTrace, aTracedBlobShouldContinueTheSendersTraceWithTheTimingHops)
{
    struct Case {
        std::uint64_t resendStamp;
        std::size_t entries;
    };
    // One entry comes from the sender's list, two from the send timing and two from the receive
    // timing, which makes 5. A non-zero resend stamp adds a sixth.
    for (const Case c : {Case{0, 5}, Case{200, 6}}) {
        KeepingTarget target;
        BlobReassembler r(target);
        const std::vector<std::uint8_t> data = TracedData(0x77, 600);
        // The piece count covers 34 bytes more than the data and is rounded up. For 430 bytes that
        // is (430 + 34 + 431) / 432 = 2, though the data alone would fit in one piece.
        const std::uint32_t count = static_cast<std::uint32_t>((data.size() + 34 + 431) / 432);
        for (std::uint32_t i = 0; i < count; ++i) {
            BlobFragment* fragment = MakeTraced(i, count, data, c.resendStamp);
            r.AddFragment(*fragment, 5, 0.0);
            fragment->Release();
        }
        ASSERT_EQ(target.delivered, 1);
        WireMessage* message = target.last;
        EXPECT_EQ(message->typeId, 0x77u);
        EXPECT_EQ(message->packedData.GetLength(), 600u);
        ASSERT_TRUE(message->trace);
        const auto& entries = message->trace->GetEntries();
        ASSERT_EQ(entries.size(), c.entries);
        EXPECT_EQ(entries[0].source, 5u);
        EXPECT_EQ(entries[0].hopCode, 0x02127544u);
        EXPECT_EQ(entries[0].time, 16);
        EXPECT_EQ(entries[1].hopCode, 0x0AF8ED85u);
        EXPECT_EQ(entries[1].time, 100);
        EXPECT_EQ(entries[2].hopCode, 0x1D8058D5u);
        EXPECT_EQ(entries[2].time, Bits(2.5));
        // The resend entry sits between the send and receive entries, so the receive pair starts
        // at 3 or 4.
        std::size_t next = 3;
        if (c.resendStamp != 0) {
            EXPECT_EQ(entries[next].hopCode, 0x058F64B4u);
            EXPECT_EQ(entries[next].time, 200);
            ++next;
        }
        // The receive entries carry this process's own trace source, unlike the sender's entry
        // with source 5.
        EXPECT_EQ(entries[next].source, TraceList::GetTraceSourceId());
        EXPECT_EQ(entries[next].hopCode, 0x060D50E4u);
        EXPECT_EQ(entries[next].time, 300);
        EXPECT_EQ(entries[next + 1].hopCode, 0x10EFA365u);
        EXPECT_EQ(entries[next + 1].time, Bits(3.5));
    }
}

TEST(BlobReassemblerTrace, anEmptyLastPieceOfATracedBlobShouldNotStopItsDelivery)
{
    // 430 bytes of trace and payload count as 464: two pieces, the second without data.
    for (const bool lastFirst : {false, true}) {
        KeepingTarget target;
        BlobReassembler r(target);
        std::vector<std::uint8_t> data = TracedData(0x78, 0);
        // The message without packed data measures the fixed overhead; the rest of the 430 bytes
        // is filled with packed data. The assert below confirms that the overhead did not change
        // with the size.
        const std::uint32_t packed = 430 - static_cast<std::uint32_t>(data.size());
        data = TracedData(0x78, packed);
        ASSERT_EQ(data.size(), 430u);
        BlobFragment* first = MakeTraced(0, 2, data);
        BlobFragment* second = MakeTraced(1, 2, data);
        ASSERT_EQ(second->GetDataSize(), 0u);
        // Both orders matter: the empty piece may be the one that completes the blob, or may come
        // before there is any data.
        r.AddFragment(lastFirst ? *second : *first, 5, 0.0);
        r.AddFragment(lastFirst ? *first : *second, 5, 0.0);
        first->Release();
        second->Release();
        ASSERT_EQ(target.delivered, 1) << lastFirst;
        EXPECT_EQ(target.last->packedData.GetLength(), packed);
        EXPECT_EQ(r.GetRejectedCount(), 0u);
    }
}

TEST(BlobReassemblerTrace, anUnreadableTraceListShouldDropTheMessage)
{
    KeepingTarget target;
    BlobReassembler r(target);
    // The entry count claims more entries than there are bytes.
    std::vector<std::uint8_t> data = testsupport::HexBytes("80 7F");
    BufferSlice payload = Payload(0x79, 8);
    data.insert(data.end(), payload.GetData(), payload.GetData() + payload.GetLength());
    // A count of 1 completes the blob at once, so the trace list is read, and refused, within this
    // one call.
    BlobFragment* fragment = MakeTraced(0, 1, data);
    r.AddFragment(*fragment, 5, 0.0);
    fragment->Release();
    EXPECT_EQ(target.delivered, 0);
    EXPECT_EQ(r.GetRejectedCount(), 1u);
}
