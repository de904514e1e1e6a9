/*
 * Loads a list of resources named by the data, then their dependencies, through a state machine
 * advanced by repeated Step calls. The two loading stages each own a PreloadSet, whose cache
 * callbacks lower the pending count that IsFinished and Progress read. Dependencies collected by
 * the first set become the contents of the second, and once that is done the first set trades its
 * group for direct object references. LoadGroupClient works apart from this: a static table maps
 * group handles to clients and holds a reference to a client until Cancel.
 */
#include "engine/client/datfile/ResourcePreloader.h"

#include "engine/shared/database/DIDMap.h"

namespace preloader_detail {

HashTable<HashMapNode<std::uint32_t, LoadGroupClient*>>& ClientTable()
{
    // Built on first use, so it does not depend on static initialization order. The entries are
    // raw pointers whose reference is taken in Request and dropped in Cancel.
    static HashTable<HashMapNode<std::uint32_t, LoadGroupClient*>> table(11);
    return table;
}

// The caller must release the returned map. An object of another class is released here, so its
// reference is not lost when null is returned.
DIDMap* LoadMap(DBCacheInterface& cache, DID did)
{
    if (did == InvalidDID) return nullptr;
    DBObject* object = cache.GetObject(kLoadModeFull, DataID::Raw(did, DIDMap::kDataType));
    auto* map = dynamic_cast<DIDMap*>(object);
    if (map == nullptr && object != nullptr) object->Release();
    return map;
}

} // namespace preloader_detail

using namespace preloader_detail;

// --- PreloadSet ---------------------------------------------------------------------------------

PreloadSet::PreloadSet(std::uint16_t modeAndHold, bool keep, const DataIDSet& set, PreloadSetOwner* owner,
                       std::uint32_t callerWord)
    : m_mode(static_cast<std::uint8_t>(modeAndHold & 0xFF)), m_hold(static_cast<std::uint8_t>(modeAndHold >> 8)),
      m_keep(keep), m_set(set), m_owner(owner), m_callerWord(callerWord)
{
    DBCacheInterface* cache = GetDBCache();
    // With no cache or an empty set the handle stays null, which IsFinished and Progress both
    // treat as done.
    if (cache == nullptr || m_set.Count() == 0) return;
    m_count = m_pending = m_set.Count();
    m_handle = cache->RequestSet(m_mode == 0 ? kLoadModeObject : kLoadModeMarked, m_set, this, 0);
}

PreloadSet::~PreloadSet()
{
    DBCacheInterface* cache = GetDBCache();
    if (m_handle != NullGroupHandle && cache != nullptr) cache->ReleaseGroup(m_handle);
    m_handle = NullGroupHandle;
    // Balances the references that GetObject returned in OnProgressObject and HoldAll.
    for (DBObject* object : m_held) object->Release();
    m_held.clear();
}

float PreloadSet::Progress() const
{
    if (m_handle == NullGroupHandle) return 1.0f;
    // With 10 requests and 3 still pending this gives 1 - 3/10 = 0.7.
    if (m_pending != 0 && m_count != 0)
        return 1.0f - static_cast<float>(m_pending) / static_cast<float>(m_count);
    return 1.0f;
}

void PreloadSet::OnDone(GroupHandle, std::uint32_t, std::uintptr_t)
{
    // Requests that ended in another state, or whose object could not be held, were not counted
    // down. Clearing the rest here is what lets a kept set become finished.
    m_pending = 0;
    // The owner is told before the group is released, and members are still read afterwards, so it
    // must not delete the set from this callback.
    if (m_owner != nullptr) m_owner->OnPreloadSetDone(*this);
    if (!m_keep) {
        if (DBCacheInterface* cache = GetDBCache(); cache != nullptr && m_handle != NullGroupHandle)
            cache->ReleaseGroup(m_handle);
        m_handle = NullGroupHandle;
    }
}

void PreloadSet::OnProgressObject(GroupHandle, std::uint32_t dataType, DID did, std::uint32_t state, std::uintptr_t,
                                  std::uint32_t, LoadRequest*, DBObject* object)
{
    if (state != LoadRequest::kLoaded && state != LoadRequest::kDependencyFailed) return;
    if (m_hold != 0) {
        DBCacheInterface* cache = GetDBCache();
        DBObject* held = cache != nullptr ? cache->GetObject(kLoadModeFull, DataID::Raw(did, dataType)) : nullptr;
        if (held == nullptr) {
            DataErrorRecord error(did, __FILE__, 250);
            return;
        }
        m_held.push_back(held);
        object = held;
    }
    if (object != nullptr) object->CollectDependencies(m_dependencies);
    // The test keeps the unsigned count from wrapping below zero.
    if (m_pending > 0) --m_pending;
}

void PreloadSet::HoldAll()
{
    DBCacheInterface* cache = GetDBCache();
    // A set that took references during loading, or already holds some from an earlier call, is
    // left alone, so objects are not referenced twice.
    if (m_hold != 0 || !IsFinished() || !m_held.empty() || m_set.Count() == 0 || cache == nullptr) return;
    std::vector<DataID> ids;
    // The ids are gathered first so that GetObject does not run while the set is being walked.
    m_set.ForEach([&](const DataIDSetNode& node) { ids.push_back(node.GetDataID()); });
    for (const DataID& id : ids) {
        DBObject* object = cache->GetObject(kLoadModeFull, id);
        if (object == nullptr) {
            DataErrorRecord error(id.did, __FILE__, __LINE__);
            continue;
        }
        m_held.push_back(object);
    }
    // The group goes only after the references are taken; releasing it first would leave the
    // objects without this set's hold in between.
    if (m_handle != NullGroupHandle) {
        cache->ReleaseGroup(m_handle);
        m_handle = NullGroupHandle;
    }
}

// --- ResourcePreloader ----------------------------------------------------------------------------

void ResourcePreloader::StepStart()
{
    // Finished is the assumed outcome until a non-empty list is found, so every early return below
    // ends the preload.
    m_state = kFinished;
    DBCacheInterface* cache = GetDBCache();
    if (cache == nullptr) return;
    DIDMap* master = LoadMap(*cache, cache->GetMasterDIDMap());
    if (master == nullptr) return;
    DID listDID = InvalidDID;
    master->Lookup(kPreloadSelector, listDID);
    master->Release();
    DIDMap* list = LoadMap(*cache, listDID);
    if (list == nullptr) return;
    for (auto it = list->TextBegin(); it != list->TextEnd(); ++it) {
        DID did = InvalidDID;
        if (list->Lookup(it->key, did) && did != InvalidDID) m_set.Add(DataID(did, 0), 0x10);
    }
    list->Release();
    if (m_set.Count() == 0) return;
    m_state = kLoadingList;
    // Keep is true, so the group outlives OnDone and remains until HoldAll or the destructor
    // releases it.
    m_list = new PreloadSet(0x0000, true, m_set);
}

void ResourcePreloader::Step()
{
    switch (m_state) {
    case kStart: StepStart(); break;
    case kLoadingList: {
        if (m_list == nullptr || !m_list->IsFinished()) break;
        DataIDSet dependencies(32);
        DataIDSet copy(m_list->GetDependencies());
        copy.ForEach([&](const DataIDSetNode& node) {
            if (node.did != InvalidDID) dependencies.Add(node.GetDataID(), 0x10);
        });
        if (dependencies.Count() == 0) {
            m_state = kFinished;
            break;
        }
        // 0x0101 splits into mode 1 and hold 1: objects are referenced as they arrive, so the
        // group need not be kept.
        m_dependencies = new PreloadSet(0x0101, false, dependencies);
        m_state = kLoadingDependencies;
        break;
    }
    case kLoadingDependencies:
        if (m_dependencies == nullptr || !m_dependencies->IsFinished()) break;
        if (m_list != nullptr) m_list->HoldAll();
        m_state = kFinished;
        break;
    default: break;
    }
}

float ResourcePreloader::Progress() const
{
    switch (m_state) {
    case kFinished: return 1.0f;
    // The list fills the first tenth and the dependencies the rest: a half-loaded list reports 0.1
    // * 0.5 = 0.05, half-loaded dependencies 0.1 + 0.9 * 0.5 = 0.55.
    case kLoadingList: return m_list != nullptr ? 0.1f * m_list->Progress() : 0.0f;
    case kLoadingDependencies: return 0.1f + 0.9f * (m_dependencies != nullptr ? m_dependencies->Progress() : 1.0f);
    default: return 0.0f;
    }
}

void ResourcePreloader::TearDown()
{
    // Step ignores this state, so a torn-down preloader does not start again. A repeated call,
    // such as the destructor's, finds null pointers.
    m_state = kTornDown;
    m_set.Clear();
    delete m_list;
    m_list = nullptr;
    delete m_dependencies;
    m_dependencies = nullptr;
}

// --- LoadGroupClient --------------------------------------------------------------------------------

HRESULT LoadGroupClient::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == IID_LoadGroupClient || iid == IID_Base) {
        AddRef();
        *out = static_cast<IUnknown*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

LoadGroupClient* LoadGroupClient::FindClient(GroupHandle handle)
{
    LoadGroupClient* client = nullptr;
    return ClientTable().Get(handle, client) ? client : nullptr;
}

bool LoadGroupClient::Request(LoadGroupClient& client, std::uint32_t callerWord)
{
    DBCacheInterface* cache = GetDBCache();
    if (cache == nullptr) return false;
    const GroupHandle handle = cache->CreateGroup(&client.m_listener, 0);
    if (handle == NullGroupHandle) return false;
    // This reference belongs to the table entry. The client is registered before its sets are
    // requested, so FindClient already works for callbacks that follow.
    client.AddRef();
    client.m_handle = handle;
    client.m_callerWord = callerWord;
    ClientTable().Set(handle, &client);
    FlaggedDataIDSetList list;
    FlaggedDataIDSet entry;
    entry.mode = kLoadModeMarked;
    list.Append(entry);
    entry.mode = kLoadModeObject;
    list.Append(entry);
    client.FillRequest(list);
    cache->RequestFlaggedSets(handle, list);
    return true;
}

bool LoadGroupClient::Cancel(GroupHandle handle)
{
    LoadGroupClient* client = FindClient(handle);
    if (client == nullptr) return false;
    client->OnRequestCancelled();
    if (DBCacheInterface* cache = GetDBCache()) cache->ReleaseGroup(handle);
    client->m_handle = NullGroupHandle;
    ClientTable().RemoveAndDelete(handle);
    // This may be the last reference, so the client must not be touched after it.
    client->Release();
    return true;
}

void LoadGroupClient::Listener::OnDone(GroupHandle handle, std::uint32_t, std::uintptr_t)
{
    m_owner.OnGroupDone();
    // With a target, the group and the table's reference stay until Cancel is called. Without one,
    // Cancel runs here, also triggers OnRequestCancelled, and may destroy the client together with
    // this listener, so nothing may follow it.
    if (m_owner.m_notifyTarget != nullptr) m_owner.m_notifyTarget->OnClientDone(m_owner);
    else Cancel(handle);
}
