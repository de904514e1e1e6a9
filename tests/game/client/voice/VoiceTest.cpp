/*
 * Tests the voice code from its parts up to MorvaneVoice, the object that joins them. The first
 * tests check gain control, the packet queue, the packet reader and the repeat filter against
 * worked numbers. The MorvaneVoice tests then put a test backend, a recording transmitter and a
 * recording environment around it: received packets end as samples played by the backend, and fed
 * microphone frames end as packets at the transmitter. Most of these run unthreaded on a clock the
 * test moves by hand, while the threaded ones poll with a deadline and call PerFrame to bring
 * results back to the main thread.
 */
#include "core/console/Console.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/voice/MorvaneVoice.h"
#include "game/client/voice/QueuedVoiceChannel.h"
#include "game/client/voice/VoiceGainControl.h"
#include "game/client/voice/VoicePacket.h"
#include "game/client/voice/VoicePacketQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>
#include <vector>

namespace voice {
namespace {

TEST(VoiceGainControlTest, HandComputedFrames)
{
    VoiceGainControl agc;
    std::vector<std::int16_t> frame(160, 1000);
    // The target is a percentage of full scale: 32767 * 50 / 100 = 16383.5, cut to 16383.
    agc.SetTarget(50); // 16383
    agc.Filter(frame.data(), 160);
    EXPECT_EQ(frame[0], 1000); // off: untouched
    agc.SetEnabled(true);
    frame[1] = -1000;
    agc.Filter(frame.data(), 160);
    // The frame's rms is 1000, so the gain is 16383 / 1000. The sign flip at frame[1] leaves the
    // rms as it was.
    EXPECT_NEAR(agc.Gain(), 16.383, 1e-9);
    EXPECT_EQ(frame[0], 16382); // 1000 * 1073676 >> 16
    // The gain is applied in 16.16 fixed point, and the shift rounds down: 16382.996 becomes
    // 16382, but -16382.996 becomes -16383.
    EXPECT_EQ(frame[1], -16383);
}

TEST(VoiceGainControlTest, LargeGainSaturatesInsteadOfWrapping)
{
    VoiceGainControl agc;
    agc.SetEnabled(true);
    agc.SetTarget(100);
    std::vector<std::int16_t> quiet(160, 1);
    agc.Filter(quiet.data(), 160);
    // An rms of 1 against a target of 32767 gives the largest gain a non-silent constant frame can
    // ask for.
    EXPECT_DOUBLE_EQ(agc.Gain(), 32767.0);
    std::vector<std::int16_t> frame(160, 1);
    frame[0] = 1000; // rms = sqrt(1000159 / 160) = sqrt(6250)
    agc.Filter(frame.data(), 160);
    // The mean square is cut to a whole number before the root: 1000159 / 160 = 6250.99 becomes
    // 6250, and 32767 / 79.0569 = 414.4734. Keeping the fraction would give about 414.44, outside
    // the tolerance. The gain also falls to this value within one frame.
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
    // The frame's rms equals the floor exactly. It still counts as noise, so the samples and the
    // gain of 1.0 stay as they are.
    std::vector<std::int16_t> frame(160, 3276);
    agc.Filter(frame.data(), 160);
    EXPECT_EQ(frame[5], 3276);
    EXPECT_EQ(agc.Gain(), 1.0);
    agc.SetRiseTime(1000);
    agc.SetFallTime(10);
    // Times are given in milliseconds and kept in frames, at 50 frames a second: 1000 * 50 / 1000
    // = 50.
    EXPECT_EQ(agc.RiseFrames(), 50);
    EXPECT_EQ(agc.FallFrames(), 1); // 10 * 50 / 1000 = 0, at least 1
    // No result is checked here: a null frame and a zero count must simply return without reading
    // samples.
    agc.Filter(nullptr, 160);
    agc.Filter(frame.data(), 0);
}

TEST(VoicePacketQueueTest, RingThenOverflowKeepOrderAndTheBoundDrops)
{
    // The bound of 11 applies to the overflow list alone; the ring's own slots come on top of it.
    VoicePacketQueue<int> queue(11);
    // One slot of the ring stays empty, so it holds kSlots - 1 items before the overflow list is
    // used.
    const int inRing = static_cast<int>(VoicePacketQueue<int>::kSlots) - 1;
    for (int i = 0; i < inRing; ++i)
        ASSERT_TRUE(queue.Push(i));
    EXPECT_EQ(queue.OverflowCount(), 0u);
    for (int i = inRing; i < inRing + 10; ++i)
        ASSERT_TRUE(queue.Push(i));
    EXPECT_EQ(queue.OverflowCount(), 10u);
    int v = 0;
    ASSERT_TRUE(queue.Pop(v));
    // The Pop freed a ring slot, but using it now would let this item overtake the ten that wait
    // in the overflow list.
    ASSERT_TRUE(queue.Push(inRing + 10)); // still behind the overflow list, not in the ring
    EXPECT_EQ(queue.OverflowCount(), 11u);
    // The overflow list is at its bound of 11, so the new item is the one lost, and what was
    // queued before it stays.
    EXPECT_FALSE(queue.Push(-1));
    EXPECT_EQ(queue.Dropped(), 1u);
    // Item 0 was popped above. The sequence runs on without a gap across the move from ring to
    // overflow, and the refused -1 never turns up.
    for (int i = 1; i <= inRing + 10; ++i) {
        ASSERT_TRUE(queue.Pop(v));
        ASSERT_EQ(v, i);
    }
    EXPECT_FALSE(queue.Pop(v));
    // Once both parts have been emptied, the queue takes items again.
    EXPECT_TRUE(queue.Push(7));
    ASSERT_TRUE(queue.Pop(v));
    EXPECT_EQ(v, 7);
}

TEST(VoicePacketQueueTest, TwoThreadsPassEveryItemInOrder)
{
    // The bound is above the 200000 items pushed, so nothing may be dropped even if the consumer
    // stalls. The producer can therefore ignore what Push returns.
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
    // The bytes would make a valid packet, so the type alone causes this error.
    EXPECT_EQ(ReadVoicePacket(packet, sizeof packet, 0x01010011, view), VoicePacketError::WrongType);
    EXPECT_EQ(ReadVoicePacket(nullptr, 0, kVoicePacketType, view), VoicePacketError::Empty);
    // Two bytes are just the frame stamp, with nothing left to play.
    EXPECT_EQ(ReadVoicePacket(packet, 2, kVoicePacketType, view), VoicePacketError::NoAudio);
    EXPECT_EQ(VoicePacketErrorText(VoicePacketError::NoAudio), "voice packet without audio");
    ASSERT_EQ(ReadVoicePacket(packet, sizeof packet, kVoicePacketType, view), VoicePacketError::None);
    // The stamp is little-endian: 0x34 then 0x12 reads as 0x1234.
    EXPECT_EQ(view.frameStamp, 0x1234);
    EXPECT_EQ(view.audioSize, 3u);
    // The view points into the caller's buffer and copies nothing, so the buffer must outlive the
    // view.
    EXPECT_EQ(view.audio, packet + 2);
}

TEST(VoicePacketTest, RecentPacketsDropRepeatsForFiveSeconds)
{
    RecentVoicePackets recent;
    const auto a = RecentVoicePackets::Key(3, 77);
    EXPECT_TRUE(recent.Insert(a, 10.0));
    // A repeat is refused and does not restart the five seconds: the entry is gone at 15.5,
    // counted from 10.0 and not from 12.0.
    EXPECT_FALSE(recent.Insert(a, 12.0));
    EXPECT_TRUE(recent.Insert(RecentVoicePackets::Key(4, 77), 11.0)); // another speaker
    recent.Expire(15.0);
    EXPECT_TRUE(recent.Contains(a)); // exactly 5 s old stays
    recent.Expire(15.5);
    EXPECT_FALSE(recent.Contains(a));
    // The other speaker's packet came in at 11.0 and is 4.5 s old, so it remains.
    EXPECT_EQ(recent.Size(), 1u);
    recent.Expire(100.0);
    EXPECT_EQ(recent.Size(), 0u);
}

// --- MorvaneVoice --------------------------------------------------------------------------

namespace vk = platform::voicekit;

struct SentPacket {
    std::vector<std::uint8_t> bytes;
    std::uint32_t type;
};

// Records what MorvaneVoice sends and reports. The vectors have no lock, so in the threaded tests
// the calls must arrive on the test's own thread, through PerFrame or a channel's Drain.
class RecordingTransmitter final : public VoiceDataTransmitter {
public:
    std::int32_t Send(const std::uint8_t* bytes, std::uint32_t length, std::uint32_t type) override
    {
        sent.push_back({{bytes, bytes + length}, type});
        return 0;
    }
    std::int32_t TransmitToChannel(const std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t) override
    {
        return 0;
    }
    std::int32_t TransmitToName(const std::uint8_t*, std::uint32_t, const RefWString&, std::uint32_t) override
    {
        return 0;
    }
    std::int32_t VoiceEnabledChanged(bool enabled) override
    {
        enabledChanges.push_back(enabled);
        return 0;
    }
    std::int32_t SpeakingLevel(float level) override
    {
        levels.push_back(level);
        return 0;
    }
    std::vector<SentPacket> sent;
    std::vector<bool> enabledChanges;
    std::vector<float> levels;
};

// Plays the game's side: it answers property reads from values the test sets and records what
// voice writes back.
class RecordingEnvironment final : public VoiceEnvironment {
public:
    bool ReadWorldProperty(std::uint32_t id, std::int32_t& value) override
    {
        auto it = world.find(id);
        // An absent property returns false and leaves value alone, which is how a test makes voice
        // use its defaults.
        if (it == world.end()) return false;
        value = it->second;
        return true;
    }
    bool ReadPlayerBool(std::uint32_t id) override { return id == MorvaneVoice::kPropVoiceOn && voiceOn; }
    void SetPlayerFloat(std::uint32_t id, float value) override { floats[id] = value; }
    bool ShowPlayerText(const StringInfo& text) override
    {
        shown.push_back(text.GetToken());
        return true;
    }
    void DeviceListsChanged() override { ++listChanges; }
    std::map<std::uint32_t, std::int32_t> world;
    std::map<std::uint32_t, float> floats;
    std::vector<std::uint32_t> shown;
    bool voiceOn = false;
    int listChanges = 0;
};

// Builds one frame of a square wave, eight samples to a period. Its level is 12000 / 32767, about
// 0.37: above the capture thresholds of 0, 0.1 and 0.25 used below, and under the 1.0 that blocks
// capture.
std::vector<std::int16_t> LoudFrame()
{
    std::vector<std::int16_t> frame(vk::kSamplesPerFrame);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<std::int16_t>(i % 8 < 4 ? 12000 : -12000);
    return frame;
}

// Builds a packet as a remote speaker would send it: the stamp, low byte first, then one encoded
// frame. Stamp 0x10 gives the bytes 0x10, 0x00. The encoder is new on each call, so no state
// passes from one packet to the next.
std::vector<std::uint8_t> EncodedPacket(std::uint16_t stamp)
{
    vk::SpeexEncoder encoder;
    std::vector<std::uint8_t> packet{static_cast<std::uint8_t>(stamp & 0xFF), static_cast<std::uint8_t>(stamp >> 8)};
    const auto frame = LoudFrame();
    encoder.Encode(frame.data(), packet);
    return packet;
}

// Each test starts from an empty console: the voice settings are preferences, which leave
// their values behind.
class MorvaneVoiceTest : public ::testing::Test {
protected:
    void SetUp() override { Console::ResetForTesting(); }
    void TearDown() override
    {
        // Voice has to go before the console is reset, since console variables act on it while it
        // lives.
        voice.reset();
        Console::ResetForTesting();
    }
    // An unthreaded voice object over the test kit, on the manual clock.
    void Make(bool init = true)
    {
        auto backend = std::make_unique<vk::TestVoiceBackend>();
        // The backend moves into the voice object on the next line but stays at the same address.
        // The pointer is valid only as long as that voice object lives.
        kit = backend.get();
        // The clock reads the fixture's now at each call, so a test moves time by changing that
        // member.
        voice = std::make_unique<MorvaneVoice>(std::move(backend), &env, [this] { return now; });
        if (init) {
            ASSERT_TRUE(voice->Init(&transmitter, nullptr, false));
        }
    }
    // Advances the clock past the capture interval and runs a frame.
    void Frame(double seconds = 0.11)
    {
        now += seconds;
        voice->PerFrame(now);
    }

    double now = 100.0;
    RecordingTransmitter transmitter;
    RecordingEnvironment env;
    vk::TestVoiceBackend* kit = nullptr;
    // Declared last and so destroyed first: it holds pointers to env and transmitter.
    std::unique_ptr<MorvaneVoice> voice;
};

TEST_F(MorvaneVoiceTest, InitWithoutTransmitterFailsAndKeepsVoiceOff)
{
    Make(false);
    EXPECT_FALSE(voice->Init(nullptr, nullptr, true));
    EXPECT_FALSE(voice->StartThread()); // the client does not start the thread after a failure
    voice->SetVoiceEnabled(true);
    EXPECT_FALSE(voice->IsVoiceEnabled());
    // Three calls have been refused by now, yet the player has been shown a single message.
    ASSERT_EQ(env.shown.size(), 1u);
    EXPECT_EQ(env.shown[0], 0x0171C422u);
    // Entering the world with voice switched on shows it once more, and only once.
    env.voiceOn = true;
    voice->OnPlayerEnteringWorld();
    voice->OnPlayerEnteringWorld();
    EXPECT_EQ(env.shown.size(), 2u);
    // The packet is well formed, so the refusal comes from voice being off and not from the data.
    const auto packet = EncodedPacket(1);
    EXPECT_FALSE(voice->ReceivePacket(packet.data(), packet.size(), 4, kVoicePacketType));
}

TEST_F(MorvaneVoiceTest, ReceivedPacketsArePlayedOnceAndBadOnesRefused)
{
    Make();
    const auto packet = EncodedPacket(0x10);
    EXPECT_FALSE(voice->ReceivePacket(packet.data(), packet.size(), 4, kVoicePacketType)); // voice off
    voice->SetVoiceEnabled(true);
    EXPECT_EQ(transmitter.enabledChanges, std::vector<bool>{true});
    EXPECT_TRUE(voice->ReceivePacket(packet.data(), packet.size(), 4, kVoicePacketType));
    now += 1.0;
    // True means the packet was acceptable, not that it was played, so a repeat counts neither as
    // refused nor as played.
    EXPECT_TRUE(voice->ReceivePacket(packet.data(), packet.size(), 4, kVoicePacketType)); // a repeat: dropped
    EXPECT_EQ(kit->Played(4).size(), 160u);
    EXPECT_TRUE(voice->ReceivePacket(packet.data(), packet.size(), 5, kVoicePacketType)); // another speaker
    EXPECT_EQ(kit->Played(5).size(), 160u);
    // The clock goes from 101 to 106, which makes the first copy, taken at 100, 6 s old. Had the
    // repeat at 101 restarted the window, the entry would be exactly 5 s old and still block the
    // packet.
    Frame(5.0); // the repeat window has passed
    EXPECT_TRUE(voice->ReceivePacket(packet.data(), packet.size(), 4, kVoicePacketType));
    EXPECT_EQ(kit->Played(4).size(), 320u);
    EXPECT_FALSE(voice->ReceivePacket(packet.data(), 2, 4, kVoicePacketType));
    EXPECT_FALSE(voice->ReceivePacket(packet.data(), packet.size(), 4, 0x01010011));
    EXPECT_FALSE(voice->ReceivePacket(nullptr, 0, 4, kVoicePacketType));
    // The four are the packet sent while voice was off, the one without audio, the wrong type and
    // the empty one.
    EXPECT_EQ(voice->PacketsRefused(), 4u);
    // Speaker 4 was played twice and speaker 5 once.
    EXPECT_EQ(voice->PacketsPlayed(), 3u);
}

TEST_F(MorvaneVoiceTest, PushToTalkGatesCaptureAndPacketsCarryTheFirstStamp)
{
    Make();
    voice->SetVoiceEnabled(true);
    EXPECT_DOUBLE_EQ(kit->CaptureThreshold(), 1.0); // push-to-talk, key up
    const auto loud = LoudFrame();
    // The frame is captured and takes stamp 0, but its level of about 0.37 is under the threshold
    // of 1.0, so it is not sent.
    kit->FeedFrame(loud.data());
    Frame();
    EXPECT_TRUE(transmitter.sent.empty());
    voice->OnPlayerPropertyChanged(MorvaneVoice::kPropPushToTalk, true);
    // With the key down the threshold is 0, so even the quietest frame passes.
    EXPECT_DOUBLE_EQ(kit->CaptureThreshold(), 0.0);
    for (int i = 0; i < 3; ++i)
        kit->FeedFrame(loud.data());
    Frame();
    ASSERT_EQ(transmitter.sent.size(), 1u);
    const auto& sent = transmitter.sent[0];
    EXPECT_EQ(sent.type, kVoicePacketType);
    // Two stamp bytes and three encoded frames of 20 bytes make 62. The packet has a single stamp,
    // that of its first frame.
    ASSERT_EQ(sent.bytes.size(), 2u + 3u * 20u);        // three frames gathered into one packet
    EXPECT_EQ(sent.bytes[0] | (sent.bytes[1] << 8), 1); // stamp 0 went to the frame below the threshold
    // Less than 0.1 s later nothing is gathered even with frames waiting.
    kit->FeedFrame(loud.data());
    Frame(0.05);
    EXPECT_EQ(transmitter.sent.size(), 1u);
    // Now 0.05 + 0.06 = 0.11 s have passed since the last gathering, so the waiting frame goes
    // out.
    Frame(0.06);
    EXPECT_EQ(transmitter.sent.size(), 2u);
    voice->OnPlayerPropertyChanged(MorvaneVoice::kPropPushToTalk, false);
    EXPECT_DOUBLE_EQ(kit->CaptureThreshold(), 1.0);
}

TEST_F(MorvaneVoiceTest, HandsFreeUsesTheThresholdAndMicVolumeZeroStopsCapture)
{
    Make();
    voice->SetVoiceEnabled(true);
    // The new threshold is stored but not yet passed to the device, because push-to-talk still
    // decides.
    ASSERT_TRUE(Console::SetVariable("Voice.MicCaptureThreshold", 0.25f));
    EXPECT_DOUBLE_EQ(kit->CaptureThreshold(), 1.0);             // not hands-free yet
    ASSERT_TRUE(Console::SetVariable("voice.handsfree", true)); // names ignore case
    EXPECT_DOUBLE_EQ(kit->CaptureThreshold(), 0.25);
    voice->OnPlayerPropertyChanged(MorvaneVoice::kPropPushToTalk, true); // no effect hands-free
    EXPECT_DOUBLE_EQ(kit->CaptureThreshold(), 0.25);
    const auto loud = LoudFrame();
    kit->FeedFrame(loud.data());
    Frame();
    // The frame's level of about 0.37 is over the 0.25 threshold, so no key is needed.
    EXPECT_EQ(transmitter.sent.size(), 1u);
    ASSERT_TRUE(Console::SetVariable("Voice.MicVolume", 0.0f));
    kit->FeedFrame(loud.data());
    // Two cycles are run, so a packet that was merely late would also show up.
    Frame();
    Frame();
    EXPECT_EQ(transmitter.sent.size(), 1u);
    ASSERT_TRUE(Console::SetVariable("Voice.VoiceVolume", 3.0f));
    EXPECT_DOUBLE_EQ(kit->Volume(vk::DeviceKind::Playback), 1.0); // clamped
}

TEST_F(MorvaneVoiceTest, MicrophoneTestPlaysLocallyAndRestoresTheLatency)
{
    Make();
    voice->SetVoiceEnabled(true);
    EXPECT_EQ(kit->LatencyThreshold(), 250u);
    voice->OnPlayerPropertyChanged(MorvaneVoice::kPropMicTest, true);
    EXPECT_EQ(kit->LatencyThreshold(), 50u);
    // The threshold starts as a float, and 0.1 has no exact binary form, hence the tolerance.
    // Values such as 0.25 and 1.0 can be compared exactly.
    EXPECT_NEAR(kit->CaptureThreshold(), 0.1, 1e-6);
    const auto loud = LoudFrame();
    kit->FeedFrame(loud.data());
    Frame();
    EXPECT_TRUE(transmitter.sent.empty());  // not transmitted
    EXPECT_EQ(kit->Played(1).size(), 160u); // heard by the player as source 1
    // The meter shows the level of the captured frame, about 0.37 for this one.
    EXPECT_GT(env.floats[MorvaneVoice::kPropMeter], 0.3f);
    voice->OnPlayerPropertyChanged(MorvaneVoice::kPropMicTest, false);
    EXPECT_EQ(kit->LatencyThreshold(), 250u);
    EXPECT_DOUBLE_EQ(kit->CaptureThreshold(), 1.0);
    // The meter is set back as well, or the options window would go on showing the last level.
    EXPECT_FLOAT_EQ(env.floats[MorvaneVoice::kPropMeter], 0.0f);
    EXPECT_FLOAT_EQ(env.floats[MorvaneVoice::kPropMeterScale], 1.0f);

    // Ending the test after another threshold was chosen keeps that choice.
    voice->SetMicrophoneTest(true);
    voice->SetLatencyThreshold(300);
    voice->SetMicrophoneTest(false);
    // The threshold went from 250 to 50 for the test and then to 300. Ending the test must not
    // write 250 over the later choice.
    EXPECT_EQ(voice->LatencyThreshold(), 300u);
}

TEST_F(MorvaneVoiceTest, ThePlayerGoingAwaySwitchesVoiceOffAndEndsTheMicrophoneTest)
{
    Make();
    voice->SetVoiceEnabled(true);
    voice->SetMicrophoneTest(true);
    voice->OnPlayerGone();
    EXPECT_FALSE(voice->IsVoiceEnabled());
    EXPECT_FALSE(voice->IsMicrophoneTest());
    // The transmitter hears of each change of state, so the switch-off reaches it too.
    EXPECT_EQ(transmitter.enabledChanges, (std::vector<bool>{true, false}));
    EXPECT_EQ(kit->LatencyThreshold(), 250u);
    EXPECT_FALSE(kit->PlaybackRunning());
}

TEST_F(MorvaneVoiceTest, WorldPropertiesTuneTheGainControlAndAbsentOnesUseDefaults)
{
    // The properties are filled in before Make because Init reads them. 2270 set to 50 gives the
    // target level 16383.
    env.world = {{2266, 1}, {2270, 50}};
    Make();
    EXPECT_EQ(voice->GainControl().TargetLevel(), 16383);
    EXPECT_EQ(voice->GainControl().RiseFrames(), 1); // absent: the default
    // After Init a change arrives through this call: 200 ms * 50 / 1000 = 10 frames.
    voice->OnWorldPropertyChanged(2267, 200);
    EXPECT_EQ(voice->GainControl().RiseFrames(), 10);
}

TEST_F(MorvaneVoiceTest, DeviceVariablesRememberDevicesByGuidAndFallBackToTheDefault)
{
    {
        // Init is put off, because the devices and the saved preference must be in place when it
        // picks what to open.
        Make(false);
        const auto second = kit->AddDevice(vk::DeviceKind::Capture, "usb headset", false);
        kit->AddDevice(vk::DeviceKind::Capture, "usb headset", false); // listed twice: one record
        Console::ApplyPreference("Voice.DeviceCapture", VoiceDeviceIdText(second));
        ASSERT_TRUE(voice->Init(&transmitter, nullptr, false));
        // The kit's own capture device and the headset make two; the doubled listing adds no third
        // entry.
        ASSERT_EQ(voice->GetCaptureDevices().size(), 2u);
        EXPECT_EQ(voice->CaptureIndex(), 1);
        EXPECT_TRUE(kit->OpenGuid(vk::DeviceKind::Capture) == second);
        EXPECT_TRUE(voice->GetCaptureDevices()[1].isOpen);
        EXPECT_EQ(voice->GetCaptureChoiceIds().size(), 2u);
        EXPECT_GT(env.listChanges, 0);
        voice.reset();
    }
    // Clears the remembered headset so that the second half starts without a saved device.
    Console::ResetForTesting();
    Make(false);
    Console::ApplyPreference("Voice.DeviceCapture", "00000000-0000-0000-0000-000000000000");
    ASSERT_TRUE(voice->Init(&transmitter, nullptr, false));
    EXPECT_EQ(voice->CaptureIndex(), 0);
    EXPECT_TRUE(kit->OpenGuid(vk::DeviceKind::Capture) == vk::TestVoiceBackend::CaptureGuid());
    RefString text;
    ASSERT_TRUE(Console::GetVariableText("Voice.DeviceCapture", false, text));
    // The variable now holds the GUID of the device that was opened, replacing the saved text.
    EXPECT_EQ(RefString(text), VoiceDeviceIdText(vk::TestVoiceBackend::CaptureGuid()));

    // Choosing another entry through the variable opens it; an index outside the list only
    // tells the options window.
    const auto other = kit->AddDevice(vk::DeviceKind::Playback, "hdmi", false);
    // The list has to be refreshed first; until then index 1 does not name the new device.
    voice->OnSystemDevicesChanged();
    ASSERT_EQ(voice->GetPlaybackDevices().size(), 2u);
    ASSERT_TRUE(Console::SetVariable("Voice.DevicePlayback", std::uint32_t{1}));
    EXPECT_TRUE(kit->OpenGuid(vk::DeviceKind::Playback) == other);
    const int changes = env.listChanges;
    // The list has two entries, so 7 names none of them. The call still returns true, the open
    // device stays, and the environment is told exactly once more.
    ASSERT_TRUE(Console::SetVariable("Voice.DevicePlayback", std::uint32_t{7}));
    EXPECT_TRUE(kit->OpenGuid(vk::DeviceKind::Playback) == other);
    EXPECT_EQ(env.listChanges, changes + 1);
}

TEST_F(MorvaneVoiceTest, WithoutDevicesBothVariablesOfferOneEmptyValue)
{
    // No clock is passed, so voice uses its default one and not the fixture's now.
    voice = std::make_unique<MorvaneVoice>(std::make_unique<vk::NullVoiceBackend>(), &env);
    ASSERT_TRUE(voice->Init(&transmitter, nullptr, true));
    EXPECT_FALSE(voice->HasCapture());
    EXPECT_TRUE(voice->HasPlayback()); // the null device
    EXPECT_EQ(voice->CaptureIndex(), -1);
    std::vector<RefString> names;
    ASSERT_TRUE(Console::GetVariableValueNames("Voice.DeviceCapture", names));
    ASSERT_EQ(names.size(), 1u);
    // The variable offers one empty name instead of an empty list, while the choice ids stay
    // empty.
    EXPECT_TRUE(names[0].IsEmpty());
    EXPECT_TRUE(voice->GetCaptureChoiceIds().empty());
    EXPECT_TRUE(voice->OffersNoDevice()) << "the options' lists begin with \"None\"";
    // A thread that runs with voice off still stops at once.
    ASSERT_TRUE(voice->StartThread());
    const auto begun = std::chrono::steady_clock::now();
    // The destructor stops and joins the thread, so the time measured includes any wait the thread
    // was in.
    voice.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::milliseconds(900));
}

TEST_F(MorvaneVoiceTest, ChoosingTheOpenDeviceChangesNothingAndAFailedOpenKeepsThePrevious)
{
    Make();
    const int opens = kit->OpenCount();
    const int changes = env.listChanges;
    EXPECT_TRUE(voice->ChooseDevice(vk::DeviceKind::Capture, vk::TestVoiceBackend::CaptureGuid()));
    // The open count shows that the device was not closed and opened again, which would interrupt
    // capture.
    EXPECT_EQ(kit->OpenCount(), opens);
    EXPECT_GT(env.listChanges, changes); // still refreshed
    const auto broken = kit->AddDevice(vk::DeviceKind::Capture, "broken", false);
    kit->RefuseOpen(broken);
    // True says that a device is open, not that the requested one is. A caller who needs to know
    // which must look at the open GUID.
    EXPECT_TRUE(voice->ChooseDevice(vk::DeviceKind::Capture, broken)); // the old one is back
    EXPECT_TRUE(kit->OpenGuid(vk::DeviceKind::Capture) == vk::TestVoiceBackend::CaptureGuid());
}

TEST_F(MorvaneVoiceTest, UnpluggedDevicesFallBackToTheDefaultOrWaitForOne)
{
    Make();
    voice->SetVoiceEnabled(true);
    const auto spare = kit->AddDevice(vk::DeviceKind::Capture, "spare", false);
    voice->OnSystemDevicesChanged();
    // Unplugging a device that is not open changes nothing that is open.
    kit->Unplug(vk::DeviceKind::Capture, spare);
    EXPECT_TRUE(kit->OpenGuid(vk::DeviceKind::Capture) == vk::TestVoiceBackend::CaptureGuid());

    const auto headset = kit->AddDevice(vk::DeviceKind::Capture, "headset", true);
    voice->OnSystemDevicesChanged();
    // Makes sure the original device is the open one, whatever the refresh did, so that the next
    // line unplugs a device in use.
    ASSERT_TRUE(voice->ChooseDevice(vk::DeviceKind::Capture, vk::TestVoiceBackend::CaptureGuid()));
    // The fallback happens within this call: neither Frame nor OnSystemDevicesChanged runs before
    // the check.
    kit->Unplug(vk::DeviceKind::Capture, vk::TestVoiceBackend::CaptureGuid());
    EXPECT_TRUE(kit->OpenGuid(vk::DeviceKind::Capture) == headset); // the default took over

    // The last one goes: nothing to fall back on until a device appears.
    kit->Unplug(vk::DeviceKind::Capture, headset);
    EXPECT_FALSE(voice->HasCapture());
    Frame();
    EXPECT_FALSE(voice->HasCapture());
    const auto fresh = kit->AddDevice(vk::DeviceKind::Capture, "fresh", true);
    Frame(); // the refresh the last cycle asked for ran; nothing is open to be lost
    EXPECT_FALSE(voice->HasCapture());
    // A new device is not opened by itself after the last one was lost, even when it is the
    // default. It has to be chosen.
    voice->ChooseDevice(vk::DeviceKind::Capture, fresh);
    EXPECT_TRUE(voice->HasCapture());
}

// The voice thread: packets cross from the main thread to it and back through the queues,
// settings reach it as asynchronous calls, and it stops promptly. Runs under ThreadSanitizer.
TEST_F(MorvaneVoiceTest, VoiceThreadPlaysReceivedPacketsAndSendsCapturedOnes)
{
    auto backend = std::make_unique<vk::TestVoiceBackend>();
    kit = backend.get();
    // Added before Init so that it is in the playback list as index 1, the value set through the
    // console further down.
    const auto hdmi = kit->AddDevice(vk::DeviceKind::Playback, "hdmi", false);
    voice = std::make_unique<MorvaneVoice>(std::move(backend), &env);
    ASSERT_TRUE(voice->Init(&transmitter, nullptr, true));
    ASSERT_TRUE(voice->StartThread());
    EXPECT_FALSE(voice->StartThread());
    voice->SetVoiceEnabled(true);
    voice->OnWorldPropertyChanged(2266, 1);
    voice->OnPlayerPropertyChanged(MorvaneVoice::kPropPushToTalk, true);
    // The twenty stamps differ, so the repeat filter drops none and all 20 * 160 = 3200 samples
    // must be played.
    for (std::uint16_t stamp = 0; stamp < 20; ++stamp) {
        const auto packet = EncodedPacket(stamp);
        EXPECT_TRUE(voice->ReceivePacket(packet.data(), packet.size(), 7, kVoicePacketType));
    }
    const auto loud = LoudFrame();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The work happens on another thread, so the test polls until all three results are in. The
    // deadline turns a hang into failed checks.
    while ((kit->Played(7).size() < 20u * 160u || transmitter.sent.empty() || transmitter.levels.empty()) &&
           std::chrono::steady_clock::now() < deadline) {
        kit->FeedFrame(loud.data());
        // The voice thread keeps its own time. PerFrame is needed here to deliver what it queued
        // for the main thread.
        voice->PerFrame(0.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(kit->Played(7).size(), 20u * 160u);
    ASSERT_FALSE(transmitter.sent.empty());
    EXPECT_EQ(transmitter.sent[0].type, kVoicePacketType);
    EXPECT_FALSE(transmitter.levels.empty());

    // A device chosen in the options opens on the voice thread; the lists it refreshes come
    // back to the main thread.
    const int changes = env.listChanges;
    ASSERT_TRUE(Console::SetVariable("Voice.DevicePlayback", std::uint32_t{1}));
    const auto chosen = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Both must hold: the device opens on the voice thread, but the list change is seen only after
    // a PerFrame on this one.
    while ((!(kit->OpenGuid(vk::DeviceKind::Playback) == hdmi) || env.listChanges == changes) &&
           std::chrono::steady_clock::now() < chosen) {
        voice->PerFrame(0.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(kit->OpenGuid(vk::DeviceKind::Playback) == hdmi);
    EXPECT_GT(env.listChanges, changes);
    voice.reset(); // stops and joins the thread
}

TEST_F(MorvaneVoiceTest, ADirectChannelCarriesTheVoiceThreadsPacketsToTheConnectionOnTheMainThread)
{
    auto backend = std::make_unique<vk::TestVoiceBackend>();
    kit = backend.get();
    // The channel is local to the test while voice belongs to the fixture, so voice must let go of
    // it before the test returns.
    QueuedVoiceChannel channel;
    voice = std::make_unique<MorvaneVoice>(std::move(backend), &env);
    ASSERT_TRUE(voice->Init(&transmitter, &channel, true));
    EXPECT_TRUE(voice->HasDirectChannel());
    ASSERT_TRUE(voice->StartThread());
    voice->SetVoiceEnabled(true);
    voice->OnPlayerPropertyChanged(MorvaneVoice::kPropPushToTalk, true);
    const auto loud = LoudFrame();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((transmitter.sent.size() < 3 || transmitter.levels.empty()) && std::chrono::steady_clock::now() < deadline) {
        kit->FeedFrame(loud.data());
        // The first Drain also publishes the ready state; until then the voice thread's packets
        // are refused.
        channel.Drain(&transmitter, 0);
        voice->PerFrame(0.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_GE(transmitter.sent.size(), 3u);
    EXPECT_EQ(transmitter.sent[0].type, kVoicePacketType);
    EXPECT_FALSE(transmitter.levels.empty()) << "a queued packet still reports the speaking level";

    // Without a connection the voice thread's packets are refused: none reach the transmitter.
    channel.Drain(&transmitter, QueuedVoiceChannel::kNoConnection);
    // Counted after the drain above has dropped whatever was still queued, so the number cannot
    // grow from earlier packets.
    const std::size_t before = transmitter.sent.size();
    for (int i = 0; i < 20; ++i) {
        kit->FeedFrame(loud.data());
        // PerFrame keeps running so that a refused packet that took the main-thread route instead
        // would show up in sent.
        voice->PerFrame(0.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    channel.Drain(&transmitter, QueuedVoiceChannel::kNoConnection);
    EXPECT_EQ(transmitter.sent.size(), before);
    // Detaches the channel while it still exists; the thread itself is stopped by the reset below.
    voice->SetDirectChannel(nullptr);
    EXPECT_FALSE(voice->HasDirectChannel());
    voice.reset();
}

} // namespace
} // namespace voice
