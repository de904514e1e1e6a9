/*
 * Keeps wide texts under two 32-bit keys and copies, serializes and frees them. The outer map
 * holds plain pointers to inner maps on the heap, so this class has to delete them itself. Clear
 * does that for a filled table, and CopyTo and a reading Serialize call it before they refill one.
 * Registration hands the type cache a factory for empty tables.
 */
#include "engine/shared/pparser/NestedTextTable.h"

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "engine/shared/database/DBTypeCache.h"

void NestedTextTable::Clear()
{
    // The inner tables go first: once the outer map is emptied, their addresses are lost.
    for (auto it = m_outer.Begin(); it != m_outer.End(); ++it)
        delete it.GetNode()->value;
    m_outer.Clear();
}

const RefWString* NestedTextTable::Find(std::uint32_t outerKey, std::uint32_t innerKey) const
{
    const auto* outer = m_outer.FindNode(outerKey);
    if (outer == nullptr || outer->value == nullptr) return nullptr;
    const auto* inner = outer->value->FindNode(innerKey);
    return inner != nullptr ? &inner->value : nullptr;
}

void NestedTextTable::Set(std::uint32_t outerKey, std::uint32_t innerKey, const RefWString& text)
{
    auto* outer = m_outer.FindNode(outerKey);
    // The first text under an outer key creates its inner table. A text under an existing key pair
    // is overwritten in place, so a pair is held once.
    if (outer == nullptr) {
        outer = new HashMapNode<std::uint32_t, InnerTable*>(outerKey, new InnerTable(23));
        m_outer.InsertNode(outer);
    }
    if (auto* inner = outer->value->FindNode(innerKey)) {
        inner->value = text;
        return;
    }
    outer->value->InsertNode(new HashMapNode<std::uint32_t, RefWString>(innerKey, text));
}

bool NestedTextTable::CopyTo(DBObject& target) const
{
    NestedTextTable* other = dynamic_cast<NestedTextTable*>(&target);
    if (other == nullptr) return false;
    // The reference count and the cache links stay the target's own.
    other->SetDID(GetDID());
    other->SetHeaderWord(GetHeaderWord());
    other->SetSize(GetSize());
    // A copy onto itself must leave here, because the Clear below would empty the source.
    if (other == this) return true;
    other->Clear();
    other->m_outer.Rehash(m_outer.BucketCount());
    for (auto it = m_outer.Begin(); it != m_outer.End(); ++it) {
        const auto* node = it.GetNode();
        // A null inner table in the source becomes an empty one in the copy.
        InnerTable* copy = new InnerTable(node->value != nullptr ? *node->value : InnerTable(23));
        other->m_outer.InsertNode(new HashMapNode<std::uint32_t, InnerTable*>(node->key, copy));
    }
    return true;
}

void NestedTextTable::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    if (archive.IsInError()) return;
    if (!archive.IsWriting()) Clear();
    // An inner table takes at least its index byte and a one-byte count; a text its length.
    SerializeHashMapPrimeIndexed(
        archive, m_outer,
        [](Archive& a, HashMapNode<std::uint32_t, InnerTable*>& node) {
            // The inner routine needs a map to work on, so a null value gets an empty one first.
            if (node.value == nullptr) node.value = new InnerTable(23);
            SerializeHashMapPrimeIndexed(
                a, *node.value,
                [](Archive& inner, HashMapNode<std::uint32_t, RefWString>& text) {
                    return inner.SerializeWString(text.value) != nullptr;
                },
                1);
            if (a.IsInError()) {
                // The node is freed by the reader; its table goes with it here.
                delete node.value;
                node.value = nullptr;
                return false;
            }
            return true;
        },
        2);
}

bool RegisterNestedTextTableType()
{
    if (GetTypeCacheOf(kNestedTextTableDataType) != nullptr) return true;
    DBTypeCache* cache = new DBTypeCache([]() -> DBObject* { return new NestedTextTable(); }, kNestedTextTableDataType);
    // A refused cache still belongs to this function, so it is freed here.
    if (!RegisterTypeCache(cache)) {
        delete cache;
        return false;
    }
    return true;
}
