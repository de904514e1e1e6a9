/*
 * Checks a channel that lets one thread hand voice packets to a connection owned by another. Send
 * puts packets in a bounded queue, and Drain passes them on to the connection. Drain also
 * publishes the connection's state, which later Send calls return when it is not ready. That is
 * why a test drains once before it expects Send to return 0.
 */
#include "game/client/voice/QueuedVoiceChannel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace voice {
namespace {

// Stands in for the connection and keeps its own copy of the bytes given to Send, so the checks
// don't depend on the channel's buffers. The list has no lock: only the draining thread may touch
// it.
class CountingConnection final : public VoiceDataTransmitter {
public:
    std::int32_t Send(const std::uint8_t* bytes, std::uint32_t length, std::uint32_t type) override
    {
        sent.push_back({std::vector<std::uint8_t>(bytes, bytes + length), type});
        // The packet is recorded before the refusal is returned, so a refused packet still shows
        // in sent.
        return refuse ? 35 : 0;
    }
    std::int32_t TransmitToChannel(const std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t) override
    {
        return 0;
    }
    std::int32_t TransmitToName(const std::uint8_t*, std::uint32_t, const RefWString&, std::uint32_t) override
    {
        return 0;
    }
    std::int32_t VoiceEnabledChanged(bool) override { return 0; }
    std::int32_t SpeakingLevel(float) override { return 0; }

    struct Packet {
        std::vector<std::uint8_t> bytes;
        std::uint32_t type;
    };
    std::vector<Packet> sent;
    bool refuse = false;
};

constexpr std::uint8_t kBytes[] = {1, 2, 3};

TEST(QueuedVoiceChannelTest, TheVoiceThreadIsAnsweredWithTheStateTheLastDrainPublished)
{
    QueuedVoiceChannel channel;
    CountingConnection connection;
    EXPECT_EQ(channel.Send(kBytes, 3, 7), QueuedVoiceChannel::kNoConnection) << "nothing published yet";
    // The connection exists here, but the published state is nonzero, so Send hands back that
    // state unchanged.
    channel.Drain(&connection, QueuedVoiceChannel::kNoVoiceTarget);
    EXPECT_EQ(channel.Send(kBytes, 3, 7), QueuedVoiceChannel::kNoVoiceTarget);
    channel.Drain(nullptr, 0);
    EXPECT_EQ(channel.Send(kBytes, 3, 7), QueuedVoiceChannel::kNoConnection) << "a null connection cannot be ready";
    channel.Drain(nullptr);
    EXPECT_EQ(channel.Send(kBytes, 3, 7), QueuedVoiceChannel::kNoConnection);
    // Refused packets must not be queued, or a later Drain would send stale audio.
    EXPECT_EQ(channel.Queued(), 0u);
    EXPECT_TRUE(connection.sent.empty());
}

TEST(QueuedVoiceChannelTest, QueuedPacketsLeaveInOrderOnTheNextDrainAndALostConnectionDropsThem)
{
    QueuedVoiceChannel channel;
    CountingConnection connection;
    channel.Drain(&connection, 0);
    ASSERT_EQ(channel.Send(kBytes, 3, 7), 0);
    ASSERT_EQ(channel.Send(kBytes + 1, 2, 8), 0);
    EXPECT_TRUE(connection.sent.empty()) << "the voice thread's Send never reaches the connection";
    EXPECT_EQ(channel.Drain(&connection, 0), 2u);
    ASSERT_EQ(connection.sent.size(), 2u);
    EXPECT_EQ(connection.sent[0].bytes, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(connection.sent[0].type, 7u);
    EXPECT_EQ(connection.sent[1].bytes, (std::vector<std::uint8_t>{2, 3}));
    EXPECT_EQ(channel.Queued(), 0u);

    ASSERT_EQ(channel.Send(kBytes, 3, 7), 0);
    // The return value counts packets handed over, so the dropped third packet gives 0 and sent
    // stays at two.
    EXPECT_EQ(channel.Drain(&connection, QueuedVoiceChannel::kNoConnection), 0u);
    EXPECT_EQ(connection.sent.size(), 2u);
    EXPECT_EQ(channel.Queued(), 0u) << "packets of a lost connection are not kept for the next one";

    // A packet the connection refuses is not counted as sent.
    channel.Drain(&connection, 0);
    ASSERT_EQ(channel.Send(kBytes, 3, 7), 0);
    connection.refuse = true;
    EXPECT_EQ(channel.Drain(&connection, 0), 0u);
    // Two from the first drain plus the refused one: the connection was offered it, though Drain
    // returned 0.
    EXPECT_EQ(connection.sent.size(), 3u);
}

TEST(QueuedVoiceChannelTest, AFullQueueRefusesInsteadOfGrowing)
{
    QueuedVoiceChannel channel(2);
    CountingConnection connection;
    channel.Drain(&connection, 0);
    EXPECT_EQ(channel.Send(kBytes, 3, 7), 0);
    EXPECT_EQ(channel.Send(kBytes, 3, 7), 0);
    EXPECT_EQ(channel.Send(kBytes, 3, 7), QueuedVoiceChannel::kQueueFull);
    EXPECT_EQ(channel.Drain(&connection, 0), 2u);
    EXPECT_EQ(channel.Send(kBytes, 3, 7), 0) << "draining makes room again";
}

TEST(QueuedVoiceChannelTest, PacketsSentOnAnotherThreadReachTheConnectionOnTheDrainingThreadInOrder)
{
    constexpr std::uint32_t kPackets = 2000;
    // The queue can hold the whole run, so the sender is not held up by a slow drain.
    QueuedVoiceChannel channel(kPackets);
    CountingConnection connection;
    channel.Drain(&connection, 0);
    std::atomic<bool> done{false};
    std::thread voiceThread([&] {
        for (std::uint32_t i = 0; i < kPackets; ++i) {
            // The byte wraps at 256, so packet 300 carries 44; the type keeps the full index and
            // proves the order.
            const std::uint8_t byte = static_cast<std::uint8_t>(i);
            while (channel.Send(&byte, 1, i) != 0) std::this_thread::yield();
        }
        done.store(true);
    });
    while (!done.load()) {
        channel.Drain(&connection, 0);
        std::this_thread::yield();
    }
    voiceThread.join();
    // Packets may have been queued after the loop's last drain and before done was seen. Draining
    // after the join collects them.
    channel.Drain(&connection, 0);
    ASSERT_EQ(connection.sent.size(), kPackets);
    for (std::uint32_t i = 0; i < kPackets; ++i) {
        ASSERT_EQ(connection.sent[i].type, i);
        ASSERT_EQ(connection.sent[i].bytes, std::vector<std::uint8_t>{static_cast<std::uint8_t>(i)});
    }
}

} // namespace
} // namespace voice
