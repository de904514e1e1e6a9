/*
 * Takes an entity from a request to a registered, announced object and back again. Register and
 * Unregister are a matched pair: each table entry and count that the first adds, the second takes
 * away, and Unregister also deletes the entity, so it is the last step of each undo chain. Per-id
 * observers live in two mirrored tables, one keyed by observer and one by InstanceID, which have
 * to change together. The root resolver, the endpoint sink and the counters are process-wide state
 * outside the factory, and the code works while they are still unset.
 */
#include "engine/shared/entity/creation/WorldEntityFactory.h"

#include <new>
#include <utility>

#include "core/object/InterfaceHolder.h"
#include "core/perf/PerfCounter.h"
#include "core/serialize/Archive.h"
#include "engine/shared/entity/creation/EntityCreationTypes.h"
#include "engine/shared/entity/EntityDiagnostics.h"
#include "engine/shared/entity/creation/EntityEndpointSink.h"
#include "engine/shared/entity/EntityLookup.h"

namespace world_entity_factory_detail {

EntityRootResolver g_rootResolver = nullptr;
EntityEndpointSink* g_endpointSink = nullptr;

// The holders stay empty until RegisterEntityCounters fills them. Increment and Decrement skip an
// empty holder, so entities can be built without any counters; the factory's own member counts do
// not depend on these.
struct EntityCounters {
    InterfaceHolder<PerfCounter> all;
    InterfaceHolder<PerfCounter> statics;
    InterfaceHolder<PerfCounter> dynamics;
    InterfaceHolder<PerfCounter> players;
};

EntityCounters& Counters()
{
    // A function-local static is built on first use, so the counters do not depend on the
    // initialization order of other globals.
    static EntityCounters counters;
    return counters;
}

void Increment(const InterfaceHolder<PerfCounter>& counter)
{
    if (counter) counter->Increment();
}

void Decrement(const InterfaceHolder<PerfCounter>& counter)
{
    if (counter) counter->Decrement();
}

// Unlinks and deletes the first node of key whose value matches.
template <class Map, class Value> bool EraseKeyValue(Map& map, const typename Map::Key& key, const Value& value)
{
    // One key can have several nodes, and different keys can share a slot. The walk therefore
    // starts at the first node of the key, stays within that slot and compares both key and value
    // at each node.
    auto it = map.Find(key);
    // The slot is remembered because Next runs on into later slots; without the comparison the
    // loop would search the rest of the table.
    const auto slot = it.Slot();
    while (!it.IsEnd() && it.Slot() == slot) {
        if (it->key == key && it->value == value) {
            // Erase only unlinks the node and hands it back, so it has to be deleted here. The
            // iterator is not used again after that.
            delete map.Erase(it);
            return true;
        }
        it.Next();
    }
    return false;
}

} // namespace world_entity_factory_detail

using namespace world_entity_factory_detail;

EntityEndpointSink* SetEntityEndpointSink(EntityEndpointSink* sink)
{
    return std::exchange(g_endpointSink, sink);
}

bool HasEntityEndpointSink()
{
    return g_endpointSink != nullptr;
}

EntityEndpointSink* GetEntityEndpointSink()
{
    return g_endpointSink;
}

void SetEntityRootResolver(EntityRootResolver resolver)
{
    g_rootResolver = resolver;
}
bool HasEntityRootResolver() noexcept { return g_rootResolver != nullptr; }

WorldEntity* GetRootEntity(WorldEntity* entity)
{
    // Null goes in and comes out as null. For a real entity the answer is never null: with no
    // resolver, or a resolver that finds no ancestor, the entity counts as its own root.
    if (entity == nullptr || g_rootResolver == nullptr) return entity;
    WorldEntity* root = g_rootResolver(entity);
    return root != nullptr ? root : entity;
}

void RegisterEntityCounters()
{
    EntityCounters& counters = Counters();
    // The first holder stands for all four: once it is filled, a repeated call stops here.
    if (counters.all) return;
    RegisterNamedCounter(counters.all, "Entity_AllEntities_Counter", "Number of resident entities", 1, true, false, 1.0);
    RegisterNamedCounter(counters.statics, "Entity_AllStaticEntities_Counter", "Number of resident static entities", 1,
                         true, false, 1.0);
    RegisterNamedCounter(counters.dynamics, "Entity_AllDynamicEntities_Counter", "Number of resident dynamic entities",
                         1, true, false, 1.0);
    RegisterNamedCounter(counters.players, "Entity_LocalPlayers_Counter",
                         "Number of resident local players (in this process)", 1, true, false, 1.0);
}

// --- Object --------------------------------------------------------------------------------

WorldEntityFactory::WorldEntityFactory()
    : m_registry(11, Registry::Growth::Grows), m_templates(23, TemplateIndex::Growth::Grows), m_perIdObservers(23),
      m_observerIndex(23), m_allObservers(23), m_playerObservers(23)
{
}

WorldEntityFactory::~WorldEntityFactory()
{
    ForgetEntityFactory(this);
    // Each index node took one reference in AddObserver, so an observer watching three ids is
    // released three times here. The per-id table mirrors the same registrations and holds no
    // references of its own, so it is not walked.
    for (auto it = m_observerIndex.Begin(); it != m_observerIndex.End(); ++it) it->key->Release();
    for (auto it = m_allObservers.Begin(); it != m_allObservers.End(); ++it) it->key->Release();
    for (auto it = m_playerObservers.Begin(); it != m_playerObservers.End(); ++it) it->key->Release();
}

HRESULT WorldEntityFactory::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == InterfaceId || iid == IID_Base) {
        *out = this;
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t WorldEntityFactory::Release()
{
    // The count is kept in a local because the member no longer exists after the delete.
    const std::uint32_t count = --m_refCount;
    if (count == 0) delete this;
    return count;
}

// --- Construction --------------------------------------------------------------------------

HRESULT WorldEntityFactory::Construct(const EntityConstructionRequest& callerRequest, Archive* archive,
                                      WorldEntity** out, std::int32_t mode)
{
    // Cleared before anything can fail, so each early return leaves the caller with null.
    if (out != nullptr) *out = nullptr;
    // The steps write the mode and the entity into the request and hand it on to overridable
    // methods, so they work on a copy instead of the caller's object.
    EntityConstructionRequest request(callerRequest);
    request.constructionMode = mode;

    // Step 1: allocation and non-duplicate check.
    HRESULT result = S_OK;
    EntityCreationInfo* info = request.creationInfo.Get();
    WorldEntity* entity = nullptr;
    if (info == nullptr) {
        result = E_POINTER;
    } else if (info->dataID == InvalidDID) {
        result = E_FAIL;
    } else {
        // Written before the duplicate check, so the creation info carries the requested id even
        // when construction is refused.
        info->instanceID = request.instanceID;
        if (Find(request.instanceID) != nullptr) {
            result = E_FAIL;
        } else {
            entity = new (std::nothrow) WorldEntity();
            if (entity == nullptr) {
                result = E_OUTOFMEMORY;
            } else {
                entity->instanceID = request.instanceID;
                entity->SetCreationInfo(info);
            }
        }
    }
    // A failing HRESULT is negative. In each failing branch of step 1 no entity exists yet, so
    // there is nothing to undo, and the report can only name the creation info, if there is one.
    if (result < 0) {
        RefString name = info != nullptr ? info->Describe() : RefString();
        ReportEntityDiagnostic(RefString::FromFormat(
            "Failed WorldEntityFactory::ConstructStep1_ (entity/IID allocation and local non-duplicate check) for %s "
            "error 0x%08X",
            name.CStr(), static_cast<unsigned>(result)));
        return result;
    }

    // Only reports; each failing branch does its own undo. It has to be called before Unregister,
    // because it asks the entity to describe itself and Unregister deletes it.
    auto fail = [&](const char* step, HRESULT code) {
        ReportEntityDiagnostic(RefString::FromFormat("Failed WorldEntityFactory::%s for %s, error 0x%08X", step,
                                                     entity->Describe().CStr(), static_cast<unsigned>(code)));
    };

    // Step 2: registration.
    request.entity = entity;
    // Registration comes before component creation, so code running in the later steps can already
    // find the entity by its id. Register also overwrites stateFlags with the creation info's
    // flags, so flags such as the archive bit can only be added afterwards.
    entity->creationType = request.creationType;
    Register(entity);

    // Step 3: component creation, then the archive's components.
    std::uint32_t archiveBit = 0;
    result = CreateComponents(request, mode);
    if (result >= 0) {
        // The initial properties are dropped as soon as CreateComponents has succeeded, so neither
        // the archive read nor the later steps see them.
        info->initialProperties.Clear();
        if (archive != nullptr) {
            // The flag tells which kind of archive the entity is being read from. It stays set
            // through the remaining steps and is cleared just before the observers are told; a
            // failed entity is deleted, so its flag needs no clearing.
            archiveBit = archive->HasFlag4000() ? kEntityReadingCompatArchive : kEntityReadingArchive;
            entity->stateFlags |= archiveBit;
            entity->SerializeComponents(*archive);
            if (archive->IsInError()) {
                ReportSerializationFailure(entity, *archive);
                result = E_FAIL;
            }
        }
    }
    // Catches both a failed CreateComponents and an archive in error. In either case some
    // components may already be attached, so they are detached before Unregister deletes the
    // entity.
    if (result < 0) {
        fail("ConstructStep3_ (component creation)", result);
        entity->DetachAllComponents();
        Unregister(entity);
        return result;
    }

    // Step 4: message registration.
    result = RegisterMessageEndpoint(entity);
    if (result < 0) {
        fail("ConstructStep4_ (message registration)", result);
        // Also runs when the sink itself refused the endpoint, so RemoveEndpoint can be called for
        // an endpoint that was never accepted.
        UnregisterMessageEndpoint(entity);
        entity->DetachAllComponents();
        Unregister(entity);
        return result;
    }

    // Step 5: the components' construction.
    entity->OnEntityConstruction(result, request);
    // The construction pass returns no code of its own; it is given result, which holds the
    // success code of step 4 on entry, and the outcome is read from there.
    if (result < 0) {
        fail("ConstructStep5_ (OnEntityConstruction)", result);
        // Observers are not told about this teardown, because they were never told about the
        // construction.
        entity->OnEntityDestruction(2);
        UnregisterMessageEndpoint(entity);
        entity->DetachAllComponents();
        Unregister(entity);
        return result;
    }

    // Step 6: finalization.
    result = FinalizeEntity(request, entity, mode);
    if (result >= 0) {
        entity->stateFlags |= kEntityFinalized;
    } else {
        fail("ConstructStep6_ (FinalizeEntity)", result);
        entity->stateFlags &= ~kEntityFinalized;
        // Called although FinalizeEntity failed, so an override of UnfinalizeEntity has to cope
        // with work that was only partly done.
        UnfinalizeEntity(entity, 2);
        entity->OnEntityDestruction(2);
        UnregisterMessageEndpoint(entity);
        entity->DetachAllComponents();
        Unregister(entity);
        return result;
    }

    entity->stateFlags &= ~archiveBit;
    // Comes after the finalized flag is set and the archive flag cleared, so observers see the
    // entity in its finished state.
    NotifyConstructed(entity, mode);
    if (out != nullptr) *out = entity;
    return result;
}

void WorldEntityFactory::Register(WorldEntity* entity)
{
    EntityCreationInfo* info = entity->GetCreationInfo();
    entity->stateFlags = info != nullptr ? info->flags : 0;
    m_registry.Insert(entity->instanceID, entity);
    const InstanceID templateID = entity->GetTemplateInstanceID();
    if (templateID != kInvalidEntityInstanceID) {
        // The first instance of a template creates its list. The list is looked up again after
        // Insert because Add has to reach the stored buffer; if it cannot be found, the entity is
        // simply not indexed. With instances A and then B, the list grows from A to A, B.
        Buffer<InstanceID>* list = m_templates.FindValue(templateID);
        if (list == nullptr) {
            m_templates.Insert(templateID, Buffer<InstanceID>());
            list = m_templates.FindValue(templateID);
        }
        if (list != nullptr) list->Add(entity->instanceID);
    }
    // Never decremented: it counts registrations, not living entities, and includes constructions
    // that fail in a later step. After one success and one failure in step 3 it has risen by two
    // while the entity count has risen by one.
    ++m_registrations;
    EntityCounters& counters = Counters();
    Increment(counters.all);
    // Unregister asks the same question again, so IsDynamic has to give the same answer for the
    // entity's whole registered life, or the static and dynamic counts drift apart.
    if (entity->IsDynamic()) {
        ++m_dynamicCount;
        Increment(counters.dynamics);
    } else {
        ++m_staticCount;
        Increment(counters.statics);
    }
    // The player count overlaps the other two: a dynamic player raises the all, dynamic and player
    // counters by one each.
    if (IsKind2InstanceID(entity->instanceID)) {
        ++m_playerCount;
        Increment(counters.players);
    }
}

void WorldEntityFactory::Unregister(WorldEntity* entity)
{
    // Deletes only the registry node; the entity itself is still needed below and goes last.
    delete m_registry.Remove(entity->instanceID);
    const InstanceID templateID = entity->GetTemplateInstanceID();
    if (templateID != kInvalidEntityInstanceID) {
        if (Buffer<InstanceID>* list = m_templates.FindValue(templateID)) {
            for (std::uint32_t i = 0; i < list->Count(); ++i) {
                if ((*list)[i] == entity->instanceID) {
                    list->RemoveAt(i);
                    break;
                }
            }
            // An emptied list is removed, so HasInstancesOfTemplate answers false once the last
            // instance is gone.
            if (list->IsEmpty()) m_templates.RemoveAndDelete(templateID);
        }
    }
    EntityCounters& counters = Counters();
    Decrement(counters.all);
    if (entity->IsDynamic()) {
        --m_dynamicCount;
        Decrement(counters.dynamics);
    } else {
        --m_staticCount;
        Decrement(counters.statics);
    }
    if (IsKind2InstanceID(entity->instanceID)) {
        --m_playerCount;
        Decrement(counters.players);
    }
    // The id is cleared only now because the registry, the template list and the player test above
    // all need it. After the delete below, each pointer to the entity still held elsewhere is
    // dangling.
    entity->instanceID = kInvalidEntityInstanceID;
    entity->creationInfo.Reset();
    delete entity;
}

HRESULT WorldEntityFactory::RegisterMessageEndpoint(WorldEntity* entity)
{
    EntityComponent* component = entity->components[kComponentMessageEndpoint];
    // An entity without the component or its endpoint interface fails construction even when no
    // sink is installed. The removing counterpart treats the same cases as nothing to do.
    if (component == nullptr) return E_FAIL;
    InterfaceHolder<IUnknown> endpoint;
    if (component->QueryInterface(IID_EntityMessageEndpoint, endpoint.ReceiveVoid()) < 0 || !endpoint) return E_FAIL;
    EntityEndpointSink* sink = GetEntityEndpointSink();
    return sink != nullptr ? sink->RegisterEndpoint(endpoint.Get()) : S_OK;
}

HRESULT WorldEntityFactory::UnregisterMessageEndpoint(WorldEntity* entity)
{
    EntityComponent* component = entity->components[kComponentMessageEndpoint];
    if (component == nullptr) return S_OK;
    InterfaceHolder<IUnknown> endpoint;
    if (component->QueryInterface(IID_EntityMessageEndpoint, endpoint.ReceiveVoid()) < 0 || !endpoint) return S_OK;
    // The sink's result is ignored and the method answers S_OK on each path, so an endpoint
    // problem does not stop a teardown.
    if (EntityEndpointSink* sink = GetEntityEndpointSink()) sink->RemoveEndpoint(endpoint.Get());
    return S_OK;
}

// --- Destruction ---------------------------------------------------------------------------

HRESULT WorldEntityFactory::Destroy(WorldEntity* entity, std::int32_t reason)
{
    if (entity == nullptr) return E_POINTER;
    // Set before the observers are called, so their callbacks can tell that the entity is on its
    // way out. At that point it is still registered and its components are still attached.
    entity->stateFlags |= kEntityBeingDestroyed;
    NotifyDestroyed(entity, reason);
    entity->stateFlags &= ~kEntityFinalized;
    UnfinalizeEntity(entity, reason);
    entity->OnEntityDestruction(reason);
    UnregisterMessageEndpoint(entity);
    entity->DetachAllComponents();
    Unregister(entity);
    return S_OK;
}

HRESULT WorldEntityFactory::DestroyAll(std::int32_t reason)
{
    // Starts again from the first entry each round, because destroying one entity may take others
    // with it and no iterator would reliably survive that.
    while (!m_registry.IsEmpty()) {
        WorldEntity* first = m_registry.Begin()->value;
        WorldEntity* root = GetRootEntity(first);
        // A root that is not (or no longer) registered here cannot be destroyed through the
        // registry; the entity itself goes instead, so the loop always shrinks the registry.
        if (root == nullptr || Find(root->instanceID) != root) root = first;
        Destroy(root, reason);
    }
    return S_OK;
}

// --- Lookup --------------------------------------------------------------------------------

bool WorldEntityFactory::GetInstancesOfTemplate(InstanceID templateID, Buffer<InstanceID>& out) const
{
    const Buffer<InstanceID>* list = m_templates.FindValue(templateID);
    // A miss leaves out untouched. A list that is found has at least one id, since Unregister
    // removes it together with its last entry.
    if (list == nullptr) return false;
    out = *list;
    return true;
}

WorldEntityFactory::EntityRange WorldEntityFactory::IterateDynamicEntities()
{
    // The iterators stand directly on registry nodes, and Unregister deletes the node, so the
    // entity an iterator stands on must not be destroyed before the iterator has moved on.
    return EntityRange{EntityIterator(m_registry.Begin(), true), EntityIterator(m_registry.End(), true)};
}

WorldEntityFactory::EntityRange WorldEntityFactory::IterateAllEntities()
{
    return EntityRange{EntityIterator(m_registry.Begin(), false), EntityIterator(m_registry.End(), false)};
}

// --- Observers -----------------------------------------------------------------------------

bool WorldEntityFactory::HasPerIdRegistration(EntityLifecycleObserver* observer, InstanceID id) const
{
    // Looks through the observer's own registrations, so the cost grows with the number of ids it
    // watches, not with the number of observers of the id.
    auto it = m_observerIndex.Find(observer);
    const auto slot = it.Slot();
    for (; !it.IsEnd() && it.Slot() == slot; it.Next())
        if (it->key == observer && it->value == id) return true;
    return false;
}

bool WorldEntityFactory::IsObserving(EntityLifecycleObserver* observer, InstanceID id) const
{
    // The wide registrations are checked first; the per-id walk is needed only when neither covers
    // the id. The notify methods use this as the check right before each callback.
    if (m_allObservers.Contains(observer)) return true;
    if (IsKind2InstanceID(id) && m_playerObservers.Contains(observer)) return true;
    return HasPerIdRegistration(observer, id);
}

bool WorldEntityFactory::IsObserverRegistered(EntityLifecycleObserver* observer) const
{
    return m_observerIndex.Contains(observer) || m_allObservers.Contains(observer) ||
           m_playerObservers.Contains(observer);
}

void WorldEntityFactory::AddObserver(EntityLifecycleObserver* observer, InstanceID id)
{
    // The invalid id is refused because RemoveObserver reads it as a request for all ids. Refusing
    // a pair that is already present keeps it to one node in each table and one reference.
    if (observer == nullptr || id == kInvalidEntityInstanceID || HasPerIdRegistration(observer, id)) return;
    // Both nodes are allocated before either is linked, so running out of memory cannot leave a
    // registration in just one of the two tables. Deleting the null one is harmless.
    auto* indexNode = new (std::nothrow) ObserverIndex::NodeType(observer, id);
    auto* idNode = new (std::nothrow) PerIdObservers::Node(id, observer);
    if (indexNode == nullptr || idNode == nullptr) {
        delete indexNode;
        delete idNode;
        return;
    }
    m_observerIndex.InsertNode(indexNode);
    m_perIdObservers.InsertNode(idNode);
    // One reference covers the pair of nodes, matching the single Release in
    // RemovePerIdRegistration.
    observer->AddRef();
}

void WorldEntityFactory::AddAllEntitiesObserver(EntityLifecycleObserver* observer)
{
    // The reference is taken only when InsertKey reports success, so adding the same observer
    // twice does not leave a reference that nobody gives back.
    if (observer != nullptr && m_allObservers.InsertKey(observer)) observer->AddRef();
}

void WorldEntityFactory::AddPlayerEntitiesObserver(EntityLifecycleObserver* observer)
{
    if (observer != nullptr && m_playerObservers.InsertKey(observer)) observer->AddRef();
}

bool WorldEntityFactory::RemovePerIdRegistration(EntityLifecycleObserver* observer, InstanceID id)
{
    // The index decides whether the registration exists; if it does not, no reference is dropped.
    if (!EraseKeyValue(m_observerIndex, observer, id)) return false;
    EraseKeyValue(m_perIdObservers, id, observer);
    // Comes last because it may destroy the observer.
    observer->Release();
    return true;
}

bool WorldEntityFactory::RemoveObserver(EntityLifecycleObserver* observer, InstanceID id)
{
    if (observer == nullptr) return false;
    if (id != kInvalidEntityInstanceID) return RemovePerIdRegistration(observer, id);
    // The ids are gathered first, because each removal deletes an index node and would pull it
    // from under the iterator. An observer of ids A, B and C gets three removals and three
    // releases.
    std::vector<InstanceID> ids;
    auto it = m_observerIndex.Find(observer);
    const auto slot = it.Slot();
    for (; !it.IsEnd() && it.Slot() == slot; it.Next())
        if (it->key == observer) ids.push_back(it->value);
    bool removed = false;
    // The call stands left of the || so that it still runs once removed is true; the other way
    // round, only the first registration would go.
    for (InstanceID each : ids) removed = RemovePerIdRegistration(observer, each) || removed;
    return removed;
}

bool WorldEntityFactory::RemoveAllEntitiesObserver(EntityLifecycleObserver* observer)
{
    if (!m_allObservers.RemoveAndDelete(observer)) return false;
    observer->Release();
    return true;
}

bool WorldEntityFactory::RemovePlayerEntitiesObserver(EntityLifecycleObserver* observer)
{
    if (!m_playerObservers.RemoveAndDelete(observer)) return false;
    observer->Release();
    return true;
}

bool WorldEntityFactory::RemoveObserverEverywhere(EntityLifecycleObserver* observer)
{
    // Each result is stored first so that the || below cannot skip a removal. The first call may
    // drop the last reference; the next two touch the observer only if they find their own
    // registration, whose reference is then still keeping it alive.
    const bool perId = RemoveObserver(observer, kInvalidEntityInstanceID);
    const bool all = RemoveAllEntitiesObserver(observer);
    const bool players = RemovePlayerEntitiesObserver(observer);
    return perId || all || players;
}

void WorldEntityFactory::CollectObservers(InstanceID id, std::vector<EntityLifecycleObserver*>& out) const
{
    // The list is built in reverse of the calling order, since both notify methods walk it
    // backwards. Per-id observer P, player observer L and all-entities observer A are collected as
    // P, L, A and called as A, L, P.
    const bool player = IsKind2InstanceID(id);
    auto it = m_perIdObservers.Find(id);
    const auto slot = it.Slot();
    for (; !it.IsEnd() && it.Slot() == slot; it.Next()) {
        // Other ids can share the slot, so they are passed over without ending the walk.
        if (it->key != id) continue;
        EntityLifecycleObserver* observer = it->value;
        // A per-id observer that one of the wider sets will add below is left out here, so its
        // per-id registration brings no extra call.
        if (m_allObservers.Contains(observer) || (player && m_playerObservers.Contains(observer))) continue;
        out.push_back(observer);
    }
    if (player)
        for (auto each = m_playerObservers.Begin(); each != m_playerObservers.End(); ++each) out.push_back(each->key);
    for (auto each = m_allObservers.Begin(); each != m_allObservers.End(); ++each) out.push_back(each->key);
}

void WorldEntityFactory::NotifyConstructed(WorldEntity* entity, std::int32_t mode)
{
    std::vector<EntityLifecycleObserver*> observers;
    observers.reserve(16);
    const InstanceID id = entity->instanceID;
    CollectObservers(id, observers);
    // A reference per collected observer keeps one that a callback unregisters alive until
    // the walk is over.
    for (EntityLifecycleObserver* observer : observers) observer->AddRef();
    for (auto it = observers.rbegin(); it != observers.rend(); ++it)
        if (IsObserving(*it, id)) (*it)->OnEntityConstructed(entity, mode);
    for (EntityLifecycleObserver* observer : observers) observer->Release();
}

void WorldEntityFactory::NotifyDestroyed(WorldEntity* entity, std::int32_t reason)
{
    std::vector<EntityLifecycleObserver*> observers;
    observers.reserve(16);
    // The id is kept in a local for the check before each callback, which then does not have to
    // read it from the entity again.
    const InstanceID id = entity->instanceID;
    CollectObservers(id, observers);
    // As in NotifyConstructed, the extra references keep the raw pointers in the list valid even
    // if a callback removes an observer that is still waiting for its turn.
    for (EntityLifecycleObserver* observer : observers) observer->AddRef();
    for (auto it = observers.rbegin(); it != observers.rend(); ++it)
        if (IsObserving(*it, id)) (*it)->OnEntityDestroyed(entity, reason);
    for (EntityLifecycleObserver* observer : observers) observer->Release();
}
