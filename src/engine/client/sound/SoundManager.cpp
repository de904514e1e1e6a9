/*
 * Decides which requested sounds are heard and carries each request from PlaySound to its end.
 * Under one handle a request waits in m_loads for its objects, waits in m_pending until it may be
 * heard, or plays in m_playing, and it can move between them. Step drives this: it reaps stopped
 * voices, updates the listener, retries waiting requests, then sorts the voices and shares out the
 * budget. The console options are bound to members of the manager, and ApplyOption passes their
 * values to the device.
 */
#include "engine/client/sound/SoundManager.h"

#include <cmath>

#include "core/console/Console.h"
#include "core/log/LogSystem.h"
#include "engine/client/sound/OpenALDevice.h"
#include "engine/client/sound/SoundBuffer.h"
#include "engine/client/sound/SoundData.h"
#include "engine/client/sound/SoundEmitter.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/emp/map/EnumMapper.h"

namespace sound {

namespace {

SoundManager* g_manager = nullptr;

const char* const kNamedOptions[] = {"Sound.MasterVolume",     "Sound.SoundFeatures",   "Sound.SoundProvider",
                                     "Sound.MaxPlayingSounds", "Sound.EAXEnabled",      "Sound.SoundDisabled",
                                     "Sound.MusicDisabled",    "Sound.PersistentSound", "Sound.FocusBehavior"};

// The database cache: what is loaded comes from its type caches, the rest through its load
// groups (a description in full mode brings its sound data along as a dependency).
class DatabaseSoundObjects final : public SoundObjectSource {
public:
    SoundDescription* FindDescription(DID id) override
    {
        return Typed<SoundDescription>(FindCachedObject(id, kSoundDescriptionType));
    }
    SoundData* FindData(DID id) override { return Typed<SoundData>(FindCachedObject(id, kSoundDataType)); }
    // The data-file cache's load groups bring the objects' bytes in; the objects are made when
    // first asked for, which no longer waits for the disk.
    SoundDescription* TakeLoadedDescription(DID id) override
    {
        if (SoundDescription* cached = FindDescription(id)) return cached;
        return GetDBObjectAs<SoundDescription>(id);
    }
    SoundData* TakeLoadedData(DID id) override
    {
        if (SoundData* cached = FindData(id)) return cached;
        return GetDBObjectAs<SoundData>(id);
    }
    std::uint32_t RequestLoad(const std::vector<DataID>& ids, LoadGroupListener* listener,
                              std::uintptr_t waitingLoads) override
    {
        DBCacheInterface* cache = GetDBCache();
        if (cache == nullptr || ids.empty()) return NullGroupHandle;
        DataIDSet set;
        for (const DataID& id : ids)
            set.Add(id, SoundDescription::kDependencyFlag);
        return cache->RequestSet(kLoadModeFull, set, listener, waitingLoads);
    }
    void ReleaseLoad(std::uint32_t loadId) override
    {
        if (DBCacheInterface* cache = GetDBCache()) cache->ReleaseGroup(loadId);
    }

private:
    template <class T> static T* Typed(DBObject* object)
    {
        // The lookup hands over a reference. An object of the wrong type is released here, since
        // the caller only gets null and could not do so.
        auto* typed = dynamic_cast<T*>(object);
        if (typed == nullptr && object != nullptr) object->Release();
        return typed;
    }
};

} // namespace

SoundObjectSource& SoundObjectSource::Database()
{
    static DatabaseSoundObjects database;
    return database;
}

bool LoadSoundCategories(std::vector<std::uint32_t>& values, std::vector<RefString>& names)
{
    // Both lists are emptied first, so a false result leaves them empty. On success entry i of one
    // belongs to entry i of the other.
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
    // The first manager is the one Get returns; a later one does not take its place, and the
    // destructor clears the pointer only for the manager it names.
    if (g_manager == nullptr) g_manager = this;
}

SoundManager::~SoundManager()
{
    // Runs while Get still returns this manager: releasing the voices can destroy buffers, and
    // their destructors look the manager up to remove themselves from m_buffers.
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
    // On failure the device is dropped and the manager goes on without one. The options are still
    // registered below, so settings can be kept and changed.
    if (device && device->Open(!soundDisabled && !focusSilenced, deviceIndex, maxPlayingSounds)) {
        maxPlayingSounds = device->GetVoiceCapacity();
        m_device = std::move(device);
        opened = true;
    }
    // Registering can replace deviceIndex with a saved value. If 0 was opened and 2 comes back,
    // the comparison below switches the device over.
    const std::uint32_t openedIndex = deviceIndex;
    RegisterOptions(onChange);
    // Saved values are taken over when their variables register, without a change call: the
    // device learns the starting ones now (category volumes as they register).
    if (m_device) {
        m_device->SetMasterVolume(masterVolume);
        ApplyOption("Sound.MaxPlayingSounds");
        if (soundDisabled) ApplyOption("Sound.SoundDisabled");
        if (eaxEnabled) ApplyOption("Sound.EAXEnabled");
        if (deviceIndex != openedIndex) ApplyOption("Sound.SoundFeatures");
    }
    return opened;
}

void SoundManager::Shutdown()
{
    // Goes first because the console holds pointers to members of this object.
    UnregisterOptions();
    // The voices go before the device closes. Each release can free a buffer, whose destructor
    // still talks to the device.
    Reap(true);
    m_pending = {};
    m_buffers.clear();
    for (const auto& [id, load] : m_loads)
        m_objects->ReleaseLoad(id);
    m_loads.clear();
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
    // The stored option value is the index into the device list, the same number that SelectDevice
    // is given.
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
    // The older flag decides until a saved behaviour overrides it.
    focusBehavior = persistentSound ? 2 : 0;
    static const RefString kFocus[] = {RefString("Disable Sound"), RefString("Mute Sound"), RefString("Persist Sound")};
    // The stored number is the index into these names and is what StepFocus tests: 0 switches the
    // device off, 1 mutes it, 2 leaves the sound playing.
    Console::RegisterPreference(&focusBehavior, "Sound.FocusBehavior", "Focus Behavior", onChange, 3, kFocus);
    m_optionsRegistered = true;
}

void SoundManager::UnregisterOptions()
{
    // Makes a second call harmless: after an explicit Shutdown the destructor comes through here
    // again.
    if (!m_optionsRegistered) return;
    for (const CategoryVolume& entry : m_categories)
        Console::UnregisterVariable(entry.name);
    for (const char* name : kNamedOptions)
        Console::UnregisterVariable(name);
    m_optionsRegistered = false;
}

void SoundManager::RegisterCategoryVolume(std::uint32_t category, const RefString& name)
{
    // A category that is already known keeps its first option name and its volume.
    if (FindCategory(category) != nullptr) return;
    m_categories.push_back({category, 1.0f, name});
    // The console is given the address of the stored volume, so the entry must stay where it is
    // until the variable is unregistered.
    Console::RegisterPreference(&m_categories.back().volume, name, name, m_onChange);
    // Read back from the entry, because registering may have put a saved value in place of the
    // 1.0.
    if (m_device)
        if (SoundCategory* entry = m_device->GetCategory(category)) entry->SetVolume(m_categories.back().volume);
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
    // Changes the stored value only. The device learns of it through ApplyOption with the
    // category's option name, as CopyCategoryVolume does.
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
    // The new value is not passed in: the bound member must hold it before this call, and only the
    // name says which one to hand on. Category names are tried first, then the fixed options.
    if (!m_device) return;
    for (const CategoryVolume& entry : m_categories)
        if (name.Equals(entry.name, false)) {
            if (SoundCategory* category = m_device->GetCategory(entry.category)) category->SetVolume(entry.volume);
            return;
        }
    if (name.Equals("Sound.MasterVolume", false)) {
        m_device->SetMasterVolume(masterVolume);
        m_device->RefreshGains();
    } else if (name.Equals("Sound.SoundFeatures", false)) {
        m_device->SelectDevice(deviceIndex);
    } else if (name.Equals("Sound.MaxPlayingSounds", false)) {
        const std::uint32_t capacity = m_device->GetVoiceCapacity();
        // The capacity of the device caps the value and then the minimum raises it, so the minimum
        // wins if the device offers fewer voices.
        maxPlayingSounds = std::min(capacity, maxPlayingSounds);
        if (maxPlayingSounds <= kMinPlayingSounds) maxPlayingSounds = kMinPlayingSounds;
    } else if (name.Equals("Sound.SoundDisabled", false)) {
        // The user's switch and the loss of focus are separate reasons for silence; the device is
        // enabled only when neither holds.
        m_device->SetEnabled(!soundDisabled && !focusSilenced);
    } else if (name.Equals("Sound.MusicDisabled", false)) {
        if (musicDisabled) StopByKind(3);
    } else if (name.Equals("Sound.EAXEnabled", false)) {
        // The two branches mirror each other: reverb is switched on before the chosen environment
        // is set, and the environment is cleared before reverb is switched off.
        if (eaxEnabled) {
            m_device->SetEAXEnabled(true);
            ApplyEnvironment();
        } else {
            ClearEnvironment();
            m_device->SetEAXEnabled(false);
        }
    }
}

std::uint32_t SoundManager::AddEnvironment(const SoundEnvironment& environment)
{
    const std::uint32_t id = m_nextEnvironment++;
    m_environments[id] = environment;
    ReapplyEnvironment();
    return id;
}

bool SoundManager::RemoveEnvironment(std::uint32_t id)
{
    const bool existed = m_environments.erase(id) != 0;
    ReapplyEnvironment();
    return existed;
}

void SoundManager::ReapplyEnvironment()
{
    SoundEnvironment chosen;
    std::uint32_t chosenId = 0;
    // The highest priority wins, and on a tie the higher id, which is the one added later: ids 1
    // and 2 both at priority 5 give 2. The search starts from a default environment, which stays
    // chosen when the map is empty or holds only lower priorities.
    for (const auto& [id, environment] : m_environments)
        if (environment.priority > chosen.priority || (environment.priority == chosen.priority && id > chosenId)) {
            chosen = environment;
            chosenId = id;
        }
    m_environment = chosen;
    // The choice is stored even with reverb off, so that ApplyOption can apply it once reverb is
    // enabled.
    if (eaxEnabled) ApplyEnvironment();
}

bool SoundManager::ApplyEnvironment()
{
    return m_device && m_device->SetEnvironment(m_environment);
}

void SoundManager::ClearEnvironment()
{
    // The choice stays for when reverb comes back; the device falls silent.
    if (m_device) m_device->SetEnvironment(SoundEnvironment{});
}

void SoundManager::ForgetDescription(DID description)
{
    m_descriptions.erase(description);
    auto cached = m_buffers.find(description);
    if (cached != m_buffers.end()) {
        SoundBuffer* buffer = cached->second;
        // Works on a copy of the list, because RemoveVoice takes entries out of m_active during
        // the loop.
        for (SoundVoice* voice : std::vector<SoundVoice*>(m_active)) {
            if (voice->GetBuffer() != buffer) continue;
            RemoveVoice(voice);
            voice->Stop(0.0f);
            voice->Release();
        }
        // Erased by key, not through the iterator found above: the last voice release may have
        // destroyed the buffer, whose destructor already removed this entry through ForgetBuffer.
        // For the same reason the buffer pointer is only compared in the loop.
        m_buffers.erase(description);
    }
    // The order list is copied because erase changes it while the handles are walked.
    for (std::uint32_t h : std::vector<std::uint32_t>(m_pending.order))
        if (m_pending.items.at(h).description == description) m_pending.erase(h);
}

void SoundManager::ForgetBuffer(SoundBuffer* buffer)
{
    // Searched by pointer, since a buffer does not know its key and may not be in the map at all:
    // a second streamed buffer of one description is not entered.
    for (auto it = m_buffers.begin(); it != m_buffers.end(); ++it)
        if (it->second == buffer) {
            m_buffers.erase(it);
            return;
        }
}

SoundBuffer* SoundManager::GetCachedBuffer(DID description) const
{
    auto it = m_buffers.find(description);
    return it != m_buffers.end() ? it->second : nullptr;
}

bool SoundManager::HasBudgetFor(const SoundPlayRequest& request, const SoundDescription& description) const
{
    // Loops pass without a place, since EnforceBudget can make them inaudible and bring them back
    // later, while a one-shot refused there is stopped for good.
    if (description.IsLooping()) return true;
    const std::uint32_t mode = request.voice.playMode;
    const bool counts = mode == 0 || mode == kPlayModeNormal || mode == kPlayModeExclusiveBudget;
    // The count dates from the last budget pass, so requests made between two steps see the same
    // figure and EnforceBudget settles any excess. With a maximum of 32, a count of 31 lets a
    // request through and 32 refuses it.
    return !counts || m_budgetCount < maxPlayingSounds;
}

bool SoundManager::IsAudibleFrom(const SoundPlayRequest& request, const SoundDescription& description) const
{
    if (std::fabs(request.voice.volume) <= 0.0002f) return false;
    SoundEmitter* emitter = request.voice.emitter;
    if (emitter == nullptr) return true;
    if ((description.flags & (SoundDescription::kFlag3D | SoundDescription::kFlagDistanceOnly)) == 0) return true;
    Position at;
    bool ok = false;
    emitter->GetPosition(at, ok);
    if (!ok) return false;
    if (at.IsValid()) {
        // A source in a valid position must lie in an active cell, however near it is. If its
        // position is invalid while the listener's is valid, it is not heard. With both invalid
        // the distance alone decides.
        if (m_cells.count(ActiveCellKey(at)) == 0) return false;
    } else if (m_listener.IsValid()) {
        return false;
    }
    // Squares are compared, which saves the root. With a maximum distance of 50 the limit is 2500,
    // so an offset of (30, 40, 0) is just still heard.
    const float d2 = m_listener.VectorTo(at).LengthSquared();
    return d2 <= description.maximumDistance * description.maximumDistance;
}

std::uint32_t SoundManager::CheckAudible(const SoundPlayRequest& request, const SoundDescription& description) const
{
    // The result is 0 when the sound may play, otherwise the reason it may not. PlaySound singles
    // out 3, which lets even a one-shot wait, so a play filter that returns 3 gets the same
    // treatment.
    if (soundDisabled || focusSilenced) return 1;
    if (SoundCategory* category = m_device ? m_device->GetCategory(request.voice.category) : nullptr) {
        if (std::fabs(category->GetVolume()) <= 0.0002f) return 2;
        // A request not yet queued is turned away even when the category is empty. PlaySound then
        // marks it queued and parks it, and Reevaluate starts such requests in their order.
        if ((category->GetFlags() & SoundCategory::kOneAtATime) != 0 &&
            (!request.queued || category->GetVoiceCount() > 0))
            return 3;
    }
    if (m_playFilter != nullptr)
        if (const std::uint32_t reason = m_playFilter(request)) return reason;
    // Positions mean something only after a step that was given a listener; without a world this
    // test is skipped.
    if (m_haveWorld && !IsAudibleFrom(request, description)) return 4;
    return 0;
}

bool SoundManager::PlaySound(const SoundPlayRequest& in, std::uint32_t& handle)
{
    constexpr std::size_t kMaxVoices = 250;
    // The test comes before a voice is added, so the list can reach 251 entries before requests
    // are refused.
    if (!m_device || m_active.size() > kMaxVoices) return false;
    // An exclusive sound that is already playing counts as success, but no new handle is written.
    // The caller must have set its handle variable beforehand.
    if (m_exclusive.count(in.description) != 0) return true;
    const DID first = DataTypeRegistry::GetBaseDID(kSoundDescriptionType);
    const DID last = DataTypeRegistry::GetLastDID(kSoundDescriptionType);
    if (in.description < first || in.description > last || in.description == InvalidDID) return false;

    SoundPlayRequest request = in;
    // The request may outlive this call in m_pending or m_loads, so it needs its own reference to
    // the emitter. A retried request already holds one and adds none.
    if (request.voice.emitter != request.emitterHold.Get()) {
        if (request.voice.emitter != nullptr) request.voice.emitter->AddRef();
        request.emitterHold = CountedRef<SoundEmitter>(request.voice.emitter);
    }
    // A request that returns from loading or waiting keeps its number, so the handle the caller
    // was given stays good.
    if (request.handle == 0) request.handle = m_nextHandle++;
    // A positive result from the callback replaces the category in the request; the default is
    // used only if the category is still 0 after that.
    if (m_categoryCallback != nullptr && request.voice.emitter != nullptr)
        if (const std::int32_t owned = m_categoryCallback(*request.voice.emitter); owned > 0)
            request.voice.category = static_cast<std::uint32_t>(owned);
    if (request.voice.category == 0) request.voice.category = m_defaultCategory;

    SoundBuffer* cached = nullptr;
    auto entry = m_buffers.find(request.description);
    if (entry != m_buffers.end()) {
        if (entry->second == nullptr) return false;
        // A streamed buffer belongs to its one voice.
        if (!entry->second->IsStreamed()) {
            cached = entry->second;
            if (cached->GetDescription() == nullptr || cached->GetData() == nullptr) return false;
            // SoundObjectRef takes over a reference and adds none, so one is added for it first.
            // The same goes for the data below.
            cached->GetDescription()->AddRef();
            request.descriptionObject = SoundObjectRef(cached->GetDescription());
            cached->GetData()->AddRef();
            request.dataObject = SoundObjectRef(cached->GetData());
        }
    }
    // What the cache does not hold yet is asked for; the request goes on when it arrives.
    const auto waitFor = [&](const DataID& id) {
        StartLoad({id}, request);
        handle = request.handle;
        return true;
    };
    if (!request.descriptionObject) {
        request.descriptionObject = SoundObjectRef(m_objects->FindDescription(request.description));
        if (!request.descriptionObject) return waitFor(DataID(request.description, kSoundDescriptionType));
    }
    const SoundDescription& desc = *request.GetDescription();
    // A retried request passes through here again, so a one-shot that has waited can still be
    // refused for want of budget.
    if (!HasBudgetFor(request, desc)) return false;
    const std::uint32_t reason = CheckAudible(request, desc);
    if (reason != 0) {
        // Loops wait for any reason, because they may become audible later. A one-shot is dropped
        // unless it is only waiting for its turn.
        if (!desc.IsLooping() && reason != 3) return false;
        // A waiting request does not keep the sample bytes in memory. They are looked up again, or
        // loaded again, when it is retried.
        request.dataObject.Reset();
        if (reason == 3) request.queued = true;
        m_pending.insert(request.handle, request);
        handle = request.handle;
        return true;
    }
    // The data is asked for only after the checks above, so a sound that cannot be heard now does
    // not cause a load of its samples from here.
    if (!request.dataObject) {
        request.dataObject = SoundObjectRef(m_objects->FindData(desc.soundData));
        if (!request.dataObject) return waitFor(DataID(desc.soundData, kSoundDataType));
    }
    CreateVoiceFor(request, cached);
    handle = request.handle;
    return true;
}

void SoundManager::CreateVoiceFor(SoundPlayRequest& request, SoundBuffer* cached)
{
    auto* device = dynamic_cast<OpenALDevice*>(m_device.get());
    SoundVoice* voice = nullptr;
    if (cached != nullptr) {
        voice = cached->CreateVoice(request.voice, request.handle);
    } else if (device != nullptr) {
        // This reference lasts only to the end of the block. After that the voice keeps the buffer
        // alive; if no voice could be made, the buffer is destroyed here and takes itself out of
        // m_buffers.
        SoundBufferRef buffer = device->CreateBuffer(request.GetData());
        if (buffer) {
            buffer->SetDescription(request.GetDescription());
            // The map keeps a plain pointer without a count. An existing entry is left alone, as
            // happens when the same streamed sound plays twice.
            if (m_buffers.count(request.description) == 0) m_buffers[request.description] = buffer.get();
            voice = buffer->CreateVoice(request.voice, request.handle);
        }
    }
    // A voice that cannot be made still leaves the handle, which reports done at once.
    if (voice == nullptr) return;
    ++m_voicesStarted;
    if (voice->IsLooping()) ++m_loopingVoicesStarted;
    // The list takes over the reference the voice was created with; Reap or ForgetDescription
    // gives it back.
    m_active.push_back(voice);
    // The time of the last re-evaluation serves as the moment the sound was last audible. If none
    // has run yet it is negative, and Reevaluate then starts the clock itself.
    m_playing.insert(request.handle, Playing{voice, request, m_lastReevaluation});
    if (m_haveWorld) voice->UpdateFromListener(m_listener, m_cells);
    if (voice->IsExclusive()) m_exclusive.insert(request.description);
}

void SoundManager::StartLoad(std::vector<DataID> ids, const SoundPlayRequest& request)
{
    const std::uint32_t id = m_objects->RequestLoad(ids, this, m_loads.size());
    // Nothing can be loaded: the handle reports done at once.
    if (id == 0) return;
    m_loads.emplace(id, SoundLoadRequest{std::move(ids), request, false});
}

void SoundManager::OnDone(GroupHandle handle, std::uint32_t combinedState, std::uintptr_t)
{
    OnLoadComplete(handle, combinedState);
}

void SoundManager::OnLoadComplete(std::uint32_t loadId, std::uint32_t status)
{
    auto it = m_loads.find(loadId);
    if (it == m_loads.end()) return;
    // Taken out of the map before the request goes on, because PlaySound may start another load
    // and add to m_loads.
    SoundLoadRequest load = std::move(it->second);
    m_loads.erase(it);
    if (status == LoadRequest::kLoaded && !load.cancelled) {
        for (const DataID& id : load.ids) {
            if (id.dataType == kSoundDescriptionType)
                load.request.descriptionObject = SoundObjectRef(m_objects->TakeLoadedDescription(id.did));
            else if (id.dataType == kSoundDataType)
                load.request.dataObject = SoundObjectRef(m_objects->TakeLoadedData(id.did));
        }
        std::uint32_t ignored = 0;
        // The request enters PlaySound from the top with what has arrived. If only the description
        // was loaded, this can lead to a second load for the data under the same handle.
        if (load.request.descriptionObject) PlaySound(load.request, ignored);
    } else if (!load.cancelled) {
        ++m_failedLoads;
        LogPrintfChannel(kLogLevelWarning, kLogChannelDefault,
                         "SoundManager: sound object 0x%08X (data type %u) could not be loaded (state %u)\n",
                         load.ids.empty() ? 0u : load.ids.front().did, load.ids.empty() ? 0u : load.ids.front().dataType,
                         status);
    }
    // Released last, after the objects have been taken out. Failed and cancelled loads come
    // through here too, so their groups are given back as well.
    m_objects->ReleaseLoad(loadId);
}

bool SoundManager::CancelLoad(std::uint32_t handle)
{
    // The entry is marked, not removed, so that OnLoadComplete still finds it and releases the
    // group. The result is true even if no load has this handle.
    for (auto& [id, load] : m_loads)
        if (load.request.handle == handle) load.cancelled = true;
    return true;
}

bool SoundManager::IsLoading(std::uint32_t handle) const
{
    for (const auto& [id, load] : m_loads)
        if (load.request.handle == handle && !load.cancelled) return true;
    return false;
}

SoundVoice* SoundManager::GetVoice(std::uint32_t handle) const
{
    auto it = m_playing.items.find(handle);
    return it != m_playing.items.end() ? it->second.voice : nullptr;
}

bool SoundManager::IsDone(std::uint32_t handle) const
{
    // A handle found in none of the three places is done, so this also holds for one whose load or
    // voice could not be made. A stopped voice counts as playing until Reap removes it.
    return handle == 0 || (m_playing.count(handle) == 0 && m_pending.count(handle) == 0 && !IsLoading(handle));
}

bool SoundManager::Stop(std::uint32_t handle, float fade)
{
    if (SoundVoice* voice = GetVoice(handle)) {
        voice->Stop(fade);
        return true;
    }
    if (m_pending.count(handle) != 0) {
        m_pending.erase(handle);
        return true;
    }
    return CancelLoad(handle);
}

void SoundManager::RemoveVoice(SoundVoice* voice)
{
    auto it = std::find(m_active.begin(), m_active.end(), voice);
    // The last entry fills the gap, which is quick but changes the order; Step sorts the list
    // again before it relies on it.
    if (it != m_active.end()) {
        *it = m_active.back();
        m_active.pop_back();
    }
    auto playing = m_playing.items.find(voice->GetHandle());
    if (playing != m_playing.items.end()) {
        // Must come before the erase, since the description is read from the entry being removed.
        // The reference to the voice is not touched; the caller releases it afterwards.
        if (voice->IsExclusive()) m_exclusive.erase(playing->second.request.description);
        m_playing.erase(voice->GetHandle());
    }
}

void SoundManager::Reap(bool all)
{
    for (SoundVoice* voice : std::vector<SoundVoice*>(m_active)) {
        if (!all && !voice->IsStopped()) continue;
        auto playing = m_playing.items.find(voice->GetHandle());
        SoundPlayRequest request;
        const bool known = playing != m_playing.items.end();
        if (known) {
            // Copied now, because RemoveVoice erases the entry it comes from. The data reference
            // is dropped as for any other waiting request.
            request = playing->second.request;
            request.dataObject.Reset();
        }
        if (all) voice->Stop(0.0f);
        // A loop that was virtualised did not end but only lost its voice, so its request goes
        // back to m_pending under the same handle. This is read before Release, which may destroy
        // the voice.
        const bool repend = !all && voice->IsVirtualised() && known;
        RemoveVoice(voice);
        voice->Release();
        if (repend) m_pending.insert(request.handle, request);
    }
}

bool SoundManager::MatchesKind(const SoundDescription* description, std::uint32_t mask) const
{
    // A sound without a description counts as not positional.
    const bool positional =
        description != nullptr &&
        (description->flags & (SoundDescription::kFlag3D | SoundDescription::kFlagDistanceOnly)) != 0;
    // Bits 0x4 and 0x8 take precedence over 0x1 and 0x2. A mask of 3 matches both kinds of sound,
    // 8 only positional ones, and 9 also only those, because its 0x1 is then ignored.
    if ((mask & 0xC) != 0) return positional ? (mask & 0x8) != 0 : (mask & 0x4) != 0;
    return positional ? (mask & 0x2) != 0 : (mask & 0x1) != 0;
}

std::uint32_t SoundManager::StopByKind(std::uint32_t mask)
{
    std::uint32_t count = 0;
    for (SoundVoice* voice : std::vector<SoundVoice*>(m_active)) {
        if (!MatchesKind(voice->GetBuffer() ? voice->GetBuffer()->GetDescription() : nullptr, mask)) continue;
        // The voice stays in m_active until the next Reap, so a second call before that counts it
        // again.
        voice->Stop(0.0f);
        ++count;
    }
    for (std::uint32_t h : std::vector<std::uint32_t>(m_pending.order)) {
        if (!MatchesKind(m_pending.items.at(h).GetDescription(), mask)) continue;
        m_pending.erase(h);
        ++count;
    }
    return count;
}

std::uint32_t SoundManager::StopEntitySounds(std::uint64_t entity)
{
    const auto isEntity = [entity](const SoundPlayRequest& request) {
        return request.voice.emitter != nullptr && request.voice.emitter->GetInstanceID() == entity;
    };
    std::uint32_t count = 0;
    for (std::uint32_t h : std::vector<std::uint32_t>(m_playing.order)) {
        const Playing& playing = m_playing.items.at(h);
        if (!isEntity(playing.request)) continue;
        // One-shots of the entity are counted but play to their end; only loops are cut off here.
        ++count;
        if (playing.voice->IsLooping()) playing.voice->Stop(0.0f);
    }
    for (std::uint32_t h : std::vector<std::uint32_t>(m_pending.order))
        if (isEntity(m_pending.items.at(h))) m_pending.erase(h);
    for (auto& [id, load] : m_loads)
        if (!load.cancelled && isEntity(load.request)) {
            // Loads already cancelled are passed over and so are not counted twice.
            load.cancelled = true;
            ++count;
        }
    return count;
}

void SoundManager::SetMuted(bool on)
{
    if (m_device) m_device->SetMuted(on);
}

void SoundManager::SubscribeFinished(std::uint32_t handle, SoundFinishedListener* listener)
{
    if (m_device) m_device->SubscribeFinished(handle, listener);
}

void SoundManager::UnsubscribeFinished(std::uint32_t handle, SoundFinishedListener* listener)
{
    if (m_device) m_device->UnsubscribeFinished(handle, listener);
}

bool SoundManager::HasDevice() const
{
    return m_device && m_device->IsUsable();
}

int SoundManager::GetDeviceCount() const
{
    const std::size_t count = m_device ? m_device->GetDeviceNames().size() : 0;
    // At least one is reported, in line with the single entry "none" that RegisterOptions offers
    // when there is no device.
    return count == 0 ? 1 : static_cast<int>(count);
}

bool StopSound(std::uint32_t handle, float fade)
{
    SoundManager* manager = SoundManager::Get();
    return manager != nullptr && manager->Stop(handle, fade);
}

bool SetSoundVolume(std::uint32_t handle, float volume)
{
    SoundManager* manager = SoundManager::Get();
    SoundVoice* voice = manager != nullptr ? manager->GetVoice(handle) : nullptr;
    return voice != nullptr && voice->SetVolume(volume);
}

bool IsSoundDone(std::uint32_t handle)
{
    SoundManager* manager = SoundManager::Get();
    // Without a manager nothing can be playing, so a caller that waits for the end is not held up.
    return manager == nullptr || manager->IsDone(handle);
}

void SoundManager::Update(double now)
{
    const float still[3] = {0.0f, 0.0f, 0.0f};
    // With no world given, positions are left out of the audibility checks and voices are judged
    // without distance or cells.
    Step(now, Position(), ActiveCellSet(), still, false);
}

void SoundManager::Update(double now, const Position& listener, const ActiveCellSet& cells, const float velocity[3])
{
    Step(now, listener, cells, velocity, true);
}

void SoundManager::StepFocus()
{
    // With no query installed the program counts as being in focus.
    const bool inFocus = m_focusQuery == nullptr || m_focusQuery();
    if (focusBehavior == 0) {
        if (!inFocus && !focusSilenced) {
            // focusSilenced records that the lost focus switched the device off, so its return
            // undoes just that and a sound the user disabled stays off.
            m_device->SetEnabled(false);
            focusSilenced = true;
        } else if (inFocus && focusSilenced) {
            focusSilenced = false;
            if (!soundDisabled) m_device->SetEnabled(true);
        }
        return;
    }
    // Another behaviour chosen while out of focus must not leave the device switched off.
    if (focusSilenced) {
        focusSilenced = false;
        if (!soundDisabled) m_device->SetEnabled(true);
    }
    if (focusBehavior == 1) {
        if (!inFocus && !m_device->IsMuted())
            m_device->SetMuted(true);
        else if (inFocus && m_device->IsMuted())
            m_device->SetMuted(false);
    }
}

void SoundManager::Reevaluate(double now)
{
    m_lastReevaluation = now;
    ++m_reevaluations;
    // Requests to retry are gathered first and played after the loop, because PlaySound may put
    // one back into m_pending under its old handle.
    std::vector<SoundPlayRequest> retry;
    bool queuedTaken = false;
    for (std::uint32_t h : std::vector<std::uint32_t>(m_pending.order)) {
        const SoundPlayRequest& request = m_pending.items.at(h);
        // At most one queued request leaves per pass. The check counts voices already made, so two
        // requests for the same empty category would both pass it.
        if (request.queued && queuedTaken) continue;
        const SoundDescription* description = request.GetDescription();
        if (description == nullptr || CheckAudible(request, *description) != 0) continue;
        if (request.queued) queuedTaken = true;
        retry.push_back(request);
        m_pending.erase(h);
    }
    for (const SoundPlayRequest& request : retry) {
        std::uint32_t ignored = 0;
        PlaySound(request, ignored);
    }
    for (std::uint32_t h : std::vector<std::uint32_t>(m_playing.order)) {
        auto it = m_playing.items.find(h);
        if (it == m_playing.items.end()) continue;
        Playing& playing = it->second;
        SoundVoice* voice = playing.voice;
        bool available = true;
        std::uint64_t emitterId = 0;
        if (SoundEmitter* emitter = voice->GetEmitter()) {
            Position at;
            emitter->GetPosition(at, available);
            emitterId = emitter->GetInstanceID();
        }
        if (available) {
            SoundCategory* category = m_device->GetCategory(voice->GetCategory());
            const bool silent = soundDisabled || focusSilenced || voice->GetGain() <= 0.0002f ||
                                (category != nullptr && category->GetVolume() <= 0.0002f);
            // Each audible pass renews the mark. A sound last heard at 100 and still silent at
            // 110.5 has passed the limit of 10: a loop is virtualised, so that Reap returns it to
            // the waiting requests, and a one-shot is stopped.
            if (!silent || playing.lastAudible < 0.0) {
                playing.lastAudible = now;
            } else if (now - playing.lastAudible > 10.0) {
                if (voice->IsLooping())
                    voice->Virtualise();
                else
                    voice->Stop(0.0f);
            }
        } else if (voice->IsLooping() && (emitterId >> 56) != 2) {
            // A loop whose emitter has no position now may come back, so it is parked. Ids with 2
            // in their top byte are excepted: they fall to the next test, like one-shots, and stop
            // unless the request asks to be kept.
            voice->Virtualise();
        } else if (!playing.request.voice.keepWhenEmitterLost) {
            voice->Stop(0.0f);
        }
    }
}

void SoundManager::EnforceBudget(bool startPass)
{
    std::uint32_t admitted = 0;
    std::uint32_t oneShots = 0;
    for (SoundVoice* voice : m_active) {
        const bool counts = voice->CountsInBudget();
        // The list must be sorted, since places go out from the front. With two places and three
        // counted voices the third is refused. A sort key of 250 or more is refused even with
        // places free, and voices outside the budget take none.
        const bool admit = voice->GetSortKey() < 250.0f && (!counts || admitted < maxPlayingSounds);
        if (admit) {
            if (startPass) {
                // While new sounds are held, voices already active carry on. One that has not
                // started is kept inaudible if it loops or its category can be paused; otherwise
                // it is stopped.
                if (!m_holdNewSounds || voice->IsActive()) {
                    if (!voice->IsActive()) voice->Start();
                    voice->SetAudible(true);
                } else {
                    SoundCategory* category = m_device->GetCategory(voice->GetCategory());
                    if (voice->IsLooping() ||
                        (category != nullptr && (category->GetFlags() & SoundCategory::kPausable) != 0))
                        voice->SetAudible(false);
                    else
                        voice->Stop(0.0f);
                }
            }
            if (counts) {
                ++admitted;
                // Only one-shots go into the figure that HasBudgetFor reads, although admitted
                // loops take up places in this pass.
                if (!voice->IsLooping()) ++oneShots;
            }
        } else if (!startPass) {
            if (voice->IsLooping())
                voice->SetAudible(false);
            else
                voice->Stop(0.0f);
        }
    }
    m_budgetCount = oneShots;
}

void SoundManager::Step(double now, const Position& listener, const ActiveCellSet& cells, const float velocity[3],
                        bool haveWorld)
{
    if (!m_device) return;
    m_haveWorld = haveWorld;
    // Focus and reaping come before the return for silence; otherwise a device switched off by
    // lost focus would never be switched on again and stopped voices would pile up.
    StepFocus();
    Reap(false);
    if (soundDisabled || focusSilenced) return;
    m_device->Update();
    m_device->SetListener(velocity);
    m_cells = cells;
    const bool moved =
        std::fabs(velocity[0]) > 0.0002f || std::fabs(velocity[1]) > 0.0002f || std::fabs(velocity[2]) > 0.0002f;
    const bool validityChanged = listener.IsValid() != m_listener.IsValid();
    // Voices get the current listener at each step, while m_listener changes only together with a
    // re-evaluation and so can be older.
    for (SoundVoice* voice : m_active)
        voice->UpdateFromListener(listener, cells);
    // Waiting requests are checked again at once when the listener moves or its position becomes
    // valid or invalid, and otherwise when more than 1.0 has passed since the last check.
    if (validityChanged || moved || m_lastReevaluation < 0.0 || now - m_lastReevaluation > 1.0) {
        m_listener = listener;
        Reevaluate(now);
    }
    // The budget passes are skipped with no voices, so the count has to be cleared here or
    // HasBudgetFor would go on refusing one-shots.
    if (m_active.empty()) {
        m_budgetCount = 0;
        return;
    }
    // Lower keys come first and win the places. The sort is stable, so voices with equal keys do
    // not swap places from one step to the next.
    std::stable_sort(m_active.begin(), m_active.end(),
                     [](const SoundVoice* a, const SoundVoice* b) { return a->GetSortKey() < b->GetSortKey(); });
    // A solo voice takes over only when it sorts to the front. The others become inaudible but are
    // not stopped, so they can be heard again once it is gone.
    if (m_active.front()->IsSolo()) {
        for (std::size_t i = 1; i < m_active.size(); ++i)
            m_active[i]->SetAudible(false);
        m_soloActive = true;
        if (!m_active.front()->IsActive()) m_active.front()->Start();
        m_active.front()->SetAudible(true);
        return;
    }
    m_soloActive = false;
    // The first pass stops or silences the voices that get no place, and only then does the second
    // start the admitted ones.
    EnforceBudget(false);
    EnforceBudget(true);
}

} // namespace sound
