#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/stat/StatObject.h"
#include "net/message/DictionaryFixture.h"
#include "net/packet/BlobFragment.h"
#include "net/packet/DictionaryPacketCodec.h"
#include "net/packet/StandardHeaders.h"

namespace {

class CodecManager final : public NetManager {
public:
    CodecManager() : NetManager(false, RefString(), 0, 0, RefString()) {}
    bool SyncTime(OptionalHeader&, NetReceiveRecord&) override { return true; }
    void RemoveConnection(std::uint16_t, NetResult) override {}

    bool Open()
    {
        platform::SocketHandle socket = platform::kInvalidSocket;
        const platform::SocketAddress loopback{platform::kAddressFamilyInet, 0, platform::HostToNetwork32(0x7F000001)};
        if (!platform::CreateSocket(socket, platform::kSocketTypeDatagram) || !platform::BindSocket(socket, loopback) ||
            !platform::SetSocketNonBlocking(socket, true) || !platform::GetSocketName(socket, address))
            return false;
        SetSocket(socket);
        return true;
    }
    int Receive()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        for (;;) {
            const int n = ReceiveDatagram(GetReceiveRecord());
            if (n != 0 || std::chrono::steady_clock::now() > deadline) return n;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    platform::SocketAddress address;
};

class CodecConnection final : public NetConnectionBase {
public:
    CodecConnection(std::uint16_t recipient, const platform::SocketAddress& peer, PacketCodec* codec)
        : NetConnectionBase(recipient, peer), m_codec(codec)
    {
    }
    PacketCodec* GetEncoder() const override { return m_codec; }
    PacketCodec* GetDecoder() const override { return m_codec; }

private:
    PacketCodec* m_codec;
};

TEST(DictionaryPacketCodec, packetsShouldTravelCompressedOverLoopback)
{
    auto compressor = dictfixture::LoadCompressor(
        dictfixture::HuffmanEntries({{"A", 500}, {"AA", 300}, {"AAA", 200}, {"AAAA", 100}}));
    ASSERT_NE(compressor, nullptr);
    DictionaryPacketCodec codec(compressor.get());
    CodecManager sender;
    CodecManager receiver;
    ASSERT_TRUE(sender.Open());
    ASSERT_TRUE(receiver.Open());
    CodecConnection outgoing(0x0102, receiver.address, &codec);
    receiver.AddConnection(new CodecConnection(0x0102, sender.address, &codec));

    auto* fragment = new BlobFragment();
    std::vector<std::uint8_t> data(300, 'A');
    fragment->totalSize = 300;
    fragment->SetData(BufferSlice(data.data(), 300));
    ASSERT_TRUE(fragment->Encode());
    NetPacket* packet = NetPacket::Take(0x0102, nullptr);
    packet->AddFragment(fragment, 0x0102, 0.0f);
    PacketHeader header;
    header.recipientId = 0x0102;
    header.payloadSize = static_cast<std::uint16_t>(packet->payloadSize);
    header.flags = kPacketFlagSequenced | kPacketFlagBlobFragments;
    header.sequence = 3;
    header.checksum = packet->checksum;
    std::uint32_t onWire = 0;
    ASSERT_TRUE(sender.SendPacket(*packet, header, receiver.address, &outgoing, &onWire));
    EXPECT_LT(onWire, 20u + packet->payloadSize); // it shrank

    ASSERT_GT(receiver.Receive(), 0);
    NetReceiveRecord& record = receiver.GetReceiveRecord();
    ASSERT_TRUE(record.complete);
    record.connection = receiver.FindConnection(0x0102);
    ASSERT_TRUE(receiver.ReceivePacket(record));
    ASSERT_EQ(record.GetFragmentCount(), 1u);
    EXPECT_EQ(record.GetFragment(0)->GetDataSize(), 300u);
    packet->Release();
    fragment->Release();
}

TEST(DictionaryPacketCodec, undecodableDatagramShouldBeDroppedAndCounted)
{
    // A code "0" for "A" and nothing under "1": a datagram that walks into bit 1 reaches a
    // missing child.
    auto compressor = dictfixture::LoadCompressor({{"A", "0"}, {"B", "10"}});
    ASSERT_NE(compressor, nullptr);
    DictionaryPacketCodec codec(compressor.get());
    CodecManager receiver;
    ASSERT_TRUE(receiver.Open());
    platform::SocketHandle raw = platform::kInvalidSocket;
    ASSERT_TRUE(platform::CreateSocket(raw, platform::kSocketTypeDatagram));
    receiver.AddConnection(new CodecConnection(0x0102, receiver.address, &codec));
    const std::uint64_t before = receiver.GetCounter(NetCounter::TotalBadPackets)->GetValue();
    // Compressed flag, 0 unused bits, then all ones from bit 4 on.
    const std::uint8_t datagram[] = {0x01, 0x02, 0xF1, 0xFF, 0xFF};
    ASSERT_EQ(platform::SendTo(raw, datagram, sizeof datagram, receiver.address), 5);
    EXPECT_GT(receiver.Receive(), 0);
    EXPECT_FALSE(receiver.GetReceiveRecord().complete);
    EXPECT_EQ(receiver.GetCounter(NetCounter::TotalBadPackets)->GetValue(), before + 1);
    platform::CloseSocket(raw);
}

} // namespace
