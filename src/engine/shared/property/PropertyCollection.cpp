/*
 * Stores, looks up, compares, merges and filters property values held in a hash map with one node
 * per id. The typed getters and setters are thin wrappers over two templates: reads ask the stored
 * value directly, while writes build a value from the id's definition and pass it to Set. The
 * whole-collection operations walk the map in bucket order, and the sorted listings take their
 * names from the master property table. A separate, optional key set travels with Assign but plays
 * no part in comparing or merging. StructPayload passes its work to a nested collection.
 */
#include "engine/shared/property/PropertyCollection.h"

#include <algorithm>

#include "core/container/BitSet.h"
#include "core/math/Color.h"
#include "core/math/Vec3.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "platform/crt/Utf16.h"

bool PropertyCollection::Assign(const PropertyCollection& other)
{
    if (this == &other) return true;
    // An empty key set in the source counts the same as none, so nothing is allocated for it. A
    // set that already exists here is emptied and kept for later use.
    if (other.m_keys != nullptr && other.m_keys->Count() != 0) {
        if (m_keys == nullptr) m_keys = std::make_unique<PropertyIDSet>();
        m_keys->Clear();
        m_keys->AddAll(*other.m_keys);
    } else if (m_keys != nullptr) {
        m_keys->Clear();
    }
    return m_map.Assign(other.m_map);
}

// Overwrites or adds. The id is not checked against the value's own id, so the caller must pass
// matching ones: lookups go by the node key, while CopyValuesFrom and AddMissingFrom read the id
// from the value.
bool PropertyCollection::Set(PropertyID id, const PropertyValue& value)
{
    // Assigning into the existing node keeps its place in the iteration order and needs no new
    // node.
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
    // The name is resolved first, so an unknown name, a missing master table and an absent entry
    // all answer false.
    return MasterProperty::GetPropertyID(name, id) && Get(id, out);
}

bool PropertyCollection::GetByName(const char16_t* name, PropertyValue& out) const
{
    PropertyID id = 0;
    return MasterProperty::GetPropertyID(name, id) && Get(id, out);
}

// Adds only: an id already present keeps its value and the answer is false, as it is when no node
// can be allocated.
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
    // Remove unlinks the node and leaves it to this method, so the value is copied out before the
    // node is deleted.
    out.Assign(node->value);
    delete node;
    return true;
}

// --- Typed family ------------------------------------------------------------------------


namespace property_collection_detail {

// The shared body of the typed getters: the member pointer picks which accessor of PropertyValue
// runs, and the type check is left to that accessor.
template <class T> bool GetTyped(const PropertyCollection& c, PropertyID id, bool (PropertyValue::*get)(T&) const, T& out)
{
    // Getters never change the value, so the stored one is asked directly.
    const PropertyValue* stored = c.Find(id);
    return stored != nullptr && (stored->*get)(out);
}

// Arg is deduced apart from T, so a setter may take its argument by value or by const reference
// while in stays a const T&.
template <class Arg, class T>
bool SetTyped(PropertyCollection& c, PropertyID id, bool (PropertyValue::*set)(Arg), const T& in)
{
    PropertyValue value;
    // Binding to the id's definition comes first because the typed setter works on a bound value.
    // Id 0 is the key of unbound values and is turned away here.
    if (id == 0 || !value.InitForProperty(id)) return false;
    // The order matters: Set runs only after the typed setter has accepted the input, so a refused
    // write leaves the stored entry as it was.
    return (value.*set)(in) && c.Set(id, value);
}

} // namespace property_collection_detail

using namespace property_collection_detail;

bool PropertyCollection::GetBool(PropertyID id, bool& out) const { return GetTyped(*this, id, &PropertyValue::GetBool, out); }
bool PropertyCollection::SetBool(PropertyID id, bool v) { return SetTyped(*this, id, &PropertyValue::SetBool, v); }
bool PropertyCollection::GetUInt(PropertyID id, std::uint32_t& out) const
{
    return GetTyped(*this, id, &PropertyValue::GetUInt, out);
}
bool PropertyCollection::SetUInt(PropertyID id, std::uint32_t v) { return SetTyped(*this, id, &PropertyValue::SetUInt, v); }
bool PropertyCollection::GetEnum(PropertyID id, std::uint32_t& out) const
{
    return GetTyped(*this, id, &PropertyValue::GetEnum, out);
}
bool PropertyCollection::SetEnum(PropertyID id, std::uint32_t v) { return SetTyped(*this, id, &PropertyValue::SetEnum, v); }
bool PropertyCollection::GetInt(PropertyID id, std::int32_t& out) const { return GetTyped(*this, id, &PropertyValue::GetInt, out); }
bool PropertyCollection::SetInt(PropertyID id, std::int32_t v) { return SetTyped(*this, id, &PropertyValue::SetInt, v); }
bool PropertyCollection::GetFloat(PropertyID id, float& out) const { return GetTyped(*this, id, &PropertyValue::GetFloat, out); }
bool PropertyCollection::SetFloat(PropertyID id, float v) { return SetTyped(*this, id, &PropertyValue::SetFloat, v); }
bool PropertyCollection::GetBitfield32(PropertyID id, std::uint32_t& out) const
{
    return GetTyped(*this, id, &PropertyValue::GetBitfield32, out);
}
bool PropertyCollection::SetBitfield32(PropertyID id, std::uint32_t v)
{
    return SetTyped(*this, id, &PropertyValue::SetBitfield32, v);
}
bool PropertyCollection::GetInstanceID(PropertyID id, std::uint64_t& out) const
{
    return GetTyped(*this, id, &PropertyValue::GetInstanceID, out);
}
bool PropertyCollection::SetInstanceID(PropertyID id, std::uint64_t v)
{
    return SetTyped(*this, id, &PropertyValue::SetInstanceID, v);
}
bool PropertyCollection::GetStringInfo(PropertyID id, StringInfo& out) const
{
    return GetTyped(*this, id, &PropertyValue::GetStringInfo, out);
}
bool PropertyCollection::SetStringInfo(PropertyID id, const StringInfo& v)
{
    return SetTyped(*this, id, &PropertyValue::SetStringInfo, v);
}
// The double pair uses the value's time accessors, so it works on whatever property type those
// accept.
bool PropertyCollection::GetDouble(PropertyID id, double& out) const { return GetTyped(*this, id, &PropertyValue::GetTime, out); }
bool PropertyCollection::SetDouble(PropertyID id, double v) { return SetTyped(*this, id, &PropertyValue::SetTime, v); }
bool PropertyCollection::GetType6Value(PropertyID id, Vec3& out) const
{
    return GetTyped(*this, id, &PropertyValue::GetVector3, out);
}
bool PropertyCollection::SetType6Value(PropertyID id, const Vec3& v)
{
    return SetTyped(*this, id, &PropertyValue::SetVector3, v);
}
bool PropertyCollection::GetBitfield64(PropertyID id, std::uint64_t& out) const
{
    return GetTyped(*this, id, &PropertyValue::GetBitfield64, out);
}
bool PropertyCollection::SetBitfield64(PropertyID id, std::uint64_t v)
{
    return SetTyped(*this, id, &PropertyValue::SetBitfield64, v);
}
bool PropertyCollection::GetVector4(PropertyID id, Color& out) const
{
    return GetTyped(*this, id, &PropertyValue::GetVector4, out);
}
bool PropertyCollection::SetVector4(PropertyID id, const Color& v)
{
    return SetTyped(*this, id, &PropertyValue::SetVector4, v);
}
bool PropertyCollection::GetPosition(PropertyID id, Position& out) const
{
    return GetTyped(*this, id, &PropertyValue::GetPosition, out);
}
bool PropertyCollection::SetPosition(PropertyID id, const Position& v)
{
    return SetTyped(*this, id, &PropertyValue::SetPosition, v);
}
bool PropertyCollection::GetType19Value(PropertyID id, std::int64_t& out) const
{
    return GetTyped(*this, id, &PropertyValue::GetInt64, out);
}
bool PropertyCollection::SetType19Value(PropertyID id, std::int64_t v)
{
    return SetTyped(*this, id, &PropertyValue::SetInt64, v);
}
bool PropertyCollection::GetBitfieldN(PropertyID id, BitSet& out) const
{
    return GetTyped(*this, id, &PropertyValue::GetBitSet, out);
}
bool PropertyCollection::SetBitfieldN(PropertyID id, const BitSet& v)
{
    return SetTyped(*this, id, &PropertyValue::SetBitSet, v);
}
bool PropertyCollection::GetText(PropertyID id, RefWString& out) const
{
    const PropertyValue* stored = Find(id);
    return stored != nullptr && stored->GetText(out);
}
bool PropertyCollection::SetText(PropertyID id, const RefWString& v) { return SetTyped(*this, id, &PropertyValue::SetText, v); }
bool PropertyCollection::GetTextUtf8(PropertyID id, RefWString& out) const
{
    const PropertyValue* stored = Find(id);
    return stored != nullptr && stored->GetTextUtf8(out);
}
bool PropertyCollection::SetTextUtf8(PropertyID id, const RefWString& v)
{
    return SetTyped(*this, id, &PropertyValue::SetTextUtf8, v);
}

BitSet& PropertyCollection::GetBitfieldNOr(BitSet& out, PropertyID id, const BitSet& fallback) const
{
    if (!GetBitfieldN(id, out)) out = fallback;
    return out;
}
Color& PropertyCollection::GetVector4Or(Color& out, PropertyID id, const Color& fallback) const
{
    if (!GetVector4(id, out)) out = fallback;
    return out;
}
RefWString& PropertyCollection::GetTextOr(RefWString& out, PropertyID id, const RefWString& fallback) const
{
    // A present entry of another type can write the empty text, so the getter works on a local.
    // That keeps the fallback intact even when the caller passes the same object as out and
    // fallback.
    RefWString text;
    out = GetText(id, text) ? text : fallback;
    return out;
}
RefWString& PropertyCollection::GetTextUtf8Or(RefWString& out, PropertyID id, const RefWString& fallback) const
{
    RefWString text;
    out = GetTextUtf8(id, text) ? text : fallback;
    return out;
}

void PropertyCollection::InsertKey(std::uint32_t key)
{
    // The set is created on the first key, which is why the other key methods treat a null pointer
    // as an empty set.
    if (m_keys == nullptr) m_keys = std::make_unique<PropertyIDSet>();
    m_keys->Add(key);
}
void PropertyCollection::RemoveKey(std::uint32_t key)
{
    if (m_keys != nullptr) m_keys->RemoveAndDelete(key);
}
void PropertyCollection::ClearKeys()
{
    if (m_keys != nullptr) m_keys->Clear();
}
bool PropertyCollection::HasKey(std::uint32_t key) const { return m_keys != nullptr && m_keys->Contains(key); }
std::uint32_t PropertyCollection::KeyCount() const { return m_keys != nullptr ? m_keys->Count() : 0; }

// --- Whole collection --------------------------------------------------------------------

bool PropertyCollection::GetPropertyIDs(Buffer<std::uint32_t>& out) const
{
    if (!out.Resize(m_map.Count())) return false;
    std::uint32_t i = 0;
    for (auto it = m_map.Begin(); it != m_map.End(); ++it) {
        // A zero key makes the whole call fail with out already resized and partly filled. If the
        // walk meets 5, 0, 9, out has three slots, only the first of them written, so callers must
        // not use it after false.
        if (it->key == 0) return false;
        out[i++] = it->key;
    }
    return true;
}

bool PropertyCollection::GetValues(Buffer<PropertyValue>& out) const
{
    if (!out.Resize(m_map.Count())) return false;
    std::uint32_t i = 0;
    // This is the same walk as in GetPropertyIDs, so on an unchanged collection slot i of both
    // results belongs to the same entry.
    for (auto it = m_map.Begin(); it != m_map.End(); ++it) out[i++].Assign(it->value);
    return true;
}

bool PropertyCollection::Equals(const PropertyCollection& other) const
{
    // Keys are unique, so equal counts plus every key of this map being found in the other prove
    // that the key sets match; no second walk is needed. Comparing {1, 2} with {1, 3} passes the
    // count and fails at key 2.
    if (m_map.Count() != other.m_map.Count()) return false;
    for (auto it = m_map.Begin(); it != m_map.End(); ++it) {
        const PropertyValue* theirs = other.m_map.FindValue(it->key);
        if (theirs == nullptr) return false;
        const PropertyValue& mine = it->value;
        // An unbound value on either side counts as different, so a collection holding one is not
        // even equal to itself.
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
        // Values without a definition are passed over, so an empty collection or one with only
        // unbound values answers false.
        if (d != nullptr && d->trait1 == 0) return true;
    }
    return false;
}

void PropertyCollection::CollectDependencies(DataIDSet& set) const
{
    for (auto it = m_map.Begin(); it != m_map.End(); ++it) it->value.CollectDependencies(set);
}

// Values from other win over those here. With {1: a} here and {1: b, 2: c} in other, the result is
// {1: b} when addAbsent is false and {1: b, 2: c} when it is true.
bool PropertyCollection::CopyValuesFrom(const PropertyCollection& other, bool addAbsent)
{
    if (&other == this) return true;
    bool ok = true;
    for (auto it = other.m_map.Begin(); it != other.m_map.End(); ++it) {
        const PropertyID id = it->value.GetPropertyID();
        if (!addAbsent && !m_map.Contains(id)) continue;
        // Set stands before ok so that one failure does not stop the remaining values from being
        // copied; the answer still reports it.
        ok = Set(id, it->value) && ok;
    }
    return ok;
}

// Values already here win: {1: a} with {1: b, 2: c} in other becomes {1: a, 2: c}.
bool PropertyCollection::AddMissingFrom(const PropertyCollection& other)
{
    if (&other == this) return true;
    bool ok = true;
    for (auto it = other.m_map.Begin(); it != other.m_map.End(); ++it) {
        const PropertyID id = it->value.GetPropertyID();
        // Unlike CopyValuesFrom, the first failed insertion ends the adding, and entries added
        // before it stay.
        if (ok && !m_map.Contains(id)) ok = Insert(id, it->value);
    }
    return ok;
}

// Keeps the entries whose key is also in other and, with requireEqual, whose value matches too.
// The values kept are those of this collection.
void PropertyCollection::RetainCommon(const PropertyCollection& other, bool requireEqual)
{
    if (other.IsEmpty()) {
        Clear();
        return;
    }
    // Returning here keeps everything, including unbound values, which the equality test below
    // would otherwise drop.
    if (&other == this) return;
    // Ids are gathered first and removed after the walk, because deleting the node under the
    // iterator would break the iteration.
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
    // Removing entries while walking the same map would delete the nodes being visited, so the
    // collection is cleared in one go instead.
    if (&other == this) {
        Clear();
        return true;
    }
    // Only keys matter here, not values, and keys absent from this collection are ignored.
    for (auto it = other.m_map.Begin(); it != other.m_map.End(); ++it) Remove(it->key);
    return true;
}

void PropertyCollection::RemoveTrait2One()
{
    for (auto it = m_map.Begin(); it != m_map.End();) {
        // Erase unlinks the node, moves the iterator on and returns the node for deletion;
        // stepping the iterator again in that branch would skip an entry.
        if (it->value.IsTrait2One())
            delete m_map.Erase(it);
        else
            ++it;
    }
}

// Keeps just the values for which HasFlag8 answers true, with the same erase-and-delete walk as
// RemoveTrait2One.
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
    // Names that differ only in case tie, so neither is less and the stable sorts keep their
    // earlier order.
    return haveA && haveB && platform::StrICmp(a.CStr(), b.CStr()) < 0;
}

} // namespace property_collection_detail

// Appends each group once, in the order the walk first meets it: values with groups 4, 2, 4 add 4,
// 2. The buffer is not cleared first, so groups already in it are not added again and take part in
// the sort.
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
            // Without a master table every entry stays unnamed, all comparisons answer false and
            // the order remains as gathered.
            e.named = MasterProperty::Get() != nullptr && MasterProperty::GetGroupName(g, e.name);
            entries.push_back(e);
        }
        // Pairs without names compare as not-less, which is not a strict weak order in
        // general; the stable sort stays within the range whatever the order.
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return NameLess(a.named, a.name, b.named, b.name);
        });
        // One entry was made per group, so both sequences have the same length and the sorted ids
        // can be written back over the old ones.
        for (std::uint32_t i = 0; i < out.Count(); ++i) out[i] = entries[i].group;
    }
    return true;
}

// Appends to out without clearing it, and sorting covers the whole buffer, earlier content
// included. The sort key is the name of each property, not that of the group.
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
            // Names are fetched once per value before sorting, so the comparator needs no table
            // lookups. An unbound or unknown property stays unnamed.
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
    // The copy constructor copies the member collection, so adding or removing members in the
    // clone leaves this payload alone. Null means the allocation failed.
    return new (std::nothrow) StructPayload(*this);
}

bool StructPayload::Equals(const PropertyPayload& other) const
{
    const PropertyCollection* theirs = other.GetMap();
    // A payload that offers no member collection is unequal rather than an error; the rest follows
    // the rules of PropertyCollection::Equals, unbound members included.
    return theirs != nullptr && m_members.Equals(*theirs);
}

bool StructPayload::AssignFrom(const PropertyPayload& other)
{
    const PropertyCollection* theirs = other.GetMap();
    // The check comes before anything is changed, so a payload of another kind leaves the members
    // as they were. Assigning a payload to itself succeeds and does nothing.
    if (theirs == nullptr) return false;
    return m_members.Assign(*theirs);
}
