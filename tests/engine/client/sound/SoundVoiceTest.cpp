/*
 * Drives sound voices on a test OpenAL device and checks both the state a voice reports and what
 * its AL source says. VoiceTest opens a new device for each test; its helpers turn generated wave
 * or Ogg bytes into a buffer and that buffer into a voice, and TearDown lets go of the voices
 * first, then the buffers. The end of a sound or of a fade reaches the voice's state through
 * device.Update, so tests that wait for an end call it in a loop with a time limit.
 * LoopbackVoiceTest keeps those helpers but pulls the mixed samples itself, so it can compare them
 * one by one. The plain tests cover parameter mapping, output names, stream filling and emitters
 * without opening a device.
 */
#include "engine/client/sound/SoundVoice.h"

#include <AL/al.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <thread>

#include "engine/client/sound/OpenALDevice.h"
#include "engine/client/sound/SoundBuffer.h"
#include "engine/client/sound/SoundData.h"
#include "engine/client/sound/SoundEmitter.h"
#include "engine/client/sound/SoundStream.h"
#include "support/sound/SoundFiles.h"

using namespace sound;

namespace {

// Initialised at namespace scope, so the driver is chosen before a test body or SetUp opens a
// device. Both SetUp methods assert the result and stop the test if the choice failed.
const bool kVoiceNullDriver = testsupport::UseNullSoundDriver();

// The caller owns the reference that comes with the new object and has to Release it, as Buffer
// does. The payload is copied, so it may be a temporary.
SoundData* MakeVoiceData(const testsupport::Bytes& payload, std::uint32_t format)
{
    auto* data = new SoundData();
    BufferSlice bytes;
    bytes.Reset();
    bytes.Reserve(static_cast<std::uint32_t>(payload.size()), BufferSlice::kReserveExactLength);
    std::memcpy(bytes.GetData(), payload.data(), payload.size());
    data->SetBytes(bytes);
    data->SetFormat(format);
    return data;
}

// Every position made here shares the same region, block and cell, so the distance between two of
// them is just the difference of their origins: x = 25.5 against x = 0 is 25.5 units.
Position AtSound(float x, float y, float z)
{
    Position p;
    p.region = 1;
    p.blockX = 10;
    p.blockY = 10;
    p.cell = CellOutside;
    p.frame.rotation = Quaternion::Identity();
    p.frame.origin = Vec3{x, y, z};
    return p;
}

// One entity whose position the test moves.
struct OneEntityWorld : SoundEmitterWorld {
    Position position = AtSound(0, 0, 0);
    // Cleared to play an entity that has gone. GetEntityPosition still fills in the position then,
    // but returns false with usable false, so a caller that ignores the result would read stale
    // data.
    bool exists = true;
    bool GetPlayerPosition(Position&) override { return false; }
    // The id is ignored, so emitters made with 42 or with 1 both find this one entity.
    bool GetEntityPosition(std::uint64_t, Position& out, bool& usable) override
    {
        out = position;
        usable = exists;
        return exists;
    }
    bool GetEntityVelocity(std::uint64_t, Vec3& out) override
    {
        out = Vec3{0, 0, 0};
        return exists;
    }
};

} // namespace

class VoiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal assertion here keeps the test body from running, so no test goes on with a
        // device that failed to open.
        ASSERT_TRUE(kVoiceNullDriver);
        ASSERT_TRUE(device.Open(true, 0, 0));
    }
    void TearDown() override
    {
        // Each entry holds one reference owned by the fixture. They are given back while the
        // buffers the voices were created from are still held.
        for (SoundVoice* v : voices)
            v->Release();
        voices.clear();
        buffers.clear();
        // Tests register a world that is a local of the test body, so the global pointer must not
        // outlive the test.
        SoundEmitterWorld::Set(nullptr);
    }

    // Returns a borrowed pointer, or null if the device makes no buffer. The reference stays in
    // buffers until TearDown, and growth of that vector moves the references, not the buffer
    // itself, so earlier pointers stay good.
    SoundBuffer* Buffer(const testsupport::Bytes& bytes, std::uint32_t format, std::uint32_t flags = 0)
    {
        SoundData* data = MakeVoiceData(bytes, format);
        SoundBufferRef buffer = device.CreateBuffer(data);
        data->Release();
        if (!buffer) return nullptr;
        auto* description = new SoundDescription();
        description->flags = flags;
        buffer->SetDescription(description);
        description->Release();
        buffers.push_back(std::move(buffer));
        return buffers.back().get();
    }
    // By default one second of 16-bit mono: 22050 frames at 22050 Hz. Tests that need a looping or
    // 3D sound pass the flag for the buffer's description.
    SoundBuffer* Tone(std::uint32_t flags = 0, std::uint32_t frames = 22050)
    {
        return Buffer(testsupport::BuildWave(1, 22050, 16, testsupport::ToneSamples(frames, 1, 22050)), 0, flags);
    }
    // Handles start at 1 and are not repeated within a test. A null voice is returned but not
    // stored, which lets TearDown release every entry without a check. The buffer itself must not
    // be null.
    SoundVoice* Voice(SoundBuffer* buffer, const VoiceRequest& request = {})
    {
        SoundVoice* v = buffer->CreateVoice(request, ++handle);
        if (v != nullptr) voices.push_back(v);
        return v;
    }
    static ALint SourceState(const SoundVoice* v)
    {
        // Zero is not one of the AL source states, so if the query fails and leaves the variable
        // alone, a comparison with AL_PLAYING or AL_STOPPED fails too.
        ALint state = 0;
        alGetSourcei(v->GetSource(), AL_SOURCE_STATE, &state);
        return state;
    }

    // Declared ahead of the buffers so that it is destroyed after them, since members go in
    // reverse order. The tests look up categories 3 and 8 from this list.
    OpenALDevice device{{0, 3, 8}};
    std::vector<SoundBufferRef> buffers;
    // Owning raw pointers. A test that releases a voice early must take it out of this list first,
    // or TearDown releases it a second time.
    std::vector<SoundVoice*> voices;
    std::uint32_t handle = 0;
};

TEST(SoundVoiceParamsTest, RequestAndDescriptionMapOntoTheVoice)
{
    VoiceRequest r;
    // Looping in a request has three settings: left at its default, the description's flag
    // decides; 1 turns looping off even when the flag is set; 2 turns it on even without the flag.
    EXPECT_TRUE(MakeVoiceParams(r, 1, SoundDescription::kFlagLooping, 0, 1, 50).looping);
    r.looping = 1;
    EXPECT_FALSE(MakeVoiceParams(r, 1, SoundDescription::kFlagLooping, 0, 1, 50).looping);
    r.looping = 2;
    EXPECT_TRUE(MakeVoiceParams(r, 1, 0, 0, 1, 50).looping);
    // With no play mode in the request, the exclusive flag of the description selects the
    // exclusive budget mode, and without it the mode is normal. The start kind likewise falls back
    // to 2.
    EXPECT_EQ(MakeVoiceParams(r, 1, SoundDescription::kFlagExclusive, 0, 1, 50).playMode, kPlayModeExclusiveBudget);
    EXPECT_EQ(MakeVoiceParams(r, 1, 0, 0, 1, 50).playMode, kPlayModeNormal);
    EXPECT_EQ(MakeVoiceParams(r, 1, 0, 0, 1, 50).startKind, 2u);
    // Values set in the request replace those fallbacks, while the handle and priority come
    // through from the arguments.
    r.startKind = 1;
    r.playMode = kPlayModeSolo;
    const VoiceParams p = MakeVoiceParams(r, 7, 0, 0.5f, 2, 30);
    EXPECT_EQ(p.startKind, 1u);
    EXPECT_EQ(p.playMode, kPlayModeSolo);
    EXPECT_EQ(p.handle, 7u);
    EXPECT_FLOAT_EQ(p.priority, 0.5f);
}

// With no voice for a while the output pauses, so the mixer stops waking the processor;
// the next voice resumes it before it starts, and plays.
TEST_F(VoiceTest, AnIdleDevicePausesAndTheNextVoiceResumesIt)
{
    // Exactly the limit of idle updates has to leave the output running; the single update after
    // the loop is the one that pauses it.
    for (std::uint32_t i = 0; i < OpenALDevice::kIdleUpdatesBeforePause; ++i)
        device.Update();
    EXPECT_FALSE(device.IsOutputPaused()) << "paused before the idle updates were up";
    device.Update();
    if (!device.IsOutputPaused()) GTEST_SKIP() << "OpenAL Soft without ALC_SOFT_pause_device";

    SoundVoice* v = Voice(Tone());
    ASSERT_NE(v, nullptr);
    // Creating the voice is enough to resume the output; Start has not been called yet.
    EXPECT_FALSE(device.IsOutputPaused());
    ASSERT_TRUE(v->Start());
    EXPECT_EQ(SourceState(v), AL_PLAYING);
    // With <= the loop runs one update more than the limit, the same number that paused the output
    // when it was idle.
    for (std::uint32_t i = 0; i <= OpenALDevice::kIdleUpdatesBeforePause; ++i)
        device.Update();
    EXPECT_FALSE(device.IsOutputPaused()) << "paused with a voice registered";

    // The list is emptied before the release because its only entry is the reference given back on
    // the next line.
    voices.clear();
    v->Release();
    for (std::uint32_t i = 0; i <= OpenALDevice::kIdleUpdatesBeforePause; ++i)
        device.Update();
    EXPECT_TRUE(device.IsOutputPaused());
    // Closing a paused device must also clear the paused state.
    device.Close();
    EXPECT_FALSE(device.IsOutputPaused());
}

// An output nobody hears pauses while every voice loops (nothing can finish), and a voice that
// ends by itself resumes it and keeps it running; an output someone hears keeps mixing a loop.
TEST_F(VoiceTest, AnUnheardOutputPausesUnderLoopsButNotUnderAVoiceThatEnds)
{
    // The request is left at its defaults, so the looping comes from the buffer's description
    // alone.
    SoundVoice* loop = Voice(Tone(SoundDescription::kFlagLooping));
    ASSERT_NE(loop, nullptr);
    ASSERT_TRUE(loop->IsLooping());
    ASSERT_TRUE(loop->Start());
    for (std::uint32_t i = 0; i <= OpenALDevice::kIdleUpdatesBeforePause; ++i)
        device.Update();
    if (!device.IsOutputUnheard()) {
        EXPECT_FALSE(device.IsOutputPaused()) << "a heard output paused under a looping voice";
        GTEST_SKIP() << "the output is \"" << device.GetOpenedName() << "\", not OpenAL Soft's null back end";
    }
    if (!device.IsOutputPaused()) GTEST_SKIP() << "OpenAL Soft without ALC_SOFT_pause_device";
    // Pausing the output leaves the source itself in the playing state, so the loop needs no
    // restart when the output resumes.
    EXPECT_EQ(SourceState(loop), AL_PLAYING) << "the loop stopped when the output paused";

    SoundVoice* once = Voice(Tone());
    ASSERT_NE(once, nullptr);
    EXPECT_FALSE(device.IsOutputPaused()) << "a voice that ends found the output paused";
    ASSERT_TRUE(once->Start());
    for (std::uint32_t i = 0; i <= OpenALDevice::kIdleUpdatesBeforePause; ++i)
        device.Update();
    EXPECT_FALSE(device.IsOutputPaused()) << "paused while a voice that ends plays";
}

TEST(OpenALDeviceNames, OnlyTheNullBackEndsOutputIsUnheard)
{
    // The name has to match exactly, including case and length: "no output" and "No Output (2)"
    // both count as outputs someone may hear.
    EXPECT_TRUE(OpenALDevice::IsUnheardOutputName("No Output"));
    for (const char* name : {"", "no output", "No Output (2)", "OpenAL Soft on Built-in Audio", "Loopback"})
        EXPECT_FALSE(OpenALDevice::IsUnheardOutputName(name)) << name;
}

// Between 1 and 50 units the gain is the ceiling times (50 - distance) / 49, held at the ceiling
// below 1 and at zero beyond 50. At 25.5 that is 0.8 x 24.5 / 49 = 0.4.
TEST_F(VoiceTest, DistanceAttenuationIsLinearBetweenTheDistances)
{
    VoiceRequest r;
    r.gainCeiling = 0.8f;
    SoundVoice* v = Voice(Tone(SoundDescription::kFlag3D), r);
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v->DistanceGain(0.5f), 0.8f);
    EXPECT_FLOAT_EQ(v->DistanceGain(1.0f), 0.8f);
    EXPECT_FLOAT_EQ(v->DistanceGain(25.5f), 0.4f);
    EXPECT_FLOAT_EQ(v->DistanceGain(50.0f), 0.0f);
    EXPECT_FLOAT_EQ(v->DistanceGain(80.0f), 0.0f);
}

// Near the listener OpenAL keeps the last position; past 1.5 units the voice is moved.
TEST_F(VoiceTest, FollowsTheEmitterAndKeepsThePositionWithinOnePointFiveUnits)
{
    OneEntityWorld world;
    SoundEmitterWorld::Set(&world);
    auto* emitter = new SoundEmitter(42, true, false, Vec3{0, 0, 0});
    VoiceRequest r;
    r.emitter = emitter;
    r.looping = 2;
    SoundVoice* v = Voice(Tone(SoundDescription::kFlag3D), r);
    // The test gives up its own reference here, yet the later updates still ask the emitter for
    // its position, so they rely on the voice holding one.
    emitter->Release();
    ASSERT_NE(v, nullptr);
    const Position listener = AtSound(0, 0, 0);
    // The entity stays in the listener's cell throughout, so this one key is enough for the voice
    // to count as active.
    const ActiveCellSet cells{ActiveCellKey(listener)};
    ASSERT_TRUE(v->Start());
    auto alPosition = [&] {
        ALfloat p[3] = {0, 0, 0};
        alGetSourcefv(v->GetSource(), AL_POSITION, p);
        return Vec3{p[0], p[1], p[2]};
    };
    world.position = AtSound(25.5f, 0, 0);
    v->UpdateFromListener(listener, cells);
    EXPECT_TRUE(v->IsInActiveCells());
    // With the default ceiling of 1, (50 - 25.5) / 49 gives 0.5.
    EXPECT_NEAR(v->GetGain(), 0.5f, 1e-5f);
    EXPECT_NEAR(alPosition().x, 25.5f, 1e-5f);
    EXPECT_NEAR(v->GetSortKey(), 2.0f * 25.5f, 1e-4f); // (2 - priority 0) x distance
    world.position = AtSound(1.2f, 0, 0);
    v->UpdateFromListener(listener, cells);
    // The entity is now 1.2 units from the listener, inside the 1.5 limit, so OpenAL still has the
    // old x of 25.5 although the entity moved more than 24 units.
    EXPECT_NEAR(alPosition().x, 25.5f, 1e-5f);
    // 1.6 units is just past the limit, so this position has to be sent, and it replaces the stale
    // x as well.
    world.position = AtSound(0, 1.6f, 0);
    v->UpdateFromListener(listener, cells);
    const Vec3 moved = alPosition();
    // Y up in the world is the second OpenAL axis after the swap; the third is negated.
    EXPECT_NEAR(moved.x, 0.0f, 1e-5f);
    // World y ends up on the third OpenAL axis with its sign flipped: (0, 1.6, 0) gives z = -1.6.
    EXPECT_NEAR(moved.z, -1.6f, 1e-5f);
    // A gone entity changes nothing.
    world.exists = false;
    v->UpdateFromListener(listener, cells);
    EXPECT_NEAR(alPosition().z, -1.6f, 1e-5f);
}

// Three voices in one category show that a zero gain has different results: the one-shot ends for
// good, the loop gives up its source but is kept as virtual, and the muted voice goes on playing.
TEST_F(VoiceTest, GainZeroHaltsAOneShotVirtualisesALoopAndMuteKeepsPlaying)
{
    SoundCategory* category = device.GetCategory(3);
    ASSERT_NE(category, nullptr);
    VoiceRequest r;
    r.category = 3;
    SoundVoice* oneShot = Voice(Tone(), r);
    r.looping = 2;
    SoundVoice* loop = Voice(Tone(), r);
    // Zero hands the choice back to the description, which has no looping flag here, so this voice
    // is a one-shot again.
    r.looping = 0;
    SoundVoice* muted = Voice(Tone(), r);
    ASSERT_TRUE(oneShot->Start() && loop->Start() && muted->Start());
    EXPECT_EQ(SourceState(oneShot), AL_PLAYING);
    muted->SetMuted(true);
    EXPECT_EQ(muted->GetGain(), 0.0f);
    EXPECT_EQ(muted->GetState(), SoundVoice::kPlaying);

    category->SetVolume(0.0f);
    // The new category volume is applied to these two voices by an explicit Refresh. The muted one
    // is not refreshed; its gain was already zero through SetMuted.
    oneShot->Refresh();
    loop->Refresh();
    EXPECT_TRUE(oneShot->IsStopped());
    EXPECT_FALSE(oneShot->IsVirtualised());
    EXPECT_TRUE(loop->IsStopped());
    EXPECT_TRUE(loop->IsVirtualised());
    EXPECT_FALSE(loop->HasSource());
    EXPECT_EQ(muted->GetState(), SoundVoice::kPlaying);
    EXPECT_EQ(SourceState(muted), AL_PLAYING);
}

TEST_F(VoiceTest, PitchNeedsASourceAndMustNotBeNegative)
{
    SoundVoice* v = Voice(Tone());
    // Before Start the voice has no source to set a pitch on, so even a valid value is refused.
    EXPECT_FALSE(v->SetPitch(1.5f));
    ASSERT_TRUE(v->Start());
    EXPECT_FALSE(v->SetPitch(-1.0f));
    EXPECT_TRUE(v->SetPitch(1.5f));
    ALfloat pitch = 0;
    alGetSourcef(v->GetSource(), AL_PITCH, &pitch);
    EXPECT_FLOAT_EQ(pitch, 1.5f);
}

// A 0.25 s fade sets the gain every 10 ms, 25 times, then stops the source; the voice finishes
// at the next per-frame check and tells the handle's listeners.
TEST_F(VoiceTest, AFadeOfAQuarterSecondSetsTheGainTwentyFiveTimes)
{
    struct Finished : SoundFinishedListener {
        std::vector<std::uint32_t> handles;
        void OnSoundFinished(std::uint32_t h) override { handles.push_back(h); }
    } finished;
    VoiceRequest r;
    // Looping keeps the tone from ending by itself, so the fade is the only thing that can stop
    // the source.
    r.looping = 2;
    SoundVoice* v = Voice(Tone(), r);
    device.SubscribeFinished(v->GetHandle(), &finished);
    ASSERT_TRUE(v->Start());
    ASSERT_TRUE(v->Stop(0.25f));
    EXPECT_TRUE(v->IsFading());
    ASSERT_NE(v->GetFadeThread(), nullptr);
    EXPECT_EQ(v->GetState(), SoundVoice::kPlaying);
    // Waits for the whole fade, which makes the count exact: 250 ms in steps of 10 ms is 25 gain
    // changes.
    ASSERT_TRUE(v->GetFadeThread()->Join());
    EXPECT_EQ(v->GetFadeThread()->GetGainSetCount(), 25u);
    EXPECT_EQ(SourceState(v), AL_STOPPED);
    // The fade stopped the AL source, but the voice becomes stopped and its listeners are told
    // only in this update.
    device.Update();
    EXPECT_TRUE(v->IsStopped());
    EXPECT_FALSE(v->IsFading());
    EXPECT_EQ(finished.handles, std::vector<std::uint32_t>{v->GetHandle()});
    // The listener lives on this test's stack, so it has to leave the device before the test
    // returns.
    device.UnsubscribeAll(&finished);

    SoundVoice* at = Voice(Tone(), r);
    ASSERT_TRUE(at->Start());
    // A fade time of zero stops the voice within the call, with no fade thread and no update
    // needed.
    ASSERT_TRUE(at->Stop(0.0f));
    EXPECT_TRUE(at->IsStopped());
    EXPECT_EQ(at->GetFadeThread(), nullptr);
}

// The refill that meets the end of a looping stream seeks to the start and fills the rest of
// the area from there: the samples go on without a gap.
TEST(SoundStreamTest, ALoopingStreamOfOneAndAHalfAreasFillsWithoutAGap)
{
    const std::uint32_t frames = kStreamAreaBytes * 3 / 4; // 1.5 areas of 16-bit mono
    const testsupport::Bytes ogg = testsupport::BuildOgg(frames, 1, 22050);
    ASSERT_FALSE(ogg.empty());
    std::vector<std::uint8_t> whole;
    {
        // A separate decoder reads the stream once from start to end in small chunks, as the
        // reference for the looped bytes below.
        VorbisStream once;
        ASSERT_TRUE(once.Open(ogg.data(), static_cast<std::uint32_t>(ogg.size())));
        std::vector<std::uint8_t> chunk(4096);
        for (std::int64_t got; (got = once.Read(chunk.data(), 4096)) > 0;)
            whole.insert(whole.end(), chunk.begin(), chunk.begin() + got);
    }
    ASSERT_EQ(whole.size(), frames * 2u);

    StreamState state;
    state.looping = true;
    ASSERT_TRUE(state.decoder.Open(ogg.data(), static_cast<std::uint32_t>(ogg.size())));
    std::vector<std::uint8_t> area;
    std::vector<std::uint8_t> played;
    // Three areas are exactly two passes of the 1.5-area stream. The second fill meets the end
    // halfway through and takes its other half from the start.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(FillStreamArea(state, area));
        ASSERT_EQ(area.size(), kStreamAreaBytes);
        played.insert(played.end(), area.begin(), area.end());
    }
    EXPECT_FALSE(state.ended.load());
    // Taking the index modulo the length of one pass compares the second pass with the same
    // reference, so a lost or repeated byte at the seam shows up at once.
    for (std::size_t i = 0; i < played.size(); ++i)
        ASSERT_EQ(played[i], whole[i % whole.size()]) << "byte " << i;

    // Without looping the second fill comes back half full and sets ended, and a third has nothing
    // left and returns false.
    StreamState once;
    ASSERT_TRUE(once.decoder.Open(ogg.data(), static_cast<std::uint32_t>(ogg.size())));
    ASSERT_TRUE(FillStreamArea(once, area));
    ASSERT_TRUE(FillStreamArea(once, area));
    EXPECT_EQ(area.size(), kStreamAreaBytes / 2);
    EXPECT_TRUE(once.ended.load());
    EXPECT_FALSE(FillStreamArea(once, area));
}

TEST_F(VoiceTest, AStreamedVoicePlaysOnItsThreadAndFinishesAtItsEnd)
{
    // 0.1 s of sound: the null device plays it out quickly.
    SoundBuffer* buffer = Buffer(testsupport::BuildOgg(2205, 1, 22050), kFormatOggStream);
    ASSERT_NE(buffer, nullptr);
    ASSERT_TRUE(buffer->IsStreamed());
    SoundVoice* v = Voice(buffer);
    ASSERT_TRUE(v->Start());
    ASSERT_NE(v->GetStreamThread(), nullptr);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!v->IsStopped() && std::chrono::steady_clock::now() < until) {
        // The stream thread plays the sound, but the voice is marked stopped by the device's
        // per-frame check, so the loop must keep calling it.
        device.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(v->IsStopped());
    // The thread may already be gone once the voice has stopped, so the count is read only if it
    // is still there.
    if (SoundStreamThread* t = v->GetStreamThread()) {
        EXPECT_GE(t->GetRefillCount(), 1u);
    }

    // Bytes that are no Ogg stream: nothing is queued and the voice ends at a check.
    SoundVoice* broken = Voice(Buffer(testsupport::Bytes(64, 7), kFormatOggStream));
    ASSERT_NE(broken, nullptr);
    // The result is left unchecked on purpose: whether or not Start accepts the bytes, the voice
    // has to end up stopped.
    broken->Start();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!broken->IsStopped() && std::chrono::steady_clock::now() < limit) {
        device.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(broken->IsStopped());
}

// The stream thread may not have run, or may quit without playing, when the first check or a
// stop comes: whichever way the race goes, the voice ends and does not hang as playing.
TEST_F(VoiceTest, AStreamStoppedOrCheckedBeforeItsThreadPlaysStillEnds)
{
    const testsupport::Bytes ogg = testsupport::BuildOgg(2205, 1, 22050);
    for (int round = 0; round < 40; ++round) {
        SoundVoice* v = Voice(Buffer(ogg, kFormatOggStream));
        ASSERT_NE(v, nullptr);
        ASSERT_TRUE(v->Start());
        device.Update();
        // Even rounds stop the voice right after the first check and odd rounds let it play out,
        // so both orders meet the thread at varying moments.
        if (round % 2 == 0) v->Stop(0.0f);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!v->IsStopped() && std::chrono::steady_clock::now() < until) {
            device.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(v->IsStopped()) << "round " << round;
    }
}

TEST_F(VoiceTest, ALoopingStreamKeepsRefillingUntilStopped)
{
    SoundBuffer* buffer = Buffer(testsupport::BuildOgg(kStreamAreaBytes * 3 / 4, 1, 22050), kFormatOggStream);
    VoiceRequest r;
    r.looping = 2;
    SoundVoice* v = Voice(buffer, r);
    ASSERT_TRUE(v->Start());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // There is no device.Update in this loop, so the refills counted are the stream thread's own
    // work.
    while (v->GetStreamThread()->GetRefillCount() < 4 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(v->GetStreamThread()->GetRefillCount(), 4u);
    EXPECT_FALSE(v->IsStopped());
    v->Stop(0.0f);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The end of a stopped stream may need further checks, so the test keeps updating until the
    // voice reports it, and then expects the source to have been given back.
    while (!v->IsStopped() && std::chrono::steady_clock::now() < limit) {
        device.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(v->IsStopped());
    EXPECT_FALSE(v->HasSource());
}

TEST_F(VoiceTest, SwitchingTheDeviceOffVirtualisesLoopsAndEndsOneShots)
{
    VoiceRequest r;
    SoundVoice* oneShot = Voice(Tone(), r);
    r.looping = 2;
    SoundVoice* loop = Voice(Tone(), r);
    ASSERT_TRUE(oneShot->Start() && loop->Start());
    // Both voices change within this call, with no update in between.
    device.SetEnabled(false);
    EXPECT_TRUE(oneShot->IsStopped());
    EXPECT_FALSE(oneShot->IsVirtualised());
    EXPECT_TRUE(loop->IsVirtualised());
    EXPECT_FALSE(loop->HasSource());
    device.SetEnabled(true);
    // Switching the device back on does not by itself give the virtual loop a source.
    EXPECT_FALSE(loop->HasSource());
}

// In a category with deferred start, Start succeeds although the source is only queued for the
// start thread. Stopping must take it out of the queue, or the thread could start a source the
// voice no longer owns.
TEST_F(VoiceTest, DeferredStartsWaitForTheStartThreadAndAReleasedSourceLeavesItsQueue)
{
    SoundCategory* category = device.GetCategory(8);
    category->SetFlags(SoundCategory::kDeferredStart, true);
    VoiceRequest r;
    r.category = 8;
    SoundVoice* v = Voice(Tone(), r);
    const std::size_t before = device.GetStartThread()->QueuedCount();
    ASSERT_TRUE(v->Start());
    EXPECT_EQ(device.GetStartThread()->QueuedCount(), before + 1);
    v->Stop(0.0f);
    EXPECT_EQ(device.GetStartThread()->QueuedCount(), before);
}

TEST_F(VoiceTest, AnInaudibleVoiceHaltsAndResumes)
{
    VoiceRequest r;
    r.looping = 2;
    SoundVoice* v = Voice(Tone(), r);
    EXPECT_TRUE(v->SetAudible(false)); // never started: only recorded
    EXPECT_TRUE(v->SetAudible(true));
    ASSERT_TRUE(v->Start());
    v->SetAudible(false);
    // Halted for being inaudible is idle, not stopped. The update that follows must leave it so,
    // because a voice marked as finished could not resume.
    EXPECT_EQ(v->GetState(), SoundVoice::kIdle);
    device.Update();
    EXPECT_EQ(v->GetState(), SoundVoice::kIdle);
    v->SetAudible(true);
    EXPECT_EQ(v->GetState(), SoundVoice::kPlaying);
    EXPECT_EQ(SourceState(v), AL_PLAYING);
}

// The second constructor argument tells whether the emitter follows its entity. Without it the
// position is taken at construction, so the world must be registered and the entity placed before
// the emitters are made.
TEST(SoundEmitterTest, SnapshotFollowAndOffset)
{
    OneEntityWorld world;
    SoundEmitterWorld::Set(&world);
    world.position = AtSound(3, 0, 0);
    auto* fixed = new SoundEmitter(1, false, false, Vec3{0.0001f, 0, 0});
    auto* follow = new SoundEmitter(1, true, false, Vec3{0.001f, 0, 0});
    world.position = AtSound(5, 0, 0);
    Position p;
    bool ok = false;
    fixed->GetPosition(p, ok);
    EXPECT_TRUE(ok);
    // Still the position from construction, although the entity has moved to 5. The 0.0001 offset
    // must not show, since this comparison would reject 3.0001.
    EXPECT_FLOAT_EQ(p.frame.origin.x, 3.0f);
    follow->GetPosition(p, ok);
    EXPECT_TRUE(ok);
    EXPECT_FLOAT_EQ(p.frame.origin.x, 5.001f);
    world.exists = false;
    // The snapshot stays usable after the entity has gone, while the following emitter reports
    // that its position is not.
    fixed->GetPosition(p, ok);
    EXPECT_TRUE(ok);
    follow->GetPosition(p, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(follow->GetInstanceID(), 1u);
    fixed->Release();
    follow->Release();
    // This test has no fixture to clean up after it, and the world is about to go out of scope.
    SoundEmitterWorld::Set(nullptr);
}

// The same voices rendered through OpenAL Soft's loopback device, sample by sample.
class LoopbackVoiceTest : public VoiceTest {
protected:
    // The same rate as the samples from Tone, so one rendered frame stands for one source sample.
    static constexpr std::uint32_t kRate = 22050;
    // Replaces the base SetUp instead of calling it, because loopback has to be chosen before the
    // device is opened.
    void SetUp() override
    {
        ASSERT_TRUE(kVoiceNullDriver);
        if (!device.UseLoopback(kRate)) GTEST_SKIP() << "OpenAL Soft without ALC_SOFT_loopback";
        ASSERT_TRUE(device.Open(true, 0, 0));
    }
    std::vector<float> Render(std::uint32_t frames)
    {
        std::vector<float> out(frames);
        // A non-fatal check, since a fatal one cannot be used in a function that returns a value.
        EXPECT_TRUE(device.RenderLoopback(out.data(), frames));
        return out;
    }
    static std::vector<float> ToneFloats(std::uint32_t frames)
    {
        const testsupport::Bytes bytes = testsupport::ToneSamples(frames, 1, kRate);
        std::vector<float> out(frames);
        for (std::uint32_t i = 0; i < frames; ++i)
            out[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)) / 32768.0f;
        return out;
    }
    // The longest run of samples at most `floor` in size.
    static std::size_t LongestQuietRun(const std::vector<float>& samples, float floor)
    {
        std::size_t longest = 0, run = 0;
        for (float s : samples) {
            // A louder sample sets the run back to zero: with a floor of 0.01, the samples 0.005,
            // 0, 0.2, 0.003 give runs of 1, 2, 0, 1 and a result of 2.
            run = std::fabs(s) <= floor ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        return longest;
    }
};

// A one-shot comes out as its own samples scaled by the voice's gain, from the first rendered
// sample on, and silence after its end; half the volume halves every sample.
TEST_F(LoopbackVoiceTest, AOneShotRendersItsOwnSamplesScaledByItsGain)
{
    constexpr std::uint32_t kFrames = 2205;
    const std::vector<float> tone = ToneFloats(kFrames);
    float scale[2] = {0.0f, 0.0f};
    const float volumes[2] = {1.0f, 0.5f};
    for (int run = 0; run < 2; ++run) {
        VoiceRequest r;
        r.volume = volumes[run];
        SoundVoice* v = Voice(Tone(0, kFrames), r);
        ASSERT_NE(v, nullptr);
        ASSERT_TRUE(v->Start());
        const std::vector<float> out = Render(kFrames + 512);
        // The ratio of the first clearly non-zero sample holds for every other one.
        std::size_t first = 0;
        // Skips samples near zero, where dividing would magnify rounding errors in the ratio.
        while (std::fabs(tone[first]) < 0.05f)
            ++first;
        scale[run] = out[first] / tone[first];
        ASSERT_GT(scale[run], 0.0f);
        for (std::uint32_t i = 0; i < kFrames; ++i)
            ASSERT_NEAR(out[i], tone[i] * scale[run], 1e-4f) << "run " << run << " sample " << i;
        for (std::uint32_t i = kFrames; i < out.size(); ++i)
            ASSERT_EQ(out[i], 0.0f) << "after the end, sample " << i;
        // Lets the device notice the end, so the first voice is finished before the second run
        // renders.
        device.Update();
        EXPECT_TRUE(v->IsStopped());
    }
    EXPECT_NEAR(scale[1], scale[0] * 0.5f, 1e-4f);
}

// A looping stream of one and a half areas: rendered past two loops, the tone never breaks off,
// neither where the areas meet nor where the stream starts again.
TEST_F(LoopbackVoiceTest, ALoopingStreamOfOneAndAHalfAreasRendersWithoutAGap)
{
    const std::uint32_t frames = kStreamAreaBytes * 3 / 4; // 16-bit mono
    SoundBuffer* buffer = Buffer(testsupport::BuildOgg(frames, 1, kRate), kFormatOggStream);
    ASSERT_NE(buffer, nullptr);
    VoiceRequest r;
    r.looping = 2;
    SoundVoice* v = Voice(buffer, r);
    ASSERT_TRUE(v->Start());
    ASSERT_NE(v->GetStreamThread(), nullptr);
    std::vector<float> all;
    constexpr std::uint32_t kChunk = 2048;
    // Two and a half passes of 1.5 areas are 3.75 areas, so the output crosses three area ends and
    // two restarts of the stream.
    while (all.size() < std::size_t{frames} * 5 / 2) {
        // Rendering runs ahead of real time, so it waits for the stream thread to refill what
        // was played; a gap could then only come from the stream itself.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            ALint processed = 0, queued = 0, state = 0;
            alGetSourcei(v->GetSource(), AL_BUFFERS_PROCESSED, &processed);
            alGetSourcei(v->GetSource(), AL_BUFFERS_QUEUED, &queued);
            alGetSourcei(v->GetSource(), AL_SOURCE_STATE, &state);
            // Ready means two areas are queued and neither has been played out, so the next chunk
            // cannot run dry. On a timeout the chunk is rendered anyway and the checks below judge
            // the result.
            const bool ready = state == AL_PLAYING && queued == 2 && processed == 0;
            if (ready || std::chrono::steady_clock::now() > until) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const std::vector<float> out = Render(kChunk);
        all.insert(all.end(), out.begin(), out.end());
    }
    EXPECT_GE(v->GetStreamThread()->GetRefillCount(), 3u);
    // The decoder's first samples rise from silence; after them no eight samples in a row
    // are quiet (a 440 Hz tone of this size passes zero in one or two).
    const std::vector<float> steady(all.begin() + 512, all.end());
    EXPECT_LT(LongestQuietRun(steady, 0.01f), 8u);
    v->Stop(0.0f);
}
