// CWorldPropertySource: the client's world property source, the service registered under
// {8FF10FC4-FAE6-4D64-B7C6-E34A85743EBC}.
//
// The server keeps its values current with six messages, which reach it through its own
// message recipient (address 0x0600000000000409). World set and remove messages that arrive
// before the first snapshot wait and are replayed, in arrival order, right after the
// snapshot's replacement; client notice 0x2b follows every snapshot. Instance-scoped
// messages apply only while the local player is in the world with the message's instance
// number (and, for the collection, the player's teleport stamp); others wait for the player's
// next entry. A replay takes only the records queued when it began, so an update that still
// does not match waits for the next entry instead of looping. When the local player leaves,
// the sharing-mode-8 properties go (with their removed notices) and mode 7 stays.
//
// The console commands and the class override lists reach the world properties through it.
// Main thread only; queued delivery records are shared with the network layer by reference.
#pragma once

#include <atomic>
#include <deque>

#include "engine/client/entity/WorldPropertyMessages.h"
#include "engine/shared/entity/property/WorldPropertySource.h"

class CWorldPropertySource final : public WorldPropertySource, public IWorldPropertyUpdateHandler {
public:
    // The recipient's fixed address: high half 0x06000000, low half 0x00000409.
    static constexpr MessageAddressValue kRecipientAddress = 0x0600000000000409ull;
    // {0C058452-03B1-4F86-A01C-D98F5F00B088}: the second property-source interface.
    static constexpr IID SourceInterfaceId = MakeGuid(0x0C058452, 0x03B1, 0x4F86, 0xA01C, 0xD98F5F00B088ull);
    // {3A8C7792-154A-4EF1-A537-814A79BF33DD} and {2D20768B-D0AE-4122-803A-79330CC0A05B}: the
    // recipient's faces.
    static constexpr IID RecipientInterfaceId = MakeGuid(0x3A8C7792, 0x154A, 0x4EF1, 0xA537, 0x814A79BF33DDull);
    static constexpr IID RecipientInterfaceId2 = MakeGuid(0x2D20768B, 0xD0AE, 0x4122, 0x803A, 0x79330CC0A05Bull);

    CWorldPropertySource();
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_refCount; }
    std::uint32_t Release() override;
    // Only properties of sharing mode 8 are changed by the client itself.
    bool SetFromClient(const Position& location, const PropertyValue& value) override;
    bool RemoveFromClient(const Position& location, PropertyID id) override;

    // Sharing mode 8 only; false for any other value.
    bool SetScopedProperty(const PropertyValue& value);
    bool RemoveScopedProperty(PropertyID id);
    void HoldUpdates() { m_holding = true; }
    void ReleaseHeldUpdates();

    // Attach: the entity notices and the message recipient (with the dispatcher installed
    // now, when there is one). Detach undoes both.
    void Attach();
    void Detach();
    // The recipient alone leaves its dispatcher.
    void DetachRecipient();
    MessageTarget* GetRecipient() const { return m_recipient; }

    // The local player's world entry and exit (the entity notices call them).
    void OnEntityEnteredWorld(WorldEntity* entity, const CellLocation& location);
    void OnEntityLeftWorld(WorldEntity* entity);
    void OnEntityAdded(WorldEntity* entity, const EntityBlockState& state) override;
    void OnEntityRemoved(WorldEntity* entity, const CellLocation& origin) override;

    void OnWorldPropertiesSnapshot(WorldPropertiesSnapshotMessage& message, DeliveryRecord* record) override;
    void OnWorldPropertySet(WorldPropertySetMessage& message, DeliveryRecord* record) override;
    void OnWorldPropertyRemove(WorldPropertyRemoveMessage& message, DeliveryRecord* record) override;
    void OnInstanceProperties(InstancePropertiesMessage& message, DeliveryRecord* record) override;
    void OnInstancePropertySet(InstancePropertySetMessage& message, DeliveryRecord* record) override;
    void OnInstancePropertyRemove(InstancePropertyRemoveMessage& message, DeliveryRecord* record) override;

    // The local player's teleport stamp: false without a local player entity (a player
    // without physics has stamp 0). Null restores the entity lookup; tests install their own.
    using TeleportStampReader = bool (*)(std::uint8_t& out);
    static void SetTeleportStampReader(TeleportStampReader reader);

    bool IsHolding() const { return m_holding; }
    bool IsPlaced() const { return m_placed; }
    std::uint16_t GetInstance() const { return m_instance; }
    std::uint32_t GetHeldCount() const { return static_cast<std::uint32_t>(m_held.size()); }
    std::uint32_t GetInstanceQueueCount() const { return static_cast<std::uint32_t>(m_instanceQueue.size()); }

private:
    // Delivery records waiting for a replay, oldest first; one reference each.
    using UpdateQueue = std::deque<DeliveryRecord*>;

    ~CWorldPropertySource() override;
    static void Append(UpdateQueue& queue, DeliveryRecord* record);
    static void ClearQueue(UpdateQueue& queue);
    void ReplayQueue(UpdateQueue& queue);
    // Whether an instance-scoped update for this location applies now.
    bool InstanceMatches(const CellLocation& location) const;

    std::atomic<std::uint32_t> m_refCount{1};
    UpdateQueue m_held;
    bool m_holding = true;
    bool m_placed = false;
    std::uint16_t m_instance = 0;
    UpdateQueue m_instanceQueue;
    WorldPropertyUpdateTarget* m_recipient = nullptr;
    MessageDispatcher* m_recipientDispatcher = nullptr;
};

// Creates the source, attaches it and registers it (the first registration wins; an existing
// registration is kept). False when it cannot be created or registered.
bool RegisterClientWorldPropertySource();
// Detaches the registered client source and removes it from the registry.
void ShutdownClientWorldPropertySource();
// The source's message recipient joins the dispatcher in use now (attach) or leaves it: object
// maintenance, whose dispatcher comes after the source, calls it as it starts and stops, so the
// server's world property updates reach the source. Nothing without a registered source.
void AttachClientWorldPropertyRecipient(bool attach);
