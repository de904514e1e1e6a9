// The options window's preference items of the game client: one item per setting the
// options window edits, keyed by the setting's console-variable name, with its control kind,
// range or choices and the string ids of its label and help text.
//
// gmClient::RegisterPreferenceItems and gmClient::UnregisterPreferenceItems forward to
// ClientPreferenceItems::Register and ::Unregister; OnSoundOptionChanged is the sound
// manager's option-change handler.
#pragma once

#include <cstdint>
#include <vector>

#include "core/string/RefString.h"

// The UI preference registry.
class UIPreferenceRegistryPort {
public:
    virtual ~UIPreferenceRegistryPort() = default;
    // An existing name is ignored.
    virtual void CreateItem(const RefString& name, std::uint32_t kind, std::uint32_t group, std::uint32_t labelId,
                            std::uint32_t helpId) = 0;
    virtual void SetFloatRange(const RefString& name, float minimum, float maximum) = 0;
    virtual void SetIntRange(const RefString& name, std::int32_t minimum, std::int32_t maximum) = 0;
    virtual void SetChoices(const RefString& name, const std::vector<std::uint32_t>& choiceIds) = 0;
    virtual void SetDefault(const RefString& name, std::uint32_t value) = 0;
    virtual bool RemoveItem(const RefString& name) = 0;
};

// The sound manager's option handling and category volumes.
class SoundManagerPort {
public:
    virtual ~SoundManagerPort() = default;
    virtual void ApplyOption(const RefString& name) = 0;
    virtual float GetCategoryVolume(std::uint32_t category) = 0;
    virtual void SetCategoryVolume(std::uint32_t category, float volume) = 0;
    // The setting name of a category's volume option.
    virtual RefString GetCategoryOptionName(std::uint32_t category) = 0;
    // String ids of the entries of "Sound.SoundFeatures".
    virtual std::vector<std::uint32_t> GetFeatureChoiceIds() = 0;
};

// Voice chat's device lists (string ids of the choices).
class VoiceDeviceChoicesPort {
public:
    virtual ~VoiceDeviceChoicesPort() = default;
    virtual std::vector<std::uint32_t> GetPlaybackChoiceIds() = 0;
    virtual std::vector<std::uint32_t> GetCaptureChoiceIds() = 0;
};

// The sound-category enumeration (GetMappedDBObject 186, 7, 77): its value names in order;
// false when it cannot be loaded.
class SoundCategoryEnumerationPort {
public:
    virtual ~SoundCategoryEnumerationPort() = default;
    virtual bool GetValueNames(std::vector<RefString>& names) = 0;
};

struct ClientPreferenceContext {
    UIPreferenceRegistryPort* registry = nullptr;
    SoundManagerPort* soundManager = nullptr;
    VoiceDeviceChoicesPort* voice = nullptr;
    SoundCategoryEnumerationPort* soundCategories = nullptr;
    bool voiceEnabled = false;
};

namespace ClientPreferenceItems {

// Installs the services the items and the handler use (start-up).
void SetContext(const ClientPreferenceContext& context);
// What SetContext installed last (services add their part to it).
const ClientPreferenceContext& GetContext();
void Register();
void Unregister();
// The group of every item but two.
inline constexpr std::uint32_t kGroup = 9;
inline constexpr std::uint32_t kGroupShadows = 0x1000004B;

} // namespace ClientPreferenceItems

void OnSoundOptionChanged(const RefString& name);
