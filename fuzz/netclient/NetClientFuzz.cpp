// The client endpoint's receive path. Each input logs a client on to a loopback server (the
// test peer over 127.0.0.1) and then has the server send up to eight datagrams taken from
// the input (framed parts): through acceptance, the sequence check, optional headers,
// fragments and reassembly; reassembled messages go through the client's router, which
// parses their routing data, and are decoded through the message factory in the form the
// routing data names (two one-byte messages are registered: 0x1234 with a compact form,
// 0xBE without one).
// The server first makes each datagram's checksum valid for the connection, so that the
// fuzzer reaches what lies behind the check; a part's first byte chooses whether it does
// (even) or sends the bytes untouched (odd). Time moves one second after each datagram and
// eight more at the end, so echo requests and time syncs are answered in between.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/serialize/Archive.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "net/client/ClientMessageRouter.h"
#include "net/client/ClientNetComponent.h"
#include "net/client/NetAuthenticator.h"
#include "net/client/NetConnection.h"
#include "net/message/MessageFactory.h"
#include "net/message/WireMessage.h"
#include "net/packet/CodecState.h"
#include "net/packet/NetWire.h"
#include "net/packet/PacketHeader.h"
#include "net/support/LoopbackLogon.h"
#include "net/support/LoopbackTestPeer.h"
#include "support/FakeClock.h"

namespace {

const testsupport::LoopbackLogonKeys kKeys;

// The checksum field the client expects for these bytes: the payload checksum the server's
// own receive path computes, keyed for sequenced packets, plus the header checksum.
void MakeChecksumValid(testsupport::LoopbackTestPeer& peer, std::vector<std::uint8_t>& datagram)
{
    if (datagram.size() < kPacketHeaderSize) return;
    NetReceiveRecord& record = peer.GetReceiveRecord();
    record.Reset();
    std::copy(datagram.begin(), datagram.end(), record.GetBuffer());
    peer.FrameDatagram(record, static_cast<int>(datagram.size()));
    if (!record.complete) return;
    // Read on the server's side of the connection: fragments are read only on a connection,
    // and a checksum without them refused every datagram that carried a message.
    record.connection = peer.GetClientConnection();
    peer.ReceivePacket(record);
    std::uint32_t checksum = record.checksum;
    if ((record.header.flags & kPacketFlagSequenced) != 0)
        CodecState(kKeys.seedA, CodecState::Direction::Send).KeyedStep(record.header.sequence, checksum);
    netwire::StoreBE32(datagram.data() + 12, PacketHeader::ComputeHeaderChecksum(datagram.data()) + checksum);
    record.Reset();
}

// A message of the base flag byte only; without a compact form it refuses compact archives.
template <std::uint32_t Id, bool Compact> class ByteMessage final : public NetMessage {
public:
    ByteMessage() : NetMessage(Id) {}
    void Serialize(Archive& archive) override
    {
        if (!Compact && (archive.GetFlags() & Archive::kFlagCompact) != 0) {
            archive.SetError(kMsgDecodeFailed);
            return;
        }
        NetMessage::Serialize(archive);
    }
    static NetMessage* Create(MessageFactory&) { return new ByteMessage(); }

private:
    ~ByteMessage() override = default;
};

bool RegisterFuzzMessages()
{
    MessageFactory::Instance().Register(0x1234, &ByteMessage<0x1234, true>::Create);
    MessageFactory::Instance().RegisterFullForm(0xBE, &ByteMessage<0xBE, false>::Create);
    return true;
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(netclient)(const uint8_t* data, size_t size)
{
    static const bool registered = RegisterFuzzMessages();
    (void)registered;
    testsupport::FakeClock clock;
    testsupport::LoopbackTestPeer peer;
    if (!peer.IsOpen()) return 0;
    ClientNetComponent component{false};
    // The client's own router: routing data is parsed and every message decoded through the
    // factory; with no sink installed the dispatch goes nowhere.
    ClientMessageRouter router;
    auto* authenticator = new NetAuthenticator();
    authenticator->SetIdentity(1, RefString::FromCString("account"));
    LogonParameters params;
    testsupport::PrepareLoopbackLogon(peer, authenticator, params);
    component.SetRouter(&router);

    const bool loggedOn = testsupport::StartLoopbackLogon(component, params, peer) &&
                          testsupport::AnswerLoopbackLogon(component, peer, kKeys);
    if (loggedOn) {
        fuzzsupport::FuzzInput input(data, size);
        for (int i = 0; i < 8 && !input.Empty(); ++i) {
            const auto part = input.Part();
            if (part.empty()) continue;
            std::vector<std::uint8_t> datagram(part.begin() + 1, part.end());
            if (datagram.size() > kMaxDatagramSize) datagram.resize(kMaxDatagramSize);
            if ((part[0] & 1) == 0) MakeChecksumValid(peer, datagram);
            if (!datagram.empty()) peer.SendRaw(datagram);
            component.Pump(0);
            clock.AdvanceSeconds(1.0);
            component.Pump(0);
            peer.ReceiveAll();
        }
        // A few more seconds: echo requests and the connection's timers run on what was taken.
        for (int i = 0; i < 4; ++i) {
            clock.AdvanceSeconds(2.0);
            component.Pump(0);
        }
    }
    component.Stop();
    authenticator->Release();
    return 0;
}
