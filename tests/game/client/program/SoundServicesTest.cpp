#include "game/client/program/devices/SoundServices.h"

#include <gtest/gtest.h>

#include "core/console/Console.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/reziruza/worldrender/WeatherEffects.h"
#include "engine/client/sound/OpenALDevice.h"
#include "engine/client/sound/SoundEmitter.h"
#include "engine/client/sound/SoundManager.h"
#include "game/client/program/ProgramGamePlayServices.h"
#include "shell/device/Device_WIN32.h"
#include "support/sound/SoundFiles.h"
#include "support/sound/SoundObjects.h"

namespace {

std::uint32_t OutdoorKey(std::int32_t x, std::int32_t y)
{
    CellLocation at;
    at.blockX = static_cast<std::uint8_t>(x);
    at.blockY = static_cast<std::uint8_t>(y);
    at.cell = CellOutside;
    return sound::ActiveCellKey(at);
}

} // namespace

TEST(SoundServicesCells, TheListenersNearBlocksAndItsOwnCellAreActive)
{
    sound::ActiveCellSet cells{123};
    CollectActiveSoundCells(Position(), 2, cells);
    EXPECT_TRUE(cells.empty()) << "an invalid listener hears nothing positional";

    Position listener;
    ASSERT_TRUE(listener.SetOutside(1, 3, 4, 0));
    CollectActiveSoundCells(listener, 1, cells);
    EXPECT_EQ(cells.size(), 9u);
    for (int x = 2; x <= 4; ++x)
        for (int y = 3; y <= 5; ++y)
            EXPECT_EQ(cells.count(OutdoorKey(x, y)), 1u) << x << "," << y;
    EXPECT_EQ(cells.count(OutdoorKey(5, 4)), 0u);

    // At the map's corner the blocks off the map are left out; indoors the listener's own cell
    // joins the outdoors around it.
    Position corner;
    ASSERT_TRUE(corner.SetOutside(1, 0, 0, 0));
    corner.cell = 0x105;
    CollectActiveSoundCells(corner, 1, cells);
    EXPECT_EQ(cells.size(), 5u);
    EXPECT_EQ(cells.count(sound::ActiveCellKey(corner)), 1u);
    EXPECT_EQ(cells.count(OutdoorKey(1, 1)), 1u);
}

// The world renderer's record adds the cells the listener's cell reaches: cells of its own
// block by number, and landblocks whose outdoors it sees.
TEST(SoundServicesCells, TheSoundEnvironmentRecordAddsTheCellsTheListenerReaches)
{
    Position indoors;
    ASSERT_TRUE(indoors.SetOutside(1, 3, 4, 0));
    indoors.cell = 0x105;
    sound::ActiveCellSet cells;
    AddSoundEnvironmentCells(indoors, {0x105, 0x107, (3u << 24) | (4u << 16) | 0xFFFFu}, cells);
    CellLocation other = indoors;
    other.cell = 0x107;
    EXPECT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells.count(sound::ActiveCellKey(indoors)), 1u);
    EXPECT_EQ(cells.count(sound::ActiveCellKey(other)), 1u);
    EXPECT_EQ(cells.count(OutdoorKey(3, 4)), 1u);
    sound::ActiveCellSet none;
    AddSoundEnvironmentCells(Position(), {0x105}, none);
    EXPECT_TRUE(none.empty());
}

TEST(SoundServicesWorld, TheWorldsListenerDrivesTheManagersFrameStep)
{
    ASSERT_TRUE(testsupport::UseNullSoundDriver());
    Console::ResetForTesting();
    {
        SoundServices services;
        UpdateSoundListenerFromWorld(Position(), nullptr); // before Create: nobody listens
        services.Create();
        ASSERT_NE(services.GetManager(), nullptr);
        ASSERT_NE(services.GetManager()->GetDevice(), nullptr);
        ASSERT_NE(sound::SoundEmitterWorld::Get(), nullptr);
        // Without a world manager the player is not there for emitters at the listener.
        Position out;
        EXPECT_FALSE(sound::SoundEmitterWorld::Get()->GetPlayerPosition(out));
        bool usable = false;
        EXPECT_FALSE(sound::SoundEmitterWorld::Get()->GetEntityPosition(77, out, usable));

        // The window's focus decides: behaviour 0 switches the device off while it is away.
        sound::SoundManager& manager = *services.GetManager();
        manager.focusBehavior = 0;
        Device_WIN32::OnDeactivate();
        services.FrameStep(0.5);
        EXPECT_TRUE(manager.focusSilenced);
        EXPECT_EQ(manager.GetReevaluationCount(), 0u);
        Device_WIN32::OnActivate();

        services.FrameStep(1.0);
        EXPECT_FALSE(manager.focusSilenced);
        EXPECT_EQ(services.GetManager()->GetReevaluationCount(), 1u);
        // A listener that becomes valid re-evaluates at once, not a second later.
        Position listener;
        ASSERT_TRUE(listener.SetOutside(1, 3, 4, 0));
        UpdateSoundListenerFromWorld(listener, nullptr);
        services.FrameStep(1.1);
        EXPECT_EQ(services.GetManager()->GetReevaluationCount(), 2u);
        // The listener is the frame's only: the next frame without one is a step without a world.
        services.FrameStep(1.2);
        EXPECT_EQ(services.GetManager()->GetReevaluationCount(), 3u);
        // The weather's rain loop and thunder play through the manager.
        testsupport::SoundObjectStore objects;
        testsupport::UseEngineDataTypes();
        manager.SetObjectSource(&objects);
        WeatherSounds& weather = GetProgramWeatherSounds();
        EXPECT_TRUE(weather.HasSoundManager());
        const std::uint32_t rain = weather.StartLoop(objects.Add(0), 0.75f);
        ASSERT_NE(rain, 0u);
        ASSERT_NE(manager.GetVoice(rain), nullptr);
        EXPECT_TRUE(manager.GetVoice(rain)->IsLooping());
        weather.PlayOnce(objects.Add(0), 0.5f);
        EXPECT_EQ(manager.GetActiveVoiceCount(), 2u);
        weather.SetVolume(rain, 0.5f);
        weather.Stop(rain);
        services.FrameStep(1.3);
        EXPECT_TRUE(manager.IsDone(rain));
        manager.SetObjectSource(nullptr);

        // The system's devices changed: the sound device reopens with the same index.
        auto* device = static_cast<sound::OpenALDevice*>(manager.GetDevice());
        platform::WindowMessage change{};
        change.message = platform::WM_DEVICECHANGE;
        change.wParam = platform::DBT_DEVNODES_CHANGED;
        bool handled = false;
        CInputManager::Get().HandleWindowMessage(change, handled);
        EXPECT_EQ(device->GetDeviceChangeCount(), 1u);
        EXPECT_TRUE(device->IsOpen());
        EXPECT_TRUE(device->IsEnabled());
        services.Shutdown();
        EXPECT_EQ(sound::SoundEmitterWorld::Get(), nullptr);
        // After shutdown nobody reopens anything.
        CInputManager::Get().HandleWindowMessage(change, handled);
        UpdateSoundListenerFromWorld(listener, nullptr); // after Shutdown: nobody listens
        EXPECT_FALSE(GetProgramWeatherSounds().HasSoundManager());
    }
    Console::ResetForTesting();
}

// A theater scene's sound flag is the sound manager's hold on new sounds: set while the scene
// plays and released after; without a manager nothing is asked.
TEST(SoundServicesTheater, theTheaterFlagHoldsAndReleasesTheManagersNewSounds)
{
    ProgramGamePlayServices gameplay;
    {
        sound::SoundManager manager;
        ASSERT_EQ(sound::SoundManager::Get(), &manager);
        gameplay.SetTheaterSoundFlag(true);
        EXPECT_TRUE(manager.IsHoldingNewSounds()) << "the scene did not hold the world's sounds";
        gameplay.SetTheaterSoundFlag(false);
        EXPECT_FALSE(manager.IsHoldingNewSounds());
    }
    ASSERT_EQ(sound::SoundManager::Get(), nullptr);
    gameplay.SetTheaterSoundFlag(true);
}
