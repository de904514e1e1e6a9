/*
 * Turns stat notices into plain StatNumber values and hands them to the registry given at
 * construction. Batches pass through ToPendingMap and single values through NumberOf, so both read
 * property values the same way.
 */
#include "game/client/ui/blocks/stats/StatRegistryNotices.h"

StatRegistryNotices::StatRegistryNotices(StatValueRegistry& registry) : m_registry(registry)
{
    // A registry that is not current gets no subscription, and m_listening stays false.
    if (!registry.IsCurrent()) return;
    ECM_Game89::Subscribe(kId_1000039C, this);
    ECM_Game89::Subscribe(kId_1000039D, this);
    m_listening = true;
}

StatRegistryNotices::~StatRegistryNotices()
{
    DetachAll();
}

StatNumber StatRegistryNotices::NumberOf(const PropertyValue& value)
{
    switch (value.GetType()) {
    case PropertyType::Int: {
        std::int32_t number = 0;
        value.GetInt(number);
        return StatNumber::Int(number);
    }
    case PropertyType::Float: {
        float number = 0;
        value.GetFloat(number);
        return StatNumber::Float(number);
    }
    default:
        // The number stays 0 and the type is neither int nor float, so StatNumber arithmetic with
        // it as an input leaves the output unchanged.
        return StatNumber::Zero(static_cast<std::uint32_t>(value.GetType()));
    }
}

StatValueRegistry::PendingMap StatRegistryNotices::ToPendingMap(const OwnerProperties& owners)
{
    StatValueRegistry::PendingMap pending;
    for (const auto& owner : owners) {
        // Indexing creates the entry, so an owner with no properties still appears in the map with
        // an empty batch.
        StatValueRegistry::PropertyBatch& batch = pending[owner.key];
        for (const auto& property : owner.value.GetMap())
            batch.emplace_back(property.key, NumberOf(property.value));
    }
    return pending;
}

void StatRegistryNotices::RecvNotice_1000039D(NoticeRecord* owners)
{
    if (owners == nullptr) return;
    ++m_batches;
    // The map holds copied keys and numbers, so working it off later does not depend on the
    // notice's record.
    m_registry.OnBatchNotice(ToPendingMap(*reinterpret_cast<const OwnerProperties*>(owners)));
}

void StatRegistryNotices::RecvNotice_1000039C(std::int32_t owner, std::int32_t stat, std::int32_t subKey, bool kind0,
                                              NoticeObject* value)
{
    // The game's native passes only a property value; a notice without one carries no number.
    if (value == nullptr) {
        ++m_unreadValues;
        return;
    }
    ++m_values;
    // The casts keep the bits: a key of -1 arrives as 0xFFFFFFFF.
    m_registry.OnValueNotice(static_cast<std::uint32_t>(owner), static_cast<std::uint32_t>(stat),
                             static_cast<std::uint32_t>(subKey), kind0,
                             NumberOf(*reinterpret_cast<const PropertyValue*>(value)));
}
