#include "game/client/program/SoundServices.h"

#include <string>

#include "core/log/LogSystem.h"
#include "core/string/NameHash.h"
#include "engine/client/sound/OpenALDevice.h"
#include "engine/client/sound/SoundManager.h"

namespace {

// The game client's change callback for every sound variable.
void OnSoundVariableChanged(const RefString& name)
{
    ::OnSoundOptionChanged(name);
}

} // namespace

SoundServices::SoundServices() = default;

SoundServices::~SoundServices()
{
    Shutdown();
}

void SoundServices::Create()
{
    if (m_manager) return;
    m_manager = std::make_unique<sound::SoundManager>();
    std::vector<std::uint32_t> categories;
    std::vector<RefString> names;
    sound::LoadSoundCategories(categories, names);
    auto device = std::make_unique<sound::OpenALDevice>(categories);
    sound::OpenALDevice* opened = device.get();
    if (m_manager->CreateDevice(std::move(device), OnSoundVariableChanged)) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "SoundManager: opened \"%s\" (%u voices, %u categories, EFX %s)\n",
                         opened->GetOpenedName().c_str(), static_cast<unsigned>(opened->GetVoiceCapacity()),
                         static_cast<unsigned>(categories.size()), opened->HasEfx() ? "present" : "absent");
    } else {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "SoundManager: no sound device opened; running silent\n");
    }
    ClientPreferenceContext preferences = ClientPreferenceItems::GetContext();
    preferences.soundManager = this;
    preferences.soundCategories = this;
    ClientPreferenceItems::SetContext(preferences);
}

void SoundServices::FrameStep(double now)
{
    if (m_manager) m_manager->Update(now);
}

void SoundServices::Shutdown()
{
    if (!m_manager) return;
    ClientPreferenceContext preferences = ClientPreferenceItems::GetContext();
    if (preferences.soundManager == this) preferences.soundManager = nullptr;
    if (preferences.soundCategories == this) preferences.soundCategories = nullptr;
    ClientPreferenceItems::SetContext(preferences);
    const bool hadDevice = m_manager->GetDevice() != nullptr;
    const unsigned long long updates = m_manager->GetReevaluationCount();
    m_manager->Shutdown();
    m_manager.reset();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "SoundManager shut down (%s, %llu re-evaluations)\n",
                     hadDevice ? "device closed" : "no device", updates);
}

void SoundServices::ApplyOption(const RefString& name)
{
    if (m_manager) m_manager->ApplyOption(name);
}

float SoundServices::GetCategoryVolume(std::uint32_t category)
{
    return m_manager ? m_manager->GetCategoryVolume(category) : 0.0f;
}

void SoundServices::SetCategoryVolume(std::uint32_t category, float volume)
{
    if (m_manager) m_manager->SetCategoryVolume(category, volume);
}

RefString SoundServices::GetCategoryOptionName(std::uint32_t category)
{
    return m_manager ? m_manager->GetCategoryOptionName(category) : RefString();
}

std::vector<std::uint32_t> SoundServices::GetFeatureChoiceIds()
{
    std::vector<std::uint32_t> ids;
    if (m_manager)
        for (const RefString& name : m_manager->GetFeatureNames())
            ids.push_back(NameHash((std::string("ID_Option_") + name.CStr()).c_str()));
    return ids;
}

bool SoundServices::GetValueNames(std::vector<RefString>& names)
{
    std::vector<std::uint32_t> values;
    return sound::LoadSoundCategories(values, names);
}
