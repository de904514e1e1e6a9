#include "engine/client/sound/SoundManager.h"

#include <cmath>

#include "core/console/Console.h"
#include "engine/client/sound/OpenALDevice.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/emp/map/EnumMapper.h"

namespace sound {

namespace {

SoundManager* g_manager = nullptr;

const char* const kNamedOptions[] = {"Sound.MasterVolume",     "Sound.SoundFeatures",   "Sound.SoundProvider",
                                     "Sound.MaxPlayingSounds", "Sound.EAXEnabled",      "Sound.SoundDisabled",
                                     "Sound.MusicDisabled",    "Sound.PersistentSound", "Sound.FocusBehavior"};

} // namespace

bool LoadSoundCategories(std::vector<std::uint32_t>& values, std::vector<RefString>& names)
{
    values.clear();
    names.clear();
    DBObject* object = GetMappedDBObject(186, 7, 77);
    auto* enumeration = dynamic_cast<EnumMapper*>(object);
    if (enumeration == nullptr) {
        if (object != nullptr) object->Release();
        return false;
    }
    for (EnumMapper::NameIterator it = enumeration->NameBegin(); !(it == enumeration->NameEnd());
         EnumMapper::IteratorNext(it)) {
        values.push_back(it.Value());
        names.push_back(it.Name());
    }
    enumeration->Release();
    return true;
}

SoundManager::SoundManager()
{
    if (g_manager == nullptr) g_manager = this;
}

SoundManager::~SoundManager()
{
    Shutdown();
    if (g_manager == this) g_manager = nullptr;
}

SoundManager* SoundManager::Get()
{
    return g_manager;
}

bool SoundManager::CreateDevice(std::unique_ptr<SoundDevice> device, ConsoleChangeCallback onChange)
{
    bool opened = false;
    if (device && device->Open(!soundDisabled, deviceIndex, maxPlayingSounds)) {
        maxPlayingSounds = device->GetVoiceCapacity();
        m_device = std::move(device);
        opened = true;
    }
    RegisterOptions(onChange);
    return opened;
}

void SoundManager::Shutdown()
{
    UnregisterOptions();
    if (m_device) {
        m_device->Close();
        m_device.reset();
    }
}

void SoundManager::RegisterOptions(ConsoleChangeCallback onChange)
{
    m_onChange = onChange;
    m_featureNames.clear();
    if (m_device)
        for (const std::string& name : m_device->GetDeviceNames())
            m_featureNames.push_back(RefString(name.c_str()));
    if (m_featureNames.empty()) m_featureNames.push_back(RefString("none"));
    std::vector<std::uint32_t> featureValues;
    for (std::uint32_t i = 0; i < m_featureNames.size(); ++i)
        featureValues.push_back(i);

    Console::RegisterPreference(&masterVolume, "Sound.MasterVolume", "Master Sound Volume", onChange);
    std::vector<std::uint32_t> values;
    std::vector<RefString> names;
    if (LoadSoundCategories(values, names))
        for (std::size_t i = 0; i < values.size(); ++i)
            RegisterCategoryVolume(values[i], RefString::FromFormat("Sound.%sVolume", names[i].CStr()));
    Console::RegisterPreference(&deviceIndex, "Sound.SoundFeatures", "Sound Features", onChange,
                                static_cast<std::uint32_t>(m_featureNames.size()), m_featureNames.data(),
                                featureValues.data());
    static const RefString kProviders[] = {RefString("DirectMusic"), RefString("OpenAL")};
    Console::RegisterPreference(&provider, "Sound.SoundProvider", "Sound Provider", onChange, 2, kProviders);
    Console::RegisterPreference(&maxPlayingSounds, "Sound.MaxPlayingSounds", "Maximum Playing Sounds", onChange);
    Console::RegisterPreference(&eaxEnabled, "Sound.EAXEnabled", "EAX Enabled", onChange);
    Console::RegisterPreference(&soundDisabled, "Sound.SoundDisabled", "Sound Disabled", onChange);
    Console::RegisterPreference(&musicDisabled, "Sound.MusicDisabled", "Music Disabled", onChange);
    Console::RegisterPreference(&persistentSound, "Sound.PersistentSound", "Persistent Sound Option", onChange);
    focusBehavior = persistentSound ? 2 : 0;
    static const RefString kFocus[] = {RefString("Disable Sound"), RefString("Mute Sound"), RefString("Persist Sound")};
    Console::RegisterPreference(&focusBehavior, "Sound.FocusBehavior", "Focus Behavior", onChange, 3, kFocus);
    m_optionsRegistered = true;
}

void SoundManager::UnregisterOptions()
{
    if (!m_optionsRegistered) return;
    for (const CategoryVolume& entry : m_categories)
        Console::UnregisterVariable(entry.name);
    for (const char* name : kNamedOptions)
        Console::UnregisterVariable(name);
    m_optionsRegistered = false;
}

void SoundManager::RegisterCategoryVolume(std::uint32_t category, const RefString& name)
{
    if (FindCategory(category) != nullptr) return;
    m_categories.push_back({category, 1.0f, name});
    Console::RegisterPreference(&m_categories.back().volume, name, name, m_onChange);
}

SoundManager::CategoryVolume* SoundManager::FindCategory(std::uint32_t category)
{
    for (CategoryVolume& entry : m_categories)
        if (entry.category == category) return &entry;
    return nullptr;
}

const SoundManager::CategoryVolume* SoundManager::FindCategory(std::uint32_t category) const
{
    for (const CategoryVolume& entry : m_categories)
        if (entry.category == category) return &entry;
    return nullptr;
}

float SoundManager::GetCategoryVolume(std::uint32_t category) const
{
    const CategoryVolume* entry = FindCategory(category);
    return entry != nullptr ? entry->volume : 0.0f;
}

void SoundManager::SetCategoryVolume(std::uint32_t category, float volume)
{
    if (CategoryVolume* entry = FindCategory(category)) entry->volume = volume;
}

RefString SoundManager::GetCategoryOptionName(std::uint32_t category) const
{
    const CategoryVolume* entry = FindCategory(category);
    return entry != nullptr ? entry->name : RefString();
}

void SoundManager::CopyCategoryVolume(std::uint32_t from, std::uint32_t to)
{
    const CategoryVolume* source = FindCategory(from);
    CategoryVolume* target = FindCategory(to);
    if (source == nullptr || target == nullptr) return;
    target->volume = source->volume;
    ApplyOption(target->name);
}

void SoundManager::ApplyOption(const RefString& name)
{
    if (!m_device) return;
    for (const CategoryVolume& entry : m_categories)
        if (name.Equals(entry.name, false)) {
            if (SoundCategory* category = m_device->GetCategory(entry.category)) category->SetVolume(entry.volume);
            return;
        }
    if (name.Equals("Sound.MasterVolume", false)) {
        m_device->RefreshGains();
    } else if (name.Equals("Sound.SoundFeatures", false)) {
        m_device->SelectDevice(deviceIndex);
    } else if (name.Equals("Sound.MaxPlayingSounds", false)) {
        const std::uint32_t capacity = m_device->GetVoiceCapacity();
        maxPlayingSounds = std::min(capacity, maxPlayingSounds);
        if (maxPlayingSounds <= kMinPlayingSounds) maxPlayingSounds = kMinPlayingSounds;
    } else if (name.Equals("Sound.SoundDisabled", false)) {
        m_device->SetEnabled(!soundDisabled && !focusSilenced);
    } else if (name.Equals("Sound.MusicDisabled", false)) {
        if (musicDisabled) StopByKind(3);
    } else if (name.Equals("Sound.EAXEnabled", false)) {
        if (eaxEnabled) {
            m_device->SetEAXEnabled(true);
            ApplyEnvironment();
        } else {
            ClearEnvironment();
            m_device->SetEAXEnabled(false);
        }
    }
}

void SoundManager::SetEnvironment(const SoundEnvironment& environment)
{
    m_environment = environment;
    ApplyEnvironment();
}

bool SoundManager::ApplyEnvironment()
{
    return m_device && m_device->SetEnvironment(m_environment);
}

bool SoundManager::ClearEnvironment()
{
    m_environment = SoundEnvironment{};
    return m_device && m_device->SetEnvironment(m_environment);
}

void SoundManager::ForgetDescription(DID description)
{
    m_descriptions.erase(description);
}

void SoundManager::StopByKind(std::uint32_t) {}

void SoundManager::Update(double now)
{
    if (!m_device) return;
    m_device->Update();
    if (m_lastReevaluation < 0.0 || now - m_lastReevaluation >= 1.0) {
        m_lastReevaluation = now;
        ++m_reevaluations;
    }
}

} // namespace sound
