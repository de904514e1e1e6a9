// The 18 standard optional headers of the game protocol: their payload layouts and property
// words. Fields are little-endian unless marked big-endian (BE). Each class builds a payload
// for sending from its fields (constructor, then Encode) and has a registry reader (Read).
//
//   0x100     0x60        ServerSwitchHeader      32-bit word
//   0x200     0x07        ServerAddressHeader     IPv4 address, port (both network order)
//   0x800     0x40000062  AnnouncementHeader      64-bit cookie, address, 16-bit recipient, 2 bytes
//   0x1000    0xA1        RetransmitRequestHeader BE count (< 115), BE sequence numbers
//   0x2000    0xA1        SequenceListHeader      same layout as 0x1000
//   0x4000    0x81        AckHeader               BE sequence number (0 is ignored)
//   0x8000    0x03        DisconnectHeader        nothing
//   0x10000   0x07        ConnectRequestHeader    version text, 32-bit length n, n bytes
//   0x20000   0x07        Word64Header            64-bit word
//   0x40000   0x20000007  ConnectResponseHeader   64-bit, cookie, tag, BE seed a, BE seed b, 16-byte id
//   0x80000   0x20000007  AnnounceAnswerHeader    cookie, 16-byte codec id, 32-bit word
//   0x100000  0x07        WordPairHeader          two 32-bit words
//   0x200000  0x02        CloseRequestHeader      two 32-bit close words
//   0x400000  0x07        WordPairHeader          two 32-bit words
//   0x1000000 0x18        TimeSyncHeader          two 32-bit words (+ clock and arrival time)
//   0x2000000 0x18        EchoRequestHeader       BE request time (ms), refreshed before sends
//   0x4000000 0x18        EchoAnswerHeader        BE echoed time, BE hold time (ms), refreshed
//   0x8000000 0x10        FlowBytesHeader         32-bit byte count, 16-bit flow word
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "core/serialize/SharedBuffer.h"
#include "core/time/Clock.h"
#include "net/packet/OptionalHeader.h"
#include "platform/net/Socket.h"

// Header flags.
inline constexpr std::uint32_t kHeaderServerSwitch = 0x100;
inline constexpr std::uint32_t kHeaderServerAddress = 0x200;
inline constexpr std::uint32_t kHeaderAnnouncement = 0x800;
inline constexpr std::uint32_t kHeaderRetransmitRequest = 0x1000;
inline constexpr std::uint32_t kHeaderSequenceList = 0x2000;
inline constexpr std::uint32_t kHeaderAck = 0x4000;
inline constexpr std::uint32_t kHeaderDisconnect = 0x8000;
inline constexpr std::uint32_t kHeaderConnectRequest = 0x10000;
inline constexpr std::uint32_t kHeaderWord64 = 0x20000;
inline constexpr std::uint32_t kHeaderConnectResponse = 0x40000;
inline constexpr std::uint32_t kHeaderAnnounceAnswer = 0x80000;
inline constexpr std::uint32_t kHeaderWordPair100000 = 0x100000;
inline constexpr std::uint32_t kHeaderCloseRequest = 0x200000;
inline constexpr std::uint32_t kHeaderWordPair400000 = 0x400000;
inline constexpr std::uint32_t kHeaderTimeSync = 0x1000000;
inline constexpr std::uint32_t kHeaderEchoRequest = 0x2000000;
inline constexpr std::uint32_t kHeaderEchoAnswer = 0x4000000;
inline constexpr std::uint32_t kHeaderFlowBytes = 0x8000000;

// A 16-byte id {32-bit, 16-bit, 16-bit, 64-bit}, little-endian fields in that order.
struct DatStampBytes {
    std::uint32_t a = 0;
    std::uint16_t b = 0;
    std::uint16_t c = 0;
    std::uint64_t d = 0;
    friend bool operator==(const DatStampBytes&, const DatStampBytes&) = default;
};
bool SerializeDatStamp(Archive& archive, DatStampBytes& stamp);

// Seconds as wrapping 32-bit milliseconds: times 1,000, rounded, reduced modulo 2^32 before
// any conversion, so every time (0 when not finite) gives a defined value.
std::uint32_t WrappedMilliseconds(double seconds);
// Milliseconds of a clock: its seconds times 1,000, rounded (0 without clock).
std::uint32_t ClockMilliseconds(Clock* clock);

class ServerSwitchHeader final : public OptionalHeader {
public:
    explicit ServerSwitchHeader(std::uint32_t word = 0) : OptionalHeader(kHeaderServerSwitch, 0x60), m_word(word) {}
    bool Encode() { return EncodePayload(); }
    std::uint32_t GetWord() const { return m_word; }
    static OptionalHeader* Read(Archive& archive) { return ReadNew<ServerSwitchHeader>(archive); }
    static OptionalHeader* ReadWire(WireReader& in, Clock* clock)
    {
        return ReadWireNew(new ServerSwitchHeader(), in, clock);
    }
    bool ReadFromWire(WireReader& in, Clock* clock) override;

private:
    bool SerializeFields(Archive& archive) override;
    std::uint32_t m_word;
};

class ServerAddressHeader final : public OptionalHeader {
public:
    ServerAddressHeader() : OptionalHeader(kHeaderServerAddress, 0x07) {}
    explicit ServerAddressHeader(const platform::SocketAddress& address) : ServerAddressHeader() { m_address = address; }
    bool Encode() { return EncodePayload(); }
    const platform::SocketAddress& GetAddress() const { return m_address; }
    static OptionalHeader* Read(Archive& archive) { return ReadNew<ServerAddressHeader>(archive); }

private:
    bool SerializeFields(Archive& archive) override;
    platform::SocketAddress m_address;
};

class AnnouncementHeader final : public OptionalHeader {
public:
    AnnouncementHeader() : OptionalHeader(kHeaderAnnouncement, 0x40000062) {}
    bool Encode() { return EncodePayload(); }
    static OptionalHeader* Read(Archive& archive) { return ReadNew<AnnouncementHeader>(archive); }

    std::uint64_t cookie = 0;
    platform::SocketAddress address;
    std::uint16_t recipient = 0;
    std::uint8_t flags = 0;
    std::uint8_t extra = 0;

private:
    bool SerializeFields(Archive& archive) override;
};

// The list layout of 0x1000 and 0x2000: a big-endian count below 115, then the numbers.
class SequenceNumberListHeader : public OptionalHeader {
public:
    static constexpr std::uint32_t kMaxCount = 114;
    // False when the list is full.
    bool Add(std::uint32_t sequence);
    bool Encode() { return EncodePayload(); }
    std::uint32_t GetCount() const { return m_count; }
    const std::uint32_t* GetNumbers() const { return m_numbers; }
    bool ReadFromWire(WireReader& in, Clock* clock) override;

protected:
    explicit SequenceNumberListHeader(std::uint32_t flag) : OptionalHeader(flag, 0xA1) {}

private:
    bool SerializeFields(Archive& archive) override;
    std::uint32_t m_count = 0;
    std::uint32_t m_numbers[kMaxCount] = {};
};

class RetransmitRequestHeader final : public SequenceNumberListHeader {
public:
    RetransmitRequestHeader() : SequenceNumberListHeader(kHeaderRetransmitRequest) {}
    static OptionalHeader* Read(Archive& archive) { return ReadNew<RetransmitRequestHeader>(archive); }
    static OptionalHeader* ReadWire(WireReader& in, Clock* clock)
    {
        return ReadWireNew(new RetransmitRequestHeader(), in, clock);
    }
};

class SequenceListHeader final : public SequenceNumberListHeader {
public:
    SequenceListHeader() : SequenceNumberListHeader(kHeaderSequenceList) {}
    static OptionalHeader* Read(Archive& archive) { return ReadNew<SequenceListHeader>(archive); }
    static OptionalHeader* ReadWire(WireReader& in, Clock* clock)
    {
        return ReadWireNew(new SequenceListHeader(), in, clock);
    }
};

class AckHeader final : public OptionalHeader {
public:
    explicit AckHeader(std::uint32_t sequence = 0) : OptionalHeader(kHeaderAck, 0x81), m_sequence(sequence) {}
    bool Encode() { return EncodePayload(); }
    std::uint32_t GetSequence() const { return m_sequence; }
    static OptionalHeader* Read(Archive& archive) { return ReadNew<AckHeader>(archive); }
    static OptionalHeader* ReadWire(WireReader& in, Clock* clock) { return ReadWireNew(new AckHeader(), in, clock); }
    bool ReadFromWire(WireReader& in, Clock* clock) override;

private:
    bool SerializeFields(Archive& archive) override;
    std::uint32_t m_sequence;
};

class DisconnectHeader final : public OptionalHeader {
public:
    DisconnectHeader() : OptionalHeader(kHeaderDisconnect, 0x03) {}
    bool Encode() { return EncodePayload(); }
    static OptionalHeader* Read(Archive& archive) { return ReadNew<DisconnectHeader>(archive); }
    static OptionalHeader* ReadWire(WireReader& in, Clock* clock)
    {
        return ReadWireNew(new DisconnectHeader(), in, clock);
    }
    bool ReadFromWire(WireReader& in, Clock* clock) override;

private:
    bool SerializeFields(Archive&) override { return true; }
};

class ConnectRequestHeader final : public OptionalHeader {
public:
    ConnectRequestHeader() : OptionalHeader(kHeaderConnectRequest, 0x07) {}
    // False when the request would pack to more than a datagram holds.
    bool Encode();
    static OptionalHeader* Read(Archive& archive) { return ReadNew<ConnectRequestHeader>(archive); }

    RefString version;
    BufferSlice authenticator; // the serialized authenticator bytes

private:
    bool SerializeFields(Archive& archive) override;
};

class Word64Header final : public OptionalHeader {
public:
    explicit Word64Header(std::uint64_t value = 0) : OptionalHeader(kHeaderWord64, 0x07), m_value(value) {}
    bool Encode() { return EncodePayload(); }
    std::uint64_t GetValue() const { return m_value; }
    static OptionalHeader* Read(Archive& archive) { return ReadNew<Word64Header>(archive); }
    static OptionalHeader* ReadWire(WireReader& in, Clock* clock) { return ReadWireNew(new Word64Header(), in, clock); }
    bool ReadFromWire(WireReader& in, Clock* clock) override;

private:
    bool SerializeFields(Archive& archive) override;
    std::uint64_t m_value;
};

class ConnectResponseHeader final : public OptionalHeader {
public:
    ConnectResponseHeader() : OptionalHeader(kHeaderConnectResponse, 0x20000007) {}
    bool Encode() { return EncodePayload(); }
    static OptionalHeader* Read(Archive& archive) { return ReadNew<ConnectResponseHeader>(archive); }

    std::uint64_t unused = 0;
    std::uint64_t cookie = 0;
    std::uint32_t tag = 0;
    std::uint32_t seedA = 0; // big-endian on the wire
    std::uint32_t seedB = 0; // big-endian on the wire
    DatStampBytes codecId;

private:
    bool SerializeFields(Archive& archive) override;
};

class AnnounceAnswerHeader final : public OptionalHeader {
public:
    AnnounceAnswerHeader() : OptionalHeader(kHeaderAnnounceAnswer, 0x20000007) {}
    bool Encode() { return EncodePayload(); }
    static OptionalHeader* Read(Archive& archive) { return ReadNew<AnnounceAnswerHeader>(archive); }

    std::uint64_t cookie = 0;
    DatStampBytes codecId;
    std::uint32_t localValue = 0;

private:
    bool SerializeFields(Archive& archive) override;
};

// Two plain 32-bit words: headers 0x100000 and 0x400000.
class WordPairHeader final : public OptionalHeader {
public:
    WordPairHeader(std::uint32_t flag, std::uint32_t first, std::uint32_t second)
        : OptionalHeader(flag, 0x07), m_words{first, second}
    {
    }
    bool Encode() { return EncodePayload(); }
    std::uint32_t GetWord(int i) const { return m_words[i]; }
    static OptionalHeader* Read100000(Archive& archive);
    static OptionalHeader* Read400000(Archive& archive);
    static OptionalHeader* ReadWire100000(WireReader& in, Clock* clock)
    {
        return ReadWireNew(new WordPairHeader(kHeaderWordPair100000, 0, 0), in, clock);
    }
    static OptionalHeader* ReadWire400000(WireReader& in, Clock* clock)
    {
        return ReadWireNew(new WordPairHeader(kHeaderWordPair400000, 0, 0), in, clock);
    }
    bool ReadFromWire(WireReader& in, Clock* clock) override;

private:
    bool SerializeFields(Archive& archive) override;
    std::uint32_t m_words[2];
};

class CloseRequestHeader final : public OptionalHeader {
public:
    CloseRequestHeader(std::uint32_t first = 0, std::uint32_t second = 0)
        : OptionalHeader(kHeaderCloseRequest, 0x02), m_words{first, second}
    {
    }
    bool Encode() { return EncodePayload(); }
    std::uint32_t GetWord(int i) const { return m_words[i]; }
    static OptionalHeader* Read(Archive& archive) { return ReadNew<CloseRequestHeader>(archive); }
    static OptionalHeader* ReadWire(WireReader& in, Clock* clock)
    {
        return ReadWireNew(new CloseRequestHeader(), in, clock);
    }
    bool ReadFromWire(WireReader& in, Clock* clock) override;

private:
    bool SerializeFields(Archive& archive) override;
    std::uint32_t m_words[2];
};

// A received header's arrival: the receiving side's clock, held, and its time when the header
// was read (null / 0 for a header made to be sent).
class HeaderArrival {
public:
    HeaderArrival() = default;
    HeaderArrival(const HeaderArrival&) = delete;
    HeaderArrival& operator=(const HeaderArrival&) = delete;
    ~HeaderArrival();
    // Holds the clock (releasing the one held before) and takes its time now.
    void Keep(Clock* clock);
    Clock* GetClock() const { return m_clock; }
    double GetTime() const { return m_time; }

private:
    Clock* m_clock = nullptr;
    double m_time = 0.0;
};

class TimeSyncHeader final : public OptionalHeader {
public:
    TimeSyncHeader(std::uint32_t first = 0, std::uint32_t second = 0)
        : OptionalHeader(kHeaderTimeSync, 0x18), m_words{first, second}
    {
    }
    bool Encode() { return EncodePayload(); }
    std::uint32_t GetWord(int i) const { return m_words[i]; }
    // The receiving side's clock and its time when the header was read (null / 0 when sent).
    Clock* GetClock() const { return m_arrival.GetClock(); }
    double GetArrivalTime() const { return m_arrival.GetTime(); }
    static OptionalHeader* Read(Archive& archive);
    static OptionalHeader* ReadWire(WireReader& in, Clock* clock)
    {
        return ReadWireNew(new TimeSyncHeader(), in, clock);
    }
    bool ReadFromWire(WireReader& in, Clock* clock) override;

private:
    bool SerializeFields(Archive& archive) override;
    std::uint32_t m_words[2];
    HeaderArrival m_arrival;
};

class EchoRequestHeader final : public OptionalHeader {
public:
    explicit EchoRequestHeader(std::uint32_t requestMs = 0) : OptionalHeader(kHeaderEchoRequest, 0x18), m_time(requestMs) {}
    bool Encode() { return EncodePayload(); }
    std::uint32_t GetRequestTime() const { return m_time; }
    // The request time becomes the clock's milliseconds.
    bool RefreshPayload(Clock* clock) override;
    static OptionalHeader* Read(Archive& archive) { return ReadNew<EchoRequestHeader>(archive); }
    static OptionalHeader* ReadWire(WireReader& in, Clock* clock)
    {
        return ReadWireNew(new EchoRequestHeader(), in, clock);
    }
    bool ReadFromWire(WireReader& in, Clock* clock) override;

private:
    bool SerializeFields(Archive& archive) override;
    std::uint32_t m_time;
};

class EchoAnswerHeader final : public OptionalHeader {
public:
    // An answer to a request that arrived at `arrivalMs` on the answering side's clock.
    EchoAnswerHeader(std::uint32_t echoedMs = 0, std::uint32_t arrivalMs = 0)
        : OptionalHeader(kHeaderEchoAnswer, 0x18), m_echoed(echoedMs), m_requestArrivalMs(arrivalMs)
    {
    }
    bool Encode() { return EncodePayload(); }
    // The hold time becomes the clock's milliseconds minus the request's arrival.
    bool RefreshPayload(Clock* clock) override;
    std::uint32_t GetEchoedTime() const { return m_echoed; }
    std::uint32_t GetHoldTime() const { return m_hold; }
    double GetArrivalTime() const { return m_arrival.GetTime(); }
    // Round-trip milliseconds: now - echoed (wrapping) minus the hold time, kept only below
    // 3,600,001; 0 when the hold time is not below the elapsed time.
    std::uint32_t ComputeRoundTrip() const;
    static OptionalHeader* Read(Archive& archive);
    static OptionalHeader* ReadWire(WireReader& in, Clock* clock)
    {
        return ReadWireNew(new EchoAnswerHeader(), in, clock);
    }
    bool ReadFromWire(WireReader& in, Clock* clock) override;

private:
    bool SerializeFields(Archive& archive) override;
    std::uint32_t m_echoed;
    std::uint32_t m_hold = 0;
    std::uint32_t m_requestArrivalMs;
    HeaderArrival m_arrival;
};

class FlowBytesHeader final : public OptionalHeader {
public:
    FlowBytesHeader(std::uint32_t bytes = 0, std::uint16_t flowWord = 0)
        : OptionalHeader(kHeaderFlowBytes, 0x10), m_bytes(bytes), m_flowWord(flowWord)
    {
    }
    bool Encode() { return EncodePayload(); }
    std::uint32_t GetByteCount() const { return m_bytes; }
    std::uint16_t GetFlowWord() const { return m_flowWord; }
    static OptionalHeader* Read(Archive& archive) { return ReadNew<FlowBytesHeader>(archive); }
    static OptionalHeader* ReadWire(WireReader& in, Clock* clock)
    {
        return ReadWireNew(new FlowBytesHeader(), in, clock);
    }
    bool ReadFromWire(WireReader& in, Clock* clock) override;

private:
    bool SerializeFields(Archive& archive) override;
    std::uint32_t m_bytes;
    std::uint16_t m_flowWord;
};
