// The registry's ear for the stat notices: batch notice 0x1000039D (a map of owners to their
// property collections) becomes the registry's pending batch, worked off in slices by PumpPending.
// Only the registry that is current listens; a second one stays deaf. Single-value notice
// 0x1000039C (owner, stat, sub-key, kind-0 flag, the value as a property value) goes to
// StatValueRegistry::OnValueNotice; one without a value is counted and left.
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/stats/StatValueRegistry.h"

class StatRegistryNotices : public ECM_Game89 {
public:
    // The batch notice's object: owner -> its properties.
    using OwnerProperties = HashTable<HashMapNode<std::uint32_t, PropertyCollection>>;

    explicit StatRegistryNotices(StatValueRegistry& registry);
    ~StatRegistryNotices() override;

    void RecvNotice_1000039D(NoticeRecord* owners) override;
    void RecvNotice_1000039C(std::int32_t owner, std::int32_t stat, std::int32_t subKey, bool kind0,
                             NoticeObject* value) override;

    // Numbers of ints and floats go over as they are; a value of another type keeps its type only.
    static StatNumber NumberOf(const PropertyValue& value);
    static StatValueRegistry::PendingMap ToPendingMap(const OwnerProperties& owners);

    bool IsListening() const { return m_listening; }
    std::uint32_t GetBatchCount() const { return m_batches; }
    std::uint32_t GetUnreadValueCount() const { return m_unreadValues; }
    std::uint32_t GetValueCount() const { return m_values; }

private:
    StatValueRegistry& m_registry;
    bool m_listening = false;
    std::uint32_t m_batches = 0;
    std::uint32_t m_unreadValues = 0;
    std::uint32_t m_values = 0;
};
