// The small shared pieces of the storage and collection windows: holders that map ids to UI
// elements (without owning them), typed readers of database properties, and the record
// operations the catalogue views share. A holder starts with the table prime not below the size
// it is given (the largest prime for a size above them all) and forgets every node when it goes.
// Main thread only.
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"
#include "core/container/IdHashMap.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"

class DBPropertiesRef;
class UIElement;
class UIElement_Text;
class WorldEntity;

// InstanceID -> element (the bank panel's aside rows, the social windows' rows).
class InstanceElementMap {
public:
    explicit InstanceElementMap(std::uint32_t size = 23) : m_map(size) {}
    virtual ~InstanceElementMap() { m_map.DeleteAllAndFree(); }
    InstanceElementMap(const InstanceElementMap&) = delete;
    InstanceElementMap& operator=(const InstanceElementMap&) = delete;

    bool Set(InstanceID id, UIElement* element) { return m_map.Set(id, element); }
    UIElement* Find(InstanceID id) const
    {
        UIElement* const* found = m_map.FindValue(id);
        return found != nullptr ? *found : nullptr;
    }
    bool Contains(InstanceID id) const { return m_map.Contains(id); }
    // The element that was mapped (null when none) is forgotten.
    UIElement* Take(InstanceID id)
    {
        UIElement* element = Find(id);
        m_map.RemoveAndDelete(id);
        return element;
    }
    void Clear() { m_map.Clear(); }
    std::uint32_t Count() const { return m_map.Count(); }
    std::uint32_t BucketCount() const { return m_map.BucketCount(); }
    IdHashMap<UIElement*>& Nodes() { return m_map; }
    const IdHashMap<UIElement*>& Nodes() const { return m_map; }

private:
    IdHashMap<UIElement*> m_map;
};

// The bank panel's item map: a class of its own over the same keys and values.
class InstanceSlotMap : public InstanceElementMap {
public:
    explicit InstanceSlotMap(std::uint32_t size = 23) : InstanceElementMap(size) {}
};

// 32-bit key -> element (the bank panel's group map, the catalogue views' maps).
class GroupElementMap {
public:
    explicit GroupElementMap(std::uint32_t size = 23) : m_map(size) {}
    virtual ~GroupElementMap() { m_map.DeleteAllAndFree(); }
    GroupElementMap(const GroupElementMap&) = delete;
    GroupElementMap& operator=(const GroupElementMap&) = delete;

    bool Set(std::uint32_t key, UIElement* element) { return m_map.Set(key, element); }
    UIElement* Find(std::uint32_t key) const
    {
        UIElement* const* found = m_map.FindValue(key);
        return found != nullptr ? *found : nullptr;
    }
    bool Contains(std::uint32_t key) const { return m_map.Contains(key); }
    void Remove(std::uint32_t key) { m_map.RemoveAndDelete(key); }
    void Clear() { m_map.Clear(); }
    std::uint32_t Count() const { return m_map.Count(); }
    std::uint32_t BucketCount() const { return m_map.BucketCount(); }
    HashMap<HashMapNode<std::uint32_t, UIElement*>>& Nodes() { return m_map; }
    const HashMap<HashMapNode<std::uint32_t, UIElement*>>& Nodes() const { return m_map; }

private:
    HashMap<HashMapNode<std::uint32_t, UIElement*>> m_map;
};

// The two catalogue holders: 32-bit keys, element values.
class CatalogueHeaderMap : public GroupElementMap {
public:
    explicit CatalogueHeaderMap(std::uint32_t size = 23) : GroupElementMap(size) {}
};
class CatalogueExpandedMap : public GroupElementMap {
public:
    explicit CatalogueExpandedMap(std::uint32_t size = 23) : GroupElementMap(size) {}
};

// A list entry of the chat-window area: a text and three words.
struct TextEntry {
    StringInfo text;
    std::uint32_t words[3] = {0, 0, 0};
    TextEntry() = default;
    TextEntry(const TextEntry&) = default;
    TextEntry& operator=(TextEntry other)
    {
        text = other.text;
        for (int i = 0; i < 3; ++i) words[i] = other.words[i];
        return *this;
    }
};

// Database readers: true with the value when the data object has the property in that value
// type; false (the output left as it was) when the object, the property or the type is missing.
bool InqDBPropertyBool(DID did, PropertyID id, bool& out);
bool InqDBPropertyInt(DID did, PropertyID id, std::int32_t& out);
bool InqDBStringInfo(const DBPropertiesRef* ref, PropertyID id, StringInfo& out);
// The same checks over a value already read (the readers' core, shared with the tests).
bool ReadBoolValue(const PropertyValue& value, bool& out);
bool ReadIntValue(const PropertyValue& value, std::int32_t& out);

// A record's kind (database enumeration 0x10005C85), 0 when absent.
std::uint32_t RecordKindOf(DID record);
// The element's text becomes the record's description (database text 0x10000E6A) when it has one.
void SetTextFromRecordDescription(UIElement_Text* element, DID record);
// The entity's record id (its unsigned 0x10005CA9); false without entity or property.
bool InqEntityRecordId(WorldEntity* entity, std::uint32_t& out);
// Runs the record kind's script on every known entity whose record is the record.
void RunRecordKindScript(DID record);
