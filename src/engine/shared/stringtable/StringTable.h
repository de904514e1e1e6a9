// StringTable: the database object (data type 32) that maps 32-bit tokens to localised
// texts. An entry holds its text cut into pieces around its variables, plus the name hashes
// (and, for item-name entries, the names) of those variables; an entry may instead point to
// a private table holding the real entry for the same token (followed one level only).
//
// Reading an archive checks every count against the bytes left and stops at the first
// error (E_FAIL recorded in the archive); entries read before the error stay usable.
#pragma once

#include <cstdint>
#include <memory>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "core/string/RefString.h"
#include "engine/shared/stringtable/StringTableServices.h"

class Archive;

struct StringTableEntry {
    std::uint32_t privateTableId = kInvalidDID;
    Buffer<RefWString> pieces;
    Buffer<std::uint32_t> variableHashes;
    Buffer<RefWString> variableNames;

    // At least two of the variable names are name forms (PRE, PREFIX, NAME, PLURALNAME,
    // MID, SUFFIX, POST).
    bool HasNameFormVariables() const;
    void Serialize(Archive& archive);
};

// Rendered variable texts by name hash.
class VariableTextMap {
public:
    using Node = HashMapNode<std::uint32_t, RefWString>;
    explicit VariableTextMap(std::uint32_t buckets = 23) : m_map(buckets) {}
    void Set(std::uint32_t hash, const RefWString& text);
    const RefWString* Find(std::uint32_t hash) const;
    void Clear() { m_map.Clear(); }
    std::uint32_t Count() const { return m_map.Count(); }

private:
    HashTable<Node> m_map;
};

class StringTable {
public:
    using EntryNode = HashMapNode<std::uint32_t, std::unique_ptr<StringTableEntry>>;
    using EntryMap = HashTable<EntryNode>;

    StringTable() : m_entries(11) {}
    virtual ~StringTable() = default;
    StringTable(const StringTable&) = delete;
    StringTable& operator=(const StringTable&) = delete;

    // DBObject operations.
    // The archive form after the database object header (header word, then the entries).
    void Serialize(Archive& archive);
    void GatherDependencies(StringInfoDependencySink& set) const;
    bool CopyInto(StringTable*) const { return false; }
    void Clear();
    std::uint32_t GetDataType() const { return kStringTableDataType; }
    static std::unique_ptr<StringTable> CreateEmpty() { return std::make_unique<StringTable>(); }

    // Own operations.
    const StringTableEntry* GetEntry(std::uint32_t token, std::uint32_t ignored = 0) const;
    int RenderEntry(RefWString& out, std::uint32_t token, const VariableTextMap& values, bool useSubstitution,
                    std::uint32_t flags) const;
    int GetEntryText(RefWString& out, std::uint32_t token, std::uint32_t ignored = 0) const;

    // Building tables in code (tools and tests).
    StringTableEntry& AddEntry(std::uint32_t token);
    std::uint32_t GetHeaderWord() const { return m_headerWord; }
    void SetHeaderWord(std::uint32_t word) { m_headerWord = word; }
    std::uint32_t GetEntryCount() const { return m_entries.Count(); }
    const EntryMap& GetEntries() const { return m_entries; }

private:
    // The entry to render for token (following a private table); reason 0, 2, 4 or 5.
    int FindRenderEntry(std::uint32_t token, const StringTableEntry*& entry, StringTableRef& privateTable) const;

    std::uint32_t m_headerWord = 0;
    EntryMap m_entries;
};

// Entries of a table; 0 when the DID is invalid or the table cannot be loaded.
std::uint32_t GetStringTableTokenCount(std::uint32_t tableDID);
