/*
 * Connects the game to the sound library: it opens the device, plays sounds for the UI, weather
 * and scripts, and feeds the listener's position into each frame. SoundServices owns the manager,
 * while file-level adapter objects look it up on each call and so cope with its absence. The world
 * sets a listener and a set of audible cells, and the next FrameStep uses them once. Create
 * installs the hooks, and Shutdown removes them before the manager is destroyed. Without a device
 * the manager still exists and the game runs silent.
 */
#include "game/client/program/devices/SoundServices.h"

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/log/LogSystem.h"
#include "core/string/NameHash.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/reziruza/RezirUza.h"
#include "engine/client/reziruza/worldrender/WeatherEffects.h"
#include "engine/client/sound/OpenALDevice.h"
#include "engine/client/sound/SoundEmitter.h"
#include "engine/client/sound/SoundManager.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/script/node/effects/ScriptSoundNodes.h"
#include "platform/kernel/StandardErrorCapture.h"
#include "shell/device/Device_WIN32.h"

namespace {

// User interface sounds play in category 3.
constexpr std::uint32_t kUISoundCategory = 3;

// At file level because PlayUISound is handed out as a plain function pointer and has no object to
// count in.
unsigned long long g_uiSoundsPlayed = 0;
// The instance whose device opened, or null. World listener updates are dropped while it is null,
// so a silent run never collects cells through them.
SoundServices* g_current = nullptr;

// What emitters see of the world: the local player while the world manager exists, and the
// entities by id.
class ProgramSoundEmitterWorld final : public sound::SoundEmitterWorld {
public:
    // On false the output is left untouched, so callers must check the result first.
    bool GetPlayerPosition(Position& out) override
    {
        if (RezirUza::Get() == nullptr) return false;
        WorldEntity* player = GetLocalPlayerEntity();
        if (player == nullptr) return false;
        out = ::GetEntityPosition(player);
        return true;
    }
    // An unavailable entity still returns true with its position; only the usable flag tells it
    // apart. False means that the id is unknown, and then neither output is written.
    bool GetEntityPosition(std::uint64_t id, Position& out, bool& usable) override
    {
        WorldEntity* entity = GetEntityByInstanceID(id);
        if (entity == nullptr) return false;
        usable = !entity->IsEntityUnavailable();
        // The leading :: is needed because the member function of the same name hides the free
        // one.
        out = ::GetEntityPosition(entity);
        return true;
    }
    bool GetEntityVelocity(std::uint64_t id, Vec3& out) override
    {
        WorldEntity* entity = GetEntityByInstanceID(id);
        if (entity == nullptr) return false;
        out = GetEntityPhysicsVector(entity);
        return true;
    }
};

ProgramSoundEmitterWorld g_emitterWorld;

// Looks the manager up on every play, so this static object can be used before Create and after
// Shutdown.
class ProgramWeatherSounds final : public WeatherSounds {
public:
    bool HasSoundManager() override { return sound::SoundManager::Get() != nullptr; }
    void PlayOnce(DID sound, float volume) override { Play(sound, volume, false); }
    std::uint32_t StartLoop(DID sound, float volume) override { return Play(sound, volume, true); }
    void SetVolume(std::uint32_t handle, float volume) override { sound::SetSoundVolume(handle, volume); }
    // Weather sounds are cut without a fade.
    void Stop(std::uint32_t handle) override { sound::StopSound(handle, 0.0f); }

private:
    // Returns the handle of the sound, or 0 when there is no manager or the request was refused.
    // Callers that loop keep the handle for SetVolume and Stop.
    static std::uint32_t Play(DID sound, float volume, bool loop)
    {
        sound::SoundManager* manager = sound::SoundManager::Get();
        if (manager == nullptr) return 0;
        sound::SoundPlayRequest request;
        request.description = sound;
        request.voice.volume = volume;
        if (loop) request.voice.looping = 2;
        std::uint32_t handle = 0;
        return manager->PlaySound(request, handle) ? handle : 0;
    }
};

ProgramWeatherSounds g_weatherSounds;

// The scripts' sound nodes play through the process's manager: a request becomes a play
// request with an emitter on the node's object, the channel is the sound category, and the
// ramp-out is the fade of an early stop.
class ProgramScriptSounds final : public ScriptSoundManager, public sound::SoundFinishedListener {
public:
    // Returns 0 without a manager, and such calls are not counted.
    std::uint32_t PushEnvironment(std::uint32_t environment, std::int32_t priority, float strength) override
    {
        sound::SoundManager* manager = sound::SoundManager::Get();
        if (manager == nullptr) return 0;
        ++environments;
        return manager->AddEnvironment(sound::SoundEnvironment{environment, priority, strength});
    }
    void RemoveEnvironment(std::uint32_t handle) override
    {
        if (sound::SoundManager* manager = sound::SoundManager::Get()) manager->RemoveEnvironment(handle);
    }
    bool Play(SoundPlayRequest& request, std::uint32_t& soundId) override
    {
        // Cleared first, so that an early return does not leave an old id with the caller.
        soundId = 0;
        sound::SoundManager* manager = sound::SoundManager::Get();
        if (manager == nullptr) return false;
        ++requests;
        sound::SoundPlayRequest play;
        play.description = request.sound;
        play.voice.volume = request.volume;
        play.voice.pitch = request.pitch;
        play.voice.category = request.channel;
        if (request.hasSource) {
            const SoundSourceSpec& source = request.source;
            // The voice carries a raw pointer, so the counted hold beside it keeps the emitter
            // alive while the request is in use. A request without a source gets no emitter at
            // all.
            auto* emitter = new sound::SoundEmitter(source.entity, source.moveWithEntity, source.useCameraPosition,
                                                    source.position);
            play.voice.emitter = emitter;
            play.emitterHold = sound::CountedRef<sound::SoundEmitter>(emitter);
        }
        if (!manager->PlaySound(play, soundId)) return false;
        ++accepted;
        // The fade is remembered for sounds the script may stop later. Fire-and-forget sounds are
        // left out, and so is handle 0, which names no sound.
        if (!request.fireAndForget && soundId != 0) m_rampOut[soundId] = request.rampOutTime;
        return true;
    }
    // Uses the ramp-out stored by Play and forgets it: a sound started with rampOutTime 1.5 stops
    // with a fade of 1.5, an unknown id with 0.
    bool Stop(std::uint32_t soundId) override
    {
        const auto ramp = m_rampOut.find(soundId);
        const float fade = ramp != m_rampOut.end() ? ramp->second : 0.0f;
        if (ramp != m_rampOut.end()) m_rampOut.erase(ramp);
        return sound::StopSound(soundId, fade);
    }
    void AddEndListener(std::uint32_t soundId, SoundEndListener* listener) override
    {
        std::vector<SoundEndListener*>& listeners = m_listeners[soundId];
        // Tested before the push, so this object subscribes to a sound once, however many
        // listeners it gets.
        if (listeners.empty())
            if (sound::SoundManager* manager = sound::SoundManager::Get()) manager->SubscribeFinished(soundId, this);
        listeners.push_back(listener);
    }
    void RemoveEndListener(std::uint32_t soundId, SoundEndListener* listener) override
    {
        const auto it = m_listeners.find(soundId);
        if (it == m_listeners.end()) return;
        // Removes every occurrence of the listener, including repeated registrations. When none
        // are left for the sound, the entry goes and the subscription with it.
        std::erase(it->second, listener);
        if (!it->second.empty()) return;
        m_listeners.erase(it);
        if (sound::SoundManager* manager = sound::SoundManager::Get()) manager->UnsubscribeFinished(soundId, this);
    }
    void OnSoundFinished(std::uint32_t handle) override
    {
        // Done before the listener lookup, because a sound without listeners also has no further
        // use for its fade.
        m_rampOut.erase(handle);
        const auto it = m_listeners.find(handle);
        if (it == m_listeners.end()) return;
        // A listener told may remove itself.
        const std::vector<SoundEndListener*> told = it->second;
        // Runs over a copy because RemoveEndListener may erase the map entry, which would destroy
        // the vector in the middle of the loop.
        for (SoundEndListener* listener : told) listener->OnSoundEnded(handle);
    }

    // Public because the summary in SoundServices::Shutdown reads them. They belong to a static
    // object, so they run on if the services are created again.
    unsigned long long requests = 0;
    unsigned long long accepted = 0;
    unsigned long long environments = 0;

private:
    // Keyed by sound id, as is the listener map below; the two are independent, and a sound can be
    // in either one alone.
    std::unordered_map<std::uint32_t, float> m_rampOut;
    std::unordered_map<std::uint32_t, std::vector<SoundEndListener*>> m_listeners;
};

ProgramScriptSounds g_scriptSounds;

// The UI's play-sound state action.
void PlayUISound(DID description)
{
    sound::SoundManager* manager = sound::SoundManager::Get();
    if (manager == nullptr) return;
    sound::SoundPlayRequest request;
    request.description = description;
    request.voice.category = kUISoundCategory;
    std::uint32_t handle = 0;
    // Counts accepted requests only. The handle is dropped, so a UI sound cannot be stopped from
    // here.
    if (manager->PlaySound(request, handle)) ++g_uiSoundsPlayed;
}

// The game client's category set-up: music starts in batches, some kinds survive a lost
// device or pause with the game, and one kind plays one sound at a time.
void ConfigureCategories(sound::SoundDevice& device)
{
    // The flags are switched on and none are switched off: category 2, for example, gains
    // kPausable and kVirtualiseOnDeviceLoss and keeps whatever it had. A category the device does
    // not know is passed over.
    const struct {
        std::uint32_t category;
        std::uint32_t flags;
    } rows[] = {
        {5, sound::SoundCategory::kDeferredStart},
        {2, sound::SoundCategory::kPausable | sound::SoundCategory::kVirtualiseOnDeviceLoss},
        {7, sound::SoundCategory::kVirtualiseOnDeviceLoss},
        {4, sound::SoundCategory::kPausable | sound::SoundCategory::kOneAtATime},
    };
    for (const auto& row : rows)
        if (sound::SoundCategory* category = device.GetCategory(row.category)) category->SetFlags(row.flags, true);
}

// The input manager's device changes reopen the sound device with the same index.
class SoundDeviceChanges final : public InputListener {
public:
    void OnDevicesChanged() override
    {
        sound::SoundManager* manager = sound::SoundManager::Get();
        // Ends up null both without a manager and when the device is of another kind, so one test
        // covers the two cases.
        if (auto* device = manager != nullptr ? dynamic_cast<sound::OpenALDevice*>(manager->GetDevice()) : nullptr)
            device->OnDeviceChange();
    }
};

SoundDeviceChanges g_deviceChanges;
// Remembers whether the input manager accepted the listener, so it is added once and removed only
// if it was added.
bool g_hearingDeviceChanges = false;

// Both tests are needed, so a minimized window does not count as focused even if the application
// is active.
bool IsWindowInFocus()
{
    return Device_WIN32::IsActive() && !Device_WIN32::IsMinimized();
}

// The game client's change callback for every sound variable.
void OnSoundVariableChanged(const RefString& name)
{
    ::OnSoundOptionChanged(name);
}

// Each line the sound library printed goes to the log; the last one that says something, for
// the user's one line.
std::string LogSoundLibraryMessages(const std::string& text)
{
    // For the text "a\r\n\nb" this logs "a" and "b" and returns "b"; blank lines are neither
    // logged nor returned.
    std::string last;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The final line may lack a newline. The end is then the text's length, and start moves
        // one past it, which ends the loop.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty()) continue;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Sound library: %s\n", line.c_str());
        last = std::move(line);
    }
    return last;
}

} // namespace

SoundServices::SoundServices() = default;

SoundServices::~SoundServices()
{
    Shutdown();
}

// Does nothing if a manager already exists. A failed device does not undo the rest: the manager,
// the script sounds and the preference hooks stay in place, and Shutdown clears them.
void SoundServices::Create()
{
    if (m_manager) return;
    sound::RegisterSoundTypes();
    m_manager = std::make_unique<sound::SoundManager>();
    SetScriptSoundManager(&g_scriptSounds);
    std::vector<std::uint32_t> categories;
    std::vector<RefString> names;
    sound::LoadSoundCategories(categories, names);
    auto device = std::make_unique<sound::OpenALDevice>(categories);
    // Taken before ownership moves to the manager. It is used only when creation succeeded, since
    // otherwise the device may no longer exist.
    sound::OpenALDevice* opened = device.get();
    // The sound library and the system's below it print their own messages on standard error
    // while they look for a device (a machine without one gets dozens): the log keeps them.
    platform::StandardErrorCapture libraryMessages;
    const bool created = m_manager->CreateDevice(std::move(device), OnSoundVariableChanged);
    // Must finish before this function writes its own line to standard error, or that line would
    // be captured along with the library's.
    const std::string libraryText = libraryMessages.Finish();
    const std::string lastLibraryLine = LogSoundLibraryMessages(libraryText);
    if (created) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "SoundManager: opened \"%s\" (%u voices, %u categories, EFX %s)\n",
                         opened->GetOpenedName().c_str(), static_cast<unsigned>(opened->GetVoiceCapacity()),
                         static_cast<unsigned>(categories.size()), opened->HasEfx() ? "present" : "absent");
        m_manager->SetDefaultCategory(8);
        m_manager->SetFocusQuery(&IsWindowInFocus);
        ConfigureCategories(*opened);
        // The whole structure is read, changed in one field and written back, so the other actions
        // that were set keep their values.
        StateActionEnvironment actions = GetStateActionEnvironment();
        actions.playSound = &PlayUISound;
        SetStateActionEnvironment(actions);
        sound::SoundEmitterWorld::Set(&g_emitterWorld);
        // A listener left over from an earlier start is not added twice.
        if (!g_hearingDeviceChanges)
            g_hearingDeviceChanges = CInputManager::Get().AddListener(&g_deviceChanges, kInputKindDevices);
        g_current = this;
    } else {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "SoundManager: no sound device opened; running silent\n");
        // One line of ours where the user looks, with the library's last word on why.
        if (lastLibraryLine.empty())
            std::fputs("Sound is off: no sound device could be opened.\n", stderr);
        else
            std::fprintf(stderr, "Sound is off: no sound device could be opened (%s); the log has the sound library's "
                                 "messages.\n",
                         lastLibraryLine.c_str());
        std::fflush(stderr);
    }
    // Done with or without a device, so the options have an object to talk to even in a silent
    // run.
    ClientPreferenceContext preferences = ClientPreferenceItems::GetContext();
    preferences.soundManager = this;
    preferences.soundCategories = this;
    ClientPreferenceItems::SetContext(preferences);
}

// Chooses between a plain update and one with the world's listener. The listener serves a single
// frame, so the world has to set it again before each step in which it should count.
void SoundServices::FrameStep(double now)
{
    if (!m_manager) return;
    if (!m_hasListener) {
        m_manager->Update(now);
        return;
    }
    // The listener itself does not move sound: the world gives it no velocity.
    const float velocity[3] = {0.0f, 0.0f, 0.0f};
    m_manager->Update(now, m_listener, m_cells, velocity);
    // The cells and the position stay stored but are ignored until SetWorldListener raises the
    // flag again.
    m_hasListener = false;
    ++m_worldFrames;
}

void SoundServices::SetWorldListener(const Position& listener, const std::vector<std::uint32_t>* environment)
{
    m_listener = listener;
    m_hasListener = true;
    const RezirUza* world = RezirUza::Get();
    // Has to run before the environment cells are added, because it empties m_cells first. Without
    // a world the radius is 0, which leaves the listener's cell and its own block's outdoors.
    CollectActiveSoundCells(listener, world != nullptr ? world->GetNearBlockRadius() : 0, m_cells);
    if (environment != nullptr) AddSoundEnvironmentCells(listener, *environment, m_cells);
}

WeatherSounds& GetProgramWeatherSounds()
{
    return g_weatherSounds;
}

// The environment must point to a vector of 32-bit cell ids or be null, since the cast cannot
// check it. Null means that only the cells around the listener count.
void UpdateSoundListenerFromWorld(const Position& listener, const void* environment)
{
    // The world renderer's record: the cell ids the camera's cell reaches.
    if (g_current != nullptr)
        g_current->SetWorldListener(listener, static_cast<const std::vector<std::uint32_t>*>(environment));
}

// Adds to the set without clearing it. Entry 0x1234FFFF has 0xFFFF in its low half and gives block
// 0x12, 0x34 with CellOutside; entry 0x12340105 gives cell 0x0105.
void AddSoundEnvironmentCells(const CellLocation& listener, const std::vector<std::uint32_t>& environment,
                              sound::ActiveCellSet& out)
{
    if (!listener.IsLocationValid()) return;
    for (const std::uint32_t entry : environment) {
        CellLocation cell = listener;
        if ((entry & 0xFFFFu) == 0xFFFFu) {
            // A landblock seen from here: its outdoors.
            cell.blockX = static_cast<std::uint8_t>(entry >> 24);
            cell.blockY = static_cast<std::uint8_t>(entry >> 16);
            cell.cell = CellOutside;
        } else {
            // Only the low half is used here; the block stays the listener's own, copied above.
            cell.cell = static_cast<std::uint16_t>(entry);
        }
        out.insert(sound::ActiveCellKey(cell));
    }
}

// Replaces the set with the listener's cell and the outdoors of the blocks around it. A radius of
// 1 covers up to 3 * 3 = 9 blocks; at block 0, 0 only 4 of them exist. An invalid listener leaves
// the set empty.
void CollectActiveSoundCells(const Position& listener, std::int32_t nearBlockRadius, sound::ActiveCellSet& out)
{
    out.clear();
    if (!listener.IsValid()) return;
    out.insert(sound::ActiveCellKey(listener));
    // A negative radius counts as 0, so the listener's own block is still visited.
    const std::int32_t radius = nearBlockRadius < 0 ? 0 : nearBlockRadius;
    for (std::int32_t dx = -radius; dx <= radius; ++dx)
        for (std::int32_t dy = -radius; dy <= radius; ++dy) {
            const std::int32_t x = listener.blockX + dx;
            const std::int32_t y = listener.blockY + dy;
            // Checked in signed 32-bit numbers before the casts to 8 bits: block 0 minus 1 is
            // rejected as -1 instead of wrapping round to 255. kNoBlock itself is not a usable
            // coordinate.
            if (x < 0 || y < 0 || x >= kNoBlock || y >= kNoBlock) continue;
            CellLocation outdoors;
            outdoors.blockX = static_cast<std::uint8_t>(x);
            outdoors.blockY = static_cast<std::uint8_t>(y);
            outdoors.cell = CellOutside;
            out.insert(sound::ActiveCellKey(outdoors));
        }
}

// Safe to call twice, as the destructor does after an explicit call. Hooks are taken down first,
// then the figures are logged, and the manager goes last because both logs and hooks refer to it.
void SoundServices::Shutdown()
{
    if (!m_manager) return;
    // Only the instance that opened the device installed these hooks, so another one must not
    // remove them.
    if (g_current == this) {
        g_current = nullptr;
        // Each hook is cleared only if it still points at ours; a replacement set by someone else
        // in the meantime is left alone. The same holds for the preferences, the UI action and the
        // script sounds below.
        if (sound::SoundEmitterWorld::Get() == &g_emitterWorld) sound::SoundEmitterWorld::Set(nullptr);
        if (g_hearingDeviceChanges) CInputManager::Get().RemoveListener(&g_deviceChanges, kInputKindDevices);
        g_hearingDeviceChanges = false;
    }
    m_hasListener = false;
    ClientPreferenceContext preferences = ClientPreferenceItems::GetContext();
    if (preferences.soundManager == this) preferences.soundManager = nullptr;
    if (preferences.soundCategories == this) preferences.soundCategories = nullptr;
    ClientPreferenceItems::SetContext(preferences);
    StateActionEnvironment actions = GetStateActionEnvironment();
    if (actions.playSound == &PlayUISound) {
        actions.playSound = nullptr;
        SetStateActionEnvironment(actions);
    }
    if (GetScriptSoundManager() == &g_scriptSounds) SetScriptSoundManager(nullptr);
    const SoundNodeCounts nodes = GetSoundNodeCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Script sounds: %llu sound node activations, %llu requests (%llu accepted), %llu environments "
                     "pushed\n",
                     static_cast<unsigned long long>(nodes.activations), g_scriptSounds.requests,
                     g_scriptSounds.accepted, g_scriptSounds.environments);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "SoundManager: %llu voices started (%llu looping), %llu sound loads failed, %zu loads and %zu "
                     "sounds still waiting\n",
                     static_cast<unsigned long long>(m_manager->GetVoicesStarted()),
                     static_cast<unsigned long long>(m_manager->GetLoopingVoicesStarted()),
                     static_cast<unsigned long long>(m_manager->GetFailedLoads()), m_manager->GetLoadCount(),
                     m_manager->GetPendingCount());
    // Both values are read now because the last log line is written after the manager has been
    // destroyed.
    const bool hadDevice = m_manager->GetDevice() != nullptr;
    const unsigned long long updates = m_manager->GetReevaluationCount();
    m_manager->Shutdown();
    m_manager.reset();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "SoundManager shut down (%s, %llu re-evaluations, %llu frames with the world's listener, "
                     "%llu UI sounds played)\n",
                     hadDevice ? "device closed" : "no device", updates, m_worldFrames, g_uiSoundsPlayed);
}

void SoundServices::ApplyOption(const RefString& name)
{
    if (m_manager) m_manager->ApplyOption(name);
}

float SoundServices::GetCategoryVolume(std::uint32_t category)
{
    // Without a manager every category reads as silent, and setting a volume is ignored.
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

// The ids keep the order of the feature names. A feature named "X" becomes the hash of
// "ID_Option_X".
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
    // The loader fills two lists, and only the names are wanted here. It reads them afresh, so
    // this works without a manager too.
    std::vector<std::uint32_t> values;
    return sound::LoadSoundCategories(values, names);
}
