// DIDMap: the database object of data type 73, mapping 32-bit keys to DIDs and to texts.
//
// Two DID maps and two text maps; a lookup tries map 1, then map 2. The master DIDMap maps
// a selector to the DID of a sub-map, which maps a caller's key to the wanted DID
// (DBCacheInterface::LookupMappedDID). Stored after the DID header as four prime-indexed
// hash maps — DID map 1, text map 1, DID map 2, text map 2 — read back in their stored
// chain order, so writing a read map reproduces its bytes.
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"
#include "core/string/RefString.h"
#include "engine/shared/database/DBObject.h"

class DIDMap : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 73;

    using DIDTable = HashTable<HashMapNode<std::uint32_t, DID>>;
    using TextTable = HashTable<HashMapNode<std::uint32_t, RefString>>;

    DIDMap() noexcept : DBObject(InvalidDID) {}

    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    void Reset() override;
    void ReportDependencies(DBDependencyVisitor& visitor) override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new DIDMap(); }
    static DBObject* Create() { return new DIDMap(); }

    bool Lookup(std::uint32_t key, DID& out) const;
    bool LookupText(std::uint32_t key, RefString& out) const;
    bool FindKeyOfDID(DID did, std::uint32_t& outKey) const;
    // Texts compare ignoring ASCII case.
    bool FindKeyOfText(const RefString& text, std::uint32_t& outKey) const;

    DIDTable& DIDs1() noexcept { return m_dids1; }
    DIDTable& DIDs2() noexcept { return m_dids2; }
    TextTable& Texts1() noexcept { return m_texts1; }
    TextTable& Texts2() noexcept { return m_texts2; }
    const DIDTable& DIDs1() const noexcept { return m_dids1; }
    const TextTable& Texts1() const noexcept { return m_texts1; }
    TextTable::ConstIterator TextBegin() const { return m_texts1.Begin(); }
    TextTable::ConstIterator TextEnd() const { return m_texts1.End(); }

private:
    DIDTable m_dids1{16};
    DIDTable m_dids2{16};
    TextTable m_texts1{16};
    TextTable m_texts2{16};
};

// Reads or writes one prime-indexed map keeping the stored chain order (each node is linked
// after the previously read one when both fall in one bucket). Used by every stored map of
// the database objects.
template <class Map, class ValueSerializer>
void SerializeOrderedPrimeMap(Archive& archive, Map& map, ValueSerializer&& serializeValue, std::uint32_t minValueBytes);
#include "engine/shared/database/OrderedPrimeMap.inl"
