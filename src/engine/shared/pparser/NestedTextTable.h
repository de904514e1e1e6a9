// NestedTextTable: a database object (data type 61) holding a two-level table of wide
// texts: an outer 32-bit key selects an inner table, an inner 32-bit key selects a text.
// Its contents are reached through its maps.
//
// Guarantees: reading checks every count against the bytes left and stops at the first
// error (E_FAIL); a copy is deep and never shares or copies the reference count.
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"
#include "core/string/RefString.h"
#include "engine/shared/database/DBObject.h"

inline constexpr std::uint32_t kNestedTextTableDataType = 61;

class NestedTextTable : public DBObject {
public:
    using InnerTable = HashTable<HashMapNode<std::uint32_t, RefWString>>;
    using OuterTable = HashTable<HashMapNode<std::uint32_t, InnerTable*>>;

    NestedTextTable() : m_outer(PrimeTable[0]) {}

    void Serialize(Archive& archive) override;
    // Copies the data id and header data (not the reference count) and a deep copy of the
    // tables into target, which must be a NestedTextTable.
    bool CopyTo(DBObject& target) const override;
    void Reset() override { Clear(); }
    std::uint32_t GetDataType() const override { return kNestedTextTableDataType; }
    DBObject* CreateNew() const override { return new NestedTextTable(); }

    void Clear();
    const OuterTable& GetOuter() const { return m_outer; }
    // The text, or null.
    const RefWString* Find(std::uint32_t outerKey, std::uint32_t innerKey) const;
    // Building tables in code (tools and tests).
    void Set(std::uint32_t outerKey, std::uint32_t innerKey, const RefWString& text);

private:
    ~NestedTextTable() override { Clear(); }
    OuterTable m_outer;
};

// Registers the database type cache of nested text tables (data type 61), in the ordered start-up list.
// True when registered now or before (the first registration stays); false when refused.
bool RegisterNestedTextTableType();
