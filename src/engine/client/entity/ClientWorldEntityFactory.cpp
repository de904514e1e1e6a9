/*
 * Builds world entities from creation infos, either at once or after a background data request,
 * and reports the outcome to a callback. A background request waits in m_loading under its request
 * id; once its data is there the entity is built, and if it is not ready yet the callback moves to
 * m_pending under the instance id until FinishPendingCreation answers it. Component creation, data
 * requests and data id collection go through process-wide function pointers, which have to be
 * installed first to have an effect. The same object is also looked up as the entity service,
 * whose calls are tallied in shared counts.
 */
#include "engine/client/entity/ClientWorldEntityFactory.h"

#include "core/log/LogSystem.h"
#include "core/object/ServiceRegistry.h"
#include "engine/client/entity/CVolumePropertySource.h"
#include "engine/client/movement/CPhysicsComponent.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/desc/EntityDesc.h"

namespace client_entity_factory_detail {
// The pointers stay null until their setters run, and passing null to a setter uninstalls the
// function again.
EntityComponentCreator g_creator = nullptr;
EntityDataRequestMaker g_requestMaker = nullptr;
EntityDataIdCollector g_dataIdCollector = nullptr;
EntityServiceCounts g_serviceCounts;
} // namespace client_entity_factory_detail

namespace {
constexpr std::int32_t kReasonConstructionFailed = 2;
constexpr std::int32_t kReasonRequestCancelled = 6;
} // namespace

void SetEntityComponentCreator(EntityComponentCreator creator)
{
    client_entity_factory_detail::g_creator = creator;
}
bool HasEntityComponentCreator() noexcept { return client_entity_factory_detail::g_creator != nullptr; }

void SetEntityDataRequestMaker(EntityDataRequestMaker maker) noexcept
{
    client_entity_factory_detail::g_requestMaker = maker;
}
bool HasEntityDataRequestMaker() noexcept { return client_entity_factory_detail::g_requestMaker != nullptr; }

void SetEntityDataIdCollector(EntityDataIdCollector collector) noexcept
{
    client_entity_factory_detail::g_dataIdCollector = collector;
}
bool HasEntityDataIdCollector() noexcept { return client_entity_factory_detail::g_dataIdCollector != nullptr; }

// Adds the description's ids first, then those of the volume properties at the position. A failure
// ends the collection at once, and ids already added stay in the set. Success codes other than
// S_OK are flattened to S_OK.
HRESULT CollectEntityDataIds(const EntityDesc& desc, const Position* creationPosition, DataIDSet& set)
{
    if (client_entity_factory_detail::g_dataIdCollector != nullptr) {
        const HRESULT result = client_entity_factory_detail::g_dataIdCollector(desc, 0, set);
        if (FAILED(result)) return result;
    }
    const HRESULT result = CVolumePropertySource::CollectDataDependencies(creationPosition, set);
    return FAILED(result) ? result : S_OK;
}

HRESULT CollectVisualDataIds(DID visual, const EntityDesc& properties, DataIDSet& set)
{
    // Without a collector this succeeds and leaves the set as it was.
    if (client_entity_factory_detail::g_dataIdCollector == nullptr) return S_OK;
    // Mode 1 reads the visual from the description's source id; the entity's properties pick
    // its appearance.
    PropertyCollection inherited;
    properties.CollectProperties(inherited);
    EntityDesc desc(0, visual);
    desc.SetOwnProperties(inherited);
    const HRESULT result = client_entity_factory_detail::g_dataIdCollector(desc, 1, set);
    return FAILED(result) ? result : S_OK;
}

HRESULT ClientWorldEntityFactory::CreateComponents(EntityConstructionRequest& request, std::int32_t constructionMode)
{
    // With no creator installed, building an entity's components fails rather than giving an
    // entity without any.
    if (client_entity_factory_detail::g_creator == nullptr) return E_NOTIMPL;
    return client_entity_factory_detail::g_creator(request, constructionMode);
}

void ClientWorldEntityFactory::UnfinalizeEntity(WorldEntity* entity, std::int32_t reason)
{
    // The base runs first, yet the entity's flags and instance id are read afterwards, so the base
    // call must leave the object alive.
    WorldEntityFactory::UnfinalizeEntity(entity, reason);
    ClientWorldObjectRecords* records = GetClientWorldObjectRecords();
    if (records == nullptr || entity == nullptr) return;
    if ((entity->stateFlags & kEntityLiveOnlyInArea) != 0 || records->HoldsEntity(entity->instanceID))
        records->ForgetEntity(entity->instanceID);
}

// Callbacks are released here without being answered, so a requester still waiting hears nothing
// more.
ClientWorldEntityFactory::~ClientWorldEntityFactory()
{
    for (auto& [id, loading] : m_loading) {
        // No null check is needed: an entry is filed only for a request that was made.
        loading.request->Cancel();
        delete loading.request;
        if (loading.info != nullptr) loading.info->Release();
        if (loading.callback != nullptr) loading.callback->Release();
    }
    for (auto& [instance, pending] : m_pending)
        if (pending.callback != nullptr) pending.callback->Release();
}

std::uint32_t ClientWorldEntityFactory::NextRequestId() noexcept
{
    // Ids run from 1 and wrap from 0xFFFFFFFF back to 1, so 0 is never handed out.
    m_counter = m_counter == 0xFFFFFFFFu ? 1u : m_counter + 1u;
    if (m_counter == 0) m_counter = 1;
    return m_counter;
}

void ClientWorldEntityFactory::Answer(EntityCreationCallback* callback, WorldEntity* entity, std::uint32_t id,
                                      HRESULT result)
{
    if (callback != nullptr) callback->OnEntityCreated(entity, id, result);
}

// Without a background request the callback runs before this returns, so the caller does not have
// the id yet and must take it from the callback's arguments.
std::uint32_t ClientWorldEntityFactory::CreateFromCreationInfoAsync(EntityCreationInfo* info,
                                                                    EntityCreationCallback* callback,
                                                                    std::int32_t constructionMode)
{
    const std::uint32_t id = NextRequestId();
    EntityDataRequestMaker maker = client_entity_factory_detail::g_requestMaker;
    EntityDataRequest* request = maker != nullptr && info != nullptr ? maker(info, id) : nullptr;
    if (request == nullptr) {
        // Nothing loads in the background: build now, as the engine factory does.
        WorldEntity* entity = nullptr;
        const HRESULT result = CreateFromCreationInfo(info, &entity, constructionMode);
        Answer(callback, entity, id, result);
        return id;
    }
    // The entry outlives this call, so it holds its own references to the info and the callback.
    info->AddRef();
    if (callback != nullptr) callback->AddRef();
    ++m_dataRequests;
    m_loading[id] = {request, info, callback, constructionMode};
    // Started last, because a request that finishes inside Start looks its id up in m_loading and
    // would be ignored if it were not filed. It may also be deleted by then, so nothing touches it
    // afterwards.
    request->Start(this);
    return id;
}

void ClientWorldEntityFactory::OnEntityDataReady(std::uint32_t requestId)
{
    auto found = m_loading.find(requestId);
    // An id that was cancelled or already handled is ignored.
    if (found == m_loading.end()) return;
    Loading loading = found->second;
    // Erased before building, so code called from here on no longer finds the request; the local
    // copy now owns the references.
    m_loading.erase(found);
    delete loading.request;

    WorldEntity* entity = nullptr;
    const HRESULT result = CreateFromCreationInfo(loading.info, &entity, loading.mode);
    loading.info->Release();
    // A failed, missing or already ready entity is answered now; only one that still has to become
    // ready goes on to m_pending.
    if (FAILED(result) || entity == nullptr || entity->IsReady()) {
        Answer(loading.callback, entity, requestId, result);
    } else if (m_pending.find(entity->instanceID) == m_pending.end()) {
        // The pending entry keeps the callback's reference.
        m_pending[entity->instanceID] = {requestId, loading.callback, 0};
        loading.callback = nullptr;
    } else {
        // The entity is already waiting for an earlier requester; this one is answered now
        // rather than left waiting for ever.
        Answer(loading.callback, nullptr, requestId, E_FAIL);
    }
    // Gives up the reference taken when the request was filed, unless the pending entry took it
    // over.
    if (loading.callback != nullptr) loading.callback->Release();
    // Checked after the answer, so a callback that starts another load keeps the map filled and
    // the message waits for that one.
    if (m_loading.empty()) NoteLoadsDrained();
}

void ClientWorldEntityFactory::NoteLoadsDrained() const
{
    // Whoever waits on the world's objects (a slow disk, a loaded machine) reads here when the
    // last of them came off the data cache (and was built, or given up).
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "ClientWorldEntityFactory: nothing asked for is loading (%llu entity data requests so far)\n",
                     static_cast<unsigned long long>(m_dataRequests));
}

void ClientWorldEntityFactory::FinishPendingCreation(WorldEntity* entity, bool success)
{
    if (entity == nullptr) return;
    auto found = m_pending.find(entity->instanceID);
    if (found == m_pending.end()) return;
    const Pending pending = found->second;
    // Removed before the callback runs, so a cancel or a second finish made from inside it finds
    // nothing pending.
    m_pending.erase(found);
    // A negative state suppresses the answer, but the reference is still released.
    if (pending.callback != nullptr && pending.state >= 0)
        Answer(pending.callback, success ? entity : nullptr, pending.requestId, success ? S_OK : E_FAIL);
    if (pending.callback != nullptr) pending.callback->Release();
    // Destroyed after the answer; on failure the callback gets null and E_FAIL, never the doomed
    // entity.
    if (!success) Destroy(entity, kReasonConstructionFailed);
}

// Looks among the loading requests first, then among the pending entities. The callback is
// released without an answer, and an unknown id still gives S_OK.
HRESULT ClientWorldEntityFactory::CancelCreationRequest(std::uint32_t requestId)
{
    auto loading = m_loading.find(requestId);
    if (loading != m_loading.end()) {
        Loading entry = loading->second;
        m_loading.erase(loading);
        if (entry.request == nullptr) return E_FAIL;
        entry.request->Cancel();
        delete entry.request;
        if (entry.info != nullptr) entry.info->Release();
        if (entry.callback != nullptr) entry.callback->Release();
        if (m_loading.empty()) NoteLoadsDrained();
        return S_OK;
    }
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (it->second.requestId != requestId) continue;
        WorldEntity* entity = Find(it->first);
        // An entry whose entity can no longer be found is left in place.
        if (entity == nullptr) continue;
        if (it->second.callback != nullptr) it->second.callback->Release();
        // Erased before Destroy, so a FinishPendingCreation reached from there finds no entry. The
        // iterator is invalid from here on, hence the break.
        m_pending.erase(it);
        Destroy(entity, kReasonRequestCancelled);
        break;
    }
    return S_OK;
}

HRESULT ClientWorldEntityFactory::CreateEntity(DBObject* description, std::uint32_t flags, WorldEntity** out)
{
    if (out != nullptr) *out = nullptr;
    if (description == nullptr || out == nullptr) return E_POINTER;
    auto* info = new EntityCreationInfo();
    info->dataID = description->GetDID();
    // The factory names the description when it cannot build the creation info from it.
    const HRESULT result = CreateFromCreationInfo(info, out, static_cast<std::int32_t>(flags));
    info->Release();
    // Counts attempts, not successes: three calls of which one fails give created 3 and failed 1.
    // Calls refused for a null argument are not counted.
    ++client_entity_factory_detail::g_serviceCounts.created;
    if (FAILED(result) || *out == nullptr) ++client_entity_factory_detail::g_serviceCounts.failed;
    return result;
}

HRESULT ClientWorldEntityFactory::RemoveEntity(WorldEntity* entity, std::uint32_t flags)
{
    // Acts only when the registered entity under that id is this very object; otherwise nothing is
    // destroyed or counted. The id is read from the entity, so the pointer must still be valid.
    if (entity == nullptr || Find(entity->instanceID) != entity) return S_OK;
    ++client_entity_factory_detail::g_serviceCounts.removed;
    Destroy(entity, static_cast<std::int32_t>(flags));
    return S_OK;
}

bool ClientWorldEntityFactory::GetLinkedInstanceIDs(InstanceID id, Buffer<InstanceID>& out)
{
    return GetInstancesOfTemplate(id, out);
}

bool RegisterClientEntityFactory()
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr) return false;
    IUnknown* existing = nullptr;
    if (registry->Lookup(WorldEntityFactory::ClassId, &existing) >= 0 && existing != nullptr) {
        // Lookup handed out a reference; an existing factory is kept, whatever its class, and that
        // counts as success.
        existing->Release();
        return true;
    }
    auto* factory = new ClientWorldEntityFactory();
    // Filed as the factory's base, from which both the factory and the service are cast.
    const HRESULT result = registry->Register(WorldEntityFactory::ClassId, static_cast<WorldEntityFactory*>(factory));
    factory->Release();
    if (result < 0) return false;
    InterfaceHolder<EntityService> service;
    // Asks for the service under the factory's class id; the outcome is only recorded in served
    // and does not change the result.
    GetServiceByGuid(service, WorldEntityFactory::ClassId);
    client_entity_factory_detail::g_serviceCounts.served = static_cast<bool>(service);
    return true;
}

void DestroyAllClientEntities()
{
    InterfaceHolder<WorldEntityFactory> factory;
    GetServiceByGuid(factory, WorldEntityFactory::ClassId);
    if (factory) factory->DestroyAll(0);
}

// Null when the current factory is of another class.
ClientWorldEntityFactory* GetClientEntityFactory()
{
    return dynamic_cast<ClientWorldEntityFactory*>(GetEntityFactory());
}

const EntityServiceCounts& GetEntityServiceCounts() noexcept
{
    return client_entity_factory_detail::g_serviceCounts;
}

void ResetEntityServiceCountsForTesting() noexcept
{
    // This also resets served, which a later registration that finds a factory already filed does
    // not set again.
    client_entity_factory_detail::g_serviceCounts = EntityServiceCounts{};
}
