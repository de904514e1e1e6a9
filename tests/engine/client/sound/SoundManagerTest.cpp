/*
 * Checks the manager's settings and their path to the device. A value reaches the device in three
 * ways: CreateDevice applies what is already set or saved, ApplyOption applies a field changed
 * later, and some calls, such as copying a volume or adding an environment, apply at once. The
 * console holds the named options as state shared across the process, so it is reset around each
 * manager. The null sound driver must be chosen before a device is opened.
 */
#include "engine/client/sound/SoundManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "core/console/Console.h"
#include "engine/client/sound/OpenALDevice.h"
#include "support/sound/SoundFiles.h"

using namespace sound;

// Opens a manager on the null driver with device categories 5 and 6, each tied to a console
// option. GoogleTest builds a new fixture for each test, so neither volumes nor environments carry
// over.
class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, though TearDown still runs.
        ASSERT_TRUE(testsupport::UseNullSoundDriver());
        Console::ResetForTesting();
        ASSERT_TRUE(manager.CreateDevice(std::make_unique<OpenALDevice>(std::vector<std::uint32_t>{5, 6}), nullptr));
        // The device was given category 5 above; this adds the manager's side, a volume entry
        // under an option name. The volume calls need that entry.
        manager.RegisterCategoryVolume(5, "Sound.MusicVolume");
        manager.RegisterCategoryVolume(6, "Sound.PlayerMusicVolume");
    }
    void TearDown() override
    {
        // The manager shuts down while its options are still in the console; only then is the
        // console emptied for the next test.
        manager.Shutdown();
        Console::ResetForTesting();
    }

    SoundManager manager;
};

TEST_F(SoundManagerTest, OpenWritesTheCapacityAndRegistersTheOptions)
{
    EXPECT_EQ(SoundManager::Get(), &manager);
    EXPECT_EQ(manager.maxPlayingSounds, 64u);
    ConsoleEntry* entry = nullptr;
    for (const char* name : {"Sound.MasterVolume", "Sound.SoundFeatures", "Sound.SoundProvider",
                             "Sound.MaxPlayingSounds", "Sound.EAXEnabled", "Sound.SoundDisabled", "Sound.MusicDisabled",
                             "Sound.PersistentSound", "Sound.FocusBehavior", "Sound.MusicVolume"}) {
        EXPECT_TRUE(Console::FindVariable(name, entry) && entry != nullptr) << name;
    }
    std::vector<RefString> providers;
    ASSERT_TRUE(Console::GetVariableValueNames("Sound.SoundProvider", providers));
    ASSERT_EQ(providers.size(), 2u);
    EXPECT_TRUE(providers[0].Equals("DirectMusic", true));
    ASSERT_FALSE(manager.GetFeatureNames().empty());
    const std::vector<std::string> devices = manager.GetDevice()->GetDeviceNames();
    // Feature names follow the device names one for one and in the same order.
    ASSERT_EQ(manager.GetFeatureNames().size(), devices.size());
    EXPECT_TRUE(manager.GetFeatureNames()[0].Equals(devices[0].c_str(), true));
}

// The accepted range is 16 to 64: 8 and 0 rise to 16, 200 falls to 64, and 17 stays. Writing the
// field alone does not clamp it; ApplyOption does.
TEST_F(SoundManagerTest, MaxPlayingSoundsIsClamped)
{
    const struct {
        std::uint32_t set, expected;
    } cases[] = {{8, 16}, {16, 16}, {17, 17}, {200, 64}, {0, 16}};
    for (const auto& c : cases) {
        manager.maxPlayingSounds = c.set;
        // Written in lower case on purpose here: option names match without regard to case.
        manager.ApplyOption("sound.maxplayingsounds");
        EXPECT_EQ(manager.maxPlayingSounds, c.expected) << c.set;
    }
}

TEST_F(SoundManagerTest, CategoryVolumesReachTheDevice)
{
    manager.SetCategoryVolume(6, 0.25f);
    // Setting the volume is followed by this call to carry it to the device, whereas
    // CopyCategoryVolume below needs no such step.
    manager.ApplyOption("Sound.PlayerMusicVolume");
    SoundCategory* category = manager.GetDevice()->GetCategory(6);
    ASSERT_NE(category, nullptr);
    EXPECT_FLOAT_EQ(category->GetVolume(), 0.25f);
    // The source comes first: category 5 takes the 0.25 of category 6, in the manager and in the
    // device alike.
    manager.CopyCategoryVolume(6, 5);
    EXPECT_FLOAT_EQ(manager.GetCategoryVolume(5), 0.25f);
    EXPECT_FLOAT_EQ(manager.GetDevice()->GetCategory(5)->GetVolume(), 0.25f);
    EXPECT_TRUE(manager.GetCategoryOptionName(5).Equals("Sound.MusicVolume", true));
    // A category without an entry reads as volume 0, so silence and an unknown category look the
    // same to the caller.
    EXPECT_EQ(manager.GetCategoryVolume(9), 0.0f);
    manager.CopyCategoryVolume(9, 5); // nothing without both entries
    EXPECT_FLOAT_EQ(manager.GetCategoryVolume(5), 0.25f);
}

TEST_F(SoundManagerTest, SwitchesAndUpdate)
{
    // The cast relies on SetUp having passed an OpenALDevice to CreateDevice.
    auto* device = static_cast<OpenALDevice*>(manager.GetDevice());
    manager.soundDisabled = true;
    manager.ApplyOption("Sound.SoundDisabled");
    EXPECT_FALSE(device->IsEnabled());
    manager.soundDisabled = false;
    manager.ApplyOption("Sound.SoundDisabled");
    EXPECT_TRUE(device->IsEnabled());
    manager.eaxEnabled = true;
    manager.ApplyOption("Sound.EAXEnabled");
    EXPECT_TRUE(device->IsEAXEnabled());
    // Without an environment, preset 0 at gain 0: attached but silent.
    EXPECT_TRUE(device->IsReverbApplied());
    EXPECT_EQ(device->ReadReverb().gain, 0.0f);
    SoundEnvironment hall;
    hall.preset = 7;
    hall.gain = 0.8f;
    const std::uint32_t hallId = manager.AddEnvironment(hall);
    // Adding an environment reaches the device straight away, without an Update or ApplyOption.
    EXPECT_FLOAT_EQ(device->ReadReverb().gain, 0.8f);
    manager.eaxEnabled = false;
    manager.ApplyOption("Sound.EAXEnabled");
    EXPECT_FALSE(device->IsEAXEnabled());
    // Switching reverb off silences it but keeps the environment in the manager, which is how the
    // gain of 0.8 can return below.
    EXPECT_EQ(device->ReadReverb().gain, 0.0f);
    // The choice waits for reverb to come back.
    manager.eaxEnabled = true;
    manager.ApplyOption("Sound.EAXEnabled");
    EXPECT_FLOAT_EQ(device->ReadReverb().gain, 0.8f);
    EXPECT_TRUE(manager.RemoveEnvironment(hallId));
    EXPECT_EQ(device->ReadReverb().gain, 0.0f);
    EXPECT_EQ(manager.GetEnvironment().preset, 0u);

    manager.NoteDescription(0x12000001);
    EXPECT_TRUE(manager.IsDescriptionKnown(0x12000001));
    manager.ForgetDescription(0x12000001);
    EXPECT_FALSE(manager.IsDescriptionKnown(0x12000001));

    manager.Update(10.0);
    manager.Update(10.5);
    manager.Update(11.0); // exactly a second later: not yet
    manager.Update(11.25);
    // The update at 10.0 counts as the first. 10.5 and 11.0 do not, since the gap must exceed one
    // second, and 11.25 is 1.25 after the first and makes the second.
    EXPECT_EQ(manager.GetReevaluationCount(), 2u);
}

TEST(SoundManagerMasterVolumeTest, TheStartingMasterVolumeReachesTheDevice)
{
    ASSERT_TRUE(testsupport::UseNullSoundDriver());
    Console::ResetForTesting();
    SoundManager manager;
    // Set before the device exists, so CreateDevice is what has to pass it on; no ApplyOption
    // follows.
    manager.masterVolume = 0.25f;
    ASSERT_TRUE(manager.CreateDevice(std::make_unique<OpenALDevice>(), nullptr));
    EXPECT_FLOAT_EQ(manager.GetDevice()->GetMasterVolume(), 0.25f);
    manager.Shutdown();
    Console::ResetForTesting();
}

// Saved values are taken over at registration without a change call; they must still reach
// the device.
TEST(SoundManagerMasterVolumeTest, SavedOptionsReachTheDeviceAtStart)
{
    ASSERT_TRUE(testsupport::UseNullSoundDriver());
    Console::ResetForTesting();
    // These are stored before a manager has registered the options, and are picked up when
    // CreateDevice and RegisterCategoryVolume register them.
    Console::ApplyPreference("Sound.EAXEnabled", "1");
    Console::ApplyPreference("Sound.SoundDisabled", "1");
    Console::ApplyPreference("Sound.MaxPlayingSounds", "200");
    Console::ApplyPreference("Sound.MusicVolume", "0.5");
    {
        // The inner block ends the manager before the console is reset for the last time.
        SoundManager manager;
        ASSERT_TRUE(manager.CreateDevice(std::make_unique<OpenALDevice>(std::vector<std::uint32_t>{5}), nullptr));
        manager.RegisterCategoryVolume(5, "Sound.MusicVolume");
        auto* device = static_cast<OpenALDevice*>(manager.GetDevice());
        EXPECT_TRUE(manager.eaxEnabled);
        // The manager keeps the saved choice either way, but the device turns reverb on only where
        // it has the effects extension.
        EXPECT_EQ(device->IsEAXEnabled(), device->HasEfx());
        EXPECT_TRUE(manager.soundDisabled);
        EXPECT_FALSE(device->IsEnabled());
        // The saved 200 goes through the same clamp as a later change.
        EXPECT_EQ(manager.maxPlayingSounds, 64u);
        EXPECT_FLOAT_EQ(manager.GetCategoryVolume(5), 0.5f);
        EXPECT_FLOAT_EQ(device->GetCategory(5)->GetVolume(), 0.5f);
        manager.Shutdown();
    }
    Console::ResetForTesting();
}

TEST(SoundManagerWithoutDeviceTest, FailedOpenRunsSilent)
{
    ASSERT_TRUE(testsupport::UseNullSoundDriver());
    Console::ResetForTesting();
    SoundManager manager;
    // An index the device list cannot satisfy, so the open fails. The manager then keeps no device
    // and offers the single feature name "none".
    manager.deviceIndex = 40;
    EXPECT_FALSE(manager.CreateDevice(std::make_unique<OpenALDevice>(), nullptr));
    EXPECT_EQ(manager.GetDevice(), nullptr);
    ASSERT_EQ(manager.GetFeatureNames().size(), 1u);
    EXPECT_TRUE(manager.GetFeatureNames()[0].Equals("none", true));
    // Options, updates and shutdown must all work without a device, because a failed open leaves
    // the manager in use.
    manager.ApplyOption("Sound.MaxPlayingSounds");
    manager.Update(1.0);
    manager.Shutdown();
    Console::ResetForTesting();
}
