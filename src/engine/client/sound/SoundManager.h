// The process's sound manager: owns the sound device, the sound options (console variables
// bound to its fields) and the category volumes, and runs the per-frame sound update.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/console/ConsoleEntry.h"
#include "core/string/RefString.h"
#include "engine/client/sound/Reverb.h"
#include "engine/shared/database/DataID.h"

namespace sound {

class SoundDevice;

// The sound-category enumeration (GetMappedDBObject 186, 7, 77): values and names in the
// enumeration's order; false when it cannot be loaded.
bool LoadSoundCategories(std::vector<std::uint32_t>& values, std::vector<RefString>& names);

class SoundManager {
public:
    static constexpr std::uint32_t kMinPlayingSounds = 16;

    SoundManager();
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // The process's manager, or null.
    static SoundManager* Get();

    // Opens the device with the option values; the manager keeps it only when it opened.
    // The options register either way, each with the given change callback.
    bool CreateDevice(std::unique_ptr<SoundDevice> device, ConsoleChangeCallback onChange);
    SoundDevice* GetDevice() const noexcept { return m_device.get(); }
    // Closes the device and unregisters the options.
    void Shutdown();

    // The per-frame step; re-evaluates once a second.
    void Update(double now);
    std::uint64_t GetReevaluationCount() const noexcept { return m_reevaluations; }

    // A sound variable changed (by name, any letter case).
    void ApplyOption(const RefString& name);
    void RegisterCategoryVolume(std::uint32_t category, const RefString& name);
    // 0 for a category without an entry.
    float GetCategoryVolume(std::uint32_t category) const;
    void SetCategoryVolume(std::uint32_t category, float volume);
    RefString GetCategoryOptionName(std::uint32_t category) const;
    void CopyCategoryVolume(std::uint32_t from, std::uint32_t to);
    const std::vector<RefString>& GetFeatureNames() const noexcept { return m_featureNames; }

    // The forget hook of a description: nothing of that id may remain.
    void ForgetDescription(DID description);
    bool IsDescriptionKnown(DID description) const { return m_descriptions.count(description) != 0; }
    void NoteDescription(DID description) { m_descriptions.insert(description); }
    // The active reverb environment (none: preset 0 at gain 0, attached but silent).
    void SetEnvironment(const SoundEnvironment& environment);
    const SoundEnvironment& GetEnvironment() const noexcept { return m_environment; }
    bool ApplyEnvironment();
    bool ClearEnvironment();
    // Stops the sounds of the kinds in the mask (1 playing, 2 pending).
    void StopByKind(std::uint32_t mask);

    // Option fields (bound to the "Sound.*" variables).
    float masterVolume = 1.0f;
    std::uint32_t deviceIndex = 0;
    std::uint32_t provider = 1;
    std::uint32_t maxPlayingSounds = 32;
    bool eaxEnabled = false;
    bool soundDisabled = false;
    bool musicDisabled = false;
    bool persistentSound = false;
    std::uint32_t focusBehavior = 0;
    bool focusSilenced = false;

private:
    struct CategoryVolume {
        std::uint32_t category;
        float volume;
        RefString name;
    };

    void RegisterOptions(ConsoleChangeCallback onChange);
    void UnregisterOptions();
    CategoryVolume* FindCategory(std::uint32_t category);
    const CategoryVolume* FindCategory(std::uint32_t category) const;

    std::unique_ptr<SoundDevice> m_device;
    SoundEnvironment m_environment;
    std::vector<CategoryVolume> m_categories;
    std::vector<RefString> m_featureNames;
    std::unordered_set<DID> m_descriptions;
    ConsoleChangeCallback m_onChange = nullptr;
    bool m_optionsRegistered = false;
    double m_lastReevaluation = -1.0;
    std::uint64_t m_reevaluations = 0;
};

} // namespace sound
