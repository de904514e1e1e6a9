/*
 * Connects listeners to entity events through a replaceable host, which by default forwards to the
 * entity factory. TrackedEntityRegistry counts how often each entity id is tracked and listens to
 * an entity from its first add to its last remove; the sound category is read from those counts.
 * EntityNoticeFanout listens to all entities at once and passes arrivals and departures of one
 * creation class on to its clients. Listeners are removed through the host current at that time,
 * so replace the host only while nothing is listening.
 */
#include "game/client/ui/blocks/services/entity/EntityListenerRegistries.h"

#include <algorithm>

#include "engine/client/sound/SoundEmitter.h"
#include "engine/shared/entity/creation/EntityCreationTypes.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"

namespace {

// The factory service's lifecycle observers stand for the entity service's listeners.
class FactoryListenerHost final : public EntityListenerHost {
public:
    void AddEntityListener(EntityLifecycleObserver* listener, InstanceID id) override
    {
        // The factory is looked up on every call and never kept, so the host works across its
        // creation and removal; without a factory the call does nothing.
        if (WorldEntityFactory* factory = GetEntityFactory()) factory->AddObserver(listener, id);
    }
    void RemoveEntityListener(EntityLifecycleObserver* listener, InstanceID id) override
    {
        if (WorldEntityFactory* factory = GetEntityFactory()) factory->RemoveObserver(listener, id);
    }
    void AddGlobalListener(EntityLifecycleObserver* listener) override
    {
        if (WorldEntityFactory* factory = GetEntityFactory()) factory->AddAllEntitiesObserver(listener);
    }
    void RemoveGlobalListener(EntityLifecycleObserver* listener) override
    {
        if (WorldEntityFactory* factory = GetEntityFactory()) factory->RemoveAllEntitiesObserver(listener);
    }
    void EnumerateEntities(void (*visit)(WorldEntity*, void*), void* context) override
    {
        WorldEntityFactory* factory = GetEntityFactory();
        if (factory == nullptr) return;
        for (WorldEntity* entity : factory->IterateAllEntities()) visit(entity, context);
    }
    bool IsAvailable() const override { return GetEntityFactory() != nullptr; }
};

FactoryListenerHost g_factoryHost;
EntityListenerHost* g_host = &g_factoryHost;
TrackedEntityRegistry* g_registry = nullptr;

HRESULT AnswerListener(EntityLifecycleObserver* self, REFIID iid, void** out)
{
    // On success the caller gets self without a reference being added, so the pointer does not
    // extend the listener's life. An unknown interface id clears the output.
    if (out == nullptr) return E_POINTER;
    if (iid == EntityLifecycleObserver::InterfaceId || iid == IID_Base) {
        *out = self;
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

} // namespace

void SetEntityListenerHost(EntityListenerHost* host)
{
    // Null restores the built-in host, so g_host is never null and its users need no check.
    g_host = host != nullptr ? host : &g_factoryHost;
}

EntityListenerHost& GetEntityListenerHost()
{
    return *g_host;
}

bool IsBuiltInEntityListenerHost()
{
    return g_host == &g_factoryHost;
}

void StopListeningToAllEntities(PropertyObserver* listener)
{
    if (listener == nullptr || !g_host->IsAvailable()) return;
    g_host->EnumerateEntities(
        [](WorldEntity* entity, void* context) {
            // The listener travels as the void pointer context because a lambda passed as a plain
            // function pointer cannot capture it.
            EntityProperties::RemoveAllListeners(entity, static_cast<PropertyObserver*>(context));
        },
        listener);
}

// ---------------------------------------------------------------- TrackedEntityRegistry

TrackedEntityRegistry::TrackedEntityRegistry() = default;

TrackedEntityRegistry::~TrackedEntityRegistry()
{
    // Every entity still tracked stops telling a registry that goes.
    for (auto it = m_counts.Begin(); it != m_counts.End(); ++it) Unlisten(it->key);
    if (g_registry == this) g_registry = nullptr;
}

TrackedEntityRegistry* TrackedEntityRegistry::Get()
{
    return g_registry;
}

TrackedEntityRegistry* TrackedEntityRegistry::Create()
{
    // A second call returns the existing registry, so one Destroy ends it however often Create was
    // called.
    if (g_registry == nullptr) g_registry = new TrackedEntityRegistry();
    return g_registry;
}

void TrackedEntityRegistry::Destroy()
{
    delete g_registry;
    g_registry = nullptr;
}

void TrackedEntityRegistry::TrackBatch(const std::vector<WorldEntity*>& entities, bool add)
{
    // Entries past kBatchLimit are ignored. An add and its matching remove need the same entities
    // within that limit, or the counts do not balance.
    const std::size_t walked = std::min(entities.size(), kBatchLimit);
    for (std::size_t i = 0; i < walked; ++i)
        if (entities[i] != nullptr) Track(entities[i]->instanceID, add);
    // The batch maximum counts null entries too, since it records the positions walked and not the
    // entities tracked.
    m_maxBatch = std::max(m_maxBatch, static_cast<std::uint32_t>(walked));
    m_maxTracked = std::max(m_maxTracked, m_counts.Count());
}

void TrackEntityBatch(const std::vector<WorldEntity*>* entities, bool add)
{
    if (g_registry != nullptr && entities != nullptr) g_registry->TrackBatch(*entities, add);
}

// Keeps a count per id. Two adds give 2 and listen once; the first remove leaves 1 and changes
// nothing else, the second reaches 0, stops listening and deletes the entry. Removing an unknown
// id does nothing.
void TrackedEntityRegistry::Track(InstanceID id, bool add)
{
    if (add) {
        std::int32_t* count = CountFor(id);
        if (count == nullptr) return;
        // Only the step from 0 to 1 registers the listener, so the host should be available at an
        // id's first add.
        if ((*count)++ == 0) Listen(id);
        return;
    }
    auto* node = m_counts.FindNode(id);
    if (node == nullptr) return;
    if (--node->value <= 0) {
        Unlisten(id);
        m_counts.RemoveAndDelete(id);
    }
}

// Removes the entry whatever its count, because the entity itself is going. Later removes for that
// id find no entry and do nothing.
void TrackedEntityRegistry::Drop(WorldEntity* entity)
{
    if (entity == nullptr) return;
    g_host->RemoveEntityListener(this, entity->instanceID);
    m_counts.RemoveAndDelete(entity->instanceID);
}

std::int32_t* TrackedEntityRegistry::CountFor(InstanceID id)
{
    if (auto* node = m_counts.FindNode(id)) return &node->value;
    // A new entry starts at 0, which is how Track recognises a first add. A failed insert gives
    // null, and Track then leaves the id untracked.
    if (!m_counts.Insert(id, 0)) return nullptr;
    return &m_counts.FindNode(id)->value;
}

void TrackedEntityRegistry::Listen(InstanceID id)
{
    if (g_host->IsAvailable()) g_host->AddEntityListener(this, id);
}

void TrackedEntityRegistry::Unlisten(InstanceID id)
{
    if (g_host->IsAvailable()) g_host->RemoveEntityListener(this, id);
}

HRESULT TrackedEntityRegistry::QueryInterface(REFIID iid, void** out)
{
    return AnswerListener(this, iid, out);
}

void TrackedEntityRegistry::OnEntityDestroyed(WorldEntity* entity, std::int32_t)
{
    Drop(entity);
}

std::int32_t TrackedSoundCategory(InstanceID owner)
{
    // Without a registry, or for the invalid id, the answer is the same 0 as for an untracked
    // owner.
    if (g_registry == nullptr || owner == kInvalidEntityInstanceID) return 0;
    return g_registry->Contains(owner) ? 5 : 0;
}

std::int32_t TrackedSoundCategory(const sound::SoundEmitter& source)
{
    return TrackedSoundCategory(static_cast<InstanceID>(source.GetInstanceID()));
}

// ---------------------------------------------------------------- EntityNoticeFanout

bool IsFannedOutCreationType(std::int32_t creationType)
{
    return ClassifyCreationType(static_cast<std::uint32_t>(creationType)) == 3;
}

EntityNoticeFanout::~EntityNoticeFanout()
{
    Detach();
}

EntityNoticeFanout& EntityNoticeFanout::Get()
{
    static EntityNoticeFanout fanout;
    return fanout;
}

bool EntityNoticeFanout::Attach()
{
    if (m_attached) return true;
    // m_attached stays false when no host is available, so Attach can be called again later.
    if (!g_host->IsAvailable()) return false;
    g_host->AddGlobalListener(this);
    m_attached = true;
    return true;
}

void EntityNoticeFanout::Detach()
{
    if (!m_attached) return;
    g_host->RemoveGlobalListener(this);
    m_attached = false;
}

void EntityNoticeFanout::AddClient(EntityNoticeClient* client)
{
    // Refusing duplicates means that a client hears each notice once and that one RemoveClient is
    // enough.
    if (client != nullptr && !HasClient(client)) m_clients.push_back(client);
}

void EntityNoticeFanout::RemoveClient(EntityNoticeClient* client)
{
    m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), client), m_clients.end());
}

bool EntityNoticeFanout::HasClient(const EntityNoticeClient* client) const
{
    return std::find(m_clients.begin(), m_clients.end(), client) != m_clients.end();
}

template <class F> void EntityNoticeFanout::TellClients(F&& tell)
{
    // A client told may add or remove clients: walk the list as it was, skipping the removed.
    const std::vector<EntityNoticeClient*> snapshot = m_clients;
    for (EntityNoticeClient* client : snapshot)
        if (HasClient(client)) tell(*client);
}

HRESULT EntityNoticeFanout::QueryInterface(REFIID iid, void** out)
{
    return AnswerListener(this, iid, out);
}

void EntityNoticeFanout::OnEntityConstructed(WorldEntity* entity, std::int32_t)
{
    if (entity == nullptr) return;
    ++m_heardArrivals;
    // This comes before the type filter, so the local player's arrival is noted even with no
    // clients or another creation type.
    if (IsLocalPlayer(entity)) m_heardLocalPlayer = true;
    if (!IsFannedOutCreationType(entity->creationType) || m_clients.empty()) return;
    // m_heardArrivals counts every non-null arrival, m_arrived only those passed on: of three
    // arrivals with one of the right type and a client present, they grow by 3 and 1.
    ++m_arrived;
    const InstanceID id = entity->instanceID;
    TellClients([id](EntityNoticeClient& client) { client.OnEntityIdNotice(id); });
}

void EntityNoticeFanout::OnEntityDestroyed(WorldEntity* entity, std::int32_t)
{
    if (entity == nullptr) return;
    ++m_heardGone;
    if (!IsFannedOutCreationType(entity->creationType) || m_clients.empty()) return;
    ++m_gone;
    // Clients get the entity pointer here, where an arrival gives them only the id. Removal from
    // the client list during the call is handled by TellClients.
    TellClients([entity](EntityNoticeClient& client) { client.OnEntityNotice(entity, 0); });
}
