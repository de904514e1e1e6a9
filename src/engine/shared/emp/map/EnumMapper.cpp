/*
 * Holds names and display texts per value and answers lookups along a chain of base mappers.
 * Serialize fills the maps and the base's DID; Activate then turns that DID into a held reference,
 * m_base, which the member lookups follow. A reverse map from name to value is derived from the
 * names and is not stored. The static lookups load an object by key or DID, put one question to it
 * and release it before returning, so callers own no reference.
 */
#include "engine/shared/emp/map/EnumMapper.h"

#include <string>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "platform/crt/Utf16.h"

namespace enummapper_detail {

// Mappers whose Activate is running on this thread: a base chain that leads back to one of
// them is a cycle.
thread_local std::vector<DID> t_activating;

// Adapter that lets the display texts report their dependencies straight into a DataIDSet. It
// borrows the set, which must outlive it.
class SetSink final : public StringInfoDependencySink {
public:
    explicit SetSink(DataIDSet& set) : m_set(set) {}
    void Add(std::uint32_t did, std::uint32_t dataType) override { m_set.Add(DataID(did, dataType), 0); }

private:
    DataIDSet& m_set;
};

// Loads the mapper or DID map that a key names under selector 7 (one reference).
DBObject* LoadByKey(std::uint32_t key, std::uint32_t& type)
{
    // Starts as invalid so that a key without a mapping is recognised below. The data type then
    // decides whether the object is a DIDMap or an EnumMapper; any other type is refused before
    // loading.
    DID did = InvalidDID;
    LookupMappedDID(did, key, EnumMapper::kMapSelector);
    if (did == InvalidDID) return nullptr;
    type = DataTypeRegistry::GetTypeOfDID(did);
    if (type != DIDMap::kDataType && type != EnumMapper::kDataType) return nullptr;
    return GetDBObject(DataID(did, type));
}

// On success the caller receives one reference and the type needed to cast the object. An invalid
// DID or an unsuitable type returns null quietly; an error is recorded when a suitable object
// cannot be loaded, with line73 or line77 as its line number depending on the type.
DBObject* LoadByDID(DID did, std::uint32_t& type, std::int32_t line73, std::int32_t line77)
{
    if (did == InvalidDID) return nullptr;
    type = DataTypeRegistry::GetTypeOfDID(did);
    if (type != DIDMap::kDataType && type != EnumMapper::kDataType) return nullptr;
    DBObject* object = GetDBObject(DataID(did, type));
    if (object == nullptr) DataErrorRecord error(did, __FILE__, type == DIDMap::kDataType ? line73 : line77);
    return object;
}

// The type must be the one reported by the loader for this object, because it alone selects the
// cast. A DIDMap answers from its flat text table, an EnumMapper from its whole chain.
bool NameFromObject(DBObject* object, std::uint32_t type, std::uint32_t value, RefString& out)
{
    if (type == DIDMap::kDataType) return static_cast<DIDMap*>(object)->LookupText(value, out);
    return static_cast<EnumMapper*>(object)->GetName(value, out);
}

bool ValueFromObject(DBObject* object, std::uint32_t type, const RefString& name, std::uint32_t& out)
{
    if (type == DIDMap::kDataType) return static_cast<DIDMap*>(object)->FindKeyOfText(name, out);
    return static_cast<EnumMapper*>(object)->FindValue(name, out);
}

std::uint32_t CountOfObject(DBObject* object, std::uint32_t type)
{
    if (type == DIDMap::kDataType) return static_cast<DIDMap*>(object)->DIDs1().Count();
    return static_cast<EnumMapper*>(object)->ChainCount();
}

} // namespace enummapper_detail

using namespace enummapper_detail;

std::uint32_t EnumNameKeyTraits::Hash(const RefString& key) noexcept
{
    // The ELF name hash over the ASCII-lower-cased name (8-bit characters count as signed).
    std::uint32_t h = 0;
    for (const char* p = key.CStr(); *p != '\0'; ++p) {
        // For "Ab" the hash goes from 0x61 to 0x610 + 0x62 = 0x672, the same as for "aB".
        h = (h << 4) + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(platform::ToLowerAscii(*p))));
        const std::uint32_t g = h & 0xF0000000u;
        // The top four bits are folded into bits 4 to 7 and then cleared. This keeps h below
        // 0x10000000, so the next shift by four loses nothing.
        if (g != 0) h ^= g >> 24;
        h &= ~g;
    }
    return h;
}

// Has to agree with Hash: names that differ only in ASCII case compare equal here and must
// therefore hash alike. Identical pointers skip the comparison.
bool EnumNameKeyTraits::Equal(const RefString& a, const RefString& b) noexcept
{
    return a.CStr() == b.CStr() || platform::StrICmp(a.CStr(), b.CStr()) == 0;
}

EnumMapper::~EnumMapper()
{
    m_names.Clear();
    m_values.Clear();
    m_texts.Clear();
    ReleaseBase();
    m_baseDID = InvalidDID;
}

// Gives back the reference taken by Activate. The pointer is cleared first, so a repeated call
// does nothing and m_base does not dangle during the release.
void EnumMapper::ReleaseBase()
{
    if (m_base != nullptr) {
        EnumMapper* base = m_base;
        m_base = nullptr;
        base->Release();
    }
}

// One routine both reads and writes, so the order of header, base DID, names and texts is the
// stored format. Existing entries are cleared before reading so they do not mix with the loaded
// ones.
void EnumMapper::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    archive.SerializeUInt32(m_baseDID);
    if (archive.IsReading()) m_names.Clear();
    SerializeOrderedPrimeMap(
        archive, m_names,
        [](Archive& a, NameMap::NodeType& node) {
            a.SerializeString(node.value);
            return !a.IsInError();
        },
        1);
    if (archive.IsReading()) m_texts.Clear();
    SerializeOrderedPrimeMap(
        archive, m_texts,
        [](Archive& a, TextMap::NodeType& node) {
            node.value.Serialize(a);
            return !a.IsInError();
        },
        1);
    // The reverse map is not part of the stored data, so FindValue would miss the loaded names
    // without this step.
    if (archive.IsReading()) RebuildValues();
}

// Code that edits the names directly through Names() has to call this before FindValue can see the
// change; SetName updates both maps itself.
void EnumMapper::RebuildValues()
{
    m_values.Clear();
    // Buckets are sized for all names up front, before the entries go in.
    m_values.Rehash(PrimeBucketCountFor(m_names.Count()));
    for (auto it = m_names.Begin(); it != m_names.End(); ++it) m_values.Set(it->value, it->key);
}

void EnumMapper::CollectDependencies(DataIDSet& set)
{
    // Taken from the stored DID rather than m_base, so the base is reported whether or not
    // Activate has loaded it.
    if (m_baseDID != InvalidDID) set.Add(DataID(m_baseDID, 0), 0x10);
    SetSink sink(set);
    for (auto it = m_texts.Begin(); it != m_texts.End(); ++it) it->value.GatherDependencies(sink);
}

bool EnumMapper::Activate()
{
    if (m_baseDID == InvalidDID) return true;
    // Refuses a mapper that names itself as base, and limits how many activations may be nested on
    // this thread to 32.
    if (m_baseDID == GetDID() || t_activating.size() >= kMaxChainDepth) return false;
    for (DID active : t_activating)
        if (active == GetDID()) return false; // the chain came back to a mapper being activated
    // Must be pushed before the load: activating the base can come back into this method on the
    // same thread, and the check above has to find this DID there. With A based on B and B on A,
    // the second attempt to activate A is refused.
    t_activating.push_back(GetDID());
    DBObject* object = GetDBObject(DataID(m_baseDID, kDataType));
    t_activating.pop_back();
    // GetDBObject may hand over an object of another type; its reference is given back before
    // failing.
    if (object == nullptr || object->GetDataType() != kDataType) {
        if (object != nullptr) object->Release();
        DataErrorRecord error(GetDID(), __FILE__, __LINE__);
        return false;
    }
    auto* base = static_cast<EnumMapper*>(object);
    // The base's own chain is already bounded; make sure it does not lead back here.
    std::uint32_t depth = 1;
    // The thread's list covers only activations in progress, so a base that was already active is
    // checked here by following its loaded links. On refusal the reference just obtained is
    // released.
    for (const EnumMapper* m = base; m != nullptr; m = m->m_base, ++depth) {
        if (m == this || depth > kMaxChainDepth) {
            base->Release();
            return false;
        }
    }
    // The previous base is dropped only once the new one is accepted, so a failed activation
    // leaves m_base as it was.
    ReleaseBase();
    m_base = base;
    return true;
}

bool EnumMapper::Deactivate()
{
    // The base's DID is kept, so a later Activate can load it again; Reset forgets the DID as
    // well.
    ReleaseBase();
    return true;
}

void EnumMapper::Reset()
{
    m_values.Clear();
    m_names.Clear();
    m_texts.Clear();
    ReleaseBase();
    m_baseDID = InvalidDID;
}

bool EnumMapper::SetName(std::uint32_t value, const RefString& name)
{
    // If the name map refuses the entry, the reverse map is left untouched.
    if (!m_names.Set(value, name)) return false;
    return m_values.Set(name, value);
}

bool EnumMapper::SetText(std::uint32_t value, const StringInfo& text) { return m_texts.Set(value, text); }

// Depth 0 is this mapper, so at most 32 mappers are searched. The nearest one holding the value
// wins, and out is left unchanged when none does.
bool EnumMapper::GetName(std::uint32_t value, RefString& out) const
{
    std::uint32_t depth = 0;
    for (const EnumMapper* m = this; m != nullptr && depth < kMaxChainDepth; m = m->m_base, ++depth) {
        if (const auto* node = m->m_names.FindNode(value)) {
            out = node->value;
            return true;
        }
    }
    return false;
}

RefString EnumMapper::GetNameOrEmpty(std::uint32_t value) const
{
    RefString name;
    GetName(value, name);
    return name;
}

// Texts are searched independently of names: a mapper that renames a value without giving it a
// text still yields its base's text.
bool EnumMapper::LookupStringInfoInChain(std::uint32_t value, StringInfo& out) const
{
    std::uint32_t depth = 0;
    for (const EnumMapper* m = this; m != nullptr && depth < kMaxChainDepth; m = m->m_base, ++depth) {
        if (const auto* node = m->m_texts.FindNode(value)) {
            out = node->value;
            return true;
        }
    }
    return false;
}

// Searches names, not values, so a renamed value keeps its base name as an alias. If the base has
// 3 as "Red" and this mapper has 3 as "Crimson", GetName(3) gives "Crimson" while both names find
// 3.
bool EnumMapper::FindValue(const RefString& name, std::uint32_t& out) const
{
    std::uint32_t depth = 0;
    for (const EnumMapper* m = this; m != nullptr && depth < kMaxChainDepth; m = m->m_base, ++depth) {
        if (const auto* node = m->m_values.FindNode(name)) {
            out = node->value;
            return true;
        }
    }
    return false;
}

// Returns 0 for an unknown name as well as for a name whose value is 0; use FindValue where the
// difference matters.
std::uint32_t EnumMapper::ValueOfName(const RefString& name) const
{
    std::uint32_t value = 0;
    return FindValue(name, value) ? value : 0;
}

// Adds up the entries of the chain's mappers, so a value named in both a mapper and its base
// counts twice.
std::uint32_t EnumMapper::ChainCount() const
{
    std::uint32_t count = 0;
    std::uint32_t depth = 0;
    for (const EnumMapper* m = this; m != nullptr && depth < kMaxChainDepth; m = m->m_base, ++depth)
        count += m->m_names.Count();
    return count;
}

// Skips mappers without names, since an iterator must point at an entry. With no names in the
// chain it returns a default iterator, which equals NameEnd().
EnumMapper::NameIterator EnumMapper::NameBegin() const
{
    NameIterator it;
    std::uint32_t depth = 0;
    for (const EnumMapper* m = this; m != nullptr && depth < kMaxChainDepth; m = m->m_base, ++depth) {
        if (m->m_names.Count() != 0) {
            it.m_mapper = m;
            it.m_it = m->m_names.Begin();
            it.m_depth = depth;
            return it;
        }
    }
    return it;
}

void EnumMapper::IteratorNext(NameIterator& it)
{
    if (it.m_mapper == nullptr) return;
    ++it.m_it;
    // When a mapper's entries run out, the walk continues at the next one down that has names,
    // with the depth carried on from the iterator. Values renamed along the chain are therefore
    // visited more than once.
    if (!it.m_it.IsEnd()) return;
    std::uint32_t depth = it.m_depth + 1;
    for (const EnumMapper* m = it.m_mapper->m_base; m != nullptr && depth < kMaxChainDepth; m = m->m_base, ++depth) {
        if (m->m_names.Count() != 0) {
            it.m_mapper = m;
            it.m_it = m->m_names.Begin();
            it.m_depth = depth;
            return;
        }
    }
    // Becoming a default iterator is what makes the comparison with NameEnd() succeed; advancing
    // it further does nothing.
    it = NameIterator();
}

bool EnumMapper::LookupName(std::uint32_t key, std::uint32_t value, RefString& out)
{
    std::uint32_t type = 0;
    DBObject* object = LoadByKey(key, type);
    if (object == nullptr) return false;
    const bool found = NameFromObject(object, type, value, out);
    object->Release();
    return found;
}

bool EnumMapper::LookupStringInfo(std::uint32_t key, std::uint32_t value, StringInfo& out)
{
    std::uint32_t type = 0;
    DBObject* object = LoadByKey(key, type);
    if (object == nullptr) return false;
    // The type is tested before the cast because LoadByKey may also return a DIDMap, which
    // supplies no StringInfo here.
    const bool found = type == kDataType && static_cast<EnumMapper*>(object)->LookupStringInfoInChain(value, out);
    object->Release();
    return found;
}

bool EnumMapper::LookupValue(std::uint32_t key, const RefString& name, std::uint32_t& out)
{
    std::uint32_t type = 0;
    DBObject* object = LoadByKey(key, type);
    if (object == nullptr) return false;
    const bool found = ValueFromObject(object, type, name, out);
    object->Release();
    return found;
}

// Gives 0 both for a mapper without names and for a key that cannot be resolved.
std::uint32_t EnumMapper::Count(std::uint32_t key)
{
    std::uint32_t type = 0;
    DBObject* object = LoadByKey(key, type);
    if (object == nullptr) return 0;
    const std::uint32_t count = CountOfObject(object, type);
    object->Release();
    return count;
}

bool EnumMapper::LookupNameV(std::uint32_t key, std::uint32_t value, RefString& inOut)
{
    RefString name;
    const bool found = LookupName(key, value, name);
    // Assigned even on failure, so inOut's old content is replaced by an empty name when the key
    // has no mapper.
    inOut = name;
    return found;
}

RefString EnumMapper::LookupNameOrEmpty(std::uint32_t key, std::uint32_t value)
{
    RefString name;
    LookupName(key, value, name);
    return name;
}

RefString EnumMapper::NameOrNumber(std::uint32_t key, std::uint32_t value)
{
    RefString name;
    if (LookupName(key, value, name)) return name;
    // Falls back to unsigned decimal: an unnamed 12 becomes "12", and 0xFFFFFFFF becomes
    // "4294967295", not "-1".
    return RefString(std::to_string(value).c_str());
}

RefWString EnumMapper::NameOrNumberW(std::uint32_t key, std::uint32_t value)
{
    return RefWString::FromNarrow(NameOrNumber(key, value), 0);
}

bool EnumMapper::LookupNameByDID(DID did, std::uint32_t value, RefString& out)
{
    std::uint32_t type = 0;
    DBObject* object = LoadByDID(did, type, 673, 657);
    if (object == nullptr) return false;
    const bool found = NameFromObject(object, type, value, out);
    object->Release();
    return found;
}

bool EnumMapper::LookupStringInfoByDID(DID did, std::uint32_t value, StringInfo& out)
{
    // Unlike the other lookups by DID, this one turns a DIDMap away before loading it, which also
    // makes the cast below valid.
    if (did == InvalidDID || DataTypeRegistry::GetTypeOfDID(did) != kDataType) return false;
    std::uint32_t type = 0;
    DBObject* object = LoadByDID(did, type, 712, 712);
    if (object == nullptr) return false;
    const bool found = static_cast<EnumMapper*>(object)->LookupStringInfoInChain(value, out);
    object->Release();
    return found;
}

bool EnumMapper::LookupValueByDID(DID did, const RefString& name, std::uint32_t& out)
{
    std::uint32_t type = 0;
    DBObject* object = LoadByDID(did, type, 621, 603);
    if (object == nullptr) return false;
    const bool found = ValueFromObject(object, type, name, out);
    object->Release();
    return found;
}

// Gives 0 when the object cannot be loaded, and records an error if its type was a suitable one.
std::uint32_t EnumMapper::CountByDID(DID did)
{
    std::uint32_t type = 0;
    DBObject* object = LoadByDID(did, type, 0, 0);
    if (object == nullptr) return 0;
    const std::uint32_t count = CountOfObject(object, type);
    object->Release();
    return count;
}
