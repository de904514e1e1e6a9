/*
 * Owns the sound manager and links it to its users: the preference items reach it through the two
 * port interfaces, the UI through a play-sound state action. Create builds the manager and its
 * device and then registers the links; Shutdown withdraws them before it destroys the manager. In
 * between, FrameStep passes the time on to the manager. The methods that need the manager do
 * nothing or return zero or empty values while there is none, so they may be called before Create
 * and after Shutdown.
 */
#include "game/client/program/SoundServices.h"

#include <string>

#include "core/log/LogSystem.h"
#include "core/string/NameHash.h"
#include "engine/client/sound/OpenALDevice.h"
#include "engine/client/sound/SoundManager.h"
#include "engine/client/ui/uielement/desc/StateAction.h"

namespace {

// User interface sounds play in category 3.
constexpr std::uint32_t kUISoundCategory = 3;

// Counts only the plays the manager accepted. It lives at file level because the state action is a
// plain function with no object to keep it in.
unsigned long long g_uiSoundsPlayed = 0;

// The UI's play-sound state action.
void PlayUISound(DID description)
{
    // The action receives no SoundServices, so it finds the manager through its global accessor.
    sound::SoundManager* manager = sound::SoundManager::Get();
    if (manager == nullptr) return;
    sound::SoundPlayRequest request;
    request.description = description;
    request.voice.category = kUISoundCategory;
    std::uint32_t handle = 0;
    if (manager->PlaySound(request, handle)) ++g_uiSoundsPlayed;
}

// The game client's category set-up: music starts in batches, some kinds survive a lost
// device or pause with the game, and one kind plays one sound at a time.
void ConfigureCategories(sound::SoundDevice& device)
{
    const struct {
        std::uint32_t category;
        std::uint32_t flags;
    } rows[] = {
        {5, sound::SoundCategory::kDeferredStart},
        {2, sound::SoundCategory::kPausable | sound::SoundCategory::kVirtualiseOnDeviceLoss},
        {7, sound::SoundCategory::kVirtualiseOnDeviceLoss},
        {4, sound::SoundCategory::kPausable | sound::SoundCategory::kOneAtATime},
    };
    // A category the device does not have is skipped; category 4, for example, gets kPausable and
    // kOneAtATime in one call.
    for (const auto& row : rows)
        if (sound::SoundCategory* category = device.GetCategory(row.category)) category->SetFlags(row.flags, true);
}

// The game client's change callback for every sound variable.
void OnSoundVariableChanged(const RefString& name)
{
    ::OnSoundOptionChanged(name);
}

} // namespace

// Defined here and not in the header, where SoundManager is only declared and the unique_ptr could
// not delete it.
SoundServices::SoundServices() = default;

// The registered ports point at this object, so they must be withdrawn before it goes. After an
// explicit Shutdown this call returns at once.
SoundServices::~SoundServices()
{
    Shutdown();
}

void SoundServices::Create()
{
    // A second call keeps the running manager and its registrations.
    if (m_manager) return;
    m_manager = std::make_unique<sound::SoundManager>();
    // Loaded before the device is made, since its constructor takes the category ids.
    std::vector<std::uint32_t> categories;
    std::vector<RefString> names;
    sound::LoadSoundCategories(categories, names);
    auto device = std::make_unique<sound::OpenALDevice>(categories);
    // Taken before the move below empties device; it is used only in the branch where the device
    // opened.
    sound::OpenALDevice* opened = device.get();
    if (m_manager->CreateDevice(std::move(device), OnSoundVariableChanged)) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "SoundManager: opened \"%s\" (%u voices, %u categories, EFX %s)\n",
                         opened->GetOpenedName().c_str(), static_cast<unsigned>(opened->GetVoiceCapacity()),
                         static_cast<unsigned>(categories.size()), opened->HasEfx() ? "present" : "absent");
        m_manager->SetDefaultCategory(8);
        ConfigureCategories(*opened);
        // The environment is read, changed in one field and written back, so the other state
        // actions stay as they were. This happens only with an open device.
        StateActionEnvironment actions = GetStateActionEnvironment();
        actions.playSound = &PlayUISound;
        SetStateActionEnvironment(actions);
    } else {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "SoundManager: no sound device opened; running silent\n");
    }
    // Registered with or without a device, so the preference items have their ports even when the
    // client runs silent.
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
    // Each port is cleared only if it is still this object; one registered by someone else stays.
    if (preferences.soundManager == this) preferences.soundManager = nullptr;
    if (preferences.soundCategories == this) preferences.soundCategories = nullptr;
    ClientPreferenceItems::SetContext(preferences);
    StateActionEnvironment actions = GetStateActionEnvironment();
    if (actions.playSound == &PlayUISound) {
        actions.playSound = nullptr;
        SetStateActionEnvironment(actions);
    }
    // Both values are read now because the manager is gone by the time the log line is written.
    const bool hadDevice = m_manager->GetDevice() != nullptr;
    const unsigned long long updates = m_manager->GetReevaluationCount();
    m_manager->Shutdown();
    m_manager.reset();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "SoundManager shut down (%s, %llu re-evaluations, %llu UI sounds played)\n",
                     hadDevice ? "device closed" : "no device", updates, g_uiSoundsPlayed);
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

// Each id is the hash of "ID_Option_" plus a feature name, so a feature "X" gives the hash of
// "ID_Option_X". The ids keep the order of the manager's names.
std::vector<std::uint32_t> SoundServices::GetFeatureChoiceIds()
{
    std::vector<std::uint32_t> ids;
    if (m_manager)
        for (const RefString& name : m_manager->GetFeatureNames())
            ids.push_back(NameHash((std::string("ID_Option_") + name.CStr()).c_str()));
    return ids;
}

// Loads the categories afresh and does not use the manager, so it also answers before Create; the
// ids are discarded and the loader's result is returned.
bool SoundServices::GetValueNames(std::vector<RefString>& names)
{
    std::vector<std::uint32_t> values;
    return sound::LoadSoundCategories(values, names);
}
