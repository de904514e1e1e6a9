/*
 * Drives OpenALDevice and its helpers against OpenAL's null back end, so no sound hardware is
 * needed. Open comes first for whatever touches OpenAL: voices, the start thread, the reverb slot
 * and buffers. Finished-listener subscriptions, name handling, categories and the reverb
 * conversions are tested without an open device. Enabling and disabling the device also reaches
 * the buffers made from it, which lose their OpenAL storage and get it back. The later tests build
 * sound payloads in memory and compare the uploaded size with the expected byte count.
 */
#include "engine/client/sound/OpenALDevice.h"

#include <AL/al.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/client/sound/SoundBuffer.h"
#include "engine/client/sound/SoundData.h"
#include "support/sound/SoundFiles.h"

using namespace sound;

namespace {

// Being a namespace-scope initializer, the driver choice is made ahead of the test bodies, so
// before a device is opened. The first test asserts that it succeeded.
const bool kDeviceNullDriver = testsupport::UseNullSoundDriver();

// Can drop its own subscriptions from inside the callback, which changes the device's lists while
// a notification is under way. The device pointer must be set before unsubscribeSelf is used.
struct CountingListener : SoundFinishedListener {
    OpenALDevice* device = nullptr;
    int calls = 0;
    bool unsubscribeSelf = false;
    void OnSoundFinished(std::uint32_t handle) override
    {
        ++calls;
        if (unsubscribeSelf) device->UnsubscribeAll(this);
        (void)handle;
    }
};

} // namespace

TEST(OpenALDeviceTest, OpensTheNullDeviceAndCapsTheVoices)
{
    ASSERT_TRUE(kDeviceNullDriver);
    // The list gives the category ids to create. Only these can be looked up: 5 is found, 3 gives
    // null.
    OpenALDevice device({1, 2, 5});
    ASSERT_TRUE(device.Open(true, 0, 0));
    EXPECT_TRUE(device.IsOpen());
    EXPECT_TRUE(device.IsEnabled());
    EXPECT_FALSE(device.GetOpenedName().empty());
    // The null back end offers 256 sources; the device keeps at most 64.
    EXPECT_EQ(device.GetVoiceCapacity(), OpenALDevice::kMaxVoices);
    EXPECT_TRUE(device.HasEfx());
    EXPECT_FALSE(device.HasEaxRam());
    EXPECT_FALSE(device.IsRealtek());
    const std::vector<std::string> names = device.GetDeviceNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names[0], device.GetOpenedName());
    ASSERT_NE(device.GetCategory(5), nullptr);
    EXPECT_EQ(device.GetCategory(3), nullptr);
    const float velocity[3] = {1.0f, 0.0f, 0.0f};
    EXPECT_TRUE(device.SetListener(velocity));
    ASSERT_NE(device.GetStartThread(), nullptr);
    device.Close();
    EXPECT_FALSE(device.IsOpen());
    // Categories go away with Close, so a pointer from GetCategory should not be kept beyond it.
    EXPECT_EQ(device.GetCategory(5), nullptr);
}

TEST(OpenALDeviceTest, IndexPastTheListFailsAndDisables)
{
    OpenALDevice device;
    // A failed Open also clears the enabled flag, which is why SetEnabled(true) has to come before
    // SelectDevice below.
    EXPECT_FALSE(device.Open(true, 99, 0));
    EXPECT_FALSE(device.IsOpen());
    EXPECT_FALSE(device.IsEnabled());
    // Selecting a device that exists again opens it once enabled.
    device.SetEnabled(true);
    EXPECT_TRUE(device.SelectDevice(0));
    EXPECT_TRUE(device.IsOpen());
}

TEST(OpenALDeviceTest, DeviceNamesAndTheRealtekRule)
{
    // Names are separated by one null and the list ends at an empty name, so the usual string
    // functions would see only the first entry.
    const char list[] = "Speakers (Realtek High Definition Audio)\0OpenAL Soft\0\0";
    const std::vector<std::string> names = OpenALDevice::SplitDeviceList(list);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(OpenALDevice::IsRealtekName(names[0]));
    EXPECT_TRUE(OpenALDevice::IsRealtekName("rEaLtEk"));
    EXPECT_FALSE(OpenALDevice::IsRealtekName(names[1]));
    EXPECT_TRUE(OpenALDevice::SplitDeviceList(nullptr).empty());
}

TEST(OpenALDeviceTest, CategoryVolumeAndFlags)
{
    SoundCategory category(4);
    // A volume slightly above 1 comes back as exactly 1.
    category.SetVolume(1.0001f);
    EXPECT_EQ(category.GetVolume(), 1.0f);
    category.SetVolume(0.5f);
    EXPECT_EQ(category.GetVolume(), 0.5f);
    // SetFlags returns the flags as they were before the call: first 0, then both bits. Clearing
    // kMuted leaves kDeferredStart untouched.
    EXPECT_EQ(category.SetFlags(SoundCategory::kDeferredStart | SoundCategory::kMuted, true), 0u);
    EXPECT_EQ(category.SetFlags(SoundCategory::kMuted, false), SoundCategory::kDeferredStart | SoundCategory::kMuted);
    EXPECT_EQ(category.GetFlags(), SoundCategory::kDeferredStart);
}

TEST(OpenALDeviceTest, FinishedListenersMayLeaveWhileBeingTold)
{
    // The device is never opened here; subscriptions work without it.
    OpenALDevice device;
    CountingListener self, other;
    self.device = &device;
    self.unsubscribeSelf = true;
    device.SubscribeFinished(7, &self);
    device.SubscribeFinished(7, &other);
    device.SubscribeFinished(8, &self);
    // A null listener must add nothing, otherwise the notification on the next line would call
    // through it.
    device.SubscribeFinished(7, nullptr);
    device.NotifyFinished(7);
    EXPECT_EQ(self.calls, 1);
    EXPECT_EQ(other.calls, 1);
    // The callback for handle 7 used UnsubscribeAll, which also removed the listener from handle
    // 8, so its count stays at 1.
    device.NotifyFinished(8);
    EXPECT_EQ(self.calls, 1);
    // Handle 8 lost its only pair; 7 keeps the other listener.
    EXPECT_EQ(device.GetSubscriptionEntryCount(), 1u);

    // Counts: two subscriptions need two unsubscriptions.
    device.SubscribeFinished(9, &other);
    device.SubscribeFinished(9, &other);
    // One of the two subscriptions is left, so the next notification still arrives and raises the
    // count from 1 to 2. Only the second removal silences handle 9.
    device.UnsubscribeFinished(9, &other);
    device.NotifyFinished(9);
    EXPECT_EQ(other.calls, 2);
    device.UnsubscribeFinished(9, &other);
    device.NotifyFinished(9);
    EXPECT_EQ(other.calls, 2);
    // Clears the subscription still held on handle 7, so no entry points to the listener when it
    // goes out of scope.
    device.UnsubscribeAll(&other);
    EXPECT_EQ(device.GetSubscriptionEntryCount(), 0u);
}

// A voice that releases its source takes the id out of the start queue, so a re-issued id
// of another voice is not started by the old request.
TEST(OpenALDeviceTest, StartQueueDropsReleasedSources)
{
    OpenALDevice device;
    ASSERT_TRUE(device.Open(true, 0, 0));
    SoundStartThread* starter = device.GetStartThread();
    ASSERT_NE(starter, nullptr);
    starter->Queue(4);
    starter->Queue(5);
    starter->Remove(4);
    // At most one, not exactly one: the starter runs on its own thread and may already have taken
    // 5 out of the queue.
    EXPECT_LE(starter->QueuedCount(), 1u);
    // The batch runs within 200 ms and empties the queue.
    for (int i = 0; i < 100 && starter->QueuedCount() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(starter->QueuedCount(), 0u);
    device.Close();
}

TEST(ReverbTest, MillibelsAndTheGenericConversion)
{
    // The gain is 10 to the power of millibels / 2000, so -2000 gives 0.1. At -10000 the formula
    // would give 0.00001, but that value counts as silence and must be exactly 0; -9999 still
    // follows the formula.
    EXPECT_EQ(MillibelsToGain(-10000.0f), 0.0f);
    EXPECT_NEAR(MillibelsToGain(-2000.0f), 0.1f, 1e-6f);
    EXPECT_EQ(MillibelsToGain(0.0f), 1.0f);
    EXPECT_NEAR(MillibelsToGain(-9999.0f), 1.00115e-5f, 1e-9f);

    // The published generic preset converts to the EFX table's generic row.
    const EfxReverbProperties converted = EaxReverbToEfx(GenericEaxPreset());
    const EfxReverbProperties& table = EnvironmentPreset(0);
    EXPECT_EQ(converted.density, 1.0f); // 7.5^3 / 16 capped
    const float pairs[][2] = {{converted.diffusion, table.diffusion},
                              {converted.gain, table.gain},
                              {converted.gainHF, table.gainHF},
                              {converted.gainLF, table.gainLF},
                              {converted.decayTime, table.decayTime},
                              {converted.decayHFRatio, table.decayHFRatio},
                              {converted.reflectionsGain, table.reflectionsGain},
                              {converted.reflectionsDelay, table.reflectionsDelay},
                              {converted.lateReverbGain, table.lateReverbGain},
                              {converted.lateReverbDelay, table.lateReverbDelay},
                              {converted.echoTime, table.echoTime},
                              {converted.modulationTime, table.modulationTime},
                              {converted.airAbsorptionGainHF, table.airAbsorptionGainHF},
                              {converted.hfReference, table.hfReference},
                              {converted.lfReference, table.lfReference}};
    // The margin is 0.001 for table values up to 1 and grows with larger ones, so a value of 5000
    // may differ by 5. A fixed margin would be too tight for frequencies in single precision.
    for (const auto& pair : pairs)
        EXPECT_NEAR(pair[0], pair[1], 1e-3f * std::max(1.0f, std::fabs(pair[1])));
    EXPECT_EQ(converted.decayHFLimit, table.decayHFLimit);
    // Numbers past the 26 presets mean the generic one.
    EXPECT_EQ(&EnvironmentPreset(30), &EnvironmentPreset(0));
    EXPECT_NE(&EnvironmentPreset(25), &EnvironmentPreset(0));
}

TEST(ReverbTest, EnvironmentNeedsTheEaxFlagAndReplacesTheGain)
{
    OpenALDevice device;
    ASSERT_TRUE(device.Open(true, 0, 0));
    ASSERT_TRUE(device.HasEfx());
    ASSERT_TRUE(device.IsReverbSlotReady());
    SoundEnvironment cave;
    cave.preset = 8;
    cave.gain = 0.5f;
    // Without the EAX flag the call is refused and nothing is applied, although the effect slot is
    // ready.
    EXPECT_FALSE(device.SetEnvironment(cave));
    EXPECT_FALSE(device.IsReverbApplied());
    device.SetEAXEnabled(true);
    ASSERT_TRUE(device.SetEnvironment(cave));
    EXPECT_TRUE(device.IsReverbApplied());
    // Reads the effect's values back from the device, so the checks cover what was applied and not
    // just what was asked for.
    EfxReverbProperties applied = device.ReadReverb();
    EXPECT_FLOAT_EQ(applied.gain, 0.5f);
    EXPECT_NEAR(applied.decayTime, EnvironmentPreset(8).decayTime, 1e-4f);
    // The gain is left at its default here and the applied gain is 0, so the environment's gain
    // replaces the preset's even when it is zero. Preset 30 falls back to the decay time of row 0.
    SoundEnvironment far;
    far.preset = 30;
    ASSERT_TRUE(device.SetEnvironment(far));
    applied = device.ReadReverb();
    EXPECT_EQ(applied.gain, 0.0f);
    EXPECT_NEAR(applied.decayTime, EnvironmentPreset(0).decayTime, 1e-4f);
    device.Close();
    EXPECT_FALSE(device.IsReverbSlotReady());
    EXPECT_FALSE(device.IsReverbApplied());
}

namespace {

// The caller owns the returned reference and must give it up with Release.
sound::SoundData* MakeData(const testsupport::Bytes& payload, std::uint32_t format)
{
    auto* data = new SoundData();
    BufferSlice bytes;
    bytes.Reset();
    // Reserving the exact length keeps the slice as long as the payload, which matters to checks
    // that compare a claimed size with the bytes present.
    bytes.Reserve(static_cast<std::uint32_t>(payload.size()), BufferSlice::kReserveExactLength);
    std::memcpy(bytes.GetData(), payload.data(), payload.size());
    data->SetBytes(bytes);
    data->SetFormat(format);
    return data;
}

// Needs an open device, since OpenAL calls work on the current context. The size starts at -1 so
// that a failed query is not mistaken for an empty buffer.
ALint AlBufferSize(std::uint32_t buffer)
{
    ALint size = -1;
    alGetBufferi(buffer, AL_SIZE, &size);
    return size;
}

} // namespace

// Only data that passes its layout's checks reaches OpenAL, with its own byte count.
TEST(SoundBufferTest, UploadsWhatPassesTheChecks)
{
    OpenALDevice device;
    ASSERT_TRUE(device.Open(true, 0, 0));
    // 500 frames of 2 channels at 2 bytes per sample make the 2000 bytes expected below.
    const testsupport::Bytes tone = testsupport::ToneSamples(500, 2, 22050);
    // A size of -1 marks data that is streamed and so has no OpenAL buffer of its own. Where made
    // is false the size is not looked at. Note that BuildWave takes the channels first, while
    // BuildPcm takes them after the rate and bits.
    const struct {
        const char* name;
        testsupport::Bytes bytes;
        std::uint32_t format;
        bool made;
        ALint size;
    } cases[] = {
        {"wave", testsupport::BuildWave(2, 22050, 16, tone), 0, true, 2000},
        {"pcm", testsupport::BuildPcm(22050, 16, 2, tone), kFormatPcm, true, 2000},
        {"pcm claiming more", testsupport::BuildPcm(22050, 16, 2, tone, 4000), kFormatPcm, false, 0},
        {"24-bit wave", testsupport::BuildWave(1, 22050, 24, testsupport::Bytes(30, 0)), 0, false, 0},
        {"streamed ogg", testsupport::BuildOgg(2000, 1, 22050), kFormatOggStream, true, -1},
    };
    for (const auto& c : cases) {
        SoundData* data = MakeData(c.bytes, c.format);
        SoundBufferRef buffer = device.CreateBuffer(data);
        // Released before the checks, so a failing ASSERT that leaves the test does not leak the
        // data.
        data->Release();
        EXPECT_EQ(buffer != nullptr, c.made) << c.name;
        if (buffer == nullptr) continue;
        if (c.size >= 0) {
            ASSERT_TRUE(buffer->IsUploaded()) << c.name;
            EXPECT_EQ(AlBufferSize(buffer->GetAlBuffer()), c.size) << c.name;
        } else {
            EXPECT_TRUE(buffer->IsStreamed());
            EXPECT_EQ(buffer->GetAlBuffer(), 0u);
        }
    }
    // Each buffer reference ends with its loop pass, and the device does not keep buffers alive by
    // itself.
    EXPECT_EQ(device.GetBufferCount(), 0u);
}

TEST(SoundBufferTest, SwitchingOffFreesAndOnUploadsAgain)
{
    OpenALDevice device;
    ASSERT_TRUE(device.Open(true, 0, 0));
    SoundData* data = MakeData(testsupport::BuildWave(1, 11025, 8, testsupport::Bytes(100, 0x80)), 0);
    SoundBufferRef buffer = device.CreateBuffer(data);
    // The test gives up its reference here, yet the buffer uploads again further down, so it
    // cannot depend on the caller to keep the data.
    data->Release();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(device.GetBufferCount(), 1u);
    // Only the OpenAL storage goes; the SoundBuffer object and the references to it stay valid.
    // The id turns to 0, so it has to be asked for again after switching back on.
    device.SetEnabled(false);
    EXPECT_FALSE(buffer->IsUploaded());
    EXPECT_EQ(buffer->GetAlBuffer(), 0u);
    device.SetEnabled(true);
    ASSERT_TRUE(buffer->IsUploaded());
    EXPECT_EQ(AlBufferSize(buffer->GetAlBuffer()), 100);
    // Dropping the last reference takes the buffer off the device's count, and this happens while
    // the device still exists.
    buffer.reset();
    EXPECT_EQ(device.GetBufferCount(), 0u);
}
