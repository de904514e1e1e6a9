/*
 * Both elements turn a layout table into a map from integer key to entry, then look up the watched
 * value's key on each entity update. EntityStateVisualElement fills its map as properties are
 * applied and sets its own state. EntityStatePropertiesElement fills its map in UpdateChildren and
 * writes property lists to descendants. In both, the watched property must be known before the
 * table is read, because keys given under other properties are dropped. A value that finds no
 * entry leaves the element as it was.
 */
#include "game/client/ui/blocks/entity/watched/EntityStateElements.h"

#include "core/log/LogSystem.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/blocks/base/PropertyListUtilities.h"
#include "game/client/ui/blocks/entity/watched/WatchedValueReads.h"

namespace {

// The record's member, when the value is a record (type 11) holding it.
bool RecordMember(const PropertyValue& record, PropertyID id, PropertyValue& out)
{
    // The type is tested before the sub-collection is asked for, and a null collection counts as a
    // missing member.
    if (record.GetType() != PropertyType::Struct) return false;
    const PropertyCollection* fields = record.GetSubCollection();
    return fields != nullptr && fields->Get(id, out);
}

// Calls visit for each element of a list (type 12); nothing for any other value.
template <class F> void ForEachListElement(const PropertyValue& list, F&& visit)
{
    std::uint32_t count = 0;
    if (list.GetType() != PropertyType::Array || !list.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        // An element that cannot be read is skipped and the rest are still visited.
        if (list.GetArrayElement(i, element)) visit(element);
    }
}

InstanceID StatePlayerId()
{
    InstanceID id = kInvalidEntityInstanceID;
    GetLocalPlayerID(id);
    return id;
}

} // namespace

EntityStateVisualElement::EntityStateVisualElement(LayoutDesc* layout, const ElementDesc& desc)
    : UIElement_Type14(layout, desc)
{
    m_watcher.AddClient(this);
    // With no player yet the watcher stays without an id until PlayerReady supplies one.
    if (GetLocalPlayerEntity() != nullptr) m_watcher.SetWatchedId(StatePlayerId());
    // Virtual calls made while a base constructor runs do not reach this class's ApplyProperty, so
    // an id set by then is picked up here.
    std::uint32_t watched = 0;
    if (GetEnumProperty(kWatched, watched)) m_watchedProperty = watched;
}

EntityStateVisualElement::~EntityStateVisualElement()
{
    m_watcher.RemoveClient(this);
}

void EntityStateVisualElement::PlayerReady(WorldEntity* player)
{
    if (player != nullptr) m_watcher.SetWatchedId(player->instanceID);
}

void EntityStateVisualElement::ApplyProperty(const PropertyValue& value)
{
    UIElement::ApplyProperty(value);
    if (value.GetPropertyID() == kWatched) {
        m_watcher.ClearProperties();
        std::uint32_t property = 0;
        if (ReadEnumeratedWord(value, property)) {
            // This id filters the keys of the state table, so it has to be in place before
            // kStateTable is applied. With it still 0, keys given under a real property id are
            // dropped and those under kAnyKey are kept.
            m_watchedProperty = property;
            if (property != 0) m_watcher.AddProperty(property);
        }
        return;
    }
    if (value.GetPropertyID() != kStateTable) return;
    ForEachListElement(value, [this](const PropertyValue& record) {
        PropertyValue keys, state;
        std::uint32_t stateId = 0;
        // All parts of a record are read before any key is stored, so an incomplete record adds
        // nothing.
        if (!RecordMember(record, kKeys, keys) || !RecordMember(record, kState, state) ||
            !ReadEnumeratedWord(state, stateId))
            return;
        ForEachListElement(keys, [this, stateId](const PropertyValue& key) {
            const PropertyID under = key.GetPropertyID();
            std::int32_t k = 0;
            // One record can serve several keys: keys 1 and 2 with one state make two map entries.
            // emplace does not overwrite, so the first record to name a key wins.
            if ((under == m_watchedProperty || under == kAnyKey) && GetPropertyValueKey(key, k))
                m_stateByKey.emplace(k, stateId);
        });
    });
}

void EntityStateVisualElement::EntityUpdate(InstanceID, WorldEntity* entity)
{
    if (entity == nullptr) return;
    std::uint32_t property = 0;
    if (!GetEnumProperty(kWatched, property)) return;
    PropertyValue value;
    std::int32_t key = 0;
    if (!EntityProperties::Inq(entity, property, value) || !GetPropertyValueKey(value, key)) return;
    // An exact key is taken even when its state is 0; the nearest search below passes over such
    // entries.
    if (const auto exact = m_stateByKey.find(key); exact != m_stateByKey.end()) {
        SetState(exact->second);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "EntityStateVisualElement 0x%08X: the value %d of 0x%08X takes its state 0x%08X\n",
                         static_cast<unsigned>(GetElementID()), static_cast<int>(key), static_cast<unsigned>(property),
                         static_cast<unsigned>(exact->second));
        return;
    }
    if (!IsPropertyTrue(kUseNearest)) return;
    const bool above = IsPropertyTrue(kNearestAbove);
    const std::uint32_t* found = nullptr;
    std::int32_t best = 0;
    // With keys 0, 10 and 20 and a value of 14, the search above finds 20 and the search below
    // finds 10. A value of 25 has nothing above it, so the state stays as it was.
    for (const auto& [candidate, state] : m_stateByKey) {
        if (state == 0) continue;
        const bool better = above ? candidate > key && (found == nullptr || candidate < best)
                                  : candidate < key && (found == nullptr || candidate > best);
        if (better) {
            best = candidate;
            // The pointer refers into the map's own entry, which stays valid because nothing
            // changes the map before it is used.
            found = &state;
        }
    }
    if (found != nullptr) SetState(*found);
}

EntityStatePropertiesElement::EntityStatePropertiesElement(LayoutDesc* layout, const ElementDesc& desc)
    : UIElement_Type14(layout, desc)
{
    m_watchedProperty = 0;
    m_watcher.AddClient(this);
    if (GetLocalPlayerEntity() != nullptr) m_watcher.SetWatchedId(StatePlayerId());
}

EntityStatePropertiesElement::~EntityStatePropertiesElement()
{
    m_watcher.RemoveClient(this);
}

void EntityStatePropertiesElement::PlayerReady(WorldEntity* player)
{
    if (player != nullptr) m_watcher.SetWatchedId(player->instanceID);
}

void EntityStatePropertiesElement::UpdateChildren()
{
    // The base class updates the children first, since the settings applied at the end of this
    // method are looked up among the descendants.
    UIElement_Type14::UpdateChildren();
    std::uint32_t watched = 0;
    if (!GetEnumProperty(kWatched, watched)) watched = 0;
    m_watchedProperty = watched;
    if (m_watchedProperty == 0) return;
    // The property is added before LoadSettings, which asks the watcher whether it holds each
    // key's property and would otherwise drop the keys.
    m_watcher.AddProperty(m_watchedProperty);
    PropertyValue settings;
    if (GetProperty(kSettingsTable, settings)) LoadSettings(settings);
    // Listening told of the value the entity already holds before the settings were read (they
    // keep only keys of a watched property); without this an element made after the value came
    // would show its setting only at the next change.
    if (WorldEntity* entity = GetEntityByInstanceID(m_watcher.GetWatchedId())) EntityUpdate(entity->instanceID, entity);
}

void EntityStatePropertiesElement::LoadSettings(const PropertyValue& list)
{
    ForEachListElement(list, [this](const PropertyValue& record) {
        PropertyValue keys, settings;
        if (!RecordMember(record, kKeys, keys) || !RecordMember(record, kSettings, settings)) return;
        ForEachListElement(keys, [this, &settings](const PropertyValue& key) {
            std::int32_t k = 0;
            if (m_watcher.HasProperty(key.GetPropertyID()) && GetPropertyValueKey(key, k))
                m_settingsByKey.emplace(k, settings);
        });
    });
}

void EntityStatePropertiesElement::EntityUpdate(InstanceID, WorldEntity* entity)
{
    if (entity == nullptr || m_watchedProperty == 0) return;
    PropertyValue value;
    // Unlike the visual element, a property the entity lacks is replaced by its default here, so
    // an entry keyed by the default value applies to such an entity.
    if (!EntityProperties::Inq(entity, m_watchedProperty, value) && value.InitForProperty(m_watchedProperty))
        value.ResetToDefault();
    std::int32_t key = 0;
    if (!GetPropertyValueKey(value, key)) return;
    const auto it = m_settingsByKey.find(key);
    // Without an entry for the key, children keep what an earlier entry gave them; nothing is
    // undone.
    if (it == m_settingsByKey.end()) return;
    int applied = 0;
    ForEachListElement(it->second, [this, &applied](const PropertyValue& setting) {
        PropertyValue child, values;
        std::uint32_t childId = 0;
        if (!RecordMember(setting, kChild, child) || !RecordMember(setting, kValues, values)) return;
        // The child's id may be given as an enumerated word or as a plain unsigned number.
        if (!ReadEnumeratedWord(child, childId) && !child.GetUInt(childId)) return;
        // A setting whose child is not found is passed over and not counted; the others still
        // apply. A child named by two settings counts twice in the log line.
        if (UIElement* target = FindDescendant(childId)) {
            ApplyPropertyList(target, values);
            ++applied;
        }
    });
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "EntityStatePropertiesElement 0x%08X: the value %d of 0x%08X sets %d of its children\n",
                     static_cast<unsigned>(GetElementID()), static_cast<int>(key),
                     static_cast<unsigned>(m_watchedProperty), applied);
}
