/*
 * Applies the server's world property messages to the client's stored values, or parks them until
 * they can apply. Messages arrive through a separate recipient object whose GetUpdateHandler
 * returns this source. Two queues hold delivery records: m_held waits for a snapshot,
 * m_instanceQueue for the local player's entry into the world. Both drain through ReplayQueue,
 * which sends each record to its target again so that the same handler judges it afresh.
 * Instance-scoped changes pass a sharing-mode check before they reach the store.
 */
#include "engine/client/entity/CWorldPropertySource.h"

#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"

namespace cworld_property_source_detail {

// The source's network message recipient: the six messages find the source's handler
// through it. It holds no reference on the source, which outlives it.
class SourceRecipient final : public WorldPropertyUpdateTarget {
public:
    explicit SourceRecipient(IWorldPropertyUpdateHandler* handler)
        : WorldPropertyUpdateTarget(CWorldPropertySource::kRecipientAddress), m_handler(handler)
    {
    }
    IWorldPropertyUpdateHandler* GetUpdateHandler() override { return m_handler; }
    void Forget() { m_handler = nullptr; }

private:
    ~SourceRecipient() override = default;
    IWorldPropertyUpdateHandler* m_handler;
};

bool ReadPlayerTeleportStamp(std::uint8_t& out)
{
    WorldEntity* player = GetLocalPlayerEntity();
    out = 0;
    if (player == nullptr) return false;
    GetEntityTeleportStamp(out, player);
    return true;
}

// Shared by all sources and not null: SetTeleportStampReader replaces a null with the default, so
// the handler calls it unchecked.
CWorldPropertySource::TeleportStampReader g_stampReader = &ReadPlayerTeleportStamp;

// Mode 8 is the one value both predicates accept: 7 passes only the first, 6 only the second.
bool IsSharingMode8(const PropertyValue& value)
{
    return value.IsTrait3SevenOrEight() && value.IsTrait3SixOrEight();
}

} // namespace cworld_property_source_detail

using namespace cworld_property_source_detail;

CWorldPropertySource::CWorldPropertySource() : m_recipient(new SourceRecipient(this)) {}

// Detaches before the queues are emptied. Forget precedes Release because another holder may keep
// the recipient alive; its GetUpdateHandler then returns null instead of a destroyed source.
CWorldPropertySource::~CWorldPropertySource()
{
    Detach();
    ClearQueue(m_held);
    ClearQueue(m_instanceQueue);
    static_cast<SourceRecipient*>(m_recipient)->Forget();
    m_recipient->Release();
}

HRESULT CWorldPropertySource::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == WorldPropertySource::InterfaceId || iid == SourceInterfaceId || iid == IID_Base) {
        *out = static_cast<WorldPropertySource*>(this);
    } else if (iid == RecipientInterfaceId || iid == RecipientInterfaceId2) {
        *out = static_cast<MessageTarget*>(m_recipient);
    } else if (iid == IID_IWorldPropertyUpdateHandler) {
        *out = static_cast<IWorldPropertyUpdateHandler*>(this);
    } else {
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

std::uint32_t CWorldPropertySource::Release()
{
    const std::uint32_t left = --m_refCount;
    if (left == 0) delete this;
    return left;
}

bool CWorldPropertySource::SetFromClient(const Position&, const PropertyValue& value)
{
    return SetScopedProperty(value);
}

bool CWorldPropertySource::RemoveFromClient(const Position&, PropertyID id)
{
    return RemoveScopedProperty(id);
}

bool CWorldPropertySource::SetScopedProperty(const PropertyValue& value)
{
    return IsSharingMode8(value) && Set(value);
}

// With only an id to judge by, a value is initialised for that property so its sharing mode can be
// tested. Anything but mode 8 returns false and leaves the store alone.
bool CWorldPropertySource::RemoveScopedProperty(PropertyID id)
{
    PropertyValue bound;
    bound.InitForProperty(id);
    return IsSharingMode8(bound) && Remove(id);
}

void CWorldPropertySource::ReleaseHeldUpdates()
{
    // Cleared before the replay, since the set and remove handlers would otherwise put each record
    // straight back into m_held.
    m_holding = false;
    ReplayQueue(m_held);
}

void CWorldPropertySource::Attach()
{
    RegisterForBlockChanges();
    if (m_recipientDispatcher != nullptr) return;
    MessageDispatcher* dispatcher = GetMessageSink();
    // The dispatcher is remembered only after a successful registration, so a later Attach can
    // repeat a failed attempt. Once one is remembered, moving to another takes DetachRecipient
    // first.
    if (dispatcher != nullptr && dispatcher->RegisterTarget(m_recipient) == S_OK) m_recipientDispatcher = dispatcher;
}

void CWorldPropertySource::Detach()
{
    UnregisterFromBlockChanges();
    DetachRecipient();
}

void CWorldPropertySource::DetachRecipient()
{
    // Only the dispatcher it was registered with knows the recipient; a replaced one is gone.
    if (m_recipientDispatcher != nullptr && GetMessageSink() == m_recipientDispatcher)
        m_recipientDispatcher->UnregisterTarget(m_recipient);
    m_recipientDispatcher = nullptr;
}

// Takes the queue's own reference on the record, which ReplayQueue or ClearQueue gives back. An
// update that comes without a record is not kept.
void CWorldPropertySource::Append(UpdateQueue& queue, DeliveryRecord* record)
{
    if (record == nullptr) return;
    record->AddRef();
    queue.push_back(record);
}

void CWorldPropertySource::ClearQueue(UpdateQueue& queue)
{
    UpdateQueue taken;
    taken.swap(queue);
    for (DeliveryRecord* record : taken)
        record->Release();
}

void CWorldPropertySource::ReplayQueue(UpdateQueue& queue)
{
    // Only the records queued now: one that goes back to the queue while it is replayed waits
    // for the next replay instead of being retried for ever.
    std::size_t due = queue.size();
    while (due-- > 0 && !queue.empty()) {
        DeliveryRecord* record = queue.front();
        // The record leaves the queue before Receive, because a handler may append it again with a
        // new reference; the Release below then drops only the old one. With records A, B and C
        // due and only B still unmatched, three passes leave the queue holding B.
        queue.pop_front();
        MessageTarget* target = record->GetTarget() != nullptr ? record->GetTarget() : m_recipient;
        target->Receive(*record);
        record->Release();
    }
}

bool CWorldPropertySource::InstanceMatches(const CellLocation& location) const
{
    return m_placed && location.instance == m_instance;
}

void CWorldPropertySource::OnWorldPropertiesSnapshot(WorldPropertiesSnapshotMessage& message, DeliveryRecord*)
{
    ReplaceOwnProperties(message.properties);
    ReleaseHeldUpdates();
    // The notice carries a word: the count of stored values (listeners read the values
    // from the service; a 64-bit address does not fit the word).
    PropertyCollection stored;
    // Counted after the replay, so held updates are included: a snapshot of 5 values and one held
    // set that stores a further property give 6.
    CopyOwnProperties(stored);
    ECM_World::SendNotice_0000002B(stored.Count());
}

void CWorldPropertySource::OnWorldPropertySet(WorldPropertySetMessage& message, DeliveryRecord* record)
{
    if (m_holding) {
        Append(m_held, record);
        return;
    }
    Set(message.value);
}

void CWorldPropertySource::OnWorldPropertyRemove(WorldPropertyRemoveMessage& message, DeliveryRecord* record)
{
    if (m_holding) {
        Append(m_held, record);
        return;
    }
    Remove(message.propertyID);
}

void CWorldPropertySource::OnInstanceProperties(InstancePropertiesMessage& message, DeliveryRecord* record)
{
    std::uint8_t stamp = 0;
    // The reader must succeed before the stamps are compared; otherwise the initial zero could
    // pass for a message stamped 0.
    const bool stampMatches = g_stampReader(stamp) && stamp == message.teleportStamp;
    if (!InstanceMatches(message.location) || !stampMatches) {
        Append(m_instanceQueue, record);
        return;
    }
    Buffer<PropertyValue> values;
    message.properties.GetValues(values);
    for (std::uint32_t i = 0; i < values.Count(); ++i)
        SetScopedProperty(values[i]);
}

// Unlike the collection, a single set is matched on the instance number alone, without the
// teleport stamp. A mismatch queues the record behind the earlier ones.
void CWorldPropertySource::OnInstancePropertySet(InstancePropertySetMessage& message, DeliveryRecord* record)
{
    if (!InstanceMatches(message.location)) {
        Append(m_instanceQueue, record);
        return;
    }
    SetScopedProperty(message.value);
}

void CWorldPropertySource::OnInstancePropertyRemove(InstancePropertyRemoveMessage& message, DeliveryRecord* record)
{
    if (!InstanceMatches(message.location)) {
        Append(m_instanceQueue, record);
        return;
    }
    RemoveScopedProperty(message.propertyID);
}

// The first entry holds until the player leaves; a repeated one changes neither the instance nor
// the queue.
void CWorldPropertySource::OnEntityEnteredWorld(WorldEntity* entity, const CellLocation& location)
{
    if (!IsLocalPlayer(entity) || m_placed) return;
    // Placement and instance are set before the replay because InstanceMatches reads both.
    // Entering instance 3 applies a queued single set for 3, while one for 5 returns to the queue.
    m_placed = true;
    m_instance = location.instance;
    ReplayQueue(m_instanceQueue);
}

void CWorldPropertySource::OnEntityLeftWorld(WorldEntity* entity)
{
    if (!IsLocalPlayer(entity) || !m_placed) return;
    m_placed = false;
    m_instance = 0;
    // Works on a copy, since the removals below change the store.
    PropertyCollection scoped;
    CopyOwnProperties(scoped);
    Buffer<PropertyValue> values;
    scoped.GetValues(values);
    // This test lets modes 7 and 8 through, but RemoveScopedProperty refuses 7, so only mode 8
    // values go.
    for (std::uint32_t i = 0; i < values.Count(); ++i)
        if (values[i].IsTrait3SevenOrEight()) RemoveScopedProperty(values[i].GetPropertyID());
}

void CWorldPropertySource::OnEntityAdded(WorldEntity* entity, const EntityBlockState& state)
{
    OnEntityEnteredWorld(entity, state.origin);
}

void CWorldPropertySource::OnEntityRemoved(WorldEntity* entity, const CellLocation&)
{
    OnEntityLeftWorld(entity);
}

void CWorldPropertySource::SetTeleportStampReader(TeleportStampReader reader)
{
    g_stampReader = reader != nullptr ? reader : &ReadPlayerTeleportStamp;
}

bool RegisterClientWorldPropertySource()
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr) return false;
    InstallBlockPropertyRequests();
    IUnknown* existing = nullptr;
    // A source already under the service id ends the call with true, whatever its class.
    if (registry->Lookup(WorldPropertySource::ServiceId, &existing) >= 0 && existing != nullptr) {
        // A source registered before the message dispatcher existed gets its recipient now.
        if (auto* client = dynamic_cast<CWorldPropertySource*>(existing)) client->Attach();
        existing->Release();
        return true;
    }
    auto* source = new CWorldPropertySource();
    const HRESULT result = registry->Register(WorldPropertySource::ServiceId, source);
    if (result >= 0) source->Attach();
    source->Release();
    return result >= 0;
}

// Detaching here leaves the block-change registration in place, so the source still follows the
// local player's entries and exits while off the dispatcher.
void AttachClientWorldPropertyRecipient(bool attach)
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr) return;
    IUnknown* existing = nullptr;
    if (registry->Lookup(WorldPropertySource::ServiceId, &existing) < 0 || existing == nullptr) return;
    if (auto* source = dynamic_cast<CWorldPropertySource*>(existing)) {
        if (attach)
            source->Attach();
        else
            source->DetachRecipient();
    }
    existing->Release();
}

void ShutdownClientWorldPropertySource()
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr) return;
    IUnknown* existing = nullptr;
    if (registry->Lookup(WorldPropertySource::ServiceId, &existing) < 0 || existing == nullptr) return;
    // Detached while the reference from Lookup is still held, which also keeps the source alive
    // through Unregister.
    if (auto* source = dynamic_cast<CWorldPropertySource*>(existing)) source->Detach();
    registry->Unregister(WorldPropertySource::ServiceId, existing);
    existing->Release();
}
