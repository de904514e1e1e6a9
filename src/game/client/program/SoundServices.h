// The process's sound manager as the shell sees it: the preference items' sound port and
// category enumeration, the frame step and the shutdown.
#pragma once

#include <memory>

#include "shell/device/ClientPreferenceItems.h"

namespace sound {
class SoundManager;
}

class SoundServices final : public SoundManagerPort, public SoundCategoryEnumerationPort {
public:
    SoundServices();
    ~SoundServices() override;

    // Creates the manager with its OpenAL device and hands it to the preference items. A
    // device that fails to open leaves the client silent.
    void Create();
    void FrameStep(double now);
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
};
