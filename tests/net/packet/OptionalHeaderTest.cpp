/*
 * Pins down the wire form of the optional headers and the ways they are read back. A payload comes
 * from encoding, from a reader on a MemoryArchive, or from a reader that takes the datagram bytes
 * directly through WireReader; the tests compare these with fixed bytes and with each other.
 * ReadOptionalHeaders goes through the header flags from low to high, reads a header for each and
 * attaches it to a NetPacket, whose payload size and checksum cover the result. Tests of time
 * values move a FakeClock, so the expected numbers are exact. Headers, packets and clocks are
 * reference counted.
 */
#include <bit>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "core/time/Clock.h"
#include "net/packet/NetPacket.h"
#include "net/packet/OptionalHeader.h"
#include "net/packet/StandardHeaders.h"
#include "net/packet/WireReader.h"
#include "PacketTestUtil.h"
#include "support/Bytes.h"
#include "support/FakeClock.h"

using testsupport::Bytes;
using testsupport::HexBytes;

namespace {

// Copies the payload, so the result stays valid after the header is released or read into again.
Bytes PayloadOf(const OptionalHeader& header)
{
    return Bytes(header.GetPayload(), header.GetPayload() + header.GetPayloadLength());
}

// Reads a payload through the registry's reader for the flag; null when refused.
OptionalHeader* ReadPayload(OptionalHeaderReader reader, const Bytes& bytes)
{
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    OptionalHeader* header = reader(archive);
    // Bytes left over count as a refusal too, so a reader that takes too few cannot pass. The
    // header it made is released here, because the caller will see null and has nothing to
    // release.
    if (header != nullptr && archive.GetBytesLeft() != 0) {
        header->Release();
        return nullptr;
    }
    return header;
}

// Gives back one reference at the end of the scope, also when an ASSERT returns early; null is
// allowed. It must not be copied, because both copies would release the same reference. Whoever
// releases the object by hand has to set p to null.
template <class T> struct Owned {
    T* p;
    ~Owned()
    {
        if (p) p->Release();
    }
    T* operator->() const { return p; }
};

TEST(StandardHeaders, shouldEncodeTheirPayloadsByteForByte)
{
    // One header with the flag, the properties and the payload bytes it must show once it is
    // encoded.
    struct Case {
        const char* name;
        OptionalHeader* header;
        std::uint32_t flag;
        std::uint32_t props;
        const char* hex;
    };
    auto* ack = new AckHeader(0x01020304);
    auto* list = new RetransmitRequestHeader();
    list->Add(5);
    // A number above 16 bits: the expected 00 01 00 00 shows both that the upper half is kept and
    // that the high byte goes first.
    list->Add(0x10000);
    // Address and port are handed over in network order and appear that way in the payload: 2900
    // is 0x0B54, so the last two bytes are 0b 54.
    auto* address = new ServerAddressHeader(platform::SocketAddress{2, platform::HostToNetwork16(2900),
                                                                    platform::HostToNetwork32(0x0A000001)});
    auto* announce = new AnnouncementHeader();
    // The eight bytes all differ, so 88 77 down to 11 proves that the cookie goes out low byte
    // first, while the address next to it goes out high byte first.
    announce->cookie = 0x1122334455667788ull;
    announce->address = platform::SocketAddress{2, platform::HostToNetwork16(0x1234), platform::HostToNetwork32(0x7F000001)};
    announce->recipient = 0x0203;
    announce->flags = 5;
    announce->extra = 6;
    auto* response = new ConnectResponseHeader();
    response->unused = 1;
    response->cookie = 2;
    response->tag = 3;
    // Byte order is mixed within this payload. The two seeds go out high byte first; the fields
    // before them and the parts of codecId go out low byte first, so 0x0506 becomes 06 05.
    response->seedA = 0xA1A2A3A4;
    response->seedB = 0xB1B2B3B4;
    response->codecId = {0x01020304, 0x0506, 0x0708, 0x090A0B0C0D0E0F10ull};
    auto* request = new ConnectRequestHeader();
    // The text follows a length of one byte, 06, and the authenticator follows a length of four
    // bytes, 02 00 00 00, low byte first.
    request->version = RefString::FromCString("061004");
    const std::uint8_t auth[] = {0xAA, 0xBB};
    request->authenticator = BufferSlice(auth, 2).Clone();
    const Case cases[] = {
        {"ack", ack, 0x4000, 0x81, "01 02 03 04"},
        {"retransmit list", list, 0x1000, 0xA1, "00 00 00 02  00 00 00 05  00 01 00 00"},
        {"server address", address, 0x200, 0x07, "0a 00 00 01 0b 54"},
        {"announcement", announce, 0x800, 0x40000062, "88 77 66 55 44 33 22 11  7f 00 00 01 12 34  03 02  05 06"},
        {"connect response", response, 0x40000, 0x20000007,
         "01 00 00 00 00 00 00 00  02 00 00 00 00 00 00 00  03 00 00 00  a1 a2 a3 a4  b1 b2 b3 b4"
         "  04 03 02 01 06 05 08 07 10 0f 0e 0d 0c 0b 0a 09"},
        {"connect request", request, 0x10000, 0x07, "06 30 36 31 30 30 34  02 00 00 00  aa bb"},
        {"disconnect", new DisconnectHeader(), 0x8000, 0x03, ""},
        {"close request", new CloseRequestHeader(0x11, 0x22), 0x200000, 0x02, "11 00 00 00 22 00 00 00"},
        {"echo request", new EchoRequestHeader(0x01020304), 0x2000000, 0x18, "01 02 03 04"},
        {"flow bytes", new FlowBytesHeader(0x300, 0x0102), 0x8000000, 0x10, "00 03 00 00 02 01"},
        {"word 64", new Word64Header(0x0102), 0x20000, 0x07, "02 01 00 00 00 00 00 00"},
        {"server switch", new ServerSwitchHeader(9), 0x100, 0x60, "09 00 00 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every class has an Encode; reach it through the concrete types above.
        bool encoded = false;
        // encoded starts out false, so a header whose class is not in this chain fails the check
        // below. A class added to the table needs a line here as well.
        if (auto* h = dynamic_cast<AckHeader*>(c.header)) encoded = h->Encode();
        // Casts to the shared base of the list headers, which is how the RetransmitRequestHeader
        // of the table is reached.
        if (auto* h = dynamic_cast<SequenceNumberListHeader*>(c.header)) encoded = h->Encode();
        if (auto* h = dynamic_cast<ServerAddressHeader*>(c.header)) encoded = h->Encode();
        if (auto* h = dynamic_cast<AnnouncementHeader*>(c.header)) encoded = h->Encode();
        if (auto* h = dynamic_cast<ConnectResponseHeader*>(c.header)) encoded = h->Encode();
        if (auto* h = dynamic_cast<ConnectRequestHeader*>(c.header)) encoded = h->Encode();
        if (auto* h = dynamic_cast<DisconnectHeader*>(c.header)) encoded = h->Encode();
        if (auto* h = dynamic_cast<CloseRequestHeader*>(c.header)) encoded = h->Encode();
        if (auto* h = dynamic_cast<EchoRequestHeader*>(c.header)) encoded = h->Encode();
        if (auto* h = dynamic_cast<FlowBytesHeader*>(c.header)) encoded = h->Encode();
        if (auto* h = dynamic_cast<Word64Header*>(c.header)) encoded = h->Encode();
        if (auto* h = dynamic_cast<ServerSwitchHeader*>(c.header)) encoded = h->Encode();
        EXPECT_TRUE(encoded);
        EXPECT_EQ(c.header->GetFlag(), c.flag);
        EXPECT_EQ(c.header->GetProps(), c.props);
        EXPECT_BYTES_EQ(HexBytes(c.hex), PayloadOf(*c.header));
        c.header->Release();
    }
}

TEST(StandardHeaders, readersShouldRestoreFieldsAndKeepTheExactSpan)
{
    const Bytes list = HexBytes("00 00 00 02 00 00 00 05 00 01 00 00");
    Owned<OptionalHeader> header{ReadPayload(&RetransmitRequestHeader::Read, list)};
    ASSERT_NE(header.p, nullptr);
    const auto* numbers = static_cast<SequenceNumberListHeader*>(header.p);
    ASSERT_EQ(numbers->GetCount(), 2u);
    EXPECT_EQ(numbers->GetNumbers()[1], 0x10000u);
    // Reading keeps the payload bytes beside the decoded fields, and they must be the ones that
    // came in.
    EXPECT_BYTES_EQ(list, PayloadOf(*header.p));

    const Bytes response = HexBytes("01 00 00 00 00 00 00 00  02 00 00 00 00 00 00 00  03 00 00 00  a1 a2 a3 a4"
                                    "  b1 b2 b3 b4  04 03 02 01 06 05 08 07 10 0f 0e 0d 0c 0b 0a 09");
    Owned<OptionalHeader> read{ReadPayload(&ConnectResponseHeader::Read, response)};
    ASSERT_NE(read.p, nullptr);
    const auto* r = static_cast<ConnectResponseHeader*>(read.p);
    EXPECT_EQ(r->seedA, 0xA1A2A3A4u);
    EXPECT_EQ(r->seedB, 0xB1B2B3B4u);
    // The last eight bytes, 10 0f 0e 0d 0c 0b 0a 09, are read low byte first, unlike the seeds,
    // where a1 a2 a3 a4 gives 0xA1A2A3A4.
    EXPECT_EQ(r->codecId.d, 0x090A0B0C0D0E0F10ull);
}

TEST(StandardHeaders, listReadersShouldAcceptCount114AndRefuse115)
{
    // 0x72 is 114. The resize keeps these four count bytes and appends 456 more, exactly 114
    // numbers.
    Bytes ok = HexBytes("00 00 00 72");
    ok.resize(4 + 114 * 4, 0x01);
    Owned<OptionalHeader> accepted{ReadPayload(&SequenceListHeader::Read, ok)};
    EXPECT_NE(accepted.p, nullptr);

    Bytes tooMany = HexBytes("00 00 00 73");
    // All 115 numbers are present, so the refusal comes from the count itself and not from missing
    // bytes.
    tooMany.resize(4 + 115 * 4, 0x01);
    MemoryArchive archive(BufferSlice(tooMany.data(), static_cast<std::uint32_t>(tooMany.size())));
    EXPECT_EQ(SequenceListHeader::Read(archive), nullptr);
    // The reader marks the archive as failed besides returning null, so a caller that checks
    // either one notices.
    EXPECT_TRUE(archive.IsInError());
}

TEST(StandardHeaders, readersShouldRefuseMissingBytes)
{
    // Each payload ends before what it needs or announces. The list promises 3 numbers and brings
    // 1; the text promises 0x7f = 127 bytes and brings 1; the authenticator length ff ff 00 00
    // means 65535 with a single byte behind it.
    const struct {
        const char* name;
        OptionalHeaderReader reader;
        const char* hex;
    } cases[] = {
        {"ack of 2 bytes", &AckHeader::Read, "00 01"},
        {"list count beyond the bytes", &RetransmitRequestHeader::Read, "00 00 00 03 00 00 00 01"},
        {"connect request length beyond the bytes", &ConnectRequestHeader::Read, "01 41 ff ff 00 00 aa"},
        {"connect request text beyond the bytes", &ConnectRequestHeader::Read, "7f 41"},
        {"address cut short", &ServerAddressHeader::Read, "0a 00 00 01 0b"},
        {"echo answer cut short", &EchoAnswerHeader::Read, "00 00 00 01 00 00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = HexBytes(c.hex);
        MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        EXPECT_EQ(c.reader(archive), nullptr);
        EXPECT_TRUE(archive.IsInError());
    }
}

TEST(OptionalHeaderRegistry, shouldHoldTheStandardFlagsInAscendingOrder)
{
    RegisterStandardOptionalHeaders();
    RegisterStandardOptionalHeaders(); // each bit at most once
    // 32 places are enough, since a registered flag is a single bit of a 32-bit word.
    std::uint32_t flags[32];
    const std::uint32_t count = GetRegisteredOptionalHeaderFlags(flags, 32);
    // Between 0x100 and 0x8000000 the bits 0x400 and 0x800000 are absent. The test of an
    // unregistered bit further down depends on 0x400 staying free.
    const std::uint32_t expected[] = {0x100,    0x200,    0x800,    0x1000,    0x2000,    0x4000,
                                      0x8000,   0x10000,  0x20000,  0x40000,   0x80000,   0x100000,
                                      0x200000, 0x400000, 0x1000000, 0x2000000, 0x4000000, 0x8000000};
    // A wrong count has to end the test here, because the loop below indexes expected with it.
    ASSERT_EQ(count, std::size(expected));
    for (std::uint32_t i = 0; i < count; ++i) EXPECT_EQ(flags[i], expected[i]) << i;
    EXPECT_FALSE(RegisterOptionalHeader(0x300, &AckHeader::Read)); // not a single bit
    EXPECT_FALSE(RegisterOptionalHeader(0x80, &AckHeader::Read));  // below the header bits
}

TEST(ReadOptionalHeaders, shouldAttachHeadersInAscendingFlagOrderWithTheirChecksums)
{
    // 0x4000 (ack 7) and 0x8000000 (flow bytes), in wire order.
    const Bytes payload = HexBytes("00 00 00 07  10 00 00 00 05 00");
    MemoryArchive archive(BufferSlice(payload.data(), static_cast<std::uint32_t>(payload.size())));
    NetPacket* packet = NetPacket::Take(0, nullptr);
    // 0x2 and 0x80 lie below 0x100, where the header bits begin, so they select no header and take
    // no bytes from the payload.
    ASSERT_TRUE(ReadOptionalHeaders(0x8004000 | 0x2 | 0x80, *packet, archive));
    ASSERT_EQ(packet->GetHeaderCount(), 2u);
    EXPECT_EQ(packet->GetHeader(0)->GetFlag(), 0x4000u);
    EXPECT_EQ(packet->GetHeader(1)->GetFlag(), 0x8000000u);
    EXPECT_EQ(packet->payloadSize, 10u);
    // A header adds its length shifted left by 16 plus its bytes taken as words, high byte first.
    // The ack gives 0x40007. The flow bytes give 0x15060000, their last two bytes, 05 00, counting
    // from the top of a word. Together that is 0x150A0007.
    EXPECT_EQ(packet->checksum, (4u << 16) + 7u + (6u << 16) + 0x10000000u + 0x05000000u);
    EXPECT_EQ(archive.GetBytesLeft(), 0u);
    packet->Release();
}

TEST(ReadOptionalHeaders, shouldRefuseAnUnregisteredHeaderBit)
{
    const Bytes payload = HexBytes("00 00 00 07");
    MemoryArchive archive(BufferSlice(payload.data(), 4));
    NetPacket* packet = NetPacket::Take(0, nullptr);
    // The four bytes would satisfy the ack, but nothing can tell how many bytes belong to 0x400,
    // so the read as a whole is refused.
    EXPECT_FALSE(ReadOptionalHeaders(0x4000 | 0x400, *packet, archive));
    packet->Release();
}

// The fields a header was read into, by its flag (the getters of each standard class).
std::vector<std::uint64_t> FieldsOf(const OptionalHeader& header)
{
    // The flag alone decides the cast, and static_cast checks nothing at run time, so a flag has
    // to stay tied to its class. The two list flags share one class here, and so do the two word
    // pair flags.
    switch (header.GetFlag()) {
    case kHeaderServerSwitch: return {static_cast<const ServerSwitchHeader&>(header).GetWord()};
    case kHeaderRetransmitRequest:
    case kHeaderSequenceList: {
        const auto& list = static_cast<const SequenceNumberListHeader&>(header);
        std::vector<std::uint64_t> fields{list.GetCount()};
        fields.insert(fields.end(), list.GetNumbers(), list.GetNumbers() + list.GetCount());
        return fields;
    }
    case kHeaderAck: return {static_cast<const AckHeader&>(header).GetSequence()};
    case kHeaderDisconnect: return {};
    case kHeaderWord64: return {static_cast<const Word64Header&>(header).GetValue()};
    case kHeaderWordPair100000:
    case kHeaderWordPair400000: {
        const auto& pair = static_cast<const WordPairHeader&>(header);
        return {pair.GetWord(0), pair.GetWord(1)};
    }
    case kHeaderCloseRequest: {
        const auto& close = static_cast<const CloseRequestHeader&>(header);
        return {close.GetWord(0), close.GetWord(1)};
    }
    case kHeaderTimeSync: {
        const auto& sync = static_cast<const TimeSyncHeader&>(header);
        // The clock is compared by its address and the arrival time by its bits, so two reads
        // agree only when they hold the same clock and exactly the same time.
        return {sync.GetWord(0), sync.GetWord(1), reinterpret_cast<std::uintptr_t>(sync.GetClock()),
                std::bit_cast<std::uint64_t>(sync.GetArrivalTime())};
    }
    case kHeaderEchoRequest: return {static_cast<const EchoRequestHeader&>(header).GetRequestTime()};
    case kHeaderEchoAnswer: {
        const auto& answer = static_cast<const EchoAnswerHeader&>(header);
        return {answer.GetEchoedTime(), answer.GetHoldTime(), std::bit_cast<std::uint64_t>(answer.GetArrivalTime())};
    }
    case kHeaderFlowBytes: {
        const auto& flow = static_cast<const FlowBytesHeader&>(header);
        return {flow.GetByteCount(), flow.GetFlowWord()};
    }
    // A header that gains a wire reader but no case here fails visibly; otherwise two empty
    // results would compare as equal.
    default: ADD_FAILURE() << "no fields listed for flag " << header.GetFlag(); return {};
    }
}

// Every header that reads straight from the datagram must take, accept and refuse exactly
// what its archive reader does: each payload below is tried whole and cut at every length.
TEST(OptionalHeaderWireReaders, shouldReadExactlyWhatTheArchiveReadersRead)
{
    testsupport::FakeClock fake;
    Clock* clock = new Clock();
    clock->Start();
    // Moves the time away from zero, so that an arrival time nobody had set could be told from a
    // real one.
    fake.AdvanceMilliseconds(1234);
    Bytes counting(40);
    // Steps of 7 give 40 different byte values, so swapped, shifted or skipped bytes change the
    // result. The cast keeps the low 8 bits once the sum passes 255.
    for (std::size_t i = 0; i < counting.size(); ++i)
        counting[i] = static_cast<std::uint8_t>(0x81 + i * 7);
    // count is what the list announces and present is what it carries, so the two can disagree.
    // Entries are written high byte first; the one for i = 2 is 80 00 02 01.
    const auto listOf = [](std::uint32_t count, std::uint32_t present) {
        Bytes bytes{static_cast<std::uint8_t>(count >> 24), static_cast<std::uint8_t>(count >> 16),
                    static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count)};
        for (std::uint32_t i = 0; i < present; ++i)
            bytes.insert(bytes.end(), {0x80, 0, static_cast<std::uint8_t>(i), 1});
        return bytes;
    };
    // The lengths sit around the limit of 114. The last count tests the arithmetic: in 32 bits, 4
    // + 4 * 0xFFFFFFFF wraps to 0, so a reader comparing that size with the bytes left would
    // accept the list.
    const std::vector<Bytes> lists = {listOf(0, 0), listOf(3, 3), listOf(114, 114), listOf(115, 115),
                                      listOf(0xFFFFFFFF, 2)};

    std::uint32_t flagsWithWireReaders = 0;
    // Shifting the top bit out of the unsigned word leaves zero, which ends the loop after bit 31.
    for (std::uint32_t flag = 0x100; flag != 0; flag <<= 1) {
        const OptionalHeaderWireReader wire = GetOptionalHeaderWireReader(flag);
        if (wire == nullptr) continue;
        flagsWithWireReaders |= flag;
        const OptionalHeaderReader reader = GetOptionalHeaderReader(flag);
        ASSERT_NE(reader, nullptr) << flag;
        const bool isList = flag == kHeaderRetransmitRequest || flag == kHeaderSequenceList;
        const std::vector<Bytes> payloads = isList ? lists : std::vector<Bytes>{counting};
        // A payload with other contents and, for the lists, the greatest length allowed, so that
        // anything a second read fails to overwrite shows up.
        const Bytes prime = isList ? listOf(114, 114) : Bytes(counting.rbegin(), counting.rend());
        for (const Bytes& payload : payloads) {
            // Runs from no bytes to the full length. For a payload of 4 bytes, lengths 0 to 3 must
            // be refused, and from 4 on the surplus must stay unread.
            for (std::size_t length = 0; length <= payload.size(); ++length) {
                SCOPED_TRACE(testing::Message() << "flag " << std::hex << flag << std::dec << " length " << length);
                const auto n = static_cast<std::uint32_t>(length);
                MemoryArchive archive(BufferSlice(payload.data(), n));
                // The archive reader finds the clock as an attached object, the wire reader gets
                // it as an argument. It must be the same clock, or the arrival times compared
                // below could differ.
                archive.AttachObject(kArchiveContextNetClock, clock);
                Owned<OptionalHeader> byArchive{reader(archive)};
                WireReader in(payload.data(), n);
                Owned<OptionalHeader> byWire{wire(in, clock)};
                ASSERT_EQ(byArchive.p != nullptr, byWire.p != nullptr);
                if (byArchive.p == nullptr) continue;
                EXPECT_EQ(in.Used(), archive.GetCursor());
                EXPECT_EQ(byWire->GetFlag(), byArchive->GetFlag());
                EXPECT_EQ(byWire->GetProps(), byArchive->GetProps());
                EXPECT_BYTES_EQ(PayloadOf(*byArchive.p), PayloadOf(*byWire.p));
                EXPECT_EQ(FieldsOf(*byWire.p), FieldsOf(*byArchive.p));

                // Read again into a header that held another payload (the receive record's
                // reuse): every field must be set anew.
                WireReader primer(prime.data(), static_cast<std::uint32_t>(prime.size()));
                // Primed without a clock, so where a header keeps a clock and an arrival time,
                // both have to come from the second read.
                Owned<OptionalHeader> reused{wire(primer, nullptr)};
                ASSERT_NE(reused.p, nullptr);
                WireReader again(payload.data(), n);
                ASSERT_TRUE(reused->ReadFromWire(again, clock));
                EXPECT_EQ(again.Used(), in.Used());
                EXPECT_BYTES_EQ(PayloadOf(*byArchive.p), PayloadOf(*reused.p));
                EXPECT_EQ(FieldsOf(*reused.p), FieldsOf(*byArchive.p));
            }
        }
    }
    // The headers of every packet read from the bytes; the handshake ones keep the archive.
    EXPECT_EQ(flagsWithWireReaders, 0x100u | 0x1000 | 0x2000 | 0x4000 | 0x8000 | 0x20000 | 0x100000 | 0x200000 |
                                        0x400000 | 0x1000000 | 0x2000000 | 0x4000000 | 0x8000000);
    clock->Release();
}

// Headers without a wire reader go through the fallback archive between ones read from the
// bytes, and the reader carries on after them.
TEST(ReadOptionalHeaders, shouldReadHandshakeHeadersThroughTheFallbackArchiveInWireOrder)
{
    // 0x200 (address 10.0.0.1:2900), 0x4000 (ack 7), 0x8000000 (flow bytes 5, word 0x0102).
    const Bytes payload = HexBytes("0A 00 00 01 0B 54  00 00 00 07  05 00 00 00 02 01");
    WireReader in(payload.data(), static_cast<std::uint32_t>(payload.size()));
    // Created without bytes: the read supplies them when it meets a header that has no wire
    // reader. The same object serves both reads in this test.
    MemoryArchive fallback;
    NetPacket* packet = NetPacket::Take(0, nullptr);
    ASSERT_TRUE(ReadOptionalHeaders(0x200 | 0x4000 | 0x8000000, *packet, in, nullptr, fallback));
    EXPECT_EQ(in.Left(), 0u);
    ASSERT_EQ(packet->GetHeaderCount(), 3u);
    const auto* address = static_cast<const ServerAddressHeader*>(packet->GetHeader(0));
    EXPECT_EQ(address->GetAddress().address, platform::HostToNetwork32(0x0A000001));
    EXPECT_EQ(address->GetAddress().port, platform::HostToNetwork16(2900));
    // The ack begins right after the 6 address bytes, so a 7 here shows that the reader moved on
    // by exactly what the archive had used.
    EXPECT_EQ(static_cast<const AckHeader*>(packet->GetHeader(1))->GetSequence(), 7u);
    EXPECT_EQ(static_cast<const FlowBytesHeader*>(packet->GetHeader(2))->GetFlowWord(), 0x0102u);
    packet->Release();

    // Cut inside the address: refused, whatever follows.
    WireReader cut(payload.data(), 5);
    NetPacket* refused = NetPacket::Take(0, nullptr);
    // Five bytes are one short of the address, which comes before the ack because its flag is
    // lower.
    EXPECT_FALSE(ReadOptionalHeaders(0x200 | 0x4000, *refused, cut, nullptr, fallback));
    refused->Release();
}

// A spare offered for a flag is read into instead of a new header; a spare the bytes refuse
// is released with the read, and a time header read again holds the new clock only.
TEST(ReadOptionalHeaders, shouldReadIntoTheSpareOfAFlag)
{
    // The index is the bit number of the flag: 0x4000 is 1 shifted by 14 and 0x1000000 is 1
    // shifted by 24. A filled slot carries a reference of its own.
    OptionalHeader* spares[32] = {};
    auto* ack = new AckHeader(1);
    ASSERT_TRUE(ack->Encode());
    spares[14] = ack; // 0x4000
    MemoryArchive fallback;
    const Bytes payload = HexBytes("00 00 00 09");
    WireReader in(payload.data(), 4);
    NetPacket* packet = NetPacket::Take(0, nullptr);
    ASSERT_TRUE(ReadOptionalHeaders(0x4000, *packet, in, nullptr, fallback, spares));
    // The slot is emptied because its reference has passed to the packet; a pointer left here
    // would be released twice.
    EXPECT_EQ(spares[14], nullptr);
    ASSERT_EQ(packet->GetHeader(0), ack);
    EXPECT_EQ(ack->GetSequence(), 9u);
    EXPECT_BYTES_EQ(payload, PayloadOf(*ack));
    EXPECT_EQ(packet->checksum, (4u << 16) + 9u);

    // Cut short: refused, and the spare goes with the refused read (the test keeps one
    // reference to watch it).
    ack->AddRef();
    // With the packet's reference, this call and the one above bring the count to 3: packet, slot
    // and test. Clear takes away the first and the refused read the second, which leaves 1.
    ack->AddRef();
    spares[14] = ack;
    packet->Clear();
    WireReader cut(payload.data(), 3);
    EXPECT_FALSE(ReadOptionalHeaders(0x4000, *packet, cut, nullptr, fallback, spares));
    EXPECT_EQ(spares[14], nullptr);
    EXPECT_EQ(ack->GetRefCount(), 1);
    ack->Release();

    // A time header read again lets go of the clock it held before.
    testsupport::FakeClock fake;
    Clock* before = new Clock();
    Clock* after = new Clock();
    const Bytes words = HexBytes("01 00 00 00 02 00 00 00");
    WireReader first(words.data(), 8);
    Owned<OptionalHeader> sync{TimeSyncHeader::ReadWire(first, before)};
    ASSERT_NE(sync.p, nullptr);
    // One reference belongs to the test and one to the header that was read with this clock.
    EXPECT_EQ(before->GetRefCount(), 2);
    // sync keeps the reference it has, so the slot needs another one to hand to the read.
    sync->AddRef();
    spares[24] = sync.p; // 0x1000000
    packet->Clear();
    WireReader again(words.data(), 8);
    ASSERT_TRUE(ReadOptionalHeaders(0x1000000, *packet, again, after, fallback, spares));
    EXPECT_EQ(packet->GetHeader(0), sync.p);
    EXPECT_EQ(static_cast<TimeSyncHeader*>(sync.p)->GetClock(), after);
    EXPECT_EQ(before->GetRefCount(), 1);
    EXPECT_EQ(after->GetRefCount(), 2);
    packet->Release();
    sync.p->Release();
    // The header's last reference went with the line above, so the pointer has to be cleared or
    // the destructor of Owned would release it again.
    sync.p = nullptr;
    EXPECT_EQ(after->GetRefCount(), 1);
    before->Release();
    after->Release();
}

TEST(WrappedMilliseconds, shouldWrapEveryTimeIntoThirtyTwoBitsWithoutOverflow)
{
    struct Case {
        double seconds;
        std::uint32_t ms;
    } const cases[] = {
        {0.0, 0u},
        {1.2345, 1235u},
        {-0.001, 0xFFFFFFFFu},
        {4294967.296, 0u},
        {4294967.297, 1u},
        {9.3e15, 4213309440u}, // 9.3e18 ms, beyond a signed 64-bit count: modulo 2^32
        {1e300, 0u},
        {-1e300, 0u},
        {std::numeric_limits<double>::infinity(), 0u},
        {std::numeric_limits<double>::quiet_NaN(), 0u},
    };
    // Converting a double that does not fit the integer type is undefined in C++, so the huge
    // values, infinity and NaN need a defined answer. 1e300 gives 0 because a double of that size
    // is a multiple of 2^32.
    for (const Case& c : cases)
        EXPECT_EQ(WrappedMilliseconds(c.seconds), c.ms) << c.seconds;
}

// The payload checksum is kept with the payload: whichever way the bytes were last written
// (encoded, refreshed, read through an archive, read from the wire into a new header or into
// one read before), it is the sum of exactly those bytes.
TEST(OptionalHeaderChecksum, shouldBeTheSumOfThePayloadAsLastWritten)
{
    // Adds up a copy of the bytes, independently of the sum that the header keeps.
    const auto sum = [](const OptionalHeader& header) { return packettest::Sum32(PayloadOf(header)); };
    testsupport::FakeClock fake;
    Clock* clock = new Clock();
    clock->Start();

    Owned<EchoRequestHeader> echo{new EchoRequestHeader(7)};
    EXPECT_EQ(echo->ComputePayloadChecksum(), 0u); // nothing written yet
    ASSERT_TRUE(echo->Encode());
    EXPECT_EQ(echo->ComputePayloadChecksum(), (4u << 16) + 7u);
    fake.AdvanceMilliseconds(1500);
    // Rewrites bytes that Encode had already summed; a sum that was not renewed would still be (4
    // << 16) + 7.
    ASSERT_TRUE(echo->RefreshPayload(clock));
    EXPECT_EQ(echo->ComputePayloadChecksum(), (4u << 16) + 1500u);

    auto* list = new RetransmitRequestHeader();
    // Twenty numbers and the count make 4 + 20 * 4 = 84 bytes.
    for (std::uint32_t i = 1; i <= 20; ++i) list->Add(i);
    Owned<RetransmitRequestHeader> longList{list};
    ASSERT_TRUE(longList->Encode());
    EXPECT_EQ(longList->GetPayloadLength(), 84u);
    EXPECT_EQ(longList->ComputePayloadChecksum(), sum(*longList.p));

    // The bytes in after stand for the rest of a datagram. They must neither become part of the
    // payload nor enter its sum.
    struct Case {
        const char* name;
        std::uint32_t flag;
        Bytes wire;   // the payload
        Bytes after;  // bytes of the datagram after it
    };
    Bytes twenty = HexBytes("00 00 00 14");
    for (std::uint8_t i = 1; i <= 20; ++i) twenty.insert(twenty.end(), {0, 0, 0, i});
    // The order matters: cases with the same flag share a spare, so the request of 84 bytes leaves
    // its contents behind for the two of 8 bytes that follow.
    const Case cases[] = {
        {"ack ending the datagram", 0x4000, HexBytes("00 00 00 07"), {}},
        {"ack followed by more bytes", 0x4000, HexBytes("00 00 00 08"), Bytes(20, 0x5A)},
        {"echo answer followed by a few bytes", 0x4000000, HexBytes("00 00 05 dc 00 00 00 1e"), Bytes(3, 0x5A)},
        {"flow bytes followed by more bytes", 0x8000000, HexBytes("10 00 00 00 05 00"), Bytes(16, 0x5A)},
        {"long retransmit request", 0x1000, twenty, Bytes(16, 0x5A)},
        {"short retransmit request followed by more bytes", 0x1000, HexBytes("00 00 00 01 00 00 00 09"),
         Bytes(16, 0x5A)},
        {"short retransmit request ending the datagram", 0x1000, HexBytes("00 00 00 01 00 00 00 0a"), {}},
    };
    OptionalHeader* spares[32] = {};
    MemoryArchive fallback;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes datagram = c.wire;
        datagram.insert(datagram.end(), c.after.begin(), c.after.end());
        const std::uint32_t expected = packettest::Sum32(c.wire);

        // ReadPayload refuses bytes left over, so it is given the payload without what follows it.
        Owned<OptionalHeader> viaArchive{ReadPayload(GetOptionalHeaderReader(c.flag), c.wire)};
        ASSERT_NE(viaArchive.p, nullptr);
        EXPECT_EQ(viaArchive->ComputePayloadChecksum(), expected);

        WireReader fresh(datagram.data(), static_cast<std::uint32_t>(datagram.size()));
        Owned<OptionalHeader> viaWire{GetOptionalHeaderWireReader(c.flag)(fresh, clock)};
        ASSERT_NE(viaWire.p, nullptr);
        EXPECT_BYTES_EQ(c.wire, PayloadOf(*viaWire.p));
        EXPECT_EQ(viaWire->ComputePayloadChecksum(), expected);

        // Read into the spare of the flag, which holds what the case before read (for the
        // retransmit requests a long list first, then short ones).
        NetPacket* packet = NetPacket::Take(0, nullptr);
        WireReader again(datagram.data(), static_cast<std::uint32_t>(datagram.size()));
        // The first case of a flag finds the slot empty and gets a new header; a later one is read
        // into the header that was stored at the end of the earlier case.
        ASSERT_TRUE(ReadOptionalHeaders(c.flag, *packet, again, clock, fallback, spares));
        OptionalHeader* read = packet->GetHeader(0);
        EXPECT_BYTES_EQ(c.wire, PayloadOf(*read));
        EXPECT_EQ(read->ComputePayloadChecksum(), expected);
        EXPECT_EQ(packet->checksum, expected);
        // The packet lets go of its headers when it is released, so this reference keeps the
        // header alive as the next spare.
        read->AddRef();
        packet->Release();
        // countr_zero turns the flag into its slot, 0x1000 into 12. A read that used the spare has
        // left the slot null, so the release below concerns a spare that was not taken.
        OptionalHeader*& spare = spares[std::countr_zero(c.flag)];
        if (spare != nullptr) spare->Release();
        spare = read;
    }
    for (OptionalHeader* spare : spares)
        if (spare != nullptr) spare->Release();
    clock->Release();
}

TEST(EchoHeaders, shouldRefreshFromTheClockAndComputeTheRoundTrip)
{
    testsupport::FakeClock fake;
    Clock* clock = new Clock();
    clock->Start();
    fake.AdvanceMilliseconds(1500);
    Owned<EchoRequestHeader> request{new EchoRequestHeader()};
    ASSERT_TRUE(request->Encode());
    EXPECT_TRUE(request->RefreshPayload(clock));
    EXPECT_EQ(request->GetRequestTime(), 1500u);
    // 1500 is 0x05DC, sent high byte first.
    EXPECT_BYTES_EQ(HexBytes("00 00 05 dc"), PayloadOf(*request.p));

    // The answering side held the request for 30 ms; the answer arrives at 1,600 ms.
    Owned<EchoAnswerHeader> answer{new EchoAnswerHeader(1500, 0)};
    fake.AdvanceMilliseconds(30);
    ASSERT_TRUE(answer->RefreshPayload(clock));
    // The hold time is the clock's time less the second constructor argument. That argument is 0,
    // so 1,530 ms gives 1530; the round trip below works from fixed bytes that say 30 instead.
    EXPECT_EQ(answer->GetHoldTime(), 1530u);
    Bytes wire = HexBytes("00 00 05 dc 00 00 00 1e"); // echoed 1500, held 30
    fake.AdvanceMilliseconds(70);
    MemoryArchive archive(BufferSlice(wire.data(), 8));
    // The arrival time is taken from this clock during the read, so the clock has to be attached,
    // and moved on to 1,600 ms, before the reader is called.
    archive.AttachObject(kArchiveContextNetClock, clock);
    Owned<OptionalHeader> read{EchoAnswerHeader::Read(archive)};
    ASSERT_NE(read.p, nullptr);
    EXPECT_EQ(static_cast<EchoAnswerHeader*>(read.p)->ComputeRoundTrip(), 70u); // 1600 - 1500 - 30
    clock->Release();
}

} // namespace

#include <thread>

namespace {

// Whichever thread reads first fills the registry; the others must see it complete. Run
// alone (--gtest_filter) under ThreadSanitizer this is the first read of the process.
TEST(ReadOptionalHeaders, concurrentFirstReadsShouldAllSeeTheFullRegistry)
{
    // Shared by the four threads but only read. Archive and packet are made anew for each read, so
    // no thread touches those of another.
    const Bytes payload = HexBytes("00 00 00 07  10 00 00 00 05 00");
    std::atomic<int> accepted{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                MemoryArchive archive(BufferSlice(payload.data(), static_cast<std::uint32_t>(payload.size())));
                NetPacket* packet = NetPacket::Take(0, nullptr);
                // A refused read is not reported on the spot; it is missing from the total, which
                // must reach 4 * 200 = 800.
                if (ReadOptionalHeaders(0x8004000, *packet, archive)) ++accepted;
                packet->Release();
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(accepted.load(), 800);
}

} // namespace

namespace {

// Received headers are made and dropped with every packet: the memory of a dropped header
// serves the next one of its size on the same thread, also when another thread dropped
// headers meanwhile.
TEST(OptionalHeaderMemory, aDroppedHeaderMakesRoomForTheNextWithoutTheHeap)
{
#ifdef QORIN_SYSTEM_ALLOCATOR
    GTEST_SKIP() << "builds for the sanitizers take header memory from the heap";
#else
    OptionalHeader* first = new AckHeader(1);
    // Kept merely as an address to compare, since the header behind it is gone after the release.
    const void* memory = first;
    first->Release();
    OptionalHeader* second = new AckHeader(2);
    EXPECT_EQ(static_cast<const void*>(second), memory);

    OptionalHeader* list = new RetransmitRequestHeader();
    // The join completes this drop before second is released. Memory given up on the other thread
    // must not change which block the next AckHeader gets on this one.
    std::thread([list] { list->Release(); }).join();
    second->Release();
    OptionalHeader* third = new AckHeader(3);
    EXPECT_EQ(static_cast<const void*>(third), memory);
    third->Release();
#endif
}

} // namespace
