#include "game/client/voice/MorvaneVoice.h"
#include "game/client/voice/VoiceGainControl.h"
#include "game/client/voice/VoicePacket.h"
#include "game/client/voice/VoicePacketQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace voice {
namespace {

TEST(VoiceGainControlTest, HandComputedFrames)
{
    VoiceGainControl agc;
    std::vector<std::int16_t> frame(160, 1000);
    agc.SetTarget(50); // 16383
    agc.Filter(frame.data(), 160);
    EXPECT_EQ(frame[0], 1000); // off: untouched
    agc.SetEnabled(true);
    frame[1] = -1000;
    agc.Filter(frame.data(), 160);
    EXPECT_NEAR(agc.Gain(), 16.383, 1e-9);
    EXPECT_EQ(frame[0], 16382); // 1000 * 1073676 >> 16
    EXPECT_EQ(frame[1], -16383);
}

TEST(VoiceGainControlTest, LargeGainSaturatesInsteadOfWrapping)
{
    VoiceGainControl agc;
    agc.SetEnabled(true);
    agc.SetTarget(100);
    std::vector<std::int16_t> quiet(160, 1);
    agc.Filter(quiet.data(), 160);
    EXPECT_DOUBLE_EQ(agc.Gain(), 32767.0);
    std::vector<std::int16_t> frame(160, 1);
    frame[0] = 1000; // rms = sqrt(1000159 / 160) = sqrt(6250)
    agc.Filter(frame.data(), 160);
    EXPECT_NEAR(agc.Gain(), 414.4734, 1e-3);
    EXPECT_EQ(frame[1], 414);
    EXPECT_EQ(frame[0], 32767); // a 32-bit product would have wrapped to 21257
}

TEST(VoiceGainControlTest, NoiseFloorAndSetters)
{
    VoiceGainControl agc;
    agc.SetEnabled(true);
    agc.SetTarget(50);
    agc.SetNoiseFloor(10); // 3276
    EXPECT_EQ(agc.NoiseFloorLevel(), 3276);
    std::vector<std::int16_t> frame(160, 3276);
    agc.Filter(frame.data(), 160);
    EXPECT_EQ(frame[5], 3276);
    EXPECT_EQ(agc.Gain(), 1.0);
    agc.SetRiseTime(1000);
    agc.SetFallTime(10);
    EXPECT_EQ(agc.RiseFrames(), 50);
    EXPECT_EQ(agc.FallFrames(), 1); // 10 * 50 / 1000 = 0, at least 1
    agc.Filter(nullptr, 160);
    agc.Filter(frame.data(), 0);
}

TEST(VoicePacketQueueTest, RingThenOverflowKeepOrderAndTheBoundDrops)
{
    VoicePacketQueue<int> queue(11);
    const int inRing = static_cast<int>(VoicePacketQueue<int>::kSlots) - 1;
    for (int i = 0; i < inRing; ++i)
        ASSERT_TRUE(queue.Push(i));
    EXPECT_EQ(queue.OverflowCount(), 0u);
    for (int i = inRing; i < inRing + 10; ++i)
        ASSERT_TRUE(queue.Push(i));
    EXPECT_EQ(queue.OverflowCount(), 10u);
    int v = 0;
    ASSERT_TRUE(queue.Pop(v));
    ASSERT_TRUE(queue.Push(inRing + 10)); // still behind the overflow list, not in the ring
    EXPECT_EQ(queue.OverflowCount(), 11u);
    EXPECT_FALSE(queue.Push(-1));
    EXPECT_EQ(queue.Dropped(), 1u);
    for (int i = 1; i <= inRing + 10; ++i) {
        ASSERT_TRUE(queue.Pop(v));
        ASSERT_EQ(v, i);
    }
    EXPECT_FALSE(queue.Pop(v));
    EXPECT_TRUE(queue.Push(7));
    ASSERT_TRUE(queue.Pop(v));
    EXPECT_EQ(v, 7);
}

TEST(VoicePacketQueueTest, TwoThreadsPassEveryItemInOrder)
{
    VoicePacketQueue<std::uint32_t> queue(1u << 20);
    constexpr std::uint32_t kCount = 200000;
    std::thread producer([&] {
        for (std::uint32_t i = 0; i < kCount; ++i)
            queue.Push(i);
    });
    std::uint32_t expected = 0;
    std::uint32_t v = 0;
    while (expected < kCount) {
        if (queue.Pop(v)) {
            ASSERT_EQ(v, expected++);
        }
    }
    producer.join();
    EXPECT_FALSE(queue.Pop(v));
    EXPECT_EQ(queue.Dropped(), 0u);
}

TEST(VoicePacketTest, ReaderGivesClearErrors)
{
    VoicePacketView view;
    const std::uint8_t packet[] = {0x34, 0x12, 9, 8, 7};
    EXPECT_EQ(ReadVoicePacket(packet, sizeof packet, 0x01010011, view), VoicePacketError::WrongType);
    EXPECT_EQ(ReadVoicePacket(nullptr, 0, kVoicePacketType, view), VoicePacketError::Empty);
    EXPECT_EQ(ReadVoicePacket(packet, 2, kVoicePacketType, view), VoicePacketError::NoAudio);
    EXPECT_EQ(VoicePacketErrorText(VoicePacketError::NoAudio), "voice packet without audio");
    ASSERT_EQ(ReadVoicePacket(packet, sizeof packet, kVoicePacketType, view), VoicePacketError::None);
    EXPECT_EQ(view.frameStamp, 0x1234);
    EXPECT_EQ(view.audioSize, 3u);
    EXPECT_EQ(view.audio, packet + 2);
}

TEST(VoicePacketTest, RecentPacketsDropRepeatsForFiveSeconds)
{
    RecentVoicePackets recent;
    const auto a = RecentVoicePackets::Key(3, 77);
    EXPECT_TRUE(recent.Insert(a, 10.0));
    EXPECT_FALSE(recent.Insert(a, 12.0));
    EXPECT_TRUE(recent.Insert(RecentVoicePackets::Key(4, 77), 11.0)); // another speaker
    recent.Expire(15.0);
    EXPECT_TRUE(recent.Contains(a)); // exactly 5 s old stays
    recent.Expire(15.5);
    EXPECT_FALSE(recent.Contains(a));
    EXPECT_EQ(recent.Size(), 1u);
    recent.Expire(100.0);
    EXPECT_EQ(recent.Size(), 0u);
}

TEST(MorvaneVoiceTest, ReceivedPacketsArePlayedOnceAndBadOnesRefused)
{
    auto kit = std::make_unique<platform::voicekit::TestVoiceBackend>();
    auto* test = kit.get();
    MorvaneVoice voice(std::move(kit));
    const std::uint8_t early[] = {1, 0, 1, 2, 3};
    EXPECT_FALSE(voice.ReceivePacket(early, sizeof early, 4, kVoicePacketType, 0.0)); // not started
    ASSERT_TRUE(voice.Init());
    EXPECT_TRUE(voice.HasCapture());
    EXPECT_TRUE(voice.HasPlayback());
    platform::voicekit::SpeexEncoder encoder;
    std::vector<std::uint8_t> packet{0x10, 0x00};
    std::vector<std::int16_t> tone(160, 0);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<std::int16_t>(i % 8 < 4 ? 5000 : -5000);
    encoder.Encode(tone.data(), packet);
    EXPECT_TRUE(voice.ReceivePacket(packet.data(), packet.size(), 4, kVoicePacketType, 1.0));
    EXPECT_TRUE(voice.ReceivePacket(packet.data(), packet.size(), 4, kVoicePacketType, 2.0)); // dropped
    EXPECT_EQ(test->Played(4).size(), 160u);
    EXPECT_TRUE(voice.ReceivePacket(packet.data(), packet.size(), 5, kVoicePacketType, 2.0));
    EXPECT_EQ(test->Played(5).size(), 160u);
    voice.FrameStep(7.0); // the repeat window has passed
    EXPECT_TRUE(voice.ReceivePacket(packet.data(), packet.size(), 4, kVoicePacketType, 7.0));
    EXPECT_EQ(test->Played(4).size(), 320u);
    EXPECT_FALSE(voice.ReceivePacket(packet.data(), 2, 4, kVoicePacketType, 8.0));
    EXPECT_FALSE(voice.ReceivePacket(packet.data(), packet.size(), 4, 0x01010011, 8.0));
    EXPECT_EQ(voice.PacketsRefused(), 3u);
    voice.Shutdown();
    EXPECT_FALSE(voice.HasPlayback());
}

} // namespace
} // namespace voice
