// Entity watches, the object observer, property watches, value sets and counter takes of the
// game component.
#include <algorithm>

#include "core/perf/PerfCounter.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/interp/InterpScriptCall.h"

namespace {

// Marks an unused script slot. Its top bit is set, so it passes IsScriptFunctionId and
// AddPropertyWatch accepts watches that leave slots unused.
constexpr std::uint32_t kNoScript = 0xFFFFFFFFu;
constexpr std::uint32_t kPropertyValueClass = 39;

// Tests the top bit alone: 0x80000001 passes and 0x006B0001 does not.
bool IsScriptFunctionId(std::uint32_t id) noexcept
{
    return (id & 0x80000000u) != 0;
}

// The 64-bit id takes two stack slots, low half first: 0x0000000500000007 is pushed as 7, then 5.
// Scripts receiving it must read both.
void PushInstanceId(InterpCallContext* context, InstanceID id)
{
    *context->sp++ = InterpValue::Make(static_cast<std::uint32_t>(id), InterpTag::Int64);
    *context->sp++ = InterpValue::Make(static_cast<std::uint32_t>(id >> 32), InterpTag::Int64);
}

// If the object cannot be created the script still gets a null handle, so the number of arguments
// stays the same.
ScriptHandle WrapPropertyValue(const PropertyValue& value)
{
    ScriptObject* object = InterpCreateObject(kPropertyValueClass, &value);
    return object != nullptr ? ReferenceTable::Instance().Add(object) : kNullScriptHandle;
}

} // namespace

// Holds the watching entity's InstanceID, never a pointer: each notice looks it up again.
class GameComponent::EntityScriptWatcher final : public EntityLifecycleObserver {
public:
    explicit EntityScriptWatcher(InstanceID owner) : m_owner(owner) {}

    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr) return E_POINTER;
        if (iid == EntityLifecycleObserver::InterfaceId || iid == IID_Base) {
            *out = static_cast<EntityLifecycleObserver*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++m_refCount; }
    std::uint32_t Release() override
    {
        const std::uint32_t left = --m_refCount;
        if (left == 0) delete this;
        return left;
    }

    void OnEntityConstructed(WorldEntity* entity, std::int32_t constructionMode) override
    {
        if (constructionMode != 3 && entity != nullptr) Tell(0x006B0001, entity->instanceID);
    }
    void OnEntityDestroyed(WorldEntity* entity, std::int32_t reason) override
    {
        if (reason != 5 && entity != nullptr) Tell(0x006B0002, entity->instanceID);
    }
    void OnNotice1(InstanceID id) override { Tell(0x006B0003, id); }
    void OnNotice2(InstanceID id) override { Tell(0x006B0004, id); }
    void OnNotice3(InstanceID id) override { Tell(0x006B0005, id); }

private:
    // Private, so the watcher can only end through Release and cannot live on the stack or be
    // deleted directly by outside code.
    ~EntityScriptWatcher() = default;
    // A notice is dropped when the owner's id no longer leads to a game component, so a watcher
    // that outlives its entity does no harm to it.
    void Tell(std::uint32_t scriptId, InstanceID id)
    {
        if (GameComponent* component = FindGameComponent(GetEntityByInstanceID(m_owner)))
            component->RunScript(scriptId, [&](InterpCallContext* context) { PushInstanceId(context, id); });
    }

    InstanceID m_owner;
    // Starts with the creator's reference, which ReleaseEntityWatcher gives up.
    std::uint32_t m_refCount = 1;
};

// The object service's notices, forwarded to the owning entity's scripts.
class GameComponent::ObjectScriptObserver final : public ObjectNoticeObserver {
public:
    // Unlike EntityScriptWatcher this keeps a plain pointer to the component, so Detach has to be
    // called before the component goes away.
    explicit ObjectScriptObserver(GameComponent* owner) : m_owner(owner) {}
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr) return E_POINTER;
        if (iid == IID_Base) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++m_refCount; }
    std::uint32_t Release() override
    {
        const std::uint32_t left = --m_refCount;
        if (left == 0) delete this;
        return left;
    }
    // The observer list or a running broadcast may hold further references after the component
    // drops its own. Clearing the owner turns any later notice into a no-op.
    void Detach() noexcept { m_owner = nullptr; }
    void OnObjectNotice(std::uint32_t which, const void* a, const void* b) override
    {
        if (m_owner != nullptr) m_owner->OnObjectNotice(which, a, b);
    }

private:
    ~ObjectScriptObserver() = default;
    GameComponent* m_owner;
    std::uint32_t m_refCount = 1;
};

// --- Entity watches ------------------------------------------------------------------------

void GameComponent::WatchEntity(InstanceID id)
{
    // One watcher serves both the single-entity watches and the player-entities watch. The ids are
    // also kept in m_watchedEntities so that RestartEntityWatcher can register them again.
    WorldEntityFactory* factory = GetEntityFactory();
    if (!m_constructed || id == kInvalidEntityInstanceID || factory == nullptr) return;
    if (m_entityWatcher == nullptr) m_entityWatcher = new EntityScriptWatcher(OwnId());
    if (!m_watchedEntities) m_watchedEntities = std::make_unique<std::vector<InstanceID>>();
    // The list holds an id once, though a repeated call still reaches the factory's AddObserver.
    if (std::find(m_watchedEntities->begin(), m_watchedEntities->end(), id) == m_watchedEntities->end())
        m_watchedEntities->push_back(id);
    factory->AddObserver(m_entityWatcher, id);
}

// Passing kInvalidEntityInstanceID forgets the whole list of watched ids. The result is the
// factory's answer, not whether the id was in the list.
bool GameComponent::UnwatchEntity(InstanceID id)
{
    if (m_entityWatcher == nullptr) return false;
    if (id == kInvalidEntityInstanceID) {
        m_watchedEntities.reset();
    } else if (m_watchedEntities) {
        auto& ids = *m_watchedEntities;
        ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
        // A null pointer, not an empty vector, means that no single entity is watched; the tests
        // that decide on releasing or restarting the watcher look at the pointer alone.
        if (ids.empty()) m_watchedEntities.reset();
    }
    WorldEntityFactory* factory = GetEntityFactory();
    const bool result = factory != nullptr && factory->RemoveObserver(m_entityWatcher, id);
    // The watcher is shared, so it is released only once neither kind of watch needs it.
    if (!m_watchPlayerEntities && !m_watchedEntities) ReleaseEntityWatcher();
    return result;
}

void GameComponent::WatchPlayerEntities()
{
    WorldEntityFactory* factory = GetEntityFactory();
    if (!m_constructed || factory == nullptr) return;
    if (m_entityWatcher == nullptr) m_entityWatcher = new EntityScriptWatcher(OwnId());
    m_watchPlayerEntities = true;
    factory->AddPlayerEntitiesObserver(m_entityWatcher);
}

// Clears the flag even when the factory is absent, so a later RestartEntityWatcher does not bring
// the player watch back. The watcher itself survives while single entities are still watched.
bool GameComponent::StopWatchingPlayerEntities()
{
    if (m_entityWatcher == nullptr) return false;
    m_watchPlayerEntities = false;
    WorldEntityFactory* factory = GetEntityFactory();
    const bool result = factory != nullptr && factory->RemovePlayerEntitiesObserver(m_entityWatcher);
    if (!m_watchedEntities) ReleaseEntityWatcher();
    return result;
}

// Drops the watcher but leaves m_watchPlayerEntities and m_watchedEntities alone, because
// RestartEntityWatcher rebuilds the registrations from them. The factory is told first, while the
// component's reference still keeps the watcher alive.
void GameComponent::ReleaseEntityWatcher()
{
    if (m_entityWatcher == nullptr) return;
    if (WorldEntityFactory* factory = GetEntityFactory()) factory->RemoveObserverEverywhere(m_entityWatcher);
    m_entityWatcher->Release();
    m_entityWatcher = nullptr;
}

// A watcher copies the owner's id when it is constructed, so a new one is made to pick up the
// current OwnId. Without a factory the wishes stay recorded and a later call can still restore
// them.
void GameComponent::RestartEntityWatcher()
{
    if (!m_watchPlayerEntities && !m_watchedEntities) return;
    ReleaseEntityWatcher();
    WorldEntityFactory* factory = GetEntityFactory();
    if (factory == nullptr) return;
    m_entityWatcher = new EntityScriptWatcher(OwnId());
    if (m_watchPlayerEntities) factory->AddPlayerEntitiesObserver(m_entityWatcher);
    if (m_watchedEntities) {
        for (InstanceID id : *m_watchedEntities) factory->AddObserver(m_entityWatcher, id);
    }
}

// --- Object observer -----------------------------------------------------------------------

namespace {

// The observers the object service tells of its notices. The list keeps a reference on each;
// an observer removed during a notice is skipped for the rest of it.
std::vector<ObjectNoticeObserver*>& ObjectNoticeObservers()
{
    // Constructed on first use, so registration does not depend on the order in which static
    // objects are initialised.
    static std::vector<ObjectNoticeObserver*> observers;
    return observers;
}

} // namespace

// Null and already listed observers are refused, so the list holds one reference per observer and
// one Unregister call undoes the registration.
bool RegisterObjectNoticeObserver(ObjectNoticeObserver* observer)
{
    auto& observers = ObjectNoticeObservers();
    if (observer == nullptr || std::find(observers.begin(), observers.end(), observer) != observers.end()) return false;
    observer->AddRef();
    observers.push_back(observer);
    return true;
}

bool UnregisterObjectNoticeObserver(ObjectNoticeObserver* observer)
{
    auto& observers = ObjectNoticeObservers();
    const auto it = std::find(observers.begin(), observers.end(), observer);
    if (observer == nullptr || it == observers.end()) return false;
    // Erased before Release, which may delete the observer; the list must not be left holding a
    // dangling pointer.
    observers.erase(it);
    observer->Release();
    return true;
}

void BroadcastObjectNotice(std::uint32_t which, const void* a, const void* b)
{
    // Five notices exist, 0 to 4, matching the five entries of kScripts in
    // GameComponent::OnObjectNotice.
    if (which > 4) return;
    // A copy with a reference each: an observer may leave (or its component go) meanwhile.
    std::vector<ObjectNoticeObserver*> walk = ObjectNoticeObservers();
    // All references are taken before the first notice goes out, since that notice could already
    // release an observer further along.
    for (ObjectNoticeObserver* observer : walk) observer->AddRef();
    for (ObjectNoticeObserver* observer : walk) {
        // The live list is consulted afresh for each observer. One that registers during the
        // broadcast is not in the copy and first hears the next notice.
        const auto& now = ObjectNoticeObservers();
        if (std::find(now.begin(), now.end(), observer) != now.end()) observer->OnObjectNotice(which, a, b);
    }
    for (ObjectNoticeObserver* observer : walk) observer->Release();
}

std::size_t GetObjectNoticeObserverCount() noexcept
{
    return ObjectNoticeObservers().size();
}

void GameComponent::StartObjectObserver()
{
    // A second start is ignored while an observer exists. The observer is kept even when no
    // registration hook is set, so RegisterObjectObserverAgain can register it later.
    if (!m_constructed || m_objectObserver != nullptr) return;
    m_objectObserver = new ObjectScriptObserver(this);
    if (auto registerObserver = GameComponentServices::Get().registerObjectObserver)
        registerObserver(m_objectObserver);
}

// Hands the same observer to the hook again and does nothing before StartObjectObserver has run.
// With RegisterObjectNoticeObserver as the hook, an observer still in the list is not added twice.
void GameComponent::RegisterObjectObserverAgain()
{
    if (m_objectObserver == nullptr) return;
    if (auto registerObserver = GameComponentServices::Get().registerObjectObserver) registerObserver(m_objectObserver);
}

// Order matters: the observer is unregistered while the component's reference keeps it valid, then
// detached, and only then released. After Release the pointer may be dead, so Detach could not
// follow it.
void GameComponent::StopObjectObserver()
{
    if (m_objectObserver == nullptr) return;
    if (auto unregisterObserver = GameComponentServices::Get().unregisterObjectObserver)
        unregisterObserver(m_objectObserver);
    m_objectObserver->Detach();
    m_objectObserver->Release();
    m_objectObserver = nullptr;
}

void GameComponent::OnObjectNotice(std::uint32_t which, const void* a, const void* b)
{
    static constexpr std::uint32_t kScripts[] = {0x006B0008, 0x006B0009, 0x006B000A, 0x006B000B, 0x006B000C};
    if (which >= 5) return;
    RunScript(kScripts[which], [&](InterpCallContext* context) {
        auto wrap = [](std::uint32_t typeId, const void* value) {
            ScriptObject* object = value != nullptr ? InterpCreateObject(typeId, value) : nullptr;
            return object != nullptr ? ReferenceTable::Instance().Add(object) : kNullScriptHandle;
        };
        // Notice 0 passes two arguments, b and then a; the others pass a alone and ignore b. A
        // null value still fills its slot, with a null handle.
        if (which == 0) *context->sp++ = InterpValue::MakeHandle(wrap(44, b));
        *context->sp++ = InterpValue::MakeHandle(wrap(161, a));
    });
}

// --- Property watches ----------------------------------------------------------------------

bool GameComponent::WatchProperty(PropertyID id, std::uint32_t changedId, std::uint32_t flags)
{
    // With the added and removed slots unused, DeliverProperty runs changedId for additions,
    // changes and removals alike.
    return AddPropertyWatch(id, {kNoScript, changedId, kNoScript, 0}, flags);
}

bool GameComponent::WatchProperty(PropertyID id, std::uint32_t addedId, std::uint32_t changedId,
                                  std::uint32_t removedId, std::uint32_t flags)
{
    // The trailing 0 is the active mark; AddPropertyWatch sets it to 1 on the copy it stores.
    return AddPropertyWatch(id, {addedId, changedId, removedId, 0}, flags);
}

namespace {

// One shared script id is enough for a match, so a watch (A, B, C) and a watch with only B count
// as the same. kNoScript is exempt in the added and removed slots, otherwise any two watches with
// just a changed script would match.
bool SameWatch(const GameComponent::PropertyWatch& a, const GameComponent::PropertyWatch& b) noexcept
{
    return (a.addedId == b.addedId && a.addedId != kNoScript) || a.changedId == b.changedId ||
           (a.removedId == b.removedId && a.removedId != kNoScript);
}

} // namespace

// Refuses a watch that shares a script with an active one of the same property. Released entries
// awaiting the purge do not count, so a script may release a watch and add it again within one
// notification.
bool GameComponent::AddPropertyWatch(PropertyID id, const PropertyWatch& filter, std::uint32_t flags)
{
    if (id == 0 || !IsScriptFunctionId(filter.addedId) || !IsScriptFunctionId(filter.changedId) ||
        !IsScriptFunctionId(filter.removedId))
        return false;
    std::vector<PropertyWatch>& list = m_propertyWatches[id];
    for (const PropertyWatch& existing : list) {
        if (existing.active != 0 && SameWatch(existing, filter)) return false;
    }
    PropertyWatch added = filter;
    added.active = 1;
    list.push_back(added);
    if (!GameComponentServices::Get().addPropertyListener(GetEntity(), id, this, (flags & 1) != 0)) {
        std::uint32_t released = 0;
        // Undoes the insertion. No other active watch can share changedId, since the check above
        // refused that, so this key hits the new entry alone.
        ReleasePropertyWatches(id, {kNoScript, filter.changedId, kNoScript, 0}, false, &released);
        PurgePropertyWatches();
        return false;
    }
    return true;
}

// Only marks the matching watches inactive and queues the property for PurgePropertyWatches,
// because a running DeliverProperty may be indexing the list. Returns whether active watches
// remain. The count is added to *released, so the caller must pass a valid pointer and start it at
// 0.
bool GameComponent::ReleasePropertyWatches(PropertyID id, const PropertyWatch& key, bool all,
                                           std::uint32_t* released)
{
    const auto it = m_propertyWatches.find(id);
    if (it == m_propertyWatches.end()) return false;
    std::uint32_t remaining = 0;
    auto& list = it->second;
    for (std::size_t i = list.size(); i-- > 0;) {
        PropertyWatch& filter = list[i];
        if (filter.active == 0) continue;
        // One key can release several watches: (A, B, C) matches a watch added with A and another
        // removed with C. When all is set the key is ignored.
        if (all || SameWatch(filter, key)) {
            --filter.active;
            m_purgeList.push_back(id);
            ++*released;
        } else {
            ++remaining;
        }
    }
    return remaining != 0;
}

bool GameComponent::UnwatchProperty(PropertyID id, std::uint32_t changedId)
{
    return UnwatchProperty(id, kNoScript, changedId, kNoScript);
}

bool GameComponent::UnwatchProperty(PropertyID id, std::uint32_t addedId, std::uint32_t changedId,
                                    std::uint32_t removedId)
{
    if (id == 0 || m_propertyWatches.count(id) == 0) return false;
    std::uint32_t released = 0;
    const bool remaining = ReleasePropertyWatches(id, {addedId, changedId, removedId, 0}, false, &released);
    PurgePropertyWatches();
    // The property listener serves every watch of this property, so it must stay while an active
    // one is left.
    if (remaining) return true;
    return GameComponentServices::Get().removePropertyListener(GetEntity(), id, this);
}

// When no active watch was released the listener is not touched and the result is false.
bool GameComponent::UnwatchAllOfProperty(PropertyID id)
{
    if (id == 0) return false;
    std::uint32_t released = 0;
    ReleasePropertyWatches(id, {}, true, &released);
    PurgePropertyWatches();
    return released != 0 && GameComponentServices::Get().removePropertyListener(GetEntity(), id, this);
}

// The list may contain entries whose active is 0 until the next purge. The pointer refers to the
// stored list and must not be kept across a purge, which may erase it, while additions may move
// its elements.
const std::vector<GameComponent::PropertyWatch>* GameComponent::GetPropertyWatches(PropertyID id) const
{
    const auto it = m_propertyWatches.find(id);
    return it != m_propertyWatches.end() ? &it->second : nullptr;
}

// Waits until no notification of any property is running, which keeps the indices used by
// DeliverProperty valid. The outermost DeliverProperty calls it again at its end, so postponed
// work is picked up there.
void GameComponent::PurgePropertyWatches()
{
    if (m_purgeList.empty() || !m_notificationDepth.empty()) return;
    for (PropertyID id : m_purgeList) {
        const auto it = m_propertyWatches.find(id);
        // A property is queued once per released watch, so an earlier round may already have
        // erased its list.
        if (it == m_propertyWatches.end()) continue;
        auto& list = it->second;
        for (std::size_t i = 0; i < list.size();) {
            if (list[i].active == 0) {
                // Fills the gap with the last entry, so order is not kept. The index stays put
                // because the moved entry may be inactive too: with x and z released, [x, y, z]
                // becomes [z, y] and then [y].
                list[i] = list.back();
                list.pop_back();
            } else {
                ++i;
            }
        }
        if (list.empty()) m_propertyWatches.erase(it);
    }
    m_purgeList.clear();
}

// Kind is 0 for added, 1 for changed and 2 for removed; only a change supplies oldValue. Watches
// run from the newest position in the list to the first.
void GameComponent::DeliverProperty(int kind, const PropertyValue* oldValue, const PropertyValue& value)
{
    const PropertyID id = value.GetPropertyID();
    if (m_propertyWatches.count(id) == 0) return;
    std::uint32_t generation = 0;
    const auto depth = m_notificationDepth.find(id);
    if (depth != m_notificationDepth.end()) {
        // Despite the name, the stored number only counts up: each nested notification of the same
        // property raises it, and returning from one does not lower it. That lets the outer loop
        // notice that a newer value was delivered.
        generation = ++depth->second;
    } else {
        m_notificationDepth.emplace(id, 0);
    }
    // Index-based: callbacks may add filters (the list may move) but never remove them while
    // a notification runs.
    std::size_t index = m_propertyWatches[id].size();
    while (index-- > 0) {
        const auto list = m_propertyWatches.find(id);
        if (list == m_propertyWatches.end() || index >= list->second.size()) break;
        // Copied, since the script may add a watch and so reallocate the list while this entry is
        // still in use.
        const PropertyWatch filter = list->second[index];
        if (filter.active == 0) continue;
        // Only a watch with all three scripts set tells the kinds apart; if one is missing,
        // changedId runs for each kind.
        const bool three = filter.addedId != kNoScript && filter.changedId != kNoScript && filter.removedId != kNoScript;
        std::uint32_t script = filter.changedId;
        if (three && kind == 0) script = filter.addedId;
        if (three && kind == 2) script = filter.removedId;
        RunScript(script, [&](InterpCallContext* context) {
            *context->sp++ = InterpValue::MakeHandle(WrapPropertyValue(value));
            // The old value follows the new one, and only for a three-script watch on a change. In
            // the other cases the script gets a single argument.
            if (three && kind == 1 && oldValue != nullptr)
                *context->sp++ = InterpValue::MakeHandle(WrapPropertyValue(*oldValue));
        });
        const auto current = m_notificationDepth.find(id);
        // If the script changed the property again, the nested call has already gone through the
        // watches with the newer value. An outer call at 0 then reads 1 and stops, so the
        // remaining watches do not get the stale value after the fresh one.
        if (current == m_notificationDepth.end() || current->second != generation) break;
    }
    // Only the outermost call removes the entry. If a nested call did so, the outer one would lose
    // its mark and a purge could run under its loop.
    if (generation == 0) {
        m_notificationDepth.erase(id);
        PurgePropertyWatches();
    }
}

void GameComponent::OnPropertyAdded(void*, const PropertyValue& value)
{
    DeliverProperty(0, nullptr, value);
}

void GameComponent::OnPropertyChanged(void*, const PropertyValue& oldValue, const PropertyValue& newValue)
{
    DeliverProperty(1, &oldValue, newValue);
}

void GameComponent::OnPropertyRemoved(void*, const PropertyValue& value)
{
    DeliverProperty(2, nullptr, value);
}

// --- Value sets ----------------------------------------------------------------------------

RunStatus GameComponent::RunValueSetScript(int set, int which, std::uint32_t key)
{
    // Each set has three consecutive scripts for a new key, an overwritten key and a removed key.
    // Set 1 uses 0x07D80001 to 0x07D80003 and the other set the next three, so a removal there
    // runs 0x07D80006.
    const std::uint32_t script = 0x07D80001u + static_cast<std::uint32_t>((set == 1 ? 0 : 3) + which);
    return RunScript(script, [&](InterpCallContext* context) {
        *context->sp++ = InterpValue::Make(key, InterpTag::Int);
    });
}

RunStatus GameComponent::SetValueSetEntry(int set, std::uint32_t key, std::uint8_t flag, ScriptHandle value)
{
    auto& slot = ValueSetSlot(set);
    if (!slot) slot = std::make_unique<InterpKeyValueMap>();
    m_valueSetsUsed = true;
    // Asked before Set, since afterwards the key is present either way. The script runs last and
    // can already read the new value.
    const bool existed = slot->Contains(key);
    slot->Set(key, value, flag);
    return RunValueSetScript(set, existed ? 1 : 0, key);
}

// The removal script runs after the entry is gone, and not at all if the key was absent.
bool GameComponent::RemoveValueSetEntry(int set, std::uint32_t key)
{
    auto& slot = ValueSetSlot(set);
    if (!slot || !slot->Remove(key)) return false;
    RunValueSetScript(set, 2, key);
    // The script may have filled the set again meanwhile.
    if (slot && slot->IsEmpty()) slot.reset();
    return true;
}

// Scripts run only after the new set is in place: first for each new key, then for the old keys
// that vanished. Replacing keys {1, 2} by {2, 3} reports 2 as overwritten, 3 as new and finally 1
// as removed. A null or empty map clears the set.
void GameComponent::ReplaceValueSet(int set, const InterpKeyValueMap* map)
{
    auto& slot = ValueSetSlot(set);
    // Both key lists are copied up front because the old set is destroyed below and the scripts
    // may alter the sets while the loops run.
    std::vector<std::uint32_t> oldKeys;
    if (slot) {
        for (const auto& entry : slot->GetEntries()) oldKeys.push_back(entry.key);
    }
    std::vector<std::uint32_t> newKeys;
    if (map != nullptr) {
        for (const auto& entry : map->GetEntries()) newKeys.push_back(entry.key);
    }
    auto common = [&](std::uint32_t key) { return std::find(oldKeys.begin(), oldKeys.end(), key) != oldKeys.end(); };
    if (map == nullptr || map->IsEmpty()) {
        slot.reset();
    } else {
        slot = std::make_unique<InterpKeyValueMap>(*map);
        m_valueSetsUsed = true;
    }
    std::size_t commonCount = 0;
    for (std::uint32_t key : newKeys) {
        const bool shared = common(key);
        commonCount += shared ? 1 : 0;
        RunValueSetScript(set, shared ? 1 : 0, key);
    }
    // If all old keys came back there is nothing to report as removed. In the example above one of
    // two is shared, so the search goes on.
    if (commonCount == oldKeys.size()) return;
    for (std::uint32_t key : oldKeys) {
        if (std::find(newKeys.begin(), newKeys.end(), key) == newKeys.end()) RunValueSetScript(set, 2, key);
    }
}

// A null out only asks whether the key exists; on false *out is left untouched.
bool GameComponent::GetValueSetEntry(int set, std::uint32_t key, ScriptHandle* out) const
{
    const auto& slot = ValueSetSlot(set);
    const InterpKeyValueMap::Entry* entry = slot ? slot->Find(key) : nullptr;
    if (entry == nullptr) return false;
    if (out != nullptr) *out = entry->value;
    return true;
}

// --- Counter takes -------------------------------------------------------------------------

void GameComponent::TakeCounter(std::uint32_t id)
{
    PerfCounter* counter = nullptr;
    if (!PerfCounterRegistry::Lookup(id, counter) || counter == nullptr) return;
    counter->Increment();
    // Takes are recorded only for tracked counters, so GiveBackAllCounters and RetakeCounters
    // leave increments of other counters alone.
    if (counter->IsTracked()) ++m_counterTakes[id];
}

void GameComponent::GiveBackCounter(std::uint32_t id)
{
    PerfCounter* counter = nullptr;
    if (!PerfCounterRegistry::Lookup(id, counter) || counter == nullptr) return;
    counter->Decrement();
    if (!counter->IsTracked()) return;
    const auto it = m_counterTakes.find(id);
    // The zero test keeps the unsigned count from wrapping, and an entry is dropped as it reaches
    // zero.
    if (it != m_counterTakes.end() && it->second != 0 && --it->second == 0) m_counterTakes.erase(it);
}

// Leaves m_counterTakes as it is so that RetakeCounters can restore the same number: 3 recorded
// takes mean 3 decrements here and 3 increments there. Calling this twice without a retake would
// decrement twice.
void GameComponent::GiveBackAllCounters()
{
    for (const auto& [id, takes] : m_counterTakes) {
        PerfCounter* counter = nullptr;
        if (!PerfCounterRegistry::Lookup(id, counter) || counter == nullptr) continue;
        for (std::uint32_t i = 0; i < takes; ++i) counter->Decrement();
    }
}

// The counterpart of GiveBackAllCounters, to be called only after it. The recorded takes are not
// raised, because they still stand from the original TakeCounter calls.
void GameComponent::RetakeCounters()
{
    for (const auto& [id, takes] : m_counterTakes) {
        PerfCounter* counter = nullptr;
        if (!PerfCounterRegistry::Lookup(id, counter) || counter == nullptr) continue;
        for (std::uint32_t i = 0; i < takes; ++i) counter->Increment();
    }
}

// Counts only this component's recorded takes, so a counter that is not tracked gives 0 even after
// TakeCounter.
std::uint32_t GameComponent::GetCounterTakes(std::uint32_t id) const
{
    const auto it = m_counterTakes.find(id);
    return it != m_counterTakes.end() ? it->second : 0;
}
