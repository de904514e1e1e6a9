/*
 * Loads, saves and searches two DID tables and two text tables keyed by 32-bit numbers. Serialize
 * passes the four through a shared ordered-map routine, so the order of its calls is the storage
 * layout. Lookups by key probe a hash table, while the reverse searches walk the nodes until a
 * value matches. Table 1 is asked before table 2, so its entry hides one with the same key in
 * table 2.
 */
#include "engine/shared/database/DIDMap.h"

#include "core/serialize/Archive.h"
#include "engine/shared/database/DataIDSet.h"

namespace didmap_detail {

// Folds A to Z alone, so bytes outside ASCII must match exactly. The end test needs just x,
// because x equals y by then: "ab" against "abc" has already failed where the terminator meets
// 'c'.
bool AsciiEqualNoCase(const char* a, const char* b) noexcept
{
    for (;; ++a, ++b) {
        char x = *a;
        char y = *b;
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
        if (x == '\0') return true;
    }
}

template <class Table> void SerializeDIDTable(Archive& archive, Table& table)
{
    // A reused object drops its old entries first, or they would mix with those read.
    if (archive.IsReading()) table.Clear();
    SerializeOrderedPrimeMap(
        archive, table, [](Archive& a, auto& node) { return a.SerializeUInt32(node.value) != nullptr; }, 4);
}

template <class Table> void SerializeTextTable(Archive& archive, Table& table)
{
    if (archive.IsReading()) table.Clear();
    SerializeOrderedPrimeMap(
        archive, table,
        [](Archive& a, auto& node) {
            a.SerializeString(node.value);
            return !a.IsInError();
        },
        1);
}

} // namespace didmap_detail

using namespace didmap_detail;

void DIDMap::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    SerializeDIDTable(archive, m_dids1);
    SerializeTextTable(archive, m_texts1);
    SerializeDIDTable(archive, m_dids2);
    SerializeTextTable(archive, m_texts2);
}

void DIDMap::CollectDependencies(DataIDSet& set)
{
    for (auto it = m_dids1.Begin(); it != m_dids1.End(); ++it) set.Add(DataID(it->value, 0), 0x08);
    // An id found in both tables gets its flags merged by Add: 0x08 and 0x0A give 0x0A.
    for (auto it = m_dids2.Begin(); it != m_dids2.End(); ++it) set.Add(DataID(it->value, 0), 0x0A);
}

void DIDMap::Reset()
{
    m_dids1.Clear();
    m_dids2.Clear();
    m_texts1.Clear();
    m_texts2.Clear();
}

void DIDMap::ReportDependencies(DBDependencyVisitor& visitor) { DBObject::ReportDependencies(visitor); }

bool DIDMap::Lookup(std::uint32_t key, DID& out) const
{
    if (const auto* n = m_dids1.FindNode(key)) {
        out = n->value;
        return true;
    }
    if (const auto* n = m_dids2.FindNode(key)) {
        out = n->value;
        return true;
    }
    return false;
}

bool DIDMap::LookupText(std::uint32_t key, RefString& out) const
{
    if (const auto* n = m_texts1.FindNode(key)) {
        out = n->value;
        return true;
    }
    if (const auto* n = m_texts2.FindNode(key)) {
        out = n->value;
        return true;
    }
    return false;
}

// Several keys may hold the same DID; the first one met in chain order wins, and outKey stays
// untouched on a miss.
bool DIDMap::FindKeyOfDID(DID did, std::uint32_t& outKey) const
{
    for (const DIDTable* table : {&m_dids1, &m_dids2}) {
        for (auto it = table->Begin(); it != table->End(); ++it) {
            if (it->value == did) {
                outKey = it->key;
                return true;
            }
        }
    }
    return false;
}

bool DIDMap::FindKeyOfText(const RefString& text, std::uint32_t& outKey) const
{
    for (const TextTable* table : {&m_texts1, &m_texts2}) {
        for (auto it = table->Begin(); it != table->End(); ++it) {
            if (AsciiEqualNoCase(it->value.CStr(), text.CStr())) {
                outKey = it->key;
                return true;
            }
        }
    }
    return false;
}
