// The text resources as database objects: the string table (data type 32) and the language
// grammar record (data type 70) wrapped as DBObjects for the object cache, and the
// StringTableServices that serve StringInfo, the formatters and the substitution language
// from that cache (GetDBObject, LookupMappedDID, the data-type registry and EnumMapper).
//
// RegisterStringTableTypes adds the two type caches; InstallDatabaseStringTableServices makes
// the cache the source of every table the text code loads.
#pragma once

#include <cstdint>
#include <string>

#include "engine/shared/database/DBObject.h"
#include "engine/shared/stringtable/LanguageGrammar.h"
#include "engine/shared/stringtable/StringTable.h"
#include "engine/shared/stringtable/StringTableServices.h"

class StringTableObject final : public DBObject, public StringTable {
public:
    static constexpr std::uint32_t kDataType = kStringTableDataType;
    static DBObject* Create() { return new StringTableObject(); }

    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    bool CopyTo(DBObject&) const override { return false; }
    void Reset() override { StringTable::Clear(); }
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new StringTableObject(); }

private:
    ~StringTableObject() override = default;
};

class LanguageGrammarObject final : public DBObject, public LanguageGrammar {
public:
    static constexpr std::uint32_t kDataType = kLanguageGrammarDataType;
    static DBObject* Create() { return new LanguageGrammarObject(); }

    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new LanguageGrammarObject(); }

private:
    ~LanguageGrammarObject() override = default;
};

class DatabaseStringTableServices final : public StringTableServices {
public:
    StringTable* AcquireStringTable(std::uint32_t did) override;
    void ReleaseStringTable(StringTable* table) override;
    std::uint32_t LookupMappedDID(std::uint32_t key, std::uint32_t selector) override;
    std::uint32_t GetTypeOfDID(std::uint32_t did) override;
    bool LookupEnumStringInfo(std::uint32_t enumMapperDID, std::uint32_t value, StringInfo& out) override;
    LanguageGrammar* AcquireLanguageGrammar() override;
    void ReleaseLanguageGrammar(LanguageGrammar* record) override;
};

// Registers the type caches of data types 32 and 70 (false when one is already registered).
bool RegisterStringTableTypes();
// Installs one process-wide DatabaseStringTableServices.
void InstallDatabaseStringTableServices();

// The key of the language grammar record in the text data map.
inline constexpr std::uint32_t kLanguageGrammarMapKey = 11;
// Why the language grammar record cannot be had from the open data files: the map entry
// missing, the record missing, or its bytes damaged (with the record's id and size).
std::string DescribeLanguageGrammarFailure();
