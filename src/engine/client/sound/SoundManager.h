// The process's sound manager: owns the sound device, the sound options (console variables
// bound to its fields) and the category volumes, and runs the per-frame sound update.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/console/ConsoleEntry.h"
#include "core/string/RefString.h"
#include "engine/client/sound/Reverb.h"
#include "engine/client/sound/SoundData.h"
#include "engine/client/sound/SoundEmitter.h"
#include "engine/client/sound/SoundVoice.h"
#include "engine/shared/database/DBCache.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/position/Position.h"

namespace sound {

class SoundBuffer;
class SoundDevice;
class SoundFinishedListener;

// One reference on a counted object, copied (and counted) with whatever holds it.
template <class T> class CountedRef {
public:
    CountedRef() = default;
    // Takes over the caller's reference.
    explicit CountedRef(T* adopted) noexcept : m_object(adopted) {}
    CountedRef(const CountedRef& other) noexcept : m_object(other.m_object)
    {
        if (m_object != nullptr) m_object->AddRef();
    }
    CountedRef(CountedRef&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    CountedRef& operator=(CountedRef other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~CountedRef()
    {
        if (m_object != nullptr) m_object->Release();
    }
    T* Get() const noexcept { return m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }
    void Reset() noexcept { CountedRef().Swap(*this); }
    void Swap(CountedRef& other) noexcept { std::swap(m_object, other.m_object); }

private:
    T* m_object = nullptr;
};
using SoundObjectRef = CountedRef<DBObject>;

// What a caller asks to play. The handle is given by the manager when it is 0; a retried
// request keeps its first handle. The manager fills the two objects as it finds them, and
// every copy it keeps holds the emitter.
struct SoundPlayRequest {
    DID description = InvalidDID;
    VoiceRequest voice;
    std::uint32_t handle = 0;
    bool queued = false;
    SoundObjectRef descriptionObject;
    SoundObjectRef dataObject;
    CountedRef<SoundEmitter> emitterHold;

    SoundDescription* GetDescription() const noexcept
    {
        return static_cast<SoundDescription*>(descriptionObject.Get());
    }
    SoundData* GetData() const noexcept { return static_cast<SoundData*>(dataObject.Get()); }
};

// A play request waiting for its database objects.
struct SoundLoadRequest {
    std::vector<DataID> ids;
    SoundPlayRequest request;
    bool cancelled = false;
};

// Where the manager takes sound descriptions and sound data from (the database cache in the
// program): objects already loaded come back at once with one reference for the caller, null
// when not there; the others are asked for and arrive later, through the listener's OnDone
// under the load id RequestLoad returned (never from within RequestLoad).
class SoundObjectSource {
public:
    virtual SoundDescription* FindDescription(DID id) = 0;
    virtual SoundData* FindData(DID id) = 0;
    // 0 when nothing can be loaded.
    virtual std::uint32_t RequestLoad(const std::vector<DataID>& ids, LoadGroupListener* listener,
                                      std::uintptr_t waitingLoads) = 0;
    virtual void ReleaseLoad(std::uint32_t loadId) = 0;
    // An object of a load that has completed (a reference for the caller), or null. A store may
    // bring a load's objects in without filing them among its cached ones; by default the
    // cached one.
    virtual SoundDescription* TakeLoadedDescription(DID id) { return FindDescription(id); }
    virtual SoundData* TakeLoadedData(DID id) { return FindData(id); }

    // The database cache's objects and loads.
    static SoundObjectSource& Database();

protected:
    ~SoundObjectSource() = default;
};

// Whether the client's window has the focus (active and not minimised).
using SoundFocusQuery = bool (*)();

// A game-layer veto: 0 allows the sound, anything else is the refusal reason.
using SoundPlayFilter = std::uint32_t (*)(const SoundPlayRequest& request);

// The game layer's category for a sound by the entity its emitter belongs to: a positive answer
// is the category the sound plays in, 0 leaves the request's own.
using SoundCategoryCallback = std::int32_t (*)(const SoundEmitter& source);

// The sound-category enumeration (GetMappedDBObject 186, 7, 77): values and names in the
// enumeration's order; false when it cannot be loaded.
bool LoadSoundCategories(std::vector<std::uint32_t>& values, std::vector<RefString>& names);

// The calls through the process's manager that every user may make, with or without one.
// False only without a manager.
bool StopSound(std::uint32_t handle, float fade);
// The voice's volume when the handle is playing.
bool SetSoundVolume(std::uint32_t handle, float volume);
// True without a manager.
bool IsSoundDone(std::uint32_t handle);

// Database loads come back through the load listener's OnDone.
class SoundManager final : public LoadGroupListener {
public:
    static constexpr std::uint32_t kMinPlayingSounds = 16;

    SoundManager();
    ~SoundManager() override;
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

    // The per-frame step without a world: no listener position, no active cells.
    void Update(double now);
    // The per-frame step: reaps finished voices, steps the device, re-evaluates pending and
    // playing sounds once a second (or when the listener changes), then sorts the voices and
    // keeps the audible ones within the budget.
    void Update(double now, const Position& listener, const ActiveCellSet& cells, const float velocity[3]);

    // The play path; false when the request is refused. An exclusive description already
    // playing gives true without a handle.
    bool PlaySound(const SoundPlayRequest& request, std::uint32_t& handle);
    SoundVoice* GetVoice(std::uint32_t handle) const;
    bool IsDone(std::uint32_t handle) const;
    bool IsPending(std::uint32_t handle) const { return m_pending.count(handle) != 0; }
    // Waiting for its objects (and not cancelled).
    bool IsLoading(std::uint32_t handle) const;
    std::size_t GetLoadCount() const noexcept { return m_loads.size(); }
    bool Stop(std::uint32_t handle, float fade);
    // Marks the load that waits for this handle as cancelled: its request will not play.
    bool CancelLoad(std::uint32_t handle);
    // A database load finished: its request plays now unless the load failed or was
    // cancelled. The load goes either way.
    void OnLoadComplete(std::uint32_t loadId, std::uint32_t status);
    void OnDone(GroupHandle handle, std::uint32_t combinedState, std::uintptr_t cookie) override;
    std::size_t GetActiveVoiceCount() const noexcept { return m_active.size(); }
    std::size_t GetPendingCount() const noexcept { return m_pending.size(); }
    std::uint32_t GetBudgetCount() const noexcept { return m_budgetCount; }
    bool IsExclusivePlaying(DID description) const { return m_exclusive.count(description) != 0; }
    bool IsSoloActive() const noexcept { return m_soloActive; }
    void SetHoldNewSounds(bool on) noexcept { m_holdNewSounds = on; }
    bool IsHoldingNewSounds() const noexcept { return m_holdNewSounds; }
    void SetPlayFilter(SoundPlayFilter filter) noexcept { m_playFilter = filter; }
    // Null removes it.
    void SetCategoryCallback(SoundCategoryCallback callback) noexcept { m_categoryCallback = callback; }
    SoundCategoryCallback GetCategoryCallback() const noexcept { return m_categoryCallback; }
    // Null goes back to the database cache.
    void SetObjectSource(SoundObjectSource* source) noexcept
    {
        m_objects = source != nullptr ? source : &SoundObjectSource::Database();
    }
    // Without a query the window counts as in focus.
    void SetFocusQuery(SoundFocusQuery query) noexcept { m_focusQuery = query; }
    bool HasFocusQuery() const noexcept { return m_focusQuery != nullptr; }
    void SetDefaultCategory(std::uint32_t category) noexcept { m_defaultCategory = category; }
    std::uint32_t GetDefaultCategory() const noexcept { return m_defaultCategory; }
    // The audibility reason code of a request (0 audible).
    std::uint32_t CheckAudible(const SoundPlayRequest& request, const SoundDescription& description) const;
    // The buffer cached for a description, or null.
    SoundBuffer* GetCachedBuffer(DID description) const;
    // A buffer is going: its cache entry goes with it.
    void ForgetBuffer(SoundBuffer* buffer);
    std::uint64_t GetReevaluationCount() const noexcept { return m_reevaluations; }
    // Voices made for requests (those that loop among them) and loads whose objects never came.
    std::uint64_t GetVoicesStarted() const noexcept { return m_voicesStarted; }
    std::uint64_t GetLoopingVoicesStarted() const noexcept { return m_loopingVoicesStarted; }
    std::uint64_t GetFailedLoads() const noexcept { return m_failedLoads; }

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
    // Reverb environments: the one of highest priority applies (ties to the newest); with
    // none, preset 0 at gain 0 (attached but silent).
    std::uint32_t AddEnvironment(const SoundEnvironment& environment);
    // True when it existed.
    bool RemoveEnvironment(std::uint32_t id);
    const SoundEnvironment& GetEnvironment() const noexcept { return m_environment; }
    std::size_t GetEnvironmentCount() const noexcept { return m_environments.size(); }
    // Stops the playing sounds and drops the pending ones whose descriptions match the mask;
    // how many.
    std::uint32_t StopByKind(std::uint32_t mask);
    // The entity's sounds: its playing voices are counted and the looping ones stopped (its
    // one-shots play to their end); its pending requests are dropped. How many were counted.
    std::uint32_t StopEntitySounds(std::uint64_t entity);

    // Forwarders to the device; without one nothing happens.
    void SetMuted(bool on);
    void SubscribeFinished(std::uint32_t handle, SoundFinishedListener* listener);
    void UnsubscribeFinished(std::uint32_t handle, SoundFinishedListener* listener);
    // A device exists and reports itself usable.
    bool HasDevice() const;
    // The output devices the device lists; 1 when it lists none or there is no device.
    int GetDeviceCount() const;

    // Option fields (bound to the "Sound.*" variables).
    float masterVolume = 1.0f;
    std::uint32_t deviceIndex = 0;
    std::uint32_t provider = 1;
    std::uint32_t maxPlayingSounds = 32;
    bool eaxEnabled = false;
    bool soundDisabled = false;
    bool musicDisabled = false;
    bool persistentSound = false;
    std::uint32_t focusBehavior = 2;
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

    struct Playing {
        SoundVoice* voice;
        SoundPlayRequest request;
        double lastAudible;
    };
    // An insertion-ordered map of handles.
    template <class T> struct OrderedMap {
        std::vector<std::uint32_t> order;
        std::unordered_map<std::uint32_t, T> items;
        std::size_t count(std::uint32_t h) const { return items.count(h); }
        void insert(std::uint32_t h, T value)
        {
            if (items.emplace(h, std::move(value)).second) order.push_back(h);
        }
        void erase(std::uint32_t h)
        {
            if (items.erase(h) != 0) order.erase(std::find(order.begin(), order.end(), h));
        }
        std::size_t size() const { return items.size(); }
    };

    bool HasBudgetFor(const SoundPlayRequest& request, const SoundDescription& description) const;
    bool IsAudibleFrom(const SoundPlayRequest& request, const SoundDescription& description) const;
    void ReapplyEnvironment();
    bool ApplyEnvironment();
    void ClearEnvironment();
    void StepFocus();
    void StartLoad(std::vector<DataID> ids, const SoundPlayRequest& request);
    void CreateVoiceFor(SoundPlayRequest& request, SoundBuffer* cached);
    void Reap(bool all);
    void Step(double now, const Position& listener, const ActiveCellSet& cells, const float velocity[3],
              bool haveWorld);
    void Reevaluate(double now);
    void EnforceBudget(bool startPass);
    void RemoveVoice(SoundVoice* voice);
    bool MatchesKind(const SoundDescription* description, std::uint32_t mask) const;

    std::unique_ptr<SoundDevice> m_device;
    SoundObjectSource* m_objects = &SoundObjectSource::Database();
    SoundFocusQuery m_focusQuery = nullptr;
    std::unordered_map<std::uint32_t, SoundLoadRequest> m_loads;
    SoundPlayFilter m_playFilter = nullptr;
    SoundCategoryCallback m_categoryCallback = nullptr;
    std::unordered_map<DID, SoundBuffer*> m_buffers;
    OrderedMap<Playing> m_playing;
    OrderedMap<SoundPlayRequest> m_pending;
    std::unordered_set<DID> m_exclusive;
    std::vector<SoundVoice*> m_active;
    Position m_listener;
    ActiveCellSet m_cells;
    bool m_haveWorld = false;
    std::uint32_t m_defaultCategory = 0;
    std::uint32_t m_nextHandle = 1;
    std::uint32_t m_budgetCount = 0;
    bool m_holdNewSounds = false;
    bool m_soloActive = false;
    SoundEnvironment m_environment;
    std::unordered_map<std::uint32_t, SoundEnvironment> m_environments;
    std::uint32_t m_nextEnvironment = 1;
    // A deque: the console keeps the address of every volume it is bound to.
    std::deque<CategoryVolume> m_categories;
    std::vector<RefString> m_featureNames;
    std::unordered_set<DID> m_descriptions;
    ConsoleChangeCallback m_onChange = nullptr;
    bool m_optionsRegistered = false;
    double m_lastReevaluation = -1.0;
    std::uint64_t m_reevaluations = 0;
    std::uint64_t m_voicesStarted = 0;
    std::uint64_t m_loopingVoicesStarted = 0;
    std::uint64_t m_failedLoads = 0;
};

} // namespace sound
