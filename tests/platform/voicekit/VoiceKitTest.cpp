/*
 * Exercises the voice layer from the bottom up: the Speex encoder and decoder, the device ids,
 * then the null, test and OpenAL back ends behind the VoiceBackend interface. Tone supplies the
 * sound, the encoder turns one frame of it into 20 bytes, and Play takes those bytes with a
 * speaker number and a stamp. The calls follow one order: Start, OpenDevice, then Capture or Play,
 * with Think for deferred work and Stop at the end. Calls made out of that order must give the
 * error codes checked here. The OpenAL tests select the null driver, so they need no sound
 * hardware.
 */
#include "platform/voicekit/VoiceKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <thread>

#include <AL/alc.h>

namespace platform::voicekit {
namespace {

// The phase runs on through the whole buffer, so a tone of several frames has no jump at the frame
// borders. The amplitude must stay within 32767 to fit a 16-bit sample.
std::vector<std::int16_t> Tone(int frames, double hz, double amplitude)
{
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(frames * kSamplesPerFrame));
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(
            amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / kSampleRate));
    return pcm;
}

// Root mean square, used as the loudness of a stretch of samples. The squares are added as doubles
// because they would soon overflow an integer sum; n must not be zero, or the division gives no
// number.
double Rms(const std::int16_t* s, std::size_t n)
{
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(n));
}

TEST(SpeexCodecTest, OneKilohertzToneSurvivesTheRoundTrip)
{
    SpeexEncoder encoder;
    SpeexDecoder decoder;
    EXPECT_EQ(encoder.EncodedFrameSize(), 20);
    const auto tone = Tone(25, 1000.0, 8000.0);
    std::vector<std::uint8_t> encoded;
    // Encode appends to the vector, so after the loop it holds 25 packets of 20 bytes, 500 in all,
    // which Decode below takes in one call.
    for (int f = 0; f < 25; ++f)
        EXPECT_EQ(encoder.Encode(tone.data() + f * kSamplesPerFrame, encoded), 20u);
    std::vector<std::int16_t> decoded;
    ASSERT_EQ(decoder.Decode(encoded.data(), encoded.size(), decoded), 25);
    ASSERT_EQ(decoded.size(), tone.size());
    // Skip the codec's start-up; after it the tone keeps its level and its pitch.
    const std::size_t from = 5 * kSamplesPerFrame;
    // Five of the 25 frames are left out, so the level and the pitch are measured over the last
    // 20.
    const std::size_t n = decoded.size() - from;
    // Both levels are taken over the same range, so the ratio compares like with like. The codec
    // is lossy, hence the wide limits instead of a sample-by-sample comparison.
    const double ratio = Rms(decoded.data() + from, n) / Rms(tone.data() + from, n);
    EXPECT_GT(ratio, 0.5);
    EXPECT_LT(ratio, 1.5);
    int crossings = 0;
    // Counts sign changes, with zero taken as positive. It starts one past the range's first
    // sample because each step also reads the sample before.
    for (std::size_t i = from + 1; i < decoded.size(); ++i)
        crossings += (decoded[i - 1] < 0) != (decoded[i] < 0);
    // A sine changes sign twice in each period, so half the crossings divided by the seconds gives
    // the pitch: 800 crossings in 0.4 seconds would be 1000 Hz.
    const double hz = crossings / 2.0 / (static_cast<double>(n) / kSampleRate);
    EXPECT_NEAR(hz, 1000.0, 100.0);
}

TEST(SpeexCodecTest, OutsideDataIsReadWithinItsLengthAndBadFramesAreSilence)
{
    SpeexDecoder decoder;
    std::vector<std::int16_t> out;
    // A null pointer yields no frames even when the length claims 100 bytes.
    EXPECT_EQ(decoder.Decode(nullptr, 100, out), 0);
    const std::uint8_t partial[19] = {};
    EXPECT_EQ(decoder.Decode(partial, sizeof partial, out), 0); // less than one frame
    EXPECT_TRUE(out.empty());
    // 2000 bytes make 100 whole frames, more than the limit of 64 passed below, so it is the limit
    // that ends the decoding.
    std::vector<std::uint8_t> junk(20 * 100);
    // A fixed pattern, cut to a byte, gives the same junk on every run.
    for (std::size_t i = 0; i < junk.size(); ++i)
        junk[i] = static_cast<std::uint8_t>(i * 37 + 11);
    EXPECT_EQ(decoder.Decode(junk.data(), junk.size(), out, 64), 64); // capped
    // Frames of junk still add their full number of samples, so the output length depends on the
    // frame count and not on what the bytes hold.
    EXPECT_EQ(out.size(), 64u * kSamplesPerFrame);
    std::vector<std::uint8_t> ones(41, 0xFF); // two frames and one stray byte
    out.clear();
    EXPECT_EQ(decoder.Decode(ones.data(), ones.size(), out), 2);
}

TEST(VoiceKitTest, DeviceGuidsComeFromTheNameAndKind)
{
    // The id is computed from its inputs, so equal inputs must give equal ids. A change of either
    // the kind or the name must give another one, or a microphone and a speaker of the same name
    // could not be told apart.
    EXPECT_EQ(GuidFromName("Mic", DeviceKind::Capture), GuidFromName("Mic", DeviceKind::Capture));
    EXPECT_FALSE(GuidFromName("Mic", DeviceKind::Capture) == GuidFromName("Mic", DeviceKind::Playback));
    EXPECT_FALSE(GuidFromName("Mic", DeviceKind::Capture) == GuidFromName("Mic2", DeviceKind::Capture));
}

TEST(VoiceKitTest, BackEndsBeforeStartReturnNotStarted)
{
    NullVoiceBackend null;
    TestVoiceBackend test;
    auto openal = MakeOpenAlVoiceBackend();
    const std::uint8_t packet[20] = {};
    std::uint8_t dest[100];
    std::size_t written = 0;
    std::uint16_t stamp = 0;
    double level = 0;
    // The casts give the braced list a single element type, which the range-based for needs to
    // deduce it.
    for (VoiceBackend* b : {static_cast<VoiceBackend*>(&null), static_cast<VoiceBackend*>(&test), openal.get()}) {
        EXPECT_FALSE(b->Started());
        // The code must be kNotStarted and not kFailed: a caller can tell a missing Start from a
        // device that cannot be opened.
        EXPECT_EQ(b->OpenDevice(GuidFromName("null", DeviceKind::Playback), DeviceKind::Playback), kNotStarted);
        EXPECT_EQ(b->Capture(dest, sizeof dest, written, stamp, level), kNotStarted);
        EXPECT_EQ(b->Play(packet, sizeof packet, 7, 0), kNotStarted);
    }
    std::int16_t frame[kSamplesPerFrame] = {};
    EXPECT_EQ(test.FeedFrame(frame), kNotStarted);
}

TEST(VoiceKitTest, NullBackEndHasPlaybackButNoMicrophone)
{
    NullVoiceBackend null;
    EXPECT_TRUE(null.ListDevices(DeviceKind::Capture).empty()); // listing works before Start
    ASSERT_EQ(null.Start(), kOk);
    const auto playback = null.ListDevices(DeviceKind::Playback);
    ASSERT_EQ(playback.size(), 1u);
    EXPECT_EQ(playback[0].defaultKind, 2u);
    // The name is right but the kind is not, so the id matches no device and the open fails
    // although the back end is started.
    EXPECT_EQ(null.OpenDevice(GuidFromName("null", DeviceKind::Capture), DeviceKind::Capture), kFailed);
    EXPECT_EQ(null.OpenDevice(playback[0].guid, DeviceKind::Playback), kOk);
    SpeexEncoder encoder;
    std::vector<std::uint8_t> data;
    const auto tone = Tone(1, 1000.0, 4000.0);
    encoder.Encode(tone.data(), data);
    EXPECT_EQ(null.Play(data.data(), data.size(), 9, 0), kOk);
    // One packet of 20 bytes counts as one frame played.
    EXPECT_EQ(null.FramesPlayed(), 1u);
}

// Follows frames through the test back end: FeedFrame queues them, Think filters and encodes them,
// Capture hands out packets, and Play decodes them into a buffer kept for each speaker.
TEST(VoiceKitTest, FedFramesAreFilteredEncodedCapturedAndPlayedPerSpeaker)
{
    TestVoiceBackend kit;
    ASSERT_EQ(kit.Start(), kOk);
    std::int16_t frame[kSamplesPerFrame] = {};
    EXPECT_EQ(kit.FeedFrame(frame), kFailed); // no microphone open yet
    ASSERT_EQ(kit.OpenDevice(TestVoiceBackend::CaptureGuid(), DeviceKind::Capture), kOk);
    ASSERT_EQ(kit.OpenDevice(TestVoiceBackend::PlaybackGuid(), DeviceKind::Playback), kOk);
    int filtered = 0;
    // The lambda captures nothing, so it can be passed as a plain function; the counter travels
    // through the context pointer instead.
    kit.SetCaptureFilter([](void* c, std::int16_t*, int n) { *static_cast<int*>(c) += n; }, &filtered);
    kit.SetCaptureThreshold(0.1);
    // The peak of 16384 is half of the 16-bit full scale of 32768, which gives the level of 0.5
    // expected below and lies well above the threshold of 0.1.
    const auto loud = Tone(3, 1000.0, 16384.0);
    EXPECT_EQ(kit.FeedFrame(frame), kOk); // silent: below the threshold, stamp 0 used
    for (int f = 0; f < 3; ++f)
        EXPECT_EQ(kit.FeedFrame(loud.data() + f * kSamplesPerFrame), kOk);
    EXPECT_EQ(filtered, 0); // fed frames wait for the kit's think
    kit.Think();
    // The filter saw all four frames, the silent one too, so the threshold does not spare a frame
    // from filtering. Only the three loud ones go on to wait for Capture.
    EXPECT_EQ(filtered, 4 * kSamplesPerFrame);
    EXPECT_EQ(kit.PendingCaptureFrames(), 3u);

    std::uint8_t dest[50]; // room for two frames only
    std::size_t written = 0;
    // A start value that no fed frame has, so the check below shows that Capture wrote the stamp.
    std::uint16_t stamp = 99;
    double level = 0;
    ASSERT_EQ(kit.Capture(dest, sizeof dest, written, stamp, level), kOk);
    // Packets are not split: 50 bytes hold two of 20, and the last 10 stay unused. The stamp is
    // that of the first packet returned; the silent frame took 0, so the loud ones have 1, 2 and
    // 3.
    EXPECT_EQ(written, 40u);
    EXPECT_EQ(stamp, 1);
    EXPECT_NEAR(level, 0.5, 0.01);
    EXPECT_EQ(kit.PendingCaptureFrames(), 1u);

    EXPECT_EQ(kit.Play(dest, written, 5, stamp), kOk);
    EXPECT_EQ(kit.Played(5).size(), 2u * kSamplesPerFrame);
    EXPECT_TRUE(kit.Played(6).empty());
    kit.SetVolume(DeviceKind::Playback, 7.0);
    EXPECT_EQ(kit.Volume(DeviceKind::Playback), 1.0); // clamped
    kit.Stop();
    // One captured frame was still waiting, yet after Stop the answer is kNotStarted.
    EXPECT_EQ(kit.Capture(dest, sizeof dest, written, stamp, level), kNotStarted);
}

TEST(VoiceKitTest, OpenAlUnderTheNullDriverPlaysButHasNoCaptureDevice)
{
    // Before the first OpenAL call: the library reads its driver list once.
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    auto kit = MakeOpenAlVoiceBackend();
    ASSERT_EQ(kit->Start(), kOk);
    // The list may be empty or may name devices; whatever it names must refuse to open.
    for (auto& d : kit->ListDevices(DeviceKind::Capture))
        EXPECT_EQ(kit->OpenDevice(d.guid, DeviceKind::Capture), kFailed);
    EXPECT_FALSE(kit->HasDevice(DeviceKind::Capture));
    const auto playback = kit->ListDevices(DeviceKind::Playback);
    ASSERT_FALSE(playback.empty());
    ASSERT_EQ(kit->OpenDevice(playback[0].guid, DeviceKind::Playback), kOk);
    SpeexEncoder encoder;
    std::vector<std::uint8_t> data;
    const auto tone = Tone(2, 1000.0, 4000.0);
    // Both frames go into the same buffer, so one Play call receives 40 bytes.
    encoder.Encode(tone.data(), data);
    encoder.Encode(tone.data() + kSamplesPerFrame, data);
    EXPECT_EQ(kit->Play(data.data(), data.size(), 3, 0), kOk);
    kit->Think();
    kit->Stop();
    EXPECT_FALSE(kit->HasDevice(DeviceKind::Playback));
}

// The sound system's context stays current on the main thread while voice opens its device,
// plays a speaker on its own thread, tidies up and closes: OpenAL's current context is one
// for the process, and the voice layer only borrows it for its own calls.
TEST(VoiceKitTest, OpenAlVoiceLeavesTheSoundSystemsContextCurrent)
{
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    // Takes the part of the sound system: a device and a context of its own, made current before
    // the voice layer starts.
    ALCdevice* soundDevice = alcOpenDevice(nullptr);
    ASSERT_NE(soundDevice, nullptr);
    ALCcontext* sound = alcCreateContext(soundDevice, nullptr);
    ASSERT_NE(sound, nullptr);
    ASSERT_EQ(alcMakeContextCurrent(sound), ALC_TRUE);
    auto kit = MakeOpenAlVoiceBackend();
    ASSERT_EQ(kit->Start(), kOk);
    const auto playback = kit->ListDevices(DeviceKind::Playback);
    ASSERT_FALSE(playback.empty());
    ASSERT_EQ(kit->OpenDevice(playback[0].guid, DeviceKind::Playback), kOk);
    EXPECT_EQ(alcGetCurrentContext(), sound) << "opening the voice device";
    SpeexEncoder encoder;
    std::vector<std::uint8_t> data;
    const auto tone = Tone(1, 500.0, 3000.0);
    encoder.Encode(tone.data(), data);
    // Starts as a failure, so a Play that never ran could not pass. Reading it after the join
    // needs no lock.
    int played = kFailed;
    std::thread voice([&] { played = kit->Play(data.data(), data.size(), 4, 0); });
    voice.join();
    EXPECT_EQ(played, kOk);
    EXPECT_EQ(alcGetCurrentContext(), sound) << "a speaker played on the voice thread";
    kit->Think();
    EXPECT_EQ(alcGetCurrentContext(), sound) << "the voice layer's tidying";
    kit->Stop();
    EXPECT_EQ(alcGetCurrentContext(), sound) << "closing the voice device";
    // The order matters: a context should not be current when it is destroyed, and a device cannot
    // be closed while it still has contexts.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(sound);
    alcCloseDevice(soundDevice);
}

} // namespace
} // namespace platform::voicekit
