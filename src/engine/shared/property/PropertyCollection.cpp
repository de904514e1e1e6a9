#include "engine/shared/property/PropertyCollection.h"

#include <algorithm>

#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "platform/crt/Utf16.h"

bool PropertyCollection::Assign(const PropertyCollection& other)
{
    if (this == &other) return true;
    return m_map.Assign(other.m_map);
}

bool PropertyCollection::Set(PropertyID id, const PropertyValue& value)
{
    if (PropertyValue* stored = m_map.FindValue(id)) {
        stored->Assign(value);
        return true;
    }
    auto* node = new (std::nothrow) PropertyCollectionNode(id, value);
    if (node == nullptr) return false;
    m_map.InsertNode(node);
    return true;
}

bool PropertyCollection::Get(PropertyID id, PropertyValue& out) const
{
    const PropertyValue* stored = m_map.FindValue(id);
    if (stored == nullptr) return false;
    out.Assign(*stored);
    return true;
}

bool PropertyCollection::GetByName(const RefString& name, PropertyValue& out) const
{
    PropertyID id = 0;
    return MasterProperty::GetPropertyID(name, id) && Get(id, out);
}

bool PropertyCollection::GetByName(const char16_t* name, PropertyValue& out) const
{
    PropertyID id = 0;
    return MasterProperty::GetPropertyID(name, id) && Get(id, out);
}

bool PropertyCollection::Insert(PropertyID id, const PropertyValue& value)
{
    if (m_map.Contains(id)) return false;
    auto* node = new (std::nothrow) PropertyCollectionNode(id, value);
    if (node == nullptr) return false;
    m_map.InsertNode(node);
    return true;
}

bool PropertyCollection::Take(PropertyID id, PropertyValue& out)
{
    PropertyCollectionNode* node = m_map.Remove(id);
    if (node == nullptr) return false;
    out.Assign(node->value);
    delete node;
    return true;
}

// --- Typed shortcuts ---------------------------------------------------------------------

namespace property_collection_detail {

// A value bound to id when the master table defines it with the expected type.
bool BindTyped(PropertyValue& value, PropertyID id, PropertyType type)
{
    return value.InitForProperty(id) && id != 0 && value.GetType() == type;
}

bool GetInline(const PropertyCollection& c, PropertyID id, PropertyType type, std::uint32_t& out)
{
    PropertyValue value;
    if (!c.Get(id, value) || value.GetType() != type) return false;
    out = value.GetWord32();
    return true;
}

bool SetInline(PropertyCollection& c, PropertyID id, PropertyType type, std::uint32_t word)
{
    PropertyValue value;
    if (!BindTyped(value, id, type)) return false;
    value.SetInlineWord(word);
    return c.Set(id, value);
}

} // namespace property_collection_detail

using namespace property_collection_detail;

bool PropertyCollection::GetBool(PropertyID id, bool& out) const
{
    std::uint32_t word = 0;
    if (!GetInline(*this, id, PropertyType::Bool, word)) return false;
    out = word != 0;
    return true;
}

bool PropertyCollection::GetUInt(PropertyID id, std::uint32_t& out) const
{
    return GetInline(*this, id, PropertyType::UInt32, out);
}

bool PropertyCollection::GetEnum(PropertyID id, std::uint32_t& out) const
{
    return GetInline(*this, id, PropertyType::Enum, out);
}

bool PropertyCollection::GetInt(PropertyID id, std::int32_t& out) const
{
    std::uint32_t word = 0;
    if (!GetInline(*this, id, PropertyType::Int, word)) return false;
    out = static_cast<std::int32_t>(word);
    return true;
}

bool PropertyCollection::GetInstanceID(PropertyID id, std::uint64_t& out) const
{
    PropertyValue value;
    if (!Get(id, value) || value.GetType() != PropertyType::InstanceID || value.GetPayload() == nullptr) return false;
    return value.GetPayload()->GetInstanceID(out);
}

bool PropertyCollection::GetStringInfo(PropertyID id, StringInfo& out) const
{
    PropertyValue value;
    if (!Get(id, value) || value.GetType() != PropertyType::StringInfo || value.GetPayload() == nullptr) return false;
    return value.GetPayload()->GetStringInfo(out);
}

bool PropertyCollection::SetBool(PropertyID id, bool v)
{
    return SetInline(*this, id, PropertyType::Bool, v ? 1 : 0);
}

bool PropertyCollection::SetUInt(PropertyID id, std::uint32_t v)
{
    return SetInline(*this, id, PropertyType::UInt32, v);
}

bool PropertyCollection::SetEnum(PropertyID id, std::uint32_t v)
{
    return SetInline(*this, id, PropertyType::Enum, v);
}

bool PropertyCollection::SetInstanceID(PropertyID id, std::uint64_t v)
{
    PropertyValue value;
    if (!BindTyped(value, id, PropertyType::InstanceID)) return false;
    PropertyPayload* payload = value.MakePayloadUnique();
    return payload != nullptr && payload->SetInstanceID(v) && Set(id, value);
}

bool PropertyCollection::SetStringInfo(PropertyID id, const StringInfo& v)
{
    PropertyValue value;
    if (!BindTyped(value, id, PropertyType::StringInfo)) return false;
    PropertyPayload* payload = value.MakePayloadUnique();
    return payload != nullptr && payload->SetStringInfo(v) && Set(id, value);
}

// --- Whole collection --------------------------------------------------------------------

bool PropertyCollection::GetPropertyIDs(Buffer<std::uint32_t>& out) const
{
    if (!out.Resize(m_map.Count())) return false;
    std::uint32_t i = 0;
    for (auto it = m_map.Begin(); it != m_map.End(); ++it) {
        if (it->key == 0) return false;
        out[i++] = it->key;
    }
    return true;
}

bool PropertyCollection::GetValues(Buffer<PropertyValue>& out) const
{
    if (!out.Resize(m_map.Count())) return false;
    std::uint32_t i = 0;
    for (auto it = m_map.Begin(); it != m_map.End(); ++it) out[i++].Assign(it->value);
    return true;
}

bool PropertyCollection::Equals(const PropertyCollection& other) const
{
    if (m_map.Count() != other.m_map.Count()) return false;
    for (auto it = m_map.Begin(); it != m_map.End(); ++it) {
        const PropertyValue* theirs = other.m_map.FindValue(it->key);
        if (theirs == nullptr) return false;
        const PropertyValue& mine = it->value;
        if (!mine.IsBound() || !theirs->IsBound() || mine.GetPropertyID() != theirs->GetPropertyID() ||
            !PayloadWordsEqual(theirs->GetType(), mine.GetPayloadWord(), theirs->GetPayloadWord()))
            return false;
    }
    return true;
}

bool PropertyCollection::HasTrait1Zero() const
{
    for (auto it = m_map.Begin(); it != m_map.End(); ++it) {
        const PropertyDefinition* d = it->value.GetDefinition();
        if (d != nullptr && d->trait1 == 0) return true;
    }
    return false;
}

void PropertyCollection::CollectDependencies(DataIDSet& set) const
{
    for (auto it = m_map.Begin(); it != m_map.End(); ++it) it->value.CollectDependencies(set);
}

bool PropertyCollection::CopyValuesFrom(const PropertyCollection& other, bool addAbsent)
{
    if (&other == this) return true;
    bool ok = true;
    for (auto it = other.m_map.Begin(); it != other.m_map.End(); ++it) {
        const PropertyID id = it->value.GetPropertyID();
        if (!addAbsent && !m_map.Contains(id)) continue;
        ok = Set(id, it->value) && ok;
    }
    return ok;
}

bool PropertyCollection::AddMissingFrom(const PropertyCollection& other)
{
    if (&other == this) return true;
    bool ok = true;
    for (auto it = other.m_map.Begin(); it != other.m_map.End(); ++it) {
        const PropertyID id = it->value.GetPropertyID();
        if (ok && !m_map.Contains(id)) ok = Insert(id, it->value);
    }
    return ok;
}

void PropertyCollection::RetainCommon(const PropertyCollection& other, bool requireEqual)
{
    if (other.IsEmpty()) {
        Clear();
        return;
    }
    if (&other == this) return;
    Buffer<std::uint32_t> doomed;
    for (auto it = m_map.Begin(); it != m_map.End(); ++it) {
        const PropertyValue* theirs = other.m_map.FindValue(it->key);
        if (theirs == nullptr) {
            doomed.Add(it->key);
        } else if (requireEqual) {
            const PropertyValue& mine = it->value;
            const bool equal = mine.IsBound() && theirs->IsBound() &&
                               mine.GetPropertyID() == theirs->GetPropertyID() &&
                               PayloadWordsEqual(mine.GetType(), mine.GetPayloadWord(), theirs->GetPayloadWord());
            if (!equal) doomed.Add(it->key);
        }
    }
    for (std::uint32_t id : doomed) Remove(id);
}

bool PropertyCollection::RemoveAll(const PropertyCollection& other)
{
    if (&other == this) {
        Clear();
        return true;
    }
    for (auto it = other.m_map.Begin(); it != other.m_map.End(); ++it) Remove(it->key);
    return true;
}

void PropertyCollection::RemoveTrait2One()
{
    for (auto it = m_map.Begin(); it != m_map.End();) {
        if (it->value.IsTrait2One())
            delete m_map.Erase(it);
        else
            ++it;
    }
}

void PropertyCollection::RemoveUnflagged()
{
    for (auto it = m_map.Begin(); it != m_map.End();) {
        if (!it->value.HasFlag8())
            delete m_map.Erase(it);
        else
            ++it;
    }
}

namespace property_collection_detail {

// Case-insensitive "a before b"; a pair whose names cannot both be had is not ordered.
bool NameLess(bool haveA, const RefString& a, bool haveB, const RefString& b)
{
    return haveA && haveB && platform::StrICmp(a.CStr(), b.CStr()) < 0;
}

} // namespace property_collection_detail

bool PropertyCollection::GetGroups(Buffer<std::uint32_t>& out, bool sortByName) const
{
    for (auto it = m_map.Begin(); it != m_map.End(); ++it) {
        const std::uint32_t group = it->value.GetGroup();
        if (!out.Contains(group)) out.Add(group);
    }
    if (sortByName && out.Count() > 1) {
        // Names looked up once; a comparator that consults the database per comparison
        // would also be valid but slower.
        struct Entry {
            std::uint32_t group;
            bool named;
            RefString name;
        };
        std::vector<Entry> entries;
        entries.reserve(out.Count());
        for (std::uint32_t g : out) {
            Entry e{g, false, RefString()};
            e.named = MasterProperty::Get() != nullptr && MasterProperty::GetGroupName(g, e.name);
            entries.push_back(e);
        }
        // Pairs without names compare as not-less, which is not a strict weak order in
        // general; the stable sort stays within the range whatever the order.
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return NameLess(a.named, a.name, b.named, b.name);
        });
        for (std::uint32_t i = 0; i < out.Count(); ++i) out[i] = entries[i].group;
    }
    return true;
}

bool PropertyCollection::FindAll(std::uint32_t group, Buffer<PropertyValue>& out, bool sortByName) const
{
    for (auto it = m_map.Begin(); it != m_map.End(); ++it)
        if (it->value.GetGroup() == group) out.Add(it->value);
    if (sortByName && out.Count() > 1) {
        struct Entry {
            PropertyValue value;
            bool named;
            RefString name;
        };
        std::vector<Entry> entries;
        entries.reserve(out.Count());
        for (const PropertyValue& v : out) {
            Entry e{v, false, RefString()};
            e.named = MasterProperty::GetPropertyName(v.GetPropertyID(), e.name);
            entries.push_back(std::move(e));
        }
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return NameLess(a.named, a.name, b.named, b.name);
        });
        for (std::uint32_t i = 0; i < out.Count(); ++i) out[i] = entries[i].value;
    }
    return true;
}

// --- StructPayload -----------------------------------------------------------------------

PropertyPayload* StructPayload::Clone() const
{
    return new (std::nothrow) StructPayload(*this);
}

bool StructPayload::Equals(const PropertyPayload& other) const
{
    const PropertyCollection* theirs = other.GetMap();
    return theirs != nullptr && m_members.Equals(*theirs);
}

bool StructPayload::AssignFrom(const PropertyPayload& other)
{
    const PropertyCollection* theirs = other.GetMap();
    if (theirs == nullptr) return false;
    return m_members.Assign(*theirs);
}
