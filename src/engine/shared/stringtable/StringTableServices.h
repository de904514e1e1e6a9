// StringTableServices: the narrow door through which the text resources reach the database
// object cache (loading string tables and the language grammar record, mapped keys, the data
// type of an id, dependency sets) and the enumeration mapper.
//
// The text code never calls the cache directly; the application (or a test) installs one
// implementation with SetStringTableServices. Without one, every lookup fails the way a
// missing table does, so text can be formatted before start-up and after shutdown.
#pragma once

#include <cstdint>

class StringTable;
class StringInfo;
class LanguageGrammar;

// The database layer's value for "no id".
inline constexpr std::uint32_t kInvalidDID = 0;
// Data types used by the text resources.
inline constexpr std::uint32_t kStringTableDataType = 32;
inline constexpr std::uint32_t kLanguageGrammarDataType = 70;
// DID map selector that holds the string tables.
inline constexpr std::uint32_t kStringTableMapSelector = 18;

// Receives the ids a text needs preloaded (the cache's DataIDSet behind it).
class StringInfoDependencySink {
public:
    virtual ~StringInfoDependencySink() = default;
    // Adds DataID(did, dataType); a data type of 0 means "derive it from the id". Invalid
    // ids are ignored by the set.
    virtual void Add(std::uint32_t did, std::uint32_t dataType) = 0;
};

class StringTableServices {
public:
    virtual ~StringTableServices() = default;

    // Loads (and holds a reference to) the string table of did; null when it cannot be had.
    virtual StringTable* AcquireStringTable(std::uint32_t did) = 0;
    virtual void ReleaseStringTable(StringTable* table) = 0;
    // The DID a mapped key names under a selector; kInvalidDID when absent.
    virtual std::uint32_t LookupMappedDID(std::uint32_t key, std::uint32_t selector) = 0;
    // The data type of a DID (0 when unknown).
    virtual std::uint32_t GetTypeOfDID(std::uint32_t did) = 0;
    // The localised text of an enumeration value; false when the lookup fails.
    virtual bool LookupEnumStringInfo(std::uint32_t enumMapperDID, std::uint32_t value, StringInfo& out) = 0;
    // The language grammar record of mapped key 11 under selector 18 (held), or null.
    virtual LanguageGrammar* AcquireLanguageGrammar() = 0;
    virtual void ReleaseLanguageGrammar(LanguageGrammar* record) = 0;
};

// The installed services (null when none). The pointer is not owned.
StringTableServices* GetStringTableServices();
void SetStringTableServices(StringTableServices* services);

// Loads a table through the installed services and releases it when the holder goes.
class StringTableRef {
public:
    explicit StringTableRef(std::uint32_t did);
    ~StringTableRef();
    StringTableRef(const StringTableRef&) = delete;
    StringTableRef& operator=(const StringTableRef&) = delete;
    StringTable* Get() const { return m_table; }
    StringTable* operator->() const { return m_table; }
    explicit operator bool() const { return m_table != nullptr; }

private:
    StringTable* m_table = nullptr;
};
