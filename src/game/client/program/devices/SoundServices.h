// The process's sound manager as the shell sees it: the preference items' sound port and
// category enumeration, the frame step and the shutdown.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/client/sound/SoundVoice.h"
#include "engine/shared/position/Position.h"
#include "shell/device/ClientPreferenceItems.h"

namespace sound {
class SoundManager;
}
class WeatherSounds;

class SoundServices final : public SoundManagerPort, public SoundCategoryEnumerationPort {
public:
    SoundServices();
    ~SoundServices() override;

    // Creates the manager with its OpenAL device and hands it to the preference items. A
    // device that fails to open leaves the client silent.
    void Create();
    // The frame's manager step: with the listener the world manager gave this frame, else
    // without a world.
    void FrameStep(double now);
    // The world manager's listener for this frame (its load position) and the world
    // renderer's sound environment record (null without one).
    void SetWorldListener(const Position& listener, const std::vector<std::uint32_t>* environment = nullptr);
    // Stops the device's threads and closes it.
    void Shutdown();
    sound::SoundManager* GetManager() const noexcept { return m_manager.get(); }

    void ApplyOption(const RefString& name) override;
    float GetCategoryVolume(std::uint32_t category) override;
    void SetCategoryVolume(std::uint32_t category, float volume) override;
    RefString GetCategoryOptionName(std::uint32_t category) override;
    std::vector<std::uint32_t> GetFeatureChoiceIds() override;
    bool GetValueNames(std::vector<RefString>& names) override;

private:
    std::unique_ptr<sound::SoundManager> m_manager;
    Position m_listener;
    bool m_hasListener = false;
    unsigned long long m_worldFrames = 0;
    sound::ActiveCellSet m_cells;
};

// The weather's sounds (rain loop, thunder) through the process's sound manager, in its
// default category; without a manager they are skipped.
WeatherSounds& GetProgramWeatherSounds();

// The world manager's sound listener update, forwarded to the process's sound services (none
// before Create or after Shutdown).
void UpdateSoundListenerFromWorld(const Position& listener, const void* environment);

// The cells sound may come from around a listener: the outdoors of every block within the near
// block radius of the listener's block, and the listener's own cell.
void CollectActiveSoundCells(const Position& listener, std::int32_t nearBlockRadius, sound::ActiveCellSet& out);

// Adds the cells of the world renderer's sound environment record: cell ids of the listener's
// block, and landblocks (low half 0xFFFF) whose outdoors the listener sees.
void AddSoundEnvironmentCells(const CellLocation& listener, const std::vector<std::uint32_t>& environment,
                              sound::ActiveCellSet& out);
