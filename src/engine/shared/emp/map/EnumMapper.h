// EnumMapper: the database object (data type 77) that names the values of one enumeration.
//
// Maps 32-bit values to names and to localised display texts (StringInfo), and names back
// to values ignoring ASCII case. A mapper may extend a base mapper (loaded by Activate):
// lookups fall through the chain, the first mapper that holds the value or name answers.
// Chains come from data, so Activate refuses a chain that loops or runs deeper than
// kMaxChainDepth, and every chain walk is bounded by the same depth. The lookups by key
// resolve the mapper through DID map selector 7 and also accept a DIDMap (data type 73),
// whose text maps then serve as a flat value -> name table.
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"
#include "core/log/EnumNameLookup.h"
#include "core/reflect/EnumNameSource.h"
#include "core/string/RefString.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/stringtable/StringInfo.h"

// Name keys of the values map: ASCII case folded for hashing and comparing.
struct EnumNameKeyTraits {
    static std::uint32_t Hash(const RefString& key) noexcept;
    static bool Equal(const RefString& a, const RefString& b) noexcept;
};

class EnumMapper : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 77;
    static constexpr std::uint32_t kMapSelector = 7;
    static constexpr std::uint32_t kMaxChainDepth = 32;

    using NameMap = HashTable<HashMapNode<std::uint32_t, RefString>>;
    using ValueMap = HashTable<HashMapNode<RefString, std::uint32_t>, EnumNameKeyTraits>;
    using TextMap = HashTable<HashMapNode<std::uint32_t, StringInfo>>;

    explicit EnumMapper(DID did = InvalidDID) noexcept : DBObject(did) {}
    ~EnumMapper() override;

    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    bool Activate() override;
    bool Deactivate() override;
    void Reset() override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new EnumMapper(); }
    virtual bool ExtraQuery(std::uint32_t) { return false; }
    static DBObject* Create() { return new EnumMapper(); }

    // --- Lookups of a loaded mapper (through the chain) ------------------------------------
    bool GetName(std::uint32_t value, RefString& out) const;
    RefString GetNameOrEmpty(std::uint32_t value) const;
    bool LookupStringInfoInChain(std::uint32_t value, StringInfo& out) const;
    bool FindValue(const RefString& name, std::uint32_t& out) const;
    bool FindValue(const char* name, std::uint32_t& out) const { return FindValue(RefString(name), out); }
    std::uint32_t ValueOfName(const RefString& name) const;
    // Names of the whole chain.
    std::uint32_t ChainCount() const;

    // Name iteration over the whole chain: this mapper's entries in bucket order, then the
    // next mapper down the chain that has any.
    class NameIterator {
    public:
        NameIterator() = default;
        bool operator==(const NameIterator& other) const noexcept
        {
            return m_mapper == other.m_mapper && m_it == other.m_it;
        }
        std::uint32_t Value() const { return m_it->key; }
        const RefString& Name() const { return m_it->value; }
        const EnumMapper* Mapper() const noexcept { return m_mapper; }

    private:
        friend class EnumMapper;
        const EnumMapper* m_mapper = nullptr;
        NameMap::ConstIterator m_it;
        std::uint32_t m_depth = 0;
    };
    NameIterator NameBegin() const;
    NameIterator NameEnd() const { return NameIterator(); }
    static void IteratorNext(NameIterator& it);

    // --- Lookups by mapper key (DID map selector 7) ------------------------------------------
    static bool LookupName(std::uint32_t key, std::uint32_t value, RefString& out);
    static bool LookupStringInfo(std::uint32_t key, std::uint32_t value, StringInfo& out);
    static bool LookupValue(std::uint32_t key, const RefString& name, std::uint32_t& out);
    static std::uint32_t Count(std::uint32_t key);
    static bool LookupNameV(std::uint32_t key, std::uint32_t value, RefString& inOut);
    static RefString LookupNameOrEmpty(std::uint32_t key, std::uint32_t value);
    static RefString NameOrNumber(std::uint32_t key, std::uint32_t value);
    static RefWString NameOrNumberW(std::uint32_t key, std::uint32_t value);

    // --- Lookups by mapper DID --------------------------------------------------------------
    static bool LookupNameByDID(DID did, std::uint32_t value, RefString& out);
    static bool LookupStringInfoByDID(DID did, std::uint32_t value, StringInfo& out);
    static bool LookupValueByDID(DID did, const RefString& name, std::uint32_t& out);
    static std::uint32_t CountByDID(DID did);

    // --- Content (for building mappers in code and tests) ----------------------------------
    DID GetBaseDID() const noexcept { return m_baseDID; }
    void SetBaseDID(DID did) noexcept { m_baseDID = did; }
    const EnumMapper* GetBase() const noexcept { return m_base; }
    // Adds or replaces a value's name (and the name's value).
    bool SetName(std::uint32_t value, const RefString& name);
    bool SetText(std::uint32_t value, const StringInfo& text);
    const NameMap& Names() const noexcept { return m_names; }
    NameMap& Names() noexcept { return m_names; }
    const TextMap& Texts() const noexcept { return m_texts; }
    TextMap& Texts() noexcept { return m_texts; }
    // Rebuilds the name -> value map from the names (the last of equal names wins).
    void RebuildValues();

private:
    void ReleaseBase();

    DID m_baseDID = InvalidDID;
    EnumMapper* m_base = nullptr;
    NameMap m_names{11};
    ValueMap m_values{11};
    TextMap m_texts{11};
};

// The names reflected fields write for their enumeration values, and the values of names the
// log-type parser and the client's language read: the mappers of the open data files, looked up
// by mapper key. The program installs one while its data files are open.
class EnumMapperNames final : public EnumNameSource, public EnumNameLookup {
public:
    bool LookupName(std::uint32_t enumId, std::uint32_t value, RefString& name) const override
    {
        return EnumMapper::LookupName(enumId, value, name);
    }
    bool ValueFromName(std::uint32_t enumId, const RefString& name, std::uint32_t& value) const override
    {
        return EnumMapper::LookupValue(enumId, name, value);
    }
};
